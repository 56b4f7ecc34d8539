#include "platform/rtl/Classes.h"

#include "support/ScratchDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

TEST(MemoryStream, WriteSeekReadAndGrow) {
    TMemoryStream m;
    m.WriteBuffer("abcdef", 6);
    EXPECT_EQ(m.Size(), 6);
    EXPECT_EQ(m.Position(), 6);
    m.SetPosition(2);
    char buf[4] = {};
    EXPECT_EQ(m.Read(buf, 3), 3);
    EXPECT_EQ(std::string(buf, 3), "cde");
    EXPECT_EQ(m.Read(buf, 4), 1); // short read at the end
    EXPECT_EQ(m.Read(buf, 4), 0);
    // Writing past the end fills the gap with zeros.
    m.Seek(2, soEnd);
    m.WriteBuffer("Z", 1);
    ASSERT_EQ(m.Size(), 9);
    EXPECT_EQ(std::memcmp(m.Memory(), "abcdef\0\0Z", 9), 0);
    m.SetSize(3);
    EXPECT_EQ(m.Position(), 3);
    EXPECT_EQ(m.Seek(-1, soCurrent), 2);
    EXPECT_EQ(m.Seek(-10, soBeginning), 0);
    m.Clear();
    EXPECT_EQ(m.Size(), 0);
    EXPECT_EQ(m.Memory(), nullptr);
}

TEST(MemoryStream, ManySmallWritesKeepEveryByte) {
    TMemoryStream m;
    for (int i = 0; i < 100000; ++i) {
        Byte b = static_cast<Byte>(i * 7);
        m.WriteBuffer(&b, 1);
    }
    ASSERT_EQ(m.Size(), 100000);
    auto p = static_cast<const Byte*>(m.Memory());
    for (int i = 0; i < 100000; i += 9973)
        EXPECT_EQ(p[i], static_cast<Byte>(i * 7));
}

TEST(Stream, ShortTransfersRaise) {
    TMemoryStream m;
    m.WriteBuffer("abc", 3);
    m.SetPosition(1);
    char buf[8];
    try {
        m.ReadBuffer(buf, 3);
        ADD_FAILURE() << "no exception";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Stream read error");
    }

    TScratchDir tmp;
    WriteTestFile(tmp / "ro.bin", "x");
    TFileStream ro(tmp / "ro.bin", fmOpenRead | fmShareDenyWrite);
    try {
        ro.WriteBuffer("yy", 2);
        ADD_FAILURE() << "no exception";
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.Message(), "Stream write error");
    }
}

TEST(Stream, CopyFromWholeSourceOrCount) {
    TStringStream src("0123456789");
    src.SetPosition(7);
    TMemoryStream dst;
    EXPECT_EQ(dst.CopyFrom(&src, 0), 10); // 0: the whole source from its start
    src.SetPosition(3);
    EXPECT_EQ(dst.CopyFrom(&src, 4), 4);
    TStringStream check("");
    check.CopyFrom(&dst, 0);
    EXPECT_EQ(check.DataString(), "01234567893456");
    src.SetPosition(8);
    EXPECT_THROW(dst.CopyFrom(&src, 5), EReadError);
}

TEST(FileStream, CreateOpenAndErrors) {
    TScratchDir tmp;
    String path = tmp / "data.bin";
    {
        TFileStream f(path, fmCreate);
        f.WriteBuffer("hello world", 11);
        f.SetSize(5);
        EXPECT_EQ(f.Size(), 5);
    }
    {
        TFileStream f(path, fmOpenReadWrite | fmShareExclusive);
        EXPECT_EQ(f.Size(), 5);
        f.Seek(0, soEnd);
        f.WriteBuffer("!", 1);
    }
    EXPECT_EQ(ReadTestFile(tmp / "data.bin"), "hello!");
    {
        TFileStream f(path, fmCreate); // truncates
        EXPECT_EQ(f.Size(), 0);
        // Children started by the program must not inherit our files.
        EXPECT_TRUE(fcntl(f.Handle(), F_GETFD) & FD_CLOEXEC);
    }
    try {
        TFileStream f(tmp / "missing.bin", fmOpenRead);
        ADD_FAILURE() << "no exception";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message().rfind("Cannot open file \"" + tmp / "missing.bin" + "\".", 0), 0u)
            << e.Message();
    }
    EXPECT_THROW(TFileStream(tmp / "no/such/dir.bin", fmCreate), EFCreateError);
    EXPECT_THROW(TFileStream(tmp.Path(), fmOpenRead), EFOpenError);
}

TEST(MemoryStream, FileRoundTrip) {
    TScratchDir tmp;
    TBytesStream b(TBytes{0, 1, 2, 255});
    b.SaveToFile(tmp / "b.bin");
    TMemoryStream m;
    m.LoadFromFile(tmp / "b.bin");
    EXPECT_EQ(m.Position(), 0);
    ASSERT_EQ(m.Size(), 4);
    EXPECT_EQ(std::memcmp(m.Memory(), "\0\1\2\xFF", 4), 0);
    Word w = 0;
    m.SetPosition(2);
    m.ReadData(w);
    EXPECT_EQ(w, 0xFF02);
}
