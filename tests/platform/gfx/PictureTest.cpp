#include "platform/gfx/Bitmap.h"
#include "platform/gfx/BmpStream.h"
#include "platform/gfx/GR32.h"
#include "platform/gfx/PngImage.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

void Pattern(TBitmap32& b) {
    b.SetSize(3, 2);
    const TColor32 px[6] = {0xFF102030, 0x80FF0000, 0x00000000, 0x01020304, 0xFFFFFFFF, 0x7F00FF00};
    std::memcpy(b.Bits(), px, sizeof px);
}

Cardinal Le32(const std::vector<Byte>& v, size_t at) {
    return Cardinal(v[at]) | Cardinal(v[at + 1]) << 8 | Cardinal(v[at + 2]) << 16 | Cardinal(v[at + 3]) << 24;
}

} // namespace

TEST(Bmp32, FileLayoutOfTheSkinBitmap) {
    TBitmap32 b;
    Pattern(b);
    const std::vector<Byte> v = EncodeBmp32(b);
    ASSERT_EQ(v.size(), 54u + 3 * 2 * 4);
    EXPECT_EQ(v[0], 'B');
    EXPECT_EQ(v[1], 'M');
    EXPECT_EQ(Le32(v, 2), 54u + 24);
    EXPECT_EQ(v[6] | v[7] << 8, 0x5247);
    EXPECT_EQ(v[8] | v[9] << 8, 0x3233);
    EXPECT_EQ(Le32(v, 10), 54u);
    EXPECT_EQ(Le32(v, 14), 40u);
    EXPECT_EQ(Le32(v, 18), 3u);
    EXPECT_EQ(Le32(v, 22), 2u) << "positive height: bottom-up";
    EXPECT_EQ(v[26] | v[27] << 8, 1);
    EXPECT_EQ(v[28] | v[29] << 8, 32);
    EXPECT_EQ(Le32(v, 30), 0u);
    EXPECT_EQ(Le32(v, 34), 24u);
    // The first stored row is the bottom one: 0x01020304 as B G R A.
    EXPECT_EQ(v[54], 0x04);
    EXPECT_EQ(v[55], 0x03);
    EXPECT_EQ(v[56], 0x02);
    EXPECT_EQ(v[57], 0x01);
}

TEST(Bmp32, StreamRoundTripKeepsEveryByteAndTheStreamPosition) {
    TBitmap32 b, c;
    Pattern(b);
    TMemoryStream s;
    s.WriteBuffer("xy", 2);
    b.SaveToStream(s);
    s.WriteBuffer("tail", 4);
    s.SetPosition(2);
    c.LoadFromStream(s);
    EXPECT_EQ(s.Position(), 2 + 54 + 24) << "only the bitmap is read";
    ASSERT_EQ(c.Width(), 3);
    ASSERT_EQ(c.Height(), 2);
    EXPECT_EQ(std::memcmp(b.Bits(), c.Bits(), 24), 0);
}

TEST(Bmp32, BadDataRaises) {
    TBitmap32 b;
    Pattern(b);
    std::vector<Byte> v = EncodeBmp32(b);
    TBitmap32 c;
    EXPECT_THROW(DecodeBmp(c, v.data(), v.size() - 1), EInvalidGraphic);
    EXPECT_THROW(DecodeBmp(c, v.data(), 20), EInvalidGraphic);
    std::vector<Byte> huge = v;
    huge[18] = huge[19] = huge[20] = 0x7F; // absurd width
    EXPECT_THROW(DecodeBmp(c, huge.data(), huge.size()), EInvalidGraphic);
    std::vector<Byte> rle = v;
    rle[30] = 1;
    EXPECT_THROW(DecodeBmp(c, rle.data(), rle.size()), EInvalidGraphic);
    TMemoryStream s;
    s.WriteBuffer(v.data(), 30);
    s.SetPosition(0);
    EXPECT_THROW(c.LoadFromStream(s), EReadError);
}

