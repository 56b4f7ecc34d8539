// Pieces that the skin-picture routines cut and hand to the drawing, and what ends up on the
// destination.

#include "vynui/core/VynUIUtils.h"

#include "support/VynTestSupport.h"

#include <gtest/gtest.h>

namespace {

using TPieces = std::vector<TPiece>;

// A source whose 3 x 3 regions split at the given columns and rows each carry their own colour.
std::unique_ptr<TBitmap32> ZonedSource(Integer W, Integer H, const Integer (&xs)[2], const Integer (&ys)[2],
                                       TColor32 (&colours)[3][3]) {
    auto b = std::make_unique<TBitmap32>(W, H);
    const Integer cx[4] = {0, xs[0], xs[1], W}, cy[4] = {0, ys[0], ys[1], H};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            colours[row][col] = Color32(Byte(40 + 70 * col), Byte(30 + 80 * row), Byte(10 * (row * 3 + col)));
            b->FillRect(cx[col], cy[row], cx[col + 1], cy[row + 1], colours[row][col]);
        }
    return b;
}

} // namespace

TEST(VynNineSlices, PiecesInDrawingOrder) {
    auto src = SolidBitmap(40, 40, clRed32);
    auto dst = SolidBitmap(60, 50, 0);
    TPieceRecorder rec;
    // Source (10,20)-(20,32): sw 10, sh 12; split l 3, t 4, r 7, b 8.
    ASSERT_TRUE(DrawNineSlices(dst.get(), src.get(), {3, 4, 7, 8}, {10, 20, 20, 32}, {0, 0, 50, 40}));
    const TPieces expect = {
        {{0, 0, 3, 4}, {10, 20, 13, 24}},     // top-left
        {{3, 0, 47, 4}, {13, 20, 17, 24}},    // top-middle
        {{47, 0, 50, 4}, {17, 20, 20, 24}},   // top-right
        {{0, 4, 3, 36}, {10, 24, 13, 28}},    // middle-left
        {{0, 36, 3, 40}, {10, 28, 13, 32}},   // bottom-left
        {{3, 36, 47, 40}, {13, 28, 17, 32}},  // bottom-middle
        {{47, 36, 50, 40}, {17, 28, 20, 32}}, // bottom-right
        {{47, 4, 50, 36}, {17, 24, 20, 28}},  // middle-right
        {{3, 4, 47, 36}, {13, 24, 17, 28}},   // centre
    };
    EXPECT_EQ(rec.Pieces, expect);
}

TEST(VynNineSlices, EachSourceZoneLandsInItsDestinationZone) {
    TColor32 c[3][3];
    auto src = ZonedSource(10, 12, {3, 7}, {4, 8}, c);
    auto dst = SolidBitmap(50, 40, 0);
    ASSERT_TRUE(DrawNineSlices(dst.get(), src.get(), {3, 4, 7, 8}, src->BoundsRect(), dst->BoundsRect()));
    const Integer dx[4] = {0, 3, 47, 50}, dy[4] = {0, 4, 36, 40};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_TRUE(AllPixels(*dst, {dx[col], dy[row], dx[col + 1], dy[row + 1]}, c[row][col]))
                << "zone " << row << "," << col;
}

TEST(VynNineSlices, ImproperSplitDrawsNothing) {
    auto src = SolidBitmap(10, 10, clRed32);
    auto dst = SolidBitmap(20, 20, 0);
    TPieceRecorder rec;
    const TRect splits[] = {{3, 2, 3, 8}, {5, 2, 3, 8}, {2, 4, 8, 4}, {2, 6, 8, 4}};
    for (const TRect& s : splits)
        EXPECT_FALSE(DrawNineSlices(dst.get(), src.get(), s, src->BoundsRect(), dst->BoundsRect())) << s;
    EXPECT_TRUE(rec.Pieces.empty());
    EXPECT_TRUE(AllPixels(*dst, dst->BoundsRect(), 0));
}

