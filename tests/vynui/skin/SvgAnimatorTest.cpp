// The animation clock on its own: which documents it takes, which animations it plays, and the
// document text it hands to the renderer at successive moments.

#include "vynui/skin/VynSvgAnimator.h"

#include <gtest/gtest.h>

namespace {

String Doc(const String& Body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">" + Body + "</svg>";
}

bool Has(const String& Text, const String& Part) {
    return Text.find(Part) != String::npos;
}

TEST(SvgAnimator, TakesOnlySvgDocuments) {
    for (const char* bad : {"", "<svg", "<html xmlns=\"http://www.w3.org/1999/xhtml\"/>", "not xml"}) {
        TVynSvgAnimator a;
        EXPECT_FALSE(a.Load(bad)) << bad;
        EXPECT_FALSE(a.HasAnimations()) << bad;
        EXPECT_FALSE(a.Animates()) << bad;
        EXPECT_EQ(a.TextAt(0), "") << bad;
    }
    TVynSvgAnimator a;
    ASSERT_TRUE(a.Load(Doc("<rect><animate attributeName=\"x\" from=\"0\" to=\"5\" dur=\"1s\"/></rect>")));
    EXPECT_TRUE(a.Animates());
    EXPECT_FALSE(a.Load("<svg"));
    EXPECT_FALSE(a.Animates()) << "a failed load leaves nothing of the last document";
}

TEST(SvgAnimator, AnimationsWeLeaveStillCountButDoNotMove) {
    struct TCase {
        const char* Name;
        String Body;
        bool Has, Moves;
    };
    const TCase cases[] = {
        {"nothing to play", "<rect width=\"5\" height=\"5\"/>", false, false},
        {"motion along a path",
         "<rect width=\"5\" height=\"5\"><animateMotion path=\"M0,0 L5,0\" dur=\"1s\"/></rect>", true, false},
        {"a CSS animation on a selector we do not match",
         "<style>@keyframes k { to { opacity: 0 } } svg rect { animation: k 1s }</style><rect/>", true,
         false},
        {"a CSS animation we play",
         "<style>@keyframes k { to { opacity: 0 } } rect { animation: k 1s }</style><rect/>", true, true},
        {"SMIL", "<rect><set attributeName=\"fill\" to=\"#ff0000\"/></rect>", true, true},
    };
    for (const TCase& c : cases) {
        TVynSvgAnimator a;
        ASSERT_TRUE(a.Load(Doc(c.Body))) << c.Name;
        EXPECT_EQ(a.HasAnimations(), c.Has) << c.Name;
        EXPECT_EQ(a.Animates(), c.Moves) << c.Name;
    }
}

// The copy is changed in place at every moment: what an animation wrote must not outlive it.
TEST(SvgAnimator, EachMomentStartsFromTheDocumentAsWritten) {
    TVynSvgAnimator a;
    ASSERT_TRUE(a.Load(Doc("<rect width=\"10\" height=\"10\" fill=\"#000000\">"
                           "<animate attributeName=\"fill\" from=\"#000000\" to=\"#ffffff\" dur=\"1s\"/>"
                           "<animate attributeName=\"opacity\" from=\"1\" to=\"0\" dur=\"1s\"/></rect>")));
    const String mid = a.TextAt(500);
    EXPECT_TRUE(Has(mid, "fill=\"#808080\"")) << mid;
    EXPECT_TRUE(Has(mid, "opacity=\"0.5\"")) << mid;
    const String after = a.TextAt(1500);
    EXPECT_TRUE(Has(after, "<rect width=\"10\" height=\"10\" fill=\"#000000\">"))
        << "the base fill back, and the opacity the document did not have gone: " << after;
    EXPECT_EQ(a.TextAt(500), mid) << "the same moment gives the same text";
}

} // namespace
