// The update prompt as the program shows it on a real X display with a window manager: our own
// message box over its owner, drawn as a desktop's message box, answered with keys from xdotool,
// while GLib's default context (where the screen reader's bridge talks) keeps being dispatched.
// With TOLVIX_SHOT_DIR set, the screen with the box open is kept there as message-box.png.

#include "support/DisplayHarness.h"

#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/wm/SdlBackend.h"

#include <glib.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kStrip = 0xF0F0F0; // the button face colour
constexpr uint32_t kAccent = 0x0078D7;

class MessageBoxDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        GBackend = InstallWindowSystem();
        if (GBackend == "sdl2") GWindowManager = std::make_unique<TDisplayProgram>(std::vector<std::string>{"openbox"});
    }
    static void TearDownTestSuite() { GWindowManager.reset(); }
    void SetUp() override {
        if (GBackend != "sdl2") GTEST_SKIP() << "no X display";
        Owner = new TForm(nullptr);
        Owner->SetCaption("Tolvix");
        Owner->SetBorderStyle(bsSingle);
        Owner->SetBorderIcons({biSystemMenu});
        Owner->SetClientSize(640, 420);
        Owner->SetPosition(poScreenCenter);
        Owner->SetColor(RGB(0x30, 0x60, 0xC0));
        Owner->Show();
        Settle(600);
    }
    void TearDown() override {
        delete Owner;
        Settle(100);
    }

    static std::vector<TButton*> Buttons(TCustomForm* Box) {
        std::vector<TButton*> Out;
        for (Integer i = 0; i < Box->ControlCount(); ++i)
            if (auto* B = dynamic_cast<TButton*>(Box->Controls(i))) Out.push_back(B);
        return Out;
    }
    static uint32_t At(const TShot& S, TPoint P) { return S.At(P.X, P.Y); }
    // A point of a button's focus ring on the screen: its left edge, one pixel in.
    static TPoint Ring(TButton* B) { return B->ClientToScreen({1, B->Height() / 2}); }

    static inline String GBackend;
    static inline std::unique_ptr<TDisplayProgram> GWindowManager;
    TForm* Owner = nullptr;
};

struct TTicks {
    std::atomic<int> Count{0};
    int PressAfter = -1; // once this many ticks were counted, the next one presses the keys
    bool Pressed = false;
};

gboolean Tick(gpointer Data) {
    auto* T = static_cast<TTicks*>(Data);
    const int N = ++T->Count;
    if (T->PressAfter >= 0 && N > T->PressAfter + 2 && !T->Pressed) {
        // Only the box's own loop gets here now: back to Yes, and choose it.
        T->Pressed = true;
        [[maybe_unused]] int R = std::system("xdotool key Left key Return 2>/dev/null");
    }
    return G_SOURCE_CONTINUE;
}

TEST_F(MessageBoxDisplayTest, TheUpdatePromptIsOurOwnBoxAndTheLoopKeepsRunning) {
    TTicks Ticks;
    const guint Source = g_timeout_add(50, Tick, &Ticks);

    // Whatever happens, the box does not stay open for ever: a close gives No, never Yes.
    std::atomic<bool> Done{false};
    std::atomic<HWND> Open{nullptr};
    std::thread Watchdog([&] {
        for (int i = 0; i < 400 && !Done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (Done) return;
        // Closed by the framework, or (a box that stops the loop) by the display's own Escape.
        if (Open) PostMessage(Open, WM_CLOSE);
        [[maybe_unused]] int R = std::system("xdotool key Escape 2>/dev/null");
    });

    HWND Runner = AllocateHWnd([&](TMessage& M) {
        if (M.Msg != WM_USER) return;
        TCustomForm* Box = ScreenObject()->ActiveForm();
        ASSERT_TRUE(Box && Box != Owner && Box->Modal());
        Open = Box->Handle();
        Settle(800);
        auto Bs = Buttons(Box);
        ASSERT_EQ(Bs.size(), 2u);
        EXPECT_EQ(Bs[0]->Caption(), "Yes");
        EXPECT_EQ(Bs[1]->Caption(), "No");

        TShot S;
        ASSERT_TRUE(TakeScreenshot(S));
        if (const char* Dir = std::getenv("TOLVIX_SHOT_DIR")) {
            const std::string Cmd = std::string("import -window root ") + Dir + "/message-box.png 2>/dev/null";
            [[maybe_unused]] int R = std::system(Cmd.c_str());
        }
        // Centred over its owner. The window manager puts a window we placed before it was first
        // shown a title bar lower (it places the frame where we asked for the client area).
        const TPoint BoxMid = Box->ClientToScreen({Box->ClientWidth() / 2, Box->ClientHeight() / 2});
        const TPoint OwnerMid = Owner->ClientToScreen({Owner->ClientWidth() / 2, Owner->ClientHeight() / 2});
        EXPECT_NEAR(BoxMid.X, OwnerMid.X, 4);
        EXPECT_NEAR(BoxMid.Y, OwnerMid.Y, 24);
        // The text on white above the grey strip, the focused Yes in its ring, No without one.
        EXPECT_EQ(At(S, Box->ClientToScreen({3, 3})), kWhite);
        EXPECT_EQ(At(S, Box->ClientToScreen({3, Box->ClientHeight() - 3})), kStrip);
        EXPECT_EQ(At(S, Ring(Bs[0])), kAccent);
        EXPECT_NE(At(S, Ring(Bs[1])), kAccent);
        int Ink = 0;
        for (Integer y = 0; y < Box->ClientHeight(); ++y) {
            TPoint P = Box->ClientToScreen({0, y});
            for (Integer x = 0; x < Bs[0]->Left(); ++x)
                if ((S.At(P.X + x, P.Y) & 0xFF) < 0x60) ++Ink;
        }
        EXPECT_GT(Ink, 200) << "the message text is drawn";

        // Tab gives No the ring.
        Xdotool("key Tab");
        Settle(300);
        ASSERT_TRUE(TakeScreenshot(S));
        EXPECT_EQ(At(S, Ring(Bs[1])), kAccent);
        EXPECT_NE(At(S, Ring(Bs[0])), kAccent);
        // The GLib timer runs while the box is open; the next keys come from it.
        EXPECT_GT(Ticks.Count.load(), 5);
        Ticks.PressAfter = Ticks.Count.load();
    });
    PostMessage(Runner, WM_USER);

    const TModalResult Answer = MessageDlg("A new version is available! Do you want upgrade it now?",
                                           mtConfirmation, {mbYes, mbNo});
    Done = true;
    Watchdog.join();
    g_source_remove(Source);
    DeallocateHWnd(Runner);
    EXPECT_TRUE(Ticks.Pressed) << "GLib's context was not dispatched under the box";
    EXPECT_EQ(Answer, mrYes);
    EXPECT_TRUE(Owner->Active());
}

} // namespace
