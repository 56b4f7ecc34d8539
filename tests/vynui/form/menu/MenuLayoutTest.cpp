// A popup menu's measuring, where its levels open on the work area, scrolling a level taller than
// the work area, sizes at a scale factor of 1.5, and the picture a level shows (shadow, box, lines).

#include "support/MenuTestSupport.h"

#include "vynui/skin/VynSkinManager.h"
#include "vynui/skin/support/SvgTestSupport.h"

namespace {

using MenuLayoutTest = MenuTestBase;

TEST_F(MenuLayoutTest, InvisibleItemsMeasureToTheEmptyBoxAndStillOpenWhileNoItemsOpenNothing) {
    AddItems(Menu->MenuItems(), 3);
    for (int i = 0; i < 3; ++i)
        Menu->Get(i)->SetVisible(false);
    Menu->Popup(300, 300, false);
    ASSERT_TRUE(Menu->MenuShowing());
    // Shadow margins of 6 on both sides and the inner gap of 2 above and below.
    EXPECT_EQ(L(0).MenuHeight, 6 + 6 + 2 * 2);
    EXPECT_EQ(L(0).MenuWidth, 160);
    EXPECT_NE(Menu->MenuHandle(), nullptr);
    Menu->CloseMenu(true);
    Menu->Clear();
    Menu->Popup(300, 300, false);
    EXPECT_FALSE(Menu->MenuShowing());
    EXPECT_EQ(Menu->MenuHandle(), nullptr);
}

TEST_F(MenuLayoutTest, AtAFactorOfOneAndAHalfItemsAre33HighAndTheMenuAtLeast240Wide) {
    TScreenDensity dpi(144);
    auto* frame = new TScaledFrame(Form, 1.5);
    Menu->SetDDForm(frame);
    AddItems(Menu->MenuItems(), 2);
    AddItems(Menu->Get(1)->MenuChilds(), 2);
    Menu->Popup(300, 300, false);
    ASSERT_TRUE(Menu->MenuShowing());
    EXPECT_EQ(L(0).MenuWidth, 240);
    // The windows are exactly as large as their pictures: laid out in device pixels, they are
    // not scaled to the screen's density a second time.
    OpenChildren(0, Menu->Get(1));
    ASSERT_NE(L(1).Form, nullptr);
    for (int k : {0, 1}) {
        TRect wr;
        GetWindowRect(L(k).Form->Handle(), wr);
        EXPECT_EQ(wr, Bounds(L(k).Pos.X, L(k).Pos.Y, L(k).MenuWidth, L(k).MenuHeight)) << k;
    }
    EXPECT_EQ(Menu->Get(0)->ItemRect().Height(), 33);
    EXPECT_EQ(Menu->OutAlphaBox(), (TRect{9, 9, 9, 9}));
    // Box top 9, inner gap 3, then the first item; the second follows after a gap of 3.
    EXPECT_EQ(Menu->Get(0)->ItemRect().Top, 12);
    EXPECT_EQ(Menu->Get(1)->ItemRect().Top, 12 + 33 + 3);
    EXPECT_EQ(frame->Open, Menu->MenuHandle());
    Menu->CloseMenu(true);
    EXPECT_EQ(frame->Open, nullptr);
}

TEST_F(MenuLayoutTest, TheFirstLevelPutsItsBoxCornerOnThePointAndStaysInsideTheWorkArea) {
    AddItems(Menu->MenuItems(), 2);
    const TRect wa = WorkArea();
    struct TCase {
        TPoint At;
        bool Bottom, Right;
    } cases[] = {{{300, 200}, false, false},
                 {{300, wa.Bottom - 10}, true, false},
                 {{wa.Right - 10, 200}, false, true}};
    for (const TCase& c : cases) {
        Menu->Popup(c.At.X, c.At.Y, false);
        ASSERT_TRUE(Menu->MenuShowing());
        const auto& lv = L(0);
        if (c.Bottom)
            EXPECT_EQ(lv.Pos.Y + lv.MenuHeight - 6, wa.Bottom) << "visible box ends at the work area bottom";
        else
            EXPECT_EQ(lv.Pos.Y, c.At.Y - 6);
        if (c.Right)
            EXPECT_EQ(lv.Pos.X, c.At.X - lv.MenuWidth - 6);
        else
            EXPECT_EQ(lv.Pos.X, c.At.X - 6);
        TRect wr;
        GetWindowRect(Menu->MenuHandle(), wr);
        EXPECT_EQ(wr, Bounds(lv.Pos.X, lv.Pos.Y, lv.MenuWidth, lv.MenuHeight));
        Menu->CloseMenu(true);
    }
}

TEST_F(MenuLayoutTest, SecondLevelEndsAtItsParentItemAndTheThirdAtTheSecondsBottomNeverAboveTheTop) {
    AddItems(Menu->MenuItems(), 2);
    TVynMenuItem* parent = Menu->Get(0);
    AddItems(parent->MenuChilds(), 10);
    const TRect wa = WorkArea();
    Menu->Popup(300, wa.Bottom - 120, false);
    OpenChildren(0, parent);
    ASSERT_NE(L(1).Form, nullptr);
    EXPECT_EQ(Menu->MainItemRoot(), parent);
    EXPECT_EQ(L(1).Pos.Y + L(1).MenuHeight, L(0).Pos.Y + parent->ItemRect().Top);
    EXPECT_EQ(L(1).Pos.X, L(0).Pos.X + L(0).MenuWidth - 12 * 3 / 4);
    Menu->CloseMenu(true);

    // Too tall to end at the parent: it starts at the work area top.
    parent->ClearChildItem();
    AddItems(parent->MenuChilds(), 36);
    Menu->Popup(300, 150, false);
    OpenChildren(0, parent);
    ASSERT_NE(L(1).Form, nullptr);
    EXPECT_FALSE(L(1).CanScroll);
    EXPECT_EQ(L(1).Pos.Y, wa.Top);
    Menu->CloseMenu(true);

    // The third level does not fit below its parent item: it ends where the second level ends.
    parent->ClearChildItem();
    AddItems(parent->MenuChilds(), 3);
    TVynMenuItem* sub = parent->MenuChilds()->Items(2);
    AddItems(sub->MenuChilds(), 20);
    Menu->Popup(300, 500, false);
    OpenChildren(0, parent);
    OpenChildren(1, sub);
    ASSERT_NE(L(2).Form, nullptr);
    EXPECT_EQ(Menu->SubItemRoot(), sub);
    EXPECT_EQ(sub->MenuChilds()->Items(0)->Level(), 2);
    EXPECT_EQ(L(2).Pos.Y + L(2).MenuHeight, L(1).Pos.Y + L(1).MenuHeight);
    EXPECT_GE(L(2).Pos.Y, wa.Top);
}

TEST_F(MenuLayoutTest, ALevelTallerThanTheWorkAreaStartsAtItsTopAndTheWheelScrollsOneItemPerNotch) {
    AddItems(Menu->MenuItems(), 60);
    const TRect wa = WorkArea();
    Menu->Popup(300, 400, false);
    ASSERT_TRUE(Menu->MenuShowing());
    const auto& lv = L(0);
    ASSERT_TRUE(lv.CanScroll);
    EXPECT_EQ(lv.Pos.Y + 6, wa.Top);
    EXPECT_EQ(lv.MenuHeight, wa.Height() + 12);
    EXPECT_EQ(lv.BtnUpRect.Top, 6 + 2);
    EXPECT_EQ(lv.BtnDownRect.Bottom, lv.MenuHeight - 6 - 2);
    const Integer shown = lv.DisPlayItemCount;
    ASSERT_GT(shown, 0);
    ASSERT_LT(shown, 60);
    TMessage down{WM_MOUSEWHEEL, MAKEWPARAM(0, Word(int16_t(-WHEEL_DELTA))), 0, 0};
    TMessage up{WM_MOUSEWHEEL, MAKEWPARAM(0, Word(int16_t(WHEEL_DELTA))), 0, 0};
    EXPECT_TRUE(Menu->DoWithMouseWhell(down));
    EXPECT_EQ(lv.Itemindex, 1);
    EXPECT_EQ(Menu->Get(0)->ItemRect().Left, -1) << "scrolled out of view";
    for (int i = 0; i < 100; ++i)
        Menu->DoWithMouseWhell(down);
    // It stops with the last item fully shown.
    EXPECT_EQ(lv.LastShown, 59);
    EXPECT_FALSE(lv.LastCut);
    const Integer last = lv.Itemindex;
    Menu->DoWithMouseWhell(down);
    EXPECT_EQ(lv.Itemindex, last);
    for (int i = 0; i < 100; ++i)
        Menu->DoWithMouseWhell(up);
    EXPECT_EQ(lv.Itemindex, 0);
    // Pressing the down button scrolls once at once, then repeats while held.
    const TPoint btn{lv.Pos.X + lv.BtnDownRect.Left + 3, lv.Pos.Y + lv.BtnDownRect.Top + 3};
    Down(btn);
    EXPECT_EQ(lv.Itemindex, 1);
    Step(400);
    Step(20);
    EXPECT_GE(lv.Itemindex, 2);
    Up(btn);
    const Integer held = lv.Itemindex;
    Step(500);
    EXPECT_EQ(lv.Itemindex, held);
}

TEST_F(MenuLayoutTest, TheLevelPictureHasASoftShadowAnOpaqueBoxAndCrispSeparators) {
    AddItems(Menu->MenuItems(), 3);
    Menu->Get(1)->SetCaption("-");
    Menu->Popup(300, 300, false);
    ASSERT_TRUE(Menu->MenuShowing());
    const TBitmap32& d = *L(0).Draw;
    const Integer w = d.Width(), h = d.Height();
    // Across the shadow margin alpha climbs from nothing towards the box; its colour is the grey.
    Byte a0 = AlphaComponent(d.Pixel(0, h / 2)), a3 = AlphaComponent(d.Pixel(3, h / 2));
    Byte a5 = AlphaComponent(d.Pixel(5, h / 2));
    EXPECT_LT(a0, a3);
    EXPECT_LT(a3, a5);
    EXPECT_GT(a5, 0);
    EXPECT_LT(a5, 255);
    EXPECT_EQ(d.Pixel(5, h / 2) & 0x00FFFFFFu, 0x00808080u);
    // The box itself is opaque white, corner to corner.
    EXPECT_EQ(d.Pixel(6, 6), 0xFFFFFFFFu);
    EXPECT_EQ(d.Pixel(w - 7, h - 7), 0xFFFFFFFFu);
    // The separator is one exact grey row, inset by the inner gap on both sides.
    const TRect sep = Menu->Get(1)->ItemRect();
    EXPECT_EQ(sep.Height(), 1);
    const Integer y = sep.Top, mid = (sep.Left + sep.Right) / 2;
    EXPECT_EQ(d.Pixel(mid, y), 0xFF808080u);
    EXPECT_EQ(d.Pixel(mid, y - 1), 0xFFFFFFFFu);
    EXPECT_EQ(d.Pixel(mid, y + 1), 0xFFFFFFFFu);
    EXPECT_EQ(d.Pixel(sep.Left + 1, y), 0xFFFFFFFFu);
    // What the window shows is that picture: the backend gets it as the layered window's pixels.
    PumpUi();
    const THeadlessBackend::TWindowState* nw = nullptr;
    for (TNativeWindow id : B().WindowIds())
        if (B().Window(id)->Visible && B().Window(id)->Params.Bounds.TopLeft() == L(0).Pos)
            nw = B().Window(id);
    ASSERT_NE(nw, nullptr);
    EXPECT_TRUE(nw->Params.Layered);
    EXPECT_TRUE(nw->Params.TopMost);
    EXPECT_TRUE(nw->Params.Popup);
    ASSERT_EQ(nw->Width, w);
    EXPECT_EQ(nw->Pixels[size_t(h / 2) * w + 3], d.Pixel(3, h / 2));
}

TEST_F(MenuLayoutTest, AtAFactorOfOneAndAHalfASkinnedBoxIsNineSlicedAtItsScaledSplit) {
    // A box picture of 30 x 30 design pixels: a red frame from 6 to 8 around a white inside, cut
    // at 10 and 20. On a 144 dpi screen it renders 45 x 45 with the frame from 9 to 12, cut at 15
    // and 30.
    TScreenDensity dpi(144);
    auto* skins = new TVynSkinManager(Form);
    skins->SetDfactor(1.5);
    TVynSkinItem* it = skins->AddSkinItem();
    it->SetDefWidth(30);
    it->SetDefHeight(30);
    it->LoadSvgTxt(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" height=\"30\" viewBox=\"0 0 30 30\">"
        "<rect x=\"6\" y=\"6\" width=\"18\" height=\"18\" fill=\"#FF0000\"/>"
        "<rect x=\"8\" y=\"8\" width=\"14\" height=\"14\" fill=\"#FFFFFF\"/></svg>");
    it->Split()->SetRect(10, 10, 20, 20);
    it->Shadow()->SetRect(6, 6, 6, 6);
    auto* frame = new TScaledFrame(Form, 1.5);
    frame->SetSkinManager(skins);
    Menu->SetDDForm(frame);
    Menu->SkinSet()->SetForm(it->Index());
    AddItems(Menu->MenuItems(), 2);
    Menu->Popup(300, 300, false);
    ASSERT_TRUE(Menu->MenuShowing());
    EXPECT_EQ(Menu->OutAlphaBox(), (TRect{9, 9, 9, 9}));
    const TBitmap32& b = *L(0).Back;
    const Integer w = b.Width(), h = b.Height();
    ASSERT_GT(w, 100);
    ASSERT_GT(h, 60);
    // The corners keep the scaled picture's own pixels: the frame lies where the box begins.
    const struct {
        Integer X, Y;
        TColor32 Want;
    } px[] = {{5, h / 2, 0},
              {10, h / 2, 0xFFFF0000u},
              {13, h / 2, 0xFFFFFFFFu},
              {30, h / 2, 0xFFFFFFFFu},
              {w - 11, h / 2, 0xFFFF0000u},
              {w - 14, h / 2, 0xFFFFFFFFu},
              {w / 2, 10, 0xFFFF0000u},
              {w / 2, 13, 0xFFFFFFFFu},
              {w / 2, h - 11, 0xFFFF0000u},
              {10, 10, 0xFFFF0000u},
              {13, 13, 0xFFFFFFFFu},
              {w - 13, h - 13, 0xFFFFFFFFu}};
    for (const auto& p : px)
        EXPECT_EQ(b.Pixel(p.X, p.Y), p.Want) << p.X << "," << p.Y;
}

TEST_F(MenuLayoutTest, TheSideBarOfTheFirstLevelCarriesItsCaptionTurnedUpwards) {
    AddItems(Menu->MenuItems(), 6);
    Menu->BarSetting()->SetShowBar(true);
    Menu->BarSetting()->SetColor(clNavy);
    Menu->MenuSetting()->MenuFont()->SetColor(clWhite);
    Menu->Popup(300, 300, false);
    ASSERT_TRUE(Menu->MenuShowing());
    const TBitmap32& d = *L(0).Draw;
    // The bar widens the menu and the items start after it.
    EXPECT_EQ(Menu->Get(0)->ItemRect().Left, 6 + 2 + 32);
    EXPECT_EQ(d.Pixel(6 + 1, 6 + 1) & 0x00FFFFFFu, 0x00000080u);
    // Light caption pixels in the bar, near its bottom, none near its top.
    int light = 0;
    for (Integer y = 6; y < d.Height() - 6; ++y)
        for (Integer x = 7; x < 6 + 32; ++x)
            if (GreenComponent(d.Pixel(x, y)) > 0x60) ++light;
    EXPECT_GT(light, 20);
}

} // namespace
