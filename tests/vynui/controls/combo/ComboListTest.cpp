// The drop-down list of the language selector: its size and place beside the control, the rows and
// the bound bar it shows, its picture (shadow, fill, row colours, alpha), scrolling by wheel and bar,
// hints for cut captions, check boxes in rows, and the drop animation.

#include "support/ComboTestSupport.h"

#include "vynui/form/VynAnimate.h"

#include "vynui/controls/support/ControlTestSupport.h"
#include "vynui/skin/VynSkinManager.h"

namespace {

using ComboListTest = ComboTestBase;

TEST_F(ComboListTest, TheSelectorsListStandsBelowTheControlWithItsShadowAndABoundBar) {
    struct TCase {
        bool ColorManager;
        Integer Border;
    };
    for (TCase k : {TCase{false, 0}, TCase{true, 1}}) {
        SCOPED_TRACE(k.ColorManager ? "with a colour manager" : "without one");
        std::unique_ptr<TVynColorManager> cm;
        if (k.ColorManager) {
            cm = std::make_unique<TVynColorManager>(nullptr);
            Frame->SetColorManaer(cm.get());
        }
        C->Items()->Clear();
        Fill(10);
        ClickText();
        ASSERT_TRUE(C->FormShowing());
        const TPoint bottomLeft = At({0, 25});
        const Integer h = 8 * (22 + 2) + 2 + 12 + 2 * k.Border;
        EXPECT_EQ(C->ListBounds(), Bounds(bottomLeft.X - 6, bottomLeft.Y, 186 + 12, h));
        EXPECT_FALSE(C->NeedChangeDisFormStyle());
        EXPECT_EQ(C->ListForm()->BoundsRect(), C->ListBounds());
        // Ten items, eight rows: the bar stands inside the right shadow and border.
        TVynScrollBar* bar = C->VerDirectScroll();
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->Visible());
        EXPECT_EQ(bar->Max(), 9);
        EXPECT_EQ(bar->PageSize(), 8);
        EXPECT_EQ(bar->BoundsRect(), Bounds(198 - 6 - 6 - k.Border, 6 + k.Border, 6, h - 12 - 2 * k.Border));
        ASSERT_EQ(C->DrawList().size(), 8u);
        EXPECT_EQ(C->DrawList()[0], It(0));
        EXPECT_EQ(It(0)->ItemRect(), Rect(10, 6 + k.Border + 2, 198 - 6 - 4 - 6, 6 + k.Border + 2 + 22));
        EXPECT_EQ(It(1)->ItemRect().Top, It(0)->ItemRect().Bottom + 2);
        // The picture: a soft grey shadow, the white box, the frame's border colour when there is one.
        TBitmap32& l = *C->ListBuffer();
        const TColor32 shadow = l.Pixel(2, h / 2);
        EXPECT_GT(AlphaComponent(shadow), 0);
        EXPECT_LT(AlphaComponent(shadow), 255);
        EXPECT_NEAR(RedComponent(shadow), 0x80, 2);
        EXPECT_LT(AlphaComponent(l.Pixel(0, h / 2)), AlphaComponent(l.Pixel(4, h / 2)));
        EXPECT_EQ(l.Pixel(100, h - 6 - k.Border - 1), 0xFFFFFFFFu);
        if (k.Border) {
            EXPECT_EQ(l.Pixel(100, 6), VynColor32(cm->Border()->Normal()));
        }
        // The keys stay with the control under the list.
        EXPECT_TRUE(C->Focused());
        EXPECT_EQ(GetActiveWindow(), Form->Handle());
        C->CloseNoActiveListForm();
        Frame->SetColorManaer(nullptr);
    }
}

