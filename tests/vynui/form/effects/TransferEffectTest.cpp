// A transfer effect run over time: the frames it composes, where they go (a host's painting or a
// window), its events, stopping, clearing, the writers' rules, and partners freed while it runs.

#include "support/EffectTestSupport.h"

#include "platform/ui/Forms.h"

namespace {

constexpr Integer W = 400, H = 300;

class TransferEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = new TForm(nullptr);
        Form->SetBounds(100, 100, 600, 500);
        Form->SetClientSize(500, 400);
        Form->Show();
        Host = new TRecordingFormComponent(Form);
        Effect = std::make_unique<TSteppedEffect>(nullptr, &Thread);
        Effect->OnEnd = [this](TObject*) {
            ++Ends;
            ProgressAtEnd = Effect->Progress();
        };
        Effect->OnProgress = [this](TObject*) { Progress.push_back(Effect->Progress()); };
        Effect->OnNeedPaint = [this](TObject*) { ++NeedPaints; };
        Effect->OnStart = [this](TObject*) { ++Starts; };
        PumpUi();
    }
    void TearDown() override {
        Effect.reset();
        delete Form;
        PumpUi();
    }
    TColor32 ScreenPixel(Integer X, Integer Y) { return FormScreenPixel(Form, X, Y); }

    TManualThread Thread;
    TForm* Form = nullptr;
    TRecordingFormComponent* Host = nullptr;
    std::unique_ptr<TSteppedEffect> Effect;
    std::unique_ptr<TBitmap32> Old = Picture(W, H, false), New = Picture(W, H, true);
    int Ends = 0, NeedPaints = 0, Starts = 0;
    Integer ProgressAtEnd = -1;
    std::vector<Integer> Progress;
};

TEST_F(TransferEffectTest, StartsAsThePartSays) {
    TVynTransferEffect e(nullptr);
    EXPECT_EQ(e.Duration(), 300);
    EXPECT_EQ(e.AniType(), VAniIn);
    EXPECT_EQ(e.Style(), VfeFade);
    EXPECT_EQ(e.Step(), 4);
    EXPECT_FALSE(e.Busy());
    EXPECT_TRUE(e.Display()->Empty());
    EXPECT_EQ(e.Display()->CombineMode(), cmMerge);
    EXPECT_EQ(e.Display()->DrawMode(), dmBlend);
}

TEST_F(TransferEffectTest, ARunOfThreeHundredMillisecondsReachesTheEndAndReportsItOnce) {
    Effect->ExecuteDirectUI(Host, New.get(), Old.get(), Bounds(50, 60, W, H));
    EXPECT_TRUE(Effect->Busy());
    EXPECT_EQ(Effect->DDForm(), Host);
    const int frames = RunToEnd(Thread, *Effect);
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 31);
    EXPECT_EQ(Ends, 1);
    EXPECT_EQ(ProgressAtEnd, 100);
    ASSERT_FALSE(Progress.empty());
    EXPECT_EQ(Progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(Progress.begin(), Progress.end()));
    EXPECT_EQ(NeedPaints, int(Progress.size())); // a host is asked to paint every frame
    EXPECT_EQ(Starts, 0);                        // never fired by the component
    // The end clears the run.
    EXPECT_FALSE(Effect->Busy());
    EXPECT_TRUE(Effect->Display()->Empty());
    EXPECT_TRUE(Effect->DstRect().IsEmpty());
    EXPECT_EQ(Effect->NewBmp(), nullptr);
    EXPECT_EQ(Effect->OldBmp(), nullptr);
    EXPECT_EQ(Effect->DDForm(), nullptr);
    Thread.Frame(0.01);
    EXPECT_EQ(Ends, 1);
}

