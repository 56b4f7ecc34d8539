// The SVG control's animation: our SMIL clock applied to documents at chosen times, the spinner
// played by the 125 ms timer, and documents that have nothing to play.

#include "support/SvgTestSupport.h"
#include "vynui/skin/VynSvg.h"
#include "vynui/skin/VynUISvgRes.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A 10 x 10 document of one rectangle holding the animation under test.
String Doc(const String& Rect, const String& Anim) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect " + Rect + ">" + Anim +
           "</rect></svg>";
}

TColor32 PixelAt(TVynSVG& Svg, double TimeMs, Integer X, Integer Y) {
    Svg.SetAnimationTime(TimeMs);
    TBitmap32 b(10, 10);
    b.Clear(0);
    Svg.DrawTo(&b, b.BoundsRect());
    return Svg.SvgBmp()->Pixel(X, Y);
}

bool Near(TColor32 A, TColor32 B, int Tol) {
    for (int sh : {0, 8, 16, 24})
        if (std::abs(int((A >> sh) & 255) - int((B >> sh) & 255)) > Tol) return false;
    return true;
}

TEST(SvgSmil, AnimationsApplyAtTheDocumentsTime) {
    const String full = "width=\"10\" height=\"10\" fill=\"#000000\"";
    const String half = "width=\"5\" height=\"10\" fill=\"#ff0000\"";
    const String fade = "attributeName=\"fill\" from=\"#000000\" to=\"#ffffff\" dur=\"1s\"";
    struct TCase {
        const char* Name;
        String Rect, Anim;
        double Time;
        Integer X;
        TColor32 Expected;
    };
    const TCase cases[] = {
        {"colour half way", full, "<animate " + fade + "/>", 500, 5, 0xFF808080},
        {"at its start", full, "<animate " + fade + "/>", 0, 5, 0xFF000000},
        {"after its end without freeze: the base value", full, "<animate " + fade + "/>", 1000, 5,
         0xFF000000},
        {"after its end frozen", full, "<animate " + fade + " fill=\"freeze\"/>", 2000, 5, 0xFFFFFFFF},
        {"before a late begin", full, "<animate " + fade + " begin=\"1s\"/>", 500, 5, 0xFF000000},
        {"after a late begin", full, "<animate " + fade + " begin=\"1000ms\"/>", 1500, 5, 0xFF808080},
        {"repeating without end", full, "<animate " + fade + " repeatCount=\"indefinite\"/>", 7500, 5,
         0xFF808080},
        {"second of two repeats", full, "<animate " + fade + " repeatCount=\"2\"/>", 1250, 5, 0xFF404040},
        {"after two repeats", full, "<animate " + fade + " repeatCount=\"2\"/>", 2500, 5, 0xFF000000},
        {"an event begin never starts", full, "<animate " + fade + " begin=\"click\"/>", 500, 5, 0xFF000000},
        {"values, second key", full,
         "<animate attributeName=\"fill\" values=\"#ff0000;#00ff00;#0000ff\" dur=\"2s\"/>", 1000, 5,
         0xFF00FF00},
        {"values, between keys", full,
         "<animate attributeName=\"fill\" values=\"#ff0000;#00ff00;#0000ff\" dur=\"2s\"/>", 1500, 5,
         0xFF008080},
        {"discrete values", full,
         "<animate attributeName=\"fill\" values=\"#ff0000;#00ff00;#0000ff\" calcMode=\"discrete\" "
         "dur=\"3s\"/>",
         1500, 5, 0xFF00FF00},
        {"key times", full,
         "<animate attributeName=\"fill\" values=\"#000000;#ffffff;#ffffff\" keyTimes=\"0;0.25;1\" "
         "dur=\"2s\"/>",
         250, 5, 0xFF808080},
        {"to alone starts from the base value", full,
         "<animate attributeName=\"fill\" to=\"#ffffff\" dur=\"1s\"/>", 500, 5, 0xFF808080},
        {"set before its begin", full, "<set attributeName=\"fill\" to=\"#ff0000\" begin=\"1s\"/>", 500, 5,
         0xFF000000},
        {"set after its begin", full, "<set attributeName=\"fill\" to=\"#ff0000\" begin=\"1s\"/>", 1500, 5,
         0xFFFF0000},
        {"opacity", full, "<animate attributeName=\"opacity\" from=\"1\" to=\"0\" dur=\"1s\"/>", 500, 5,
         0x80000000},
        {"an inline style gives way", "width=\"10\" height=\"10\" style=\"fill:#000000\"",
         "<animate " + fade + " fill=\"freeze\"/>", 1000, 5, 0xFFFFFFFF},
        {"from and by move a number", half,
         "<animate attributeName=\"x\" from=\"0\" by=\"5\" dur=\"1s\" fill=\"freeze\"/>", 1000, 7,
         0xFFFF0000},
        {"from and by leave the old place", half,
         "<animate attributeName=\"x\" from=\"0\" by=\"5\" dur=\"1s\" fill=\"freeze\"/>", 1000, 2, 0},
        {"translate", half,
         "<animateTransform attributeName=\"transform\" type=\"translate\" from=\"0 0\" to=\"5 0\" "
         "dur=\"1s\" "
         "fill=\"freeze\"/>",
         1000, 7, 0xFFFF0000},
        {"rotate nearly half a turn", half,
         "<animateTransform attributeName=\"transform\" type=\"rotate\" from=\"0 5 5\" to=\"180 5 5\" "
         "dur=\"2s\"/>",
         2000 - 1, 2, 0},
        {"scale", "width=\"5\" height=\"5\" fill=\"#ff0000\"",
         "<animateTransform attributeName=\"transform\" type=\"scale\" from=\"1\" to=\"2\" dur=\"1s\" "
         "fill=\"freeze\"/>",
         1000, 7, 0xFFFF0000},
    };
    for (const TCase& c : cases) {
        TVynSVG svg(nullptr);
        svg.LoadFromXml(Doc(c.Rect, c.Anim));
        ASSERT_TRUE(svg.HasAnimations()) << c.Name;
        const Integer y = String(c.Name) == "scale" ? 7 : 5;
        const TColor32 got = PixelAt(svg, c.Time, c.X, y);
        EXPECT_TRUE(Near(got, c.Expected, 3)) << c.Name << ": " << std::hex << got;
    }
}

