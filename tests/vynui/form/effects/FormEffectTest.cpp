// The show and hide effects of a form: the animations each style plans, the frame each style makes
// of the form picture, the composed picture itself, going layered and back, and an entrance or exit
// run on a form's window (on the test's clock, and once on the real thread as the main form).

#include "support/EffectTestSupport.h"

#include "platform/gfx/GR32Resamplers.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "vynui/form/VynFormEffect.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr TColor32 Blue32 = 0xFF0000FF;
constexpr TColor32 Red32 = 0xFFFF0000;
constexpr TColor32 Green32 = 0xFF00FF00;

TEST(FormEffectPlan, FollowsTheStyleTable) {
    const TVynFormEffectPlan zoomIn = VynFormEffectPlan(VfsZoom, false, 854, 528, 200);
    EXPECT_EQ(zoomIn.Main, (TVynFormAnim{50, 100, VIntQuintic, VAniOut, 0.2}));
    ASSERT_TRUE(zoomIn.HasAlpha);
    EXPECT_EQ(zoomIn.Alpha.StopValue, 100);
    EXPECT_NEAR(zoomIn.Alpha.Seconds, 0.1, 1e-9); // a tenth of a second shorter
    const TVynFormEffectPlan zoomOut = VynFormEffectPlan(VfsZoom, true, 854, 528, 200);
    EXPECT_EQ(zoomOut.Main, (TVynFormAnim{100, 0, VIntQuintic, VAniOut, 0.2}));
    EXPECT_NEAR(zoomOut.Alpha.Seconds, 0.0, 1e-9); // never below nothing
    EXPECT_EQ(VynFormEffectPlan(VfsFade, true, 854, 528, 300).Main,
              (TVynFormAnim{100, 0, VIntSinusoidal, VAniIn, 0.3}));
    EXPECT_FALSE(VynFormEffectPlan(VfsFade, true, 854, 528, 300).HasAlpha);
    EXPECT_EQ(VynFormEffectPlan(VfsWarpingLeft, false, 854, 528, 200).Main.StopValue, 2 * 528);
    EXPECT_EQ(VynFormEffectPlan(VfsBlendScrollRight, true, 854, 528, 200).Main.StartValue, 853);
    EXPECT_EQ(VynFormEffectPlan(VfsBlendScroll, false, 854, 528, 200).Main.StopValue, 527);
    // The sliders swap their curves between the two animations on the way out.
    const TVynFormEffectPlan slideOut = VynFormEffectPlan(VfsSliderTop, true, 854, 528, 200);
    EXPECT_EQ(slideOut.Main.Interpolation, VIntSinusoidal);
    EXPECT_EQ(slideOut.Alpha.Interpolation, VIntQuartic);
    EXPECT_EQ(VynFormEffectPlan(VfsSpring, false, 854, 528, 200).Main,
              (TVynFormAnim{80, 100, VIntElastic, VAniIn, 0.2}));
    EXPECT_EQ(VynFormEffectPlan(VfsNone, false, 854, 528, 200).Main.Seconds, 0);
    TVynUIIntegerAnimation a;
    VynSetupFormAnim(a, zoomIn.Main);
    EXPECT_TRUE(a.RealTime());
    EXPECT_EQ(a.StartValue(), 50);
    EXPECT_FLOAT_EQ(a.Duration(), 0.2f);
}

class FormEffectFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        Pic.SetSize(200, 100);
        Pic.Clear(Red32);
    }
    TBitmap32 Pic, Cache;
};

TEST_F(FormEffectFrameTest, ZoomAtFiftyShowsHalfTheSizeCentred) {
    const TVynFormEffectFrame f = VynFormEffectFrame(VfsZoom, Pic, Cache, 50, 40, 200, 150);
    ASSERT_EQ(f.Picture, &Cache);
    EXPECT_EQ(Cache.Width(), 200);
    EXPECT_EQ(Cache.Height(), 100);
    EXPECT_EQ(f.Offset, (TPoint{0, 0}));
    EXPECT_EQ(f.Opacity, 80); // A 40 of the form's 200
    EXPECT_EQ(Cache.Pixel(50, 25), Red32);
    EXPECT_EQ(Cache.Pixel(149, 74), Red32);
    EXPECT_EQ(AlphaComponent(Cache.Pixel(49, 25)), 0);
    EXPECT_EQ(AlphaComponent(Cache.Pixel(150, 75)), 0);
}