TEST_F(TransferEffectTest, TheHostPaintsTheFrameAtTheRectangleWithItsAlpha) {
    Effect->SetStyle(VfePushLeft); // "Slide in from Left"
    TBitmap32* shown = nullptr;
    TBitmap32* screen = nullptr;
    Effect->OnCustomDraw = [&](TObject*, TBitmap32* ShowPic, TBitmap32* Screen) {
        shown = ShowPic;
        screen = Screen;
    };
    Effect->ExecuteDirectUI(Host, New.get(), Old.get(), Bounds(50, 60, W, H));
    Thread.Frame(0.15); // half of 300 ms: progress 50
    ASSERT_EQ(Progress, std::vector<Integer>{50});
    EXPECT_EQ(screen, Effect->Display());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Pixel(3, 4), NewAt(3, 4)); // the new picture as scaled for the run
    TBitmap32 target(500, 400);
    target.Clear(0xFF000000);
    Effect->DoDirectPaint(&target, Rect(0, 0, 1, 1), 255); // the rectangle given is not used
    EXPECT_EQ(target.Pixel(50, 60), NewAt(200, 0));
    EXPECT_EQ(target.Pixel(50 + 199, 60 + 10), NewAt(399, 10));
    EXPECT_EQ(target.Pixel(50 + 200, 60 + 10), OldAt(200, 10));
    EXPECT_EQ(target.Pixel(49, 60), 0xFF000000u);
    TBitmap32 faint(500, 400);
    faint.Clear(0xFF000000);
    Effect->DoDirectPaint(&faint, Rect(0, 0, 1, 1), 0);
    EXPECT_EQ(faint.Pixel(60, 70), 0xFF000000u);
}

TEST_F(TransferEffectTest, FramesGoIntoTheParentsWindowAtTheControlsPlace) {
    auto* ctl = new TFlatControl(Form, clYellow);
    ctl->SetBounds(20, 30, W, H);
    ctl->SetParent(Form);
    PumpUi();
    // The control shows itself once the effect is over (its parent's window takes the frames).
    ctl->Hide();
    PumpUi();
    Effect->SetStyle(VfePushLeft);
    Effect->Execute(ctl, New.get(), Old.get(), ctl->ClientRect(), false);
    EXPECT_EQ(Effect->DstRect(), Bounds(20, 30, W, H));
    EXPECT_EQ(Effect->Ctrl(), ctl);
    Thread.Frame(0.15);
    EXPECT_EQ(ScreenPixel(20, 30), NewAt(200, 0));
    EXPECT_EQ(ScreenPixel(20 + 199, 30 + 50), NewAt(399, 50));
    EXPECT_EQ(ScreenPixel(20 + 200, 30 + 50), OldAt(200, 50));
    EXPECT_EQ(Progress, std::vector<Integer>{50});
    EXPECT_EQ(NeedPaints, 0); // only a host is asked
    RunToEnd(Thread, *Effect);
    EXPECT_EQ(ScreenPixel(20 + 300, 30 + 50), NewAt(300, 50));
    EXPECT_EQ(Ends, 1);
    EXPECT_EQ(Effect->Ctrl(), nullptr);
}

TEST_F(TransferEffectTest, PicturesAreScaledToTheRectangleForTheRun) {
    TBitmap32 small(200, 150), smallOld(100, 100);
    small.Clear(0xFF112233);
    smallOld.Clear(0xFF445566);
    std::vector<TSize> sizes;
    Effect->OnCustomDraw = [&](TObject*, TBitmap32* ShowPic, TBitmap32* Screen) {
        sizes.push_back({ShowPic->Width(), ShowPic->Height()});
        EXPECT_EQ(ShowPic->Pixel(399, 299), 0xFF112233u);
        EXPECT_EQ(Screen->Width(), W);
    };
    Effect->SetStyle(VfeSlideTop); // "Push Up": the old picture stays in the upper part
    Effect->ExecuteDirectUI(Host, &small, &smallOld, Bounds(0, 0, W, H));
    Thread.Frame(0.15);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].cx, W);
    EXPECT_EQ(sizes[0].cy, H);
    EXPECT_EQ(Effect->Display()->Pixel(390, 10), 0xFF445566u);
    EXPECT_EQ(Effect->Display()->Pixel(390, 290), 0xFF112233u);
    EXPECT_EQ(small.Width(), 200); // the caller's pictures are left as they were
    EXPECT_EQ(smallOld.Width(), 100);
}

