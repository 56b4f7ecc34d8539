// On a real X display (the test command runs these under Xvfb): where a form appears and how
// big, input from xdotool reaching the right control, typing while a popup is open, popups above
// their owner. Screenshots come from ImageMagick.

#include "support/DisplayHarness.h"

#include "platform/rtl/Threads.h"
#include "platform/ui/Forms.h"
#include "platform/wm/SdlBackend.h"

namespace {

class TLabel : public TGraphicControl {
public:
    TLabel(TComponent* O, TColor C) : TGraphicControl(O) { SetColor(C); }

protected:
    void Paint() override {
        Canvas()->Brush().SetColor(Color());
        Canvas()->FillRect(ClientRect());
    }
};

class TPopup : public TForm {
public:
    explicit TPopup(TComponent* O) : TForm(O) { SetBorderStyle(bsNone); }

protected:
    void CreateParams(TCreateParams& P) override {
        TForm::CreateParams(P);
        P.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    }
};

class DisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GBackend = InstallWindowSystem(); }
    void SetUp() override {
        if (GBackend != "sdl2") GTEST_SKIP() << "no X display";
        Form = new TForm(nullptr);
        Form->SetBorderStyle(bsSingle);
        Form->SetBorderIcons({biSystemMenu});
        Form->SetClientSize(838, 489);
        Form->SetPosition(poScreenCenter);
        Form->SetColor(clLime);
        Win = new TPanel(Form, clRed);
        Win->SetBounds(100, 100, 200, 100);
        Win->SetTabStop(true);
        Win->SetParent(Form);
        Label = new TLabel(Form, clBlue);
        Label->SetBounds(400, 100, 150, 80);
        Label->SetParent(Form);
        Form->Show();
        Settle();
    }
    void TearDown() override {
        delete Form;
        Settle(100);
    }
    TPoint Centre(TControl* C) { return C->ClientToScreen({C->Width() / 2, C->Height() / 2}); }

    static inline String GBackend;
    TForm* Form = nullptr;
    TPanel* Win = nullptr;
    TLabel* Label = nullptr;
};

TEST_F(DisplayTest, FormAppearsCentredWithItsClientSize) {
    TShot s;
    ASSERT_TRUE(TakeScreenshot(s));
    // The client area is the lime, red and blue block: find its extent along a line through it.
    TPoint o = Form->ClientOrigin();
    int y = o.Y + 50;
    int left = -1, right = -1;
    for (int x = 0; x < s.W; ++x)
        if (s.At(x, y) == Rgb(clLime)) {
            if (left < 0) left = x;
            right = x;
        }
    int top = -1, bottom = -1;
    for (int yy = 0; yy < s.H; ++yy)
        if (s.At(o.X + 10, yy) == Rgb(clLime)) {
            if (top < 0) top = yy;
            bottom = yy;
        }
    EXPECT_EQ(right - left + 1, 838);
    EXPECT_EQ(bottom - top + 1, 489);
    // Centred: the outer rectangle's middle is the screen's.
    EXPECT_EQ(Form->Left() + Form->Width() / 2, s.W / 2);
    EXPECT_EQ(Form->Top() + Form->Height() / 2, s.H / 2);
    EXPECT_EQ(left, o.X);
    EXPECT_EQ(top, o.Y);
    TPoint w = Centre(Win), l = Centre(Label);
    EXPECT_EQ(s.At(w.X, w.Y), Rgb(clRed));
    EXPECT_EQ(s.At(l.X, l.Y), Rgb(clBlue));
}

TEST_F(DisplayTest, ClicksReachTheWindowedAndTheWindowlessControl) {
    int winClicks = 0, labelClicks = 0, formClicks = 0;
    Win->OnClick = [&](TObject*) { ++winClicks; };
    Label->OnClick = [&](TObject*) { ++labelClicks; };
    Form->OnClick = [&](TObject*) { ++formClicks; };
    TPoint w = Centre(Win), l = Centre(Label);
    Xdotool("mousemove " + std::to_string(w.X) + " " + std::to_string(w.Y) + " click 1");
    Settle(300);
    Xdotool("mousemove " + std::to_string(l.X) + " " + std::to_string(l.Y) + " click 1");
    Settle(300);
    EXPECT_EQ(winClicks, 1);
    EXPECT_EQ(labelClicks, 1);
    EXPECT_EQ(formClicks, 0);
}

