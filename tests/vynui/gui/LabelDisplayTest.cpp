// A label with a text effect, an animated image and a scroll bar on a real X display (the test
// command runs these under Xvfb): the image's pixels change at the GIF's rate from one screenshot
// to the next, and the scroll bar follows a drag by xdotool.
//
// With TOLVIX_SHOT_DIR set, the first screenshot is kept there as label-display.png.

// g++ 12 sees an overflow where the GIF writer first appends to its empty buffer (inlined from the
// standard library, so only a pragma before it is included quiets it); there is none.
#pragma GCC diagnostic ignored "-Wstringop-overflow"

#include "support/ScratchDir.h"
#include "support/TestFiles.h"
#include "vynui/controls/support/GifPictures.h"
#include "vynui/gui/support/DisplayFormTest.h"

#include "vynui/controls/VynImage.h"
#include "vynui/controls/VynLabel.h"
#include "vynui/controls/VynScrollBar.h"
#include "vynui/controls/VynUITextEffect.h"
#include "vynui/skin/VynColorManager.h"

#include <future>

namespace {

// A screenshot taken while the loop keeps running, so timers tick as they would.
bool ShotWhileRunning(TShot& S) {
    auto shot = std::async(std::launch::async, [&S] { return TakeScreenshot(S); });
    while (shot.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        Application->ProcessMessages();
    return shot.get();
}

class LabelDisplayTest : public DisplayFormTest {
protected:
    void SetUp() override {
        if (!OnDisplay()) GTEST_SKIP() << "no X display";
        MakeForm(420, 260);
        Colors = new TVynColorManager(Form);
        Frame->SetColorManaer(Colors);

        Effect = new TVynUITextEffect(Form);
        Effect->SetPathcolor(TColor(0x00603000));
        Effect->SetShadowColor(TColor(0x00A0A0A0));
        Effect->SetBackMode(BmGradual);
        Headline = Bind(new TVynLabel(Form), Bounds(20, 16, 330, 40));
        Headline->Font()->SetName("Arial");
        Headline->Font()->SetHeight(-26);
        Headline->Font()->SetStyle({fsBold});
        Headline->SetTxtEffect(Effect);
        Headline->SetCaption("Is this PC ready?");

        Info = Bind(new TVynLabel(Form), Bounds(20, 64, 330, 25));
        Info->Font()->SetName("Tahoma");
        Info->Font()->SetHeight(-13);
        Info->SetAcceptColorManager(false);
        Info->Font()->SetColor(TColor(0x00404040));
        Info->SetCaption("Eight requirements & the reasons why a row fails");

        // Each frame for 400 ms.
        const std::vector<uint8_t> gif = TwoColourGif(140, 30, 40);
        WriteTestFile(Dir / "logo.gif", std::string(gif.begin(), gif.end()));
        Logo = Bind(new TVynImage(Form), Bounds(20, 100, 140, 30));
        Logo->SetTransparent(true);
        Logo->SetGraphicFile(Dir / "logo.gif");
        Logo->SetGifAnimated(true);

        Bar = Bind(new TVynScrollBar(Form), Bounds(380, 16, 17, 220));
        Bar->SetColor(TColor(0x00F4F4F4));
        Bar->Setting()->SetShowButton(true);
        Bar->Setting()->SetShowCenter(true);
        Bar->SetPageSize(20);
        ShowForm();
    }
    TPoint Screen(TControl* C, TPoint P) { return C->ClientToScreen(P); }
    TPoint SliderCentre() {
        const TRect s = Bar->SliderRect();
        return Screen(Bar, {(s.Left + s.Right) / 2, (s.Top + s.Bottom) / 2});
    }
    // A point of the slider clear of its grip.
    TPoint SliderFace() {
        const TRect s = Bar->SliderRect();
        return Screen(Bar, {(s.Left + s.Right) / 2, s.Top + 3});
    }

    TScratchDir Dir;
    TVynColorManager* Colors = nullptr;
    TVynUITextEffect* Effect = nullptr;
    TVynLabel* Headline = nullptr;
    TVynLabel* Info = nullptr;
    TVynImage* Logo = nullptr;
    TVynScrollBar* Bar = nullptr;
};

TEST_F(LabelDisplayTest, TheAnimatedImageChangesAtTheGifsRateAndTheLabelsShowWhole) {
    ASSERT_EQ(Logo->FrameCount(), 2);
    TShot first;
    ASSERT_TRUE(ShotWhileRunning(first));
    EXPECT_TRUE(KeepShot("label-display"));
    // The headline's effect image is on screen: ink inside the label, none below it.
    const TPoint h = Screen(Headline, {0, 0});
    int ink = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 330; ++x)
            if (first.At(h.X + x, h.Y + y) != 0xFFFFFF) ++ink;
    EXPECT_GT(ink, 500);
    // The information line fits: no hint, whole text.
    EXPECT_EQ(Info->Hint(), "");

    // Over about 2.4 s the picture changes about every 400 ms.
    const TPoint mid = Screen(Logo, {70, 15});
    const auto start = std::chrono::steady_clock::now();
    std::vector<uint32_t> seen;
    int changes = 0;
    uint32_t last = first.At(mid.X, mid.Y);
    seen.push_back(last);
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(2400)) {
        TShot s;
        ASSERT_TRUE(ShotWhileRunning(s));
        const uint32_t now = s.At(mid.X, mid.Y);
        if (now != last) ++changes;
        last = now;
        if (std::find(seen.begin(), seen.end(), now) == seen.end()) seen.push_back(now);
        Settle(60);
    }
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_NE(std::find(seen.begin(), seen.end(), 0xE02020u), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), 0x20A020u), seen.end());
    EXPECT_GE(changes, 3);
    EXPECT_LE(changes, 9);
    // The black border of the GIF is see-through: the white form shows there.
    TShot s;
    ASSERT_TRUE(ShotWhileRunning(s));
    const TPoint edge = Screen(Logo, {70, 0});
    EXPECT_EQ(s.At(edge.X, edge.Y), 0xFFFFFFu);
}

