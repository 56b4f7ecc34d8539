#include "vynui/core/VynUIMaskFont.h"
#include "vynui/core/VynUIUtils.h"

#include "support/VynTestSupport.h"

#include <gtest/gtest.h>

namespace {

bool AnyBetween(TBitmap& M, int lo, int hi) {
    for (Integer y = 0; y < M.Height(); ++y)
        for (Integer x = 0; x < M.Width(); ++x)
            if (M.ScanLine(y)[x] > lo && M.ScanLine(y)[x] < hi) return true;
    return false;
}

} // namespace

TEST(VynMaskFont, QualitySetsScale) {
    const TTestFont f(20, clRed, true);
    TMaskFont mf(&f);
    const struct {
        TVynUITextQuality q;
        Integer scale;
    } cases[] = {{aqHighest, 5}, {aqHigh, 4}, {aqNormal, 3}, {aqLow, 2}, {aqNone, 1}};
    for (const auto& c : cases) {
        mf.SetQuality(c.q);
        EXPECT_EQ(mf.Scale, c.scale);
        EXPECT_EQ(mf.Quality(), c.q);
    }
}

TEST(VynMaskFont, MaskSizesAndTheZeroMargin) {
    const TTestFont f(20, clRed, true);
    const TSize ext = MeasureText(f, "Tolvix");
    ASSERT_GT(ext.cx, 0);
    TMaskFont mf(&f);
    mf.SetQuality(aqNormal);
    mf.DrawMask(1, 1, 3, "Tolvix");
    EXPECT_EQ(mf.GrayBmp->Width(), 3 * ext.cx);
    EXPECT_EQ(mf.GrayBmp->Height(), 3 * ext.cy);
    for (TBitmap* m : {&mf.MaskBmp(), &mf.MaskPathBmp()}) {
        ASSERT_EQ(m->Width(), ext.cx + 1);
        ASSERT_EQ(m->Height(), ext.cy + 1);
        for (Integer y = 0; y < m->Height(); ++y)
            EXPECT_EQ(m->ScanLine(y)[ext.cx], 0) << "last column, row " << y;
        for (Integer x = 0; x < m->Width(); ++x)
            EXPECT_EQ(m->ScanLine(ext.cy)[x], 0) << "bottom row, column " << x;
        EXPECT_TRUE(AnyBetween(*m, 0, 256)); // something was drawn
    }
    // Supersampled coverage has edge values; the single sample has none.
    EXPECT_TRUE(AnyBetween(mf.MaskBmp(), 0, 255));
    mf.SetQuality(aqNone);
    mf.DrawMask(2, 0, 1, "Tolvix");
    EXPECT_EQ(mf.MaskBmp().Width(), ext.cx + 2);
    EXPECT_EQ(mf.MaskBmp().Height(), ext.cy);
    EXPECT_FALSE(AnyBetween(mf.MaskBmp(), 0, 255));

    // Pixel access counts rows from the top; the bits start at the bottom row.
    mf.SetPixel(0, mf.MaskBmp().Height() - 1, 77);
    EXPECT_EQ(mf.GetPixel(0, mf.MaskBmp().Height() - 1), 77);
    EXPECT_EQ(mf.GetBits()[0], 77);
}

TEST(VynMaskFont, OutlineMaskHugsTheGlyphEdges) {
    const TTestFont f(48, clRed, true);
    TMaskFont mf(&f);
    mf.SetQuality(aqHigh);
    mf.DrawMask(0, 0, 8, "I"); // a pen of two mask pixels
    TBitmap& g = mf.MaskBmp();
    TBitmap& o = mf.MaskPathBmp();
    // Deep inside the stem of the I the outline pen does not reach; at its edge it does.
    Integer row = g.Height() / 2, first = -1, last = -1;
    for (Integer x = 0; x < g.Width(); ++x)
        if (g.ScanLine(row)[x] == 255) {
            if (first < 0) first = x;
            last = x;
        }
    ASSERT_GE(last - first, 2);
    ASSERT_GT(first, 0);
    EXPECT_GT(o.ScanLine(row)[first], 0);
    EXPECT_GT(o.ScanLine(row)[last], 0);
    EXPECT_GT(o.ScanLine(row)[first - 1], 0);
    if (last - first >= 4) {
        EXPECT_EQ(o.ScanLine(row)[(first + last) / 2], 0);
    }
}

