// The transfer effects frame by frame on 400 x 300 pictures whose every pixel tells which picture
// and which place it came from, so each test reads the geometry straight off the display.

#include "support/EffectTestSupport.h"

#include "vynui/form/VynBMP32Effect.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

constexpr Integer W = 400, H = 300;
// A display holding the old picture, the new picture, and one frame drawn between them.
struct TScene {
    explicit TScene(Integer w = W, Integer h = H)
        : Display(Picture(w, h, false)), Image(Picture(w, h, true)) {}
    void Draw(TVynEffect E, Integer Progress, Integer Step = 4) {
        VynEffectEntry(E)->Proc(Display.get(), Image.get(), Display->BoundsRect(), Step, Progress);
    }
    TColor32 At(Integer x, Integer y) const { return Display->Pixel(x, y); }
    bool IsNew(Integer x, Integer y) const { return (At(x, y) & NewTag) != 0; }
    // Every pixel of the display equals the old (or new) picture.
    ::testing::AssertionResult Shows(bool New) const {
        for (Integer y = 0; y < Display->Height(); ++y)
            for (Integer x = 0; x < Display->Width(); ++x)
                if (At(x, y) != (New ? NewAt(x, y) : OldAt(x, y)))
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << "," << y << ") is " << std::hex << At(x, y);
        return ::testing::AssertionSuccess();
    }
    std::set<std::pair<Integer, Integer>> NewPixels() const {
        std::set<std::pair<Integer, Integer>> s;
        for (Integer y = 0; y < Display->Height(); ++y)
            for (Integer x = 0; x < Display->Width(); ++x)
                if (IsNew(x, y)) s.insert({x, y});
        return s;
    }
    std::unique_ptr<TBitmap32> Display, Image;
};

TVynEffect EffectAt(size_t Ordinal) {
    return TVynEffect(Ordinal);
}

TEST(EffectTable, NamesEveryEffectInTheEnumerationsOrder) {
    const char* names[] = {"Unroll from Left",
                           "Unroll from Right",
                           "Unroll from Top",
                           "Unroll from Bottom",
                           "Slide in from Left",
                           "Slide in from Right",
                           "SlideinfromTop",
                           "Slide in from Bottom",
                           "Push Left",
                           "Push Right",
                           "Push Up",
                           "Push Down",
                           "Pivot from TopLeft",
                           "Pivot from BottomLeft",
                           "Pivot from TopRight",
                           "Pivot from BottomRight",
                           "Fade",
                           "RectShred",
                           "SweepClockwise",
                           "RandomSquares",
                           "RectRotational",
                           "TriangleShred",
                           "Speckle Appear From Right",
                           "Speckle Appear From Left",
                           "Speckle Appear From Bottom",
                           "Speckle Appear From Top"};
    for (size_t i = 1; i <= VynEffectCount; ++i) {
        ASSERT_NE(VynEffectEntry(EffectAt(i)), nullptr) << i;
        EXPECT_STREQ(VynEffectEntry(EffectAt(i))->Name, names[i - 1]);
        EXPECT_NE(VynEffectEntry(EffectAt(i))->Proc, nullptr);
    }
    EXPECT_EQ(VynEffectEntry(VfeNone), nullptr);
    EXPECT_EQ(VynEffectEntry(VfeFade)->Proc, &EffectFade);
    EXPECT_EQ(VynEffectEntry(SpeckleAppearTop), &VynEffectTable[25]);
    EXPECT_EQ(VynEffectEntry(EffectAt(27)), nullptr);
}

