// Layered windows: a constant opacity and a per-pixel picture, composed over our windows beneath
// when the display has no compositor, and the capture of the screen area our windows cover.

#include "support/UiHarness.h"

namespace {

class LayeredTest : public UiTest {
protected:
    void TearDown() override {
        B().SetCompositor(true);
        UiTest::TearDown();
    }
    // A borderless, non-activating window at a screen rectangle.
    TForm* Overlay(TRect R, TColor Fill) {
        auto* f = new TForm(nullptr);
        FForms.push_back(f);
        f->SetBorderStyle(bsNone);
        f->SetBounds(R.Left, R.Top, R.Width(), R.Height());
        f->SetColor(Fill);
        HWND h = f->Handle();
        SetWindowLong(h, GWL_EXSTYLE, GetWindowLong(h, GWL_EXSTYLE) | WS_EX_LAYERED | WS_EX_NOACTIVATE);
        return f;
    }
    const THeadlessBackend::TWindowState* Native(TForm* F) {
        for (TNativeWindow id : B().WindowIds())
            if (B().Window(id)->Params.Bounds.TopLeft() == F->BoundsRect().TopLeft() &&
                B().Window(id)->Visible)
                return B().Window(id);
        return nullptr;
    }
};

TEST_F(LayeredTest, ConstantOpacityBlendsOverTheWindowBeneathWithoutACompositor) {
    B().SetCompositor(false);
    TForm* under = NewForm(200, 200, bsNone);
    under->SetColor(clBlue);
    under->SetBounds(0, 0, 200, 200);
    TForm* over = Overlay(Rect(50, 50, 150, 150), clRed);
    SetLayeredWindowAttributes(over->Handle(), 0, 128, LWA_ALPHA);
    ShowWindow(over->Handle(), SW_SHOWNOACTIVATE);
    over->SetVisible(true);
    Pump();
    const auto* nw = Native(over);
    ASSERT_NE(nw, nullptr);
    ASSERT_EQ(nw->Width, 100);
    // 128/255 of red over blue, rounded.
    uint32_t p = nw->Pixels[size_t(10 * 100 + 10)];
    EXPECT_EQ((p >> 16) & 0xFF, 128u);
    EXPECT_EQ(p & 0xFF, 127u);
    EXPECT_EQ(p >> 24, 0xFFu);
    // A change beneath shows through on the next paint.
    under->SetColor(clLime);
    Pump();
    p = Native(over)->Pixels[size_t(10 * 100 + 10)];
    EXPECT_EQ((p >> 8) & 0xFF, 127u);
}

TEST_F(LayeredTest, PerPixelPictureGoesToTheDisplayAsGivenWithACompositor) {
    TForm* over = Overlay(Rect(300, 300, 340, 320), clRed);
    ShowWindow(over->Handle(), SW_SHOWNOACTIVATE);
    TBitmap32 pic;
    pic.SetSize(40, 20);
    pic.Clear(Color32(0, 255, 0, 0));
    pic.SetPixel(5, 5, Color32(10, 20, 30, 200));
    TPoint at{310, 305};
    TSize sz{40, 20};
    TPoint src{0, 0};
    ASSERT_TRUE(UpdateLayeredWindow(over->Handle(), &at, &sz, &pic, &src, 255, ULW_ALPHA));
    Pump();
    EXPECT_EQ(over->Left(), 310);
    const auto* nw = Native(over);
    ASSERT_NE(nw, nullptr);
    EXPECT_TRUE(nw->Params.Layered);
    EXPECT_EQ(nw->Pixels[0], Color32(0, 255, 0, 0));
    EXPECT_EQ(nw->Pixels[size_t(5 * 40 + 5)], Color32(10, 20, 30, 200));
    // A constant alpha scales the picture's own.
    UpdateLayeredWindow(over->Handle(), nullptr, nullptr, &pic, &src, 128, ULW_ALPHA);
    EXPECT_EQ(Native(over)->Pixels[size_t(5 * 40 + 5)] >> 24, uint32_t((200 * 128 + 127) / 255));
}

TEST_F(LayeredTest, ScreenCaptureComposesOurWindowsInZOrder) {
    TForm* a = NewForm(100, 100, bsNone);
    a->SetBounds(0, 0, 100, 100);
    a->SetColor(clBlue);
    TForm* over = Overlay(Rect(50, 0, 150, 100), clRed);
    ShowWindow(over->Handle(), SW_SHOWNOACTIVATE);
    TBitmap32 pic;
    pic.SetSize(100, 100);
    pic.Clear(Color32(255, 0, 0, 0)); // fully transparent red
    pic.FillRect(0, 0, 50, 100, Color32(255, 255, 255, 255));
    UpdateLayeredWindow(over->Handle(), nullptr, nullptr, &pic, nullptr, 255, ULW_ALPHA);
    Pump();
    TBitmap32 shot;
    CaptureScreenArea(Rect(0, 0, 200, 100), shot);
    ASSERT_EQ(shot.Width(), 200);
    EXPECT_EQ(shot.Pixel(10, 10), Color32(0, 0, 255));     // a
    EXPECT_EQ(shot.Pixel(60, 10), Color32(255, 255, 255)); // opaque part of the overlay
    EXPECT_EQ(shot.Pixel(120, 10), Color32(0, 0, 0));      // transparent over nothing
    EXPECT_EQ(shot.Pixel(90, 10), Color32(255, 255, 255)); // the overlay's left half covers a
}

} // namespace
