// The eased progress of every curve and mode, against the classic easing equations written out in
// their original (t, b, c, d) form; the integer mapping and its rounding; the stopwatch.

#include "support/AnimateTestSupport.h"

#include <climits>
#include <cmath>
#include <numbers>

namespace {

constexpr double PI = std::numbers::pi;

// Penner's equations: t elapsed, b begin, c change, d duration.
namespace penner {
double linear(double t, double b, double c, double d) {
    return c * t / d + b;
}
double quadIn(double t, double b, double c, double d) {
    t /= d;
    return c * t * t + b;
}
double quadOut(double t, double b, double c, double d) {
    t /= d;
    return -c * t * (t - 2) + b;
}
double quadInOut(double t, double b, double c, double d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t + b;
    --t;
    return -c / 2 * (t * (t - 2) - 1) + b;
}
double cubicIn(double t, double b, double c, double d) {
    t /= d;
    return c * t * t * t + b;
}
double cubicOut(double t, double b, double c, double d) {
    t = t / d - 1;
    return c * (t * t * t + 1) + b;
}
double cubicInOut(double t, double b, double c, double d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t + b;
    t -= 2;
    return c / 2 * (t * t * t + 2) + b;
}
double quartIn(double t, double b, double c, double d) {
    t /= d;
    return c * t * t * t * t + b;
}
double quartOut(double t, double b, double c, double d) {
    t = t / d - 1;
    return -c * (t * t * t * t - 1) + b;
}
double quartInOut(double t, double b, double c, double d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t * t + b;
    t -= 2;
    return -c / 2 * (t * t * t * t - 2) + b;
}
double quintIn(double t, double b, double c, double d) {
    t /= d;
    return c * t * t * t * t * t + b;
}
double quintOut(double t, double b, double c, double d) {
    t = t / d - 1;
    return c * (t * t * t * t * t + 1) + b;
}
double quintInOut(double t, double b, double c, double d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t * t * t + b;
    t -= 2;
    return c / 2 * (t * t * t * t * t + 2) + b;
}
double sineIn(double t, double b, double c, double d) {
    return -c * std::cos(t / d * (PI / 2)) + c + b;
}
double sineOut(double t, double b, double c, double d) {
    return c * std::sin(t / d * (PI / 2)) + b;
}
double sineInOut(double t, double b, double c, double d) {
    return -c / 2 * (std::cos(PI * t / d) - 1) + b;
}
double expoIn(double t, double b, double c, double d) {
    return t == 0 ? b : c * std::pow(2, 10 * (t / d - 1)) + b;
}
double expoOut(double t, double b, double c, double d) {
    return t == d ? b + c : c * (-std::pow(2, -10 * t / d) + 1) + b;
}
double expoInOut(double t, double b, double c, double d) {
    if (t == 0) return b;
    if (t == d) return b + c;
    t /= d / 2;
    if (t < 1) return c / 2 * std::pow(2, 10 * (t - 1)) + b;
    --t;
    return c / 2 * (-std::pow(2, -10 * t) + 2) + b;
}
double circIn(double t, double b, double c, double d) {
    t /= d;
    return -c * (std::sqrt(1 - t * t) - 1) + b;
}
double circOut(double t, double b, double c, double d) {
    t = t / d - 1;
    return c * std::sqrt(1 - t * t) + b;
}
double circInOut(double t, double b, double c, double d) {
    t /= d / 2;
    if (t < 1) return -c / 2 * (std::sqrt(1 - t * t) - 1) + b;
    t -= 2;
    return c / 2 * (std::sqrt(1 - t * t) + 1) + b;
}
double elasticIn(double t, double b, double c, double d) {
    if (t == 0) return b;
    t /= d;
    if (t == 1) return b + c;
    const double p = d * .3, a = c, s = p / 4;
    t -= 1;
    return -(a * std::pow(2, 10 * t) * std::sin((t * d - s) * (2 * PI) / p)) + b;
}
double elasticOut(double t, double b, double c, double d) {
    if (t == 0) return b;
    t /= d;
    if (t == 1) return b + c;
    const double p = d * .3, a = c, s = p / 4;
    return a * std::pow(2, -10 * t) * std::sin((t * d - s) * (2 * PI) / p) + c + b;
}
double elasticInOut(double t, double b, double c, double d) {
    if (t == 0) return b;
    t /= d / 2;
    if (t == 2) return b + c;
    const double p = d * (.3 * 1.5), a = c, s = p / 4;
    if (t < 1) {
        t -= 1;
        return -.5 * (a * std::pow(2, 10 * t) * std::sin((t * d - s) * (2 * PI) / p)) + b;
    }
    t -= 1;
    return a * std::pow(2, -10 * t) * std::sin((t * d - s) * (2 * PI) / p) * .5 + c + b;
}
double backIn(double t, double b, double c, double d) {
    const double s = 1.70158;
    t /= d;
    return c * t * t * ((s + 1) * t - s) + b;
}
double backOut(double t, double b, double c, double d) {
    const double s = 1.70158;
    t = t / d - 1;
    return c * (t * t * ((s + 1) * t + s) + 1) + b;
}
double backInOut(double t, double b, double c, double d) {
    const double s = 1.70158 * 1.525;
    t /= d / 2;
    if (t < 1) return c / 2 * (t * t * ((s + 1) * t - s)) + b;
    t -= 2;
    return c / 2 * (t * t * ((s + 1) * t + s) + 2) + b;
}
double bounceOut(double t, double b, double c, double d) {
    t /= d;
    if (t < 1 / 2.75) return c * (7.5625 * t * t) + b;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return c * (7.5625 * t * t + .75) + b;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return c * (7.5625 * t * t + .9375) + b;
    }
    t -= 2.625 / 2.75;
    return c * (7.5625 * t * t + .984375) + b;
}
double bounceIn(double t, double b, double c, double d) {
    return c - bounceOut(d - t, 0, c, d) + b;
}
double bounceInOut(double t, double b, double c, double d) {
    if (t < d / 2) return bounceIn(t * 2, 0, c, d) * .5 + b;
    return bounceOut(t * 2 - d, 0, c, d) * .5 + c * .5 + b;
}
} // namespace penner