TEST_F(ComboListTest, OnADenseScreenTheListsWindowKeepsTheSizeOfItsPicture) {
    // The list is laid out in device pixels: a screen of 144 dpi must not scale its window again.
    TScreenDensity dpi(144);
    Frame->SetFactor(1.5);
    C->Items()->Clear();
    Fill(10);
    ClickText();
    ASSERT_TRUE(C->FormShowing());
    EXPECT_EQ(C->ListForm()->BoundsRect(), C->ListBounds());
    EXPECT_EQ(C->ListBuffer()->Width(), C->ListBounds().Width());
    TVynScrollBar* bar = C->VerDirectScroll();
    ASSERT_NE(bar, nullptr);
    EXPECT_LE(bar->BoundsRect().Right, C->ListBounds().Width());
    EXPECT_LE(bar->BoundsRect().Bottom, C->ListBounds().Height());
    C->CloseNoActiveListForm();
}

TEST_F(ComboListTest, RowsBarAndScrollPositionFollowTheItemsAndTheSelection) {
    struct TCase {
        int Items;
        int Selected;
        Integer Rows;    // of the list's height
        bool Bar;
        int FirstShown;  // -1: none
        int LastShown;
    };
    for (TCase k : {TCase{3, -1, 3, false, 0, 2}, TCase{0, -1, 1, false, -1, -1}, TCase{20, 15, 8, true, 8, 15},
                    TCase{20, 3, 8, true, 0, 7}, TCase{8, 7, 8, false, 0, 7}}) {
        SCOPED_TRACE(std::to_string(k.Items) + " items, selected " + std::to_string(k.Selected));
        delete C;
        C = NewSelector(79, 3);
        Fill(k.Items);
        C->SetItemIndex(k.Selected);
        PumpUi();
        C->ShowNoActiveListForm();
        ASSERT_TRUE(C->FormShowing());
        EXPECT_EQ(C->ListBounds().Height(), k.Rows * 24 + 2 + 12);
        TVynScrollBar* bar = C->VerDirectScroll();
        EXPECT_EQ(bar && bar->Visible(), k.Bar);
        if (k.FirstShown < 0) {
            EXPECT_TRUE(C->DrawList().empty());
            continue;
        }
        ASSERT_FALSE(C->DrawList().empty());
        EXPECT_EQ(C->DrawList().front(), It(k.FirstShown));
        EXPECT_EQ(C->DrawList().back(), It(k.LastShown));
        if (k.Bar) {
            EXPECT_EQ(bar->Position(), k.FirstShown);
        }
    }
}

TEST_F(ComboListTest, NearTheBottomOfTheWorkAreaTheListOpensUpwards) {
    Fill(10);
    const TRect wa = ScreenObject()->WorkAreaRect();
    Form->SetBounds(100, wa.Bottom - 120, 420, 340);
    PumpUi();
    ClickText();
    ASSERT_TRUE(C->FormShowing());
    EXPECT_TRUE(C->NeedChangeDisFormStyle());
    const TRect l = C->ListBounds();
    EXPECT_EQ(l.Bottom, At({0, 0}).Y);
    EXPECT_EQ(l.Left, At({0, 0}).X - 6);
    EXPECT_GE(l.Top, wa.Top);
    // Rows still run top to bottom, and a click on one still chooses it.
    Click(Row(It(2)));
    EXPECT_EQ(C->ItemIndex(), 2);
    EXPECT_FALSE(C->FormShowing());
}