TEST(SvgSmil, MalformedAnimationsLeaveTheBaseValue) {
    const String full = "id=\"r\" width=\"10\" height=\"10\" fill=\"#000000\"";
    const char* anims[] = {
        "<animate attributeName=\"fill\" from=\"#000000\" to=\"#ffffff\" dur=\"0s\"/>",
        "<animate attributeName=\"fill\" from=\"#000000\" to=\"#ffffff\" dur=\"soon\"/>",
        "<animate attributeName=\"fill\" values=\"\" dur=\"1s\"/>",
        "<animate attributeName=\"fill\" dur=\"1s\"/>",
        "<animate from=\"#000000\" to=\"#ffffff\" dur=\"1s\"/>",
        "<animate href=\"#nothere\" attributeName=\"fill\" to=\"#ffffff\" dur=\"1s\"/>",
        "<set attributeName=\"fill\"/>",
        "<animate attributeName=\"fill\" to=\"#ffffff\" dur=\"1s\" begin=\"r.end\"/>",
    };
    for (const char* a : anims) {
        TVynSVG svg(nullptr);
        svg.LoadFromXml(Doc(full, a));
        ASSERT_TRUE(svg.IsValid()) << a;
        EXPECT_EQ(PixelAt(svg, 500, 5, 5), 0xFF000000u) << a;
    }
    // A negative repeat count counts as one run.
    TVynSVG svg(nullptr);
    svg.LoadFromXml(Doc(full, "<animate attributeName=\"fill\" from=\"#000000\" to=\"#ffffff\" dur=\"1s\" "
                              "repeatCount=\"-2\"/>"));
    EXPECT_TRUE(Near(PixelAt(svg, 500, 5, 5), 0xFF808080u, 3));
    EXPECT_EQ(PixelAt(svg, 1500, 5, 5), 0xFF000000u);
}

TEST(SvgSmil, AnAnimationReachesItsTargetById) {
    TVynSVG svg(nullptr);
    svg.LoadFromXml("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                    "<animate href=\"#r\" attributeName=\"fill\" to=\"#ffffff\" dur=\"1s\" fill=\"freeze\"/>"
                    "<rect id=\"r\" width=\"10\" height=\"10\" fill=\"#000000\"/></svg>");
    EXPECT_EQ(PixelAt(svg, 2000, 5, 5), 0xFFFFFFFFu);
}

TEST(SvgCss, SimpleKeyframesPlay) {
    const String half = "<rect id=\"r\" class=\"bar\" width=\"5\" height=\"10\" fill=\"#ff0000\"/>";
    const String full = "<rect id=\"r\" width=\"10\" height=\"10\" fill=\"#000000\"/>";
    const String move =
        "@keyframes move { from { transform: translate(0px,0px) } to { transform: translate(5px,0px) } }";
    const String fade =
        "@keyframes fade { 0% { fill: #000000 } 50% { fill: #ffffff } 100% { fill: #000000 } }";
    struct TCase {
        const char* Name;
        String Css, Body;
        double Time;
        Integer X;
        TColor32 Expected;
    };
    const TCase cases[] = {
        {"a move at its start", move + " rect { animation: move 1s forwards }", half, 0, 2, 0xFFFF0000},
        {"a move kept at its end", move + " rect { animation: move 1s forwards }", half, 1000, 7, 0xFFFF0000},
        {"a move left its old place", move + " .bar { animation: move 1s forwards }", half, 1000, 2, 0},
        {"without forwards the end restores", move + " #r { animation: move 1s }", half, 1000, 2, 0xFFFF0000},
        {"percent stops, half way up", fade + " #r { animation: fade 2s infinite }", full, 500, 5,
         0xFF808080},
        {"percent stops, the middle", fade + " #r { animation: fade 2s infinite }", full, 1000, 5,
         0xFFFFFFFF},
        {"percent stops, second round", fade + " #r { animation: fade 2s infinite }", full, 2500, 5,
         0xFF808080},
        {"longhands with a delay, before",
         fade + " rect { animation-name: fade; animation-duration: 2s; "
                "animation-delay: 1s }",
         full, 500, 5, 0xFF000000},
        {"longhands with a delay, after",
         fade + " rect { animation-name: fade; animation-duration: 2s; "
                "animation-delay: 1s }",
         full, 2000, 5, 0xFFFFFFFF},
        {"a selector we do not match stays still", move + " svg rect { animation: move 1s forwards }", half,
         1000, 2, 0xFFFF0000},
    };
    for (const TCase& c : cases) {
        TVynSVG svg(nullptr);
        svg.LoadFromXml("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><style>" +
                        c.Css + "</style>" + c.Body + "</svg>");
        ASSERT_TRUE(svg.HasAnimations()) << c.Name;
        const TColor32 got = PixelAt(svg, c.Time, c.X, 5);
        EXPECT_TRUE(Near(got, c.Expected, 3)) << c.Name << ": " << std::hex << got;
    }
}

