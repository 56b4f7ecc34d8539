// The standard form's own show and hide effects on a real X display with a compositor (the test
// command runs these under Xvfb): a window with its drawn frame fading in over the desktop shows,
// frame after frame, exactly its picture mixed with the desktop colour, and its own painting once
// the entrance is over; a zoomed hide shrinks it about its centre and ends with it gone. The
// effects run on the test's stepped clock, so every screenshot sees the frame it is meant to.

#include "vynui/gui/support/DisplaySuite.h"

#include "platform/ui/Forms.h"
#include "platform/ui/WinUser.h"
#include "vynui/form/VynStdForm.h"
#include "vynui/form/support/FormEffectTestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr TColor32 Red32 = 0xFFC03020;

// The form picture (opaque) over the desktop at a constant opacity, as the compositor blends it.
uint32_t Over(TColor32 Picture, uint32_t Desktop, int Opacity) {
    uint32_t out = 0;
    for (int sh : {16, 8, 0}) {
        const int p = (Picture >> sh) & 0xFF, d = (Desktop >> sh) & 0xFF;
        out |= uint32_t(std::lround(d + (p - d) * Opacity / 255.0)) << sh;
    }
    return out;
}

// The largest difference of a channel.
int Distance(uint32_t A, uint32_t B) {
    int d = 0;
    for (int sh : {16, 8, 0})
        d = std::max(d, std::abs(int((A >> sh) & 0xFF) - int((B >> sh) & 0xFF)));
    return d;
}

class StdFormEffectDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TDisplaySuite::Start(true); }
    static void TearDownTestSuite() { TDisplaySuite::Stop(); }
    void SetUp() override {
        if (!TDisplaySuite::Running()) GTEST_SKIP() << "no X display";
        if (!TDisplaySuite::CompositorRunning() || !Backend()->PerPixelAlphaAvailable())
            GTEST_SKIP() << "no compositor";
        Form = new TForm(nullptr);
        Form->SetBorderStyle(bsSizeable);
        Form->SetBounds(300, 250, 360, 260);
        Form->SetCaption("Tolvix effect");
        Form->SetColor(clWhite);
        Std = new TVynStdForm(Form);
        Form->BeginLoading();
        Std->SetShowStyle(VfsFade);
        Std->SetShowTime(1000);
        Std->SetHideStyle(VfsZoom);
        Std->SetHideTime(1000);
        // A frame wide enough to see on every side, and a patch of colour in the client.
        Std->BorderSet()->Border()->SetRect(6, 3, 6, 6);
        Std->OnBorderGetColor = [](TObject*, TColor& C) { C = TColor(0x00206040); };
        Std->OnVynFormPaint = [](TObject*, TBitmap32* B, const TRect&) { B->FillRectS(Rect(20, 20, 140, 100), Red32); };
        Form->EndLoading();
        Std->SetEffecter(std::make_unique<TSteppedFormEffecter>(&Thread));
    }
    void TearDown() override {
        delete Form;
        Settle(150);
    }
    TVynFormEffecter& E() { return *Std->Effecter(); }
    TRect OnScreen() {
        TRect r;
        GetWindowRect(Form->Handle(), r);
        return r;
    }
    // Frames of Seconds each until the effect ends.
    void RunToEnd(double Seconds = 0.05) {
        for (int i = 0; i < 200 && E().Busy(); ++i)
            Thread.Frame(Seconds);
    }
    // The screen, with the desktop's colour far from the window, once Done holds for it: a slow
    // machine's compositor may take its time to show a frame (given up after about three seconds;
    // the caller's checks then tell what the screen showed).
    TShot Shot(uint32_t& Desktop, const std::function<bool(const TShot&, uint32_t)>& Done) {
        TShot s;
        for (int i = 0; i < 20; ++i) {
            Settle(150);
            s = {};
            if (!TakeScreenshot(s)) continue;
            Desktop = s.At(s.W - 20, s.H - 20);
            if (Done(s, Desktop)) break;
        }
        EXPECT_GT(s.W, 0) << "no screenshot";
        return s;
    }

    TManualThread Thread;
    TForm* Form = nullptr;
    TVynStdForm* Std = nullptr;
};

