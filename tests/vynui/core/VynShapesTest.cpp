#include "vynui/core/VynUIUtils.h"

#include "support/VynTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

bool Near(TColor32 a, TColor32 b, int tol) {
    for (int s = 0; s < 32; s += 8)
        if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > tol) return false;
    return true;
}

std::unique_ptr<TBitmap32> Canvas(Integer W, Integer H, TColor32 C) {
    auto b = SolidBitmap(W, H, C);
    b->SetDrawMode(dmBlend);
    b->SetCombineMode(cmMerge);
    return b;
}

} // namespace

TEST(VynColours, TColorToPixel) {
    EXPECT_EQ(VynColor32(0x00336699), 0xFF996633u);
    EXPECT_EQ(VynColor32(0x00336699, 0x40), 0x40996633u);
    EXPECT_EQ(VynColor32(clBtnFace), Color32(0xF0, 0xF0, 0xF0)); // resolved through the system colours
    // ColorWithAlpha keeps the stored bytes, a system colour included.
    EXPECT_EQ(ColorWithAlpha(0x00336699, 200), 0xC8996633u);
    EXPECT_EQ(ColorWithAlpha(clBtnFace, 0x80), 0x800F0000u);
}

TEST(VynRoundRect, FillWithBorderOpaque) {
    // The result list's row frame: white fill, width 1, grey border, radius 3.
    auto dst = SolidBitmap(30, 20, clBlack32);
    FillRoundRectWithBorder(dst.get(), {0, 0, 30, 20}, clWhite, 1, 255, 0x00C0C0C0, 3);
    EXPECT_EQ(dst->Pixel(15, 10), clWhite32);
    EXPECT_EQ(dst->Pixel(15, 1), clWhite32);
    // The top row is half border band, half fill.
    EXPECT_TRUE(Near(dst->Pixel(15, 0), Color32(0xDF, 0xDF, 0xDF), 4)) << std::hex << dst->Pixel(15, 0);
    EXPECT_TRUE(Near(dst->Pixel(0, 10), Color32(0xDF, 0xDF, 0xDF), 4)) << std::hex << dst->Pixel(0, 10);
    EXPECT_TRUE(Near(dst->Pixel(0, 0), clBlack32, 8)); // the corner pixel is barely touched by the arc

    // Same colours: one shape, the edge row fully the colour.
    auto one = SolidBitmap(30, 20, clBlack32);
    FillRoundRectWithBorder(one.get(), {0, 0, 30, 20}, clRed, 1, 255, clRed, 3);
    EXPECT_EQ(one->Pixel(15, 0), clRed32);
}

// The opaque frame fills its middle directly; the picture must be the one of the two whole shapes
// composed in turn.
TEST(VynRoundRect, OpaqueFrameEqualsTheTwoShapesComposed) {
    const struct {
        TRect r;
        double width;
        float radius;
        TRect clip;
    } cases[] = {
        {{0, 0, 120, 43}, 1, 3, {0, 0, 130, 50}},    {{3, 2, 100, 30}, 2, 5.5f, {0, 0, 130, 50}},
        {{3, 2, 100, 30}, 1, 0, {0, 0, 130, 50}},    {{0, 0, 120, 43}, 1, 3, {10, 5, 60, 20}},
        {{10, 10, 20, 14}, 1, 3, {0, 0, 130, 50}},   {{0, 0, 120, 43}, 7, 2, {0, 0, 130, 50}},
        {{-20, -5, 140, 60}, 1, 4, {0, 0, 130, 50}},
    };
    for (const auto& c : cases) {
        auto fast = SolidBitmap(130, 50, 0xFF204060);
        auto ref = SolidBitmap(130, 50, 0xFF204060);
        fast->SetClipRect(c.clip);
        ref->SetClipRect(c.clip);
        FillRoundRectWithBorder(fast.get(), c.r, clWhite, c.width, 255, 0x00C0C0C0, c.radius);
        const float h = float(c.width / 2);
        const TFloatRect f{float(c.r.Left), float(c.r.Top), float(c.r.Right), float(c.r.Bottom)};
        PolygonFS(*ref, BuildRoundRectPath(4, f, c.radius, c.radius), VynColor32(0x00C0C0C0));
        PolygonFS(
            *ref,
            BuildRoundRectPath(4, {f.Left + h, f.Top + h, f.Right - h, f.Bottom - h}, c.radius, c.radius),
            clWhite32);
        EXPECT_EQ(fast->ClipRect(), c.clip);
        for (Integer y = 0; y < 50; ++y)
            for (Integer x = 0; x < 130; ++x)
                ASSERT_EQ(fast->Pixel(x, y), ref->Pixel(x, y))
                    << x << "," << y << " in " << c.r << " clip " << c.clip;
    }
}

