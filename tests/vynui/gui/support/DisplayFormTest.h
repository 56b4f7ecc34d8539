#pragma once
// What the toolkit's display tests share on top of the display harness: a white form on the X
// display whose toolkit frame serves a plain background, controls bound to that frame, and the
// screen's points and pixels as the tests drive and read them.

#include "platform/ui/gui/support/DisplayHarness.h"
#include "vynui/core/support/VynCoreTestSupport.h"

#include "platform/ui/Forms.h"
#include "platform/wm/SdlBackend.h"

#include <cstdlib>
#include <string>

// The helpers are members, so a test file's own helper of the same name never clashes with them.
class DisplayFormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GBackend = InstallWindowSystem(); }
    void TearDown() override {
        delete Form;
        Form = nullptr;
        Settle(100);
    }
    // Whether the window system runs on an X display; a test's SetUp skips without one.
    static bool OnDisplay() { return GBackend == "sdl2"; }
    // A centred single-border form with a W x H white client area and its frame, not shown yet.
    void MakeForm(int W, int H) {
        Form = new TForm(nullptr);
        Form->SetBorderStyle(bsSingle);
        Form->SetClientSize(W, H);
        Form->SetPosition(poScreenCenter);
        Form->SetColor(clWhite);
        Frame = new TTestFormComponent(Form);
        Frame->Back.SetSize(W, H);
        Frame->Back.Clear(0xFFFFFFFF);
    }
    void ShowForm() {
        Form->Show();
        Settle();
    }
    // Control bound to the frame and placed on the form at R.
    template <class C> C* Bind(C* Control, const TRect& R) {
        Control->SetDDForm(Frame);
        Control->SetBoundsRect(R);
        Control->SetParent(Form);
        return Control;
    }

    // A screen point as xdotool takes it.
    static std::string At(TPoint P) { return std::to_string(P.X) + " " + std::to_string(P.Y); }
    // The screen's colour at P, as 0xRRGGBB; false without a screenshot or off the screen.
    static bool ScreenPixel(TPoint P, uint32_t& Rgb) {
        TShot s;
        if (!TakeScreenshot(s) || P.X < 0 || P.Y < 0 || P.X >= s.W || P.Y >= s.H) return false;
        Rgb = s.At(P.X, P.Y);
        return true;
    }
    // The screen kept as Name.png in the folder TOLVIX_SHOT_DIR names, for a person to look at;
    // false only when one was asked for and could not be taken.
    static bool KeepShot(const std::string& Name) {
        const char* dir = std::getenv("TOLVIX_SHOT_DIR");
        if (!dir || !*dir) return true;
        const std::string cmd = "import -window root " + std::string(dir) + "/" + Name + ".png 2>/dev/null";
        return std::system(cmd.c_str()) == 0;
    }

    static inline String GBackend;
    TForm* Form = nullptr;
    TTestFormComponent* Frame = nullptr;
};