TEST(EffectSizes, FollowTheLargerSideAndKeepTheProportions) {
    TVynEffectSizes s = VynEffectSizes(Rect(0, 0, 400, 300), 4, 50);
    EXPECT_EQ(s.wp, 200);
    EXPECT_EQ(s.hp, 150);
    EXPECT_EQ(s.Cell, 18); // 400 x 4 / 90 = 17.8
    s = VynEffectSizes(Rect(0, 0, 300, 400), 4, 50);
    EXPECT_EQ(s.hp, 200);
    EXPECT_EQ(s.wp, 150);
    s = VynEffectSizes(Rect(0, 0, 400, 300), 4, 100);
    EXPECT_EQ(s.wp, 400);
    EXPECT_EQ(s.hp, 300);
    EXPECT_EQ(VynEffectSizes(Rect(0, 0, 10, 4), 4, 100).Cell, 0); // 10 x 4 < 45: no cell
    EXPECT_EQ(VynEffectSizes(Rect(0, 0, 10, 4), 5, 100).Cell, 1);
}

// The wipes, slides, unrolls, pushes, pivots and the fade start on the old picture and end on the
// new one whole.
TEST(Effects, PlainEffectsShowTheOldPictureAtTheStartAndTheNewOneAtTheEnd) {
    for (size_t i = 1; i <= size_t(VfeFade); ++i) {
        SCOPED_TRACE(VynEffectEntry(EffectAt(i))->Name);
        TScene start, end;
        start.Draw(EffectAt(i), 0);
        EXPECT_TRUE(start.Shows(false));
        end.Draw(EffectAt(i), 100);
        EXPECT_TRUE(end.Shows(true));
    }
}

TEST(Effects, SlideInFromLeftShowsTheRightHalfOfTheNewPictureOnTheLeftHalfAtFifty) {
    TScene s;
    s.Draw(VfePushLeft, 50);
    for (Integer y : {0, 150, 299})
        for (Integer x : {0, 1, 100, 199})
            EXPECT_EQ(s.At(x, y), NewAt(x + 200, y)) << x << "," << y;
    for (Integer x : {200, 399})
        EXPECT_EQ(s.At(x, 10), OldAt(x, 10));
}

TEST(Effects, PushUpMovesTheOldPictureUpAndBringsTheNewTopBelowIt) {
    TScene s;
    s.Draw(VfeSlideTop, 50);
    for (Integer y : {0, 75, 149})
        EXPECT_EQ(s.At(17, y), OldAt(17, y + 150));
    for (Integer y : {150, 220, 299})
        EXPECT_EQ(s.At(17, y), NewAt(17, y - 150));
}

TEST(Effects, PushesAndSlidesInEveryDirection) {
    struct TCase {
        TVynEffect E;
        Integer X, Y;   // a display pixel at progress 50
        bool New;       // from which picture
        Integer SX, SY; // and from where in it
    } cases[] = {
        {VfePushRight, 10, 10, true, 10, 10}, // the new picture's left half in place
        {VfePushRight, 210, 10, false, 210, 10},
        {VfePushTop, 5, 0, true, 5, 150}, // bottom edge at 150
        {VfePushTop, 5, 160, false, 5, 160},
        {VfePushBottom, 5, 150, true, 5, 0}, // top edge at 150
        {VfePushBottom, 5, 149, false, 5, 149},
        {VfeSlideLeft, 0, 3, false, 200, 3}, // the old picture pushed left
        {VfeSlideLeft, 399, 3, true, 199, 3},
        {VfeSlideRight, 399, 3, false, 199, 3},
        {VfeSlideRight, 0, 3, true, 200, 3},
        {VfeSlideBottom, 7, 299, false, 7, 149},
        {VfeSlideBottom, 7, 0, true, 7, 150},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(VynEffectEntry(c.E)->Name);
        TScene s;
        s.Draw(c.E, 50);
        EXPECT_EQ(s.At(c.X, c.Y), c.New ? NewAt(c.SX, c.SY) : OldAt(c.SX, c.SY)) << c.X << "," << c.Y;
    }
}