TEST_F(FormEffectFrameTest, SlidersStartTheirDistanceAwayAndEndOnThePlace) {
    struct TCase {
        TVynFormShowStyle S;
        TPoint Start;
    } cases[] = {{VfsSliderLeft, {-150, 0}},
                 {VfsSliderTop, {0, -150}},
                 {VfsSliderRight, {150, 0}},
                 {VfsSliderBottom, {0, 150}}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.S));
        TVynFormEffectFrame f = VynFormEffectFrame(c.S, Pic, Cache, 0, 0, 255, 150);
        EXPECT_EQ(f.Picture, &Pic);
        EXPECT_EQ(f.Offset, c.Start);
        EXPECT_EQ(f.Opacity, 0);
        f = VynFormEffectFrame(c.S, Pic, Cache, 100, 100, 255, 150);
        EXPECT_EQ(f.Offset, (TPoint{0, 0}));
        EXPECT_EQ(f.Opacity, 255);
    }
    // The distance is the scaled one.
    EXPECT_EQ(VynFormEffectFrame(VfsSliderLeft, Pic, Cache, 50, 100, 255, 225).Offset, (TPoint{-112, 0}));
}

TEST_F(FormEffectFrameTest, EachStyleMakesItsFrame) {
    EXPECT_EQ(VynFormEffectFrame(VfsFade, Pic, Cache, 50, 100, 200, 150).Opacity, 100);
    EXPECT_EQ(VynFormEffectFrame(VfsFade, Pic, Cache, 50, 100, 200, 150).Picture, &Pic);
    // Zoom in and out: a frame a fifth larger, kept centred on the window.
    TVynFormEffectFrame f = VynFormEffectFrame(VfsZoomInOut, Pic, Cache, 100, 100, 255, 150);
    EXPECT_EQ(Cache.Width(), 240);
    EXPECT_EQ(Cache.Height(), 120);
    EXPECT_EQ(f.Offset, (TPoint{-20, -10}));
    EXPECT_EQ(Cache.Pixel(20, 10), Red32);
    EXPECT_EQ(AlphaComponent(Cache.Pixel(19, 10)), 0);
    EXPECT_EQ(VynFormEffectFrame(VfsSpring, Pic, Cache, 100, 0, 255, 150).Opacity, 255); // no alpha animation
    // Warping: twice as wide, placed a width to the left; at its end every row sits on the window.
    f = VynFormEffectFrame(VfsWarpingLeft, Pic, Cache, 200, 100, 255, 150);
    EXPECT_EQ(Cache.Width(), 400);
    EXPECT_EQ(f.Offset, (TPoint{-200, 0}));
    EXPECT_EQ(Cache.Pixel(200, 50) & 0x00FFFFFF, Red32 & 0x00FFFFFF);
    EXPECT_GE(AlphaComponent(Cache.Pixel(200, 50)), 254);
    EXPECT_EQ(AlphaComponent(Cache.Pixel(199, 50)), 0);
    // Blend scroll: rows above V stay, a soft edge of 100 rows, nothing below.
    Pic.SetSize(200, 300);
    Pic.Clear(Red32);
    VynFormEffectFrame(VfsBlendScroll, Pic, Cache, 10, 100, 255, 150);
    EXPECT_EQ(AlphaComponent(Cache.Pixel(5, 10)), 255);
    EXPECT_EQ(AlphaComponent(Cache.Pixel(5, 60)), (255 * 127) >> 8);
    EXPECT_EQ(AlphaComponent(Cache.Pixel(5, 111)), 0);
    VynFormEffectFrame(VfsBlendScrollRight, Pic, Cache, 10, 100, 255, 150);
    EXPECT_EQ(AlphaComponent(Cache.Pixel(60, 5)), (255 * 128) >> 8); // rounded the other way
    EXPECT_EQ(AlphaComponent(Cache.Pixel(150, 5)), 0);
    // Push: the picture offset by what is left to go.
    Pic.SetSize(200, 100);
    Pic.Clear(Blue32);
    Pic.FillRectS(Rect(100, 0, 200, 100), Green32);
    VynFormEffectFrame(VfsPushLeft, Pic, Cache, 50, 100, 255, 150);
    EXPECT_EQ(Cache.Pixel(10, 10), Green32);
    EXPECT_EQ(AlphaComponent(Cache.Pixel(150, 10)), 0);
    VynFormEffectFrame(VfsPushBottom, Pic, Cache, 50, 100, 255, 150);
    EXPECT_EQ(Cache.Pixel(10, 60), Blue32);
    EXPECT_EQ(AlphaComponent(Cache.Pixel(10, 40)), 0);
    // Bloat keeps the window's size; nothing for no picture.
    f = VynFormEffectFrame(VfsBloat, Pic, Cache, -35, 50, 255, 150);
    EXPECT_EQ(Cache.Width(), 200);
    EXPECT_EQ(f.Opacity, 128);
    TBitmap32 empty;
    EXPECT_EQ(VynFormEffectFrame(VfsZoom, empty, Cache, 50, 50, 255, 150).Picture, nullptr);
    EXPECT_EQ(VynFormEffectFrame(VfsNone, Pic, Cache, 50, 50, 255, 150).Picture, nullptr);
}