TEST(VynMaskFont, BlurIsInPlaceWithClampedEdges) {
    const TTestFont f(20, clRed, true);
    TMaskFont mf(&f);
    const struct {
        Integer strength;
        std::vector<std::vector<int>> in, out;
    } cases[] = {
        {0, {{0, 0, 250}}, {{0, 0, 250}}},
        // Worked by hand: each sum sees the pixels already blurred to its left.
        {100, {{0, 0, 250}}, {{50, 120, 184}}},
        {50, {{0, 0, 250}}, {{25, 55, 208}}},
        {250, {{0, 0, 250}}, {{50, 120, 184}}}, // out of range: as strong as 100, no overshoot
        {100, {{0}, {0}, {250}}, {{50}, {120}, {184}}},
        {100, {{100, 100}, {100, 100}}, {{100, 100}, {100, 100}}},
    };
    for (const auto& c : cases) {
        auto m = MaskOf(c.in);
        mf.Blur(*m, c.strength);
        EXPECT_EQ(RowsOf(*m), c.out) << "strength " << c.strength;
    }
}

TEST(VynMaskFont, OutlineAndSpray) {
    const TTestFont f(20, clRed, true);
    TMaskFont mf(&f);
    auto two = MaskOf({{0, 90, 0}, {200, 0, 50}});
    mf.Outline(*two);
    EXPECT_EQ(RowsOf(*two), (std::vector<std::vector<int>>{{0, 90, 0}, {200, 0, 50}}));

    auto m = MaskOf({{0, 10, 20}, {30, 40, 50}, {60, 70, 90}});
    mf.Outline(*m);
    // (|90-0| + |70-10| + |50-30| + |60-20|) div 4 = 52; the border keeps its values.
    EXPECT_EQ(RowsOf(*m), (std::vector<std::vector<int>>{{0, 10, 20}, {30, 52, 50}, {60, 70, 90}}));

    auto still = MaskOf({{1, 2, 3, 4}, {5, 6, 7, 8}});
    mf.Spray(*still, 0);
    EXPECT_EQ(RowsOf(*still), (std::vector<std::vector<int>>{{1, 2, 3, 4}, {5, 6, 7, 8}}));

    // Every pixel takes a value the mask held (in place, so a value may travel further than Amount
    // through pixels already sprayed), and the picture does change.
    std::vector<std::vector<int>> rows(6, std::vector<int>(20));
    for (auto& r : rows)
        for (int x = 0; x < 20; ++x)
            r[size_t(x)] = 10 * x;
    auto s = MaskOf(rows);
    mf.Spray(*s, 3);
    for (Integer y = 0; y < 6; ++y)
        for (Integer x = 0; x < 20; ++x)
            EXPECT_EQ(s->ScanLine(y)[x] % 10, 0) << x << "," << y;
    EXPECT_NE(RowsOf(*s), rows);
    auto flat = MaskOf(std::vector<std::vector<int>>(4, std::vector<int>(4, 77)));
    mf.Spray(*flat, 5);
    EXPECT_EQ(RowsOf(*flat), std::vector<std::vector<int>>(4, std::vector<int>(4, 77)));
}

