// What the display says about our windows reaching the window system: another program taking the
// display's focus deactivates the program and giving it back reactivates it, with the messages a
// click into another program sends; a window's styles reach its native frame as they change.

#include "support/UiHarness.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/Messages.h"

namespace {

class DisplayFocusTest : public UiTest {
protected:
    void FocusEvent(TBackendEventKind Kind, TForm* F) {
        TBackendEvent E;
        E.Kind = Kind;
        E.Window = Native(F);
        B().PushEvent(E);
        Pump();
    }
    TNativeWindow Native(TForm* F) {
        for (TNativeWindow W : B().WindowIds())
            if (const auto* S = B().Window(W); S && S->Visible && S->Params.Title == F->Caption()) return W;
        return 0;
    }
};

TEST_F(DisplayFocusTest, AnotherProgramTakingTheFocusDeactivatesAndGivingItBackReactivates) {
    TForm* f = NewForm(200, 100);
    f->SetCaption("main");
    auto* edit = new TFillControl(f, clRed);
    edit->SetBounds(0, 0, 50, 50);
    edit->SetTabStop(true);
    edit->SetParent(f);
    Pump();
    edit->SetFocus();
    ASSERT_TRUE(f->Active());
    ASSERT_NE(Native(f), TNativeWindow(0));

    std::vector<std::string> log;
    f->OnActivate = [&](TObject*) { log.push_back("form on"); };
    f->OnDeactivate = [&](TObject*) { log.push_back("form off"); };
    Application->OnActivate = [&](TObject*) { log.push_back("app on"); };
    Application->OnDeactivate = [&](TObject*) { log.push_back("app off"); };

    // A screen reader hears the frame's state change, and later that it is in front again.
    TAccRecorder Acc;
    f->Accessible();
    auto FrameEvent = [&](TAccEvent Event, bool& ActiveThen) {
        for (const TAccRecord& R : Acc.Records())
            if (R.Event == Event && R.Role == arFrame) {
                ActiveThen = R.States.Contains(asActive);
                return true;
            }
        return false;
    };
    bool ActiveThen = true;

    FocusEvent(TBackendEventKind::FocusOut, f);
    EXPECT_EQ(log, (std::vector<std::string>{"form off", "app off"}));
    EXPECT_TRUE(FrameEvent(aeStateChange, ActiveThen));
    EXPECT_FALSE(ActiveThen);
    EXPECT_FALSE(f->Active());
    EXPECT_FALSE(Application->Active());
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    // Keys typed meanwhile belong to the other program.
    std::string typed;
    edit->OnKeyPress = [&](TObject*, char32_t& k) { typed += char(k); };
    Type("x");
    EXPECT_EQ(typed, "");

    log.clear();
    Acc.Clear();
    FocusEvent(TBackendEventKind::FocusIn, f);
    EXPECT_EQ(log, (std::vector<std::string>{"app on", "form on"}));
    EXPECT_TRUE(FrameEvent(aeForeground, ActiveThen));
    EXPECT_TRUE(ActiveThen);
    EXPECT_TRUE(f->Active());
    EXPECT_TRUE(Application->Active());
    // The focus comes back to the control that had it.
    EXPECT_TRUE(edit->Focused());
    Type("y");
    EXPECT_EQ(typed, "y");

    Application->OnActivate = nullptr;
    Application->OnDeactivate = nullptr;
}

TEST_F(DisplayFocusTest, ALossOfAHiddenWindowOrWhileInactiveChangesNothing) {
    TForm* a = NewForm(100, 100);
    a->SetCaption("a");
    TForm* b = NewForm(100, 100);
    b->SetCaption("b");
    Pump();
    const TNativeWindow Gone = Native(b);
    // b goes: a is active, and the display's late word about b means nothing.
    b->Hide();
    Pump();
    ASSERT_TRUE(a->Active());
    int deactivations = 0;
    a->OnDeactivate = [&](TObject*) { ++deactivations; };
    TBackendEvent E;
    E.Kind = TBackendEventKind::FocusOut;
    E.Window = Gone;
    B().PushEvent(E);
    Pump();
    EXPECT_TRUE(a->Active());
    EXPECT_EQ(deactivations, 0);
    // Deactivated once, a second loss sends nothing more.
    FocusEvent(TBackendEventKind::FocusOut, a);
    FocusEvent(TBackendEventKind::FocusOut, a);
    EXPECT_EQ(deactivations, 1);
}

TEST_F(DisplayFocusTest, GivingTheFocusBackToTheDisabledOwnerOfAModalFormActivatesTheForm) {
    TForm* owner = NewForm(200, 100);
    owner->SetCaption("owner");
    auto* modal = new TForm(owner);
    modal->SetCaption("modal");
    modal->SetBounds(150, 150, 120, 90);
    modal->Show();
    Pump();
    owner->SetEnabled(false);
    ASSERT_TRUE(modal->Active());
    FocusEvent(TBackendEventKind::FocusOut, modal);
    ASSERT_FALSE(Application->Active());
    // The desktop's taskbar button names the owner.
    FocusEvent(TBackendEventKind::FocusIn, owner);
    EXPECT_TRUE(Application->Active());
    EXPECT_TRUE(modal->Active());
    EXPECT_FALSE(owner->Active());
    EXPECT_EQ(GetActiveWindow(), modal->Handle());
    owner->SetEnabled(true);
    delete modal;
}

TEST_F(DisplayFocusTest, TheFramesButtonsFollowTheWindowsStyles) {
    TForm* f = NewForm(200, 100);
    f->SetCaption("styled");
    f->SetBorderIcons({biSystemMenu});
    Pump();
    const TNativeWindow W = Native(f);
    ASSERT_NE(W, TNativeWindow(0));
    struct {
        TBorderIcons Icons;
        TFormBorderStyle Style;
        bool Menu, Min, Max, Sizeable;
    } Cases[] = {
        {{biSystemMenu}, bsSingle, true, false, false, false},
        {{biSystemMenu, biMinimize}, bsSingle, true, true, false, false},
        {{biSystemMenu, biMinimize, biMaximize}, bsSizeable, true, true, true, true},
        // Without the system menu the frame has no buttons at all, as on Windows.
        {{biMinimize, biMaximize}, bsSingle, false, false, false, false},
    };
    for (const auto& C : Cases) {
        f->SetBorderIcons(C.Icons);
        f->SetBorderStyle(C.Style);
        Pump();
        // The same native window, told of its new styles.
        const auto* S = B().Window(W);
        ASSERT_NE(S, nullptr);
        EXPECT_EQ(S->Params.SystemMenu, C.Menu);
        EXPECT_EQ(S->Params.MinimizeBox, C.Min);
        EXPECT_EQ(S->Params.MaximizeBox, C.Max);
        EXPECT_EQ(S->Params.Resizable, C.Sizeable);
    }
}

} // namespace
