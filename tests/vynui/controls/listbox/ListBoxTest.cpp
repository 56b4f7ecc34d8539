// The list box's items, layout, painting, mouse and keys, driven headlessly with real messages.

#include "support/ListBoxTestSupport.h"

#include "platform/rtl/Exceptions.h"
#include "vynui/core/VynUIUtils.h"
#include "vynui/form/VynAnimate.h"

#include <gmock/gmock.h>

#include <chrono>

using ::testing::ElementsAre;

namespace {

// ---- items --------------------------------------------------------------------------------------

TEST_F(ListBoxTest, ANewItemAndANewListStartAsDocumented) {
    TVynLBoxItem it(L);
    EXPECT_EQ(it.Owner(), L);
    EXPECT_EQ(it.Index(), -1);
    EXPECT_EQ(it.ImgIndex(), -1);
    EXPECT_TRUE(it.Enabled() && it.Visible());
    EXPECT_FALSE(it.Checked() || it.Selected());
    for (TRect r : {it.ItemRect(), it.CaptionRect(), it.CheckRect(), it.IconRect()})
        EXPECT_EQ(r, TRect(-1, -1, -1, -1));
    EXPECT_EQ(it.Data(), nullptr);
    EXPECT_EQ(it.Tag(), 0);

    EXPECT_EQ(L->Color(), clWhite);
    EXPECT_EQ(L->Width(), 200);
    EXPECT_EQ(L->Height(), 150);
    EXPECT_EQ(L->ItemHeight(), 30);
    EXPECT_FALSE(L->MultiSelect() || L->ShowCheckBox() || L->RightSelect() || L->ShowItemHint());
    EXPECT_FALSE(L->MouseMoveChange());
    EXPECT_FALSE(L->ControlStyle().Contains(csAcceptsControls));
    EXPECT_TRUE(L->ControlStyle().Contains(csDoubleClicks));
    for (Integer m : {L->MarginSet()->CheckBox(), L->MarginSet()->ImgList(), L->MarginSet()->Txt(),
                      L->MarginSet()->Item()})
        EXPECT_EQ(m, 2);
    EXPECT_EQ(L->SkinSet()->Back(), -1);
    EXPECT_EQ(L->HintType(), VihNone);
}

TEST_F(ListBoxTest, InsertRefusesWhatThePartSaysAndMinusOneRaises) {
    Fill(2);
    auto* a = new TVynLBoxItem(L);
    L->InsertItem(3, a); // above Count
    L->InsertItem(-2, a);
    L->InsertItem(0, nullptr);
    L->InsertItem(0, At(1)); // already held
    EXPECT_EQ(L->Count(), 2);
    EXPECT_THROW(L->InsertItem(-1, a), EListError);
    L->InsertItem(1, a);
    EXPECT_EQ(L->IndexOf(a), 1);
    EXPECT_EQ(At(2)->Caption(), "Item 1");
    EXPECT_EQ(At(2)->Index(), 2);

    // An item another list holds is never held twice.
    TVynListBox other(Form);
    TVynLBoxItem* foreign = other.AddItem();
    L->InsertItem(0, foreign);
    EXPECT_EQ(L->IndexOf(foreign), -1);
    L->DeleteItem(foreign);
    EXPECT_EQ(other.Count(), 1);
    // Additem takes it over: the other list lets it go without freeing it.
    L->Additem(foreign);
    EXPECT_EQ(other.Count(), 0);
    EXPECT_EQ(L->IndexOf(foreign), 3);
    EXPECT_EQ(foreign->Owner(), L);
}

TEST_F(ListBoxTest, LookupsAnswerNilOrMinusOneOutOfRange) {
    Fill(3);
    EXPECT_EQ(L->GetItems(-1), nullptr);
    EXPECT_EQ(L->GetItems(3), nullptr);
    TVynLBoxItem loose(L);
    EXPECT_EQ(L->IndexOf(&loose), -1);
    EXPECT_EQ(L->IndexOf(nullptr), -1);
    EXPECT_EQ(L->GetItembyCaption("iTEM 2"), At(2));
    EXPECT_EQ(L->GetItembyCaption("Item 9"), nullptr);
    EXPECT_EQ(L->SelectedItemIndex(), -1);
    L->MoveItem(&loose, At(0)); // not in the list: nothing
    EXPECT_EQ(At(0)->Caption(), "Item 0");
}

TEST_F(ListBoxTest, DeletingFiresDataDeleteFirstAndForgetsEveryPointerToTheItem) {
    Fill(4);
    RecordEvents();
    PointerMove(Mid(At(1)));
    EXPECT_EQ(L->ItemMouseOver(), At(1));
    TVynLBoxItem* gone = At(1);
    L->DeleteItem(gone);
    EXPECT_EQ(L->ItemMouseOver(), nullptr);
    EXPECT_EQ(L->Count(), 3);
    EXPECT_THAT(Log, ElementsAre("enter 1", "delete 1"));
    // The pointer still over the place hovers what lies there now, never the freed item.
    Paint();
    PointerMove(Mid(At(1)));
    EXPECT_EQ(L->ItemMouseOver(), At(1));

    Log.clear();
    L->SetMultiSelect(true);
    At(0)->SetSelected(true);
    At(2)->SetSelected(true);
    Log.clear();
    L->DeleteSelected();
    EXPECT_THAT(Log, ElementsAre("delete 2", "delete 0"));
    ASSERT_EQ(L->Count(), 1);
    EXPECT_EQ(At(0)->Caption(), "Item 2");
    EXPECT_EQ(At(0)->Index(), 0);
}

TEST_F(ListBoxTest, ClearFreesEveryItemLastFirstWithoutRepainting) {
    Fill(3);
    RecordEvents();
    Paint();
    TColor32 before = L->Buffer()->Pixel(20, 10);
    L->Clear();
    PumpUi();
    EXPECT_THAT(Log, ElementsAre("delete 2", "delete 1", "delete 0"));
    EXPECT_EQ(L->Count(), 0);
    EXPECT_EQ(L->ItemAtPos({20, 10}), nullptr);
    EXPECT_EQ(L->Buffer()->Pixel(20, 10), before);
}

TEST_F(ListBoxTest, SortAndMoveReorderAndKeepIndexesTrue) {
    Fill(4);
    L->SortItemList([](TVynLBoxItem* A, TVynLBoxItem* B) { return B->Caption().compare(A->Caption()); });
    EXPECT_EQ(At(0)->Caption(), "Item 3");
    EXPECT_EQ(At(3)->Index(), 3);
    At(0)->SetSelected(true);
    L->MoveItem(At(0), At(2));
    EXPECT_EQ(At(2)->Caption(), "Item 3");
    EXPECT_FALSE(At(2)->Selected());
    EXPECT_EQ(At(0)->Caption(), "Item 2");
}

// ---- layout -------------------------------------------------------------------------------------

TEST_F(ListBoxTest, ThreeRowsOfThirtyWithAGapOfTwoAreNinetyFourHigh) {
    Fill(3);
    EXPECT_EQ(L->ContentHeight(), 94);
    // A one-pixel border is the inset on every side.
    EXPECT_EQ(At(0)->ItemRect(), TRect(1, 1, 199, 31));
    EXPECT_EQ(At(1)->ItemRect(), TRect(1, 33, 199, 63));
    EXPECT_EQ(L->ItemAtPos({198, 30}), At(0));
    EXPECT_EQ(L->ItemAtPos({199, 30}), nullptr); // right edge excluded
    EXPECT_EQ(L->ItemAtPos({100, 31}), nullptr); // bottom edge excluded (the gap)
    EXPECT_EQ(L->ItemAtPos({100, 33}), At(1));
}

TEST_F(ListBoxTest, AHiddenItemTakesNoRoomAndIsNeverHit) {
    Fill(3);
    At(1)->SetVisible(false);
    Paint();
    EXPECT_EQ(At(1)->ItemRect(), TRect(-1, -1, -1, -1));
    EXPECT_EQ(At(2)->ItemRect(), TRect(1, 33, 199, 63));
    EXPECT_EQ(L->ContentHeight(), 62);
    EXPECT_EQ(L->ItemAtPos({-1, -1}), nullptr);
    EXPECT_EQ(L->VisCount(), 2);
}

TEST_F(ListBoxTest, MeasuredHeightsAndPaddingPlaceTheRows) {
    L->Padding().SetBounds(4, 6, 4, 4);
    L->OnItemMeasure = [](TObject*, TVynLBoxItem* It, Integer& H) { H = It->Index() == 0 ? 20 : H; };
    Fill(2);
    EXPECT_EQ(At(0)->ItemRect(), TRect(4, 6, 196, 26));
    EXPECT_EQ(At(1)->ItemRect(), TRect(4, 28, 196, 58));
    EXPECT_EQ(L->ContentHeight(), 52);
}

TEST_F(ListBoxTest, AtOneAndAHalfRowsOfFortyThreeAreSixtyFourAndGapsThree) {
    // A bound list measures by its frame's factor.
    Frame->SetFactor(1.5);
    L->SetItemHeight(43);
    Fill(2);
    EXPECT_EQ(L->MarginSet()->Item(), 3);
    EXPECT_EQ(L->MarginSet()->Txt(), 3);
    EXPECT_EQ(At(0)->ItemRect().Height(), 64);
    EXPECT_EQ(At(1)->ItemRect().Top, 1 + 64 + 3);
    EXPECT_EQ(L->ContentHeight(), 64 + 3 + 64);
    Frame->SetFactor(0.75); // never below the design values
    EXPECT_EQ(L->MarginSet()->Item(), 2);
}

TEST_F(ListBoxTest, ZeroOrNegativeItemHeightsAreIgnored) {
    L->SetItemHeight(0);
    L->SetItemHeight(-5);
    EXPECT_EQ(L->ItemHeight(), 30);
}

TEST_F(ListBoxTest, ALongListShowsTheVerticalBarAndPaintsOnlyTheRowsInView) {
    int measured = 0;
    Fill(1000);
    L->OnItemMeasure = [&](TObject*, TVynLBoxItem*, Integer&) { ++measured; };
    ASSERT_TRUE(L->VertScrollBar()->Visible());
    EXPECT_EQ(L->VertScrollBar()->Max(), 1000 * 32 - 2);
    L->VertScrollBar()->SetPosition(16000);
    measured = 0;
    Paint();
    EXPECT_LT(measured, 10);
    // Row 500 starts at content 16000: the top of the view.
    EXPECT_EQ(At(500)->ItemRect().Top, 1);
    EXPECT_EQ(L->ItemAtPos({50, 5}), At(500));
    // Rows above the view are placed where the full layout would have put them.
    EXPECT_EQ(At(499)->ItemRect(), TRect(1, -31, 189, -1));
    EXPECT_EQ(At(0)->ItemRect().Top, 1 - 16000);
    // The wheel goes through the base: one notch is the large change of three rows.
    L->SetFocus();
    PointerMove({50, 50});
    HeadlessBackend()->Wheel(L->ClientToScreen({50, 50}), -120);
    Application->ProcessMessages();
    EXPECT_EQ(L->VertScrollBar()->Position(), 16000 + 3 * 32);
}

// ---- painting -----------------------------------------------------------------------------------

TEST_F(ListBoxTest, EachItemIsPaintedThroughItsEventsInOrder) {
    TVynUIImgList images(Form);
    L->SetImageList(&images);
    L->SetShowCheckBox(true);
    std::vector<std::string> steps;
    auto note = [&](const char* S) { steps.push_back(S); };
    L->OnItemOwnerDraw = [&](TObject*, TBitmap32*, TRect, TVynLBoxItem*, bool&) { note("owner"); };
    L->OnItemBeforeDraw = [&](TObject*, TBitmap32*, TRect, TVynLBoxItem*) { note("before"); };
    L->OnItemColorSelect = [&](TObject*, TVynLBoxItem*, TColor&) { note("color"); };
    L->OnItemShowCheckBox = [&](TObject*, TVynLBoxItem*, bool&) { note("checkbox"); };
    L->OnItemGetImgIndex = [&](TObject*, TVynLBoxItem*, Integer&) { note("image"); };
    L->OnItemGetCaption = [&](TObject*, TVynLBoxItem*, String&) { note("caption"); };
    L->OnItemFontSelect = [&](TObject*, TVynLBoxItem*, TFont*) { note("font"); };
    L->OnItemAfterDraw = [&](TObject*, TBitmap32*, TRect, TVynLBoxItem*) { note("after"); };
    L->OnAfterBackDraw = [&](TObject*, TBitmap32*, TRect) { note("back"); };
    Fill(1);
    EXPECT_THAT(steps, ElementsAre("back", "owner", "before", "color", "checkbox", "image", "caption", "font",
                                   "after"));
    EXPECT_EQ(At(0)->IconRect(), TRect(0, 0, 0, 0)); // an image list, no image drawn

    steps.clear();
    L->OnItemOwnerDraw = [&](TObject*, TBitmap32*, TRect, TVynLBoxItem*, bool& Def) {
        note("owner");
        Def = false;
    };
    Paint();
    EXPECT_THAT(steps, ElementsAre("back", "owner"));
}

TEST_F(ListBoxTest, HoverColourFillsTheRowAndClNoneFillsNothing) {
    Fill(2);
    const TPoint p{150, 10};
    EXPECT_EQ(L->Buffer()->Pixel(p.X, p.Y), 0xFFFFFFFFu);
    PointerMove(Mid(At(0)));
    PumpUi();
    EXPECT_EQ(L->Buffer()->Pixel(p.X, p.Y), Color32(TColor(0x00F0CAA6)));
    // The hover change repainted that row only: the picture on screen carries it too.
    EXPECT_EQ(L->ItemMouseOver(), At(0));

    L->OnItemColorSelect = [](TObject*, TVynLBoxItem*, TColor& C) { C = clNone; };
    Paint();
    EXPECT_EQ(L->Buffer()->Pixel(p.X, p.Y), 0xFFFFFFFFu);
    L->OnItemColorSelect = [](TObject*, TVynLBoxItem*, TColor& C) { C = clRed; };
    Paint();
    EXPECT_EQ(L->Buffer()->Pixel(p.X, p.Y), 0xFFFF0000u);
}

TEST_F(ListBoxTest, ACutCaptionEndsInAnEllipsisWithoutABarAndIsClippedWithOne) {
    const String longCap(60, 'W');
    L->AddItem()->SetCaption(longCap);
    TVynLBoxItem* it = At(0);
    // What the caption must look like, drawn the same way into a bitmap of the list's size.
    auto expected = [&](Cardinal Flags) {
        auto b = std::make_unique<TBitmap32>(L->Width(), L->Height());
        b->Clear(0xFFFFFFFF);
        b->Font().Assign(*L->Font());
        b->Canvas().SetClipRect(Rect(1, 1, 199, 149));
        b->Textout(it->CaptionRect(), Flags, longCap);
        return b;
    };
    auto same = [&](const std::unique_ptr<TBitmap32>& B) {
        const TRect r = it->CaptionRect();
        for (Integer y = r.Top; y < r.Bottom; ++y)
            for (Integer x = r.Left; x < std::min(r.Right, 199); ++x)
                if ((B->Pixel(x, y) & 0xFFFFFF) != (L->Buffer()->Pixel(x, y) & 0xFFFFFF)) return false;
        return true;
    };
    L->SetScrollBars(VSsVert);
    Paint();
    EXPECT_GT(it->CaptionWidth(), 198);
    EXPECT_EQ(it->CaptionRect().Right, it->ItemRect().Right);
    EXPECT_TRUE(same(expected(DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS)));
    EXPECT_FALSE(same(expected(DT_SINGLELINE | DT_NOPREFIX)));

    L->SetScrollBars(VSsBoth);
    Paint();
    Paint(); // the first paint found the wide caption, the second lays out under the bar
    ASSERT_TRUE(L->HorzScrollBar()->Visible());
    EXPECT_EQ(L->HorzScrollBar()->Max(), 2 + it->CaptionWidth());
    EXPECT_TRUE(same(expected(DT_SINGLELINE | DT_NOPREFIX)));
}

TEST_F(ListBoxTest, TheRubberBandSelectsWhatItCrossesAndIsDrawnHalfTransparent) {
    L->SetMultiSelect(true);
    L->SetHeight(200);
    Fill(4); // rows end at 127: the band starts in the empty area below
    PointerDown({20, 190});
    PointerMove({24, 186}, LeftHeld); // within 5 pixels: no band yet
    EXPECT_TRUE(L->SelRect().IsEmpty());
    PointerMove({150, 50}, LeftHeld);
    PumpUi();
    EXPECT_EQ(L->SelRect(), TRect(20, 50, 150, 190));
    EXPECT_FALSE(At(0)->Selected());
    EXPECT_TRUE(At(1)->Selected() && At(2)->Selected() && At(3)->Selected());
    // White under the band at alpha 128 over F0CAA6's blue.
    const TColor32 px = L->Buffer()->Pixel(60, 160);
    EXPECT_NEAR(int(BlueComponent(px)), (0xF0 + 0xFF) / 2, 1);
    EXPECT_NEAR(int(RedComponent(px)), (0xA6 + 0xFF) / 2, 1);
    PointerUp({150, 50});
    PumpUi();
    EXPECT_TRUE(L->SelRect().IsEmpty());
    EXPECT_EQ(L->SelectCount(), 3);
    // A later paint keeps the selection the band made.
    Paint();
    EXPECT_EQ(L->SelectCount(), 3);
}

TEST_F(ListBoxTest, DirectDrawPaintsIntoTheFormBufferAtTheControlsPlace) {
    Fill(2);
    TBitmap32 form(400, 300);
    form.Clear(0xFF000000);
    L->SetVirtualDraw(true);
    L->DrawDirectControl(&form, Bounds(10, 10, 200, 150), Bounds(10, 10, 200, 150));
    EXPECT_EQ(At(0)->ItemRect(), TRect(1, 1, 199, 31)); // still in the list's coordinates
    EXPECT_EQ(form.Pixel(100, 20), 0xFFFFFFFFu);         // inside the control: its white
    EXPECT_EQ(form.Pixel(5, 5), 0xFF000000u);            // outside: untouched
}

// ---- selection and the mouse --------------------------------------------------------------------

TEST_F(ListBoxTest, AClickFiresSelectionDownUpClickInOrderAndHandledSuppressesTheClick) {
    Fill(3);
    At(2)->SetSelected(true);
    RecordEvents();
    Click(Mid(At(0)));
    EXPECT_THAT(Log, ElementsAre("enter 0", "deselect 2", "select 0", "down 0", "up 0", "click 0"));
    EXPECT_EQ(L->ItemMouseDown(), nullptr);

    Log.clear();
    HandleUp = true;
    Click(Mid(At(1)));
    EXPECT_THAT(Log, ElementsAre("leave 0", "enter 1", "deselect 0", "select 1", "down 1", "up 1"));

    // Released over another item: no click.
    Log.clear();
    HandleUp = false;
    PointerDown(Mid(At(0)));
    PointerMove(Mid(At(2)), LeftHeld);
    PointerUp(Mid(At(2)));
    EXPECT_THAT(Log, ElementsAre("leave 1", "enter 0", "deselect 1", "select 0", "down 0", "leave 0", "enter 2",
                                 "up 0"));
}

TEST_F(ListBoxTest, AClickBelowTheLastItemDeselectsAllButAClickOnTheBarDoesNot) {
    Fill(2);
    Click(Mid(At(1)));
    EXPECT_EQ(L->SelectedItem(), At(1));
    Click({100, 120});
    EXPECT_EQ(L->SelectCount(), 0);

    Fill(10); // now twelve rows: the vertical bar shows
    ASSERT_TRUE(L->VertScrollBar()->Visible());
    Click(Mid(At(0)));
    const TRect bar = L->VertScrollBar()->BoundRect();
    Click({(bar.Left + bar.Right) / 2, bar.Bottom - 5});
    EXPECT_EQ(L->SelectedItem(), At(0));
}

TEST_F(ListBoxTest, CtrlAddsAndShiftSelectsTheVisibleRangeBetweenTheAnchors) {
    L->SetMultiSelect(true);
    Fill(4);
    Click(Mid(At(0)));
    Click(Mid(At(2)), CtrlKey);
    EXPECT_EQ(L->SelectCount(), 2);
    Click(Mid(At(0)));
    At(2)->SetVisible(false);
    Paint();
    Click(Mid(At(3)), ShiftKey);
    EXPECT_TRUE(At(0)->Selected() && At(1)->Selected() && At(3)->Selected());
    EXPECT_FALSE(At(2)->Selected());
    // A second Shift-click starts over from the same anchor.
    Click(Mid(At(1)), ShiftKey);
    EXPECT_TRUE(At(0)->Selected() && At(1)->Selected());
    EXPECT_FALSE(At(3)->Selected());
}

TEST_F(ListBoxTest, RightSelectSelectsTheHoveredItem) {
    Fill(2);
    RecordEvents();
    PointerDown(Mid(At(1)), 0, 1);
    PointerUp(Mid(At(1)), 0, 1);
    EXPECT_EQ(L->SelectCount(), 0);
    L->SetRightSelect(true);
    Log.clear();
    PointerDown(Mid(At(1)), 0, 1);
    PointerUp(Mid(At(1)), 0, 1);
    EXPECT_THAT(Log, ElementsAre("select 1", "down 1"));
}

TEST_F(ListBoxTest, TheCheckBoxTogglesOnlyOnAReleaseOverTheSameBox) {
    L->SetShowCheckBox(true);
    Fill(2);
    RecordEvents();
    const TRect box = At(0)->CheckRect();
    EXPECT_EQ(box, TRect(3, 10, 15, 22)); // 12 x 12 after the gap, centred in the row
    const TPoint in{box.Left + 5, box.Top + 5};
    PointerDown(in);
    PointerMove(Mid(At(1)), LeftHeld);
    PointerUp(Mid(At(1)));
    EXPECT_FALSE(At(0)->Checked());
    Log.clear();
    Click(in);
    EXPECT_TRUE(At(0)->Checked());
    EXPECT_THAT(Log, ElementsAre("leave 1", "enter 0", "checkchange 0", "check 0"));
    EXPECT_EQ(L->CheckCount(), 1);

    // Refused: stays checked, no change event, no repaint; the check event still fires.
    L->OnItemAllowCheck = [](TObject*, TVynLBoxItem*, bool& Allow) { Allow = false; };
    Log.clear();
    const TColor32 before = L->Buffer()->Pixel(box.Left + 6, box.Top + 6);
    Click(in);
    EXPECT_TRUE(At(0)->Checked());
    EXPECT_THAT(Log, ElementsAre("check 0"));
    EXPECT_EQ(L->Buffer()->Pixel(box.Left + 6, box.Top + 6), before);
}

TEST_F(ListBoxTest, LeavingTheControlLeavesTheHoverItem) {
    Fill(2);
    RecordEvents();
    PointerMove(Mid(At(0)));
    PointerMove({300, 250}); // on the form, outside the list
    EXPECT_THAT(Log, ElementsAre("enter 0", "leave 0"));
    EXPECT_EQ(L->ItemMouseOver(), nullptr);
}

TEST_F(ListBoxTest, ADoubleClickOnAnItemFiresItsDoubleClick) {
    Fill(2);
    std::vector<TVynLBoxItem*> dbl;
    L->OnItemDbClick = [&](TObject*, TVynLBoxItem* It) { dbl.push_back(It); };
    PointerMove(Mid(At(1)));
    HeadlessBackend()->MouseDown(L->ClientToScreen(Mid(At(1))), 0, 0, 2);
    HeadlessBackend()->MouseUp(L->ClientToScreen(Mid(At(1))));
    Application->ProcessMessages();
    EXPECT_THAT(dbl, ElementsAre(At(1)));
}

// ---- keys, scrolling into view ------------------------------------------------------------------

TEST_F(ListBoxTest, ArrowKeysSelectNeighboursAndScrollThemIntoView) {
    Fill(10); // 4.6 rows in view
    Key(VK_DOWN);
    EXPECT_EQ(L->SelectedItem(), At(9)); // nothing selected: the last
    Key(VK_UP);
    EXPECT_EQ(L->SelectedItem(), At(8));
    L->VertScrollBar()->SetPosition(0);
    Paint();
    Click(Mid(At(3)));
    Key(VK_DOWN);
    Paint();
    EXPECT_EQ(L->SelectedItem(), At(4));
    // Row 4 ends at 159: the view scrolled so that it ends at the bottom inset.
    EXPECT_EQ(At(4)->ItemRect().Bottom, 149);
    Key(VK_UP);
    Key(VK_UP);
    Key(VK_UP);
    Key(VK_UP);
    Paint();
    EXPECT_EQ(L->SelectedItem(), At(0));
    EXPECT_EQ(L->VertScrollBar()->Position(), 0);
    // Page and end keys go to the base's bar.
    Key(VK_END);
    EXPECT_EQ(L->VertScrollBar()->Position(), L->VertScrollBar()->MaxPos());
    EXPECT_EQ(L->SelectedItem(), At(0));
}

TEST_F(ListBoxTest, ArrowKeysInAnEmptyListGoToTheBase) {
    std::vector<Word> keys;
    L->OnKeyDown = [&](TObject*, Word& K, TShiftState) { keys.push_back(K); };
    Key(VK_DOWN);
    EXPECT_THAT(keys, ElementsAre(VK_DOWN));
    EXPECT_EQ(L->Perform(WM_GETDLGCODE), DLGC_WANTARROWS);
}

TEST_F(ListBoxTest, MakeItemVisibleSelectsItAloneAndScrollsJumpingOrAnimated) {
    Fill(20);
    At(1)->SetSelected(true);
    L->MakeItemVisible(At(10), false);
    EXPECT_EQ(L->SelectCount(), 1);
    EXPECT_TRUE(At(10)->Selected());
    EXPECT_EQ(L->VertScrollBar()->Position(), 1 + 10 * 32);
    L->MakeItemVisible(At(2), true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (L->VertScrollBar()->Position() != 64 && std::chrono::steady_clock::now() < deadline)
        CheckSynchronize(5);
    EXPECT_EQ(L->VertScrollBar()->Position(), 2 * 32);
    // With nothing left to animate the thread ends; none outlives the test into the exit.
    while (VynUIAnimateThreadCount() > 0 && std::chrono::steady_clock::now() < deadline)
        CheckSynchronize(5);
    EXPECT_EQ(VynUIAnimateThreadCount(), 0);
    L->MakeItemVisible(nullptr, false);
    At(5)->SetVisible(false);
    L->MakeItemVisible(At(5), false);
    EXPECT_TRUE(At(2)->Selected());
}

// ---- hints --------------------------------------------------------------------------------------

TEST_F(ListBoxTest, HoveringACutCaptionShowsItWholeAndAFittingOneShowsNothing) {
    L->SetShowItemHint(true);
    L->SetHint("list");
    Fill(2);
    At(1)->SetCaption(String(60, 'W'));
    Paint();
    PointerMove(Mid(At(0)));
    EXPECT_EQ(L->HintType(), VihNone);
    EXPECT_TRUE(TCountingHintWindow::Shown.empty());
    PointerMove(Mid(At(1)));
    EXPECT_EQ(L->HintType(), VihCaption);
    EXPECT_THAT(TCountingHintWindow::Shown, ElementsAre(String(60, 'W')));
    ASSERT_NE(ApplicationHintWindow(), nullptr);
    PointerMove(Mid(At(0)));
    EXPECT_EQ(L->HintType(), VihNone);
    EXPECT_EQ(L->Hint(), "list");
    EXPECT_EQ(ApplicationHintWindow(), nullptr);
}

TEST_F(ListBoxTest, ActiveItemHintDoesNotFlickerAndCloseRestoresTheControlsOwnHint) {
    Fill(1);
    L->SetHint("own");
    L->SetShowHint(false);
    PointerMove(Mid(At(0)));
    L->ActiveItemHint("first", 20, 10);
    L->ActiveItemHint("first", 21, 10);
    EXPECT_THAT(TCountingHintWindow::Shown, ElementsAre("first"));
    L->ActiveItemHint("second", 22, 10);
    EXPECT_THAT(TCountingHintWindow::Shown, ElementsAre("first", "second"));
    EXPECT_EQ(L->Hint(), "second");
    EXPECT_TRUE(L->ShowHint());
    L->CloseItemHint();
    EXPECT_EQ(L->Hint(), "own");
    EXPECT_FALSE(L->ShowHint());
    EXPECT_EQ(L->HintType(), VihNone);
}

TEST_F(ListBoxTest, AnItemsOwnHintShowsOnHover) {
    L->SetShowItemHint(true);
    Fill(2);
    At(1)->SetHint("row hint");
    PointerMove(Mid(At(1)));
    EXPECT_EQ(L->HintType(), VihItem);
    EXPECT_THAT(TCountingHintWindow::Shown, ElementsAre("row hint"));
    PointerMove({300, 250});
    EXPECT_EQ(L->HintType(), VihNone);
}

// ---- dragging -----------------------------------------------------------------------------------

TEST_F(ListBoxTest, AnAutomaticDragCarriesAHalfTransparentPictureOfTheRowAndDrops) {
    Fill(3);
    L->SetDragMode(dmAutomatic);
    std::vector<std::string> drag;
    L->OnDragOver = [&](TObject*, TObject* Src, Integer, Integer Y, TDragState, bool& Accept) {
        Accept = Src == L && Y > 40;
    };
    L->OnDragDrop = [&](TObject*, TObject*, Integer, Integer Y) {
        drag.push_back("drop " + std::to_string(L->ItemAtPos({50, Y})->Index()));
    };
    L->OnEndDrag = [&](TObject*, TObject* Target, Integer, Integer) {
        drag.push_back(Target ? "end" : "cancel");
    };
    PointerDown(Mid(At(0)));
    PointerMove({Mid(At(0)).X, Mid(At(0)).Y + 3}, LeftHeld); // within the threshold
    EXPECT_FALSE(L->Dragging());
    PointerMove(Mid(At(2)), LeftHeld);
    PumpUi();
    ASSERT_TRUE(L->Dragging());
    // The hovered, selected row's picture at half strength over row 2's white.
    const TPoint at = Mid(At(2));
    const TColor32 px = L->Buffer()->Pixel(at.X + 10, at.Y + 5);
    EXPECT_NEAR(int(RedComponent(px)), (0xA6 + 0xFF) / 2, 2);
    PointerUp(Mid(At(2)));
    EXPECT_THAT(drag, ElementsAre("drop 2", "end"));
    EXPECT_FALSE(L->Dragging());

    drag.clear();
    PointerDown(Mid(At(0)));
    PointerMove(Mid(At(2)), LeftHeld);
    Key(VK_ESCAPE);
    EXPECT_THAT(drag, ElementsAre("cancel"));
}

} // namespace
