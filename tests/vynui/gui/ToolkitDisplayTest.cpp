// A toolkit control on a real X display (the test command runs these under Xvfb): its scroll bar
// dragged and wheeled with xdotool, the result seen on a screenshot.

#include "platform/ui/gui/support/DisplayHarness.h"
#include "vynui/core/support/VynCoreTestSupport.h"

#include "platform/ui/Forms.h"
#include "platform/wm/SdlBackend.h"
#include "vynui/core/VynUIScrollControl.h"

namespace {

// The screen's colour at P, as 0xRRGGBB.
bool ScreenPixel(TPoint P, uint32_t& Rgb) {
    TShot s;
    if (!TakeScreenshot(s) || P.X < 0 || P.Y < 0 || P.X >= s.W || P.Y >= s.H) return false;
    Rgb = s.At(P.X, P.Y);
    return true;
}

std::string At(TPoint P) {
    return std::to_string(P.X) + " " + std::to_string(P.Y);
}

class ToolkitDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GBackend = InstallWindowSystem(); }
    void SetUp() override {
        if (GBackend != "sdl2") GTEST_SKIP() << "no X display";
        Form = new TForm(nullptr);
        Form->SetBorderStyle(bsSingle);
        Form->SetClientSize(400, 300);
        Form->SetPosition(poScreenCenter);
        Form->SetColor(clWhite);
        Frame = new TTestFormComponent(Form);
        Frame->Back.SetSize(400, 300);
        Frame->Back.Clear(0xFFFFFFFF);
        List = new TVynUIScrollParentControl(Form);
        List->SetDDForm(Frame);
        List->SetBounds(50, 40, 120, 202);
        List->SetColor(clWhite);
        List->SetParent(Form);
        List->VertScrollBar()->SetMax(999);
        List->DoUpdateScroll();
        Form->Show();
        Settle();
    }
    void TearDown() override {
        delete Form;
        Settle(100);
    }
    TPoint SliderCentre() {
        TRect s = List->VertScrollBar()->SliderRect();
        return List->ClientToScreen({(s.Left + s.Right) / 2, (s.Top + s.Bottom) / 2});
    }

    static inline String GBackend;
    TForm* Form = nullptr;
    TTestFormComponent* Frame = nullptr;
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
    if (const char* dir = std::getenv("TOLVIX_SCREENSHOT_DIR")) {
        const std::string cmd = std::string("import -window root ") + dir + "/toolkit-display.png 2>/dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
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
