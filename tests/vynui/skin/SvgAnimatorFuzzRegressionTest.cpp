// Documents the fuzz target found that the animation clock turned into frames nobody could read.

#include "vynui/skin/VynSvgAnimator.h"

#include <gtest/gtest.h>

TEST(SvgAnimatorFuzzRegression, AnAnimatedNameThatIsNoXmlNameLeavesTheFrameReadable) {
    for (const char* Name : {"\xff'll", "a b", "1x", "-x", "x\"y", "<x"}) {
        SCOPED_TRACE(Name);
        String Attr = Name;
        for (char& C : Attr) C = C == '"' ? '\'' : C; // keeps the source document itself well-formed
        TVynSvgAnimator A;
        ASSERT_TRUE(A.Load("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                           "<rect width=\"10\" height=\"10\"><animate attributeName=\"" +
                           Attr + "\" from=\"0\" to=\"5\" dur=\"1s\"/></rect></svg>"));
        const String Frame = A.TextAt(500);
        TVynSvgAnimator Again;
        EXPECT_TRUE(Again.Load(Frame)) << Frame;
    }
}