TEST(VynNineSlices, StateCellOfTheStrip) {
    auto src = SolidBitmap(100, 30, clRed32);
    auto dst = SolidBitmap(80, 40, 0);
    TPieceRecorder rec;
    // Three cells of 30 in the area (5,0)-(95,30); cell 2 starts at 65.
    DrawStateNineSlices(dst.get(), src.get(), TVynUIRect(4, 5, 26, 25), 2, 3, {5, 0, 95, 30}, {0, 0, 80, 40});
    ASSERT_EQ(rec.Pieces.size(), 9u);
    EXPECT_EQ(rec.Pieces[0], (TPiece{{0, 0, 4, 5}, {65, 0, 69, 5}}));
    EXPECT_EQ(rec.Pieces[6], (TPiece{{76, 35, 80, 40}, {91, 25, 95, 30}}));
    EXPECT_EQ(rec.Pieces[8], (TPiece{{4, 5, 76, 35}, {69, 5, 91, 25}}));

    rec.Pieces.clear();
    DrawStateNineSlices(dst.get(), src.get(), TVynUIRect(4, 5, 4, 25), 0, 3, {0, 0, 90, 30}, {0, 0, 80, 40});
    DrawStateNineSlices(dst.get(), src.get(), TVynUIRect(4, 5, 26, 25), 0, 0, {0, 0, 90, 30}, {0, 0, 80, 40});
    EXPECT_TRUE(rec.Pieces.empty());
}

TEST(VynThreeSlices, HorizontalAndVerticalBands) {
    auto src = SolidBitmap(40, 40, clRed32);
    auto dst = SolidBitmap(60, 60, 0);
    TPieceRecorder rec;

    DrawHorzSlices(dst.get(), src.get(), {4, 0, 6, 0}, {0, 2, 10, 10}, {10, 5, 40, 13});
    EXPECT_EQ(rec.Pieces, (TPieces{{{10, 5, 14, 13}, {0, 2, 4, 10}},
                                   {{14, 5, 36, 13}, {4, 2, 6, 10}},
                                   {{36, 5, 40, 13}, {6, 2, 10, 10}}}));
    rec.Pieces.clear();
    DrawHorzSlices(dst.get(), src.get(), {6, 0, 6, 0}, {0, 2, 10, 10}, {10, 5, 40, 13});
    EXPECT_EQ(rec.Pieces, (TPieces{{{10, 5, 40, 13}, {0, 2, 10, 10}}}));

    rec.Pieces.clear();
    // Source rows [3,6) [6,10) [10,13): t 3, b 7, source height 10; destination 8..38.
    DrawVertSlices(dst.get(), src.get(), {0, 3, 0, 7}, {1, 3, 9, 13}, {0, 8, 20, 38});
    EXPECT_EQ(rec.Pieces, (TPieces{{{0, 8, 20, 11}, {1, 3, 9, 6}},
                                   {{0, 11, 20, 35}, {1, 6, 9, 10}},
                                   {{0, 35, 20, 38}, {1, 10, 9, 13}}}));

    rec.Pieces.clear();
    // Cell 1 of width 10 taken from the area starting at x 20.
    DrawStateHorzSlices(dst.get(), src.get(), 10, 1, {20, 0, 40, 8}, {0, 0, 30, 8}, {2, 0, 7, 0});
    EXPECT_EQ(rec.Pieces, (TPieces{{{0, 0, 2, 8}, {30, 0, 32, 8}},
                                   {{2, 0, 27, 8}, {32, 0, 37, 8}},
                                   {{27, 0, 30, 8}, {37, 0, 40, 8}}}));
}

TEST(VynThreeSlices, VerticalSplitOfTheWholePicture) {
    auto src = SolidBitmap(10, 10, clRed32);
    auto dst = SolidBitmap(30, 40, 0);
    TPieceRecorder rec;
    TVynVerSplit vs;
    vs.SetY1(3);
    vs.SetY2(7);
    DrawVerSplit(dst.get(), src.get(), vs, {5, 0, 25, 30});
    EXPECT_EQ(rec.Pieces, (TPieces{{{5, 0, 25, 3}, {0, 0, 10, 3}},
                                   {{5, 3, 25, 27}, {0, 3, 10, 7}},
                                   {{5, 27, 25, 30}, {0, 7, 10, 10}}}));
}

