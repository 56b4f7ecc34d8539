// The language selector on a real X display (the test command runs these under Xvfb): a click
// opens its list below the control, whose soft shadow blends over the desktop under a compositor
// and over our own window without one; a click on a row chooses it, Down and Enter choose the next
// one; near the bottom of the screen the list opens upwards; a click elsewhere closes it; and the
// keyboard focus stays in the window under the combo box throughout.

#include "vynui/core/support/VynCoreTestSupport.h"
#include "vynui/gui/support/DisplaySuite.h"

#include "platform/ui/Forms.h"
#include "vynui/controls/VynComboBox.h"
#include "vynui/core/VynUIUtils.h"
#include "vynui/skin/VynColorManager.h"

namespace {

std::string At(TPoint P) {
    return ScreenAt(P);
}

const char* const Languages[] = {"English", "Deutsch", "Français", "Español", "Italiano",
                                 "Nederlands", "Polski", "Português", "Svenska", "Türkçe"};

class ComboDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TDisplaySuite::Running()) GTEST_SKIP() << "no X display";
        OpenForm(200, 200);
    }
    void TearDown() override {
        delete Form;
        Settle(150);
    }
    // The bottom bar of the main window: the selector at 79, 3 of a white strip, its list reaching
    // below the window over the desktop.
    void OpenForm(Integer X, Integer Y) {
        Form = new TForm(nullptr);
        // Laid out at 96 dpi whatever density the display or TOLVIX_DPI gives the screen: the
        // sizes below are the design's own, and so are the frame's factor and the checks.
        Form->SetScaled(false);
        Form->SetBorderStyle(bsSingle);
        Form->SetBounds(X, Y, 360, 60);
        Form->SetClientSize(360, 60);
        Form->SetColor(clWhite);
        Frame = new TTestFormComponent(Form);
        Frame->Back.SetSize(360, 60);
        Frame->Back.Clear(0xFFFFFFFF);
        Colors = new TVynColorManager(Form);
        Frame->SetColorManaer(Colors);
        C = new TVynComboBox(Form);
        C->SetDDForm(Frame);
        C->SetBounds(79, 3, 186, 25);
        C->SetStyle(CbsDropDownList);
        C->SetBtnStyle(VcsTriangle);
        C->SetUseSvgRes(true);
        C->SetColor(clWhite);
        C->Font()->SetName("Arial Narrow");
        C->Font()->SetHeight(-13);
        C->Font()->SetColor(TColor(0x00383838));
        C->Setting()->SetItemHeight(22);
        C->Setting()->SetDropDownCount(8);
        C->Setting()->SetDropAnimate(false);
        C->Setting()->SetShadowWidth(6);
        C->Setting()->SetShadowColor(clGray);
        C->Setting()->SetShowCheckBox(false);
        C->SetAutoCloseUp(true);
        C->MarginSet()->SetItem(2);
        C->MarginSet()->SetBtn(2);
        C->MarginSet()->SetSpace(4);
        C->MarginSet()->SetCheckBox(2);
        C->MarginSet()->SetImgList(2);
        C->MarginSet()->SetTxt(2);
        C->SetShowEditMenu(false);
        C->OnBorderSelect = [](TObject*, TColor& A) { A = TColor(14408667); };
        for (const char* l : Languages)
            C->AddItem()->SetCaption(l);
        C->OnChange = [this](TObject*) { ++Changes; };
        C->SetParent(Form);
        C->SetItemIndex(0);
        Changes = 0;
        Form->Show();
        Settle();
        C->SetFocus();
        Settle(200);
    }
    bool FocusStays() { return C->Focused() && Form->Active() && GetActiveWindow() == Form->Handle(); }
    void ClickCombo() {
        Xdotool("mousemove " + At(C->ClientToScreen({60, 12})) + " sleep 0.1 click 1");
        Settle(400);
    }
    TPoint Row(Integer I) {
        const TRect r = C->Items()->Items(I)->ItemRect();
        const TRect l = C->ListBounds();
        return {l.Left + (r.Left + r.Right) / 2, l.Top + (r.Top + r.Bottom) / 2};
    }

    TForm* Form = nullptr;
    TTestFormComponent* Frame = nullptr;
    TVynColorManager* Colors = nullptr;
    TVynComboBox* C = nullptr;
    int Changes = 0;
};

