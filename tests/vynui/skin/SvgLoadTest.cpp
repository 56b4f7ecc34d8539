// The SVG control's loading: the picture size each load path chooses, alignment, identity, failed
// loads, sub-elements, drawing into a target and the stored text.

#include "platform/rtl/Hash.h"
#include "support/SvgTestSupport.h"
#include "vynui/skin/VynSvg.h"

#include <gtest/gtest.h>

namespace {

const String Fixtures = String(TOLVIX_FIXTURES) + "/vynui/svg/";

String NoSizeSvg() {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect x=\"2\" y=\"2\" width=\"6\" height=\"3\" "
           "fill=\"#ff0000\"/></svg>";
}

TEST(SvgLoad, EachPathChoosesThePictureSizeByItsOwnRule) {
    enum TPath { Xml, File, Stream };
    struct TCase {
        const char* Name;
        TPath Path;
        Integer W, H;   // stored design size
        Integer DW, DH; // stored fallback size
        double Factor;  // of the bound form component
        String Text;    // for Xml and Stream; File loads the 24 x 24 fixture
        Integer ExpW, ExpH;
    };
    const TCase cases[] = {
        {"text, no size: the document's own, rounded", Xml, 0, 0, 128, 128, 1.0, SolidSvg("red", 30.4, 20.6),
         30, 21},
        {"text, stored size: taken unscaled", Xml, 50, 40, 128, 128, 1.5, SolidSvg("red"), 50, 40},
        {"text, only a height: the fallback", Xml, 0, 40, 16, 8, 1.0, SolidSvg("red"), 16, 8},
        {"text without a size of its own: the fallback", Xml, 0, 0, 64, 32, 1.5, NoSizeSvg(), 64, 32},
        {"file, stored size: scaled", File, 30, 30, 128, 128, 1.5, "", 45, 45},
        {"file, stored size below factor 1: unscaled", File, 30, 30, 128, 128, 0.8, "", 30, 30},
        {"file, no size: the document's own, unscaled", File, 0, 0, 128, 128, 1.5, "", 24, 24},
        {"stream, stored size: scaled", Stream, 20, 10, 128, 128, 1.5, SolidSvg("red"), 30, 15},
        {"stream, a zero side: the fallback unscaled", Stream, 20, 0, 16, 12, 1.5, SolidSvg("red"), 16, 12},
    };
    for (const TCase& c : cases) {
        TFactorFormComponent form(c.Factor);
        TVynSVG svg(nullptr);
        svg.SetDDForm(&form);
        svg.SetWidth(c.W);
        svg.SetHeight(c.H);
        svg.SetDefWidth(c.DW);
        svg.SetDefHeight(c.DH);
        if (c.Path == Xml) {
            svg.LoadFromXml(c.Text);
        } else if (c.Path == File) {
            svg.LoadFromFile(Fixtures + "disc24.svg");
        } else {
            TStringStream s(c.Text);
            svg.LoadFromStream(&s);
        }
        EXPECT_EQ(svg.SvgBmp()->Width(), c.ExpW) << c.Name;
        EXPECT_EQ(svg.SvgBmp()->Height(), c.ExpH) << c.Name;
    }
}

TEST(SvgLoad, ScaledSizesGrowAboveFactorOneOnly) {
    struct TCase {
        double Factor;
        Integer Width;
    } cases[] = {{1.5, 45}, {1.25, 38}, {1.0, 30}, {0.8, 30}};
    for (const TCase& c : cases) {
        TFactorFormComponent form(c.Factor);
        TVynSVG svg(nullptr);
        svg.SetDDForm(&form);
        svg.SetWidth(30);
        svg.SetDefHeight(128);
        EXPECT_EQ(svg.GetWidth(), c.Width) << c.Factor;
        EXPECT_EQ(svg.DefHeight(), VynRound(128 * std::max(1.0, c.Factor))) << c.Factor;
    }
}

TEST(SvgLoad, TextAndFilesFollowTheAlignmentStreamsAlwaysCentre) {
    // A 20 x 10 red document in a 30 x 30 picture aligned to the top-left corner.
    const String text = SolidSvg("#ff0000", 20, 10);
    TVynSVG fromText(nullptr), fromStream(nullptr);
    for (TVynSVG* s : {&fromText, &fromStream}) {
        s->SetWidth(30);
        s->SetHeight(30);
        s->SetAspectRatio(arXMinYMin);
    }
    fromText.LoadFromXml(text);
    TStringStream st(text);
    fromStream.LoadFromStream(&st);
    // Top-left fit: rows 0..14 red. Centred: rows 7.5..22.5.
    EXPECT_EQ(fromText.SvgBmp()->Pixel(15, 2), 0xFFFF0000u);
    EXPECT_EQ(fromText.SvgBmp()->Pixel(15, 20), 0u);
    EXPECT_EQ(fromStream.SvgBmp()->Pixel(15, 2), 0u);
    EXPECT_EQ(fromStream.SvgBmp()->Pixel(15, 15), 0xFFFF0000u);
    EXPECT_EQ(fromStream.SvgBmp()->Pixel(15, 25), 0u);
}

TEST(SvgLoad, TheIdIsTheDigestOfTheSourceAndAFailedLoadKeepsIt) {
    TVynSVG svg(nullptr);
    const String text = SolidSvg("#00ff00");
    svg.LoadFromXml(text);
    ASSERT_TRUE(svg.IsValid());
    EXPECT_EQ(svg.ID(), MD5Hex(text));
    EXPECT_EQ(svg.ID().size(), 32u);
    EXPECT_EQ(svg.SourceXml(), text);
    for (const char* bad : {"<svg", "<html xmlns=\"http://www.w3.org/1999/xhtml\"/>", "", "not xml at all"}) {
        svg.LoadFromXml(bad);
        EXPECT_EQ(svg.ID(), MD5Hex(text)) << bad;
        EXPECT_TRUE(svg.IsValid()) << bad;
    }
    svg.LoadFromFile(Fixtures + "missing.svg");
    EXPECT_EQ(svg.ID(), MD5Hex(text));
    TBitmap32 b(4, 4);
    b.Clear(0);
    svg.DrawTo(&b, b.BoundsRect());
    EXPECT_EQ(b.Pixel(2, 2), 0xFF00FF00u) << "the document that loaded is still drawn";
}

TEST(SvgLoad, APictureBeyondTheRenderBudgetFailsAsABadDocumentDoes) {
    // An 8K screen's worth is drawn; a side past 16384 or more pixels in all is not.
    EXPECT_TRUE(SvgRenderFits(7680, 4320));
    EXPECT_TRUE(SvgRenderFits(16384, 2048));
    EXPECT_FALSE(SvgRenderFits(16385, 1));
    EXPECT_FALSE(SvgRenderFits(5793, 5793));
    EXPECT_FALSE(SvgRenderFits(0, 10));

    const String huge = SolidSvg("red", 100000, 100000), big = SolidSvg("red", 6000, 6000);
    {
        TVynSVG fresh(nullptr);
        fresh.LoadFromXml(huge);
        EXPECT_FALSE(fresh.IsValid());
        EXPECT_EQ(fresh.SourceXml(), "");
    }
    TVynSVG svg(nullptr);
    const String text = SolidSvg("#00ff00");
    svg.LoadFromXml(text);
    ASSERT_TRUE(svg.IsValid());
    auto unchanged = [&] {
        return svg.ID() == MD5Hex(text) && svg.SourceXml() == text && svg.SrcWidth() == 10 &&
               svg.SvgBmp()->Width() == 10 && svg.SvgBmp()->Pixel(5, 5) == 0xFF00FF00u;
    };
    for (const String& t : {huge, big}) {
        svg.LoadFromXml(t);
        EXPECT_TRUE(unchanged()) << t;
        TStringStream s(t);
        svg.LoadFromStream(&s);
        EXPECT_TRUE(unchanged()) << t;
    }
    // A stored size past the budget, and a target past it.
    svg.SetWidth(20000);
    svg.SetHeight(20000);
    svg.LoadFromXml(text);
    EXPECT_TRUE(unchanged());
    TBitmap32 dst(4, 4);
    dst.Clear(clWhite32);
    svg.DrawTo(&dst, Rect(0, 0, 100000, 100000));
    EXPECT_TRUE(unchanged());
    EXPECT_EQ(dst.Pixel(1, 1), clWhite32);

    // The renderer itself leaves a target past the budget alone.
    TVynSvgDocument doc;
    ASSERT_TRUE(doc.Parse(text));
    TBitmap32 wide(SvgMaxRenderSide + 1, 1);
    wide.Clear(clWhite32);
    EXPECT_FALSE(doc.Render(wide, arNone, false));
    EXPECT_EQ(wide.Pixel(0, 0), clWhite32);
}

TEST(SvgLoad, AGroupIdDrawsThatElementAlone) {
    const String text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
                        "<rect id=\"a\" width=\"10\" height=\"10\" fill=\"#ff0000\"/>"
                        "<rect id=\"b\" x=\"10\" width=\"10\" height=\"10\" fill=\"#0000ff\"/></svg>";
    TVynSVG svg(nullptr);
    svg.SetWidth(10);
    svg.SetHeight(10);
    svg.LoadFromXml(text);
    EXPECT_EQ(svg.SrcWidth(), 20);
    int changes = 0;
    svg.OnChange = [&](TObject*) { ++changes; };
    svg.SetGroupID("b");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(svg.SrcWidth(), 10);
    EXPECT_EQ(svg.SvgBmp()->Pixel(2, 5), 0xFF0000FFu);
    EXPECT_EQ(svg.SvgBmp()->Pixel(8, 5), 0xFF0000FFu);
    svg.SetGroupID("b");
    EXPECT_EQ(changes, 1) << "the same id changes nothing";
}

TEST(SvgLoad, SettingsWithoutSourceTextOnlyStore) {
    TVynSVG svg(nullptr);
    int changes = 0;
    svg.OnChange = [&](TObject*) { ++changes; };
    svg.SetAutoViewBox(true);
    svg.SetAutoViewBox(false);
    svg.SetAspectRatio(arNone);
    EXPECT_FALSE(svg.AutoViewBox());
    EXPECT_EQ(svg.AspectRatio(), arNone);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(svg.IsValid());
}

TEST(SvgLoad, DrawToRendersAtTheTargetSizeAndBlends) {
    TVynSVG svg(nullptr);
    TBitmap32 dst(20, 20);
    dst.Clear(clWhite32);
    svg.DrawTo(&dst, Rect(5, 5, 15, 15));
    EXPECT_EQ(dst.Pixel(10, 10), clWhite32) << "nothing to draw yet";
    // Half-transparent red over white.
    svg.LoadFromXml("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">"
                    "<rect width=\"4\" height=\"4\" fill=\"#ff0000\" fill-opacity=\"0.5\"/></svg>");
    svg.DrawTo(&dst, Rect(5, 5, 15, 15));
    EXPECT_EQ(svg.SvgBmp()->Width(), 10);
    const TColor32 c = dst.Pixel(10, 10);
    EXPECT_EQ(Alpha(c), 255);
    EXPECT_EQ(RedComponent(c), 255);
    EXPECT_NEAR(GreenComponent(c), 127, 2);
    EXPECT_EQ(dst.Pixel(2, 2), clWhite32);
    EXPECT_EQ(dst.Pixel(15, 15), clWhite32);
    svg.DrawTo(&dst, Rect(0, 0, 0, 10));
    EXPECT_EQ(svg.SvgBmp()->Width(), 10) << "a degenerate target draws nothing";
}

TEST(SvgLoad, StoredTextLoadsAndRoundTripsCompressed) {
    TVynSVG svg(nullptr);
    int changes = 0;
    svg.OnChange = [&](TObject*) { ++changes; };
    EXPECT_TRUE(svg.SvgContent().empty());
    TStringList text;
    text.Add(SolidSvg("#0000ff", 8, 8));
    svg.SetSvg(&text);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(svg.SvgBmp()->Width(), 8);
    EXPECT_EQ(svg.SvgBmp()->Pixel(4, 4), 0xFF0000FFu);

    TVynSVG back(nullptr);
    back.SetSvgContent(svg.SvgContent());
    EXPECT_EQ(back.Svg()->Text(), svg.Svg()->Text());
    TBytes bad = svg.SvgContent();
    bad.resize(bad.size() / 2);
    EXPECT_THROW(back.SetSvgContent(bad), EReadError);
}

} // namespace
