// On a real X display (the test command runs these under Xvfb): where a form appears and how
// big, input from xdotool reaching the right control, typing while a popup is open, popups above
// their owner. Screenshots come from ImageMagick.

#include "platform/rtl/Threads.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/wm/SdlBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct TShot {
    int W = 0, H = 0;
    std::vector<uint8_t> Rgb;
    uint32_t At(int x, int y) const {
        size_t i = (size_t(y) * W + x) * 3;
        return (uint32_t(Rgb[i]) << 16) | (uint32_t(Rgb[i + 1]) << 8) | Rgb[i + 2];
    }
};

// The whole screen as a binary PPM through ImageMagick's import.
bool TakeScreenshot(TShot& S) {
    char path[] = "/tmp/tolvix-shot-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return false;
    close(fd);
    std::string cmd = std::string("import -window root -depth 8 ppm:") + path + " 2>/dev/null";
    bool ok = std::system(cmd.c_str()) == 0;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxv = 0;
    if (ok && (in >> magic >> S.W >> S.H >> maxv) && magic == "P6" && maxv == 255) {
        in.get();
        S.Rgb.resize(size_t(S.W) * S.H * 3);
        in.read(reinterpret_cast<char*>(S.Rgb.data()), std::streamsize(S.Rgb.size()));
        ok = bool(in);
    } else {
        ok = false;
    }
    std::remove(path);
    return ok;
}

void Xdotool(const std::string& args) {
    std::string cmd = "xdotool " + args + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

// Runs the loop for a while of real time, so the display and we settle.
void Settle(int Ms = 400) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
    while (std::chrono::steady_clock::now() < end) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

constexpr uint32_t Rgb(TColor C) {
    return (uint32_t(GetRValue(C)) << 16) | (GetGValue(C) << 8) | GetBValue(C);
}

class TPanel : public TCustomControl {
public:
    TPanel(TComponent* O, TColor C) : TCustomControl(O) { SetColor(C); }

protected:
    void Paint() override {
        Canvas()->Brush().SetColor(Color());
        Canvas()->FillRect(ClientRect());
    }
    void MouseDown(TMouseButton B, TShiftState S, Integer X, Integer Y) override {
        if (CanFocus()) SetFocus();
        TCustomControl::MouseDown(B, S, X, Y);
    }
};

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

} // namespace
