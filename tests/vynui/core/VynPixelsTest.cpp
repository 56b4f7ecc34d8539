#include "vynui/core/VynUIUtils.h"

#include "platform/ui/Forms.h"

#include "support/VynTestSupport.h"

#include <gtest/gtest.h>

TEST(VynPixels, FadeRectRoundsColourTruncatesAlpha) {
    const struct {
        TColor32 in;
        Byte opacity;
        TColor32 out;
    } cases[] = {
        {0x03030303, 128, 0x01020202}, // 384 / 255 = 1.506: colour rounds up, alpha truncates
        {0x80FF4010, 128, 0x40802008}, {0xFFFFFFFF, 255, 0xFFFFFFFF},
        {0xFFFFFFFF, 0, 0x00000000},   {0xC8C8C8C8, 100, 0x4E4E4E4E}, // 78.43
    };
    for (const auto& c : cases) {
        auto b = SolidBitmap(3, 1, c.in);
        FadeRect(b.get(), {1, 0, 2, 1}, c.opacity);
        EXPECT_EQ(b->Pixel(1, 0), c.out) << std::hex << c.in << " at " << std::dec << int(c.opacity);
        EXPECT_EQ(b->Pixel(0, 0), c.in);
        EXPECT_EQ(b->Pixel(2, 0), c.in);
    }
}

TEST(VynPixels, AlphaByteRoutines) {
    auto b = std::make_unique<TBitmap32>(4, 1);
    const TColor32 px[4] = {0xFF000000, 0xFF000001, 0x80000000, 0x00010000};
    for (Integer x = 0; x < 4; ++x)
        b->SetPixel(x, 0, px[x]);
    BlackToTransparent(b.get());
    EXPECT_EQ(b->Pixel(0, 0), 0u);
    EXPECT_EQ(b->Pixel(1, 0), 0xFF000001u);
    EXPECT_EQ(b->Pixel(2, 0), 0u);
    EXPECT_EQ(b->Pixel(3, 0), 0x00010000u);

    auto s = SolidBitmap(4, 4, 0x80123456);
    SetRectAlpha(s.get(), {1, 1, 3, 3}, 0x20);
    EXPECT_EQ(s->Pixel(1, 1), 0x20123456u);
    EXPECT_EQ(s->Pixel(2, 2), 0x20123456u);
    EXPECT_EQ(s->Pixel(3, 3), 0x80123456u);
    SetRectAlpha(s.get(), {-5, -5, 1, 1}, 0xFF); // clipped, no fault
    EXPECT_EQ(s->Pixel(0, 0), 0xFF123456u);

    auto src = SolidBitmap(3, 3, 0x11AABBCC);
    src->SetPixel(2, 2, 0x99000000);
    auto dst = SolidBitmap(5, 5, 0xFF010203);
    CopyAlpha(dst.get(), src.get(), {2, 2, 5, 5}, {0, 0, 3, 3});
    EXPECT_EQ(dst->Pixel(2, 2), 0x11010203u);
    EXPECT_EQ(dst->Pixel(4, 4), 0x99010203u);
    EXPECT_EQ(dst->Pixel(1, 1), 0xFF010203u);
    CopyAlpha(dst.get(), src.get(), {0, 0, 2, 2}, {0, 0, 3, 3}); // sizes differ: nothing
    EXPECT_EQ(dst->Pixel(0, 0), 0xFF010203u);
}

TEST(VynPixels, MaskToColorAndPremultiply) {
    auto m = std::make_unique<TBitmap32>(3, 1);
    m->SetPixel(0, 0, 0x000000AB);
    m->SetPixel(1, 0, 0);
    m->SetPixel(2, 0, 0x00FFFFFF);
    MaskToColor(m.get(), 0x00123456);
    EXPECT_EQ(m->Pixel(0, 0), 0xAB123456u);
    EXPECT_EQ(m->Pixel(1, 0), 0u); // zero stays transparent
    EXPECT_EQ(m->Pixel(2, 0), 0xFF123456u);

    auto p = std::make_unique<TBitmap32>(3, 1);
    p->SetPixel(0, 0, 0x80FF8040);
    p->SetPixel(1, 0, 0x00FFFFFF);
    p->SetPixel(2, 0, 0xFF123456);
    Premultiply(p.get());
    EXPECT_EQ(p->Pixel(0, 0), 0x80804020u); // 128 x 128 / 255 = 64.25 truncates
    EXPECT_EQ(p->Pixel(1, 0), 0x00000000u);
    EXPECT_EQ(p->Pixel(2, 0), 0xFF123456u);

    EXPECT_EQ(VynMulDiv255(255, 255), 255);
    EXPECT_EQ(VynMulDiv255(128, 2), 1);
    EXPECT_EQ(VynMulDiv255(254, 1), 0);
    EXPECT_EQ(VynMulDiv255(3, 200), VynMulDiv255(200, 3));
}

