#include "app/WindowMode.h"

#include "app/uMain.h"
#include "platform/ui/Application.h"
#include "platform/wm/DesktopAccessibility.h"
#include "platform/wm/SdlBackend.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

bool OpenDisplay(String& Why) {
    if (InstallWindowSystem() == "sdl2") return true;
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
    // Screen readers reach the window while it runs (the report modes never get here).
    StartDesktopAccessibility();
    Application->Run();
    StopDesktopAccessibility();
    if (WorkersOutlivedTheirWindow()) {
        // A worker may sit in a helper tool for minutes; the process's end takes it down.
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}