TEST(VynGradient, RampsAndTheBottomRowRule) {
    auto row = [](TVynUIGradualStyle st, TColor a, TColor b, Integer w) {
        TBitmap32 bm(w, 1);
        FillGradient(&bm, st, a, b);
        std::vector<int> g;
        for (Integer x = 0; x < w; ++x) {
            EXPECT_EQ(AlphaComponent(bm.Pixel(x, 0)), 255);
            g.push_back(RedComponent(bm.Pixel(x, 0)));
        }
        return g;
    };
    EXPECT_EQ(row(gsLeftToRight, clBlack, clWhite, 4), (std::vector<int>{0, 63, 127, 191}));
    EXPECT_EQ(row(gsRightToLeft, clBlack, clWhite, 4), (std::vector<int>{255, 192, 128, 64}));
    EXPECT_EQ(row(gsCenterToLR, clWhite, clBlack, 5), (std::vector<int>{0, 85, 170, 85, 0}));
    EXPECT_EQ(row(gsCenterToLR, clWhite, clBlack, 4), (std::vector<int>{0, 127, 127, 0}));
    // Falling ramps truncate toward zero too.
    EXPECT_EQ(row(gsLeftToRight, clWhite, clBlack, 4), (std::vector<int>{255, 192, 128, 64}));

    auto column = [](TVynUIGradualStyle st, TColor a, TColor b, Integer h) {
        TBitmap32 bm(2, h);
        FillGradient(&bm, st, a, b);
        std::vector<TColor32> c;
        for (Integer y = 0; y < h; ++y) {
            EXPECT_EQ(bm.Pixel(0, y), bm.Pixel(1, y));
            c.push_back(bm.Pixel(0, y));
        }
        return c;
    };
    // Top to bottom puts the start colour on the bottom row.
    EXPECT_EQ(column(gsTopToBottom, clRed, clBlue, 3),
              (std::vector<TColor32>{Color32(85, 0, 170), Color32(170, 0, 85), Color32(255, 0, 0)}));
    EXPECT_EQ(column(gsBottomToTop, clRed, clBlue, 3),
              (std::vector<TColor32>{Color32(170, 0, 85), Color32(85, 0, 170), Color32(0, 0, 255)}));
    EXPECT_EQ(column(gsNone, clRed, clBlue, 3), column(gsBottomToTop, clRed, clBlue, 3));
    EXPECT_EQ(column(gsCenterToTB, clWhite, clBlack, 3),
              (std::vector<TColor32>{Color32(0, 0, 0), Color32(127, 127, 127), Color32(0, 0, 0)}));
}

namespace {

std::unique_ptr<TVynGraphic> TwoByTwo(bool Icon) {
    auto g = std::make_unique<TVynGraphic>();
    g->Bitmap().SetSize(2, 2);
    g->Bitmap().Clear(clLime32);
    if (Icon) g->Bitmap().SetPixel(1, 1, 0);
    g->SetIsIcon(Icon);
    return g;
}

} // namespace

TEST(VynTexture, PlacementModes) {
    auto g = TwoByTwo(false);
    TBitmap32 b(5, 5);

    FillTexture(&b, tmNormal, g.get(), clBlue);
    EXPECT_TRUE(AllPixels(b, {0, 0, 2, 2}, clLime32));
    EXPECT_EQ(b.Pixel(2, 2), clBlue32);

    FillTexture(&b, tmCenter, g.get(), clBlue);
    EXPECT_TRUE(AllPixels(b, {1, 1, 3, 3}, clLime32));
    EXPECT_EQ(b.Pixel(0, 0), clBlue32);
    EXPECT_EQ(b.Pixel(3, 3), clBlue32);

    FillTexture(&b, tmTiled, g.get(), clBlue);
    EXPECT_TRUE(AllPixels(b, b.BoundsRect(), clLime32));

    FillTexture(&b, tmStretched, g.get(), clBlue);
    EXPECT_TRUE(AllPixels(b, b.BoundsRect(), clLime32));

    // No picture: the bitmap is just the colour, opaque.
    FillTexture(&b, tmTiled, nullptr, clBlack);
    EXPECT_TRUE(AllPixels(b, b.BoundsRect(), clBlack32));

    // A stretched icon's transparent part takes the canvas font colour, not the clear colour.
    auto icon = TwoByTwo(true);
    TBitmap32 s(4, 4);
    s.Font().SetColor(clRed);
    FillTexture(&s, tmStretched, icon.get(), clBlue);
    EXPECT_TRUE(AllPixels(s, {2, 2, 4, 4}, clRed32));
    EXPECT_EQ(s.Pixel(0, 0), clLime32);
}

