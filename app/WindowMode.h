#pragma once
// The program's window mode: the main window on a display, for as long as the user keeps it open.

#include "platform/rtl/Types.h"

// Installs the window system for a real display. False when there is none to show a window on,
// with the reason in Why; the headless window system is installed then.
bool OpenDisplay(String& Why);

// Shows the main window and runs the message loop until it is closed; answers the exit status.
// Before it returns, the update check and the animation threads have ended. When the window closes
// while a probe is still running, the program ends at once (EndProcessNow): nothing waits for a
// helper tool that hangs.
int RunMainWindow();

// After the windows have gone, on the UI thread: the program's own threads end before its static
// objects go. The update check is cancelled and waited for, the animation threads are stopped and
// waited for, and workers that are only finishing their last steps get a moment. True when none of
// them is left; false when one still runs (a worker in a hung helper tool), and the program must
// end with EndProcessNow.
bool EndProgramThreads();

// Ends the process with Status after flushing the output, without running static destructors or
// exit handlers, which threads still running could race.
[[noreturn]] void EndProcessNow(int Status);
