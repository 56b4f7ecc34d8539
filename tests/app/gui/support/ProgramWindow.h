#pragma once
// The built program run as a user runs it on the X display the tests were given, with a window
// manager and a compositor, in a program folder of its own (ProgramFolder.h).

#include "platform/rtl/Types.h"
#include "platform/ui/gui/support/DisplayHarness.h"
#include "ProgramFolder.h"

#include <string>
#include <sys/types.h>

// openbox and xcompmgr on the display; either one that runs already keeps the display, and the
// one started here ends by itself.
struct TDesktopSession {
    TDisplayProgram WindowManager{{"openbox"}};
    TDisplayProgram Compositor{{"xcompmgr", "-c"}, 300};
};

struct TProgramOptions {
    std::string Machine = "legacy-notpm"; // a fixture machine
    int Dpi = 0;                          // TOLVIX_DPI; 0: the display's
    std::string Config;                   // config.ini's text; empty: none
    int GraphicsDelaySeconds = 0;         // the diagnostic tool waits this long before it answers
};

class TProgramWindow {
public:
    // Starts the program and waits until its window is on screen; ADD_FAILURE when it is not.
    explicit TProgramWindow(const TProgramOptions& Options = {});
    ~TProgramWindow();
    TProgramWindow(const TProgramWindow&) = delete;
    TProgramWindow& operator=(const TProgramWindow&) = delete;

    bool Started() const { return FWindow != 0; }
    unsigned long Window() const { return FWindow; }
    pid_t Pid() const { return FPid; }
    // The client area on the screen.
    TRect Client() const;
    // The client area with the window manager's frame around it.
    TRect Frame() const;
    // A point of the client area on the screen, given in design pixels (96 dpi) times Scale.
    TPoint At(int X, int Y, double Scale = 1.0) const;

    // Closes the window as its frame's close box does; true when the program ended within TimeoutMs
    // (its exit status in Status).
    bool Close(int TimeoutMs, int* Status = nullptr);
    bool Running();

    // What the opener stand-in was given, one address a line.
    std::string Opened() const;
    std::string Config() const;
    std::string Errors() const;
    const std::string& Folder() const { return FDir.Path(); }

private:
    TProgramFolder FDir;
    pid_t FPid = -1;
    unsigned long FWindow = 0;
    bool FEnded = false;
};

// Result rows in design pixels at 96 dpi, in the client area: the row's rectangle, the status
// icon's and the spinner's.
TRect RowRect(int Row);
TRect IconRect(int Row);
TRect SpinnerRect(int Row);