TEST_F(TransferEffectTest, WithoutANewPictureOnlyTheOldOneShows) {
    Effect->SetStyle(VfeSlideLeft);
    Effect->ExecuteDirectUI(Host, nullptr, Old.get(), Bounds(0, 0, W, H));
    Thread.Frame(0.15);
    EXPECT_EQ(Effect->Display()->Pixel(10, 10), OldAt(10, 10));
    EXPECT_EQ(Effect->Display()->Pixel(399, 299), OldAt(399, 299));
}

TEST_F(TransferEffectTest, StopEndsTheRunWithoutALastFrameAndReportsItOnce) {
    Effect->ExecuteDirectUI(Host, New.get(), Old.get(), Bounds(0, 0, W, H));
    Thread.Frame(0.05);
    const size_t frames = Progress.size();
    Effect->Stop();
    EXPECT_FALSE(Effect->Busy());
    EXPECT_EQ(Ends, 1);
    EXPECT_EQ(Progress.size(), frames);
    Thread.Frame(0.05);
    EXPECT_EQ(Progress.size(), frames);
    Effect->Stop(); // idle: nothing
    EXPECT_EQ(Ends, 1);
}

TEST_F(TransferEffectTest, ANewRunEndsTheOneStillGoing) {
    Effect->ExecuteDirectUI(Host, New.get(), Old.get(), Bounds(0, 0, W, H));
    Thread.Frame(0.05);
    Effect->ExecuteDirectUI(Host, New.get(), Old.get(), Bounds(10, 10, W, H));
    EXPECT_EQ(Ends, 1);
    EXPECT_TRUE(Effect->Busy());
    EXPECT_EQ(Effect->DstRect(), Bounds(10, 10, W, H));
    RunToEnd(Thread, *Effect);
    EXPECT_EQ(Ends, 2);
}

TEST_F(TransferEffectTest, DurationAndModeReachTheAnimationOnlyWhileIdle) {
    Effect->ExecuteDirectUI(Host, New.get(), Old.get(), Bounds(0, 0, W, H));
    Effect->SetDuration(1000);
    Effect->SetAniType(VAniOut);
    EXPECT_LE(RunToEnd(Thread, *Effect), 31); // the run keeps its 300 ms
    Effect->ExecuteDirectUI(Host, New.get(), Old.get(), Bounds(0, 0, W, H));
    EXPECT_GE(RunToEnd(Thread, *Effect), 99); // the next takes the new value
}

TEST_F(TransferEffectTest, ChangingTheStyleWhileRunningRepaintsTheRectangle) {
    Effect->SetStyle(VfeRectShred); // idle: nothing to repaint
    EXPECT_TRUE(Host->UpdateRects.empty());
    Effect->ExecuteDirectUI(Host, New.get(), Old.get(), Bounds(5, 6, W, H));
    Effect->SetStyle(VfeFade);
    EXPECT_EQ(Host->UpdateRects, std::vector<TRect>{Bounds(5, 6, W, H)});
    Effect->SetStep(9); // just stored
    EXPECT_EQ(Effect->Step(), 9);
    EXPECT_EQ(Host->UpdateRects.size(), 1u);
    RunToEnd(Thread, *Effect);
    // In a window the rectangle is invalidated without erasing.
    auto* ctl = new TFlatControl(Form, clYellow);
    ctl->SetBounds(20, 30, W, H);
    ctl->SetParent(Form);
    PumpUi();
    Effect->Execute(ctl, New.get(), Old.get(), ctl->ClientRect(), false);
    TRect pending;
    EXPECT_FALSE(GetUpdateRect(Form->Handle(), pending) && !pending.IsEmpty() &&
                 pending.Contains(TPoint{25, 35}));
    Effect->SetStyle(VfePushLeft);
    ASSERT_TRUE(GetUpdateRect(Form->Handle(), pending));
    EXPECT_EQ(pending, Bounds(20, 30, W, H));
}

