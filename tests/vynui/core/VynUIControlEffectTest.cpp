// What the control bases do towards a show effect: the picture behind a control is taken for the
// effect to start from, stopping and restoring show the control's own picture again, and a control
// without an effect of its own draws itself where an effect's frame is asked for.

#include "support/VynCoreTestSupport.h"

#include "platform/ui/Forms.h"

namespace {

constexpr TColor32 Blue32 = 0xFF0000FF;
constexpr TColor32 Red32 = 0xFFFF0000;
constexpr TColor32 Green32 = 0xFF00FF00;

class ControlEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = new TForm(nullptr);
        Form->SetBounds(100, 100, 300, 300);
        Form->SetClientSize(200, 150);
        Form->Show();
        Frame = new TTestFormComponent(Form);
        Frame->Back.SetSize(200, 150);
        Frame->Back.Clear(Blue32);
        Frame->Back.FillRectS(30, 20, 40, 30, Green32); // a mark under the control
        Ctl = new TTestParentControl(Form);
        Ctl->SetDDForm(Frame);
        Ctl->SetBounds(20, 10, 60, 40);
        Ctl->SetColor(clRed);
        Ctl->SetParent(Form);
        PumpUi();
    }
    void TearDown() override {
        delete Form;
        PumpUi();
    }
    TForm* Form = nullptr;
    TTestFormComponent* Frame = nullptr;
    TTestParentControl* Ctl = nullptr;
};

TEST_F(ControlEffectTest, WithoutAnEffectShowingOnlyRepaints) {
    const int before = Ctl->Updates;
    Ctl->ShowEffect();
    EXPECT_EQ(Ctl->Updates, before + 1);
    EXPECT_EQ(Ctl->BackBmp(), nullptr);
}

TEST_F(ControlEffectTest, AnEffectStartsFromThePictureBehindTheControl) {
    for (bool direct : {false, true}) {
        SCOPED_TRACE(direct ? "composed directly" : "own window");
        Frame->SetIsDirectUI(direct);
        const int before = Ctl->Updates;
        Ctl->SetEffect(VfeFade); // setting it shows it
        ASSERT_NE(Ctl->BackBmp(), nullptr);
        EXPECT_EQ(Ctl->BackBmp()->Width(), 60);
        EXPECT_EQ(Ctl->BackBmp()->Height(), 40);
        EXPECT_EQ(Ctl->BackBmp()->Pixel(0, 0), Blue32);
        EXPECT_EQ(Ctl->BackBmp()->Pixel(15, 15), Green32); // (30, 20) of the form's picture
        EXPECT_EQ(Ctl->BackBmp()->Pixel(25, 25), Blue32);
        EXPECT_EQ(Ctl->Updates, before); // the effect, not a repaint, shows it
        Ctl->SetEffect(VfeNone);
    }
}

TEST_F(ControlEffectTest, OutsideTheDirectComposeTheNextPaintRebuildsTheBuffer) {
    Ctl->SetEffect(VfeFade);
    EXPECT_TRUE(Ctl->ForcePaint());
    Ctl->SetUpdateRect(Rect(0, 0, 10, 10)); // a partial repaint would copy the stale buffer
    Ctl->PaintNow();
    EXPECT_EQ(Ctl->Buffer()->Pixel(30, 30), Red32);
}

TEST_F(ControlEffectTest, StoppingOrRestoringShowsTheControlsOwnPictureAgain) {
    int before = Ctl->Updates;
    Ctl->StopEffect();
    EXPECT_TRUE(Ctl->EffectRect().IsEmpty());
    EXPECT_EQ(Ctl->Updates, before + 1);
    before = Ctl->Updates;
    Ctl->Restore();
    EXPECT_EQ(Ctl->Updates, before + 1);
}

TEST_F(ControlEffectTest, WhereAnEffectsFrameIsAskedForAControlWithoutOneDrawsItself) {
    Ctl->Content = Green32;
    TBitmap32 dst(200, 150);
    dst.Clear(Blue32);
    Ctl->DrawEffectDirectControl(&dst, Bounds(20, 10, 60, 40), Bounds(20, 10, 60, 40));
    EXPECT_EQ(dst.Pixel(21, 11), Red32);
    EXPECT_EQ(dst.Pixel(40, 30), Green32);
    EXPECT_EQ(dst.Pixel(10, 5), Blue32);
}

TEST_F(ControlEffectTest, AFrameWithoutThePictureBehindItShowsAtOnce) {
    auto* f = new TVynUIBaseFrameControl(Frame);
    f->SetBounds(0, 0, 50, 50);
    f->SetParent(Form);
    f->Hide();
    f->ShowByEffect(VfeFade, nullptr);
    EXPECT_TRUE(f->Visible());
    TBitmap32 prv(70, 30);
    f->Hide();
    f->ShowByEffect(VfeFade, &prv); // takes the picture's size and leaves the rest to the effect
    EXPECT_EQ(f->Width(), 70);
    EXPECT_EQ(f->Height(), 30);
    EXPECT_EQ(f->Effect(), VfeFade);
    EXPECT_FALSE(f->Visible());
}

} // namespace
