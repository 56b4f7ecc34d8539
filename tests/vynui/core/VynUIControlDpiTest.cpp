// Scaling of design values on the two control bases and the frame control: by the control's own
// factor, below 1.0 too, halves to even, floating-point values rounded rather than cut; and a
// control bound to a form frame measures fonts, rectangles and radii by the frame's factor.

#include "support/VynCoreTestSupport.h"
#include "support/VynTestSupport.h"

namespace {

// Runs Check on a windowed and on a windowless base.
template <class F> void ForBothBases(F&& Check) {
    {
        SCOPED_TRACE("parent control");
        TTestParentControl c(nullptr);
        Check(c);
    }
    {
        SCOPED_TRACE("graphic control");
        TTestGraphicControl c(nullptr);
        Check(c);
    }
}

TEST(ControlDpi, ValuesScaleByTheOwnFactorAndRoundHalvesToEven) {
    const struct {
        double Factor;
        Integer Value, Expected;
    } ints[] = {
        {0.75, 4, 3},  // below 1.0 values shrink as well
        {0.5, 5, 2},   // 2.5
        {1.0, 7, 7},   // unchanged
        {1.25, 3, 4},  // 3.75
        {1.5, 5, 8},   // 7.5
        {2.0, -3, -6}, // negative offsets scale too
    };
    const struct {
        double Factor, Value;
        Integer Expected;
    } reals[] = {
        {1.0, 2.7, 3},   // not cut to 2
        {1.0, 2.5, 2},   // half to the even 2
        {1.0, 3.5, 4},   // half to the even 4
        {1.5, 2.5, 4},   // 3.75
        {0.75, 2.0, 2},  // 1.5
        {1.0, -2.7, -3}, // to nearest, not towards zero
    };
    const struct {
        double Factor;
        Single Value, Expected;
    } singles[] = {{0.75, 4, 3}, {1.25, 2.5f, 3.125f}, {1.0, 2.7f, 2.7f}};
    ForBothBases([&](auto& c) {
        for (const auto& k : ints) {
            c.SetDfactor(k.Factor);
            EXPECT_EQ(c.GetValueByDPI(k.Value), k.Expected) << k.Value << " at " << k.Factor;
        }
        for (const auto& k : reals) {
            c.SetDfactor(k.Factor);
            EXPECT_EQ(c.GetValueByDPI(k.Value), k.Expected) << k.Value << " at " << k.Factor;
        }
        for (const auto& k : singles) {
            c.SetDfactor(k.Factor);
            EXPECT_FLOAT_EQ(c.GetDValueByDPI(k.Value), k.Expected) << k.Value << " at " << k.Factor;
        }
    });
}

TEST(ControlDpi, BoundControlMeasuresByItsFrameUntilTheFramePushesItsFactor) {
    TTestFormComponent frame(nullptr);
    frame.SetFactor(1.5);
    ForBothBases([&](auto& c) {
        c.SetDfactor(1.0);
        c.SetRoundValue(4);
        EXPECT_EQ(c.Dfactor(), 1.0) << "unbound: its own";
        EXPECT_EQ(c.GetFontValueByDPI(-12), -12);
        EXPECT_EQ(c.GetRectByDPI(Rect(1, 2, 3, 10)), Rect(1, 2, 3, 10));
        EXPECT_EQ(c.RoundValue(), 4);

        c.SetDDForm(&frame);
        EXPECT_EQ(c.Dfactor(), 1.5);
        EXPECT_EQ(c.GetFontValueByDPI(-12), -18);
        EXPECT_EQ(c.GetRectByDPI(Rect(1, 2, 3, 10)), Rect(2, 3, 4, 15)); // 1.5 and 4.5 to even
        EXPECT_EQ(c.RoundValue(), 6);
        // Plain values follow the control's own factor, which the frame pushes in.
        EXPECT_EQ(c.GetValueByDPI(5), 5);
        c.SetDfactor(1.5);
        EXPECT_EQ(c.GetValueByDPI(5), 8);
        c.SetDDForm(nullptr);
    });
}

TEST(ControlDpi, FrameControlLeavesValuesAloneUpToOneAndRoundsRealsToo) {
    TTestFormComponent f(nullptr);
    const struct {
        double Factor, Value;
        Integer Expected;
    } cases[] = {
        {0.75, 4, 4}, {1.0, 2.7, 3}, {0.75, 2.5, 2}, {1.5, 2.5, 4}, {1.5, 5, 8},
    };
    auto* frame = new TVynUIBaseFrameControl(&f);
    for (const auto& k : cases) {
        f.SetFactor(k.Factor);
        EXPECT_EQ(frame->GetValueByDPI(k.Value), k.Expected) << k.Value << " at " << k.Factor;
    }
    delete frame;
}

} // namespace
