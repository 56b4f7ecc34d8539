#include "platform/gfx/GR32.h"

#include <gtest/gtest.h>

namespace {

int CountColour(const TBitmap32& b, TColor32 c) {
    int n = 0;
    for (int i = 0; i < b.Width() * b.Height(); ++i)
        n += (b.Bits()[i] & 0xFFFFFF) == (c & 0xFFFFFF);
    return n;
}

} // namespace

TEST(Canvas, FillWritesColourOnlyThroughTheClipRegion) {
    TBitmap32 b(10, 10);
    b.Clear(0x20FFFFFF);
    TCanvas& c = b.Canvas();
    c.Brush().SetColor(clRed);
    const Integer saved = c.SaveDC();
    // A right triangle of the lower-left half: pixel centres below the diagonal.
    c.SetClipRegion(TRegion::FromPolygon({{0, 0}, {10, 10}, {0, 10}}));
    c.FillRect(TRect(0, 0, 10, 10));
    EXPECT_EQ(b.Pixel(1, 8), 0x20FF0000u) << "colour written, alpha kept";
    EXPECT_EQ(b.Pixel(8, 1), 0x20FFFFFFu);
    EXPECT_EQ(CountColour(b, 0xFF0000), 45);
    c.RestoreDC(saved);
    EXPECT_FALSE(c.HasClipRegion());
    c.FillRect(TRect(0, 0, 10, 10));
    EXPECT_EQ(CountColour(b, 0xFF0000), 100);
}

TEST(Canvas, SaveAndRestoreNestWithTheOrigin) {
    TBitmap32 b(20, 20);
    TCanvas& c = b.Canvas();
    const Integer outer = c.SaveDC();
    c.MoveOrigin(5, 5);
    c.IntersectClipRect(TRect(0, 0, 10, 10)); // device 5..15
    c.SaveDC();
    c.IntersectClipRect(TRect(5, 5, 20, 20)); // device 10..15
    EXPECT_EQ(c.ClipRect(), TRect(5, 5, 10, 10));
    c.RestoreDC(-1);
    EXPECT_EQ(c.ClipRect(), TRect(0, 0, 10, 10));
    EXPECT_EQ(c.Origin(), TPoint(5, 5));
    c.RestoreDC(outer);
    EXPECT_EQ(c.Origin(), TPoint(0, 0));
    EXPECT_EQ(c.ClipRect(), b.BoundsRect());
}

TEST(Canvas, OverlappingCopyWithinOneBitmapActsOnASnapshot) {
    // Moving rows 0..2 down by one must not smear row 0 over everything.
    TBitmap32 b(1, 4);
    for (int y = 0; y < 4; ++y)
        b.SetPixel(0, y, Color32(Byte(y * 60), 0, 0));
    b.Canvas().CopyRect(TRect(0, 1, 1, 4), b, TRect(0, 0, 1, 3));
    EXPECT_EQ(RedComponent(b.Pixel(0, 1)), 0);
    EXPECT_EQ(RedComponent(b.Pixel(0, 2)), 60);
    EXPECT_EQ(RedComponent(b.Pixel(0, 3)), 120);
    TBitmap32 d(1, 4);
    for (int y = 0; y < 4; ++y)
        d.SetPixel(0, y, Color32(Byte(y * 60), 0, 0));
    d.DrawTo(d, Rect(0, 1, 1, 4), Rect(0, 0, 1, 3));
    EXPECT_EQ(RedComponent(d.Pixel(0, 3)), 120);
}

TEST(Canvas, LinesLeaveOutTheEndPointLikeGdi) {
    TBitmap32 b(6, 3);
    b.Clear(0xFF000000);
    TCanvas& c = b.Canvas();
    c.Pen().SetColor(clWhite);
    c.MoveTo(0, 1);
    c.LineTo(5, 1);
    EXPECT_EQ(CountColour(b, 0xFFFFFF), 5);
    EXPECT_EQ(b.Pixel(5, 1), 0xFF000000u);
    EXPECT_EQ(c.Pixels(2, 1), clWhite);
    EXPECT_EQ(c.Pixels(9, 9), clNone);
}
