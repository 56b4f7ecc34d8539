#pragma once
// Lets the desktop's assistive technologies (a screen reader) reach the program's windows: on Linux
// through ATK and the AT-SPI bridge, which speaks D-Bus on GLib's main context. The SDL backend's
// wait lets that traffic through on the UI thread (GlibPoll.h). Only the window mode starts it:
// the report modes never touch the accessibility bus.

#include "platform/rtl/Types.h"

// Connects the program to the accessibility bus. Call it once on the UI thread, after the window
// system is installed and before the loop runs; the program shows up to screen readers once its
// loop runs. Answers false, having done nothing, when NO_AT_BRIDGE=1, without a display backend,
// or without a session bus (silently: the program simply carries on without).
bool StartDesktopAccessibility();
// Leaves the bus (the window mode's end).
void StopDesktopAccessibility();
bool DesktopAccessibilityRunning();

// A key as the display gave it, before the program sees it: a screen reader takes its own
// commands this way. KeySym and KeyCode are the display's; Modifiers its modifier mask.
struct TAccKeyEvent {
    bool Press = true;
    unsigned KeySym = 0;
    unsigned KeyCode = 0;
    unsigned Modifiers = 0;
    unsigned TimeMs = 0;
    String Text; // what the key types, or the key's name
};
// True when an assistive technology took the key: the program must not see it.
bool DesktopAccessibilityKey(const TAccKeyEvent& Key);