TEST(Effects, UnrollFromLeftMirrorsTheRollStripBesideTheRevealedPart) {
    TScene s;
    s.Draw(VfeUnrollLeft, 10); // wp = 40, below a fifth of 400: the roll ends at 60
    for (Integer x = 0; x < 40; ++x)
        EXPECT_EQ(s.At(x, 123), NewAt(x, 123));
    for (Integer x = 40; x < 60; ++x)
        EXPECT_EQ(s.At(x, 123), NewAt(119 - x, 123)) << x; // 40 <- 79, 59 <- 60
    for (Integer x = 60; x < 400; x += 17)
        EXPECT_EQ(s.At(x, 123), OldAt(x, 123));
}

TEST(Effects, TheOtherUnrollsAreItsMirrorImages) {
    TScene right;
    right.Draw(VFeUnrollRight, 10);
    EXPECT_EQ(right.At(360, 5), NewAt(360, 5));
    EXPECT_EQ(right.At(340, 5), NewAt(339, 5));
    EXPECT_EQ(right.At(359, 5), NewAt(320, 5));
    EXPECT_EQ(right.At(339, 5), OldAt(339, 5));
    // Vertically: hp = 30 at progress 10, the roll ends 15 rows further.
    TScene top;
    top.Draw(VfeUnrollTop, 10);
    EXPECT_EQ(top.At(9, 29), NewAt(9, 29));
    EXPECT_EQ(top.At(9, 30), NewAt(9, 59));
    EXPECT_EQ(top.At(9, 44), NewAt(9, 45));
    EXPECT_EQ(top.At(9, 45), OldAt(9, 45));
    TScene bottom;
    bottom.Draw(VFeUnrollBottom, 10);
    EXPECT_EQ(bottom.At(9, 270), NewAt(9, 270));
    EXPECT_EQ(bottom.At(9, 269), NewAt(9, 240));
    EXPECT_EQ(bottom.At(9, 255), NewAt(9, 254));
    EXPECT_EQ(bottom.At(9, 254), OldAt(9, 254));
    // Past four fifths the roll takes half of what is left.
    TScene late;
    late.Draw(VfeUnrollLeft, 90); // wp = 360, roll to 380 from columns 380..399
    EXPECT_EQ(late.At(360, 0), NewAt(399, 0));
    EXPECT_EQ(late.At(379, 0), NewAt(380, 0));
    EXPECT_EQ(late.At(380, 0), OldAt(380, 0));
}

TEST(Effects, FadeBlendsTheNewPictureByTheProgress) {
    TScene s;
    s.Display->Clear(0xFF000000);
    s.Image->Clear(0xFFC8C8C8);
    s.Image->SetDrawMode(dmOpaque); // faded all the same, and left as it was
    s.Draw(VfeFade, 50);
    const Byte g = GreenComponent(s.At(100, 100));
    EXPECT_NEAR(g, 200 * 128 / 255, 1);
    EXPECT_EQ(s.Image->DrawMode(), dmOpaque);
    EXPECT_EQ(s.Image->MasterAlpha(), 255);
}

TEST(Effects, PivotsSwingInAboutACorner) {
    // Half way, the picture has turned 45 degrees about the bottom corner: it fills a wedge from
    // there, upwards (turned in from beside) or sideways (turned up from below).
    struct TCase {
        TVynEffect E;
        Integer NearX, NearY, FarX, FarY;
    } cases[] = {
        {VfePivotTopLeft, 5, 290, 20, 295},
        {VfePivotBottomLeft, 20, 295, 5, 290},
        {VfePivotTopRight, 395, 290, 380, 295},
        {VfePivotBottomRight, 380, 295, 395, 290},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(VynEffectEntry(c.E)->Name);
        TScene s;
        s.Draw(c.E, 50);
        EXPECT_TRUE(s.IsNew(c.NearX, c.NearY));
        EXPECT_FALSE(s.IsNew(c.FarX, c.FarY));
    }
}