// A picture whose every pixel tells where it is: x in the low 12 bits, y above.
void Positions(TBitmap32& B, int W, int H) {
    B.SetSize(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            B.SetPixel(x, y, 0xFF000000u | Cardinal(y << 12) | Cardinal(x));
}

// The scaling styles show the draft resampler's picture (block means shrinking, bilinear growing)
// centred in a frame cleared around it.
TEST_F(FormEffectFrameTest, ZoomFramesAreTheDraftResamplersPicture) {
    Positions(Pic, 170, 106);
    for (Integer v : {30, 75, 100, 120, 150}) {
        SCOPED_TRACE(v);
        VynFormEffectFrame(VfsZoomInOut, Pic, Cache, v, 100, 255, 150);
        ASSERT_EQ(Cache.Width(), 204);
        ASSERT_EQ(Cache.Height(), 127);
        const Integer sw = Integer(std::nearbyint(v * 170 / 100.0)),
                      sh = Integer(std::nearbyint(v * 106 / 100.0));
        const TRect to = Bounds((204 - sw) / 2, (127 - sh) / 2, sw, sh);
        TBitmap32 want(204, 127);
        want.Clear(0);
        Pic.SetDrawMode(dmOpaque);
        StretchTransfer(want, to, Pic, Pic.BoundsRect(), rkDraft);
        int differ = 0;
        for (int y = 0; y < 127; ++y)
            for (int x = 0; x < 204; ++x)
                differ += Cache.Pixel(x, y) != want.Pixel(x, y);
        EXPECT_EQ(differ, 0);
    }
}

// Bloating inwards (negative power) samples each pixel from further out on the same side of the
// centre, keeps the corners and the centre where they are, and leaves no hole inside.
TEST_F(FormEffectFrameTest, BloatSamplesFromFurtherOut) {
    Positions(Pic, 200, 100);
    VynFormEffectFrame(VfsBloat, Pic, Cache, -50, 100, 255, 150);
    ASSERT_EQ(Cache.Height(), 100);
    EXPECT_EQ(Cache.Pixel(0, 0), Pic.Pixel(0, 0));
    EXPECT_EQ(Cache.Pixel(199, 99), Pic.Pixel(199, 99));
    EXPECT_EQ(Cache.Pixel(100, 50), Pic.Pixel(100, 50));
    int outward = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const TColor32 c = Cache.Pixel(x, y);
            ASSERT_EQ(AlphaComponent(c), 255) << x << "," << y;
            const int sx = int(c & 0xFFF), sy = int((c >> 12) & 0xFFF);
            ASSERT_GE((sx - 100) * (x - 100), 0) << x << "," << y;
            ASSERT_GE((sy - 50) * (y - 50), 0) << x << "," << y;
            ASSERT_GE(std::abs(2 * sx + 1 - 200) + 1, std::abs(2 * x + 1 - 200)) << x << "," << y;
            outward += std::abs(sx - 100) > std::abs(x - 100);
        }
    EXPECT_GT(outward, 5000); // most of the inside moves
    // No power: the picture itself.
    VynFormEffectFrame(VfsBloat, Pic, Cache, 0, 100, 255, 150);
    int differ = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            differ += Cache.Pixel(x, y) != Pic.Pixel(x, y);
    EXPECT_EQ(differ, 0);
}

