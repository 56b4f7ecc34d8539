// Screen facts, cursors, the clipboard, keyboard settings and the input method's messages.

#include "platform/ui/Clipbrd.h"
#include "support/UiHarness.h"

namespace {

class ScreenTest : public UiTest {
protected:
    void TearDown() override {
        B().SetMonitors({TMonitorParams{Rect(0, 0, 1600, 1000), Rect(0, 0, 1600, 960), 96, true}});
        B().SetKeyboardRepeat(1, 31);
        UiTest::TearDown();
    }
};

TEST_F(ScreenTest, MonitorsWorkAreaAndDensityComeFromTheBackend) {
    B().SetMonitors({TMonitorParams{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040), 144, true},
                     TMonitorParams{Rect(1920, 0, 3200, 1024), Rect(1920, 0, 3200, 1024), 96, false}});
    EXPECT_EQ(Screen->Width(), 1920);
    EXPECT_EQ(Screen->Height(), 1080);
    EXPECT_EQ(Screen->WorkAreaRect(), Rect(0, 0, 1920, 1040));
    EXPECT_EQ(Screen->PixelsPerInch(), 144);
    ASSERT_EQ(Screen->MonitorCount(), 2);
    EXPECT_EQ(Screen->MonitorFromPoint({2000, 10})->PixelsPerInch(), 96);
    EXPECT_EQ(Screen->MonitorFromPoint({5000, 10})->MonitorNum(), 1); // the nearest
    EXPECT_EQ(Screen->DesktopRect(), Rect(0, 0, 3200, 1080));
}

TEST_F(ScreenTest, MovingAFormToAMonitorOfAnotherDensityTellsIt) {
    B().SetMonitors({TMonitorParams{Rect(0, 0, 1600, 1000), Rect(0, 0, 1600, 960), 96, true},
                     TMonitorParams{Rect(1600, 0, 3200, 1000), Rect(1600, 0, 3200, 1000), 192, false}});
    TForm* f = NewForm(100, 50);
    f->SetLeft(2000);
    EXPECT_EQ(f->PixelsPerInch(), 192);
    EXPECT_EQ(f->ClientWidth(), 200);
}

TEST_F(ScreenTest, KeyboardRepeatSettingsComeFromTheDisplay) {
    Integer delay = -1, speed = -1;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETKEYBOARDDELAY, 0, &delay));
    ASSERT_TRUE(SystemParametersInfo(SPI_GETKEYBOARDSPEED, 0, &speed));
    EXPECT_EQ(delay, 1);
    EXPECT_EQ(speed, 31);
    B().SetKeyboardRepeat(3, 0);
    SystemParametersInfo(SPI_GETKEYBOARDDELAY, 0, &delay);
    SystemParametersInfo(SPI_GETKEYBOARDSPEED, 0, &speed);
    EXPECT_EQ(delay, 3);
    EXPECT_EQ(speed, 0);
}

TEST_F(ScreenTest, CursorFollowsTheControlUnderThePointerAndTheGrips) {
    TForm* f = NewForm(200, 100, bsSizeable);
    auto* link = new TFillGraphic(f, clBlue);
    link->SetBounds(10, 10, 50, 20);
    link->SetCursor(crHandPoint);
    link->SetParent(f);
    auto* edit = new TFillControl(f, clWhite);
    edit->SetBounds(100, 10, 50, 20);
    edit->SetCursor(crIBeam);
    edit->SetParent(f);
    Pump();
    MoveTo(link->ClientToScreen({5, 5}));
    EXPECT_EQ(B().Cursor(), crHandPoint);
    MoveTo(edit->ClientToScreen({5, 5}));
    EXPECT_EQ(B().Cursor(), crIBeam);
    MoveTo(f->ClientToScreen({80, 80}));
    EXPECT_EQ(B().Cursor(), crArrow);
    TRect wr;
    GetWindowRect(f->Handle(), wr);
    MoveTo({wr.Right - 2, wr.Top + 60});
    EXPECT_EQ(B().Cursor(), crSizeWE);
    MoveTo({wr.Left + 1, wr.Bottom - 1});
    EXPECT_EQ(B().Cursor(), crSizeNESW);
    Screen->SetCursor(crHourGlass);
    MoveTo(link->ClientToScreen({5, 5}));
    EXPECT_EQ(B().Cursor(), crHourGlass);
    Screen->SetCursor(crDefault);
}

TEST_F(ScreenTest, ClipboardTextGoesThroughTheBackend) {
    Clipboard()->SetAsText("ü text");
    EXPECT_EQ(B().GetClipboardText(), "ü text");
    EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
    Clipboard()->Clear();
    EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
}

// An input method composes, then commits: the focused window sees the composition messages, the
// committed text as characters, and tells where the composition window goes.
class TImeControl : public TFillControl {
public:
    using TFillControl::TFillControl;
    std::vector<std::string> Log;

protected:
    void WMImeStartComposition(TMessage& M) override { Log.push_back("start"); }
    void WMImeComposition(TMessage& M) override {
        auto* c = reinterpret_cast<TImeComposition*>(M.LParam);
        Log.push_back("compose " + c->Text + " " + std::to_string(c->Cursor));
    }
    void WMImeEndComposition(TMessage& M) override { Log.push_back("end"); }
    void KeyPress(char32_t& Key) override { Log.push_back("char " + std::to_string(uint32_t(Key))); }
};

TEST_F(ScreenTest, InputMethodCompositionAndPlacement) {
    TForm* f = NewForm(200, 100);
    auto* c = new TImeControl(f, clWhite);
    c->SetBounds(20, 30, 100, 25);
    c->SetParent(f);
    Pump();
    c->SetFocus();
    EXPECT_TRUE(B().TextInputActive());
    SetImeCompositionRect(c->Handle(), Rect(7, 2, 8, 20));
    EXPECT_EQ(B().TextInputRect().TopLeft(), c->ClientToScreen({7, 2}));
    TBackendEvent e;
    e.Kind = TBackendEventKind::TextEditing;
    e.Text = "ni";
    e.Cursor = 2;
    B().PushEvent(e);
    e.Text = "nih";
    e.Cursor = 3;
    B().PushEvent(e);
    Pump();
    Type("\xE4\xBD\xA0"); // the committed character
    std::vector<std::string> expected = {"start", "compose ni 2", "compose nih 3", "end", "char 20320"};
    EXPECT_EQ(c->Log, expected);
}

} // namespace