TEST(Effects, RectShredGrowsARectangleOnEveryGridPoint) {
    TScene s;
    s.Draw(VfeRectShred, 50); // cell 18, grid of 9 steps (44 x 33), half-size 200/18 x 150/18 = 11 x 8
    EXPECT_TRUE(s.IsNew(44, 33));
    EXPECT_TRUE(s.IsNew(33, 25));
    EXPECT_TRUE(s.IsNew(54, 40));
    EXPECT_FALSE(s.IsNew(55, 33));
    EXPECT_FALSE(s.IsNew(44, 41));
    EXPECT_FALSE(s.IsNew(22, 16)); // between the cells
    EXPECT_EQ(s.At(44, 33), NewAt(44, 33));
    EXPECT_TRUE(s.IsNew(396, 297)); // the last grid point
}

TEST(Effects, SweepTurnsClockwiseFromTwelveOClock) {
    TScene s;
    s.Draw(VfeClockwise, 25);
    EXPECT_TRUE(s.IsNew(300, 75));   // upper right
    EXPECT_TRUE(s.IsNew(205, 5));    // just right of twelve
    EXPECT_FALSE(s.IsNew(190, 50));  // just left of twelve
    EXPECT_FALSE(s.IsNew(300, 225)); // lower right: not yet
    EXPECT_FALSE(s.IsNew(100, 225));
    TScene none;
    none.Draw(VfeClockwise, 0);
    EXPECT_TRUE(none.Shows(false));
}

TEST(Effects, RectRotationalTurnsAHalfSizeRectangleAboutTheCentre) {
    TScene s;
    s.Draw(VfeRectRotational, 50); // half a turn: the rectangle (100, 75)-(300, 225) again
    EXPECT_TRUE(s.IsNew(100, 75));
    EXPECT_TRUE(s.IsNew(299, 224));
    EXPECT_FALSE(s.IsNew(99, 75));
    EXPECT_FALSE(s.IsNew(300, 224));
    EXPECT_FALSE(s.IsNew(200, 74));
    TScene quarter;
    quarter.Draw(VfeRectRotational, 25); // a quarter turn of the half-size 50 x 37: now 37 x 50
    EXPECT_TRUE(quarter.IsNew(200, 150 - 45));
    EXPECT_FALSE(quarter.IsNew(200 - 45, 150));
}

TEST(Effects, TriangleShredFillsTheUpperLeftHalfOfEveryCell) {
    TScene s;
    s.Draw(VfeTriangleShred, 50); // 9 steps, half-sizes 200/9 x 150/9 = 22 x 16
    EXPECT_TRUE(s.IsNew(30, 20)); // near the corner (22, 17) of the triangle on (44, 33)
    EXPECT_TRUE(s.IsNew(44, 32));
    EXPECT_FALSE(s.IsNew(60, 45)); // beyond its long side
    TScene full;
    full.Draw(VfeTriangleShred, 100);
    EXPECT_TRUE(full.IsNew(200, 150));
}

TEST(Effects, RandomSquaresLightTheSameSquaresFrameAfterFrame) {
    TScene a, b, later;
    a.Draw(VfeRandomSquares, 40);
    // The speckles draw from the same generator meanwhile: the squares reseed it.
    TScene other;
    other.Draw(SpeckleAppearRight, 50);
    b.Draw(VfeRandomSquares, 40);
    later.Draw(VfeRandomSquares, 60);
    const auto lit = a.NewPixels(), again = b.NewPixels(), more = later.NewPixels();
    EXPECT_FALSE(lit.empty());
    EXPECT_EQ(lit, again);
    EXPECT_GT(more.size(), lit.size());
    for (const auto& p : lit)
        ASSERT_TRUE(more.count(p)) << p.first << "," << p.second;
    TScene all;
    all.Draw(VfeRandomSquares, 100);
    EXPECT_TRUE(all.Shows(true));
}

