// A form's show and hide effects on a real X display with a compositor (the test command runs
// these under Xvfb): a fade-in shows the window's pixels mixed with the desktop while it runs and
// the window's own painting exactly after it; a zoomed hide ends with the window gone.

#include "platform/ui/gui/support/DisplayHarness.h"

#include "platform/ui/Forms.h"
#include "platform/wm/SdlBackend.h"
#include "vynui/form/VynFormEffect.h"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr uint32_t Root = 0x3060C0; // the root window's colour, set by the test (the compositor
                                    // may paint its own)
constexpr uint32_t White = 0xFFFFFF;

// A screenshot kept for a person to look at when TOLVIX_SHOT_DIR names a folder.
void KeepShot(const std::string& Name) {
    if (const char* d = std::getenv("TOLVIX_SHOT_DIR")) {
        std::string cmd = std::string("import -window root ") + d + "/" + Name + ".png 2>/dev/null";
        [[maybe_unused]] int r = std::system(cmd.c_str());
    }
}

// Every channel strictly between those of the two colours.
bool Mixed(uint32_t Px, uint32_t A, uint32_t B) {
    for (int sh : {16, 8, 0}) {
        const int p = (Px >> sh) & 0xFF, a = (A >> sh) & 0xFF, b = (B >> sh) & 0xFF;
        if (p <= std::min(a, b) || p >= std::max(a, b)) return false;
    }
    return true;
}

class FormEffectDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display || std::getenv("TOLVIX_HEADLESS")) return;
        char hex[8];
        std::snprintf(hex, sizeof hex, "%06X", Root);
        [[maybe_unused]] int r =
            std::system((std::string("xsetroot -solid '#") + hex + "' 2>/dev/null").c_str());
        char prog[] = "xcompmgr", arg[] = "-c";
        char* argv[] = {prog, arg, nullptr};
        if (posix_spawnp(&GCompositor, "xcompmgr", nullptr, nullptr, argv, environ) != 0) GCompositor = 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        try {
            SetBackend(std::make_unique<TSdlBackend>());
            GBackend = Backend()->Name();
        } catch (const std::exception&) {
        }
    }
    static void TearDownTestSuite() {
        SetBackend(nullptr);
        if (GCompositor > 0) {
            kill(GCompositor, SIGTERM);
            waitpid(GCompositor, nullptr, 0);
            GCompositor = 0;
        }
    }
    void SetUp() override {
        if (GBackend != "sdl2") GTEST_SKIP() << "no X display";
        if (!GCompositor || !Backend()->PerPixelAlphaAvailable()) GTEST_SKIP() << "no compositor";
        Form = new TForm(nullptr);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(300, 250, 300, 200);
        Form->SetColor(clWhite);
        Form->Show();
        Settle(500);
        Effecter = new TVynFormEffecter(Form);
        Effecter->SetForm(Form);
        Effecter->OnEntranceEnd = [this](TObject*) { ++EntranceEnds; };
        Effecter->OnExitEnd = [this](TObject*) { ++ExitEnds; };
    }
    void TearDown() override {
        delete Form;
        Settle(150);
    }
    // The screen at a point, and the desktop far from the window.
    uint32_t At(int X, int Y, uint32_t* Desktop = nullptr) {
        TShot s;
        EXPECT_TRUE(TakeScreenshot(s));
        if (!s.W) return 0;
        if (Desktop) *Desktop = s.At(1500, 950);
        return s.At(X, Y);
    }
    uint32_t Centre(uint32_t* Desktop = nullptr) { return At(450, 350, Desktop); }

    static inline String GBackend;
    static inline pid_t GCompositor = 0;
    TForm* Form = nullptr;
    TVynFormEffecter* Effecter = nullptr;
    int EntranceEnds = 0, ExitEnds = 0;
};

TEST_F(FormEffectDisplay, AFadeInMixesWithTheDesktopAndEndsOnTheWindowsOwnPainting) {
    ASSERT_EQ(Centre(), White);
    ASSERT_TRUE(Effecter->Entrance(VfsFade, 1600));
    Settle(500);
    KeepShot("fade-during");
    uint32_t desktop = 0;
    const uint32_t during = Centre(&desktop);
    EXPECT_TRUE(Mixed(during, desktop, White)) << std::hex << during << " over " << desktop;
    for (int i = 0; i < 50 && EntranceEnds == 0; ++i)
        Settle(100);
    ASSERT_EQ(EntranceEnds, 1);
    Form->Invalidate();
    Settle(400);
    KeepShot("fade-after");
    EXPECT_EQ(Centre(), White);
    EXPECT_FALSE(Effecter->LayerWindow());
}

TEST_F(FormEffectDisplay, AZoomedHideEndsWithTheWindowGone) {
    ASSERT_TRUE(Effecter->Exit(VfsZoom, 1500, false));
    Settle(120);
    KeepShot("zoom-during");
    // Shrinking about its centre: the middle still shows the window, its corner the desktop.
    uint32_t desktop = 0;
    const uint32_t middle = Centre(&desktop);
    EXPECT_NE(middle, desktop);
    EXPECT_EQ(At(305, 255), desktop);
    for (int i = 0; i < 50 && ExitEnds == 0; ++i)
        Settle(100);
    ASSERT_EQ(ExitEnds, 1);
    Settle(300);
    KeepShot("zoom-after");
    EXPECT_FALSE(Form->Visible());
    EXPECT_EQ(Centre(&desktop), desktop);
}

} // namespace