class ComboWithCompositor : public ComboDisplay {
protected:
    static void SetUpTestSuite() { TDisplaySuite::Start(true); }
    static void TearDownTestSuite() { TDisplaySuite::Stop(); }
};

class ComboWithoutCompositor : public ComboDisplay {
protected:
    static void SetUpTestSuite() { TDisplaySuite::Start(false); }
    static void TearDownTestSuite() { TDisplaySuite::Stop(); }
};

TEST_F(ComboWithCompositor, AClickOpensTheListBelowWithItsShadowBlendingOverTheDesktop) {
    if (!TDisplaySuite::CompositorRunning() || !Backend()->PerPixelAlphaAvailable()) GTEST_SKIP() << "xcompmgr did not start";
    KeepShot("combo-closed");
    ClickCombo();
    ASSERT_TRUE(C->FormShowing());
    EXPECT_TRUE(FocusStays());
    const TRect l = C->ListBounds();
    EXPECT_EQ(l.Top, C->ClientToScreen({0, 25}).Y);
    EXPECT_EQ(l.Left, C->ClientToScreen({0, 0}).X - 6);
    KeepShot("combo-open");
    TShot s;
    ASSERT_TRUE(TakeScreenshot(s));
    const uint32_t desktop = s.At(1500, 950);
    ASSERT_NE(desktop, 0u);
    // The bottom shadow lies below the window, over the desktop: each pixel is the desktop blended
    // with the grey shadow by its alpha at that place of the list's picture.
    const TPoint bottom{l.Left + l.Width() / 2, l.Bottom - 3};
    ASSERT_GT(bottom.Y, Form->ClientToScreen({0, Form->ClientHeight()}).Y + 10);
    const TColor32 px = C->ListBuffer()->Pixel(bottom.X - l.Left, bottom.Y - l.Top);
    const Byte a = AlphaComponent(px);
    ASSERT_GT(a, 0);
    ASSERT_LT(a, 255);
    const uint32_t got = s.At(bottom.X, bottom.Y);
    for (int sh : {16, 8, 0}) {
        const int src = int((px >> sh) & 0xFF), dst = int((desktop >> sh) & 0xFF);
        const int want = (src * a + dst * (255 - a) + 127) / 255;
        EXPECT_NEAR(int((got >> sh) & 0xFF), want, 3) << At(bottom);
    }
    // The box is opaque: its white fill below the rows, its border, the selected first row.
    EXPECT_EQ(s.At(l.Left + 100, l.Bottom - 8), 0xFFFFFFu);
    EXPECT_EQ(s.At(l.Left + 100, l.Top + 6), Rgb(Colors->Border()->Normal()));
    const TRect r0 = C->Items()->Items(0)->ItemRect();
    EXPECT_EQ(s.At(l.Left + r0.Left + 2, l.Top + r0.Top + 2), VynColor32(Colors->Item()->Select()) & 0xFFFFFFu);
}

TEST_F(ComboWithCompositor, AClickOnTheFourthRowChoosesItOnceAndClosesTheList) {
    ClickCombo();
    ASSERT_TRUE(C->FormShowing());
    Xdotool("mousemove " + At(Row(3)) + " sleep 0.2");
    Settle(300);
    EXPECT_EQ(C->ItemMouseOver(), C->Items()->Items(3));
    KeepShot("combo-hover");
    Xdotool("click 1");
    Settle(400);
    EXPECT_FALSE(C->FormShowing());
    EXPECT_EQ(C->ItemIndex(), 3);
    EXPECT_EQ(C->Text(), Languages[3]);
    EXPECT_EQ(Changes, 1);
    EXPECT_TRUE(FocusStays());
    KeepShot("combo-chosen");
}