TEST_F(LabelDisplayTest, DraggingTheScrollBarsThumbMovesItAndThePosition) {
    ASSERT_FALSE(Bar->SliderRect().IsEmpty());
    const TPoint from = SliderCentre(), face = SliderFace();
    TShot before;
    ASSERT_TRUE(ShotWhileRunning(before));
    EXPECT_EQ(before.At(face.X, face.Y), Rgb(ColorToRGB(Colors->Slider()->Normal())));
    // The grip's middle line, one crisp row of grey with the slider right above and below it.
    EXPECT_EQ(before.At(from.X, from.Y), Rgb(TColor(0x00808080)));
    EXPECT_EQ(before.At(from.X, from.Y - 1), Rgb(ColorToRGB(Colors->Slider()->Normal())));
    EXPECT_EQ(before.At(from.X, from.Y + 1), Rgb(ColorToRGB(Colors->Slider()->Normal())));
    Xdotool("mousemove " + At(from) + " sleep 0.1 mousedown 1 sleep 0.1 mousemove " +
            At({from.X, from.Y + 80}) + " sleep 0.1 mouseup 1");
    Settle();
    EXPECT_GT(Bar->Position(), 20);
    const TPoint to = SliderFace();
    EXPECT_GT(to.Y, face.Y + 50);
    TShot after;
    ASSERT_TRUE(ShotWhileRunning(after));
    // The thumb, hovered, sits under the mouse; where it was, the track shows.
    EXPECT_EQ(after.At(to.X, to.Y), Rgb(ColorToRGB(Colors->Slider()->Over())));
    EXPECT_EQ(after.At(face.X, face.Y), Rgb(TColor(0x00F4F4F4)));
}

} // namespace
