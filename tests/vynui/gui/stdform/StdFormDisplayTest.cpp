// The standard form frame on a real X display under a window manager (the test command runs these
// under Xvfb; the suite starts openbox there when no window manager runs): the drawn caption on a
// screenshot, and xdotool dragging the caption and the grip and clicking the buttons.
//
// The caption's picture is kept as a fixture per density (tests/fixtures/vynui/stdform); run with
// TOLVIX_WRITE_FIXTURES=1 to write it anew after a deliberate change of the look.

#include "platform/ui/gui/support/DisplayHarness.h"

#include "platform/gfx/PngImage.h"
#include "platform/ui/Forms.h"
#include "platform/wm/SdlBackend.h"
#include "vynui/form/VynStdForm.h"
#include "vynui/skin/VynCaptionHintManager.h"

#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// Whether a window manager runs and is ready: it owns the screen (the WM_S0 selection) and has
// announced itself on the root window (_NET_SUPPORTING_WM_CHECK, set once it manages windows).
// Asked through the X library SDL loads anyway.
bool WindowManagerRunning() {
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    auto open = reinterpret_cast<void* (*)(const char*)>(dlsym(lib, "XOpenDisplay"));
    auto close = reinterpret_cast<int (*)(void*)>(dlsym(lib, "XCloseDisplay"));
    auto atom = reinterpret_cast<unsigned long (*)(void*, const char*, int)>(dlsym(lib, "XInternAtom"));
    auto owner = reinterpret_cast<unsigned long (*)(void*, unsigned long)>(dlsym(lib, "XGetSelectionOwner"));
    auto root = reinterpret_cast<unsigned long (*)(void*)>(dlsym(lib, "XDefaultRootWindow"));
    auto property = reinterpret_cast<int (*)(void*, unsigned long, unsigned long, long, long, int, unsigned long,
                                             unsigned long*, int*, unsigned long*, unsigned long*,
                                             unsigned char**)>(dlsym(lib, "XGetWindowProperty"));
    auto xfree = reinterpret_cast<int (*)(void*)>(dlsym(lib, "XFree"));
    bool running = false;
    if (open && close && atom && owner && root && property && xfree)
        if (void* d = open(nullptr)) {
            unsigned long type = 0, items = 0, after = 0;
            int format = 0;
            unsigned char* data = nullptr;
            running = owner(d, atom(d, "WM_S0", 0)) != 0 &&
                      property(d, root(d), atom(d, "_NET_SUPPORTING_WM_CHECK", 0), 0, 1, 0, 0 /* AnyPropertyType */,
                               &type, &format, &items, &after, &data) == 0 &&
                      items == 1;
            if (data) xfree(data);
            close(d);
        }
    return running;
}

pid_t GOpenbox = 0;

