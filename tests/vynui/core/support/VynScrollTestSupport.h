#pragma once
// A scrollable control with a vertical range, on a shown form bound to a plain frame, and the
// mouse and clock helpers the scroll tests drive it with.

#include "VynCoreTestSupport.h"

#include "platform/ui/Forms.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Windows.h"
#include "vynui/core/VynUIScrollControl.h"
#include "vynui/skin/VynColorManager.h"

#include <optional>

// Exposes what descendants decide and counts what reaches the control's own handlers.
class TTestScrollControl : public TVynUIScrollParentControl {
public:
    explicit TTestScrollControl(TComponent* AOwner) : TVynUIScrollParentControl(AOwner) {
        OnMouseDown = [this](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++BaseDowns; };
        OnMouseMove = [this](TObject*, TShiftState, Integer, Integer) { ++BaseMoves; };
    }
    using TVynUIScrollParentControl::SetScrollBars;
    std::optional<TVynScrollColors> Colors;
    int BaseDowns = 0;
    int BaseMoves = 0;

    std::optional<TVynScrollColors> GetScrollColors() override { return Colors; }
};

class TPopupFrame : public TTestFormComponent {
public:
    using TTestFormComponent::TTestFormComponent;
    HWND Popup = nullptr;
    HWND GetPopupHandle() override { return Popup; }
};

class ScrollTest : public ::testing::Test {
protected:
    // 50 x 102 with a one-pixel border: a page of 100, the vertical bar at x 39..48, y 1..100.
    static constexpr Integer BarX = 44;

    void SetUp() override {
        if (THeadlessBackend* b = HeadlessBackend()) b->SetKeyboardRepeat(1, 31); // 400 ms, then 14 ms
        FOldClock = SetTimerClock(&Clock);
        Form = new TForm(nullptr);
        Form->SetBounds(100, 100, 300, 300);
        Form->SetClientSize(200, 150);
        Form->Show();
        Frame = new TPopupFrame(Form);
        Frame->Back.SetSize(200, 150);
        Frame->Back.Clear(0xFF0000FF);
        C = new TTestScrollControl(Form);
        C->SetDDForm(Frame);
        C->SetBounds(10, 10, 50, 102);
        C->SetColor(clWhite);
        C->SetParent(Form);
        C->VertScrollBar()->SetMax(999);
        C->DoUpdateScroll();
        PumpUi();
    }
    void TearDown() override {
        delete Form;
        PumpUi();
        SetTimerClock(FOldClock);
    }
    TVynVirtualScroll* Vert() { return C->VertScrollBar(); }

    void Move(Integer X, Integer Y, bool Held = false) {
        C->Perform(WM_MOUSEMOVE, Held ? MK_LBUTTON : 0, MAKELPARAM(Word(X), Word(Y)));
    }
    void Press(Integer X, Integer Y) {
        Move(X, Y);
        C->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(Word(X), Word(Y)));
    }
    void Release(Integer X, Integer Y) { C->Perform(WM_LBUTTONUP, 0, MAKELPARAM(Word(X), Word(Y))); }
    // The same through the window system, at the control's client point: the press gives the
    // control the mouse capture, so a release or a move anywhere comes back to it.
    void PointerMove(Integer X, Integer Y) {
        HeadlessBackend()->MouseMove(C->ClientToScreen({X, Y}));
        Application->ProcessMessages();
    }
    void PointerDown(Integer X, Integer Y) {
        PointerMove(X, Y);
        HeadlessBackend()->MouseDown(C->ClientToScreen({X, Y}));
        Application->ProcessMessages();
    }
    void PointerUp(Integer X, Integer Y) {
        HeadlessBackend()->MouseUp(C->ClientToScreen({X, Y}));
        Application->ProcessMessages();
    }
    void Step(UInt64 Ms) {
        Clock.Advance(Ms);
        Application->ProcessMessages();
    }
    // The control's picture after a full repaint.
    TColor32 Pixel(Integer X, Integer Y) {
        C->UpdateControlCanvas();
        PumpUi();
        return C->Buffer()->Pixel(X, Y);
    }

    TTestTimerClock Clock{1000};
    TForm* Form = nullptr;
    TPopupFrame* Frame = nullptr;
    TTestScrollControl* C = nullptr;

private:
    TTimerClock* FOldClock = nullptr;
};