TEST(VynStateCells, CellsAndTheVerticalChoice) {
    auto src = SolidBitmap(60, 20, clRed32);
    auto dst = SolidBitmap(40, 40, 0);
    TPieceRecorder rec;

    DrawStateCell(dst.get(), src.get(), 15, 2, {0, 0, 30, 30});
    DrawStateCellFrom(dst.get(), src.get(), 10, 1, {5, 4, 35, 18}, {1, 1, 9, 9});
    EXPECT_EQ(rec.Pieces, (TPieces{{{0, 0, 30, 30}, {30, 0, 45, 20}}, {{1, 1, 9, 9}, {15, 4, 25, 18}}}));

    const struct {
        const char* what;
        TRect area, dst, split;
        TPieces expect;
    } cases[] = {
        {"shorter area: three bands",
         {0, 0, 60, 10},
         {0, 0, 20, 30},
         {0, 2, 0, 6},
         {{{0, 0, 20, 2}, {20, 0, 40, 2}},
          {{0, 2, 20, 26}, {20, 2, 40, 6}},
          {{0, 26, 20, 30}, {20, 6, 40, 10}}}},
        {"tall enough: bottom-aligned, height kept",
         {0, 0, 60, 20},
         {0, 0, 20, 12},
         {0, 2, 0, 6},
         {{{0, -8, 20, 12}, {20, 0, 40, 20}}}},
        {"no split: stretched",
         {0, 0, 60, 20},
         {0, 0, 20, 30},
         {0, 6, 0, 6},
         {{{0, 0, 20, 30}, {20, 0, 40, 20}}}},
    };
    for (const auto& c : cases) {
        rec.Pieces.clear();
        DrawStateVertSlices(dst.get(), src.get(), 20, 1, c.area, c.dst, c.split);
        EXPECT_EQ(rec.Pieces, c.expect) << c.what;
    }
}

TEST(VynSkinImage, ChoosesStretchThreeOrNineSlices) {
    auto src = SolidBitmap(30, 30, clRed32);
    auto dst = SolidBitmap(100, 50, 0);
    const TRect S{0, 0, 10, 10};
    const struct {
        const char* what;
        TRect split, dst;
        size_t pieces;
        TPiece first;
    } cases[] = {
        {"no split", {0, 0, 0, 0}, {0, 0, 40, 20}, 1, {{0, 0, 40, 20}, S}},
        {"equal cuts", {4, 4, 4, 4}, {0, 0, 40, 20}, 1, {{0, 0, 40, 20}, S}},
        {"columns only", {3, 0, 7, 0}, {0, 0, 40, 20}, 3, {{0, 0, 3, 20}, {0, 0, 3, 10}}},
        {"rows only", {0, 3, 0, 7}, {0, 0, 40, 20}, 3, {{0, 0, 40, 3}, {0, 0, 10, 3}}},
        {"both", {3, 3, 7, 7}, {0, 0, 40, 20}, 9, {{0, 0, 3, 3}, {0, 0, 3, 3}}},
        // Fixed margins are 3 + 3 = 6 each way.
        {"too short for the margins", {3, 3, 7, 7}, {0, 0, 40, 5}, 1, {{0, 0, 40, 5}, S}},
        {"too narrow for the margins", {3, 3, 7, 7}, {0, 0, 5, 40}, 1, {{0, 0, 5, 40}, S}},
        {"exactly the margins", {3, 3, 7, 7}, {0, 0, 6, 6}, 9, {{0, 0, 3, 3}, {0, 0, 3, 3}}},
    };
    for (const auto& c : cases) {
        TPieceRecorder rec;
        DrawSkinImage(dst.get(), src.get(), c.split, 0, S, c.dst);
        ASSERT_EQ(rec.Pieces.size(), c.pieces) << c.what;
        EXPECT_EQ(rec.Pieces[0], c.first) << c.what;
    }

    TPieceRecorder rec;
    TBitmap32 empty;
    DrawSkinImage(dst.get(), &empty, {}, 0, S, {0, 0, 5, 5});
    DrawSkinImage(&empty, src.get(), {}, 0, S, {0, 0, 5, 5});
    DrawSkinImage(dst.get(), src.get(), {}, 0, S, {5, 5, 5, 9});
    DrawSkinImage(dst.get(), src.get(), {}, 0, {3, 3, 3, 9}, {0, 0, 5, 5});
    DrawSkinImage(nullptr, src.get(), {}, 0, S, {0, 0, 5, 5});
    EXPECT_TRUE(rec.Pieces.empty());
}

TEST(VynSkinImage, RadiusDrawsARoundedCopyOfTheSourceArea) {
    auto src = SolidBitmap(30, 30, 0);
    src->FillRect(10, 0, 30, 20, clLime32);
    auto dst = SolidBitmap(40, 40, 0);
    dst->SetDrawMode(dmBlend);
    TPieceRecorder rec;
    src->SetDrawMode(dmOpaque);
    DrawSkinImage(dst.get(), src.get(), {}, 5, {10, 0, 30, 20}, {0, 0, 20, 20});
    ASSERT_EQ(rec.Pieces.size(), 1u);
    // The rounded copy is drawn, so the source is its whole bounds.
    EXPECT_EQ(rec.Pieces[0], (TPiece{{0, 0, 20, 20}, {0, 0, 20, 20}}));
    EXPECT_EQ(dst->Pixel(0, 0), 0u);   // corner cut away
    EXPECT_EQ(dst->Pixel(19, 19), 0u); // every corner
    EXPECT_EQ(dst->Pixel(10, 10), clLime32);
    EXPECT_EQ(dst->Pixel(10, 0), clLime32); // straight edges stay whole
}