class FormEffectTest : public ::testing::Test {
protected:
    // On the test's clock.
    class TSteppedFormEffecter : public TVynFormEffecter {
    public:
        TSteppedFormEffecter(TComponent* AOwner, TVynUIAnimateThread* T)
            : TVynFormEffecter(AOwner), Thread(T) {}
        TVynUIAnimateThread* Thread;

    protected:
        std::unique_ptr<TVynUIIntegerAnimation> NewAnimation() override {
            return std::make_unique<TSteppedAnimation<TVynUIIntegerAnimation>>(Thread);
        }
    };

    void SetUp() override {
        Form = new TForm(nullptr);
        Form->SetBounds(300, 200, 240, 160);
        Form->SetColor(clWhite);
        Form->OnClose = [this](TObject*, TCloseAction&) { ++Closes; };
        Form->Show();
        PumpUi();
        Effecter = new TSteppedFormEffecter(Form, &Thread);
        Effecter->SetForm(Form);
        Effecter->OnEntranceEnd = [this](TObject*) { ++EntranceEnds; };
        Effecter->OnExitEnd = [this](TObject*) { ++ExitEnds; };
        GetWindowRect(Form->Handle(), Saved);
    }
    void TearDown() override {
        delete Form;
        PumpUi();
    }
    void Run(int Frames, double Seconds = 0.01) {
        for (int i = 0; i < Frames && Effecter->Busy(); ++i)
            Thread.Frame(Seconds);
    }
    TRect Bounds() {
        TRect r;
        GetWindowRect(Form->Handle(), r);
        return r;
    }

    TManualThread Thread;
    TForm* Form = nullptr;
    TSteppedFormEffecter* Effecter = nullptr;
    TRect Saved;
    int Closes = 0, EntranceEnds = 0, ExitEnds = 0;
};

TEST_F(FormEffectTest, WithoutAStyleNothingRunsAndTheCallerClosesAtOnce) {
    EXPECT_FALSE(Effecter->Exit(VfsNone, 200, true));
    EXPECT_FALSE(Effecter->Busy());
    EXPECT_FALSE(Effecter->LayerWindow());
    EXPECT_EQ(Closes, 0);
}