TEST(VynTexture, TileCountsOneExtraPerRowAndColumn) {
    auto g = TwoByTwo(false);
    TBitmap32 b(10, 10);
    b.Clear(0);
    // 5 div 2 + 1 = 3 columns, 3 div 2 + 1 = 2 rows, from (1, 1): up to x 7 and y 5.
    TileGraphic(b.Canvas(), {1, 1, 6, 4}, g.get());
    EXPECT_TRUE(AllPixels(b, {1, 1, 7, 5}, clLime32));
    EXPECT_EQ(b.Pixel(7, 1), 0u);
    EXPECT_EQ(b.Pixel(1, 5), 0u);
    EXPECT_EQ(b.Pixel(0, 0), 0u);

    TBitmap32 e(4, 4);
    e.Clear(0);
    TVynGraphic empty;
    TileGraphic(e.Canvas(), {0, 0, 4, 4}, &empty);
    TileGraphic(e.Canvas(), {0, 0, 4, 4}, nullptr);
    EXPECT_TRUE(AllPixels(e, e.BoundsRect(), 0));
}

TEST(VynTextEffect, PlainTextIsTheFontColourOverTheGlyphMask) {
    const TTestFont f(20, 0x00336699, true);
    TVynTextEffectParams p;
    p.Text = "Ab";
    p.Font = &f;
    p.Quality = aqLow;
    std::unique_ptr<TBitmap32> img(MakeTextEffectBitmap(p));

    TMaskFont mf(&f);
    mf.SetQuality(aqLow);
    mf.DrawMask(1, 1, p.OutlineWidth, p.Text);
    ASSERT_EQ(img->Width(), mf.MaskBmp().Width());
    ASSERT_EQ(img->Height(), mf.MaskBmp().Height());
    for (Integer y = 0; y < img->Height(); ++y)
        for (Integer x = 0; x < img->Width(); ++x) {
            const Byte m = mf.MaskBmp().ScanLine(y)[x];
            const TColor32 px = img->Pixel(x, y);
            EXPECT_EQ(AlphaComponent(px), m) << x << "," << y;
            if (m) {
                EXPECT_EQ(px & 0x00FFFFFFu, 0x996633u) << x << "," << y;
            }
        }
}

TEST(VynTextEffect, ShadowUnderTextOnePixelDiagonally) {
    const TTestFont f(20, clWhite, true);
    TVynTextEffectParams p;
    p.Text = "l";
    p.Font = &f;
    p.Quality = aqNone; // a hard-edged mask keeps the geometry exact
    p.ShadowColor = clBlue;
    std::unique_ptr<TBitmap32> img(MakeTextEffectBitmap(p));

    TMaskFont mf(&f);
    mf.SetQuality(aqNone);
    mf.DrawMask(1, 1, 1, p.Text);
    TBitmap& g = mf.MaskBmp();
    auto glyph = [&](Integer x, Integer y) {
        return x >= 0 && y >= 0 && x < g.Width() && y < g.Height() && g.ScanLine(y)[x] == 255;
    };
    Integer shadowOnly = 0;
    for (Integer y = 0; y < img->Height(); ++y)
        for (Integer x = 0; x < img->Width(); ++x) {
            const TColor32 px = img->Pixel(x, y);
            const bool diag =
                glyph(x - 1, y - 1) || glyph(x + 1, y + 1) || glyph(x - 1, y + 1) || glyph(x + 1, y - 1);
            if (glyph(x, y)) {
                EXPECT_EQ(px, clWhite32) << x << "," << y; // text on top, opaque
            } else if (diag) {
                EXPECT_EQ(px, clBlue32) << x << "," << y;
                ++shadowOnly;
            } else {
                EXPECT_EQ(AlphaComponent(px), 0) << x << "," << y;
            }
        }
    EXPECT_GT(shadowOnly, 0);
}