TEST_F(ComboListTest, RowsShowSelectionHoverAndPressInTheirColours) {
    Fill(5);
    C->SetItemIndex(1);
    ClickText();
    const TRect sel = It(1)->ItemRect();
    EXPECT_EQ(ListPixel(sel.Left + 1, sel.Top + 1), VynColor32(clHighlight));
    EXPECT_EQ(ListPixel(It(3)->ItemRect().Left + 1, It(3)->ItemRect().Top + 1), 0xFFFFFFFFu);
    Move(Row(It(3)));
    EXPECT_EQ(C->ItemMouseOver(), It(3));
    EXPECT_EQ(ListPixel(It(3)->ItemRect().Left + 1, It(3)->ItemRect().Top + 1), 0xFFA6CAF0u);
    B().MouseDown(Row(It(3)));
    PumpUi();
    EXPECT_EQ(C->ItemMouseDown(), It(3));
    EXPECT_EQ(ListPixel(It(3)->ItemRect().Left + 1, It(3)->ItemRect().Top + 1), VynColor32(clHotLight));
    // A handler's colour wins, and clNone paints no row at all.
    C->OnItemColorSelect = [&](TObject*, TVynCboxItem* I, TColor& A) {
        if (I == It(4)) A = clRed;
        if (I == It(1)) A = clNone;
    };
    C->RefreshListForm();
    EXPECT_EQ(ListPixel(It(4)->ItemRect().Left + 1, It(4)->ItemRect().Top + 1), 0xFFFF0000u);
    EXPECT_EQ(ListPixel(sel.Left + 1, sel.Top + 1), 0xFFFFFFFFu);
    Up(Row(It(3)));
}

TEST_F(ComboListTest, FormAlphaMakesTheBoxTranslucentAndAHandlerDrawsOnTheBack) {
    Fill(3);
    C->Setting()->SetFormAlpha(128);
    TRect work;
    C->OnListFormBackDraw = [&](TObject*, TBitmap32*, TRect W) { work = W; };
    ClickText();
    EXPECT_EQ(work, Rect(6, 6, 192, C->ListBounds().Height() - 6));
    EXPECT_EQ(AlphaComponent(ListPixel(100, 40)), 128);
    // The shadow around the box keeps its own alpha.
    EXPECT_LT(AlphaComponent(ListPixel(100, 1)), 128);
}

TEST_F(ComboListTest, WheelAndBarScrollTheListWithinItsItems) {
    Fill(20);
    ClickText();
    TVynScrollBar* bar = C->VerDirectScroll();
    ASSERT_NE(bar, nullptr);
    Wheel(Row(It(2)), -120);
    EXPECT_EQ(bar->Position(), 1);
    EXPECT_EQ(C->DrawList().front(), It(1));
    Wheel(Row(It(2)), 120);
    Wheel(Row(It(2)), 120);
    EXPECT_EQ(bar->Position(), 0);
    // A press on the bar's track below the slider pages down by the eight rows.
    const TRect b = bar->BoundsRect();
    Click(InList({b.Left + 3, b.Bottom - 3}));
    EXPECT_EQ(bar->Position(), 8);
    EXPECT_EQ(C->DrawList().front(), It(8));
    EXPECT_TRUE(C->FormShowing());
    // The bar never scrolls past the last full page.
    for (int i = 0; i < 5; ++i)
        Wheel(Row(It(10)), -120);
    EXPECT_EQ(bar->Position(), 12);
    EXPECT_EQ(C->DrawList().back(), It(19));
    // The bar is drawn into the list's picture: its slider shows at its place.
    const TRect s = bar->SliderRect();
    EXPECT_NE(ListPixel(b.Left + 3, s.Top + 2), 0xFFFFFFFFu);
}

TEST_F(ComboListTest, ACutCaptionShowsAsTheListsHintAndAFittingOneDoesNot) {
    C->AddItem()->SetCaption("Short");
    C->AddItem()->SetCaption(String(60, 'W'));
    ClickText();
    EXPECT_TRUE(It(0)->TrackHint().empty());
    EXPECT_EQ(It(1)->TrackHint(), It(1)->Caption());
    EXPECT_LE(It(1)->CaptionRect().Right, It(1)->ItemRect().Right);
    Move(Row(It(1)));
    EXPECT_EQ(C->ListForm()->Hint(), It(1)->Caption());
    Move(Row(It(0)));
    EXPECT_TRUE(C->ListForm()->Hint().empty());
    C->ActiveListItemHint("By hand", 5, 5);
    EXPECT_EQ(C->ListForm()->Hint(), "By hand");
    C->CloseListItemHint();
    EXPECT_TRUE(C->ListForm()->Hint().empty());
}

