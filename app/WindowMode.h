#pragma once
// The program's window mode: the main window on a display, for as long as the user keeps it open.

#include "platform/rtl/Types.h"

// Installs the window system for a real display. False when there is none to show a window on,
// with the reason in Why; the headless window system is installed then.
bool OpenDisplay(String& Why);

// Shows the main window and runs the message loop until it is closed; answers the exit status.
// When the window closes while a check is still running, the program ends at once: nothing waits
// for a helper tool that hangs.
int RunMainWindow();
