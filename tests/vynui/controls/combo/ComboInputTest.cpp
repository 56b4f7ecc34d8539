// The combo box under the mouse and the keys: choosing a row and the events it fires in order, the
// drop-down list style (a click anywhere toggles, typing does nothing), keyboard navigation of the
// open list, Up and Down in the editable styles, completion and auto drop-down by containment, and
// every way the list closes while the keyboard focus stays with the control.

#include "support/ComboTestSupport.h"

#include "vynui/form/VynPopupMenu.h"

namespace {

using ComboInputTest = ComboTestBase;

TEST_F(ComboInputTest, AClickOnTheFourthRowChoosesItFiresOnChangeOnceAndClosesTheList) {
    Fill(10);
    TComboEventLog log;
    log.Attach(C);
    ClickText();
    ASSERT_TRUE(C->FormShowing());
    EXPECT_EQ(Frame->Open, C->ListForm()->Handle());
    Click(Row(It(3)));
    EXPECT_EQ(C->ItemIndex(), 3);
    EXPECT_EQ(C->Text(), "Item 3");
    EXPECT_FALSE(C->FormShowing());
    EXPECT_EQ(Frame->Open, nullptr);
    EXPECT_EQ(log.Events, (std::vector<std::string>{"down Item 3", "up Item 3", "change", "click Item 3", "closed"}));
    EXPECT_TRUE(C->Focused());
    // The same caption again: a click, but no change.
    log.Events.clear();
    ClickText();
    Click(Row(It(3)));
    EXPECT_EQ(log.Events, (std::vector<std::string>{"down Item 3", "up Item 3", "click Item 3", "closed"}));
}

TEST_F(ComboInputTest, PressAndReleaseDecideWhatARowClickIs) {
    Fill(5);
    TComboEventLog log;
    log.Attach(C);
    ClickText();
    // Released beside every row (on the shadow): nothing is chosen, the list stays.
    Down(Row(It(1)));
    Move(InList({2, 40}));
    Up(InList({2, 40}));
    EXPECT_EQ(C->ItemIndex(), -1);
    EXPECT_TRUE(C->FormShowing());
    // A handled release chooses nothing.
    C->OnItemMouseUp = [](TObject*, TVynCboxItem*, TMouseButton, TShiftState, Integer, Integer, bool& H) {
        H = true;
    };
    Click(Row(It(2)));
    EXPECT_EQ(C->ItemIndex(), -1);
    EXPECT_TRUE(C->FormShowing());
    C->OnItemMouseUp = nullptr;
    // Without AutoCloseUp the list stays open after the choice.
    C->SetAutoCloseUp(false);
    Click(Row(It(2)));
    EXPECT_EQ(C->ItemIndex(), 2);
    EXPECT_TRUE(C->FormShowing());
    // A row with an image hands its index to the control, unless the handler keeps it.
    It(4)->SetImgIndex(7);
    PumpUi();
    std::vector<Integer> asked;
    C->OnImgIndexChange = [&](TObject*, Integer N, bool& H) {
        asked.push_back(N);
        H = N == 9;
    };
    Click(Row(It(4)));
    EXPECT_EQ(C->ImgIndex(), 7);
    It(4)->SetImgIndex(9);
    PumpUi();
    Click(Row(It(4)));
    EXPECT_EQ(C->ImgIndex(), 7);
    EXPECT_EQ(asked, (std::vector<Integer>{7, 9}));
}

TEST_F(ComboInputTest, InTheDropDownListStyleAClickAnywhereTogglesAndTypingDoesNothing) {
    Fill(4);
    C->SetItemIndex(1);
    TComboEventLog log;
    log.Attach(C);
    for (TPoint p : {TPoint{10, 12}, TPoint{90, 5}, TPoint{178, 20}}) {
        Click(At(p));
        EXPECT_TRUE(C->FormShowing()) << p.X;
        Click(At(p));
        EXPECT_FALSE(C->FormShowing()) << p.X;
    }
    // Each toggle closed the list once: it never opened again on the same click.
    EXPECT_EQ(std::count(log.Events.begin(), log.Events.end(), "closed"), 3);
    EXPECT_EQ(std::count(Frame->Log.begin(), Frame->Log.end(), "show"), 3);
    Type("Item 3");
    EXPECT_EQ(C->Text(), "Item 1");
    EXPECT_FALSE(C->FormShowing());
    // Closed, the arrows leave the selection alone in this style.
    Key(VK_DOWN);
    EXPECT_EQ(C->ItemIndex(), 1);
    EXPECT_EQ(C->Cursor(), crDefault);
}

TEST_F(ComboInputTest, WithTheListOpenTheKeysMoveThroughTheRowsAndEnterChooses) {
    Fill(20);
    C->SetItemIndex(2);
    TComboEventLog log;
    log.Attach(C);
    ClickText();
    Key(VK_DOWN);
    EXPECT_EQ(C->KeyItem(), It(3));
    EXPECT_EQ(C->ItemIndex(), 2);
    Key(VK_RETURN);
    EXPECT_EQ(C->ItemIndex(), 3);
    EXPECT_FALSE(C->FormShowing());
    EXPECT_EQ(std::count(log.Events.begin(), log.Events.end(), "change"), 1);
    // Page keys move by the eight rows and scroll the row into view; End and Home go to the ends.
    ClickText();
    Key(VK_NEXT);
    EXPECT_EQ(C->KeyItem(), It(11));
    EXPECT_EQ(C->DrawList().back(), It(11));
    Key(VK_END);
    EXPECT_EQ(C->KeyItem(), It(19));
    EXPECT_EQ(C->DrawList().back(), It(19));
    Key(VK_HOME);
    EXPECT_EQ(C->KeyItem(), It(0));
    EXPECT_EQ(C->DrawList().front(), It(0));
    Key(VK_UP);
    EXPECT_EQ(C->KeyItem(), It(0));
    // Escape closes without choosing.
    Key(VK_ESCAPE);
    EXPECT_FALSE(C->FormShowing());
    EXPECT_EQ(C->ItemIndex(), 3);
    EXPECT_TRUE(C->Focused());
}

TEST_F(ComboInputTest, InTheEditableStylesUpAndDownStepTheSelectionAndSelectTheText) {
    C->SetStyle(CbsDropDown);
    Fill(3);
    C->SetItemIndex(1);
    Key(VK_UP);
    EXPECT_EQ(C->ItemIndex(), 0);
    EXPECT_EQ(C->SelText(), "Item 0");
    Key(VK_UP);
    EXPECT_EQ(C->ItemIndex(), 0);
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(C->ItemIndex(), 2);
    EXPECT_EQ(C->Text(), "Item 2");
    // One item is simply selected, by either arrow.
    C->Items()->Clear();
    C->AddItem()->SetCaption("Only");
    C->SetItemIndex(-1);
    Key(VK_UP);
    EXPECT_EQ(C->ItemIndex(), 0);
    // Without items the arrows are the edit's: the caret moves.
    C->Items()->Clear();
    C->SetText("abc");
    C->SetSel(3, -1);
    Key(VK_UP);
    EXPECT_EQ(C->SelStart(), 2);
}

TEST_F(ComboInputTest, CompletionAndAutoDropDownMatchByContainmentIgnoringCase) {
    C->SetStyle(CbsDropDown);
    for (const char* s : {"English", "Deutsch", "Nederlands"})
        C->AddItem()->SetCaption(s);
    C->SetAutoComplete(true);
    C->SetText("");
    // "gl" stands inside "English" only: the suggestion is its caption past two characters.
    Type("gl");
    EXPECT_EQ(C->Text(), "gl");
    EXPECT_EQ(C->FitContent(), "glish");
    EXPECT_FALSE(C->FormShowing());
    Type("q");
    EXPECT_EQ(C->FitContent(), "");
    C->SetText("");
    Type("DS");
    EXPECT_EQ(C->FitContent(), "derlands");
    // Auto drop-down opens the list and selects the first match, leaving the typed text.
    C->SetText("");
    C->SetAutoDropDown(true);
    Type("TS");
    EXPECT_TRUE(C->FormShowing());
    EXPECT_EQ(C->SelItem(), It(1));
    EXPECT_EQ(C->Text(), "TS");
    Type("x");
    EXPECT_EQ(C->SelItem(), nullptr);
    Key(VK_ESCAPE);
    EXPECT_FALSE(C->FormShowing());
}

TEST_F(ComboInputTest, APressElsewhereClosesTheListAndTheFocusStays) {
    Fill(5);
    TComboEventLog log;
    log.Attach(C);
    // On the form beside the control.
    ClickText();
    Click(At({300, 150}, Form));
    EXPECT_FALSE(C->FormShowing());
    EXPECT_TRUE(C->Focused());
    EXPECT_EQ(GetCapture(), nullptr);
    // Beyond every window.
    ClickText();
    Click({1500, 900});
    EXPECT_FALSE(C->FormShowing());
    EXPECT_TRUE(C->Focused());
    // On another control, which then has the press (and the focus) as any press gives it.
    ClickText();
    Click(At({10, 10}, Other));
    EXPECT_FALSE(C->FormShowing());
    EXPECT_TRUE(Other->Focused());
    EXPECT_EQ(std::count(log.Events.begin(), log.Events.end(), "closed"), 3);
}

TEST_F(ComboInputTest, TheFrameAnotherPopupAndLostFocusCloseTheList) {
    Fill(5);
    auto open = [&] {
        C->SetFocus();
        PumpUi();
        ClickText();
        ASSERT_TRUE(C->FormShowing());
    };
    // The window moved: the frame posts its close message.
    open();
    PostMessage(C->ListForm()->Handle(), VYN_CLOSEPOPUP4, 0, 0);
    PumpUi();
    EXPECT_FALSE(C->FormShowing());
    // The application lost the activation.
    open();
    SendMessage(C->ListForm()->Handle(), WM_ACTIVATEAPP, 0, 0);
    PumpUi();
    EXPECT_FALSE(C->FormShowing());
    EXPECT_TRUE(Form->HandleAllocated());
    // Another popup opens on the frame.
    open();
    auto* menu = new TVynPopupMenu(Form);
    menu->SetDDForm(Frame);
    menu->AddItem()->SetCaption("Other");
    menu->Popup(300, 300, false);
    PumpUi();
    EXPECT_FALSE(C->FormShowing());
    EXPECT_TRUE(menu->MenuShowing());
    menu->CloseMenu(false);
    // The focus goes to another control.
    open();
    Other->SetFocus();
    PumpUi();
    EXPECT_FALSE(C->FormShowing());
    // Freeing the list's window closes the list as well.
    open();
    delete C->ListForm();
    EXPECT_FALSE(C->FormShowing());
    EXPECT_EQ(C->ListForm(), nullptr);
    EXPECT_EQ(Frame->Open, nullptr);
    ClickText();
    EXPECT_TRUE(C->FormShowing());
}

TEST_F(ComboInputTest, InTheDropDownStyleTheButtonTogglesAndATextPressClosesTheList) {
    C->SetStyle(CbsDropDown);
    Fill(5);
    TComboEventLog log;
    log.Attach(C);
    ClickText();
    EXPECT_FALSE(C->FormShowing());
    ClickButton();
    EXPECT_TRUE(C->FormShowing());
    EXPECT_TRUE(C->BtnMouseOver());
    ClickButton();
    EXPECT_FALSE(C->FormShowing());
    EXPECT_EQ(std::count(log.Events.begin(), log.Events.end(), "button"), 2);
    // A press on the text with the list open closes it and places the caret.
    C->SetText("Item 4");
    ClickButton();
    ASSERT_TRUE(C->FormShowing());
    Click(At({C->EditLeft() + 1, 12}));
    EXPECT_FALSE(C->FormShowing());
    EXPECT_EQ(C->SelStart(), 0);
    EXPECT_TRUE(C->Focused());
    // Pressed on the button, released beside it: no toggle, and the open list keeps the mouse.
    ClickButton();
    const TRect b = C->BtnRect();
    Down(At({(b.Left + b.Right) / 2, 12}));
    Move(At({20, 12}));
    Up(At({20, 12}));
    EXPECT_TRUE(C->FormShowing());
    EXPECT_EQ(GetCapture(), C->ListForm()->Handle());
    Click({1500, 900});
    EXPECT_FALSE(C->FormShowing());
}

} // namespace