using TEq = double (*)(double, double, double, double);

struct TCurve {
    const char* Name;
    TVynUIInterpolationType Interpolation;
    TEq In, Out, InOut;
};

const TCurve Curves[] = {
    {"linear", VIntLinear, penner::linear, penner::linear, penner::linear},
    {"quadratic", VIntQuadratic, penner::quadIn, penner::quadOut, penner::quadInOut},
    {"cubic", VIntCubic, penner::cubicIn, penner::cubicOut, penner::cubicInOut},
    {"quartic", VIntQuartic, penner::quartIn, penner::quartOut, penner::quartInOut},
    {"quintic", VIntQuintic, penner::quintIn, penner::quintOut, penner::quintInOut},
    {"sinusoidal", VIntSinusoidal, penner::sineIn, penner::sineOut, penner::sineInOut},
    {"exponential", VIntExponential, penner::expoIn, penner::expoOut, penner::expoInOut},
    {"circular", VIntnCircular, penner::circIn, penner::circOut, penner::circInOut},
    {"elastic", VIntElastic, penner::elasticIn, penner::elasticOut, penner::elasticInOut},
    {"back", VIntBack, penner::backIn, penner::backOut, penner::backInOut},
    {"bounce", VIntBounce, penner::bounceIn, penner::bounceOut, penner::bounceInOut},
};

Single PercentAt(TVynUIInterpolationType I, TVynUIAnimationType M, Single Duration, Single Time) {
    TPositioned<> A;
    A.SetInterpolation(I);
    A.SetAnimationType(M);
    A.SetDuration(Duration);
    A.SetTime(Time);
    return A.Percent();
}

} // namespace

TEST(Easing, EveryCurveAndModeFollowsTheClassicEquations) {
    // A duration other than 1 catches curves that mix up elapsed time and progress; the points
    // include both halves of the in-out curves, their joint and the bounce segments.
    const Single D = 2.0f;
    const Single Times[] = {0.0f, 0.1f, 0.37f, 0.5f, 0.8f, 1.0f, 1.2f, 1.45f, 1.7f, 1.9f, 1.99f, 2.0f};
    const struct {
        TVynUIAnimationType Mode;
        const char* Name;
    } Modes[] = {{VAniIn, "in"}, {VAniOut, "out"}, {VAniInOut, "in-out"}};
    for (const TCurve& C : Curves)
        for (const auto& M : Modes) {
            const TEq Eq = M.Mode == VAniIn ? C.In : M.Mode == VAniOut ? C.Out : C.InOut;
            for (Single T : Times) {
                SCOPED_TRACE(testing::Message() << C.Name << " " << M.Name << " t=" << T);
                EXPECT_NEAR(PercentAt(C.Interpolation, M.Mode, D, T), Eq(T, 0, 1, D), 2e-6);
            }
        }
}