TEST_F(ComboWithCompositor, DownAndEnterWithTheListOpenChooseTheNextItem) {
    C->SetItemIndex(2);
    Changes = 0;
    ClickCombo();
    ASSERT_TRUE(C->FormShowing());
    // Keys go where the pointer is on a display without a window manager: over the form.
    Xdotool("mousemove " + At(Form->ClientToScreen({340, 45})));
    Settle(200);
    Xdotool("key Down");
    Settle(300);
    EXPECT_EQ(C->KeyItem(), C->Items()->Items(3));
    KeepShot("combo-keys");
    Xdotool("key Return");
    Settle(400);
    EXPECT_FALSE(C->FormShowing());
    EXPECT_EQ(C->ItemIndex(), 3);
    EXPECT_EQ(Changes, 1);
    EXPECT_TRUE(FocusStays());
}

TEST_F(ComboWithCompositor, NearTheBottomOfTheScreenTheListOpensUpwards) {
    delete Form;
    Settle(150);
    const TRect wa = ScreenObject()->WorkAreaRect();
    OpenForm(200, wa.Bottom - 90);
    ClickCombo();
    ASSERT_TRUE(C->FormShowing());
    EXPECT_TRUE(C->NeedChangeDisFormStyle());
    EXPECT_EQ(C->ListBounds().Bottom, C->ClientToScreen({0, 0}).Y);
    KeepShot("combo-upwards");
    TShot s;
    ASSERT_TRUE(TakeScreenshot(s));
    const TRect l = C->ListBounds();
    EXPECT_EQ(s.At(l.Left + 100, l.Top + 6), Rgb(Colors->Border()->Normal()));
    Xdotool("mousemove " + At(Row(5)) + " sleep 0.2 click 1");
    Settle(400);
    EXPECT_EQ(C->ItemIndex(), 5);
    EXPECT_FALSE(C->FormShowing());
    EXPECT_TRUE(FocusStays());
}

TEST_F(ComboWithCompositor, AClickElsewhereClosesTheListAndTheKeysStillReachTheCombo) {
    ClickCombo();
    ASSERT_TRUE(C->FormShowing());
    // On the desktop, beyond every window of ours.
    Xdotool("mousemove 1500 900 click 1");
    Settle(400);
    EXPECT_FALSE(C->FormShowing());
    EXPECT_TRUE(FocusStays());
    // On the window beside the combo box.
    ClickCombo();
    ASSERT_TRUE(C->FormShowing());
    Xdotool("mousemove " + At(Form->ClientToScreen({330, 40})) + " click 1");
    Settle(400);
    EXPECT_FALSE(C->FormShowing());
    EXPECT_TRUE(FocusStays());
    // And a click on the combo box itself closes it once, without opening it again.
    ClickCombo();
    ASSERT_TRUE(C->FormShowing());
    ClickCombo();
    EXPECT_FALSE(C->FormShowing());
    // The keys still come to the combo box.
    ClickCombo();
    Xdotool("mousemove " + At(Form->ClientToScreen({340, 45})) + " sleep 0.1 key Down key Return");
    Settle(400);
    EXPECT_EQ(C->ItemIndex(), 1);
    EXPECT_TRUE(FocusStays());
}

TEST_F(ComboWithoutCompositor, TheShadowIsComposedOverOurOwnWindowAndTheListWorks) {
    ASSERT_FALSE(Backend()->PerPixelAlphaAvailable());
    ClickCombo();
    ASSERT_TRUE(C->FormShowing());
    KeepShot("combo-plain");
    TShot s;
    ASSERT_TRUE(TakeScreenshot(s));
    const TRect l = C->ListBounds();
    // The left shadow beside the control's edge lies over the white form: grey over white.
    const TPoint left{l.Left + 2, l.Top + 10};
    ASSERT_LT(left.Y, Form->ClientToScreen({0, Form->ClientHeight()}).Y);
    const uint32_t px = s.At(left.X, left.Y);
    EXPECT_LT(px & 0xFF, 0xFFu);
    EXPECT_GT(px & 0xFF, 0x80u);
    EXPECT_EQ(s.At(l.Left + 100, l.Bottom - 8), 0xFFFFFFu);
    Xdotool("mousemove " + At(Row(4)) + " sleep 0.2 click 1");
    Settle(400);
    EXPECT_EQ(C->ItemIndex(), 4);
    EXPECT_FALSE(C->FormShowing());
    EXPECT_TRUE(FocusStays());
}

} // namespace