TEST(Effects, SpecklesGrowASolidPartWithAScatteredFringeFromEachEdge) {
    struct TCase {
        TVynEffect E;
        bool Vertical, FromFar;
    } cases[] = {
        {SpeckleAppearRight, false, false},
        {SpeckleAppearLeft, false, true},
        {SpeckleAppearBottom, true, false},
        {SpeckleAppearTop, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(VynEffectEntry(c.E)->Name);
        TScene s;
        s.Draw(c.E, 50);
        const Integer size = c.Vertical ? H : W, solid = size / 2, fringe = size / 10;
        // a = the distance from the growing edge.
        auto isNew = [&](Integer a, Integer b) {
            const Integer p = c.FromFar ? size - 1 - a : a;
            return c.Vertical ? s.IsNew(b, p) : s.IsNew(p, b);
        };
        const Integer across = c.Vertical ? W : H;
        Integer fringeNew = 0;
        for (Integer b = 0; b < across; b += 7) {
            for (Integer a = 0; a < solid; a += 5)
                ASSERT_TRUE(isNew(a, b)) << a << "," << b;
            for (Integer a = solid + fringe; a < size; a += 5)
                ASSERT_FALSE(isNew(a, b)) << a << "," << b;
            for (Integer a = solid; a < solid + fringe; ++a)
                fringeNew += isNew(a, b);
        }
        EXPECT_GT(fringeNew, 0);
        TScene end;
        end.Draw(c.E, 100);
        EXPECT_TRUE(end.Shows(true));
    }
}

// Degenerate input draws nothing, and nothing reads outside a bitmap (the sanitizers watch).
TEST(Effects, BadInputDrawsNothing) {
    for (size_t i = 1; i <= VynEffectCount; ++i) {
        const TVynEffect e = EffectAt(i);
        SCOPED_TRACE(VynEffectEntry(e)->Name);
        const TEffectProc proc = VynEffectEntry(e)->Proc;
        for (TRect r : {Rect(0, 0, 0, 300), Rect(0, 0, 400, 0), Rect(50, 50, 10, 10), Rect(-20, -20, -5, -5),
                        Rect(500, 500, 600, 600)}) {
            TScene s;
            proc(s.Display.get(), s.Image.get(), r, 4, 50);
            EXPECT_TRUE(s.Shows(false));
        }
        TScene mismatch;
        auto small = Picture(399, 300, true);
        proc(mismatch.Display.get(), small.get(), mismatch.Display->BoundsRect(), 4, 50);
        EXPECT_TRUE(mismatch.Shows(false));
        TScene missing;
        proc(missing.Display.get(), nullptr, missing.Display->BoundsRect(), 4, 50);
        TBitmap32 empty;
        proc(missing.Display.get(), &empty, missing.Display->BoundsRect(), 4, 50);
        proc(nullptr, missing.Image.get(), missing.Display->BoundsRect(), 4, 50);
        EXPECT_TRUE(missing.Shows(false));
        // Out-of-range progress and steps are survived.
        for (Integer p : {-50, 150}) {
            TScene odd;
            odd.Draw(e, p, 4);
        }
        TScene coarse;
        coarse.Draw(e, 50, 65535);
        TScene tiny(3, 2);
        tiny.Draw(e, 50, 4);
    }
}

TEST(Effects, AStepOfZeroLeavesTheCellEffectsWithNothingToDraw) {
    for (TVynEffect e : {VfeRectShred, VfeRandomSquares, VfeTriangleShred}) {
        SCOPED_TRACE(VynEffectEntry(e)->Name);
        TScene s;
        s.Draw(e, 50, 0);
        EXPECT_TRUE(s.Shows(false));
    }
}

TEST(Effects, ARectangleInsideTheDisplayKeepsTheEffectThere) {
    TScene s;
    EffectSlideInRight(s.Display.get(), s.Image.get(), Rect(100, 100, 200, 150), 4, 50);
    EXPECT_EQ(s.At(100, 100), NewAt(100, 100));
    EXPECT_EQ(s.At(149, 149), NewAt(149, 149));
    EXPECT_EQ(s.At(150, 120), OldAt(150, 120));
    EXPECT_EQ(s.At(99, 120), OldAt(99, 120));
    EXPECT_EQ(s.At(120, 150), OldAt(120, 150));
}

} // namespace
