// A frame control showing itself with an effect: into its parent's window, or composed by a form
// that paints directly; how it ends, closes, hides and is freed while the effect runs.

#include "support/EffectTestSupport.h"

#include "platform/ui/Forms.h"
#include "vynui/form/VynFrameControl.h"

namespace {

constexpr TColor32 Back32 = 0xFF0000FF;
constexpr TColor32 Green32 = 0xFF00FF00;
constexpr TColor32 Grey32 = 0xFF808080;

class FrameControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = new TForm(nullptr);
        Form->SetBounds(100, 100, 500, 400);
        Form->SetClientSize(400, 300);
        Form->Show();
        Comp = new TRecordingFormComponent(Form);
        Comp->Back.SetSize(400, 300);
        Comp->Back.Clear(Back32);
        Frame = new TVynUIFrameControl(Comp);
        Frame->SetTransparent(false);
        Frame->SetColor(clGray);
        Frame->SetBounds(20, 30, 200, 100);
        Frame->SetParent(Form);
        Label = new TTestGraphicControl(Form);
        Label->SetColor(clNone);
        Label->Content = Green32;
        Label->SetBounds(0, 0, 100, 100); // fills the frame's left half (inset by 2)
        Label->SetParent(Frame);
        Frame->OnInitShowEffect = [this](TObject*, TVynTransferEffect*& E) {
            ++Inits;
            if (E == &Stepped) return; // taken over by an earlier run
            TakeOver(Stepped, E);
            Stepped.OnEnd = [this, h = Stepped.OnEnd](TObject* S) {
                ++Ends;
                h(S);
            };
        };
        Prv.SetSize(200, 100);
        Prv.Clear(0xFFFF0000);
        PumpUi();
    }
    void TearDown() override {
        delete Form;
        PumpUi();
    }
    TColor32 ScreenPixel(Integer X, Integer Y) { return FormScreenPixel(Form, X, Y); }

    TManualThread Thread;
    TSteppedEffect Stepped{nullptr, &Thread};
    TForm* Form = nullptr;
    TRecordingFormComponent* Comp = nullptr;
    TVynUIFrameControl* Frame = nullptr;
    TTestGraphicControl* Label = nullptr;
    TBitmap32 Prv;
    int Inits = 0, Ends = 0;
};

TEST_F(FrameControlTest, StartsWithTheDefaults) {
    EXPECT_EQ(Frame->Duration(), 500);
    EXPECT_FALSE(Frame->Busy());
    EXPECT_EQ(Frame->Effecter(), nullptr);
}

TEST_F(FrameControlTest, ShowsItselfThroughItsParentsWindowAndThenPaintsNormally) {
    Frame->Hide();
    PumpUi();
    Frame->ShowByEffect(VfePushLeft, &Prv); // "Slide in from Left", from a red picture behind
    ASSERT_TRUE(Frame->Busy());
    EXPECT_EQ(Inits, 1);
    ASSERT_NE(Frame->Effecter(), nullptr);
    EXPECT_EQ(Frame->Effecter()->Step(), 4);
    EXPECT_EQ(Frame->Effecter()->Duration(), 500);
    EXPECT_EQ(Stepped.DstRect(), Bounds(20, 30, 200, 100));
    EXPECT_FALSE(Frame->Visible());
    EXPECT_EQ(Frame->BmpContent()->DrawMode(), dmOpaque);
    Thread.Frame(0.25); // half of 500 ms
    // The frame's right half (grey) slid in over the left half; the old picture on the right.
    EXPECT_EQ(ScreenPixel(20 + 50, 30 + 50), Grey32);
    EXPECT_EQ(ScreenPixel(20 + 150, 30 + 50), 0xFFFF0000u);
    RunToEnd(Thread, Stepped);
    EXPECT_EQ(Ends, 1);
    EXPECT_TRUE(Frame->Visible());
    EXPECT_EQ(Frame->Effect(), VfeNone);
    EXPECT_EQ(Comp->FormRepaints, 0); // not a shaped effect
    PumpUi();
    EXPECT_EQ(ScreenPixel(20 + 50, 30 + 50), Green32);
    EXPECT_EQ(ScreenPixel(20 + 150, 30 + 50), Grey32);
}

TEST_F(FrameControlTest, AShapedEffectHasTheWindowPaintedWholeAtTheEnd) {
    Frame->Hide();
    Frame->ShowByEffect(VfeRectShred, &Prv);
    RunToEnd(Thread, Stepped);
    EXPECT_EQ(Comp->FormRepaints, 1);
    EXPECT_TRUE(Frame->Visible());
}