TEST(Png, RoundTripKeepsStraightAlpha) {
    TBitmap32 b, c;
    Pattern(b);
    const std::vector<Byte> png = SavePngToMemory(b);
    LoadPngFromMemory(c, png.data(), png.size());
    ASSERT_EQ(c.Width(), 3);
    ASSERT_EQ(c.Height(), 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(c.Bits()[i], b.Bits()[i]) << i;
    const String path = testing::TempDir() + "gfx_roundtrip.png";
    b.SaveToFile(path);
    TBitmap32 d;
    d.LoadFromFile(path);
    EXPECT_EQ(std::memcmp(d.Bits(), b.Bits(), 24), 0);
    std::remove(path.c_str());
}

TEST(Png, BadDataRaises) {
    TBitmap32 b;
    Pattern(b);
    std::vector<Byte> png = SavePngToMemory(b);
    TBitmap32 c;
    EXPECT_THROW(LoadPngFromMemory(c, png.data(), png.size() / 2), EInvalidGraphic);
    png[20] ^= 0xFF; // header CRC no longer matches
    EXPECT_THROW(LoadPngFromMemory(c, png.data(), png.size()), EInvalidGraphic);
    EXPECT_THROW(LoadPngFromFile(c, "/nonexistent/x.png"), EFOpenError);
}

TEST(FrameworkBitmap, TwentyFourBitStreamIsBottomUpAndPadded) {
    // A 24-bit BMP of 3 x 2 as a GIF strip is built: each row 9 bytes padded to 12.
    std::vector<Byte> v(54 + 24, 0);
    v[0] = 'B';
    v[1] = 'M';
    v[10] = 54;
    v[14] = 40;
    v[18] = 3;
    v[22] = 2;
    v[26] = 1;
    v[28] = 24;
    // Bottom row first: pixel (0, 1) = pure red (B G R = 0 0 255); top row pixel (2, 0) = blue.
    v[54 + 2] = 255;
    v[54 + 12 + 6] = 255;
    TBitmap b;
    b.LoadFromMemory(v.data(), v.size());
    EXPECT_EQ(b.PixelFormat(), pf24bit);
    EXPECT_EQ(b.Pixels(0, 1), clRed);
    EXPECT_EQ(b.Pixels(2, 0), clBlue);
    EXPECT_EQ(b.Pixels(1, 1), clBlack);
    EXPECT_EQ(b.BytesPerRow(), 12);
    const std::vector<Byte> again = b.SaveToMemory();
    EXPECT_EQ(std::vector<Byte>(again.begin() + 54, again.end()), std::vector<Byte>(v.begin() + 54, v.end()));
}

TEST(FrameworkBitmap, WideFrameStripsLoad) {
    // 70 frames of 1000 pixels side by side, one row high: wider than 65535.
    TBitmap strip(70000, 1, pf24bit);
    strip.SetPixels(69999, 0, clAqua);
    const std::vector<Byte> v = strip.SaveToMemory();
    TBitmap back;
    back.LoadFromMemory(v.data(), v.size());
    EXPECT_EQ(back.Width(), 70000);
    EXPECT_EQ(back.Pixels(69999, 0), clAqua);
}

TEST(FrameworkBitmap, MonochromeMaskAndMaskedStretch) {
    TBitmap src(2, 1, pf24bit), mask(2, 1, pf1bit);
    src.SetPixels(0, 0, clRed);
    src.SetPixels(1, 0, clLime);
    mask.Fill(clBlack);
    mask.SetPixels(1, 0, clWhite); // the second pixel is transparent
    EXPECT_EQ(mask.Pixels(1, 0), clWhite);
    EXPECT_EQ(mask.Index(0, 0), 0);
    // The mask survives its own stream.
    TBitmap m2;
    const std::vector<Byte> mv = mask.SaveToMemory();
    m2.LoadFromMemory(mv.data(), mv.size());
    EXPECT_EQ(m2.PixelFormat(), pf1bit);
    EXPECT_EQ(m2.Pixels(1, 0), clWhite);

    TBitmap32 dst(4, 2);
    dst.Clear(0x400000FF);
    dst.Canvas().StretchDrawMasked(Rect(0, 0, 4, 2), src, Rect(0, 0, 2, 1), &m2);
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(dst.Pixel(0, y), 0x40FF0000u) << "colour written, alpha kept";
        EXPECT_EQ(dst.Pixel(1, y), 0x40FF0000u);
        EXPECT_EQ(dst.Pixel(2, y), 0x400000FFu) << "mask-white leaves the target";
        EXPECT_EQ(dst.Pixel(3, y), 0x400000FFu);
    }
    // Without a mask everything is copied.
    dst.Canvas().CopyRect(Rect(0, 0, 4, 2), src, Rect(0, 0, 2, 1));
    EXPECT_EQ(dst.Pixel(3, 1), 0x4000FF00u);
}

TEST(FrameworkBitmap, EightBitGreyPalette) {
    TBitmap g(4, 1, pf8bit);
    ASSERT_EQ(g.Palette().size(), 256u);
    g.SetIndex(2, 0, 200);
    EXPECT_EQ(g.Pixels(2, 0), RGB(200, 200, 200));
    EXPECT_EQ(g.ScanLine(0)[2], 200);
    EXPECT_EQ(g.BytesPerRow(), 4);
}

TEST(Pictures, DamagedFilesRaiseOrLoadButNeverCrash) {
    // Deterministic byte damage of small valid files; run under the sanitizers this finds reads
    // past the end of the data.
    TBitmap32 b;
    Pattern(b);
    TBitmap mono(9, 3, pf1bit), grey(5, 2, pf8bit);
    const std::vector<std::vector<Byte>> files = {EncodeBmp32(b), SavePngToMemory(b), mono.SaveToMemory(),
                                                  grey.SaveToMemory()};
    uint32_t seed = 7;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (const std::vector<Byte>& original : files)
        for (int round = 0; round < 400; ++round) {
            std::vector<Byte> v = original;
            const int hits = 1 + int(next() % 4);
            for (int h = 0; h < hits; ++h)
                v[next() % v.size()] = Byte(next() >> 24);
            if (next() % 4 == 0) v.resize(next() % v.size());
            TBitmap32 out;
            TBitmap fb;
            try {
                if (v.size() >= 2 && v[0] == 0x89)
                    LoadPngFromMemory(out, v.data(), v.size());
                else
                    DecodeBmp(out, v.data(), v.size());
                EXPECT_GT(out.Width(), 0);
            } catch (const EInvalidGraphic&) {
            } catch (const EOutOfMemory&) {
            }
            try {
                fb.LoadFromMemory(v.data(), v.size());
            } catch (const EInvalidGraphic&) {
            } catch (const EOutOfMemory&) {
            }
        }
}