TEST(VynRoundRect, FillWithBorderTranslucent) {
    // Same colours: the clamped shape once, at the alpha.
    auto same = Canvas(30, 20, 0);
    FillRoundRectWithBorder(same.get(), {0, 0, 30, 20}, clRed, 1, 128, clRed, 3);
    EXPECT_EQ(same->Pixel(15, 10), 0x80FF0000u);
    EXPECT_EQ(same->Pixel(15, 0), 0x80FF0000u);
    EXPECT_LT(AlphaComponent(same->Pixel(0, 0)), 8);

    // Two colours: composed opaque and faded as a whole, so the border never shows through the fill.
    auto two = Canvas(40, 30, 0);
    FillRoundRectWithBorder(two.get(), {5, 5, 35, 25}, clWhite, 1, 128, clBlue, 3);
    EXPECT_EQ(two->Pixel(20, 15), 0x80FFFFFFu);
    EXPECT_EQ(two->Pixel(5, 5), 0u); // outside the shape stays transparent
    EXPECT_EQ(two->Pixel(2, 2), 0u); // outside the rectangle untouched
    const TColor32 edge = two->Pixel(20, 5);
    EXPECT_EQ(AlphaComponent(edge), 128);
    EXPECT_GT(BlueComponent(edge), RedComponent(edge)); // half border, half white fill

    auto none = Canvas(10, 10, 0);
    FillRoundRectWithBorder(none.get(), {0, 0, 10, 10}, clWhite, 1, 255, clNone, 3);
    FillRoundRectWithBorder(none.get(), {5, 5, 5, 9}, clWhite, 1, 255, clRed, 3);
    EXPECT_TRUE(AllPixels(*none, none->BoundsRect(), 0));
}

TEST(VynRoundRect, Dispatch) {
    auto dst = Canvas(40, 10, 0);
    DrawRoundRect(dst.get(), {0, 0, 40, 10}, clNone, 1, 255, clNone, 3);
    EXPECT_TRUE(AllPixels(*dst, dst->BoundsRect(), 0));

    // Fill only: a radius of 20 on a 10 high rectangle is clamped to 5, a stadium.
    DrawRoundRect(dst.get(), {0, 0, 40, 10}, clNone, 1, 255, clRed, 20);
    EXPECT_EQ(dst->Pixel(20, 0), clRed32);
    EXPECT_EQ(dst->Pixel(20, 9), clRed32);
    EXPECT_EQ(dst->Pixel(0, 0), 0u);
    EXPECT_GT(AlphaComponent(dst->Pixel(0, 5)), 100);

    // Border only: a ring inset by half the width, the inside left alone.
    auto ring = Canvas(20, 20, 0);
    DrawRoundRect(ring.get(), {0, 0, 20, 20}, clRed, 2, 255, clNone, 3);
    EXPECT_EQ(ring->Pixel(10, 0), clRed32);
    EXPECT_EQ(ring->Pixel(10, 1), clRed32);
    EXPECT_EQ(ring->Pixel(10, 2), 0u);
    EXPECT_EQ(ring->Pixel(10, 10), 0u);
}

TEST(VynShapes, RectangleExactOrStroked) {
    auto exact = Canvas(12, 12, 0);
    DrawRectangle(exact.get(), {1, 1, 11, 11}, clRed, 0.5, 255, false);
    EXPECT_EQ(exact->Pixel(1, 1), clRed32);
    EXPECT_EQ(exact->Pixel(10, 10), clRed32);
    EXPECT_EQ(exact->Pixel(5, 1), clRed32);
    EXPECT_EQ(exact->Pixel(2, 2), 0u);
    EXPECT_EQ(exact->Pixel(0, 0), 0u);
    DrawRectangle(exact.get(), {3, 3, 6, 6}, clLime, 0.5, 255, true);
    EXPECT_TRUE(AllPixels(*exact, {3, 3, 6, 6}, clLime32));
    EXPECT_EQ(exact->Pixel(6, 6), 0u);

    // Width 1: a polygon stroke centred on the pixel edges, so its pixels are only partly covered.
    auto stroked = Canvas(12, 12, 0);
    DrawRectangle(stroked.get(), {1, 1, 11, 11}, clRed, 1.0, 255, false);
    const Byte a = AlphaComponent(stroked->Pixel(5, 1));
    EXPECT_GT(a, 0);
    EXPECT_LT(a, 255);
}

