// A popup menu under the mouse and the keys: the hover delay of sub-menus, what makes a click,
// check items that keep the menu open, right-click mode, closing on a press elsewhere, shortcuts and
// keyboard navigation, and a menu or its items freed while it shows.

#include "support/MenuTestSupport.h"

namespace {

using MenuInputTest = MenuTestBase;

TEST_F(MenuInputTest, ASubMenuOpensOnlyAfterTheItemWasHovered300Ms) {
    AddItems(Menu->MenuItems(), 3);
    TVynMenuItem* parent = Menu->Get(0);
    AddItems(parent->MenuChilds(), 2);
    int shown = 0;
    Menu->OnSubMenuShow = [&](TObject* S) {
        EXPECT_EQ(S, parent);
        ++shown;
    };
    Menu->Popup(300, 300, false);
    Move(At(0, parent));
    EXPECT_EQ(Menu->ItemMouseOver(), parent);
    Step(299);
    EXPECT_EQ(L(1).Form, nullptr);
    Move(At(0, Menu->Get(1)));
    Step(400);
    EXPECT_EQ(L(1).Form, nullptr);
    EXPECT_EQ(shown, 0);
    Move(At(0, parent));
    Step(300);
    ASSERT_NE(L(1).Form, nullptr);
    EXPECT_EQ(shown, 1);
    // The open parent shows highlighted in level 1, as the hovered item does.
    const TRect r = parent->ItemRect();
    EXPECT_EQ(L(0).Draw->Pixel(r.Left + 1, r.Top + 1), 0xFFA6CAF0u);
    // Onto another first-level item: the second level goes.
    Move(At(0, Menu->Get(2)));
    EXPECT_EQ(L(1).Form, nullptr);
    EXPECT_EQ(Menu->MainItemRoot(), nullptr);
}

TEST_F(MenuInputTest, PressOnOneItemAndReleaseOnAnotherClicksNothing) {
    AddItems(Menu->MenuItems(), 3);
    std::vector<std::string> clicks;
    for (int i = 0; i < 3; ++i)
        Menu->Get(i)->OnClick = [&clicks, i](TObject*) { clicks.push_back(std::to_string(i)); };
    std::vector<bool> closes;
    Menu->OnMenuClose = [&](TObject*, bool Normal) { closes.push_back(Normal); };
    Menu->Popup(300, 300, false);
    Down(At(0, Menu->Get(0)));
    EXPECT_EQ(Menu->ItemMouseDown(), Menu->Get(0));
    Move(At(0, Menu->Get(1)));
    EXPECT_EQ(Menu->ItemMouseDown(), nullptr);
    Up(At(0, Menu->Get(1)));
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(Menu->MenuShowing());
    Click(At(0, Menu->Get(2)));
    EXPECT_EQ(clicks, (std::vector<std::string>{"2"}));
    EXPECT_FALSE(Menu->MenuShowing());
    EXPECT_EQ(closes, (std::vector<bool>{true}));
    // A disabled item and a separator take no press.
    Menu->Get(1)->SetEnabled(false);
    Menu->Popup(300, 300, false);
    Click(At(0, Menu->Get(1)));
    EXPECT_TRUE(Menu->MenuShowing());
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(MenuInputTest, WithAutoCloseOffTheMenuStaysAndShowsTheToggledCheckMark) {
    AddItems(Menu->MenuItems(), 2);
    TVynMenuItem* it = Menu->Get(0);
    it->SetAutoCheck(true);
    it->SetAutoClose(false);
    int clicks = 0;
    it->OnClick = [&](TObject*) { ++clicks; };
    Menu->Popup(300, 300, false);
    // The check column left of the caption, before and after.
    const TRect r = it->ItemRect();
    const TRect column{r.Left + 2, r.Top + 2, r.Left + 20, r.Bottom - 2};
    auto darkIn = [&](const TRect& R) {
        int n = 0;
        for (Integer y = R.Top; y < R.Bottom; ++y)
            for (Integer x = R.Left; x < R.Right; ++x)
                if (RedComponent(L(0).Draw->Pixel(x, y)) < 0xC0) ++n;
        return n;
    };
    const int before = darkIn(column);
    Click(At(0, it));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(it->Checked());
    ASSERT_TRUE(Menu->MenuShowing());
    EXPECT_FALSE(it->CheckRect().IsEmpty());
    EXPECT_GT(darkIn(column), before + 5);
    Click(At(0, it));
    EXPECT_FALSE(it->Checked());
    EXPECT_EQ(clicks, 2);
    // Radio items of a group: checking one unchecks the others.
    TVynMenuItem* b = Menu->Get(1);
    for (TVynMenuItem* x : {it, b}) {
        x->SetRadioItem(true);
        x->SetGroupIndex(3);
        x->SetAutoCheck(true);
        x->SetAutoClose(false);
    }
    Click(At(0, it));
    Click(At(0, b));
    EXPECT_FALSE(it->Checked());
    EXPECT_TRUE(b->Checked());
}

TEST_F(MenuInputTest, RightClickModeKeepsTheMenuOpenWhenItsWindowIsDeactivated) {
    AddItems(Menu->MenuItems(), 2);
    TVynMenuItem* parent = Menu->Get(1);
    AddItems(parent->MenuChilds(), 2);
    TVynMenuItem* sub = parent->MenuChilds()->Items(0);
    AddItems(sub->MenuChilds(), 2);
    // Without a handler a right click is no right-click mode: deactivation closes.
    Menu->Popup(300, 300, true);
    ASSERT_EQ(GetActiveWindow(), Menu->MenuHandle());
    Click(At(0, Menu->Get(0)), 1);
    EXPECT_FALSE(Menu->RightMode());
    SetActiveWindow(Form->Handle());
    PumpUi();
    EXPECT_FALSE(Menu->MenuShowing());

    std::vector<TVynMenuItem*> right;
    Menu->OnMenuItemRightClick = [&](TObject*, TVynMenuItem* I) { right.push_back(I); };
    Menu->Popup(300, 300, true);
    Click(At(0, Menu->Get(0)), 1);
    EXPECT_TRUE(Menu->RightMode());
    EXPECT_EQ(right, (std::vector<TVynMenuItem*>{Menu->Get(0)}));
    SetActiveWindow(Form->Handle());
    PumpUi();
    EXPECT_TRUE(Menu->MenuShowing());
    Menu->CloseMenu(true);
    EXPECT_FALSE(Menu->RightMode());

    // On the third level a right release always enters right-click mode.
    Menu->OnMenuItemRightClick = nullptr;
    Menu->Popup(300, 300, true);
    OpenChildren(0, parent);
    OpenChildren(1, sub);
    ASSERT_NE(L(2).Form, nullptr);
    Click(At(2, sub->MenuChilds()->Items(1)), 1);
    EXPECT_TRUE(Menu->RightMode());
    SetActiveWindow(Form->Handle());
    PumpUi();
    EXPECT_TRUE(Menu->MenuShowing());
}

// A windowed control that takes the focus and notes presses.
class TFocusBox : public TCustomControl {
public:
    explicit TFocusBox(TComponent* O) : TCustomControl(O) { SetTabStop(true); }
    int Presses = 0;

protected:
    void MouseDown(TMouseButton B, TShiftState S, Integer X, Integer Y) override {
        ++Presses;
        TCustomControl::MouseDown(B, S, X, Y);
    }
};

TEST_F(MenuInputTest, APressElsewhereClosesTheMenuReachesWhatIsThereAndLeavesTheFocus) {
    auto* box = new TFocusBox(Form);
    box->SetBounds(10, 10, 100, 30);
    box->SetParent(Form);
    auto* other = new TFocusBox(Form);
    other->SetBounds(10, 200, 100, 30);
    other->SetParent(Form);
    PumpUi();
    box->SetFocus();
    AddItems(Menu->MenuItems(), 2);
    std::vector<bool> closes;
    Menu->OnMenuClose = [&](TObject*, bool Normal) { closes.push_back(Normal); };
    Menu->Popup(400, 150, false);
    ASSERT_TRUE(Menu->MenuShowing());
    EXPECT_EQ(GetCapture(), Menu->MenuHandle());
    EXPECT_TRUE(Form->Active());
    EXPECT_TRUE(box->Focused());
    // Hovering and clicking the menu leaves activation and focus with the form.
    Move(At(0, Menu->Get(0)));
    EXPECT_TRUE(box->Focused());
    // A press on the desktop beyond every window.
    Click({1500, 900});
    EXPECT_FALSE(Menu->MenuShowing());
    EXPECT_EQ(closes, (std::vector<bool>{true}));
    EXPECT_TRUE(box->Focused());
    EXPECT_EQ(GetCapture(), nullptr);
    // A press on another control of the form closes the menu and reaches the control.
    Menu->Popup(400, 150, false);
    Click(other->ClientToScreen({5, 5}));
    EXPECT_FALSE(Menu->MenuShowing());
    EXPECT_EQ(other->Presses, 1);
}

TEST_F(MenuInputTest, TheFrameMessagesAndTheApplicationsDeactivationCloseTheMenu) {
    AddItems(Menu->MenuItems(), 2);
    for (UINT msg : {VYN_CLOSEPOPUP1, VYN_CLOSEPOPUP2, VYN_CLOSEPOPUP4}) {
        Menu->Popup(300, 300, false);
        PostMessage(Menu->MenuHandle(), msg, 0, 0);
        PumpUi();
        EXPECT_FALSE(Menu->MenuShowing()) << msg;
    }
    // A control's press closes it unless presses are not accepted yet; then only the next does.
    Menu->Popup(300, 300, false);
    Menu->SetAcceptMouseDown(false);
    SendMessage(Menu->MenuHandle(), VYN_CLOSEPOPUPMOUSE, 0, 0);
    EXPECT_TRUE(Menu->MenuShowing());
    EXPECT_TRUE(Menu->AcceptMouseDown());
    SendMessage(Menu->MenuHandle(), VYN_CLOSEPOPUPMOUSE, 0, 0);
    EXPECT_FALSE(Menu->MenuShowing());
    Menu->Popup(300, 300, false);
    SendMessage(Menu->MenuHandle(), WM_ACTIVATEAPP, 0, 0);
    EXPECT_FALSE(Menu->MenuShowing());
    // Opening another menu closes the first.
    auto* second = new TVynPopupMenu(Form);
    AddItems(second->MenuItems(), 1);
    Menu->Popup(300, 300, false);
    second->Popup(600, 300, false);
    EXPECT_FALSE(Menu->MenuShowing());
    EXPECT_TRUE(second->MenuShowing());
    TMessage m{VYN_CLOSEPOPUP1, 0, 0, 0};
    second->Dispatch(m);
    EXPECT_FALSE(second->MenuShowing());
}

TEST_F(MenuInputTest, ShortcutsAndTheNavigationKeysWork) {
    AddItems(Menu->MenuItems(), 3);
    Menu->Get(1)->SetCaption("-");
    TVynMenuItem* cut = Menu->Get(2);
    cut->SetShortCut(ShortCut('X', ssCtrl));
    EXPECT_EQ(ShortCutToText(cut->ShortCut()), "Ctrl+X");
    EXPECT_EQ(TextToShortCut("Ctrl+X"), cut->ShortCut());
    EXPECT_EQ(TextToShortCut("None"), scNone);
    EXPECT_EQ(Menu->ShortCutList(), (std::vector<TVynMenuItem*>{cut}));
    std::vector<std::string> clicks;
    Menu->Get(0)->OnClick = [&](TObject*) { clicks.push_back("0"); };
    cut->OnClick = [&](TObject*) { clicks.push_back("cut"); };
    auto key = [&](Word K) {
        TMessage m{WM_KEYDOWN, K, 1, 0};
        return Menu->DoWithShortCut(m);
    };
    // Ctrl held: the shortcut closes the open menu and clicks its item.
    TBackendEvent ctrl;
    ctrl.Kind = TBackendEventKind::KeyDown;
    ctrl.Key = VK_CONTROL;
    ctrl.Shift = bsCtrl;
    DispatchBackendEvent(ctrl);
    Menu->Popup(300, 300, false);
    EXPECT_TRUE(key('X'));
    EXPECT_FALSE(Menu->MenuShowing());
    EXPECT_EQ(clicks, (std::vector<std::string>{"cut"}));
    EXPECT_FALSE(key('Q'));
    ctrl.Kind = TBackendEventKind::KeyUp;
    ctrl.Shift = 0;
    DispatchBackendEvent(ctrl);
    EXPECT_FALSE(key('X'));
    // Down twice skips the separator; Up goes back; Return clicks.
    Menu->Popup(300, 300, false);
    EXPECT_TRUE(key(VK_DOWN));
    EXPECT_EQ(Menu->ItemMouseOver(), Menu->Get(0));
    EXPECT_TRUE(key(VK_DOWN));
    EXPECT_EQ(Menu->ItemMouseOver(), cut);
    EXPECT_TRUE(key(VK_UP));
    EXPECT_TRUE(key(VK_RETURN));
    EXPECT_EQ(clicks.back(), "0");
    EXPECT_FALSE(Menu->MenuShowing());
    Menu->Popup(300, 300, false);
    EXPECT_TRUE(key(VK_ESCAPE));
    EXPECT_FALSE(Menu->MenuShowing());
}

TEST_F(MenuInputTest, AMenuFreedFromItsOwnClickHandlerIsNotTouchedAgain) {
    AddItems(Menu->MenuItems(), 2);
    bool clicked = false;
    Menu->Get(0)->OnClick = [&](TObject*) {
        clicked = true;
        delete Menu;
        Menu = nullptr;
    };
    Menu->Popup(300, 300, false);
    TPoint p = At(0, Menu->Get(0));
    Click(p);
    EXPECT_TRUE(clicked);
    PumpUi();
    Move({p.X + 1, p.Y});
    // The same with the menu kept open by the item.
    Menu = new TVynPopupMenu(Form);
    AddItems(Menu->MenuItems(), 2);
    Menu->Get(1)->SetAutoClose(false);
    Menu->Get(1)->OnClick = [&](TObject*) {
        delete Menu;
        Menu = nullptr;
    };
    Menu->Popup(300, 300, false);
    p = At(0, Menu->Get(1));
    Click(p);
    EXPECT_EQ(Menu, nullptr);
    PumpUi();
    Click(p);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MenuInputTest, ItemsChangedOrFreedWhileTheMenuShowsAreForgotten) {
    AddItems(Menu->MenuItems(), 3);
    TVynMenuItem* parent = Menu->Get(0);
    AddItems(parent->MenuChilds(), 3);
    Menu->Popup(300, 300, false);
    OpenChildren(0, parent);
    ASSERT_NE(L(1).Form, nullptr);
    TVynMenuItem* child = parent->MenuChilds()->Items(1);
    Move(At(1, child));
    EXPECT_EQ(Menu->ItemMouseOver(), child);
    // The hovered child goes, then the parent of the open level.
    parent->DeleteItem(child);
    EXPECT_EQ(Menu->ItemMouseOver(), nullptr);
    PumpUi();
    Menu->DeleteItem(parent);
    EXPECT_EQ(L(1).Form, nullptr);
    EXPECT_EQ(Menu->MainItemRoot(), nullptr);
    PumpUi();
    ASSERT_TRUE(Menu->MenuShowing());
    EXPECT_EQ(Menu->Count(), 2);
    // Everything cleared from a handler in the middle of a move.
    Menu->OnMenuItemMouseMove = [&](TObject*, TVynMenuItem*, TShiftState, Integer, Integer, bool&) {
        Menu->Clear();
    };
    Move(At(0, Menu->Get(1)));
    PumpUi();
    Move({350, 320});
    Click({350, 320});
    EXPECT_EQ(Menu->Count(), 0);
    EXPECT_TRUE(Menu->ShortCutList().empty());
}

TEST_F(MenuInputTest, AMenuWithoutAFrameReportsItsWindowAndFreeingItWhileOpenClosesIt) {
    AddItems(Menu->MenuItems(), 2);
    HWND shown = nullptr, hidden = nullptr;
    Menu->OnPopupShow = [&](TObject*, HWND H) { shown = H; };
    Menu->OnPopupHide = [&](TObject*, HWND H) { hidden = H; };
    Menu->Popup(300, 300, false);
    EXPECT_NE(shown, nullptr);
    EXPECT_EQ(shown, Menu->MenuHandle());
    Menu->CloseMenu(false);
    EXPECT_EQ(hidden, shown);
    Menu->Popup(300, 300, false);
    HWND h = Menu->MenuHandle();
    delete Menu;
    Menu = nullptr;
    PumpUi();
    EXPECT_FALSE(IsTreeWindow(h));
    EXPECT_EQ(GetCapture(), nullptr);
}

} // namespace
