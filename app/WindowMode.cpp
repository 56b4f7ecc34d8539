#include "app/WindowMode.h"

#include "app/Assessment.h"
#include "app/uMain.h"
#include "platform/gfx/Graphics.h"
#include "platform/sys/Process.h"
#include "platform/ui/Application.h"
#include "platform/wm/DesktopAccessibility.h"
#include "platform/wm/SdlBackend.h"
#include "update/UpdateCheck.h"
#include "vynui/controls/VynTimer.h"
#include "vynui/form/VynAnimate.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

// How long the end of the program waits for a thread that was told to stop.
constexpr Cardinal ThreadEndWaitMs = 2000;

} // namespace

bool EndProgramThreads() {
    const bool ChecksEnded = StopUpdateChecks(ThreadEndWaitMs);
    const bool AnimationsEnded = VynUIEndAnimateThreads(ThreadEndWaitMs);
    const bool TimersEnded = VynUIEndTimerThreads();
    return ChecksEnded && AnimationsEnded && TimersEnded && AwaitWorkersEnd(ThreadEndWaitMs);
}

void EndProcessNow(int Status) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(Status);
}

namespace {

// The faces the main window's first frame is drawn with at a DPI, the most used first: every
// shipped language sets Tahoma at 8 points (the list, the window) and the captions 2 points larger;
// the selector and the window start in their design fonts. Another language's faces load later.
std::vector<TTextWarmUpFont> FirstFrameFonts(int Dpi) {
    auto Em = [Dpi](int Points) { return Integer(std::lround(Points * Dpi / 72.0)); };
    return {{"Tahoma", {}, Em(10)},       {"Tahoma", {fsBold}, Em(8)}, {"Tahoma", {}, Em(8)},
            {"Tahoma", {fsBold}, Em(10)}, {"Tahoma", {fsItalic}, Em(10)}, {"Arial Narrow", {}, 13},
            {"Tahoma", {}, 11}};
}

} // namespace

bool OpenDisplay(String& Why) {
    // The text engine sets itself up while SDL starts, which mostly waits for the X server.
    if (InstallWindowSystem([](int Dpi) { StartTextEngine(FirstFrameFonts(Dpi)); }) == "sdl2") return true;
    AwaitTextEngine();
    const char* Headless = std::getenv("TOLVIX_HEADLESS");
    const char* Display = std::getenv("DISPLAY");
    if (Headless && *Headless)
        Why = "TOLVIX_HEADLESS is set";
    else if (!Display || !*Display)
        Why = "no display (DISPLAY is not set)";
    else
        Why = String("cannot open the display \"") + Display + "\"";
    return false;
}

int RunMainWindow() {
    Application->Initialize();
    Application->SetMainFormOnTaskbar(true);
    TForm1* Form1 = nullptr;
    Application->CreateForm(Form1);
    Form1->Show();
    // The first frame goes on screen now, not after the accessibility bridge has started.
    Form1->Update();
    // Screen readers reach the window while it runs (the report modes never get here).
    StartDesktopAccessibility();
    Application->Run();
    StopDesktopAccessibility();
    if (!EndProgramThreads()) {
        // A worker may sit in a helper tool for minutes: the process ends at once instead, without
        // the static destructors it could race, and takes the helpers along.
        EndChildProcesses();
        EndProcessNow(0);
    }
    return 0;
}