TEST(VynPixels, MarkChangedOpaqueComparesAtTheRectOffset) {
    auto dst = SolidBitmap(6, 4, 0x10203040);
    auto saved = SolidBitmap(3, 2, 0x10203040);
    dst->SetPixel(3, 2, 0x10203041); // inside the rect: changed
    dst->SetPixel(0, 0, 0x10203041); // outside: not looked at
    MarkChangedOpaque(dst.get(), saved.get(), {2, 1, 5, 3});
    EXPECT_EQ(dst->Pixel(3, 2), 0xFF203041u);
    EXPECT_EQ(dst->Pixel(2, 1), 0x10203040u);
    EXPECT_EQ(dst->Pixel(0, 0), 0x10203041u);
}

TEST(VynText, DrawTextToRepairsAlphaWhereTheTextWrote) {
    auto dst = SolidBitmap(120, 24, 0);
    const TTestFont f(13, clWhite);
    DrawTextTo(dst.get(), &f, {0, 0, 120, 24}, DT_SINGLELINE | DT_VCENTER, "Hello world");
    Integer painted = 0;
    for (Integer y = 0; y < 24; ++y)
        for (Integer x = 0; x < 120; ++x) {
            const TColor32 p = dst->Pixel(x, y);
            if ((p & 0x00FFFFFFu) != 0) {
                ++painted;
                EXPECT_EQ(AlphaComponent(p), 255) << x << "," << y;
            } else {
                EXPECT_EQ(p, 0u) << x << "," << y;
            }
        }
    EXPECT_GT(painted, 20);
    EXPECT_EQ(dst->Font().Name(), "Arial");
}

TEST(VynText, DrawTextToStaysInsideTheClip) {
    auto dst = SolidBitmap(120, 24, 0);
    dst->SetClipRect({0, 0, 30, 24});
    const TTestFont f(13, clWhite);
    DrawTextTo(dst.get(), &f, {0, 0, 120, 24}, DT_SINGLELINE | DT_VCENTER, "WWWWWWWWWWWW");
    dst->ResetClipRect();
    EXPECT_TRUE(AllPixels(*dst, {30, 0, 120, 24}, 0));
    bool inside = false;
    for (Integer y = 0; y < 24; ++y)
        for (Integer x = 0; x < 30; ++x)
            inside |= dst->Pixel(x, y) != 0;
    EXPECT_TRUE(inside);
    // The device context's own clip is back as it was.
    EXPECT_FALSE(dst->Canvas().HasClipRegion());
}

TEST(VynText, DrawTextToRefusesEmptyAndOversizedAreas) {
    const TTestFont f(13, clWhite);
    const TRect work = ScreenObject()->WorkAreaRect();
    ASSERT_GT(work.Width(), 0);
    auto wide = SolidBitmap(work.Width() + 10, 20, 0);
    DrawTextTo(wide.get(), &f, {0, 0, work.Width() + 1, 20}, DT_SINGLELINE, "Hello");
    EXPECT_TRUE(AllPixels(*wide, {0, 0, 200, 20}, 0));
    // Clipped down to the work area's width it is drawn.
    wide->SetClipRect({0, 0, work.Width(), 20});
    DrawTextTo(wide.get(), &f, {0, 0, work.Width() + 1, 20}, DT_SINGLELINE, "Hello");
    wide->ResetClipRect();
    EXPECT_FALSE(AllPixels(*wide, {0, 0, 200, 20}, 0));

    auto small = SolidBitmap(40, 20, 0);
    DrawTextTo(small.get(), &f, {10, 10, 10, 30}, DT_SINGLELINE, "Hello");
    DrawTextTo(small.get(), &f, {50, 0, 90, 20}, DT_SINGLELINE, "Hello"); // outside the bitmap
    EXPECT_TRUE(AllPixels(*small, small->BoundsRect(), 0));
}

TEST(VynText, Measures) {
    auto b = SolidBitmap(10, 10, 0);
    b->SetFont(TTestFont(13, clBlack));
    TSize s;
    GetTextSize(b.get(), "Hello", s);
    EXPECT_GT(s.cx, 0);
    EXPECT_GT(s.cy, 0);
    EXPECT_EQ(GetTextWidth(b.get(), "Hello"), s.cx);
    EXPECT_LT(GetTextWidth(b.get(), "Hel"), s.cx);
}