void StopWindowManager() {
    if (!GOpenbox) return;
    kill(GOpenbox, SIGTERM);
    for (int i = 0; i < 60 && waitpid(GOpenbox, nullptr, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (waitpid(GOpenbox, nullptr, WNOHANG) == 0) {
        kill(GOpenbox, SIGKILL);
        waitpid(GOpenbox, nullptr, 0);
    }
    GOpenbox = 0;
}

void StartWindowManager() {
    // A window manager that has just gone may still hold the display for a moment, and one that
    // dies while it starts would leave our windows unmapped for good: try again until one runs.
    for (int attempt = 0; attempt < 3 && !WindowManagerRunning(); ++attempt) {
        StopWindowManager();
        char name[] = "openbox";
        char* argv[] = {name, nullptr};
        if (posix_spawnp(&GOpenbox, "openbox", nullptr, nullptr, argv, environ) != 0) {
            GOpenbox = 0;
            return;
        }
        for (int i = 0; i < 100 && !WindowManagerRunning() && waitpid(GOpenbox, nullptr, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (waitpid(GOpenbox, nullptr, WNOHANG) != 0) {
            GOpenbox = 0; // it gave up: give the display a moment before the next try
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    }
    // Let it finish taking the screen over before our first window asks to be mapped.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// xdotool while our loop runs: the window manager's moves need our answers as they happen.
void XdotoolLive(const std::string& Args) {
    const std::string cmd = "exec xdotool " + Args + " 2>/dev/null";
    char sh[] = "/bin/sh", dashc[] = "-c";
    std::string copy = cmd;
    char* argv[] = {sh, dashc, copy.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ), 0);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
}

// A screen point for xdotool, which takes no negative coordinates (the pointer stops at the
// screen's edge anyway).
std::string At(TPoint P) {
    return std::to_string(std::max(0, P.X)) + " " + std::to_string(std::max(0, P.Y));
}

// A part of the screen as a bitmap.
bool ScreenPart(const TRect& R, TBitmap32& Out) {
    TShot s;
    if (!TakeScreenshot(s)) return false;
    Out.SetSize(R.Width(), R.Height());
    for (Integer y = 0; y < R.Height(); ++y)
        for (Integer x = 0; x < R.Width(); ++x) {
            const Integer sx = R.Left + x, sy = R.Top + y;
            const uint32_t c = (sx >= 0 && sy >= 0 && sx < s.W && sy < s.H) ? s.At(sx, sy) : 0;
            Out.SetPixel(x, y, 0xFF000000u | c);
        }
    return true;
}

uint32_t ScreenAt(TPoint P) {
    TShot s;
    if (!TakeScreenshot(s) || P.X < 0 || P.Y < 0 || P.X >= s.W || P.Y >= s.H) return 0xDEADBEEF;
    return s.At(P.X, P.Y);
}

// Pixels whose colour differs by more than Tolerance in a channel, and the pixels of B that are
// not white (the ink the comparison is about).
struct TDifference {
    size_t Differing = 0, Ink = 0;
};
TDifference Compare(const TBitmap32& A, const TBitmap32& B, int Tolerance) {
    TDifference d;
    if (A.Width() != B.Width() || A.Height() != B.Height()) {
        d.Differing = size_t(-1);
        return d;
    }
    for (Integer y = 0; y < A.Height(); ++y)
        for (Integer x = 0; x < A.Width(); ++x) {
            const uint32_t a = A.Pixel(x, y), b = B.Pixel(x, y);
            d.Ink += (b & 0xFFFFFF) != 0xFFFFFF;
            for (int sh : {0, 8, 16})
                if (std::abs(int((a >> sh) & 0xFF) - int((b >> sh) & 0xFF)) > Tolerance) {
                    ++d.Differing;
                    break;
                }
        }
    return d;
}

class StdFormDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (const char* d = std::getenv("DISPLAY"); d && *d && !std::getenv("TOLVIX_HEADLESS")) StartWindowManager();
        GBackend = InstallWindowSystem();
    }
    static void TearDownTestSuite() { StopWindowManager(); }
    void SetUp() override {
        if (GBackend != "sdl2") GTEST_SKIP() << "no X display";
        ASSERT_TRUE(Backend()->DisplayMovesFramedWindows()) << "no window manager (openbox) on the display";
        Dpi = static_cast<TSdlBackend*>(Backend())->DisplayDpi();
        Form = new TForm(nullptr);
        Form->SetBorderStyle(bsSizeable);
        Form->SetBounds(50, 50, 600, 400);
        Form->SetCaption("Tolvix frame");
        Form->SetColor(clWhite);
        Std = new TVynStdForm(Form);
        Form->BeginLoading();
        Std->FixSize()->SetMinWidth(300);
        Std->FixSize()->SetMinHeight(200);
        Form->EndLoading();
        Form->OnClose = [this](TObject*, TCloseAction& A) {
            ++Closes;
            A = caHide;
        };
        Form->Show();
        Settle(600);
    }
    void TearDown() override {
        delete Form;
        Settle(200);
    }
    TRect OnScreen() {
        TRect r;
        GetWindowRect(Form->Handle(), r);
        return r;
    }
    TPoint ScreenOf(TPoint WindowPt) {
        TRect r = OnScreen();
        return {r.Left + WindowPt.X, r.Top + WindowPt.Y};
    }
    TPoint Centre(Integer Code) {
        TRect b = Std->BtnOfCode(Code)->BtnRect();
        return ScreenOf({(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
    }
    // xdotool holds the left button from From to To in steps, as a hand does.
    void Drag(TPoint From, TPoint To) {
        std::string cmd = "mousemove " + At(From) + " sleep 0.2 mousedown 1 sleep 0.2";
        for (int i = 1; i <= 8; ++i)
            cmd += " mousemove " + At({From.X + (To.X - From.X) * i / 8, From.Y + (To.Y - From.Y) * i / 8}) +
                   " sleep 0.05";
        cmd += " sleep 0.2 mouseup 1";
        XdotoolLive(cmd);
        Settle(600);
    }

    static inline String GBackend;
    int Dpi = 96;
    TForm* Form = nullptr;
    TVynStdForm* Std = nullptr;
    int Closes = 0;
};

TEST_F(StdFormDisplayTest, TheCaptionShowsTheTitleAndThreeButtonsWhereTheFrameSaysAndMatchesItsPicture) {
    const double f = Dpi / 96.0;
    ASSERT_EQ(Std->Dfactor(), f);
    const TRect w = OnScreen();
    const Integer cap = Std->CaptionRect().Height();
    ASSERT_EQ(cap, VynRound(32 * f));
    // Nothing of the display's own frame: what lies just above the window is the desktop, the
    // window's top row is our caption.
    EXPECT_EQ(ScreenAt({w.Left + w.Width() / 2, w.Top - 1}), 0x000000u);
    EXPECT_EQ(ScreenAt({w.Left + w.Width() / 2, w.Top}), 0xFFFFFFu);
    TBitmap32 shot;
    ASSERT_TRUE(ScreenPart(Bounds(w.Left, w.Top, w.Width(), cap + VynRound(20 * f)), shot));
    const Integer bw = VynRound(46 * f), bh = VynRound(30 * f), fix = VynRound(2 * f), gap = VynRound(4 * f);
    // The three buttons right to left, each with its glyph inside its place, the rest of the place
    // caption white; the title's text at its left.
    Integer right = w.Width() - fix;
    for (Integer code : {VynBtnCodeClose, VynBtnCodeMax, VynBtnCodeMin}) {
        const TRect b = Std->BtnOfCode(code)->BtnRect();
        EXPECT_EQ(b, Rect(right - bw, 0, right, bh)) << code;
        int ink = 0;
        for (Integer y = b.Top; y < b.Bottom; ++y)
            for (Integer x = b.Left; x < b.Right; ++x) ink += (shot.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        EXPECT_GT(ink, 8 * f) << code;
        EXPECT_EQ(shot.Pixel(b.Left + 2, b.Top + 2) & 0xFFFFFF, 0xFFFFFFu) << code;
        right -= bw + gap;
    }
    const TRect t = Std->TitleRect();
    EXPECT_EQ(t.Left, VynRound(4 * f));
    int ink = 0;
    for (Integer y = t.Top; y < t.Bottom; ++y)
        for (Integer x = t.Left; x < t.Right; ++x) ink += (shot.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(ink, 40 * f * f);
    // The picture as a whole, against the fixture of this density.
    const std::string name = "caption-" + std::to_string(Dpi) + ".png";
    const std::string fixture = std::string(TOLVIX_FIXTURES) + "/vynui/stdform/" + name;
    const std::string seen = "/tmp/tolvix-stdform-" + name;
    SavePngToFile(shot, seen);
    if (std::getenv("TOLVIX_WRITE_FIXTURES")) SavePngToFile(shot, fixture);
    TBitmap32 want;
    ASSERT_NO_THROW(LoadPngFromFile(want, fixture)) << "no fixture " << fixture << " (this run's picture: " << seen << ")";
    // Antialiased edges may differ a little; a glyph or a button out of place does not pass.
    const TDifference d = Compare(shot, want, 48);
    EXPECT_LE(d.Differing, std::max<size_t>(8, d.Ink / 20))
        << d.Differing << " of " << d.Ink << " ink pixels differ: compare " << seen << " with " << fixture;
}

TEST_F(StdFormDisplayTest, DraggingTheCaptionMovesTheWindowByTheDrag) {
    const TRect before = OnScreen();
    const TPoint from = ScreenOf({before.Width() / 2, Std->CaptionRect().Height() / 2});
    Drag(from, {from.X + 150, from.Y + 100});
    const TRect after = OnScreen();
    EXPECT_EQ(after.Left - before.Left, 150);
    EXPECT_EQ(after.Top - before.Top, 100);
    EXPECT_EQ(after.Width(), before.Width());
    EXPECT_EQ(Form->Left(), after.Left);
    // The screen shows it there: the caption at the new place, the desktop where it was.
    EXPECT_EQ(ScreenAt({after.Left + 10, after.Top + 2}), 0xFFFFFFu);
    EXPECT_EQ(ScreenAt({before.Left + 10, before.Top + 2}), 0x000000u);
}

TEST_F(StdFormDisplayTest, DraggingTheBottomRightGripResizesWithinFixSize) {
    const double f = Dpi / 96.0;
    Std->FixSize()->SetMaxWidth(800);
    Std->FixSize()->SetMaxHeight(600);
    const TRect before = OnScreen();
    TPoint grip{before.Right - 2, before.Bottom - 2};
    Drag(grip, {grip.X + 600, grip.Y + 600});
    TRect r = OnScreen();
    EXPECT_EQ(r.TopLeft(), before.TopLeft());
    EXPECT_EQ(r.Width(), Integer(800 * f));
    EXPECT_EQ(r.Height(), Integer(600 * f));
    // The picture follows: the bottom-right corner of the client is there and white.
    EXPECT_EQ(ScreenAt({r.Right - 8, r.Bottom - 8}), 0xFFFFFFu);
    grip = {r.Right - 2, r.Bottom - 2};
    Drag(grip, {grip.X - 900, grip.Y - 900});
    r = OnScreen();
    EXPECT_EQ(r.Width(), Integer(300 * f));
    EXPECT_EQ(r.Height(), Integer(200 * f));
    EXPECT_EQ(Form->Width(), r.Width());
}

TEST_F(StdFormDisplayTest, MaximiseFillsTheScreenAndShowsRestore) {
    const TPoint max = Centre(VynBtnCodeMax);
    XdotoolLive("mousemove " + At(max) + " sleep 0.2 click 1");
    Settle(800);
    ASSERT_TRUE(IsZoomed(Form->Handle()));
    TMonitorInfo mi;
    GetMonitorInfo(MonitorFromWindow(Form->Handle()), mi);
    EXPECT_EQ(OnScreen(), mi.rcWork);
    EXPECT_TRUE(Std->BtnOfCode(VynBtnCodeRestore)->Visible());
    EXPECT_FALSE(Std->BtnOfCode(VynBtnCodeMax)->Visible());
    // The screen shows the maximised window to its corners, the restore glyph where the maximise
    // button's place now is.
    EXPECT_EQ(ScreenAt({mi.rcWork.Right - 3, mi.rcWork.Bottom - 3}), 0xFFFFFFu);
    const TRect rb = Std->BtnOfCode(VynBtnCodeRestore)->BtnRect();
    TBitmap32 shot;
    ASSERT_TRUE(ScreenPart(rb, shot));
    int ink = 0;
    for (Integer y = 0; y < shot.Height(); ++y)
        for (Integer x = 0; x < shot.Width(); ++x) ink += (shot.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(ink, 10);
    XdotoolLive("mousemove " + At(Centre(VynBtnCodeRestore)) + " sleep 0.2 click 1");
    Settle(800);
    EXPECT_FALSE(IsZoomed(Form->Handle()));
}

TEST_F(StdFormDisplayTest, FullScreenCoversTheScreenAndGivesTheBoundsBack) {
    const TRect before = OnScreen();
    Std->SetFullScreen(true);
    Settle(800);
    TMonitorInfo mi;
    GetMonitorInfo(MonitorFromWindow(Form->Handle()), mi);
    EXPECT_EQ(OnScreen(), mi.rcMonitor);
    EXPECT_EQ(ScreenAt({mi.rcMonitor.Right - 3, mi.rcMonitor.Bottom - 3}), 0xFFFFFFu);
    Std->SetFullScreen(false);
    Settle(800);
    EXPECT_EQ(OnScreen(), before);
    EXPECT_EQ(ScreenAt({before.Left - 5, before.Top - 5}), 0x000000u);
    EXPECT_EQ(ScreenAt({before.Left + 5, before.Top + 5}), 0xFFFFFFu);
}

TEST_F(StdFormDisplayTest, TheCloseButtonClosesTheWindow) {
    const TRect w = OnScreen();
    XdotoolLive("mousemove " + At(Centre(VynBtnCodeClose)) + " sleep 0.2 click 1");
    Settle(600);
    EXPECT_EQ(Closes, 1);
    EXPECT_FALSE(IsWindowVisible(Form->Handle()));
    EXPECT_EQ(ScreenAt({w.Left + w.Width() / 2, w.Top + w.Height() / 2}), 0x000000u);
}

} // namespace