TEST_F(FrameControlTest, WithoutThePictureBehindItJustShows) {
    Frame->Hide();
    Frame->ShowByEffect(VfePushLeft, nullptr);
    EXPECT_TRUE(Frame->Visible());
    EXPECT_FALSE(Frame->Busy());
    EXPECT_EQ(Inits, 0);
}

TEST_F(FrameControlTest, ComposedDirectlyTheEffectPaintsThroughTheForm) {
    Comp->SetIsDirectUI(true);
    int childPaints = 0;
    Label->OnNeedPaint = [&](TObject*) { ++childPaints; };
    Frame->Hide();
    Frame->ShowByEffect(VfePushLeft, nullptr); // the picture behind comes from the form's buffer
    ASSERT_TRUE(Frame->Busy());
    EXPECT_TRUE(Frame->Visible());
    EXPECT_EQ(Frame->EffectRect(), Bounds(20, 30, 200, 100));
    EXPECT_EQ(Stepped.DDForm(), Comp);
    EXPECT_FALSE(Label->OnNeedPaint); // children do not repaint over the effect
    Thread.Frame(0.25);
    EXPECT_EQ(Comp->FramePaints, std::vector<TVynUIBaseFrameControl*>{Frame});
    TBitmap32 target(400, 300);
    target.Clear(0xFF000000);
    Frame->DrawEffect(&target, Rect(0, 0, 1, 1), Rect(0, 0, 140, 300));
    EXPECT_EQ(target.Pixel(20 + 50, 30 + 50), Grey32);
    EXPECT_EQ(target.Pixel(20 + 110, 30 + 50), Back32);      // the form's picture behind
    EXPECT_EQ(target.Pixel(20 + 150, 30 + 50), 0xFF000000u); // beyond the clip
    EXPECT_EQ(target.ClipRect(), target.BoundsRect());
    RunToEnd(Thread, Stepped);
    EXPECT_EQ(Frame->Effect(), VfeNone);
    EXPECT_EQ(Comp->FormRepaints, 1);
    TBitmap32 after(400, 300);
    after.Clear(0xFF000000);
    Frame->DrawEffect(&after, Rect(0, 0, 1, 1), after.BoundsRect()); // idle: nothing
    EXPECT_EQ(after.Pixel(70, 80), 0xFF000000u);
    EXPECT_EQ(childPaints, 0);
}

TEST_F(FrameControlTest, NothingStartsWithoutAnEffectOrWhileOneRuns) {
    Frame->DoFrameEffect();
    EXPECT_EQ(Inits, 0);
    Frame->Hide();
    Frame->ShowByEffect(VfeFade, &Prv);
    Frame->DoFrameEffect();
    EXPECT_EQ(Inits, 1);
}

TEST_F(FrameControlTest, ClosingOrHidingWhileItShowsStopsTheEffectAndKeepsItHidden) {
    for (bool close : {true, false}) {
        SCOPED_TRACE(close ? "CloseFrame" : "Hide");
        Ends = 0;
        Frame->Hide();
        Frame->ShowByEffect(VfeFade, &Prv);
        Thread.Frame(0.05);
        if (close)
            Frame->CloseFrame();
        else
            Frame->Hide();
        EXPECT_FALSE(Frame->Busy());
        EXPECT_EQ(Ends, 1);
        EXPECT_FALSE(Frame->Visible());
        EXPECT_EQ(Frame->Effect(), VfeNone);
    }
    // Stopped, not closed: it shows.
    Frame->ShowByEffect(VfeFade, &Prv);
    Frame->StopFrameEffect();
    EXPECT_FALSE(Frame->Busy());
    EXPECT_TRUE(Frame->Visible());
}

TEST_F(FrameControlTest, FreedWhileItShowsNoFrameReachesIt) {
    Frame->Hide();
    Frame->ShowByEffect(VfeFade, &Prv);
    Thread.Frame(0.05);
    delete Frame;
    Frame = nullptr;
    EXPECT_FALSE(Stepped.Busy());
    Thread.Frame(0.05);
    // With its own effecter too.
    auto* f = new TVynUIFrameControl(Comp);
    f->SetBounds(0, 0, 50, 50);
    f->SetParent(Form);
    f->Hide();
    TBitmap32 prv(50, 50);
    f->ShowByEffect(VfeFade, &prv);
    ASSERT_TRUE(f->Busy());
    delete f;
    PumpUntil([] { return VynUIAnimateThreadCount() == 0; }, 2000);
}

} // namespace
