#pragma once
// A combo box set up as the main window's language selector, on a shown form whose frame tracks
// popups as the form frame does (one open popup; a new one or a press on a control tells it to
// close), driven through the headless window system: pointer and keys at screen points, typed text,
// a stepped timer clock, and a recorder of the events in order.

#include "vynui/core/support/PointerSteps.h"
#include "vynui/core/support/VynCoreTestSupport.h"

#include "platform/ui/Forms.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Windows.h"
#include "vynui/controls/VynComboBox.h"
#include "vynui/controls/VynScrollBar.h"
#include "vynui/core/VynUIUtils.h"
#include "vynui/skin/VynColorManager.h"
#include "vynui/skin/support/SvgTestSupport.h"

#include <optional>

#include <ostream>
#include <string>
#include <vector>

inline std::ostream& operator<<(std::ostream& os, const TRect& r) {
    return os << "(" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << ")";
}

// The form frame's popup tracking: showing a popup posts the close message to the one open before,
// a press on a control posts the "a control was pressed" message to the open one.
class TTrackingFrame : public TTestFormComponent {
public:
    using TTestFormComponent::TTestFormComponent;
    HWND Open = nullptr;
    std::vector<std::string> Log;
    HWND GetPopupHandle() override { return Open; }
    bool IsMenuShow() override { return Open != nullptr; }
    void MenuShow(HWND H) override {
        if (Open && Open != H) PostMessage(Open, VYN_CLOSEPOPUP2, 0, 0);
        Open = H;
        Log.push_back("show");
    }
    void MenuClose(HWND H) override {
        if (H == Open) Open = nullptr;
        Log.push_back("close");
    }
    void CtrlMouseDown(TControl* C) override {
        TTestFormComponent::CtrlMouseDown(C);
        if (Open) PostMessage(Open, VYN_CLOSEPOPUPMOUSE, 0, 0);
    }
};

class ComboTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        // The sizes the tests expect are the design's at 96 dpi, whatever density TOLVIX_DPI gives
        // the screen (which would scale the form and its controls when it shows).
        FDensity.emplace(96);
        FOldClock = SetTimerClock(&Clock);
        Form = new TForm(nullptr);
        Form->SetBorderStyle(bsSingle);
        Form->SetBounds(100, 100, 420, 340);
        Form->SetClientSize(400, 300);
        Form->SetColor(clWhite);
        Frame = new TTrackingFrame(Form);
        Frame->Back.SetSize(400, 300);
        Frame->Back.Clear(0xFFFFFFFF);
        C = NewSelector(79, 3);
        Other = new TVynCustomEdit(Form);
        Other->SetDDForm(Frame);
        Other->SetBounds(20, 200, 120, 25);
        Other->SetParent(Form);
        Form->Show();
        PumpUi();
        C->SetFocus();
        PumpUi();
    }
    void TearDown() override {
        delete Form;
        PumpUi();
        SetTimerClock(FOldClock);
        FDensity.reset();
    }

    // As the main window builds its language selector: drop-down list, triangle button, rows of
    // 22, 8 of them, no animation, a 6-pixel grey shadow, spacing 4 and the other margins 2.
    TVynComboBox* NewSelector(Integer X, Integer Y) {
        auto* c = new TVynComboBox(Form);
        c->SetDDForm(Frame);
        c->SetBounds(X, Y, 186, 25);
        c->SetStyle(CbsDropDownList);
        c->SetBtnStyle(VcsTriangle);
        c->SetUseSvgRes(false);
        c->Font()->SetName("Arial Narrow");
        c->Font()->SetHeight(-13);
        c->Font()->SetColor(TColor(0x00383838));
        TVynComboBoxSetting* s = c->Setting();
        s->SetItemHeight(22);
        s->SetDropDownCount(8);
        s->SetDropAnimate(false);
        s->SetShadowWidth(6);
        s->SetShadowColor(clGray);
        s->SetShowCheckBox(false);
        c->SetAutoCloseUp(true);
        TVynComboBoxMarginSet* m = c->MarginSet();
        m->SetItem(2);
        m->SetBtn(2);
        m->SetSpace(4);
        m->SetCheckBox(2);
        m->SetImgList(2);
        m->SetTxt(2);
        c->SetShowEditMenu(false);
        c->OnBorderSelect = [](TObject*, TColor& A) { A = TColor(14408667); };
        c->SetParent(Form);
        return c;
    }
    // Items "Item 0" ... "Item N-1".
    void Fill(int N, TVynComboBox* To = nullptr) {
        for (int i = 0; i < N; ++i)
            (To ? To : C)->AddItem()->SetCaption("Item " + std::to_string(i));
    }
    TVynCboxItem* It(int I) { return C->Items()->Items(I); }

    THeadlessBackend& B() { return *HeadlessBackend(); }
    TPoint At(TPoint Client, TControl* Of = nullptr) { return (Of ? Of : C)->ClientToScreen(Client); }
    // The screen point in the middle of a row of the open list.
    TPoint Row(const TVynCboxItem* Item) {
        const TRect r = Item->ItemRect();
        const TRect l = C->ListBounds();
        return {l.Left + (r.Left + r.Right) / 2, l.Top + (r.Top + r.Bottom) / 2};
    }
    TPoint InList(TPoint P) { return {C->ListBounds().Left + P.X, C->ListBounds().Top + P.Y}; }
    void Move(TPoint Screen) { MovePointer(Screen); }
    void Down(TPoint Screen, int Button = 0) { PressPointer(Screen, Button); }
    void Up(TPoint Screen, int Button = 0) { ReleasePointer(Screen, Button); }
    void Click(TPoint Screen, int Button = 0) { ClickPointer(Screen, Button); }
    // A click on the control's text area, left of the button.
    void ClickText() { Click(At({40, 12})); }
    void ClickButton() {
        const TRect b = C->BtnRect();
        Click(At({(b.Left + b.Right) / 2, 12}));
    }
    void Key(Word VK, Cardinal Shift = 0) {
        B().Key(VK, Shift);
        PumpUi();
    }
    void Type(const String& S) {
        B().TypeText(S);
        PumpUi();
    }
    void Wheel(TPoint Screen, int Delta) {
        B().Wheel(Screen, Delta);
        PumpUi();
    }
    TColor32 ListPixel(Integer X, Integer Y) { return C->ListBuffer()->Pixel(X, Y); }

    TTestTimerClock Clock{1000};
    TForm* Form = nullptr;
    TTrackingFrame* Frame = nullptr;
    TVynComboBox* C = nullptr;
    TVynCustomEdit* Other = nullptr;

private:
    TTimerClock* FOldClock = nullptr;
    std::optional<TScreenDensity> FDensity;
};

// The events of a combo box, in order, as short names.
struct TComboEventLog {
    std::vector<std::string> Events;
    void Attach(TVynComboBox* C) {
        C->OnChange = [this](TObject*) { Events.push_back("change"); };
        C->OnItemClick = [this](TObject*, TVynCboxItem* I) { Events.push_back("click " + I->Caption()); };
        C->OnItemMouseDown = [this](TObject*, TVynCboxItem* I, TMouseButton, TShiftState, Integer, Integer,
                                    bool&) { Events.push_back("down " + I->Caption()); };
        C->OnItemMouseUp = [this](TObject*, TVynCboxItem* I, TMouseButton, TShiftState, Integer, Integer, bool&) {
            Events.push_back("up " + I->Caption());
        };
        C->OnDropFormClose = [this](TObject*) { Events.push_back("closed"); };
        C->OnBtnClick = [this](TObject*) { Events.push_back("button"); };
    }
};
