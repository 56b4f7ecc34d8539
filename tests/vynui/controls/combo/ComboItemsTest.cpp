// The items of a combo box and the selection by index; items added, removed or cleared while the
// list shows, and the combo box freed while it shows or from its own handlers (run under the address
// sanitizer these catch any use of freed memory); the data-delete event; the item list's files.

#include "support/ComboTestSupport.h"

#include "support/ScratchDir.h"

#include <fstream>

namespace {

using ComboItemsTest = ComboTestBase;

TEST_F(ComboItemsTest, ItemIndexSetsTheTextAndIgnoresWhatIsOutOfRange) {
    Fill(3);
    It(2)->SetImgIndex(5);
    int changes = 0;
    C->OnChange = [&](TObject*) { ++changes; };
    C->SetItemIndex(2);
    EXPECT_EQ(C->Text(), "Item 2");
    EXPECT_EQ(C->ImgIndex(), 5);
    EXPECT_EQ(changes, 1);
    struct TCase {
        Integer Set;
        Integer Index;
        const char* Text;
        Integer Img;
    };
    // -1 drops the selection and the image but keeps the text; Count and below -1 change nothing.
    for (TCase k : {TCase{3, 2, "Item 2", 5}, TCase{-2, 2, "Item 2", 5}, TCase{100, 2, "Item 2", 5},
                    TCase{-1, -1, "Item 2", -1}, TCase{0, 0, "Item 0", -1}}) {
        C->SetItemIndex(k.Set);
        EXPECT_EQ(C->ItemIndex(), k.Index) << k.Set;
        EXPECT_EQ(C->Text(), k.Text) << k.Set;
        EXPECT_EQ(C->ImgIndex(), k.Img) << k.Set;
    }
    EXPECT_EQ(changes, 2);
    // Deleting the selected item drops the selection, the text stays.
    C->DeleteItem(It(0));
    EXPECT_EQ(C->ItemIndex(), -1);
    EXPECT_EQ(C->Text(), "Item 0");
    EXPECT_EQ(C->Count(), 2);
}

TEST_F(ComboItemsTest, TheItemListInsertsFindsCopiesAndKeepsItsFiles) {
    Fill(2);
    EXPECT_EQ(C->InsertItem(0)->Index(), 0);
    EXPECT_EQ(C->InsertItem(C->Count())->Index(), 3);
    EXPECT_EQ(C->InsertItem(-1)->Index(), 4);
    EXPECT_EQ(C->InsertItem(6), nullptr);
    EXPECT_EQ(C->InsertItem(-2), nullptr);
    EXPECT_EQ(C->Items()->IndexOf("Item 1"), 2);
    EXPECT_EQ(C->Items()->IndexOf("item 1"), -1);
    EXPECT_THROW(C->Items()->Items(5), EListError);
    int data = 0;
    TVynCboxItem* src = It(1);
    src->SetUserStr("u");
    src->SetTag(7);
    src->SetData(&data);
    src->SetChecked(true);
    src->SetEnabled(false);
    C->Items()->SetItems(0, src);
    EXPECT_EQ(It(0)->Caption(), "Item 0");
    EXPECT_EQ(It(0)->UserStr(), "u");
    EXPECT_EQ(It(0)->Tag(), 7);
    EXPECT_EQ(It(0)->Data(), &data);
    EXPECT_TRUE(It(0)->Checked());
    EXPECT_FALSE(It(0)->Enabled());
    EXPECT_EQ(C->CheckCount(), 2);

    TScratchDir dir;
    const String file = dir.Path() + "/langs.txt";
    C->Items()->Clear();
    for (const char* s : {"English", "Deutsch", "Français"})
        C->AddItem()->SetCaption(s);
    C->Items()->SaveToFile(file);
    C->Items()->LoadFromFile(file);
    ASSERT_EQ(C->Count(), 6);
    EXPECT_EQ(It(5)->Caption(), "Français");
    EXPECT_EQ(It(3)->Caption(), "English");
}

TEST_F(ComboItemsTest, ItemsCarryingDataTellTheirHandlerBeforeTheyGo) {
    Fill(4);
    int a = 1, b = 2;
    It(1)->SetData(&a);
    It(3)->SetData(&b);
    std::vector<void*> gone;
    C->OnItemDataDelete = [&](TObject* S, TVynCboxItem* I) {
        EXPECT_EQ(S, C);
        EXPECT_EQ(I->Index(), -1);
        gone.push_back(I->Data());
    };
    C->DeleteItem(It(1));
    EXPECT_EQ(gone, (std::vector<void*>{&a}));
    C->AddItem()->SetData(&a);
    delete C;
    C = nullptr;
    EXPECT_EQ(gone, (std::vector<void*>{&a, &a, &b}));
    C = NewSelector(79, 3);
}

TEST_F(ComboItemsTest, ItemsAddedRemovedAndClearedWhileTheListShows) {
    Fill(10);
    ClickText();
    Move(Row(It(3)));
    ASSERT_EQ(C->ItemMouseOver(), It(3));
    B().MouseDown(Row(It(3)));
    PumpUi();
    ASSERT_EQ(C->ItemMouseDown(), It(3));
    // The hovered and pressed row goes: its release chooses nothing that is gone.
    C->DeleteItem(It(3));
    EXPECT_EQ(C->ItemMouseOver(), nullptr);
    EXPECT_EQ(C->ItemMouseDown(), nullptr);
    Up(Row(It(3)));
    EXPECT_EQ(C->ItemIndex(), -1);
    ASSERT_TRUE(C->FormShowing());
    // Nine items still need the bar; six do not: the list shrinks to them.
    for (int i = 0; i < 3; ++i)
        C->DeleteItem(It(0));
    PumpUi();
    EXPECT_EQ(C->ListBounds().Height(), 6 * 24 + 2 + 12);
    EXPECT_FALSE(C->VerDirectScroll()->Visible());
    EXPECT_EQ(C->DrawList().size(), 6u);
    // Cleared: one empty row; then new items show at once.
    C->Items()->Clear();
    PumpUi();
    EXPECT_TRUE(C->DrawList().empty());
    EXPECT_EQ(C->ListBounds().Height(), 24 + 2 + 12);
    Move(InList({50, 15}));
    Fill(12);
    It(5)->SetVisible(false);
    PumpUi();
    EXPECT_TRUE(C->VerDirectScroll()->Visible());
    EXPECT_EQ(C->VerDirectScroll()->Max(), 10);
    EXPECT_EQ(C->DrawList().size(), 8u);
    EXPECT_EQ(std::find(C->DrawList().begin(), C->DrawList().end(), It(5)), C->DrawList().end());
    Click(Row(It(6)));
    EXPECT_EQ(C->Text(), "Item 6");
    // Items changed from the list's own handlers: deleted while painted, cleared on a click.
    ClickText();
    TVynCboxItem* doomed = It(4);
    C->OnItemBeforeDraw = [&](TBitmap32*, TVynCboxItem* I) {
        if (I == It(2) && doomed) {
            C->DeleteItem(doomed);
            doomed = nullptr;
        }
    };
    C->RefreshListForm();
    PumpUi();
    EXPECT_EQ(C->Count(), 11);
    EXPECT_EQ(C->DrawList().size(), 8u);
    C->OnItemBeforeDraw = nullptr;
    C->OnItemClick = [&](TObject*, TVynCboxItem*) { C->Items()->Clear(); };
    Click(Row(It(1)));
    EXPECT_EQ(C->Count(), 0);
    EXPECT_FALSE(C->FormShowing());
    EXPECT_EQ(C->Text(), "Item 1");
}

TEST_F(ComboItemsTest, TheComboBoxFreedWhileItsListShowsOrFromItsOwnHandler) {
    Fill(5);
    ClickText();
    Move(Row(It(1)));
    HWND list = C->ListForm()->Handle();
    delete C;
    C = nullptr;
    PumpUi();
    EXPECT_FALSE(IsWindow(list));
    EXPECT_EQ(Frame->Open, nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    // The pointer goes on moving and pressing where the list was.
    Click({300, 200});

    // Freed from the click on one of its rows: nothing of it is touched afterwards.
    C = NewSelector(79, 3);
    Fill(5);
    PumpUi();
    // The handler itself goes with the combo box: nothing of it is read after the delete.
    C->OnItemClick = [this](TObject*, TVynCboxItem*) {
        TVynComboBox* doomed = C;
        C = nullptr;
        delete doomed;
    };
    ClickText();
    ASSERT_TRUE(C->FormShowing());
    Click(Row(It(2)));
    EXPECT_EQ(C, nullptr);
    PumpUi();
    EXPECT_EQ(GetCapture(), nullptr);

    C = NewSelector(79, 3);
}

TEST_F(ComboItemsTest, TheFormFreedWhileTheListShows) {
    Fill(5);
    ClickText();
    ASSERT_TRUE(C->FormShowing());
    delete Form;
    Form = nullptr;
    PumpUi();
    EXPECT_EQ(GetCapture(), nullptr);
    Click({300, 200});
    // The fixture's own form for the tear-down.
    Form = new TForm(nullptr);
}

TEST_F(ComboItemsTest, RadioCheckLeavesOneCheckedItemAndAVetoKeepsTheState) {
    Fill(3);
    C->Setting()->SetRadioCheck(true);
    std::vector<std::string> log;
    C->OnItemCheckChanged = [&](TObject*, TVynCboxItem* I) {
        log.push_back((I->Checked() ? "on " : "off ") + I->Caption());
    };
    It(0)->SetChecked(true);
    It(2)->SetChecked(true);
    EXPECT_EQ(C->CheckCount(), 1);
    EXPECT_TRUE(It(2)->Checked());
    // Setting it off in radio mode leaves it on.
    It(2)->SetChecked(false);
    EXPECT_TRUE(It(2)->Checked());
    EXPECT_EQ(log, (std::vector<std::string>{"on Item 0", "off Item 0", "on Item 2"}));
    C->Setting()->SetRadioCheck(false);
    It(2)->SetChecked(false);
    EXPECT_FALSE(It(2)->Checked());
    C->OnItemAllowCheck = [](TObject*, TVynCboxItem*, bool& A) { A = false; };
    It(1)->SetChecked(true);
    EXPECT_FALSE(It(1)->Checked());
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(ComboItemsTest, ClearEmptiesTextItemsAndSelectionEvenInTheReadOnlyStyle) {
    Fill(20);
    C->SetItemIndex(15);
    C->ShowNoActiveListForm();
    C->CloseNoActiveListForm();
    ASSERT_EQ(C->VerDirectScroll()->Position(), 8);
    C->Clear();
    EXPECT_EQ(C->Text(), "");
    EXPECT_EQ(C->Count(), 0);
    EXPECT_EQ(C->ItemIndex(), -1);
    EXPECT_EQ(C->VerDirectScroll()->Position(), 0);
    Fill(2);
    C->SetItemIndex(1);
    C->ClearEdit();
    EXPECT_EQ(C->Text(), "");
    EXPECT_EQ(C->Count(), 2);
    EXPECT_EQ(C->ItemIndex(), -1);
}

} // namespace
