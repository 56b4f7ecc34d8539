#include "platform/gfx/GR32.h"
#include "platform/gfx/GR32Blend.h"
#include "platform/gfx/GR32Polygons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TArrayOfFloatPoint Star(float cx, float cy, float r) {
    // Five points on a circle joined every second one: the middle is wound twice.
    TArrayOfFloatPoint p;
    for (int k = 0; k < 5; ++k) {
        const double a = -M_PI / 2 + (k * 2 % 5) * 2 * M_PI / 5;
        p.push_back({float(cx + r * std::cos(a)), float(cy + r * std::sin(a))});
    }
    return p;
}

struct Canvas : TBitmap32 {
    Canvas(int w, int h) : TBitmap32(w, h) { Clear(0xFF000000); }
};

Byte Cov(const TBitmap32& b, int x, int y) {
    return GreenComponent(b.Pixel(x, y));
}

} // namespace

TEST(Polygons, EvenOddLeavesTheStarsMiddleOpenNonZeroFillsIt) {
    Canvas alt(40, 40), wind(40, 40);
    PolygonFS(alt, Star(20, 20, 18), 0xFFFFFFFF, pfAlternate);
    PolygonFS(wind, Star(20, 20, 18), 0xFFFFFFFF, pfWinding);
    EXPECT_EQ(Cov(alt, 20, 20), 0);
    EXPECT_EQ(Cov(wind, 20, 20), 255);
    // A tip is inside once under both rules.
    EXPECT_EQ(Cov(alt, 19, 6), 255);
    EXPECT_EQ(Cov(wind, 19, 6), 255);
    EXPECT_EQ(Cov(alt, 1, 38), 0);
}

TEST(Polygons, AxisAlignedShapesArePixelExact) {
    Canvas b(4, 4);
    PolygonFS(b, RectanglePath({1, 1, 3, 3}), 0xFFFFFFFF);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(b.Pixel(x, y), (x >= 1 && x < 3 && y >= 1 && y < 3) ? 0xFFFFFFFFu : 0xFF000000u)
                << x << "," << y;
}

