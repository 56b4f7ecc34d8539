// The frame's hit test: client, caption elements, the eight 5-pixel grips and what maximising,
// full screen, a form that is not sizeable and docking make of them.

#include "support/StdFormSupport.h"

#include "vynui/core/support/VynCoreTestSupport.h"

namespace {

struct THitCase {
    const char* What;
    TPoint At; // relative to the window's corner named by FromRight / FromBottom
    bool FromRight, FromBottom;
    LRESULT Hit;
};

// Resolves a case against a window of W x H.
TPoint Place(const THitCase& C, Integer W, Integer H) {
    return {C.FromRight ? W - 1 - C.At.X : C.At.X, C.FromBottom ? H - 1 - C.At.Y : C.At.Y};
}

// The same table at 1.0 and 1.5: the caption and the buttons scale, the grips stay 5 pixels deep.
class HitTableTest : public StdFormTest, public ::testing::WithParamInterface<int> {};

TEST_P(HitTableTest, GripsEdgesAndButtons) {
    SetMonitorDpi(GetParam());
    Make();
    const double f = GetParam() / 96.0;
    ASSERT_EQ(Std->Dfactor(), f);
    const Integer W = Form->Width(), H = Form->Height(), cap = VynRound(32 * f);
    ASSERT_EQ(Std->CaptionRect(), Rect(0, 0, W, cap));
    const THitCase cases[] = {
        {"middle of the client", {W / 2, H / 2}, false, false, HTCLIENT},
        {"the band under the caption", {W / 2, cap + 1}, false, false, HTCLIENT},
        {"caption", {W / 3, cap / 2}, false, false, HTCAPTION},
        {"top edge in the caption", {W / 3, 4}, false, false, HTTOP},
        {"just below the top grip", {W / 3, 5}, false, false, HTCAPTION},
        {"top-left", {4, 4}, false, false, HTTOPLEFT},
        {"left", {0, H / 2}, false, false, HTLEFT},
        {"left, 4 deep", {4, H / 2}, false, false, HTLEFT},
        {"left, 5 deep is client", {5, H / 2}, false, false, HTCLIENT},
        {"bottom-left", {0, 0}, false, true, HTBOTTOMLEFT},
        {"bottom", {W / 2, 4}, false, true, HTBOTTOM},
        {"bottom, 5 deep is client", {W / 2, 5}, false, true, HTCLIENT},
        {"bottom-right", {4, 4}, true, true, HTBOTTOMRIGHT},
        {"right", {0, H / 2}, true, false, HTRIGHT},
        {"top-right over the close button", {0, 0}, true, false, HTTOPRIGHT},
        {"top over the close button", {20, 2}, true, false, HTTOP},
        {"right over the close button", {3, 15}, true, false, HTRIGHT},
    };
    for (const THitCase& c : cases) EXPECT_EQ(Hit(Place(c, W, H)), c.Hit) << c.What;
    for (Integer code : {VynBtnCodeMin, VynBtnCodeMax, VynBtnCodeClose})
        EXPECT_EQ(Hit(Centre(Btn(code).BtnRect())), code) << code;
    // The maximise button takes the top edge over it: only the close button gives way to grips.
    TRect max = Btn(VynBtnCodeMax).BtnRect();
    EXPECT_EQ(Hit({(max.Left + max.Right) / 2, 1}), VynBtnCodeMax);
    Integer element = -1;
    Std->HitTest({12, cap / 2}, element);
    EXPECT_EQ(element, VynCodeTitle);
}

INSTANTIATE_TEST_SUITE_P(Factors, HitTableTest, ::testing::Values(96, 144));

TEST_F(StdFormTest, AMaximisedWindowHasNoGrips) {
    Make();
    SendMessage(Hwnd(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    Pump();
    ASSERT_TRUE(IsZoomed(Hwnd()));
    const Integer W = Form->Width(), H = Form->Height();
    EXPECT_EQ(Hit({0, H / 2}), HTCLIENT);
    EXPECT_EQ(Hit({W / 2, H - 1}), HTCLIENT);
    EXPECT_EQ(Hit({W / 2, 2}), HTCAPTION);
    EXPECT_EQ(Hit({W - 3, 0}), VynBtnCodeClose);
    EXPECT_EQ(Hit(Centre(Btn(VynBtnCodeRestore).BtnRect())), VynBtnCodeRestore);
}

TEST_F(StdFormTest, InFullScreenTheCaptionIsNowhere) {
    Make();
    Std->SetFullScreen(true);
    Pump();
    EXPECT_EQ(WindowRect(), Rect(0, 0, 1600, 1000));
    EXPECT_EQ(Hit({400, 10}), HTNOWHERE);
    EXPECT_EQ(Hit({0, 500}), HTLEFT);
    // The maximise button does nothing here.
    Click(Centre(Btn(VynBtnCodeMax).BtnRect()));
    EXPECT_FALSE(IsZoomed(Hwnd()));
    Std->SetFullScreen(false);
    Pump();
    EXPECT_EQ(WindowRect().TopLeft(), (TPoint{100, 100}));
    EXPECT_NE(GetWindowLong(Hwnd(), GWL_STYLE) & WS_CAPTION, WS_CAPTION);
    EXPECT_EQ(Std->CaptionRect().Height(), 32);
}

TEST_F(StdFormTest, AFormThatIsNotSizeableReportsNowhereOnItsGripsAndEatsPressesThere) {
    Make([](TForm*, TVynStdForm* S) { S->SetSizeAble(false); });
    EXPECT_FALSE(GetWindowLong(Hwnd(), GWL_STYLE) & WS_MAXIMIZEBOX);
    const Integer W = Form->Width(), H = Form->Height();
    EXPECT_EQ(NcHitTest({W - 1, H - 1}), HTNOWHERE);
    EXPECT_EQ(NcHitTest({0, H / 2}), HTNOWHERE);
    EXPECT_EQ(NcHitTest({W / 2, 2}), HTNOWHERE); // the top grip's band
    EXPECT_EQ(NcHitTest({W / 2, 10}), HTCAPTION);
    // The close button covers the corner without grips now.
    EXPECT_EQ(NcHitTest({W - 3, 2}), VynBtnCodeClose);
    const TRect before = WindowRect();
    MoveTo({W - 1, H - 1});
    Press({W - 1, H - 1});
    MoveTo({W + 40, H + 40}, bsLeftButton);
    Release({W + 40, H + 40});
    EXPECT_EQ(WindowRect(), before);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(StdFormTest, ADockedWindowIsCaptionOverItsCaptionOnly) {
    TTestParentControl* site = nullptr;
    TForm* host = new TForm(nullptr);
    host->SetBounds(500, 100, 600, 400);
    host->Show();
    site = new TTestParentControl(host);
    site->SetBounds(10, 10, 300, 300);
    site->SetDockSite(true);
    site->SetParent(host);
    Make();
    ASSERT_TRUE(Std->DockForm(site));
    Pump();
    EXPECT_EQ(site->DockState(), VdkDocked);
    EXPECT_EQ(Form->Parent(), site);
    EXPECT_EQ(Std->FormBtns(), TVynUIFormBtns{WbiClose});
    const Integer W = Form->Width(), H = Form->Height();
    EXPECT_EQ(W, 300);
    EXPECT_EQ(Hit({W / 2, 10}), HTCAPTION);
    EXPECT_EQ(Hit({W / 2, 2}), HTCAPTION); // no top grip in a dock
    EXPECT_EQ(Hit({0, H / 2}), HTCLIENT);
    EXPECT_EQ(Hit(Centre(Btn(VynBtnCodeClose).BtnRect())), VynBtnCodeClose);
    // A double click on the caption floats it back to where it was.
    MoveTo({W / 2, 12});
    Press({W / 2, 12}, 2);
    Release({W / 2, 12});
    EXPECT_EQ(site->DockState(), VdkNone);
    EXPECT_EQ(Form->Parent(), nullptr);
    EXPECT_EQ(Std->FormBtns(), (TVynUIFormBtns{WbiClose, WbiMinimize, WbiMaximize}));
    EXPECT_EQ(WindowRect().TopLeft(), (TPoint{100, 100}));
    EXPECT_TRUE(IsWindowVisible(Hwnd()));
    delete Form;
    Form = nullptr;
    delete host;
}

} // namespace