TEST_F(StdFormEffectDisplay, AFadeInShowsTheFramedWindowMixedWithTheDesktopAndThenItsOwnPainting) {
    Form->Show();
    Settle(300);
    ASSERT_TRUE(Std->EffectRunning());
    ASSERT_EQ(E().Style(), VfsFade);
    // The picture the entrance shows, kept: it is the window as it paints once the entrance ends.
    TBitmap32 pic;
    pic.Assign(E().FormBmp());
    const TRect r = OnScreen();
    ASSERT_EQ(pic.Width(), r.Width());
    ASSERT_EQ(pic.Height(), r.Height());
    // Points of the caption, the border on every side, the client and the patch in it.
    const TPoint client = Form->ClientToScreen({0, 0});
    const TPoint c{client.X - r.Left, client.Y - r.Top};
    const std::vector<TPoint> points{{r.Width() / 2, 3 + 10},     {2, r.Height() / 2},
                                     {r.Width() - 3, r.Height() / 2}, {r.Width() / 2, r.Height() - 3},
                                     {c.X + 60, c.Y + 60},         {c.X + 250, c.Y + 150}};
    EXPECT_EQ(pic.Pixel(points[1].X, points[1].Y), 0xFF406020u); // the border, in the picture too
    EXPECT_EQ(pic.Pixel(points[4].X, points[4].Y), Red32);
    for (double step : {0.25, 0.25, 0.2}) {
        Thread.Frame(step);
        const Integer v = E().Animater()->Value();
        SCOPED_TRACE(testing::Message() << "V " << v);
        ASSERT_TRUE(v > 5 && v < 98);
        const int opacity = int(std::nearbyint(v * 255 / 100.0));
        auto want = [&](TPoint p, uint32_t Desktop) { return Over(pic.Pixel(p.X, p.Y), Desktop, opacity); };
        uint32_t desktop = 0;
        const TShot s = Shot(desktop, [&](const TShot& S, uint32_t D) {
            return std::all_of(points.begin(), points.end(), [&](TPoint p) {
                return Distance(S.At(r.Left + p.X, r.Top + p.Y), want(p, D)) <= 3;
            });
        });
        ASSERT_GT(s.W, 0);
        KeepShot("stdform-fade-" + std::to_string(v));
        for (TPoint p : points) {
            const uint32_t got = s.At(r.Left + p.X, r.Top + p.Y);
            EXPECT_LE(Distance(got, want(p, desktop)), 3)
                << p.X << "," << p.Y << ": " << std::hex << got << " for " << want(p, desktop);
            // Truly between the two: neither the window alone nor the desktop.
            EXPECT_GT(Distance(got, desktop), 8);
            EXPECT_GT(Distance(got, pic.Pixel(p.X, p.Y) & 0xFFFFFF), 8);
        }
    }
    RunToEnd();
    ASSERT_FALSE(Std->EffectRunning());
    EXPECT_EQ(OnScreen(), r);
    EXPECT_EQ(GetWindowLong(Form->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0u);
    // Exactly the window's own painting now, and that is the picture the entrance showed.
    const TBitmap32* painted = WindowSurface(Form->Handle());
    ASSERT_NE(painted, nullptr);
    ASSERT_EQ(painted->Width(), r.Width());
    ASSERT_EQ(painted->Height(), r.Height());
    auto differing = [&](const TShot& S, const TBitmap32& B) {
        size_t n = 0;
        for (Integer y = 0; y < r.Height(); ++y)
            for (Integer x = 0; x < r.Width(); ++x)
                n += S.At(r.Left + x, r.Top + y) != (B.Pixel(x, y) & 0xFFFFFF);
        return n;
    };
    uint32_t desktop = 0;
    const TShot s = Shot(desktop, [&](const TShot& S, uint32_t) { return differing(S, *painted) == 0; });
    KeepShot("stdform-fade-after");
    EXPECT_EQ(differing(s, *painted), 0u);
    EXPECT_EQ(differing(s, pic), 0u);
}

TEST_F(StdFormEffectDisplay, AZoomedHideShrinksTheWindowAboutItsCentreAndEndsWithItGone) {
    Std->SetShowStyle(VfsNone);
    Form->Show();
    Settle(400);
    ASSERT_FALSE(Std->EffectRunning());
    const TRect r = OnScreen();
    Std->HideForm();
    ASSERT_TRUE(Std->EffectRunning());
    // On to half size.
    for (int i = 0; i < 2000 && E().Animater()->Value() > 50; ++i)
        Thread.Frame(0.001);
    const Integer v = E().Animater()->Value();
    ASSERT_NEAR(v, 50, 2);
    const Integer w = VynRound(v * r.Width() / 100.0), h = VynRound(v * r.Height() / 100.0);
    const Integer left = r.Left + (r.Width() - w) / 2, top = r.Top + (r.Height() - h) / 2;
    // The desktop where the window's corners were, the shrunk window (faded a little) in the middle.
    const std::vector<TPoint> outside{{r.Left + 5, r.Top + 5},
                                      {r.Right - 5, r.Bottom - 5},
                                      {left - 3, top + h / 2},
                                      {left + w + 3, top + h / 2},
                                      {left + w / 2, top - 3}};
    const TPoint middle{left + w / 2, top + h / 2 + h / 4};
    uint32_t desktop = 0;
    const TShot s = Shot(desktop, [&](const TShot& S, uint32_t D) {
        return Distance(S.At(middle.X, middle.Y), D) > 40 &&
               std::all_of(outside.begin(), outside.end(), [&](TPoint p) { return S.At(p.X, p.Y) == D; });
    });
    ASSERT_GT(s.W, 0);
    KeepShot("stdform-zoom-half");
    for (TPoint p : outside)
        EXPECT_EQ(s.At(p.X, p.Y), desktop) << p.X << "," << p.Y;
    EXPECT_GT(Distance(s.At(middle.X, middle.Y), desktop), 40);
    RunToEnd(0.02);
    ASSERT_FALSE(Std->EffectRunning());
    EXPECT_FALSE(Form->Visible());
    auto covered = [&](const TShot& S, uint32_t D) {
        size_t n = 0;
        for (Integer y = r.Top; y < r.Bottom; y += 4)
            for (Integer x = r.Left; x < r.Right; x += 4)
                n += S.At(x, y) != D;
        return n;
    };
    const TShot after = Shot(desktop, [&](const TShot& S, uint32_t D) { return covered(S, D) == 0; });
    KeepShot("stdform-zoom-after");
    EXPECT_EQ(covered(after, desktop), 0u);
}

} // namespace
