#include "platform/rtl/Classes.h"
#include "platform/rtl/Hash.h"
#include "platform/rtl/ZLib.h"

#include <gtest/gtest.h>

#include <zlib.h>

TEST(MD5, KnownDigestsInUpperCase) {
    EXPECT_EQ(MD5Hex(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(MD5Hex("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(MD5Hex(String("a\0b", 3)), MD5Hex("a\0b", 3));
    EXPECT_NE(MD5Hex(String("a\0b", 3)), MD5Hex("a"));
}

TEST(ZLib, RoundTripIsAZlibStreamAtTheDefaultLevel) {
    String text;
    for (int i = 0; i < 2000; ++i)
        text += "<svg width=\"" + std::to_string(i) + "\"/>\r\n";
    std::vector<uint8_t> z = ZCompress(text.data(), text.size());
    ASSERT_GE(z.size(), 2u);
    EXPECT_EQ(z[0], 0x78); // zlib header, deflate with a 32 KiB window
    EXPECT_EQ(z[1], 0x9C); // default level
    EXPECT_LT(z.size(), text.size() / 4);
    // What we write, zlib itself reads.
    std::vector<uint8_t> plain(text.size());
    uLongf len = plain.size();
    ASSERT_EQ(uncompress(plain.data(), &len, z.data(), z.size()), Z_OK);
    EXPECT_EQ(String(plain.begin(), plain.begin() + len), text);
    EXPECT_EQ(ZDecompressStr(ZCompressStr(text), text.size()), text);
    EXPECT_EQ(ZDecompressStr(ZCompressStr(""), 0), "");
    EXPECT_THROW(ZCompress("x", 1, 42), EZCompressionError);
}

TEST(ZLib, InflateRefusesCorruptTruncatedAndOversizedData) {
    String text(100000, 'A');
    String z = ZCompressStr(text);
    EXPECT_EQ(ZDecompressStr(z, text.size()).size(), text.size()); // exactly the ceiling is fine
    EXPECT_THROW(ZDecompressStr(z, text.size() - 1), EZDecompressionError);
    EXPECT_THROW(ZDecompressStr(z.substr(0, z.size() - 5), 1 << 20), EZDecompressionError);
    String flipped = z;
    flipped[z.size() / 2] ^= 0x55;
    EXPECT_THROW(ZDecompressStr(flipped, 1 << 20), EZDecompressionError);
    String badAdler = z;
    badAdler.back() ^= 1;
    EXPECT_THROW(ZDecompressStr(badAdler, 1 << 20), EZDecompressionError);
    EXPECT_THROW(ZDecompressStr("not zlib at all", 1 << 20), EZDecompressionError);
    EXPECT_THROW(ZDecompressStr("", 1 << 20), EZDecompressionError);
    // Bytes after the stream's end are left alone.
    EXPECT_EQ(ZDecompressStr(z + "trailing", text.size()), text);
}

TEST(ZLib, StreamFormsStopAtTheEndOfTheZlibData) {
    TStringStream src;
    String z = ZCompressStr("first block");
    src.WriteBuffer(z.data(), static_cast<Int64>(z.size()));
    src.WriteBuffer("NEXT", 4);
    src.SetPosition(0);
    TStringStream out;
    ZDecompressStream(&src, &out, 1024);
    EXPECT_EQ(out.DataString(), "first block");
    EXPECT_EQ(src.Position(), static_cast<Int64>(z.size()));
    char next[4];
    src.ReadBuffer(next, 4);
    EXPECT_EQ(String(next, 4), "NEXT");

    TStringStream in("stream text"), packed;
    ZCompressStream(&in, &packed);
    EXPECT_EQ(ZDecompressStr(packed.DataString(), 100), "stream text");
}
