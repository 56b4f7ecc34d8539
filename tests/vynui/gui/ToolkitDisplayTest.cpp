// A toolkit control on a real X display (the test command runs these under Xvfb): its scroll bar
// dragged and wheeled with xdotool, the result seen on a screenshot. With TOLVIX_SHOT_DIR set, the
// grip's screenshot is kept there as toolkit-display.png.

#include "vynui/gui/support/DisplayFormTest.h"

#include "vynui/core/VynUIScrollControl.h"

namespace {

class ToolkitDisplayTest : public DisplayFormTest {
protected:
    void SetUp() override {
        if (!OnDisplay()) GTEST_SKIP() << "no X display";
        MakeForm(400, 300);
        List = Bind(new TVynUIScrollParentControl(Form), Bounds(50, 40, 120, 202));
        List->SetColor(clWhite);
        List->VertScrollBar()->SetMax(999);
        List->DoUpdateScroll();
        ShowForm();
    }
    TPoint SliderCentre() {
        TRect s = List->VertScrollBar()->SliderRect();
        return List->ClientToScreen({(s.Left + s.Right) / 2, (s.Top + s.Bottom) / 2});
    }

    TVynUIScrollParentControl* List = nullptr;
};

TEST_F(ToolkitDisplayTest, DraggingTheSliderScrollsAndTheScreenShowsIt) {
    TVynVirtualScroll* bar = List->VertScrollBar();
    ASSERT_TRUE(bar->Visible());
    ASSERT_FALSE(bar->SliderRect().IsEmpty());
    TPoint from = SliderCentre();
    uint32_t px = 0;
    ASSERT_TRUE(ScreenPixel(from, px));
    EXPECT_EQ(px, Rgb(ColorToRGB(clBtnFace)));
    Xdotool("mousemove " + At(from) + " sleep 0.1 mousedown 1 sleep 0.1 mousemove " +
            At({from.X, from.Y + 60}) + " sleep 0.1 mouseup 1");
    Settle();
    EXPECT_GT(bar->Position(), 0);
    EXPECT_EQ(List->ScrollY(), -bar->Position());
    // The slider now sits under the mouse, hovered; where it was, the track shows.
    TPoint to = SliderCentre();
    EXPECT_GT(to.Y, from.Y + 40);
    ASSERT_TRUE(ScreenPixel(to, px));
    EXPECT_EQ(px, Rgb(TColor(0x00F0CAA6)));
    ASSERT_TRUE(ScreenPixel(from, px));
    EXPECT_EQ(px, Rgb(clWhite));
}

TEST_F(ToolkitDisplayTest, TheSlidersGripIsThreeCrispLinesOnScreen) {
    TVynVirtualScroll* bar = List->VertScrollBar();
    bar->Setting()->SetShowCenter(true);
    Settle();
    EXPECT_TRUE(KeepShot("toolkit-display"));
    TShot s;
    ASSERT_TRUE(TakeScreenshot(s));
    // Down the slider's middle column: the grip colour on the middle row and 4 rows either side,
    // the slider's face on every row between and around them.
    const TPoint mid = SliderCentre();
    for (int d = -6; d <= 6; ++d) {
        const bool on = d == -4 || d == 0 || d == 4;
        EXPECT_EQ(s.At(mid.X, mid.Y + d), on ? Rgb(TColor(0x00FFFFFF)) : Rgb(ColorToRGB(clBtnFace))) << d;
    }
}

TEST_F(ToolkitDisplayTest, AWheelNotchOverTheControlScrollsByTheLargeChange) {
    TVynVirtualScroll* bar = List->VertScrollBar();
    TPoint mid = List->ClientToScreen({30, 100});
    Xdotool("mousemove " + At(mid) + " sleep 0.1 click 1 sleep 0.1 click 5");
    Settle();
    EXPECT_EQ(bar->Position(), bar->LargeChange());
    Xdotool("click 4");
    Settle();
    EXPECT_EQ(bar->Position(), 0);
}

} // namespace
