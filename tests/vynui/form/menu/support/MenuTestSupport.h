#pragma once
// A shown form with a popup menu on it, driven through the headless window system: pointer moves
// and presses at screen points, a stepped timer clock, and readers of the levels' pictures.

#include "vynui/core/support/PointerSteps.h"
#include "vynui/core/support/VynCoreTestSupport.h"

#include "platform/ui/Forms.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Windows.h"
#include "vynui/form/VynPopupMenu.h"
#include "vynui/skin/support/SvgTestSupport.h"

#include <optional>

// A form component at a chosen scale factor.
class TScaledFrame : public TTestFormComponent {
public:
    TScaledFrame(TComponent* AOwner, double Factor) : TTestFormComponent(AOwner) { FDFactor = Factor; }
    HWND Open = nullptr;
    void MenuShow(HWND H) override {
        TTestFormComponent::MenuShow(H);
        Open = H;
    }
    void MenuClose(HWND H) override {
        TTestFormComponent::MenuClose(H);
        if (H == Open) Open = nullptr;
    }
};

class MenuTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        // Sizes below are design pixels at 96 dpi, whatever density TOLVIX_DPI gives the screen;
        // a test of another density says so itself.
        FDensity.emplace(96);
        FOldClock = SetTimerClock(&Clock);
        Form = new TForm(nullptr);
        Form->SetBorderStyle(bsSingle);
        Form->SetBounds(100, 100, 500, 400);
        Form->Show();
        Menu = new TVynPopupMenu(Form);
        PumpUi();
    }
    void TearDown() override {
        delete Form;
        PumpUi();
        SetTimerClock(FOldClock);
        FDensity.reset();
    }
    THeadlessBackend& B() { return *HeadlessBackend(); }
    void Move(TPoint P) { MovePointer(P); }
    void Down(TPoint P, int Button = 0) { PressPointer(P, Button); }
    void Up(TPoint P, int Button = 0) { ReleasePointer(P, Button); }
    void Click(TPoint P, int Button = 0) { ClickPointer(P, Button); }
    void Step(UInt64 Ms) {
        Clock.Advance(Ms);
        PumpUi();
    }
    // Items named "0", "1", ... with captions "Item 0", ...
    void AddItems(TVynMenuItems* To, int N) {
        for (int i = 0; i < N; ++i) {
            TVynMenuItem* it = To->Add();
            it->SetName(std::to_string(i));
            it->SetCaption("Item " + std::to_string(i));
        }
    }
    const TVynPopupMenu::TLevel& L(int K) { return Menu->Level(K); }
    // The screen point at the middle of an item of an open level.
    TPoint At(int Level, const TVynMenuItem* It) {
        const TRect& r = It->ItemRect();
        return {L(Level).Pos.X + (r.Left + r.Right) / 2, L(Level).Pos.Y + (r.Top + r.Bottom) / 2};
    }
    // Hovers the item long enough for its children to open.
    void OpenChildren(int Level, const TVynMenuItem* It) {
        Move(At(Level, It));
        Step(300);
    }
    TRect WorkArea() { return ScreenObject()->WorkAreaRect(); }

    TTestTimerClock Clock{1000};
    TForm* Form = nullptr;
    TVynPopupMenu* Menu = nullptr;

private:
    TTimerClock* FOldClock = nullptr;
    std::optional<TScreenDensity> FDensity;
};
