// The combo box itself: where its drop button, user buttons, check box or image and the edit's
// text area go for each style and glyph, how the button and the box skin show their states, what
// user buttons, the check box and the image do under the mouse, and the placeholder's colour.

#include "support/ComboTestSupport.h"

#include "vynui/controls/support/ControlTestSupport.h"

#include "vynui/skin/VynSkinManager.h"
#include "vynui/skin/VynUISvgRes.h"

namespace {

using ComboControlTest = ComboTestBase;

// Images of one solid colour each: 0 red, 1 green, 2 blue.
class TSolidImgList : public TVynUIImgList {
public:
    using TVynUIImgList::TVynUIImgList;
    Integer GetCount() override { return 3; }
    void DrawTo(TBitmap32* Dst, Integer Left, Integer Top, Integer index, bool) override {
        static const TColor32 c[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
        Dst->FillRectS(Bounds(Left, Top, Width(), Height()), c[index]);
    }
};

TEST_F(ComboControlTest, TheButtonAndTheTextAreaStandWhereStyleAndGlyphPutThem) {
    struct TCase {
        const char* Name;
        TVynCbStyle Style;
        TVynComBoxBtnStyle Glyph;
        bool Svg;
        TRect Button;
        Integer EditRight;
    };
    // Width 186, spacing 4, button gap 2: the button ends at 180.
    for (const TCase& k : {TCase{"triangle", CbsDropDownList, VcsTriangle, false, Rect(170, 8, 180, 16), 20},
                           TCase{"square", CbsDropDown, VcsRect, false, Rect(170, 8, 180, 16), 20},
                           TCase{"chevron", CbsDropDown, VcsArrow, false, Rect(172, 6, 180, 14), 18},
                           TCase{"svg arrow", CbsDropDownList, VcsTriangle, true, Rect(166, 5, 180, 19), 24},
                           TCase{"simple", CbsSimple, VcsTriangle, false, Rect(-1, -1, -1, -1), 4}}) {
        SCOPED_TRACE(k.Name);
        if (k.Svg && SvgResManager()->ArrowDown()->Empty()) continue;
        C->SetStyle(k.Style);
        C->SetBtnStyle(k.Glyph);
        C->SetUseSvgRes(k.Svg);
        C->UpdateControlCanvas();
        PumpUi();
        EXPECT_EQ(C->BtnRect(), k.Button);
        EXPECT_EQ(C->EditLeft(), 6);
        EXPECT_EQ(C->EditRight(), k.EditRight);
        EXPECT_EQ(C->GetRightInset(), k.EditRight);
    }
    // A handler sizes the flat glyph.
    C->SetUseSvgRes(false);
    C->SetStyle(CbsDropDown);
    C->SetBtnStyle(VcsTriangle);
    C->OnBtnGetSize = [](TObject*, Integer& W, Integer& H) {
        W = 16;
        H = 12;
    };
    C->UpdateControlCanvas();
    PumpUi();
    EXPECT_EQ(C->BtnRect(), Rect(164, 6, 180, 18));
}

TEST_F(ComboControlTest, TheTriangleIsFilledDownwardsInTheButtonsStateColour) {
    PumpUi();
    TBitmap32* b = C->Buffer();
    ASSERT_EQ(C->BtnRect(), Rect(170, 8, 180, 16));
    // Full width along the top, a point at the bottom middle, nothing in the bottom corners.
    EXPECT_EQ(b->Pixel(171, 8) & 0xFFFFFF, 0u);
    EXPECT_EQ(b->Pixel(178, 8) & 0xFFFFFF, 0u);
    EXPECT_LT(RedComponent(b->Pixel(175, 14)), 0x80);
    EXPECT_EQ(b->Pixel(170, 15), 0xFFFFFFFFu);
    EXPECT_EQ(b->Pixel(179, 15), 0xFFFFFFFFu);
    // A colour manager's triangle colours: hovered (and open) takes Over.
    TVynColorManager cm(nullptr);
    cm.Triangle()->SetOver(clRed);
    Frame->SetColorManaer(&cm);
    Move(At({175, 12}));
    EXPECT_TRUE(C->BtnMouseOver());
    EXPECT_EQ(C->Buffer()->Pixel(175, 9), 0xFFFF0000u);
    Frame->SetColorManaer(nullptr);
}

TEST_F(ComboControlTest, UserButtonsStandRightToLeftShowTheirHintAndTellTheirClick) {
    TBitmap32 strip(48, 12);
    const TColor32 cells[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
    for (int i = 0; i < 4; ++i)
        strip.FillRectS(Bounds(i * 12, 0, 12, 12), cells[i]);
    C->OnInitUserBtn = [&](TObject*, Integer& Count, TBitmap32*& Img, Integer& States) {
        Count = 2;
        Img = &strip;
        States = 2;
    };
    C->OnUserBtnHint = [](TObject*, Integer I, String& H) { H = I == 1 ? "Second" : ""; };
    std::vector<Integer> clicks;
    C->OnUserBtnClick = [&](TObject*, Integer I) { clicks.push_back(I); };
    C->SetHint("Own");
    C->UpdateControlCanvas();
    PumpUi();
    ASSERT_EQ(C->UserBtnCount(), 2);
    EXPECT_EQ(C->GetUserBtnRect(0), Rect(152, 6, 164, 18));
    EXPECT_EQ(C->GetUserBtnRect(1), Rect(138, 6, 150, 18));
    EXPECT_EQ(C->GetUserBtnRect(2), Rect(-1, -1, -1, -1));
    EXPECT_EQ(C->EditRight(), 186 - 138 + 4);
    EXPECT_EQ(C->Buffer()->Pixel(158, 12), cells[0]);
    EXPECT_EQ(C->Buffer()->Pixel(144, 12), cells[2]);
    Move(At({144, 12}));
    EXPECT_EQ(C->UserBtnOverIndex(), 1);
    EXPECT_EQ(C->Hint(), "Second");
    EXPECT_EQ(C->Buffer()->Pixel(144, 12), cells[3]);
    Move(At({158, 12}));
    EXPECT_EQ(C->Hint(), "Own");
    Click(At({158, 12}));
    Click(At({144, 12}));
    EXPECT_EQ(clicks, (std::vector<Integer>{0, 1}));
    // A user button is no part of the list's toggle.
    EXPECT_FALSE(C->FormShowing());
    // A handler that hands nothing over takes the buttons away.
    C->OnInitUserBtn = [](TObject*, Integer& Count, TBitmap32*&, Integer&) { Count = 0; };
    C->UpdateControlCanvas();
    PumpUi();
    EXPECT_EQ(C->UserBtnCount(), 0);
    EXPECT_EQ(C->EditRight(), 20);
}

TEST_F(ComboControlTest, TheOwnCheckBoxAndTheImageComeBeforeTheText) {
    C->SetShowCheckBox(true);
    int changes = 0;
    C->OnCheckChange = [&](TObject*) { ++changes; };
    C->UpdateControlCanvas();
    PumpUi();
    EXPECT_EQ(C->CheckBoxRect(), Rect(6, 6, 18, 18));
    EXPECT_EQ(C->EditLeft(), 4 + 2 + 12 + 2);
    EXPECT_EQ(C->Buffer()->Pixel(6, 12) & 0xFFFFFF, 0u);
    Click(At({12, 12}));
    EXPECT_TRUE(C->Checked());
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(C->FormShowing());
    // Pressed on the box, released beside it: no toggle.
    Down(At({12, 12}));
    Move(At({60, 12}));
    Up(At({60, 12}));
    EXPECT_TRUE(C->Checked());

    C->SetShowCheckBox(false);
    TSolidImgList images(Form);
    C->SetImageList(&images);
    C->SetImgIndex(1);
    int imageClicks = 0;
    C->OnImgListClick = [&](TObject*) { ++imageClicks; };
    C->UpdateControlCanvas();
    PumpUi();
    EXPECT_EQ(C->ImgRect(), Rect(6, 4, 22, 20));
    EXPECT_EQ(C->EditLeft(), 4 + 2 + 16 + 2);
    EXPECT_EQ(C->Buffer()->Pixel(14, 12), 0xFF00FF00u);
    Click(At({14, 12}));
    EXPECT_EQ(imageClicks, 1);
    EXPECT_FALSE(C->FormShowing());
    // Without a valid index the room stays, the image goes.
    C->SetImgIndex(-1);
    PumpUi();
    EXPECT_EQ(C->ImgRect(), Rect(-1, -1, -1, -1));
    EXPECT_EQ(C->EditLeft(), 24);
    C->SetImageList(nullptr);
}

TEST_F(ComboControlTest, TheBoxSkinShowsHoverFocusAndTheOpenList) {
    TVynSkinManager sm(nullptr);
    Frame->SetSkinManager(&sm);
    const std::vector<TColor32> cells{0xFF100000u, 0xFF200000u, 0xFF300000u, 0xFF400000u, 0xFF500000u};
    C->SkinSet()->SetBox(AddCellItem(sm, 20, 10, cells));
    Fill(2);
    auto shown = [&] {
        C->UpdateControlCanvas();
        PumpUi();
        return C->Buffer()->Pixel(2, 2);
    };
    Other->SetFocus();
    PumpUi();
    Move(At({300, 250}, Form));
    EXPECT_EQ(shown(), cells[0]);
    Move(At({40, 12}));
    EXPECT_EQ(shown(), cells[1]);
    C->SetFocus();
    EXPECT_EQ(shown(), cells[4]);
    C->SetEnabled(false);
    EXPECT_EQ(shown(), cells[3]);
    C->SetEnabled(true);
    C->SkinSet()->SetBox(VynNoSkin);
    Frame->SetSkinManager(nullptr);
}

TEST_F(ComboControlTest, ThePlaceholderTakesTheHandlersOrTheColourManagersColour) {
    EXPECT_EQ(C->GetHintColor(), clGrayText);
    TVynColorManager cm(nullptr);
    cm.Font()->Edit()->SetDisable(clTeal);
    Frame->SetColorManaer(&cm);
    EXPECT_EQ(C->GetHintColor(), clTeal);
    C->OnTxtHintColorSelect = [](TObject*, TColor& A) {
        EXPECT_EQ(A, clGrayText);
        A = clRed;
    };
    EXPECT_EQ(C->GetHintColor(), clRed);
    Frame->SetColorManaer(nullptr);
}

TEST_F(ComboControlTest, TheStylesSetReadOnlyCaretAndCursorAndTheDoubleClick) {
    EXPECT_TRUE(C->OnlyRead());
    EXPECT_FALSE(C->ShowInput());
    C->SetText("two words");
    Down(At({30, 12}));
    Up(At({30, 12}));
    C->ShowNoActiveListForm();
    C->CloseNoActiveListForm();
    // A double click selects nothing in the drop-down list style.
    B().MouseDown(At({30, 12}), 0, 0, 2);
    PumpUi();
    B().MouseUp(At({30, 12}));
    PumpUi();
    EXPECT_FALSE(C->HasSelection());
    C->SetStyle(CbsDropDown);
    EXPECT_FALSE(C->OnlyRead());
    EXPECT_TRUE(C->ShowInput());
    EXPECT_EQ(C->Cursor(), crIBeam);
    Click(At({150, 12}));
    EXPECT_EQ(C->SelStart(), C->Length());
}

TEST_F(ComboControlTest, TheEditMenuComesInTheEditableStylesWithThePopupSkin) {
    TVynSkinManager sm(nullptr);
    Frame->SetSkinManager(&sm);
    C->SetShowEditMenu(true);
    C->SkinSet()->Popup()->SetItem(AddCellItem(sm, 10, 10, {0xFF00FF00u}));
    // A right click in the drop-down list style opens nothing.
    Click(At({40, 12}), 1);
    EXPECT_EQ(C->EditMenu(), nullptr);
    EXPECT_FALSE(C->FormShowing());
    C->SetStyle(CbsDropDown);
    C->SetText("menu");
    Click(At({40, 12}), 1);
    ASSERT_NE(C->EditMenu(), nullptr);
    EXPECT_TRUE(C->EditMenu()->MenuShowing());
    EXPECT_EQ(C->EditMenu()->SkinSet()->Item(), C->SkinSet()->Popup()->Item());
    C->EditMenu()->CloseMenu(false);
    Frame->SetSkinManager(nullptr);
}

} // namespace