TEST_F(DisplayTest, TypingReachesTheFocusedControlWhileAPopupIsOpen) {
    std::string typed;
    Win->OnKeyPress = [&](TObject*, char32_t& k) { typed += char(k); };
    TPoint w = Centre(Win);
    Xdotool("mousemove " + std::to_string(w.X) + " " + std::to_string(w.Y) + " click 1");
    Settle(200);
    ASSERT_TRUE(Win->Focused());
    auto* popup = new TPopup(Form);
    popup->SetColor(clYellow);
    popup->SetBounds(w.X + 50, w.Y + 20, 160, 120);
    ShowWindow(popup->Handle(), SW_SHOWNOACTIVATE);
    popup->SetVisible(true);
    Settle(300);
    // The pointer over the popup: the display may well give it the keyboard.
    Xdotool("mousemove " + std::to_string(w.X + 100) + " " + std::to_string(w.Y + 60));
    Settle(100);
    Xdotool("type --delay 30 abc");
    Settle(300);
    EXPECT_EQ(typed, "abc");
    EXPECT_TRUE(Win->Focused());
    EXPECT_TRUE(Form->Active());
    delete popup;
}

TEST_F(DisplayTest, BorderlessPopupShowsAboveItsOwner) {
    auto* popup = new TPopup(Form);
    popup->SetColor(clYellow);
    TPoint w = Centre(Win);
    popup->SetBounds(w.X - 20, w.Y - 20, 120, 90);
    ShowWindow(popup->Handle(), SW_SHOWNOACTIVATE);
    popup->SetVisible(true);
    Settle();
    Form->BringToFront(); // the owner activated again keeps its popup above
    Settle();
    TShot s;
    ASSERT_TRUE(TakeScreenshot(s));
    EXPECT_EQ(s.At(w.X, w.Y), Rgb(clYellow));
    EXPECT_EQ(s.At(w.X - 30, w.Y), Rgb(clRed));
    delete popup;
}

// Until its first frame is there the window stays off the screen; with it, it shows at once, no
// loop run in between, so that it never shows up empty.
TEST_F(DisplayTest, AWindowShownForTheFirstTimeComesWithItsFirstFrame) {
    auto* Other = new TForm(nullptr);
    Other->SetCaption("first frame test");
    Other->SetBorderStyle(bsSingle);
    Other->SetColor(clYellow);
    Other->SetBounds(200, 150, 300, 200);
    Other->Show();
    const std::string Find = "xdotool search --onlyvisible --name 'first frame test'";
    EXPECT_EQ(CommandOutput(Find), "") << "on the screen before its first frame";
    Other->Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_NE(CommandOutput(Find), "");
    TShot s;
    ASSERT_TRUE(TakeScreenshot(s));
    const TPoint c = Other->ClientToScreen({150, 100});
    EXPECT_EQ(s.At(c.X, c.Y), Rgb(clYellow));
    delete Other;
}

// The backend keeps the monitors it read; a work area changed on the display must still show.
TEST_F(DisplayTest, TheWorkAreaFollowsTheDisplaysChanges) {
    const TRect Before = Screen->WorkAreaRect();
    const TRect Bounds = Screen->MonitorFromWindow(Form->Handle())->BoundsRect();
    const std::string Old = CommandOutput("xprop -root -notype _NET_WORKAREA");
    const TRect Smaller = Rect(Bounds.Left, Bounds.Top + 20, Bounds.Right - 30, Bounds.Bottom - 40);
    auto SetWorkArea = [](const TRect& R) {
        const std::string Cmd = "xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA " +
                                std::to_string(R.Left) + "," + std::to_string(R.Top) + "," +
                                std::to_string(R.Width()) + "," + std::to_string(R.Height());
        ASSERT_EQ(std::system(Cmd.c_str()), 0) << Cmd;
    };
    SetWorkArea(Smaller);
    Settle(200);
    EXPECT_EQ(Screen->WorkAreaRect(), Smaller);
    // And back: the old one, or the whole screen where the display had none.
    const bool HadOne = Old.find('=') != std::string::npos;
    if (HadOne)
        SetWorkArea(Before);
    else
        ASSERT_EQ(std::system("xprop -root -remove _NET_WORKAREA"), 0);
    Settle(200);
    EXPECT_EQ(Screen->WorkAreaRect(), HadOne ? Before : Bounds);
}

} // namespace
