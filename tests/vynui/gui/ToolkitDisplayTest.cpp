// A toolkit control on a real X display (the test command runs these under Xvfb): its scroll bar
// dragged and wheeled with xdotool, the result seen on a screenshot.

#include "vynui/core/support/VynCoreTestSupport.h"

#include "platform/ui/Forms.h"
#include "platform/wm/SdlBackend.h"
#include "vynui/core/VynUIScrollControl.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// One pixel of the screen as 0xRRGGBB, through ImageMagick's import.
bool ScreenPixel(TPoint P, uint32_t& Rgb) {
    std::string cmd = "import -window root -crop 1x1+" + std::to_string(P.X) + "+" + std::to_string(P.Y) +
                      " -depth 8 rgb:- 2>/dev/null";
    FILE* f = popen(cmd.c_str(), "r");
    if (!f) return false;
    unsigned char px[3];
    size_t n = fread(px, 1, 3, f);
    bool ok = pclose(f) == 0 && n == 3;
    Rgb = (uint32_t(px[0]) << 16) | (uint32_t(px[1]) << 8) | px[2];
    return ok;
}

void Xdotool(const std::string& args) {
    std::string cmd = "xdotool " + args + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

std::string At(TPoint P) {
    return std::to_string(P.X) + " " + std::to_string(P.Y);
}

void Settle(int Ms = 400) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
    while (std::chrono::steady_clock::now() < end) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

constexpr uint32_t Rgb(TColor C) {
    return (uint32_t(GetRValue(C)) << 16) | (GetGValue(C) << 8) | GetBValue(C);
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