TEST(SvgCss, AnInlineAnimationPlays) {
    TVynSVG svg(nullptr);
    svg.LoadFromXml("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><style>"
                    "@keyframes up { from { opacity: 1 } to { opacity: 0 } }</style>"
                    "<rect width=\"10\" height=\"10\" style=\"fill:#0000ff; animation: up 1s\"/></svg>");
    EXPECT_TRUE(Near(PixelAt(svg, 500, 5, 5), 0x800000FFu, 3));
    EXPECT_EQ(PixelAt(svg, 1500, 5, 5), 0xFF0000FFu);
}

// The arc's middle at the start lies up and right of the centre; each 125 ms turns it a quarter.
TEST(SvgAnimation, TheSpinnerTurnsAQuarterEverySample) {
    TSteppedClock clock;
    TVynSVG svg(nullptr);
    svg.SetWidth(30);
    svg.SetHeight(30);
    svg.LoadFromXml(VynBuiltinSvg("skin/ani.svg"));
    ASSERT_TRUE(svg.HasAnimations());
    int paints = 0, samples = 0;
    svg.OnAniPaint = [&](TObject*) { ++paints; };
    svg.OnSample = [&](TObject*) { ++samples; };
    EXPECT_FALSE(svg.IsAnimate()) << "made stopped";
    svg.StartAnimate();
    EXPECT_TRUE(svg.IsAnimate());

    const TPoint arc[] = {{23, 6}, {23, 23}, {6, 23}, {6, 6}};
    auto arcAt = [&](int quarter) {
        const TBitmap32& b = *svg.SvgBmp();
        for (int q = 0; q < 4; ++q) {
            const TColor32 c = b.Pixel(arc[q].X, arc[q].Y);
            if (q == quarter) {
                EXPECT_GT(Alpha(c), 200) << "quarter " << q;
                EXPECT_TRUE(Near(c | 0xFF000000u, 0xFFFF6700u, 8)) << std::hex << c;
            } else {
                EXPECT_LT(Alpha(c), 90) << "quarter " << q << " shows only the faint ring";
            }
        }
    };
    arcAt(0);
    clock.Step(125);
    EXPECT_EQ(svg.AnimationTime(), 125);
    arcAt(1);
    clock.Step(125);
    EXPECT_EQ(svg.AnimationTime(), 250);
    arcAt(2);
    EXPECT_EQ(paints, 2);
    EXPECT_EQ(samples, 2);
    EXPECT_NEAR(svg.FPS(), 8.0, 0.01);

    svg.PasueAnimate();
    EXPECT_FALSE(svg.IsAnimate());
    clock.Step(125);
    EXPECT_EQ(paints, 2);
    EXPECT_EQ(svg.AnimationTime(), 250);
    svg.StartAnimate();
    clock.Step(125);
    arcAt(3);
}

TEST(SvgAnimation, ADocumentWithoutAnimationMakesNoTimer) {
    TSteppedClock clock;
    TVynSVG svg(nullptr);
    svg.LoadFromXml(VynBuiltinSvg("skin/support.svg"));
    ASSERT_TRUE(svg.IsValid());
    int paints = 0;
    svg.OnAniPaint = [&](TObject*) { ++paints; };
    svg.OnSample = [&](TObject*) { ++paints; };
    EXPECT_FALSE(svg.HasAnimations());
    svg.StartAnimate();
    EXPECT_FALSE(svg.IsAnimate());
    EXPECT_EQ(svg.FPS(), 0);
    clock.Step(1000);
    EXPECT_EQ(paints, 0);
    svg.PasueAnimate();
    EXPECT_FALSE(svg.IsAnimate());
}

TEST(SvgAnimation, WithoutADocumentTheClockReadsZero) {
    TVynSVG svg(nullptr);
    svg.SetAnimationTime(500);
    EXPECT_EQ(svg.AnimationTime(), 0);
}

} // namespace