TEST(Polygons, CoverageIsComposedWithTheCombineMode) {
    TBitmap32 b(4, 1);
    b.Clear(0);
    b.SetCombineMode(cmMerge);
    // Half a pixel wide: half coverage of an opaque colour onto nothing gives alpha 128, colour kept.
    PolygonFS(b, RectanglePath({0, 0, 1.5f, 1}), 0xFFFF0000);
    EXPECT_EQ(b.Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(b.Pixel(1, 0) & 0x00FFFFFFu, 0x00FF0000u);
    EXPECT_NEAR(AlphaComponent(b.Pixel(1, 0)), 128, 2);
    EXPECT_EQ(b.Pixel(2, 0), 0u);
}

TEST(Polygons, ClippedByTheClipRect) {
    Canvas b(6, 6);
    b.SetClipRect(Rect(0, 0, 3, 6));
    PolygonFS(b, RectanglePath({0, 0, 6, 6}), 0xFFFFFFFF);
    EXPECT_EQ(b.Pixel(2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(b.Pixel(3, 2), 0xFF000000u);
}

namespace {

// Coverage of the middle pixel of each side of a shape: top, bottom, left, right.
std::vector<int> SideCoverage(const TCoverageMask& m, int Left, int Top, int Right, int Bottom) {
    const int cx = (Left + Right) / 2, cy = (Top + Bottom) / 2;
    return {m.At(cx, Top), m.At(cx, Bottom), m.At(Left, cy), m.At(Right, cy)};
}

} // namespace

TEST(Polygons, AnEdgeGetsTheSameCoverageOnEverySide) {
    // A rounded rectangle (slanted edges at its corners) inset by a fraction of a pixel on every
    // side: each side's edge pixels are covered by the same exact share.
    for (float f : {0.5f, 0.25f, 0.75f, 0.125f}) {
        SCOPED_TRACE(f);
        const int want = int(std::lround((1 - f) * 255));
        for (float radius : {3.0f, 0.0f}) {
            const TCoverageMask m = FillMask({RoundRectPath({4 + f, 4 + f, 30 - f, 20 - f}, radius)},
                                             pfAlternate, TRect(0, 0, 40, 30));
            EXPECT_EQ(SideCoverage(m, 4, 4, 29, 19), (std::vector<int>{want, want, want, want})) << radius;
            EXPECT_EQ(m.At(16, 12), 255);
        }
    }

    // A card's 1-pixel border: the inner face inset by half a pixel over the border colour gives
    // the border one shade all round.
    Canvas b(40, 30);
    PolygonFS(b, RoundRectPath({4, 4, 30, 20}, 3), 0xFFC0C0C0);
    PolygonFS(b, RoundRectPath({4.5f, 4.5f, 29.5f, 19.5f}, 3), 0xFFFFFFFF);
    EXPECT_EQ(b.Pixel(16, 4), b.Pixel(16, 19));
    EXPECT_EQ(b.Pixel(16, 4), b.Pixel(4, 12));
    EXPECT_EQ(b.Pixel(16, 4), b.Pixel(29, 12));
    EXPECT_NEAR(Cov(b, 16, 4), 0xE0, 1);
}

TEST(Polygons, SlantedAndCrossingEdgesCoverTheirExactArea) {
    // A triangle whose long side is the diagonal of the pixels it crosses: half of each.
    const TCoverageMask tri = FillMask({{{0, 0}, {8, 0}, {0, 8}}}, pfAlternate, TRect(0, 0, 8, 8));
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(tri.At(x, 7 - x), 128) << x;
        if (x < 7) {
            EXPECT_EQ(tri.At(x, 6 - x), 255) << x;
        }
        if (x > 0) {
            EXPECT_EQ(tri.At(x, 8 - x), 0) << x;
        }
    }
    // A bow tie crossing itself in the middle of pixel (4, 4): a quarter of that pixel lies in each
    // of its four wedges, the left and the right one inside, under either rule.
    for (TPolyFillMode Mode : {pfAlternate, pfWinding}) {
        const TCoverageMask bow = FillMask({{{0, 0}, {9, 9}, {9, 0}, {0, 9}}}, Mode, TRect(0, 0, 9, 9));
        EXPECT_EQ(bow.At(4, 4), 128);
        EXPECT_EQ(bow.At(1, 4), 255);
        EXPECT_EQ(bow.At(4, 1), 0);
    }
}

TEST(Strokes, AnOutlineGetsTheSameCoverageOnEverySide) {
    // A 1.5-pixel outline centred on pixel edges: each side covers three quarters of two pixels.
    const TCoverageMask m = StrokeMask({RoundRectPath({4, 4, 30, 20}, 3)}, true,
                                       {1.5f, jsMiter, esButt, 4.0f}, TRect(0, 0, 40, 30));
    EXPECT_EQ(SideCoverage(m, 3, 3, 30, 20), (std::vector<int>{191, 191, 191, 191}));
    EXPECT_EQ(SideCoverage(m, 4, 4, 29, 19), (std::vector<int>{191, 191, 191, 191}));
    EXPECT_EQ(SideCoverage(m, 2, 2, 31, 21), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(m.At(16, 12), 0);
}

TEST(Strokes, JoinStylesAtARightAngle) {
    // Width 4 around the corner (16, 16): the outer corner pixel (17, 17) is full with a miter,
    // empty with a bevel and partly covered with a round join.
    const TArrayOfFloatPoint path = {{4, 16}, {16, 16}, {16, 4}};
    struct Case {
        TJoinStyle Join;
        int Min, Max;
    } cases[] = {{jsMiter, 255, 255}, {jsBevel, 0, 0}, {jsRound, 1, 254}};
    for (const Case& c : cases) {
        Canvas b(24, 24);
        PolylineFS(b, path, 0xFFFFFFFF, false, 4, c.Join, esButt);
        SCOPED_TRACE(int(c.Join));
        EXPECT_GE(Cov(b, 17, 17), c.Min);
        EXPECT_LE(Cov(b, 17, 17), c.Max);
        EXPECT_EQ(Cov(b, 10, 15), 255) << "the straight part is covered alike";
    }
}

TEST(Strokes, MiterLimitTurnsASharpMiterIntoABevel) {
    // The angle at (40, 12) needs a miter 4.6 widths long.
    const TArrayOfFloatPoint path = {{4, 4}, {40, 12}, {4, 20}};
    Canvas longMiter(60, 24), cut(60, 24);
    PolylineFS(longMiter, path, 0xFFFFFFFF, false, 4, jsMiter, esButt, 10);
    PolylineFS(cut, path, 0xFFFFFFFF, false, 4, jsMiter, esButt, 4);
    EXPECT_GT(Cov(longMiter, 44, 11), 200);
    EXPECT_EQ(Cov(cut, 44, 11), 0);
    EXPECT_EQ(Cov(cut, 42, 11), 0);
}

TEST(Strokes, EndStyles) {
    struct Case {
        TEndStyle End;
        bool Past;
    } cases[] = {{esButt, false}, {esSquare, true}, {esRound, true}};
    for (const Case& c : cases) {
        Canvas b(30, 20);
        PolylineFS(b, {{10, 10}, {20, 10}}, 0xFFFFFFFF, false, 4, jsMiter, c.End);
        SCOPED_TRACE(int(c.End));
        EXPECT_EQ(Cov(b, 15, 9), 255);
        EXPECT_EQ(Cov(b, 20, 9) > 128, c.Past) << "one pixel beyond the end";
        EXPECT_EQ(Cov(b, 23, 9), 0);
    }
}

TEST(Strokes, ClosedOutlineJoinsItsEnds) {
    Canvas open(12, 12), closed(12, 12);
    const TArrayOfFloatPoint sq = RectanglePath({2, 2, 10, 10});
    PolylineFS(open, sq, 0xFFFFFFFF, false, 2);
    PolylineFS(closed, sq, 0xFFFFFFFF, true, 2);
    EXPECT_EQ(Cov(open, 1, 6), 0) << "the left side is missing from the open path";
    EXPECT_EQ(Cov(closed, 1, 6), 255);
    EXPECT_EQ(Cov(closed, 1, 1), 255) << "mitred corner";
}

TEST(Strokes, DegenerateInputDrawsNothing) {
    Canvas b(5, 5);
    PolylineFS(b, {}, 0xFFFFFFFF, false, 2);
    PolylineFS(b, {{1, 1}, {3, 3}}, 0xFFFFFFFF, false, 0);
    PolygonFS(b, {{1, 1}, {NAN, 2}, {3, 3}}, 0xFFFFFFFF);
    PolygonFS(b, RectanglePath({0, 0, 5, 5}), 0x00FFFFFF);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(b.Pixel(x, y), 0xFF000000u);
}