TEST(VynSkinImage, RoundedCopyKeepsColourAndMasterAlpha) {
    auto src = SolidBitmap(20, 20, 0x80FF0000);
    src->SetDrawMode(dmBlend);
    src->SetCombineMode(cmBlend); // a source meant for opaque targets
    auto dst = SolidBitmap(20, 20, 0);
    DrawSkinImage(dst.get(), src.get(), {}, 4, src->BoundsRect(), dst->BoundsRect());
    // The copy keeps the colour; inside the rounded shape the mask's alpha (opaque) replaces it.
    EXPECT_EQ(dst->Pixel(10, 10), 0xFFFF0000u);

    src->SetMasterAlpha(128);
    auto faded = SolidBitmap(20, 20, 0);
    DrawSkinImage(faded.get(), src.get(), {}, 4, src->BoundsRect(), faded->BoundsRect());
    EXPECT_EQ(faded->Pixel(10, 10) & 0x00FFFFFFu, 0xFF0000u);
    EXPECT_NEAR(AlphaComponent(faded->Pixel(10, 10)), 128, 1);
}

TEST(VynSkinImage, RoundImageCornersGivesTheMaskAlpha) {
    auto bmp = SolidBitmap(30, 12, 0xFF336699);
    RoundImageCorners(bmp.get(), 0x00FF00FF, {5, 1, 25, 11}, 4);
    // Outside the rectangle nothing changes.
    EXPECT_TRUE(AllPixels(*bmp, {0, 0, 5, 12}, 0xFF336699));
    EXPECT_TRUE(AllPixels(*bmp, {0, 0, 30, 1}, 0xFF336699));
    EXPECT_EQ(AlphaComponent(bmp->Pixel(5, 1)), 0);
    EXPECT_EQ(AlphaComponent(bmp->Pixel(24, 10)), 0);
    EXPECT_EQ(bmp->Pixel(15, 6), 0xFF336699u);
    EXPECT_EQ(bmp->Pixel(15, 1), 0xFF336699u);
    // Colour is kept everywhere, and the arc is antialiased somewhere near a corner.
    bool partial = false;
    for (Integer y = 1; y < 5; ++y)
        for (Integer x = 5; x < 9; ++x) {
            const TColor32 p = bmp->Pixel(x, y);
            EXPECT_EQ(p & 0x00FFFFFFu, 0x336699u);
            partial |= AlphaComponent(p) > 0 && AlphaComponent(p) < 255;
        }
    EXPECT_TRUE(partial);
}

TEST(VynSkinImage, ShadowFrameEightPiecesScaledMargins) {
    auto src = SolidBitmap(20, 20, clBlack32);
    auto dst = SolidBitmap(100, 60, 0);
    TPieceRecorder rec;
    // Margins 2, 3, 4, 5 at 1.5: 3, 4 (4.5), 6, 7 (7.5) on the destination.
    DrawShadowFrame(dst.get(), src.get(), {2, 3, 4, 5}, 1.5);
    ASSERT_EQ(rec.Pieces.size(), 8u);
    const TPiece centre{{3, 4, 94, 53}, {2, 3, 16, 15}};
    for (const TPiece& p : rec.Pieces)
        EXPECT_FALSE(p == centre);
    EXPECT_EQ(rec.Pieces[0], (TPiece{{0, 0, 3, 4}, {0, 0, 2, 3}}));
    EXPECT_EQ(rec.Pieces[7], (TPiece{{94, 53, 100, 60}, {16, 15, 20, 20}}));
    EXPECT_TRUE(AllPixels(*dst, {3, 4, 94, 53}, 0));

    rec.Pieces.clear();
    DrawShadowFrame(dst.get(), src.get(), {2, 2, 2, 2}, 1.0, {0, 0, 10, 10}, {10, 10, 30, 30});
    ASSERT_EQ(rec.Pieces.size(), 8u);
    EXPECT_EQ(rec.Pieces[1], (TPiece{{12, 10, 28, 12}, {2, 0, 8, 2}}));
}