TEST(VynTextEffect, OutlineGradientAndMissingTexture) {
    const TTestFont f(20, clWhite, true);
    TVynTextEffectParams p;
    p.Text = "H";
    p.Font = &f;
    p.Quality = aqNone;
    p.OutlineColor = clLime;
    p.OutlineWidth = 3;
    p.FillMode = BmGradual;
    p.GradualStyle = gsLeftToRight;
    p.StartColor = clBlack;
    p.EndColor = clWhite;
    std::unique_ptr<TBitmap32> img(MakeTextEffectBitmap(p));

    TMaskFont mf(&f);
    mf.SetQuality(aqNone);
    mf.DrawMask(1, 1, 3, p.Text);
    TBitmap32 ramp(img->Width(), img->Height());
    FillGradient(&ramp, gsLeftToRight, clBlack, clWhite);
    Integer outlineOnly = 0;
    for (Integer y = 0; y < img->Height(); ++y)
        for (Integer x = 0; x < img->Width(); ++x) {
            const Byte g = mf.MaskBmp().ScanLine(y)[x], o = mf.MaskPathBmp().ScanLine(y)[x];
            const TColor32 px = img->Pixel(x, y);
            if (g == 255) {
                EXPECT_EQ(px, ramp.Pixel(x, y)) << x << "," << y;
            } else if (o == 255 && g == 0) {
                EXPECT_EQ(px, clLime32) << x << "," << y;
                ++outlineOnly;
            }
        }
    EXPECT_GT(outlineOnly, 0);

    TVynTextEffectParams t;
    t.Text = "H";
    t.Font = &f;
    t.Quality = aqNone;
    t.FillMode = BmTexture; // no picture: the glyphs come out black
    std::unique_ptr<TBitmap32> black(MakeTextEffectBitmap(t));
    bool any = false;
    for (Integer y = 0; y < black->Height(); ++y)
        for (Integer x = 0; x < black->Width(); ++x)
            if (AlphaComponent(black->Pixel(x, y)) == 255) {
                any = true;
                EXPECT_EQ(black->Pixel(x, y), clBlack32);
            }
    EXPECT_TRUE(any);

    // Drawn at the rectangle's top-left corner.
    TBitmap32 dst(black->Width() + 10, black->Height() + 10);
    dst.Clear(0);
    DrawTextEffect({10, 10, 11, 11}, &dst, t);
    for (Integer y = 0; y < black->Height(); ++y)
        for (Integer x = 0; x < black->Width(); ++x)
            ASSERT_EQ(dst.Pixel(x + 10, y + 10), black->Pixel(x, y)) << x << "," << y;
    EXPECT_TRUE(AllPixels(dst, {0, 0, 10, dst.Height()}, 0));
}

TEST(VynRotatedText, FontColourTranslucentWithoutWrapping) {
    const TTestFont f(20, 0x00336699, true);
    TBitmap32 dst(200, 200);
    dst.Clear(0);
    dst.SetDrawMode(dmBlend);
    dst.SetCombineMode(cmMerge);
    RotatedTextOut(&dst, &f, 100, 100, "", 90);
    EXPECT_TRUE(AllPixels(dst, dst.BoundsRect(), 0));

    RotatedTextOut(&dst, &f, 100, 100, "Menu", 0);
    Integer maxA = 0, minX = 1000, minY = 1000;
    for (Integer y = 0; y < 200; ++y)
        for (Integer x = 0; x < 200; ++x) {
            const TColor32 px = dst.Pixel(x, y);
            if (!AlphaComponent(px)) continue;
            maxA = std::max<Integer>(maxA, AlphaComponent(px));
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            EXPECT_EQ(px & 0x00FFFFFFu, 0x996633u);
        }
    EXPECT_EQ(maxA, 200);
    EXPECT_GE(minX, 99);
    EXPECT_GE(minY, 99);
    EXPECT_EQ(dst.Font().Orientation(), 0);

    // Turned a quarter counter-clockwise the text climbs from (X, Y).
    TBitmap32 up(200, 200);
    up.Clear(0);
    up.SetDrawMode(dmBlend);
    up.SetCombineMode(cmMerge);
    RotatedTextOut(&up, &f, 100, 100, "Menu", 90);
    EXPECT_EQ(up.Font().Orientation(), 900);
    Integer top = 1000, bottom = -1, left = 1000;
    for (Integer y = 0; y < 200; ++y)
        for (Integer x = 0; x < 200; ++x)
            if (AlphaComponent(up.Pixel(x, y))) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
            }
    const Integer w = MeasureText(f, "Menu").cx;
    EXPECT_LE(bottom, 101);
    EXPECT_LT(top, 100 - w / 2);
    EXPECT_GE(left, 99);
}
