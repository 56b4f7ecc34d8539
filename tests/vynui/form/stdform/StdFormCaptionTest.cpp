// The drawn caption: where the buttons go, what a press and a release on them do, the title with
// its ellipsis and hint, the hint's timing, the colours, and skins that do not fit.

#include "support/StdFormSupport.h"
#include "vynui/form/support/AnimateTestSupport.h"

#include "vynui/skin/VynCaptionHintManager.h"
#include "vynui/skin/VynColorManager.h"
#include "vynui/skin/VynSkinManager.h"

namespace {

TEST_F(StdFormTest, OnlyTheCloseButtonSitsAtTheRightLessRightFix) {
    Make([](TForm*, TVynStdForm* S) { S->SetFormBtns({WbiClose}); });
    const Integer W = Form->Width();
    EXPECT_EQ(Btn(VynBtnCodeClose).BtnRect(), Rect(W - 2 - 46, 0, W - 2, 30));
    for (Integer code : {VynBtnCodeSkin, VynBtnCodeMenu, VynBtnCodeMin, VynBtnCodeMax, VynBtnCodeRestore})
        EXPECT_FALSE(Btn(code).Visible()) << code;
    EXPECT_EQ(Std->CaptionBtnLeft(), W - 2 - 46 - 4);
}

struct TLayoutCase {
    int Dpi;
    Integer BtnW, BtnH, RightFix, Margin;
};

class ButtonLayoutTest : public StdFormTest, public ::testing::WithParamInterface<TLayoutCase> {};

// All six buttons, right to left from RightFix with Margin between them; the built-in pictures are
// 46 x 30 design pixels with four states.
TEST_P(ButtonLayoutTest, AllButtonsRightToLeft) {
    const TLayoutCase c = GetParam();
    SetMonitorDpi(c.Dpi);
    Make([](TForm*, TVynStdForm* S) { S->SetFormBtns({WbiClose, WbiMenu, WbiMinimize, WbiMaximize, WbiSkin}); });
    const Integer W = Form->Width();
    Integer right = W - c.RightFix;
    for (Integer code : {VynBtnCodeClose, VynBtnCodeMax, VynBtnCodeMin, VynBtnCodeMenu, VynBtnCodeSkin}) {
        const TVynCaptionBtn& b = Btn(code);
        EXPECT_TRUE(b.Visible()) << code;
        EXPECT_EQ(b.BtnRect(), Rect(right - c.BtnW, 0, right, c.BtnH)) << code;
        EXPECT_EQ(b.BtnStateCount(), 4);
        right -= c.BtnW + c.Margin;
    }
    EXPECT_FALSE(Btn(VynBtnCodeRestore).Visible());
    EXPECT_EQ(Std->CaptionBtnLeft(), right);
}

INSTANTIATE_TEST_SUITE_P(Factors, ButtonLayoutTest,
                         ::testing::Values(TLayoutCase{96, 46, 30, 2, 4}, TLayoutCase{144, 69, 45, 3, 6}));

TEST_F(StdFormTest, MaximiseShowsRestoreAndRestoreBringsTheBoundsBack) {
    Make();
    const TRect before = WindowRect();
    Click(Centre(Btn(VynBtnCodeMax).BtnRect()));
    ASSERT_TRUE(IsZoomed(Hwnd()));
    EXPECT_EQ(WindowRect(), Rect(0, 0, 1600, 960));
    EXPECT_FALSE(Btn(VynBtnCodeMax).Visible());
    ASSERT_TRUE(Btn(VynBtnCodeRestore).Visible());
    EXPECT_EQ(Btn(VynBtnCodeClose).BtnRect().Right, 1600 - 2);
    EXPECT_EQ(Btn(VynBtnCodeRestore).BtnRect().Right, Btn(VynBtnCodeClose).BtnRect().Left - 4);
    Click(Centre(Btn(VynBtnCodeRestore).BtnRect()));
    EXPECT_FALSE(IsZoomed(Hwnd()));
    EXPECT_EQ(WindowRect(), before);
    EXPECT_TRUE(Btn(VynBtnCodeMax).Visible());
}

TEST_F(StdFormTest, AReleaseOnAnotherButtonDoesNothing) {
    Make();
    const TPoint close = Centre(Btn(VynBtnCodeClose).BtnRect()), min = Centre(Btn(VynBtnCodeMin).BtnRect());
    MoveTo(close);
    Press(close);
    EXPECT_EQ(Std->NcMouseDownAt(), VynBtnCodeClose);
    MoveTo(min, bsLeftButton);
    Release(min);
    EXPECT_TRUE(IsWindowVisible(Hwnd()));
    EXPECT_FALSE(IsIconic(Hwnd()));
    EXPECT_EQ(Std->NcMouseDownAt(), -1);
    // A disabled button does nothing either.
    Std->BtnOfCode(VynBtnCodeMin)->SetEnabled(false);
    Click(min);
    EXPECT_FALSE(IsIconic(Hwnd()));
    Std->BtnOfCode(VynBtnCodeMin)->SetEnabled(true);
    Click(min);
    EXPECT_TRUE(IsIconic(Hwnd()));
}

TEST_F(StdFormTest, TheCloseButtonClosesTheForm) {
    // A fade long enough to outlast the click however slowly the machine (or a sanitizer) runs.
    Make([](TForm*, TVynStdForm* S) {
        S->SetHideStyle(VfsFade);
        S->SetHideTime(2000);
    });
    int closes = 0;
    Form->OnClose = [&](TObject*, TCloseAction& A) {
        ++closes;
        A = caHide;
    };
    Click(Centre(Btn(VynBtnCodeClose).BtnRect()));
    // The fade runs first (on the animation thread); the close follows at its end.
    EXPECT_EQ(closes, 0);
    ASSERT_TRUE(PumpUntil([&] { return closes > 0; }, 20000));
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(IsWindowVisible(Hwnd()));
}

TEST_F(StdFormTest, HoverAndPressShowInTheButtonsState) {
    Make();
    const TRect r = Btn(VynBtnCodeClose).BtnRect();
    const TPoint at{r.Left + 5, r.Top + 15};
    // The built-in close picture: no fill at rest, light red hovered, red pressed.
    EXPECT_EQ(Pixel(at.X, at.Y), 0xFFFFFFu);
    MoveTo(at);
    EXPECT_EQ(Std->NcMoveAt(), VynBtnCodeClose);
    EXPECT_EQ(Pixel(at.X, at.Y), 0xFF8787u);
    Press(at);
    EXPECT_EQ(Pixel(at.X, at.Y), 0xFF5252u);
    MoveTo({Form->Width() / 2, Form->Height() / 2}, bsLeftButton);
    Release({Form->Width() / 2, Form->Height() / 2});
    EXPECT_EQ(Std->NcMoveAt(), -1);
    EXPECT_EQ(Pixel(at.X, at.Y), 0xFFFFFFu);
}

TEST_F(StdFormTest, ALongTitleEndsAtTheButtonsWithAnEllipsisAndTheWholeCaptionAsHint) {
    const String title(60, 'W');
    Make([&](TForm* F, TVynStdForm*) { F->SetCaption(title); });
    const TRect t = Std->TitleRect();
    EXPECT_TRUE(Std->NeedShowCaptionHint());
    EXPECT_EQ(t.Right, Std->CaptionBtnLeft());
    EXPECT_EQ(t.Left, 4);
    EXPECT_EQ(Std->Caption(), title);
    // Nothing of the text reaches into the gap before the buttons.
    for (Integer x = t.Right; x < Btn(VynBtnCodeMin).BtnRect().Left; ++x)
        for (Integer y = t.Top; y < t.Bottom; ++y) ASSERT_EQ(Pixel(x, y), 0xFFFFFFu) << x << "," << y;
    MoveTo(Centre(t));
    EXPECT_EQ(Std->NcMoveAt(), VynCodeTitle);
    Step(600);
    ASSERT_TRUE(Std->HintWnd());
    EXPECT_TRUE(Std->HintWnd()->IsHintShowing());
    EXPECT_EQ(Std->HintWnd()->HintText(), title);
}

TEST_F(StdFormTest, AShortTitleShowsNoHint) {
    Make();
    EXPECT_FALSE(Std->NeedShowCaptionHint());
    EXPECT_LT(Std->TitleRect().Right, Std->CaptionBtnLeft());
    MoveTo(Centre(Std->TitleRect()));
    Step(600);
    EXPECT_TRUE(!Std->HintWnd() || !Std->HintWnd()->IsHintShowing());
}

TEST_F(StdFormTest, AButtonsHintComesAfter500msAndGoes1500msLater) {
    TVynCaptionHintManager* hints = nullptr;
    Make([&](TForm* F, TVynStdForm* S) {
        hints = new TVynCaptionHintManager(F);
        hints->FormBtnHintSet()->SetClose("Close");
        S->SetCaptionHintManager(hints);
    });
    const TRect r = Btn(VynBtnCodeClose).BtnRect();
    MoveTo(Centre(r));
    ASSERT_TRUE(Std->HintWnd());
    auto showing = [&] { return Std->HintWnd()->IsHintShowing(); };
    Step(499);
    EXPECT_FALSE(showing());
    Step(1);
    ASSERT_TRUE(showing());
    EXPECT_EQ(Std->HintWnd()->HintText(), "Close");
    // It hangs centred under the button.
    TRect hr;
    GetWindowRect(Std->HintWnd()->Handle(), hr);
    const TPoint below = Screen({(r.Left + r.Right) / 2, r.Bottom});
    EXPECT_EQ(hr.Top, below.Y);
    EXPECT_LE(std::abs((hr.Left + hr.Right) / 2 - below.X), 1);
    Step(1499);
    EXPECT_TRUE(showing());
    Step(1);
    EXPECT_FALSE(showing());
    // Moving off before the 500 ms shows nothing.
    MoveTo({Form->Width() / 2, 15});
    MoveTo(Centre(r));
    Step(300);
    MoveTo({Form->Width() / 2, 15});
    Step(400);
    EXPECT_FALSE(showing());
}

TEST_F(StdFormTest, TheCaptionTakesTheColorManagersColoursAndRepaintsOnActivation) {
    TVynColorManager* colors = nullptr;
    Make([&](TForm* F, TVynStdForm* S) {
        colors = new TVynColorManager(F);
        colors->Caption()->SetActive(TColor(0x00804000));
        colors->Caption()->SetNormal(TColor(0x00C0C0C0));
        S->SetColorManaer(colors);
    });
    const TPoint at{Form->Width() / 2, 16};
    EXPECT_TRUE(Std->CaptionActive());
    EXPECT_EQ(Pixel(at.X, at.Y), 0x004080u);
    TForm* other = new TForm(nullptr);
    other->SetBounds(700, 100, 200, 200);
    other->Show();
    Pump();
    EXPECT_FALSE(Std->CaptionActive());
    EXPECT_EQ(Pixel(at.X, at.Y), 0xC0C0C0u);
    delete other;
    Pump();
    EXPECT_TRUE(Std->CaptionActive());
    EXPECT_EQ(Pixel(at.X, at.Y), 0x004080u);
    // No colour: the caption is left unfilled, the cleared picture shows.
    Std->OnCaptionGetColor = [](TObject*, TColor& C) { C = clNone; };
    Std->RePaintForm();
    Pump();
    EXPECT_EQ(Pixel(at.X, at.Y), 0xFFFFFFu);
}

TEST_F(StdFormTest, ABorderIsReservedAndDrawnInTheBorderColour) {
    Make([](TForm*, TVynStdForm* S) { S->BorderSet()->Border()->SetRect(3, 2, 3, 3); });
    EXPECT_EQ(Std->BorderSize(), (TRect{3, 2, 3, 3}));
    const Integer W = Form->Width(), H = Form->Height();
    EXPECT_EQ(Std->CaptionRect(), Rect(3, 2, W - 3, 34));
    EXPECT_EQ(Form->ClientRect().Height(), H - 34 - 3);
    for (TPoint p : {TPoint{1, H / 2}, TPoint{W - 2, H / 2}, TPoint{W / 2, H - 1}, TPoint{W / 2, 0}})
        EXPECT_EQ(Pixel(p.X, p.Y), 0xC0C0C0u) << p.X << "," << p.Y;
    Std->OnBorderGetColor = [](TObject*, TColor& C) { C = clBlue; };
    Std->RePaintForm();
    Pump();
    EXPECT_EQ(Pixel(1, H / 2), 0x0000FFu);
}

TEST_F(StdFormTest, SkinItemsOfTheWrongShapeDrawWithoutHarm) {
    TVynSkinManager* skins = nullptr;
    Make([&](TForm* F, TVynStdForm* S) {
        skins = new TVynSkinManager(F);
        // A close button of one state, a logo without size, a caption picture without pixels.
        TVynSkinItem* close = skins->AddSkinItem();
        close->SetDefWidth(20);
        close->SetDefHeight(20);
        TBitmap32 red(20, 20);
        red.Clear(0xFFFF0000u);
        close->SetBmp(&red);
        skins->AddSkinItem(); // logo: 0 x 0, no picture
        TVynSkinItem* caption = skins->AddSkinItem();
        caption->SetDefWidth(50);
        caption->SetDefHeight(10);
        S->SetSkinManager(skins);
        S->SkinSet()->SetBtnClose(0);
        S->SkinSet()->SetLogo(1);
        S->SkinSet()->SetForm(2);
    });
    const TRect r = Btn(VynBtnCodeClose).BtnRect();
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 20);
    // Hovered and pressed it shows its only state.
    MoveTo(Centre(r));
    Press(Centre(r));
    EXPECT_EQ(Pixel(r.Left + 2, r.Top + 2), 0xFF0000u);
    Release({Form->Width() / 2, Form->Height() / 2});
    EXPECT_TRUE(Std->LogoRect().IsEmpty());
    // A skin index past the items counts as none.
    Std->SkinSet()->SetBtnClose(7);
    Pump();
    EXPECT_EQ(Btn(VynBtnCodeClose).BtnRect().Width(), 46);
}

TEST_F(StdFormTest, ANonClientPaintWithoutAWindowDrawsNothing) {
    Make({}, false);
    Form->DestroyHandle();
    const TRect before = Std->CaptionRect();
    Std->DoNcPaint();
    EXPECT_EQ(Std->CaptionRect(), before);
    EXPECT_TRUE(Std->BackNC()->Empty());
}

} // namespace
