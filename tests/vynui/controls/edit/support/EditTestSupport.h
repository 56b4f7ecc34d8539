#pragma once
// An edit box on a shown form bound to a plain frame, driven through the headless window system:
// typed text, keys with modifiers, pointer presses at client points, the clipboard, a stepped clock.

#include "vynui/core/support/VynCoreTestSupport.h"

#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Windows.h"
#include "vynui/controls/VynCustomEdit.h"

class EditTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        FOldClock = SetTimerClock(&Clock);
        Form = new TForm(nullptr);
        Form->SetBorderStyle(bsSingle);
        Form->SetBounds(100, 100, 400, 300);
        Form->SetClientSize(380, 260);
        Frame = new TTestFormComponent(Form);
        Frame->Back.SetSize(380, 260);
        Frame->Back.Clear(0xFFFFFFFF);
        E = NewEdit(20, 20);
        Form->Show();
        PumpUi();
        E->SetFocus();
        PumpUi();
        Clipboard()->SetAsText("");
    }
    void TearDown() override {
        Key(VK_SHIFT);
        Key(VK_CONTROL);
        delete Form;
        PumpUi();
        SetTimerClock(FOldClock);
    }
    TVynCustomEdit* NewEdit(Integer X, Integer Y) {
        auto* e = new TVynCustomEdit(Form);
        e->SetDDForm(Frame);
        e->SetBounds(X, Y, 186, 25);
        e->Font()->SetName("Arial");
        e->Font()->SetHeight(-13);
        e->SetParent(Form);
        return e;
    }
    THeadlessBackend& B() { return *HeadlessBackend(); }
    void Type(const String& S) {
        B().TypeText(S);
        PumpUi();
    }
    void Key(Word VK, Cardinal Shift = 0) {
        B().Key(VK, Shift);
        PumpUi();
    }
    // A typed control character (Ctrl+letter) as the keyboard makes it.
    void Ctrl(char Letter) {
        Key(Word(Letter), bsCtrl);
        Key(VK_CONTROL); // and let go of Ctrl
    }
    void Down(TVynCustomEdit* C, TPoint P, int Button = 0, int Clicks = 1) {
        TPoint s = C->ClientToScreen(P);
        B().MouseMove(s);
        B().MouseDown(s, Button, 0, Clicks);
        PumpUi();
    }
    void Up(TVynCustomEdit* C, TPoint P, int Button = 0) {
        B().MouseUp(C->ClientToScreen(P), Button);
        PumpUi();
    }
    void Click(TVynCustomEdit* C, TPoint P, int Button = 0) {
        Down(C, P, Button);
        Up(C, P, Button);
    }
    void Step(UInt64 Ms) {
        Clock.Advance(Ms);
        PumpUi();
    }
    // The client x at which the caret stands before character I.
    Integer XBefore(TVynCustomEdit* C, Integer I) {
        TBitmap32 m;
        m.SetFont(*C->Font());
        return C->GetLeftInset() + m.TextWidth(Utf32ToUtf8(Utf8ToUtf32(C->Text()).substr(0, size_t(I))));
    }

    TTestTimerClock Clock{1000};
    TForm* Form = nullptr;
    TTestFormComponent* Frame = nullptr;
    TVynCustomEdit* E = nullptr;

private:
    TTimerClock* FOldClock = nullptr;
};
