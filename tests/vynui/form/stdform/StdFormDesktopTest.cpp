// What the window system does for a frame the display moves and sizes: a press the display takes
// still reaches the window first, the display learns the size limits before it sizes, a window
// that covers its monitor goes full screen, a press on a window a modal one blocks shakes the
// modal one (unless its dither effect is off), and the mask and the snapshot.

#include "support/StdFormSupport.h"

#include "platform/ui/ExtCtrls.h"

#include <algorithm>

namespace {

TEST_F(StdFormTest, APressTheDisplayTakesReachesTheFrameBeforeTheMove) {
    Make();
    TPopupRecorder popup;
    Std->MenuShow(popup.Wnd);
    std::vector<UINT> seen;
    auto old = Form->WindowProc;
    Form->WindowProc = [&](TMessage& M) {
        if (M.Msg == WM_NCLBUTTONDOWN || M.Msg == WM_ENTERSIZEMOVE || M.Msg == WM_EXITSIZEMOVE)
            seen.push_back(M.Msg);
        old(M);
    };
    TBackendEvent e;
    e.Kind = TBackendEventKind::FramePress;
    e.Window = B().WindowIds().back();
    e.ScreenPos = Screen({Form->Width() / 2, 16});
    B().PushEvent(e);
    Pump();
    EXPECT_EQ(seen, (std::vector<UINT>{WM_NCLBUTTONDOWN, WM_ENTERSIZEMOVE}));
    EXPECT_EQ(popup.Received, std::vector<UINT>{VYN_CLOSEPOPUP1});
    // The display moves the window; we do not track the pointer ourselves.
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_LT(GetKeyState(VK_LBUTTON), 0);
    // The first pointer event without the button ends the display's move.
    B().MouseMove(Screen({Form->Width() / 2, 100}), 0);
    Pump();
    EXPECT_GE(GetKeyState(VK_LBUTTON), 0);
    EXPECT_EQ(seen.back(), UINT(WM_EXITSIZEMOVE));
    Form->WindowProc = old;
}

TEST_F(StdFormTest, TheDisplayLearnsTheSizeLimitsBeforeItSizesAndIsHeldToThem) {
    Make([](TForm*, TVynStdForm* S) {
        S->FixSize()->SetMinWidth(300);
        S->FixSize()->SetMaxWidth(500);
        S->FixSize()->SetMaxHeight(450);
    });
    const TNativeWindow native = B().WindowIds().back();
    const TRect r = WindowRect();
    EXPECT_EQ(NativeHitTest(native, {r.Width() - 1, r.Height() - 1}), int(HTBOTTOMRIGHT));
    const auto* w = B().Window(native);
    EXPECT_EQ(w->MinSize, (TSize{300, GetSystemMetrics(SM_CYMINTRACK)}));
    EXPECT_EQ(w->MaxSize, (TSize{500, 450}));
    // What the display makes of them, the window keeps to them.
    TBackendEvent e;
    e.Kind = TBackendEventKind::Resized;
    e.Window = native;
    e.Size = {900, 200};
    B().PushEvent(e);
    Pump();
    EXPECT_EQ(WindowRect().Width(), 500);
    EXPECT_EQ(WindowRect().Height(), 200);
    // A maximised window is not moved or sized by the display: its caption answers no drag.
    SendMessage(Hwnd(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    Pump();
    EXPECT_EQ(NativeHitTest(native, {200, 16}), int(HTNOWHERE));
}

TEST_F(StdFormTest, AWindowCoveringItsMonitorIsFullScreenForTheDisplay) {
    Make();
    const TNativeWindow native = B().WindowIds().back();
    EXPECT_FALSE(B().Window(native)->FullScreen);
    Std->SetFullScreen(true);
    Pump();
    EXPECT_TRUE(B().Window(native)->FullScreen);
    Std->SetFullScreen(false);
    Pump();
    EXPECT_FALSE(B().Window(B().WindowIds().back())->FullScreen);
    // Maximised is not full screen, even where the work area is the whole monitor.
    SendMessage(Hwnd(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    Pump();
    EXPECT_FALSE(B().Window(B().WindowIds().back())->FullScreen);
}

TEST_F(StdFormTest, APressOnTheWindowAModalFormBlocksShakesTheModalFormUnlessItsDitherEffectIsOff) {
    // The shake runs on the animation thread's real time, and so does this test.
    SetTimerClock(nullptr);
    TForm* owner = new TForm(nullptr);
    owner->SetBounds(600, 300, 500, 400);
    owner->Show();
    Pump();
    for (bool dither : {true, false}) {
        SCOPED_TRACE(dither ? "DitherEffect" : "no DitherEffect");
        Make([dither](TForm*, TVynStdForm* S) { S->SetDitherEffect(dither); }, false);
        std::vector<Integer> lefts;
        Integer left = 0;
        Form->OnShow = [&](TObject*) {
            left = Form->Left();
            // The user clicks the owner the modal form disabled.
            ClickWindow(owner);
        };
        auto watch = WatchLefts(lefts);
        int waited = 0;
        TTimer stop(nullptr);
        stop.SetInterval(20);
        stop.OnTimer = [&](TObject*) {
            // Done once the caption flash is over (150 ms) and the window is back (a shake is over
            // in 100 ms); give up after 5 s.
            waited += 20;
            if ((waited >= 300 && (lefts.size() >= 2 || !dither) && Form->Left() == left) || waited > 5000)
                Form->SetModalResult(mrOk);
        };
        Form->ShowModal();
        Form->WindowProc = watch;
        if (dither) {
            ASSERT_GE(lefts.size(), 2u);
            EXPECT_EQ(*std::min_element(lefts.begin(), lefts.end()), left - 2);
        } else {
            for (Integer l : lefts)
                EXPECT_EQ(l, left);
        }
        EXPECT_EQ(Form->Left(), left);
        EXPECT_LT(waited, 5000);
        delete Form;
        Form = nullptr;
    }
    delete owner;
}

TEST_F(StdFormTest, TheMaskCoversTheFormAndFiveMoreOnEverySide) {
    Make();
    Std->ShowMaskForm(clBlack, 128);
    Pump();
    TVynNoActiveForm* mask = Std->MaskForm();
    ASSERT_TRUE(mask);
    TRect m, f = WindowRect();
    GetWindowRect(mask->Handle(), m);
    EXPECT_EQ(m, Rect(f.Left - 5, f.Top - 5, f.Right + 5, f.Bottom + 5));
    EXPECT_TRUE(IsWindowVisible(mask->Handle()));
    EXPECT_TRUE(GetWindowLong(mask->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetActiveWindow(), Hwnd());
    const TBitmap32* s = WindowSurface(mask->Handle());
    ASSERT_TRUE(s);
    // Half-dark in the middle, fading out at the edge.
    EXPECT_NEAR(int(s->Pixel(m.Width() / 2, m.Height() / 2) >> 24), 128, 2);
    EXPECT_LT(int(s->Pixel(0, 0) >> 24), 40);
    Std->CloseMaskForm();
    EXPECT_FALSE(IsWindowVisible(mask->Handle()));
}

TEST_F(StdFormTest, TheSnapshotIsTheFormAsTheScreenShowsIt) {
    Make();
    TBitmap32 shot;
    Std->GetFormSnapShot(&shot);
    ASSERT_EQ(shot.Width(), Form->Width());
    ASSERT_EQ(shot.Height(), Form->Height());
    for (TPoint p : {TPoint{Form->Width() / 2, 16}, TPoint{20, 100}, Centre(Btn(VynBtnCodeClose).BtnRect())})
        EXPECT_EQ(shot.Pixel(p.X, p.Y) & 0xFFFFFF, Pixel(p.X, p.Y));
}

TEST_F(StdFormTest, TheDoubleClickTimeIsTheDisplays) {
    B().SetDoubleClickTime(380);
    EXPECT_EQ(GetDoubleClickTime(), 380u);
    B().SetDoubleClickTime(500);
}

} // namespace