TEST(VynShapes, LinesAndEllipse) {
    auto dst = Canvas(20, 20, 0);
    DrawHorzLine(dst.get(), 2, 5, 2.0, 255, clRed, 12);
    EXPECT_EQ(dst->Pixel(6, 4), clRed32); // width 2 about y = 5: rows 4 and 5
    EXPECT_EQ(dst->Pixel(6, 5), clRed32);
    EXPECT_EQ(dst->Pixel(6, 6), 0u);
    DrawVertLine(dst.get(), 15, 2, 2.0, 255, clLime, 12);
    EXPECT_EQ(dst->Pixel(14, 6), clLime32);
    EXPECT_EQ(dst->Pixel(16, 6), 0u);

    auto e = Canvas(21, 11, 0);
    DrawEllipse(e.get(), {0, 0, 21, 11}, clBlue, 1, 255, true);
    EXPECT_EQ(e->Pixel(10, 5), clBlue32);
    EXPECT_EQ(e->Pixel(0, 0), 0u);
    EXPECT_EQ(e->Pixel(20, 10), 0u);
    DrawEllipse(e.get(), {0, 0, 21, 11}, clNone, 1, 255, true);
    EXPECT_EQ(e->Pixel(10, 5), clBlue32);
}

TEST(VynShapes, GlyphCornerPoints) {
    using P = TArrayOfFloatPoint;
    const TRect r{0, 0, 20, 10};
    // Triangle in a 6 x 6 square centred in r: top-left (7, 2).
    EXPECT_EQ(TrianglePoints(0, r, 6), (P{{7, 5}, {13, 2}, {13, 8}}));
    EXPECT_EQ(TrianglePoints(1, r, 6), (P{{10, 2}, {7, 8}, {13, 8}}));
    EXPECT_EQ(TrianglePoints(2, r, 6), (P{{13, 5}, {7, 2}, {7, 8}}));
    EXPECT_EQ(TrianglePoints(3, r, 6), (P{{10, 8}, {7, 2}, {13, 2}}));
    EXPECT_TRUE(TrianglePoints(4, r, 6).empty());

    const TRect s{10, 20, 30, 30};
    EXPECT_EQ(RectTrianglePoints(0, s), (P{{10, 20}, {30, 25}, {10, 30}}));
    EXPECT_EQ(RectTrianglePoints(1, s), (P{{20, 20}, {30, 30}, {10, 30}}));
    EXPECT_EQ(RectTrianglePoints(2, s), (P{{10, 25}, {30, 20}, {30, 30}}));
    EXPECT_EQ(RectTrianglePoints(3, s), (P{{10, 20}, {30, 20}, {20, 30}}));

    // Chevron in an 8 x 8 square centred in (0,0)-(16,16): top-left (4, 4); up moves down by 4.
    const TRect c{0, 0, 16, 16};
    EXPECT_EQ(ChevronPoints(0, 8, c), (P{{8, 12}, {4, 8}, {8, 4}}));
    EXPECT_EQ(ChevronPoints(1, 8, c), (P{{12, 12}, {8, 8}, {4, 12}}));

    // Check mark at factor 1.5: R(3) = 3, R(1.5) = 2, R(6) = 6; halves of the size kept exact.
    EXPECT_EQ(CheckMarkPoints({0, 0, 15, 15}, 1.5), (P{{3, 9.5f}, {5.5f, 12}, {12, 6}}));
    EXPECT_EQ(CheckMarkPoints({0, 0, 16, 16}, 1.0), (P{{2, 9}, {7, 14}, {14, 4}}));
}

TEST(VynShapes, TrianglesFillOrStroke) {
    auto dst = Canvas(20, 20, 0);
    // The combo box button: pointing down, filled.
    DrawRectTriangle(dst.get(), 3, {0, 0, 20, 20}, clRed, true, 255, 1);
    EXPECT_EQ(dst->Pixel(10, 2), clRed32);
    EXPECT_EQ(dst->Pixel(1, 18), 0u);
    EXPECT_EQ(dst->Pixel(18, 18), 0u);

    auto outline = Canvas(20, 20, 0);
    DrawTriangle(outline.get(), 1, {0, 0, 20, 20}, 16, clRed, false, 128, 2);
    EXPECT_EQ(outline->Pixel(10, 14), 0u);                 // the inside stays empty
    EXPECT_EQ(outline->Pixel(10, 18), 0x80FF0000u);        // the base line at the alpha
    EXPECT_EQ(AlphaComponent(outline->Pixel(10, 10)), 0u); // centre of the square

    auto mark = Canvas(16, 16, 0);
    DrawCheckMark(mark.get(), {0, 0, 16, 16}, clBlack, 255, 1.0);
    EXPECT_GE(AlphaComponent(mark->Pixel(7, 13)), 250); // on the elbow
    EXPECT_EQ(mark->Pixel(14, 14), 0u);
}
