// The form's show and hide effects through the standard frame: which call runs which effect, the
// picture the form composes for it, the sliders' scaled distance, the zoom's half-size frame, and
// the form freed while its effect runs. The effects run on the test's stepped clock.

#include "support/StdFormSupport.h"

#include "platform/ui/ExtCtrls.h"
#include "vynui/core/VynUICoreControls.h"
#include "vynui/form/VynFormEffect.h"
#include "vynui/form/VynFrameControl.h"
#include "vynui/form/effects/support/EffectTestSupport.h"
#include "vynui/form/support/FormEffectTestSupport.h"

namespace {

constexpr TColor32 Green32 = 0xFF00FF00;
constexpr TColor32 Grey32 = 0xFF808080;

// A container whose show effect, once started, runs until it is stopped.
class TEffectPanel : public TVynUIParentControl {
public:
    using TVynUIParentControl::TVynUIParentControl;
    void ShowEffect() override {
        TVynUIParentControl::ShowEffect();
        if (Effect() != VfeNone && DDForm()) {
            ++Shows;
            FEffectRect = Rect(0, 0, Width(), Height());
        }
    }
    void StopEffect() override {
        ++Stops;
        TVynUIParentControl::StopEffect();
    }
    int Shows = 0, Stops = 0;
};

class StdFormEffectTest : public StdFormTest {
protected:
    // The form with the stepped effecter, shown after it has the effecter (so an entrance runs
    // on the test's clock too).
    void MakeStepped(const std::function<void(TForm*, TVynStdForm*)>& Setup = {}) {
        Make(Setup, false);
        Std->SetEffecter(std::make_unique<TSteppedFormEffecter>(&Thread));
        Form->OnClose = [this](TObject*, TCloseAction& A) {
            ++Closes;
            A = caHide;
        };
        Form->Show();
        Pump();
    }
    TVynFormEffecter& E() { return *Std->Effecter(); }
    // Frames of Seconds each until the effect ends or Frames were drawn.
    void Run(int Frames, double Seconds = 0.01) {
        for (int i = 0; i < Frames && E().Busy(); ++i)
            Thread.Frame(Seconds);
        Pump();
    }
    bool Layered() { return (GetWindowLong(Hwnd(), GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }

    TManualThread Thread;
    int Closes = 0;
};

TEST_F(StdFormEffectTest, WithoutAHideStyleTheFormClosesAndHidesAtOnce) {
    MakeStepped();
    Std->HideForm();
    EXPECT_FALSE(Form->Visible());
    EXPECT_FALSE(E().Busy());
    Form->Show();
    Pump();
    Std->CloseForm();
    EXPECT_EQ(Closes, 1);
    EXPECT_FALSE(IsWindowVisible(Hwnd()));
    EXPECT_FALSE(E().Busy());
    EXPECT_FALSE(Layered());
}

TEST_F(StdFormEffectTest, AFadedCloseClosesAfterTheHideTimeAndASecondCloseMeanwhileDoesNothing) {
    MakeStepped([](TForm*, TVynStdForm* S) {
        S->SetHideStyle(VfsFade);
        S->SetHideTime(300);
    });
    Std->CloseForm();
    EXPECT_TRUE(Std->EffectRunning());
    EXPECT_TRUE(Layered());
    EXPECT_EQ(E().Animater()->Duration(), 0.3f);
    Run(20); // 200 ms of 300
    EXPECT_EQ(Closes, 0);
    EXPECT_TRUE(IsWindowVisible(Hwnd()));
    // Neither a second close nor a hide starts anything or closes at once.
    Std->CloseForm();
    Std->CloseForm(VfsZoom);
    Std->HideForm();
    EXPECT_EQ(Closes, 0);
    EXPECT_EQ(E().Style(), VfsFade);
    Run(11);
    EXPECT_EQ(Closes, 1);
    EXPECT_FALSE(Std->EffectRunning());
    EXPECT_FALSE(IsWindowVisible(Hwnd()));
    EXPECT_FALSE(Layered());
}

TEST_F(StdFormEffectTest, TheCloseButtonAndAHideRunTheHideStyle) {
    MakeStepped([](TForm*, TVynStdForm* S) { S->SetHideStyle(VfsPushLeft); });
    Click(Centre(Btn(VynBtnCodeClose).BtnRect()));
    EXPECT_TRUE(Std->EffectRunning());
    EXPECT_EQ(Closes, 0);
    Run(50);
    EXPECT_EQ(Closes, 1);
    // Shown again, a hide with its effect hides at the end without closing.
    Form->Show();
    Pump();
    Std->HideForm();
    EXPECT_TRUE(Form->Visible());
    Run(50);
    EXPECT_FALSE(Form->Visible());
    EXPECT_EQ(Closes, 1);
    // A close given a style keeps it as the hide style.
    Form->Show();
    Pump();
    Std->CloseForm(VfsZoom);
    EXPECT_EQ(Std->HideStyle(), VfsZoom);
    EXPECT_EQ(E().Style(), VfsZoom);
    Run(50);
    EXPECT_EQ(Closes, 2);
}

TEST_F(StdFormEffectTest, TheEffectShowsTheFormAsItPaints) {
    MakeStepped([](TForm*, TVynStdForm* S) {
        S->SetHideStyle(VfsFade);
        S->OnVynFormPaint = [](TObject*, TBitmap32* B, const TRect&) { B->FillRectS(Rect(10, 10, 30, 30), Green32); };
    });
    const TBitmap32* s = WindowSurface(Hwnd());
    ASSERT_NE(s, nullptr);
    TBitmap32 painted;
    painted.Assign(*s);
    Std->CloseForm();
    const TBitmap32& pic = E().FormBmp();
    ASSERT_EQ(pic.Width(), painted.Width());
    ASSERT_EQ(pic.Height(), painted.Height());
    // The caption band, the client background and the form's own paint, all where the window had them.
    const TPoint c = Form->ClientToScreen({0, 0});
    const TRect w = WindowRect();
    const Integer cx = c.X - w.Left, cy = c.Y - w.Top;
    for (TPoint p : {TPoint{5, 5}, TPoint{painted.Width() / 2, 10}, TPoint{cx + 15, cy + 15},
                     TPoint{cx + 100, cy + 100}, TPoint{painted.Width() - 20, 12}}) {
        SCOPED_TRACE(testing::Message() << p.X << "," << p.Y);
        EXPECT_EQ(pic.Pixel(p.X, p.Y), painted.Pixel(p.X, p.Y) | 0xFF000000u);
    }
    EXPECT_EQ(pic.Pixel(cx + 15, cy + 15), Green32);
    Run(50);
}

TEST_F(StdFormEffectTest, ABorderedFrameIsPicturedWholeWithTheClientAtItsPlace) {
    MakeStepped([](TForm*, TVynStdForm* S) {
        S->SetHideStyle(VfsFade);
        S->BorderSet()->Border()->SetRect(4, 2, 6, 5);
        S->OnBorderGetColor = [](TObject*, TColor& C) { C = clBlue; };
        S->OnVynFormPaint = [](TObject*, TBitmap32* B, const TRect&) { B->FillRectS(Rect(0, 0, 30, 30), Green32); };
    });
    const TBitmap32* s = WindowSurface(Hwnd());
    ASSERT_NE(s, nullptr);
    TBitmap32 painted;
    painted.Assign(*s);
    const Integer W = painted.Width(), H = painted.Height();
    // The border as the frame paints it, on every side.
    for (TPoint p : {TPoint{1, H / 2}, TPoint{W - 3, H / 2}, TPoint{W / 2, H - 2}, TPoint{W / 2, 0}})
        ASSERT_EQ(painted.Pixel(p.X, p.Y) & 0xFFFFFF, 0x0000FFu) << p.X << "," << p.Y;
    Std->CloseForm();
    const TBitmap32& pic = E().FormBmp();
    ASSERT_EQ(pic.Width(), W);
    ASSERT_EQ(pic.Height(), H);
    size_t differing = 0;
    TPoint first{-1, -1};
    for (Integer y = 0; y < H; ++y)
        for (Integer x = 0; x < W; ++x)
            if (pic.Pixel(x, y) != (painted.Pixel(x, y) | 0xFF000000u) && differing++ == 0) first = {x, y};
    EXPECT_EQ(differing, 0u) << "first at " << first.X << "," << first.Y;
    // The client's corner right inside the left border, below the caption.
    const TPoint c = Form->ClientToScreen({0, 0});
    EXPECT_EQ(pic.Pixel(c.X - WindowRect().Left, c.Y - WindowRect().Top), Green32);
    EXPECT_EQ(pic.Pixel(c.X - WindowRect().Left - 1, c.Y - WindowRect().Top + 10), 0xFF0000FFu);
    Run(50);
}

TEST_F(StdFormEffectTest, SliderLeftEntranceStartsItsScaledDistanceLeftAndEndsOnTheSavedPlace) {
    for (int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        SetMonitorDpi(dpi);
        MakeStepped([](TForm*, TVynStdForm* S) { S->SetShowStyle(VfsSliderLeft); });
        ASSERT_TRUE(Std->EffectRunning()); // the first showing after the hidden takeover
        EXPECT_EQ(E().Style(), VfsSliderLeft);
        EXPECT_FALSE(E().Exiting());
        const TRect saved = WindowRect();
        const Integer distance = dpi == 96 ? 150 : 225;
        Thread.Frame(0.0001);
        TRect r = WindowRect();
        EXPECT_NEAR(r.Left, saved.Left - distance, 2);
        EXPECT_EQ(r.Top, saved.Top);
        EXPECT_EQ(r.Width(), saved.Width());
        Run(40);
        EXPECT_FALSE(Std->EffectRunning());
        EXPECT_EQ(WindowRect(), saved);
        EXPECT_FALSE(Layered());
        EXPECT_TRUE(E().FormBmp().Empty());
        // Normal painting again: the frame and the client background as before the effect.
        Pump();
        EXPECT_EQ(Pixel(Form->Width() / 2, Form->Height() - 20), 0xFFFFFFu);
        // Later showings play no entrance.
        Form->Hide();
        Form->Show();
        Pump();
        EXPECT_FALSE(Std->EffectRunning());
        delete Form;
        Form = nullptr;
        Pump();
    }
}

TEST_F(StdFormEffectTest, AContainerWithAnEffectWaitsForTheEntranceAndThenPlaysItsOwn) {
    TEffectPanel* panel = nullptr;
    TEffectPanel* plain = nullptr;
    MakeStepped([&](TForm* F, TVynStdForm* S) {
        S->SetShowStyle(VfsFade);
        panel = new TEffectPanel(F);
        panel->SetBounds(20, 20, 100, 60);
        panel->SetParent(F);
        panel->SetEffect(VfeFade);
        plain = new TEffectPanel(F);
        plain->SetBounds(150, 20, 100, 60);
        plain->SetParent(F);
    });
    ASSERT_TRUE(Std->EffectRunning());
    EXPECT_EQ(panel->Shows, 0);
    EXPECT_FALSE(panel->Visible());
    EXPECT_EQ(panel->DDForm(), nullptr);
    EXPECT_TRUE(plain->Visible());
    EXPECT_EQ(plain->DDForm(), Std);
    Run(40);
    EXPECT_FALSE(Std->EffectRunning());
    EXPECT_TRUE(panel->Visible());
    EXPECT_EQ(panel->DDForm(), Std);
    // Its own show effect runs now; a close stops it before the form's picture is taken.
    EXPECT_EQ(panel->Shows, 1);
    ASSERT_FALSE(panel->EffectRect().IsEmpty());
    Std->CloseForm(VfsFade);
    EXPECT_EQ(panel->Stops, 1);
    EXPECT_TRUE(panel->EffectRect().IsEmpty());
    EXPECT_EQ(plain->Stops, 0);
    Run(40);
    EXPECT_EQ(Closes, 1);
}

TEST_F(StdFormEffectTest, AFrameWithAnEffectWaitsForTheEntranceAndThenPlaysItsOwn) {
    TSteppedEffect stepped(nullptr, &Thread);
    TVynUIFrameControl* frame = nullptr;
    TVynUIFrameControl* plain = nullptr;
    MakeStepped([&](TForm* F, TVynStdForm* S) {
        S->SetShowStyle(VfsFade);
        S->OnVynFormPaint = [](TObject*, TBitmap32* B, const TRect&) { B->Clear(Green32); };
        frame = new TVynUIFrameControl(S);
        frame->SetTransparent(false);
        frame->SetColor(clGray);
        frame->SetBounds(20, 20, 120, 80);
        frame->SetParent(F);
        frame->SetEffect(VfeFade);
        frame->SetVisible(true);
        frame->OnInitShowEffect = [&](TObject*, TVynTransferEffect*& Effecter) {
            if (Effecter != &stepped) TakeOver(stepped, Effecter);
        };
        plain = new TVynUIFrameControl(S);
        plain->SetBounds(200, 20, 100, 60);
        plain->SetParent(F);
        plain->SetVisible(true);
    });
    ASSERT_TRUE(Std->EffectRunning());
    EXPECT_FALSE(frame->Visible());
    EXPECT_EQ(frame->DDForm(), nullptr);
    EXPECT_TRUE(plain->Visible());
    EXPECT_EQ(plain->DDForm(), Std);
    // Left out of the form's picture: its place shows the form's background.
    const TPoint at = Form->ClientToScreen({60, 60});
    const TPoint inPic{at.X - WindowRect().Left, at.Y - WindowRect().Top};
    EXPECT_EQ(E().FormBmp().Pixel(inPic.X, inPic.Y), Green32);
    Run(40);
    ASSERT_FALSE(Std->EffectRunning());
    // Bound again, it plays its own effect from the form's background behind it.
    EXPECT_EQ(frame->DDForm(), Std);
    ASSERT_TRUE(frame->Busy());
    ASSERT_NE(frame->BmpPrv(), nullptr);
    EXPECT_EQ(frame->BmpPrv()->Pixel(5, 5), Green32);
    EXPECT_FALSE(frame->Visible());
    Thread.Frame(0.25); // half of its 500 ms
    const TColor32 mid = FormScreenPixel(Form, 60, 60);
    EXPECT_GT(RedComponent(mid), 0x20);
    EXPECT_LT(RedComponent(mid), 0x60);
    EXPECT_GT(GreenComponent(mid), 0xA0);
    EXPECT_LT(GreenComponent(mid), 0xE0);
    RunToEnd(Thread, stepped);
    EXPECT_TRUE(frame->Visible());
    EXPECT_EQ(frame->Effect(), VfeNone);
    Pump();
    EXPECT_EQ(FormScreenPixel(Form, 60, 60), Grey32);
    // An exit stops a frame's running effect before the form's picture is taken.
    TBitmap32 behind(120, 80);
    frame->Hide();
    frame->ShowByEffect(VfeFade, &behind);
    ASSERT_TRUE(frame->Busy());
    Std->CloseForm(VfsFade);
    EXPECT_FALSE(frame->Busy());
    EXPECT_TRUE(Std->EffectRunning());
    Run(40);
    EXPECT_EQ(Closes, 1);
    delete Form; // before the stepped effect it uses
    Form = nullptr;
    Std = nullptr;
}

TEST_F(StdFormEffectTest, ZoomAtFiftyShowsHalfTheFormCentred) {
    MakeStepped([](TForm*, TVynStdForm* S) { S->SetHideStyle(VfsZoom); });
    const Integer W = WindowRect().Width(), H = WindowRect().Height();
    Std->HideForm();
    while (E().Busy() && E().Animater()->Value() > 50)
        Thread.Frame(0.001);
    const Integer v = E().Animater()->Value();
    ASSERT_NEAR(v, 50, 2);
    const TBitmap32* s = WindowSurface(Hwnd());
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->Width(), W);
    ASSERT_EQ(s->Height(), H);
    const Integer w = VynRound(v * W / 100.0), h = VynRound(v * H / 100.0);
    const Integer left = (W - w) / 2, top = (H - h) / 2;
    EXPECT_EQ(s->Pixel(W / 2, H / 2 + h / 4) & 0xFFFFFF, 0xFFFFFFu); // the client, scaled
    EXPECT_EQ(AlphaComponent(s->Pixel(left - 2, H / 2)), 0);
    EXPECT_NE(AlphaComponent(s->Pixel(left + 2, H / 2)), 0);
    EXPECT_EQ(AlphaComponent(s->Pixel(W - left + 1, H / 2)), 0);
    EXPECT_EQ(AlphaComponent(s->Pixel(W / 2, top - 2)), 0);
    EXPECT_NE(AlphaComponent(s->Pixel(W / 2, top + 2)), 0);
    Run(100);
    EXPECT_FALSE(Form->Visible());
    EXPECT_EQ(Closes, 0);
}

TEST_F(StdFormEffectTest, AModalFormDoesNotShakeWhileItsEntranceRuns) {
    // The shake would run on the animation thread's real time; the entrance stays on the test's.
    SetTimerClock(nullptr);
    TForm* owner = new TForm(nullptr);
    owner->SetBounds(600, 300, 500, 400);
    owner->Show();
    Pump();
    Make([](TForm*, TVynStdForm* S) { S->SetShowStyle(VfsFade); }, false);
    Std->SetEffecter(std::make_unique<TSteppedFormEffecter>(&Thread));
    std::vector<Integer> lefts;
    bool running = false;
    Form->OnShow = [&](TObject*) { ClickWindow(owner); };
    auto watch = WatchLefts(lefts);
    const Integer left = Form->Left();
    TTimer stop(nullptr);
    stop.SetInterval(300); // a shake would be over twice by now
    stop.OnTimer = [&](TObject*) {
        running = Std->EffectRunning();
        Form->SetModalResult(mrOk);
    };
    Form->ShowModal();
    Form->WindowProc = watch;
    EXPECT_TRUE(running);
    EXPECT_EQ(Form->Left(), left);
    for (Integer l : lefts)
        EXPECT_EQ(l, left);
    delete Form;
    Form = nullptr;
    delete owner;
}

TEST_F(StdFormEffectTest, AFormFreedWhileItsEffectRunsLeavesNoAnimationBehind) {
    MakeStepped([](TForm*, TVynStdForm* S) { S->SetHideStyle(VfsZoom); });
    Std->CloseForm();
    Run(3);
    ASSERT_TRUE(Std->EffectRunning());
    EXPECT_GT(Thread.Count(), 0);
    delete Form;
    Form = nullptr;
    Std = nullptr;
    Thread.Frame(0.01);
    Thread.Frame(0.5);
    EXPECT_EQ(Thread.Count(), 0);
    EXPECT_EQ(Closes, 0);
}

} // namespace