TEST(Easing, BounceOutSegmentsJoinAndEndAtOne) {
    auto B = [](Single X) { return PercentAt(VIntBounce, VAniOut, 1.0f, X); };
    EXPECT_EQ(B(0.5f), 0.765625f);
    EXPECT_NEAR(B(0.73f), 0.99631, 1e-5);
    EXPECT_EQ(B(1.0f), 1.0f);
    for (double Joint : {1 / 2.75, 2 / 2.75, 2.5 / 2.75}) {
        SCOPED_TRACE(Joint);
        EXPECT_NEAR(B(static_cast<Single>(Joint - 1e-6)), B(static_cast<Single>(Joint + 1e-6)), 1e-4);
    }
}

TEST(Easing, PercentOutsideTheRunAndWithoutDuration) {
    // Back in-out leaves [0, 1] inside the run, so clamping shows at both ends.
    EXPECT_FLOAT_EQ(PercentAt(VIntBack, VAniInOut, 2.0f, 3.5f), 1.0f);
    EXPECT_NEAR(PercentAt(VIntBack, VAniInOut, 2.0f, -1.0f), 0.0f, 1e-7);
    EXPECT_EQ(PercentAt(VIntBounce, VAniOut, 0.0f, 0.5f), 0.0f);
    EXPECT_EQ(PercentAt(VIntLinear, VAniIn, -1.0f, 0.5f), 0.0f);
    // The linear curve ignores the mode.
    EXPECT_FLOAT_EQ(PercentAt(VIntLinear, VAniInOut, 2.0f, 0.5f), 0.25f);
}

TEST(Easing, IntegerValueRoundsHalvesToEvenAndStaysInRange) {
    const struct {
        Integer Start, Stop;
        TVynUIInterpolationType Curve;
        Single Time; // of a 1 s run
        Integer Expected;
    } Cases[] = {
        {0, 100, VIntLinear, 0.125f, 12},
        {0, 100, VIntLinear, 0.375f, 38},
        {100, 0, VIntLinear, 0.125f, 88},
        {0, -100, VIntLinear, 0.125f, -12},
        {10, 20, VIntLinear, 0.0f, 10},
        {10, 20, VIntLinear, 1.0f, 20},
        // The span of the whole Integer range does not fit an Integer.
        {INT_MIN, INT_MAX, VIntLinear, 0.0f, INT_MIN},
        {INT_MIN, INT_MAX, VIntLinear, 1.0f, INT_MAX},
        {INT_MIN, INT_MAX, VIntLinear, 0.5f, 0},
        // Back out overshoots by about 10 % halfway through.
        {0, INT_MAX, VIntBack, 0.6f, INT_MAX},
        {0, 1000, VIntBack, 0.6f,
         static_cast<Integer>(std::nearbyint(1000 * penner::backOut(0.6f, 0, 1, 1)))},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Start << ".." << C.Stop << " at " << C.Time);
        TPositioned<TVynUIIntegerAnimation> A;
        A.SetDuration(1.0f);
        A.SetInterpolation(C.Curve);
        A.SetAnimationType(VAniOut);
        A.SetStartValue(C.Start);
        A.SetStopValue(C.Stop);
        A.SetTime(C.Time);
        EXPECT_EQ(A.Value(), C.Expected);
    }
}

TEST(TickCount, MeasuresElapsedMillisecondsAndSteps) {
    TVynUITickCount T;
    T.BeginGetMillisecond();
    EXPECT_EQ(T.FFrequency, 1000000000);
    // Right after the start almost nothing is due, and the step is raised to 1.
    EXPECT_EQ(T.GetStepValue(100000, 100, 10), 1.0);
    ::Sleep(5);
    const double Ms = T.GetMillisecond();
    EXPECT_GE(Ms, 5.0);
    EXPECT_GE(T.GetMillisecond(), Ms);
    // 100 * elapsed / 1 ms is far above the cap of 100 / 10.
    EXPECT_EQ(T.GetStepValue(1, 100, 10), 10.0);
    // No total time: the whole distance; no minimum step time: no cap.
    EXPECT_EQ(T.GetStepValue(0, 100, 0), 100.0);
}

TEST(TickCount, WaitsUntilTheStepIsDue) {
    for (bool ASleep : {true, false}) {
        TVynUITickCount T;
        T.BeginGetMillisecond();
        // 20 ms for 10 units in steps of 5: one step is due after 10 ms.
        T.Wait(20, 10, 5, ASleep);
        EXPECT_GE(T.GetMillisecond(), 10.0) << ASleep;
        // Nothing to cover: back at once, even for a target long past the test's time limit.
        T.Wait(1e9, 0, 5, ASleep);
    }
}
