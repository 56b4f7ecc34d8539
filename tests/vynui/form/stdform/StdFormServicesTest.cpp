// What the frame offers besides its look: controls in the caption bar, keys and the wheel offered
// to the form's components, the top-most band, locking, and docking by dragging.

#include "support/StdFormSupport.h"

#include "vynui/core/support/VynCoreTestSupport.h"
#include "vynui/form/VynStdCaptionBar.h"

namespace {

TEST_F(StdFormTest, ACaptionBarControlIsDrawnInTheCaptionAndTakesItsMouse) {
    TVynStdCaptionBar* bar = nullptr;
    TTestGraphicControl* item = nullptr;
    Make([&](TForm* F, TVynStdForm* S) {
        bar = new TVynStdCaptionBar(F);
        bar->SetParent(F);
        item = new TTestGraphicControl(F);
        item->SetBounds(100, 5, 20, 20);
        item->Content = 0xFF00C000;
        item->SetParent(bar);
        S->SetCaptionBar(bar);
    });
    int clicks = 0;
    item->OnClick = [&](TObject*) { ++clicks; };
    EXPECT_FALSE(bar->Visible());
    EXPECT_EQ(bar->BoundsRect(), Rect(0, 0, Std->CaptionBtnLeft(), 32));
    EXPECT_EQ(Pixel(110, 15), 0x00C000u);
    // Over it the display must not drag the window.
    EXPECT_EQ(NcHitTest({110, 15}), HTBORDER);
    EXPECT_EQ(NcHitTest({150, 15}), HTCAPTION);
    MoveTo({110, 15});
    EXPECT_TRUE(item->IsMouseOver());
    const TRect before = WindowRect();
    Press({110, 15});
    MoveTo({130, 40}, bsLeftButton);
    Release({112, 15});
    EXPECT_EQ(WindowRect(), before);
    EXPECT_EQ(clicks, 1);
    MoveTo({200, 150});
    EXPECT_FALSE(item->IsMouseOver());
}

// A component of the form that takes one key and one wheel direction.
class TTaker : public TVynNonVisComponent {
public:
    using TVynNonVisComponent::TVynNonVisComponent;
    std::vector<WPARAM> Keys;
    bool DoWithShortCut(TMessage& M) override {
        Keys.push_back(M.WParam);
        return M.WParam == VK_F5;
    }
    bool DoWithMouseWhell(TMessage& M) override { return GET_WHEEL_DELTA_WPARAM(M.WParam) > 0; }
};

TEST_F(StdFormTest, KeysAndTheWheelGoToTheFormsComponentsFirstThenToTheMainForms) {
    TTaker* taker = nullptr;
    Make([&](TForm* F, TVynStdForm*) { taker = new TTaker(F); });
    std::vector<Word> formKeys;
    Form->OnKeyDown = [&](TObject*, Word& K, TShiftState) { formKeys.push_back(K); };
    SendMessage(Hwnd(), WM_KEYDOWN, VK_F5, 1);
    SendMessage(Hwnd(), WM_KEYDOWN, VK_F6, 1);
    EXPECT_EQ(taker->Keys, (std::vector<WPARAM>{VK_F5, VK_F6}));
    EXPECT_EQ(formKeys, std::vector<Word>{VK_F6});
    TMessage up{WM_MOUSEWHEEL, MAKEWPARAM(0, Word(WHEEL_DELTA)), 0, 0};
    TMessage down{WM_MOUSEWHEEL, MAKEWPARAM(0, Word(-WHEEL_DELTA)), 0, 0};
    EXPECT_TRUE(Std->DoWithMouseWhell(up));
    EXPECT_FALSE(Std->DoWithMouseWhell(down));
    // Taken by nobody on this form: the main form's components are asked.
    TForm main(nullptr);
    TTaker* mainTaker = new TTaker(&main);
    TCustomForm* was = ApplicationMainForm();
    SetApplicationMainForm(&main);
    taker->Keys.clear();
    TMessage f6{WM_KEYDOWN, VK_F6, 1, 0};
    EXPECT_FALSE(Std->DoWithShortCut(f6));
    EXPECT_EQ(mainTaker->Keys, std::vector<WPARAM>{VK_F6});
    SetApplicationMainForm(was);
}

TEST_F(StdFormTest, TopMostPutsTheWindowInTheTopMostBandWithoutActivatingIt) {
    Make();
    TForm* other = new TForm(nullptr);
    other->SetBounds(700, 100, 200, 200);
    other->Show();
    Pump();
    ASSERT_EQ(GetActiveWindow(), other->Handle());
    const TRect before = WindowRect();
    Std->SetTopMost(true);
    EXPECT_TRUE(GetWindowLong(Hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(B().Window(B().WindowIds().front())->Params.TopMost);
    EXPECT_EQ(GetTopLevelWindows().front(), Hwnd());
    EXPECT_EQ(GetActiveWindow(), other->Handle());
    EXPECT_EQ(WindowRect(), before);
    Std->SetTopMost(false);
    EXPECT_FALSE(GetWindowLong(Hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    delete other;
}

TEST_F(StdFormTest, ALockedFormAsksForNoRepaint) {
    Make();
    Std->Lock();
    EXPECT_TRUE(Std->GetIsLock());
    Std->AskFormUpdateRect(Rect(10, 10, 50, 50));
    TRect pending;
    EXPECT_FALSE(GetUpdateRect(Hwnd(), pending));
    Std->UnLock();
    Std->AskFormUpdateRect(TRect{});
    EXPECT_FALSE(GetUpdateRect(Hwnd(), pending));
    Std->AskFormUpdateRect(Rect(10, 10, 50, 50));
    ASSERT_TRUE(GetUpdateRect(Hwnd(), pending));
    EXPECT_EQ(pending, Rect(10, 10, 50, 50));
}

TEST_F(StdFormTest, DraggingOverADockSiteOfTheMainFormDocksOnTheNextCaptionMove) {
    TForm* host = new TForm(nullptr);
    host->SetBounds(600, 100, 600, 400);
    host->Show();
    auto* site = new TTestParentControl(host);
    site->SetBounds(10, 10, 300, 300);
    site->SetDockSite(true);
    site->SetParent(host);
    TCustomForm* was = ApplicationMainForm();
    SetApplicationMainForm(host);
    int starts = 0, docks = 0;
    Make([&](TForm*, TVynStdForm* S) {
        S->SetCanDock(true);
        S->OnStartDock = [&](TObject*) { ++starts; };
        S->OnDockForm = [&](TObject*, TWinControl* C, bool& Do) {
            ++docks;
            EXPECT_EQ(C, site);
        };
    });
    const TPoint grab{Form->Width() / 2, 16};
    MoveTo(grab);
    Press(grab);
    // Over the site: half transparent, the site ready to take the form.
    B().MouseMove(Screen({grab.X + 560, grab.Y + 30}), bsLeftButton);
    Pump();
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(Form->AlphaBlend());
    EXPECT_EQ(Form->AlphaBlendValue(), 128);
    EXPECT_EQ(site->DockState(), VdkDockIng);
    B().MouseUp(Screen({grab.X + 560, grab.Y + 30}), 0);
    Pump();
    EXPECT_EQ(docks, 0);
    MoveTo({grab.X + 2, grab.Y});
    EXPECT_EQ(docks, 1);
    EXPECT_FALSE(Form->AlphaBlend());
    EXPECT_EQ(site->DockState(), VdkDocked);
    EXPECT_EQ(Form->Parent(), site);
    SetApplicationMainForm(was);
    delete Form;
    Form = nullptr;
    delete host;
}

} // namespace