TEST_F(TransferEffectTest, ClearForgetsTheLastRunOnlyWhileIdle) {
    Effect->ExecuteDirectUI(Host, New.get(), Old.get(), Bounds(0, 0, W, H));
    Thread.Frame(0.05);
    Effect->Clear(); // busy: kept
    EXPECT_EQ(Effect->NewBmp(), New.get());
    EXPECT_FALSE(Effect->Display()->Empty());
    RunToEnd(Thread, *Effect);
    EXPECT_EQ(Effect->NewBmp(), nullptr);
}

TEST_F(TransferEffectTest, FreedWhileRunningItLeavesNoFrameAndNoEndBehind) {
    Effect->ExecuteDirectUI(Host, New.get(), Old.get(), Bounds(0, 0, W, H));
    Thread.Frame(0.05);
    const size_t frames = Progress.size();
    Effect.reset();
    Thread.Frame(0.05);
    EXPECT_EQ(Thread.Count(), 0);
    EXPECT_EQ(Progress.size(), frames);
    EXPECT_EQ(Ends, 0);
}

TEST_F(TransferEffectTest, AHostOrControlFreedWhileRunningEndsTheRunInSilence) {
    Effect->ExecuteDirectUI(Host, New.get(), Old.get(), Bounds(0, 0, W, H));
    Thread.Frame(0.05);
    delete Host;
    Host = nullptr;
    EXPECT_FALSE(Effect->Busy());
    EXPECT_EQ(Effect->DDForm(), nullptr);
    Thread.Frame(0.05);
    EXPECT_EQ(Ends, 0);

    auto* ctl = new TFlatControl(Form, clYellow);
    ctl->SetBounds(20, 30, W, H);
    ctl->SetParent(Form);
    PumpUi();
    Effect->Execute(ctl, New.get(), Old.get(), ctl->ClientRect(), false);
    Thread.Frame(0.05);
    const size_t frames = Progress.size();
    delete ctl;
    EXPECT_FALSE(Effect->Busy());
    EXPECT_EQ(Effect->Ctrl(), nullptr);
    Thread.Frame(0.05);
    EXPECT_EQ(Progress.size(), frames);
    EXPECT_EQ(Ends, 0);
}

TEST_F(TransferEffectTest, WhileTheApplicationClosesTheEndIsNotReported) {
    Effect->ExecuteDirectUI(Host, New.get(), Old.get(), Bounds(0, 0, W, H));
    AppClosing = true;
    RunToEnd(Thread, *Effect);
    AppClosing = false;
    EXPECT_EQ(Ends, 0);
}

// On the real paced thread the run takes its time and ends once.
TEST_F(TransferEffectTest, OnThePacedThreadARunEndsOnceAfterItsDuration) {
    TVynTransferEffect e(nullptr);
    int ends = 0;
    std::vector<Integer> seen;
    e.OnEnd = [&](TObject*) { ++ends; };
    e.OnNeedPaint = [&](TObject*) { seen.push_back(e.Progress()); };
    const auto t0 = std::chrono::steady_clock::now();
    e.ExecuteDirectUI(Host, New.get(), Old.get(), Bounds(0, 0, W, H));
    ASSERT_TRUE(PumpUntil([&] { return ends > 0; }));
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(ms, 280);
    EXPECT_EQ(ends, 1);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 100);
    PumpUntil([] { return VynUIAnimateThreadCount() == 0; }, 2000);
    EXPECT_EQ(ends, 1);
}

} // namespace