TEST_F(FormEffectTest, AFadedCloseSendsTheCloseMessageAfterTheHideTime) {
    ASSERT_TRUE(Effecter->Exit(VfsFade, 200, true));
    EXPECT_TRUE(Effecter->LayerWindow());
    EXPECT_TRUE(GetWindowLong(Form->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_FALSE(AppClosing); // not the main form
    Run(10);
    EXPECT_EQ(Closes, 0);
    // A second close meanwhile does nothing.
    EXPECT_FALSE(Effecter->Exit(VfsFade, 200, true));
    Run(11);
    EXPECT_EQ(Closes, 1);
    EXPECT_EQ(ExitEnds, 1);
    EXPECT_FALSE(Effecter->Busy());
    // Closed (hidden), it is an ordinary window again for the next showing.
    EXPECT_FALSE(Form->Visible());
    EXPECT_FALSE(Effecter->LayerWindow());
    EXPECT_FALSE(GetWindowLong(Form->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
}

TEST_F(FormEffectTest, HidingWithAnEffectHidesAtItsEnd) {
    ASSERT_TRUE(Effecter->Exit(VfsZoom, 100, false));
    Run(20);
    EXPECT_EQ(Closes, 0);
    EXPECT_FALSE(Form->Visible());
    EXPECT_EQ(ExitEnds, 1);
}

TEST_F(FormEffectTest, SliderLeftStartsItsDistanceLeftOfTheSavedPlaceAndEndsOnIt) {
    Effecter->OnScale = [](Integer V) { return V; };
    ASSERT_TRUE(Effecter->Entrance(VfsSliderLeft, 200));
    Thread.Frame(0.0001);
    TRect r = Bounds();
    EXPECT_NEAR(r.Left, Saved.Left - 150, 2);
    EXPECT_EQ(r.Top, Saved.Top);
    EXPECT_EQ(r.Width(), Saved.Width());
    Run(30);
    EXPECT_EQ(EntranceEnds, 1);
    EXPECT_EQ(Bounds(), Saved);
    EXPECT_FALSE(Effecter->LayerWindow());
    EXPECT_TRUE(Effecter->FormBmp().Empty()); // composed once per effect
    // The frame styles it had are back.
    EXPECT_TRUE(GetWindowLong(Form->Handle(), GWL_STYLE) & WS_THICKFRAME);
    EXPECT_FALSE(GetWindowLong(Form->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
}

TEST_F(FormEffectTest, ZoomAtFiftyHandsTheWindowHalfThePictureCentred) {
    TBitmap32 pic(240, 160);
    pic.Clear(Red32);
    Effecter->OnCompose = [&](TBitmap32& B) { B.Assign(pic); };
    ASSERT_TRUE(Effecter->Exit(VfsZoom, 200, false));
    // Quintic out from 100 to 0: half way in value after about an eighth of the time.
    while (Effecter->Busy() && Effecter->Animater()->Value() > 50)
        Thread.Frame(0.001);
    const Integer v = Effecter->Animater()->Value();
    ASSERT_NEAR(v, 50, 2);
    const TBitmap32* s = WindowSurface(Form->Handle());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Width(), 240);
    const Integer w = 240 * v / 100, left = (240 - w) / 2;
    EXPECT_EQ(s->Pixel(120, 80) & 0x00FFFFFF, Red32 & 0x00FFFFFF);
    EXPECT_EQ(AlphaComponent(s->Pixel(left - 2, 80)), 0);
    EXPECT_NE(AlphaComponent(s->Pixel(left + 2, 80)), 0);
    Run(100);
}

TEST_F(FormEffectTest, StylesThatMoveTheLayerPutTheWindowBack) {
    for (TVynFormShowStyle s : {VfsZoomInOut, VfsWarpingLeft, VfsJump, VfsSpring, VfsPushRight}) {
        SCOPED_TRACE(int(s));
        ASSERT_TRUE(Effecter->Entrance(s, 100));
        Thread.Frame(0.05);
        Run(100);
        EXPECT_EQ(Bounds(), Saved);
        EXPECT_FALSE(Effecter->LayerWindow());
    }
    EXPECT_EQ(EntranceEnds, 5);
}

TEST_F(FormEffectTest, AFormFreedWhileItsEffectRunsLeavesNothingBehind) {
    ASSERT_TRUE(Effecter->Exit(VfsFade, 200, true));
    Run(5);
    delete Form;
    Form = nullptr;
    Thread.Frame(0.01);
    EXPECT_EQ(Thread.Count(), 0);
    EXPECT_EQ(ExitEnds, 0);
    Form = new TForm(nullptr);
}

TEST(FormPicture, IsTheWholeFrameWithTheClientAtItsPlaceAndItsControlsAllOpaque) {
    auto* form = new TForm(nullptr);
    form->SetBounds(0, 0, 220, 160);
    form->SetClientSize(200, 100);
    form->Show();
    auto* comp = new TTestFormComponent(form);
    auto* label = new TTestGraphicControl(form);
    label->SetColor(clNone);
    label->Content = Green32;
    label->SetBounds(10, 10, 20, 20);
    label->SetParent(form);
    auto* edit = new TFlatControl(form, clYellow);
    edit->SetBounds(100, 50, 20, 20);
    edit->SetParent(form);
    auto* hidden = new TTestGraphicControl(form);
    hidden->Content = Green32;
    hidden->SetBounds(150, 10, 20, 20);
    hidden->SetParent(form);
    hidden->Hide();
    PumpUi();
    // A caption of 30 over the client and a border of 4, 6 and 5 on the other sides.
    const TRect area = Bounds(4, 30, 200, 100);
    TBitmap32 nc(210, 135), client(200, 100), bmp;
    nc.Clear(Red32);
    client.Clear(0x800000FF); // see-through: the picture comes out opaque all the same
    VynComposeFormPicture(bmp, nc, area, client, form, comp);
    EXPECT_EQ(bmp.Width(), 210);
    EXPECT_EQ(bmp.Height(), 135);
    for (TPoint p : {TPoint{5, 5}, TPoint{1, 80}, TPoint{3, 129}, TPoint{206, 80}, TPoint{209, 31}, TPoint{100, 130},
                     TPoint{0, 134}, TPoint{209, 134}})
        EXPECT_EQ(bmp.Pixel(p.X, p.Y), Red32) << p.X << "," << p.Y;
    EXPECT_EQ(bmp.Pixel(4, 30), Blue32);
    EXPECT_EQ(bmp.Pixel(203, 129), Blue32);
    EXPECT_EQ(bmp.Pixel(4 + 15, 30 + 15), Green32);
    EXPECT_EQ(bmp.Pixel(4 + 5, 30 + 5), Blue32);
    EXPECT_EQ(bmp.Pixel(4 + 105, 30 + 55), Color32(clYellow) | 0xFF000000);
    EXPECT_EQ(bmp.Pixel(4 + 155, 30 + 15), Blue32);
    EXPECT_EQ(comp->FormSnapShots, std::vector<TControl*>{edit});
    EXPECT_EQ(comp->CtrlSnapShots, std::vector<TControl*>{edit});
    // A client buffer larger than the client area stays inside it.
    TBitmap32 large(260, 160);
    large.Clear(Blue32);
    VynComposeFormPicture(bmp, nc, area, large, nullptr, comp);
    EXPECT_EQ(bmp.Pixel(203, 129), Blue32);
    EXPECT_EQ(bmp.Pixel(206, 80), Red32);
    EXPECT_EQ(bmp.Pixel(100, 132), Red32);
    delete form;
    PumpUi();
}

// Closing the main form through its effect: the end (and so the close) comes once the real-time
// animation thread has gone.
TEST(FormEffectMain, TheMainFormClosesOnlyAfterTheAnimationThreadHasGone) {
    auto* form = new TForm(nullptr);
    form->SetBounds(300, 200, 240, 160);
    form->Show();
    PumpUi();
    TCustomForm* oldMain = ApplicationMainForm();
    SetApplicationMainForm(form);
    TVynFormEffecter effecter(nullptr);
    effecter.SetForm(form);
    bool threadGoneAtClose = false;
    int closes = 0;
    form->OnClose = [&](TObject*, TCloseAction& Action) {
        ++closes;
        threadGoneAtClose = VynUIAnimateThread(true) == nullptr;
        Action = caNone; // the test goes on
    };
    ASSERT_TRUE(effecter.Exit(VfsFade, 100, true));
    EXPECT_TRUE(AppClosing);
    ASSERT_TRUE(PumpUntil([&] { return closes > 0; }, 5000));
    EXPECT_TRUE(threadGoneAtClose);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(AppClosing);
    EXPECT_FALSE(effecter.LayerWindow()); // refused: an ordinary window again
    SetApplicationMainForm(oldMain);
    effecter.SetForm(nullptr);
    delete form;
    PumpUntil([] { return VynUIAnimateThreadCount() == 0; }, 2000);
}

} // namespace