TEST_F(ComboListTest, RowCheckBoxesToggleOnARealClickAndRadioModeKeepsOne) {
    Fill(3);
    C->Setting()->SetShowCheckBox(true);
    std::vector<std::string> log;
    C->OnItemCheck = [&](TObject*, TVynCboxItem* I) { log.push_back("check " + I->Caption()); };
    C->OnItemCheckChanged = [&](TObject*, TVynCboxItem* I) {
        log.push_back((I->Checked() ? "on " : "off ") + I->Caption());
    };
    ClickText();
    auto box = [&](int I) {
        const TRect r = It(I)->CheckRect();
        return InList({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    };
    ASSERT_EQ(It(0)->CheckRect().Left, It(0)->ItemRect().Left + 2);
    Click(box(0));
    EXPECT_TRUE(It(0)->Checked());
    EXPECT_TRUE(C->FormShowing());
    EXPECT_EQ(C->ItemIndex(), -1);
    // Pressed on one box and released on another: nothing.
    Down(box(1));
    Move(box(2));
    Up(box(2));
    EXPECT_FALSE(It(1)->Checked());
    EXPECT_FALSE(It(2)->Checked());
    C->Setting()->SetRadioCheck(true);
    PumpUi();
    Click(box(2));
    EXPECT_FALSE(It(0)->Checked());
    EXPECT_TRUE(It(2)->Checked());
    // A checked radio row stays checked.
    Click(box(2));
    EXPECT_TRUE(It(2)->Checked());
    EXPECT_EQ(log, (std::vector<std::string>{"on Item 0", "check Item 0", "off Item 0", "on Item 2",
                                             "check Item 2"}));
    // A veto leaves the item as it was, and OnItemCheck still hears the click.
    C->OnItemAllowCheck = [](TObject*, TVynCboxItem*, bool& A) { A = false; };
    Click(box(1));
    EXPECT_FALSE(It(1)->Checked());
    EXPECT_EQ(log.back(), "check Item 1");
    // The flat radio mark: a ring, filled in the middle when checked.
    const TRect r2 = It(2)->CheckRect();
    EXPECT_EQ(RedComponent(ListPixel((r2.Left + r2.Right) / 2, (r2.Top + r2.Bottom) / 2)), 0);
    const TRect r0 = It(0)->CheckRect();
    EXPECT_EQ(ListPixel((r0.Left + r0.Right) / 2, (r0.Top + r0.Bottom) / 2), 0xFFFFFFFFu);
}

TEST_F(ComboListTest, TheDropAnimationSlidesTheListOutOfTheControlAndEndsWhole) {
    Fill(5);
    C->Setting()->SetDropAnimate(true);
    C->ShowNoActiveListForm();
    ASSERT_TRUE(C->FormShowing());
    const TBitmap32* shown = WindowSurface(C->ListForm()->Handle());
    ASSERT_NE(shown, nullptr);
    const Integer h = C->ListBounds().Height();
    // At the start nothing of the list has come out yet.
    EXPECT_EQ(AlphaComponent(shown->Pixel(100, h / 2)), 0);
    ASSERT_TRUE(ServeUntil([&] {
        const TBitmap32* s = WindowSurface(C->ListForm()->Handle());
        return s && s->Pixel(100, h - 10) == C->ListBuffer()->Pixel(100, h - 10) &&
               s->Pixel(100, 10) == C->ListBuffer()->Pixel(100, 10);
    }));
    C->CloseNoActiveListForm();
    EXPECT_FALSE(C->FormShowing());
}

TEST_F(ComboListTest, SkinsGiveTheInsetsTheBackAndTheRowStates) {
    TVynSkinManager sm(nullptr);
    Frame->SetSkinManager(&sm);
    // A drop-down skin with a 4-pixel shadow margin, and rows of five states.
    const TVynSkinOrder form = AddCellItem(sm, 30, 30, {0xFF204060u});
    TVynSkinItem* f = sm.Skins()->Items(form);
    f->Shadow()->SetLeft(4);
    f->Shadow()->SetTop(4);
    f->Shadow()->SetRight(4);
    f->Shadow()->SetBottom(4);
    const std::vector<TColor32> rows{0xFF100000u, 0xFF200000u, 0xFF300000u, 0xFF400000u, 0xFF500000u};
    C->SkinSet()->SetForm(form);
    C->SkinSet()->SetItem(AddCellItem(sm, 20, 10, rows));
    Fill(4);
    C->SetItemIndex(1);
    It(3)->SetEnabled(false);
    ClickText();
    // The skin's margins stand for the shadow, and a skin always has a border.
    EXPECT_EQ(C->ListBounds(), Bounds(At({0, 25}).X - 4, At({0, 25}).Y, 186 + 8, 4 * 24 + 2 + 8 + 2));
    EXPECT_EQ(It(0)->ItemRect(), Rect(4 + 4, 4 + 1 + 2, 194 - 4 - 4, 4 + 1 + 2 + 22));
    EXPECT_EQ(ListPixel(1, 1), 0xFF204060u);
    Move(Row(It(2)));
    auto cell = [&](int I) { return ListPixel(It(I)->ItemRect().Left + 1, It(I)->ItemRect().Top + 1); };
    EXPECT_EQ(cell(0), rows[0]);
    EXPECT_EQ(cell(1), rows[4]); // selected, with exactly five states
    EXPECT_EQ(cell(2), rows[1]); // hovered
    EXPECT_EQ(cell(3), rows[3]); // disabled
    C->CloseNoActiveListForm();
    C->SkinSet()->SetForm(VynNoSkin);
    C->SkinSet()->SetItem(VynNoSkin);
    Frame->SetSkinManager(nullptr);
}

TEST_F(ComboListTest, ARoundedBoxKeepsItsCornersOutOfTheFill) {
    Fill(3);
    C->Setting()->SetFormRound(8);
    ClickText();
    const Integer h = C->ListBounds().Height();
    // The corner of the box shows the shadow, not the white fill; its middle is white.
    EXPECT_NE(ListPixel(6, 6), 0xFFFFFFFFu);
    EXPECT_EQ(ListPixel(100, h / 2), 0xFFFFFFFFu);
    // Rows end half the radius before the right edge.
    EXPECT_EQ(It(0)->ItemRect().Right, 198 - 4 - 6 - 4);
}

TEST_F(ComboListTest, MeasuredRowsSetTheListHeightAndAHandlerItsWidth) {
    Fill(10);
    C->OnItemMeasure = [](TVynCboxItem* I, Integer& H) { H = I->Index() == 0 ? 40 : 20; };
    C->OnGetDropFormWidth = [](TObject*, Integer& W) { W = 250; };
    ClickText();
    // Eight rows from the top, each with its gap, and the list's own top gap.
    EXPECT_EQ(C->ListBounds().Height(), 12 + 2 + (40 + 2) + 7 * (20 + 2));
    EXPECT_EQ(C->ListBounds().Width(), 250);
    EXPECT_EQ(It(0)->ItemRect().Height(), 40);
    EXPECT_EQ(It(1)->ItemRect().Height(), 20);
    ASSERT_EQ(C->DrawList().size(), 8u);
    // Scrolled by one the tall row is gone: the list is measured again and shrinks.
    Wheel(Row(It(2)), -120);
    EXPECT_EQ(C->DrawList().front(), It(1));
    EXPECT_EQ(C->ListBounds().Height(), 12 + 2 + 8 * (20 + 2));
    EXPECT_EQ(C->DrawList().size(), 8u);
    EXPECT_EQ(It(1)->ItemRect().Top, 6 + 2);
}

} // namespace
