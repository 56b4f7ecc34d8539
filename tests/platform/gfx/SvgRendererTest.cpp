// The SVG renderer: where a picture lands under each alignment, the sizes a document gives,
// one element alone, documents that cannot be drawn, straight alpha, and frames of a moving
// document drawn in the place of the loaded one.

#include "platform/gfx/SvgRenderer.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

String Svg(const String& Attrs, const String& Body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + Attrs + ">" + Body + "</svg>";
}

const String Red10 = Svg("width=\"10\" height=\"10\"", "<rect width=\"10\" height=\"10\" fill=\"#ff0000\"/>");

// The first and one past the last covered pixel of a row (Vertical: of column At), checking that
// the covered run is opaque red and the rest fully transparent.
::testing::AssertionResult Span(const TBitmap32& B, bool Vertical, Integer At, Integer& From, Integer& To) {
    const Integer n = Vertical ? B.Height() : B.Width();
    From = To = -1;
    for (Integer i = 0; i < n; ++i) {
        const TColor32 c = Vertical ? B.Pixel(At, i) : B.Pixel(i, At);
        if (c == 0xFFFF0000u) {
            if (From < 0) From = i;
            if (To >= 0 && To != i) return ::testing::AssertionFailure() << "two runs at " << i;
            To = i + 1;
        } else if (c != 0) {
            return ::testing::AssertionFailure() << "pixel " << i << " is " << std::hex << c;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(SvgRenderer, EachAlignmentPlacesTheSquareInAWideAndATallBox) {
    struct TCase {
        TSVGAspectRatioAlign Align;
        Integer XFrom, XTo; // in the 40 x 20 box
        Integer YFrom, YTo; // in the 20 x 40 box
    };
    const TCase cases[] = {
        {arNone, 0, 40, 0, 40},       {arXMinYMin, 0, 20, 0, 20},  {arXMidYMin, 10, 30, 0, 20},
        {arXMaxYMin, 20, 40, 0, 20},  {arXMinYMid, 0, 20, 10, 30}, {arXMidYMid, 10, 30, 10, 30},
        {arXMaxYMid, 20, 40, 10, 30}, {arXMinYMax, 0, 20, 20, 40}, {arXMidYMax, 10, 30, 20, 40},
        {arXMaxYMax, 20, 40, 20, 40},
    };
    TSvgRenderer r;
    ASSERT_TRUE(r.Load(Red10));
    for (const TCase& c : cases) {
        TBitmap32 wide(40, 20), tall(20, 40);
        ASSERT_TRUE(r.Render(wide, c.Align, true));
        ASSERT_TRUE(r.Render(tall, c.Align, true));
        Integer from, to;
        ASSERT_TRUE(Span(wide, false, 10, from, to)) << int(c.Align);
        EXPECT_EQ(from, c.XFrom) << int(c.Align);
        EXPECT_EQ(to, c.XTo) << int(c.Align);
        ASSERT_TRUE(Span(wide, true, (c.XFrom + c.XTo) / 2, from, to)) << int(c.Align);
        EXPECT_EQ(from, 0) << int(c.Align);
        EXPECT_EQ(to, 20) << int(c.Align);
        ASSERT_TRUE(Span(tall, true, 10, from, to)) << int(c.Align);
        EXPECT_EQ(from, c.YFrom) << int(c.Align);
        EXPECT_EQ(to, c.YTo) << int(c.Align);
        ASSERT_TRUE(Span(tall, false, (c.YFrom + c.YTo) / 2, from, to)) << int(c.Align);
        EXPECT_EQ(from, 0) << int(c.Align);
        EXPECT_EQ(to, 20) << int(c.Align);
    }
}

TEST(SvgRenderer, TheDocumentGivesItsSize) {
    struct TCase {
        const char* Name;
        String Text;
        double W, H;
    };
    const TCase cases[] = {
        {"width and height", Svg("width=\"30.5\" height=\"20.25\"", ""), 30.5, 20.25},
        {"inches at 96 dots per inch", Svg("width=\"1in\" height=\"0.5in\"", ""), 96, 48},
        {"the view box without a size", Svg("viewBox=\"0 0 12 8\"", ""), 12, 8},
        {"a size wins over the view box", Svg("width=\"24\" height=\"24\" viewBox=\"0 0 12 8\"", ""), 24, 24},
        {"neither", Svg("", "<rect width=\"5\" height=\"5\"/>"), 0, 0},
    };
    for (const TCase& c : cases) {
        TSvgRenderer r;
        ASSERT_TRUE(r.Load(c.Text)) << c.Name;
        double w = -1, h = -1;
        r.IntrinsicSize(w, h);
        EXPECT_DOUBLE_EQ(w, c.W) << c.Name;
        EXPECT_DOUBLE_EQ(h, c.H) << c.Name;
    }
}

TEST(SvgRenderer, WithoutASizeTheDrawingIsFittedOnlyWhenAsked) {
    TSvgRenderer r;
    ASSERT_TRUE(r.Load(Svg("", "<rect x=\"2\" y=\"2\" width=\"6\" height=\"3\" fill=\"#ff0000\"/>")));
    TBitmap32 b(12, 6);
    ASSERT_TRUE(r.Render(b, arXMidYMid, true));
    EXPECT_EQ(b.Pixel(0, 0), 0xFFFF0000u) << "the 6 x 3 drawing fills the 12 x 6 box";
    EXPECT_EQ(b.Pixel(11, 5), 0xFFFF0000u);
    ASSERT_TRUE(r.Render(b, arXMidYMid, false));
    EXPECT_EQ(b.Pixel(0, 0), 0u) << "drawn in the box's pixels, where it stands";
    EXPECT_EQ(b.Pixel(2, 2), 0xFFFF0000u);
    EXPECT_EQ(b.Pixel(7, 4), 0xFFFF0000u);
    EXPECT_EQ(b.Pixel(8, 4), 0u);
}

TEST(SvgRenderer, AnElementAloneHasItsOwnSizeAndFillsTheBox) {
    TSvgRenderer r;
    ASSERT_TRUE(r.Load(Svg("width=\"20\" height=\"10\"",
                           "<rect id=\"a\" width=\"10\" height=\"10\" fill=\"#ff0000\"/>"
                           "<rect id=\"b\" x=\"10\" width=\"10\" height=\"10\" "
                           "fill=\"#0000ff\"/>")));
    EXPECT_FALSE(r.SelectElement("nothere"));
    double w, h;
    r.IntrinsicSize(w, h);
    EXPECT_EQ(w, 20) << "a missing element leaves the whole document chosen";
    ASSERT_TRUE(r.SelectElement("b"));
    r.IntrinsicSize(w, h);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 10);
    TBitmap32 b(10, 10);
    ASSERT_TRUE(r.Render(b, arXMidYMid, true));
    EXPECT_EQ(b.Pixel(1, 5), 0xFF0000FFu);
    EXPECT_EQ(b.Pixel(8, 5), 0xFF0000FFu);
    ASSERT_TRUE(r.SelectElement(""));
    ASSERT_TRUE(r.Render(b, arXMidYMid, true));
    EXPECT_EQ(b.Pixel(2, 5), 0xFFFF0000u) << "the whole document again";
}

TEST(SvgRenderer, ADocumentThatDoesNotParseIsRefusedAndDrawsNothing) {
    for (const char* bad :
         {"", "<svg", "not xml at all", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect</svg>"}) {
        TSvgRenderer r;
        EXPECT_FALSE(r.Load(bad)) << bad;
        EXPECT_TRUE(r.Empty()) << bad;
        double w = -1, h = -1;
        r.IntrinsicSize(w, h);
        EXPECT_EQ(w, 0) << bad;
        TBitmap32 b(4, 4);
        b.Clear(clWhite32);
        EXPECT_FALSE(r.Render(b, arXMidYMid, true)) << bad;
        EXPECT_EQ(b.Pixel(1, 1), clWhite32) << "the target is left alone";
    }
    // A failed load empties a renderer that held a document.
    TSvgRenderer r;
    ASSERT_TRUE(r.Load(Red10));
    EXPECT_FALSE(r.Load("<svg"));
    EXPECT_TRUE(r.Empty());
    TBitmap32 empty;
    ASSERT_TRUE(r.Load(Red10));
    EXPECT_FALSE(r.Render(empty, arXMidYMid, true)) << "an empty target";
}

TEST(SvgRenderer, PixelsComeOutInStraightAlphaOverACleanedTarget) {
    TSvgRenderer r;
    ASSERT_TRUE(r.Load(Svg("width=\"4\" height=\"2\"", "<rect width=\"2\" height=\"2\" fill=\"#ff8000\" "
                                                       "fill-opacity=\"0.5\"/>")));
    TBitmap32 b(4, 2);
    b.Clear(clWhite32);
    ASSERT_TRUE(r.Render(b, arXMidYMid, true));
    const TColor32 c = b.Pixel(0, 0);
    EXPECT_NEAR(AlphaComponent(c), 128, 1);
    EXPECT_EQ(RedComponent(c), 255) << std::hex << c << ": not premultiplied";
    EXPECT_NEAR(GreenComponent(c), 128, 1);
    EXPECT_EQ(BlueComponent(c), 0);
    EXPECT_EQ(b.Pixel(3, 1), 0u) << "what the picture does not cover is transparent";
}

TEST(SvgRenderer, AFrameIsDrawnInThePlaceOfTheLoadedDocument) {
    TSvgRenderer r;
    ASSERT_TRUE(
        r.Load(Svg("width=\"10\" height=\"10\"", "<rect width=\"5\" height=\"10\" fill=\"#ff0000\"/>")));
    TBitmap32 b(20, 20);
    ASSERT_TRUE(r.SetFrame(
        Svg("width=\"10\" height=\"10\"", "<rect x=\"5\" width=\"5\" height=\"10\" fill=\"#0000ff\"/>")));
    ASSERT_TRUE(r.Render(b, arXMidYMid, true));
    EXPECT_EQ(b.Pixel(4, 10), 0u);
    EXPECT_EQ(b.Pixel(15, 10), 0xFF0000FFu) << "the frame, scaled as the document";
    double w, h;
    r.IntrinsicSize(w, h);
    EXPECT_EQ(w, 10);

    EXPECT_FALSE(r.SetFrame("<svg"));
    EXPECT_FALSE(r.Render(b, arXMidYMid, true)) << "a broken frame draws nothing";
    EXPECT_FALSE(r.Empty()) << "the document stays";
    r.ClearFrame();
    ASSERT_TRUE(r.Render(b, arXMidYMid, true));
    EXPECT_EQ(b.Pixel(4, 10), 0xFFFF0000u) << "the document as loaded";
    EXPECT_EQ(b.Pixel(15, 10), 0u);
}

} // namespace
