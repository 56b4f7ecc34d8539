#include "platform/sys/VersionInfo.h"
#include "platform/sys/AppPaths.h"
#include "platform/sys/support/ElfBuilder.h"
#include "platform/sys/support/SysTestSupport.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

TVersionNoteInfo Sample() {
    TVersionNoteInfo i;
    i.dwSignature = VersionNoteSignature;
    i.dwStrucVersion = VersionNoteStrucVersion;
    i.dwFileVersionMS = 0x00020003;
    i.dwFileVersionLS = 0x00040005;
    i.dwProductVersionMS = 0x00020003;
    i.dwProductVersionLS = 0x00040005;
    i.dwFileType = 1;
    i.dwFileDateLS = 0xA1B2C3D4;
    return i;
}

bool SameInfo(const TVersionNoteInfo& A, const TVersionNoteInfo& B) {
    Byte a[52], b[52];
    EncodeVersionNote(A, a);
    EncodeVersionNote(B, b);
    return std::equal(a, a + 52, b);
}

} // namespace

TEST(VersionNote, OurOwnExecutableCarriesTheBuildVersion) {
    TVersionNoteInfo info;
    ASSERT_TRUE(ReadVersionNote(ExePath(), info));
    EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(info.dwFileVersionMS >> 16, unsigned(TOLVIX_VERSION_MAJOR));
    EXPECT_EQ(info.dwFileVersionMS & 0xFFFF, unsigned(TOLVIX_VERSION_MINOR));
    EXPECT_EQ(info.dwFileVersionLS >> 16, unsigned(TOLVIX_VERSION_RELEASE));
    EXPECT_EQ(info.dwFileVersionLS & 0xFFFF, unsigned(TOLVIX_VERSION_BUILD));
    EXPECT_TRUE(SameInfo(info, OwnVersionNote()));
}

TEST(VersionNote, FoundInEveryElfLayout) {
    for (bool is64 : {true, false})
        for (bool big : {false, true})
            for (TElfNotePlace place : {enSectionHeaders, enProgramHeadersOnly}) {
                SCOPED_TRACE(testing::Message()
                             << "64-bit " << is64 << " big-endian " << big << " place " << place);
                TScratchDir dir;
                WriteTestFile(dir / "elf", BuildElfWithNotes(is64, big, place,
                                                             {ForeignNote(big), TolvixNote(Sample(), big)}));
                TVersionNoteInfo info;
                ASSERT_TRUE(ReadVersionNote(dir / "elf", info));
                EXPECT_TRUE(SameInfo(info, Sample()));
            }
}

TEST(VersionNote, AbsentOrBrokenLeavesInfoUntouched) {
    TScratchDir dir;
    TVersionNoteInfo wrongSignature = Sample();
    wrongSignature.dwSignature = 0x12345678;
    String good = BuildElfWithNotes(true, false, enSectionHeaders, {TolvixNote(Sample(), false)});
    struct {
        const char* What;
        String Bytes;
    } cases[] = {
        {"empty file", ""},
        {"not ELF", "#!/bin/sh\necho hello\n"},
        {"only foreign notes", BuildElfWithNotes(true, false, enSectionHeaders, {ForeignNote(false)})},
        {"wrong signature",
         BuildElfWithNotes(true, false, enSectionHeaders, {TolvixNote(wrongSignature, false)})},
        {"owner name differs",
         BuildElfWithNotes(true, false, enSectionHeaders, {TolvixNote(Sample(), false, "Tolvi")})},
        {"truncated inside the note", good.substr(0, good.size() / 2)},
        {"header only", good.substr(0, 64)},
        {"note size beyond the file", CorruptNoteSize(good)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.What);
        WriteTestFile(dir / "f", c.Bytes);
        TVersionNoteInfo info;
        info.dwFileVersionMS = 99;
        EXPECT_FALSE(ReadVersionNote(dir / "f", info));
        EXPECT_EQ(info.dwFileVersionMS, 99u);
    }
    TVersionNoteInfo info;
    EXPECT_FALSE(ReadVersionNote(dir / "missing", info));
    EXPECT_FALSE(ReadVersionNote(dir.Path(), info));
    EXPECT_FALSE(ReadVersionNote("/bin/sh", info)) << "a program that is not ours carries no note";
}
