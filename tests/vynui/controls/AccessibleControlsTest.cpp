// The toolkit's controls as assistive technologies read them: the list box and its items (named
// by the host, kept while the item lives, the selection and focus they report), the label and the
// link (a focus slot in the tab order, its action), and the combo box with its list.
#include "support/ControlTestSupport.h"

#include "platform/ui/ControlAccessible.h"
#include "vynui/controls/VynComboBox.h"
#include "vynui/controls/VynImage.h"
#include "vynui/controls/VynLabel.h"
#include "vynui/controls/VynListBox.h"
#include "vynui/core/VynUIUtils.h"

#include <algorithm>
#include <vector>

namespace {

class AccessibleControlsTest : public ControlFormTest {
protected:
    void Key(Word VK, Cardinal Shift = 0) {
        HeadlessBackend()->Key(VK, Shift);
        PumpUi();
    }
    TVynListBox* NewList(int Items) {
        auto* L = Place(new TVynListBox(Form), Bounds(10, 10, 200, 150));
        L->SetTabStop(true);
        L->BeginUpdate();
        for (int i = 0; i < Items; ++i)
            L->AddItem()->SetCaption("Item " + std::to_string(i));
        L->EndUpdate();
        L->UpdateControlCanvas();
        PumpUi();
        return L;
    }
    TAccRecorder FRecorder;
};

std::vector<String> Names(TAccessible* A) {
    std::vector<String> Out;
    for (Integer i = 0; i < A->ChildCount(); ++i)
        Out.push_back(A->Child(i)->Name());
    return Out;
}

// ---- the list box -------------------------------------------------------------------------------

TEST_F(AccessibleControlsTest, AListsItemsAreItsChildrenForAsLongAsTheyAreThere) {
    TVynListBox* L = NewList(4);
    TAccessible* A = L->Accessible();
    EXPECT_EQ(A->Role(), arList);
    EXPECT_TRUE(A->Interfaces().Contains(aiSelection));
    EXPECT_EQ(Names(A), (std::vector<String>{"Item 0", "Item 1", "Item 2", "Item 3"}));
    TAccessible* Second = A->Child(1);
    EXPECT_EQ(Second->Parent(), A);
    EXPECT_EQ(Second->IndexInParent(), 1);
    EXPECT_EQ(A->Child(1), Second) << "the same object every time";
    // Where the item was painted, on the screen.
    const TPoint O = L->ClientToScreen(L->GetItems(1)->ItemRect().TopLeft());
    EXPECT_EQ(Second->ScreenBounds(), Bounds(O.X, O.Y, L->GetItems(1)->ItemRect().Width(), 30));

    // A hidden item leaves the children; a deleted one's accessible goes with it.
    FRecorder.Clear();
    L->GetItems(0)->SetVisible(false);
    EXPECT_EQ(Names(A), (std::vector<String>{"Item 1", "Item 2", "Item 3"}));
    L->DeleteItem(L->GetItems(1));
    EXPECT_EQ(Names(A), (std::vector<String>{"Item 2", "Item 3"}));
    EXPECT_EQ(FRecorder.Lines(), (std::vector<String>{"reorder list ''", "destroy", "reorder list ''"}));
    EXPECT_EQ(FRecorder.Records()[1].Object, Second);
    // The list goes: the accessibles of its items first (the hidden one's too), then its own.
    FRecorder.Clear();
    delete L;
    EXPECT_EQ(FRecorder.Lines(), (std::vector<String>{"destroy", "destroy", "destroy", "destroy", "reorder frame ''"}));
    EXPECT_EQ(FRecorder.Records()[3].Object, A);
}

TEST_F(AccessibleControlsTest, TheHostNamesTheItemsAndTheirStatesFollowTheList) {
    TVynListBox* L = NewList(3);
    L->OnItemGetCaption = [](TObject*, TVynLBoxItem* It, String& S) { S = "Row " + std::to_string(It->Index()); };
    TAccessible* A = L->Accessible();
    EXPECT_EQ(A->Child(0)->Name(), "Row 0") << "by default what the list draws";
    EXPECT_EQ(A->Child(0)->Description(), "");
    L->OnItemAccInfo = [](TObject*, TVynLBoxItem* It, TVynLBoxAccInfo& Info) {
        Info.Name += It->Tag() ? ", done" : "";
        Info.Description = "about " + Info.Name;
        Info.Busy = It->Tag() == 0;
    };
    L->GetItems(2)->SetTag(1);
    EXPECT_EQ(A->Child(2)->Name(), "Row 2, done");
    EXPECT_EQ(A->Child(2)->Description(), "about Row 2, done");
    EXPECT_TRUE(A->Child(0)->States().Contains(asBusy));
    EXPECT_FALSE(A->Child(2)->States().Contains(asBusy));
    EXPECT_EQ(AccStatesText(A->Child(1)->States()), "busy enabled focusable selectable showing visible");

    L->GetItems(1)->SetEnabled(false);
    EXPECT_FALSE(A->Child(1)->States().Contains(asEnabled));
    L->SetEnabled(false);
    EXPECT_FALSE(A->Child(2)->States().Contains(asEnabled));
    L->SetEnabled(true);

    // A technology selects and focuses items too.
    EXPECT_TRUE(A->SetChildSelected(2, true));
    EXPECT_EQ(L->SelectedItemIndex(), 2);
    EXPECT_EQ(A->SelectedCount(), 1);
    EXPECT_TRUE(A->Child(0)->SetFocus());
    EXPECT_TRUE(L->Focused());
    EXPECT_EQ(L->SelectedItemIndex(), 0);
    EXPECT_TRUE(A->Child(0)->States().Contains(asFocused));
    EXPECT_FALSE(A->Child(2)->States().Contains(asSelected));
}

TEST_F(AccessibleControlsTest, SelectionAndFocusAreReportedOnTheItems) {
    TVynListBox* L = NewList(3);
    L->Accessible();
    FRecorder.Clear();
    L->GetItems(1)->SetSelected(true); // without the focus: no focus event
    L->SetFocus();
    PumpUi();
    Key(VK_DOWN);
    EXPECT_EQ(FRecorder.Lines(), (std::vector<String>{
                                     "selection list item 'Item 1'",
                                     "state frame ''", // the form had the focus
                                     "focus list ''",
                                     "focus list item 'Item 1'",
                                     "selection-remove list item 'Item 1'",
                                     "selection list item 'Item 2'",
                                     "focus list item 'Item 2'",
                                 }));
    // Several selected: each joins and leaves the selection.
    L->SetMultiSelect(true);
    FRecorder.Clear();
    L->GetItems(0)->SetSelected(true);
    L->GetItems(2)->SetSelected(false);
    EXPECT_EQ(FRecorder.Lines(), (std::vector<String>{"selection-add list item 'Item 0'", "focus list item 'Item 0'",
                                                      "selection-remove list item 'Item 2'"}));
    EXPECT_TRUE(L->Accessible()->States().Contains(asMultiSelectable));
    // Leaving the list, the item loses the focus with it.
    FRecorder.Clear();
    Form->SetFocus();
    PumpUi();
    const auto Lines = FRecorder.Lines();
    const auto Lost = std::find(Lines.begin(), Lines.end(), "state list item 'Item 0'");
    ASSERT_NE(Lost, Lines.end());
    EXPECT_FALSE(FRecorder.Records()[size_t(Lost - Lines.begin())].States.Contains(asFocused));
    EXPECT_EQ(Lines.back(), "focus frame ''");
}

TEST_F(AccessibleControlsTest, PageAndEndKeysMoveTheSelectionWhenTheHostAsks) {
    TVynListBox* L = NewList(10); // 150 high: 5 rows of 30 a page
    EXPECT_FALSE(L->SelectByKey(VK_DOWN));
    struct {
        Word Key;
        Integer From, To;
    } Cases[] = {
        {VK_HOME, 5, 0}, {VK_END, 2, 9}, {VK_NEXT, 2, 6},  {VK_NEXT, 8, 9},
        {VK_PRIOR, 8, 4}, {VK_PRIOR, 3, 0}, {VK_NEXT, -1, 0}, {VK_END, -1, 9},
    };
    for (const auto& C : Cases) {
        L->DoCancelAllSelected();
        if (C.From >= 0) L->GetItems(C.From)->SetSelected(true);
        EXPECT_TRUE(L->SelectByKey(C.Key));
        EXPECT_EQ(L->SelectedItemIndex(), C.To) << C.Key << " from " << C.From;
        EXPECT_EQ(L->SelectCount(), 1);
    }
    // Hidden items are stepped over.
    L->GetItems(9)->SetVisible(false);
    EXPECT_TRUE(L->SelectByKey(VK_END));
    EXPECT_EQ(L->SelectedItemIndex(), 8);
    auto* Empty = NewList(0);
    EXPECT_FALSE(Empty->SelectByKey(VK_HOME));
}

// ---- the label and the link ---------------------------------------------------------------------

TEST_F(AccessibleControlsTest, ALabelReadsItsCaptionAndNamesItsControl) {
    auto* Caption = Place(new TVynLabel(Form), Bounds(10, 10, 60, 25));
    auto* Box = Place(new TVynListBox(Form), Bounds(80, 10, 100, 100));
    Caption->SetFocusControl(Box);
    TAccessible* A = Caption->Accessible();
    EXPECT_EQ(A->Role(), arLabel);
    EXPECT_TRUE(A->Interfaces().Empty());
    ASSERT_EQ(A->Relations().size(), 1u);
    EXPECT_EQ(A->Relations()[0].Kind, rkLabelFor);
    EXPECT_EQ(A->Relations()[0].Targets, std::vector<TAccessible*>{Box->Accessible()});
    struct {
        const char* Caption;
        bool ShowAccelChar;
        const char* Read;
    } Cases[] = {
        {"&Language:", true, "&Language:"}, {"&Language:", false, "Language:"},
        {"Salt && pepper", false, "Salt & pepper"}, {"Ends in &", false, "Ends in "},
    };
    for (const auto& C : Cases) {
        Caption->SetShowAccelChar(C.ShowAccelChar);
        Caption->SetCaption(C.Caption);
        EXPECT_EQ(A->Name(), C.Read) << C.Caption;
    }
    // The whole caption offered as the hint of a cut one is no description; the program's is.
    Caption->SetCaption("A caption far too long for sixty pixels");
    TBitmap32 B(60, 25);
    Caption->DrawControlRect(&B, B.BoundsRect(), 255);
    ASSERT_EQ(Caption->Hint(), Caption->Caption());
    EXPECT_EQ(A->Description(), "");
    Caption->SetHint("Pick the language");
    EXPECT_EQ(A->Description(), "Pick the language");
    // The named control goes first: the relation goes with it.
    delete Box;
    EXPECT_TRUE(A->Relations().empty());
}

TEST_F(AccessibleControlsTest, ALinkIsReachedByTabAndClickedByItsActionEnterAndSpace) {
    auto* Before = Place(new TVynListBox(Form), Bounds(10, 10, 100, 100));
    Before->SetTabStop(true);
    auto* Link = Place(new TVynLabel(Form), Bounds(10, 150, 120, 25));
    Link->SetCaption("www.example.org");
    Link->SetIsLink(true);
    int Clicks = 0;
    Link->OnClick = [&](TObject*) { ++Clicks; };
    TAccessible* A = Link->Accessible();
    EXPECT_EQ(A->Role(), arLink);
    ASSERT_EQ(A->ActionCount(), 1);
    EXPECT_EQ(A->ActionName(0), "jump");
    EXPECT_TRUE(A->DoAction(0));
    EXPECT_EQ(Clicks, 1);
    EXPECT_FALSE(A->States().Contains(asFocusable));
    EXPECT_FALSE(A->SetFocus());

    Link->SetTabStop(true);
    EXPECT_TRUE(A->States().Contains(asFocusable));
    Before->SetFocus();
    PumpUi();
    const auto Unfocused = std::make_unique<TBitmap32>(120, 25);
    Unfocused->Clear(0xFFFFFFFF);
    Link->DrawControlRect(Unfocused.get(), Unfocused->BoundsRect(), 255);
    FRecorder.Clear();
    Key(VK_TAB);
    ASSERT_TRUE(Link->Focused());
    EXPECT_EQ(FRecorder.Lines().back(), "focus link 'www.example.org'");
    EXPECT_TRUE(A->States().Contains(asFocused));
    Key(VK_RETURN);
    Key(VK_SPACE);
    Key('A');
    EXPECT_EQ(Clicks, 3);
    // Focused, it shows a wash just around the caption.
    TBitmap32 Focused(120, 25);
    Focused.Clear(0xFFFFFFFF);
    Link->DrawControlRect(&Focused, Focused.BoundsRect(), 255);
    const TRect C = Link->CaptionRect();
    EXPECT_NE(Focused.Pixel(C.Left - 2, C.Top + C.Height() / 2), Unfocused->Pixel(C.Left - 2, C.Top + C.Height() / 2));
    EXPECT_EQ(Focused.Pixel(C.Left + 1, 0), Unfocused->Pixel(C.Left + 1, 0)) << "only just around the caption";
    Key(VK_TAB);
    EXPECT_TRUE(Before->Focused());
    EXPECT_FALSE(A->States().Contains(asFocused));

    // Hidden, the link cannot be focused; without its tab stop it leaves the tab order.
    Link->Hide();
    EXPECT_FALSE(Link->CanFocus());
    Link->Show();
    EXPECT_TRUE(A->SetFocus());
    EXPECT_TRUE(Link->Focused());
    Link->SetTabStop(false);
    EXPECT_FALSE(Link->Focused());
    Before->SetFocus();
    Key(VK_TAB);
    EXPECT_TRUE(Before->Focused());
}

// ---- the combo box ------------------------------------------------------------------------------

TEST_F(AccessibleControlsTest, AnImageIsNamedByItsHintElseByItsCaption) {
    auto* I = Place(new TVynImage(Form), Bounds(10, 10, 140, 30));
    PumpUi();
    TAccessible* A = I->Accessible();
    EXPECT_EQ(A->Role(), arImage);
    EXPECT_EQ(A->Name(), "");
    FRecorder.Clear();
    I->SetCaption("Logo");
    EXPECT_EQ(A->Name(), "Logo");
    I->SetHint("The maker's logo");
    EXPECT_EQ(A->Name(), "The maker's logo");
    EXPECT_EQ(A->Description(), "") << "the hint is not read twice";
    EXPECT_EQ(FRecorder.Lines(),
              (std::vector<String>{"name image 'Logo'", "description image 'The maker's logo'"}));
}

TEST_F(AccessibleControlsTest, AComboBoxReadsItsTextAndOpensItsListFromTheKeys) {
    auto* Caption = Place(new TVynLabel(Form), Bounds(10, 10, 60, 25));
    auto* C = Place(new TVynComboBox(Form), Bounds(80, 10, 150, 25));
    C->SetStyle(CbsDropDownList);
    for (const char* Name : {"English", "Deutsch", "Français"})
        C->AddItem()->SetCaption(Name);
    C->SetItemIndex(0);
    Caption->SetFocusControl(C);
    PumpUi();
    TAccessible* A = C->Accessible();
    EXPECT_EQ(A->Role(), arComboBox);
    EXPECT_EQ(A->Name(), "English");
    ASSERT_EQ(A->Relations().size(), 1u);
    EXPECT_EQ(A->Relations()[0].Kind, rkLabelledBy);
    EXPECT_EQ(A->Relations()[0].Targets, std::vector<TAccessible*>{Caption->Accessible()});
    ASSERT_EQ(A->ChildCount(), 1);
    TAccessible* List = A->Child(0);
    EXPECT_EQ(List->Role(), arList);
    EXPECT_EQ(Names(List), (std::vector<String>{"English", "Deutsch", "Français"}));
    EXPECT_EQ(List->Selected(0), List->Child(0));

    C->SetFocus();
    PumpUi();
    const Integer Windows = ApplicationAccessible()->ChildCount();
    for (auto [Open, Shift] : {std::pair<Word, Cardinal>{VK_F4, 0}, {VK_DOWN, bsAlt}}) {
        FRecorder.Clear();
        Key(Open, Shift);
        ASSERT_TRUE(C->FormShowing()) << Open;
        EXPECT_TRUE(A->States().Contains(asExpanded));
        EXPECT_TRUE(List->States().Contains(asShowing));
        EXPECT_FALSE(List->ScreenBounds().IsEmpty());
        EXPECT_EQ(ApplicationAccessible()->ChildCount(), Windows) << "the list's window is not shown apart";
        EXPECT_EQ(FRecorder.Lines(), (std::vector<String>{"state combo box 'English'", "show list ''",
                                                          "focus list item 'English'"}));
        // The row the keys are on reads as selected while the list shows; closed without a
        // choice, the chosen item is the selected one again.
        FRecorder.Clear();
        Key(VK_DOWN);
        EXPECT_EQ(FRecorder.Lines(),
                  (std::vector<String>{"selection list item 'Deutsch'", "focus list item 'Deutsch'"}));
        EXPECT_TRUE(List->Child(1)->States().Contains(asFocused));
        EXPECT_TRUE(List->Child(1)->States().Contains(asSelected));
        EXPECT_FALSE(List->Child(0)->States().Contains(asSelected));
        EXPECT_EQ(List->SelectedCount(), 1);
        FRecorder.Clear();
        Key(Open == VK_F4 ? VK_F4 : VK_UP, Shift);
        EXPECT_FALSE(C->FormShowing());
        EXPECT_TRUE(A->States().Contains(asCollapsed));
        EXPECT_EQ(C->ItemIndex(), 0);
        EXPECT_TRUE(List->Child(0)->States().Contains(asSelected));
        EXPECT_FALSE(List->Child(1)->States().Contains(asSelected));
        const auto Closed = FRecorder.Lines();
        ASSERT_GE(Closed.size(), 2u);
        EXPECT_EQ(Closed[Closed.size() - 2], "selection list item 'English'");
        EXPECT_EQ(Closed.back(), "focus combo box 'English'");
    }
    // Chosen by a technology: the text follows.
    FRecorder.Clear();
    EXPECT_TRUE(List->SetChildSelected(2, true));
    EXPECT_EQ(C->ItemIndex(), 2);
    EXPECT_EQ(FRecorder.Lines(),
              (std::vector<String>{"selection list item 'Français'", "name combo box 'Français'"}));
    // A renamed item says so; the chosen one renames the box as well.
    for (auto [Index, Expected] :
         {std::pair<Integer, std::vector<String>>{0, {"reorder list ''", "name list item 'Anglais'"}},
          {2, {"reorder list ''", "name list item 'French'", "name combo box 'Français'"}}}) {
        FRecorder.Clear();
        C->Items()->Items(Index)->SetCaption(Index == 0 ? "Anglais" : "French");
        EXPECT_EQ(FRecorder.Lines(), Expected) << Index;
    }
    EXPECT_EQ(Names(List), (std::vector<String>{"Anglais", "Deutsch", "French"}));
    // An item that goes takes its accessible along.
    TAccessible* Gone = List->Child(1);
    FRecorder.Clear();
    C->DeleteItem(C->Items()->Items(1));
    EXPECT_EQ(Names(List), (std::vector<String>{"Anglais", "French"}));
    ASSERT_FALSE(FRecorder.Records().empty());
    EXPECT_EQ(FRecorder.Records()[0].Event, aeDestroy);
    EXPECT_EQ(FRecorder.Records()[0].Object, Gone);
    EXPECT_TRUE(A->DoAction(0));
    EXPECT_TRUE(C->FormShowing());
    C->CloseNoActiveListForm();
}

} // namespace
