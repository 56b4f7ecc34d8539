#pragma once
// What the SDL backend asks of the X connection under SDL, kept apart because Xlib's headers
// define names (Window, Cursor, None, Bool) the rest of the tree uses for other things.

#include "platform/rtl/Types.h"

struct SDL_Window;

// The descriptor of the X connection Window was made on, or -1 (not X11).
int X11ConnectionFd(SDL_Window* Window);
// Flushes the requests waiting to go, then answers whether events wait to be handled: in
// Xlib's queue already, or readable on the connection.
bool X11EventsWaiting(SDL_Window* Window);
// The hardware key code the keyboard map gives KeySym, 0 when none.
unsigned X11KeyCode(SDL_Window* Window, unsigned KeySym);
// The key symbol's name ("Return", "Insert"), empty when unknown.
String X11KeySymName(unsigned KeySym);
// The X key symbol of an SDL key code with SDL's modifier state (capitals for shifted letters), 0
// for keys without one.
unsigned X11KeySym(int SdlKey, unsigned SdlMods);
// SDL's modifier state as X's modifier mask.
unsigned X11Modifiers(unsigned SdlMods);

// True when a window manager runs on the window's display now; false as well when it cannot say.
bool X11WindowManagerRuns(SDL_Window* Window, bool& Known);

// Asks for the root window's property and size changes on the window's connection (on top of
// what is asked for there already), for X11ChangesMonitors. False when it cannot.
bool X11WatchRootWindow(SDL_Window* Window);
// True for an X event that changes the monitors' bounds or work areas: the root window resized,
// or its _NET_WORKAREA or the screen configuration changed.
bool X11ChangesMonitors(const void* XEvent);

// What the window manager's frame of a window shows and lets the user do.
struct TX11FrameHints {
    bool Decorated = true; // the window manager draws caption and border
    bool Sizeable = false;
    bool SystemMenu = false; // a close box and the window menu
    bool MinimizeBox = false;
    bool MaximizeBox = false;
};
// Tells the window manager (through the Motif hints every current one reads) which decorations
// and functions the window has.
void X11SetFrameHints(SDL_Window* Window, const TX11FrameHints& Hints);
// The frame the window manager puts around the window, as left, right, top and bottom widths.
// Before the window is first shown, asks for it (where the window manager offers that) and waits
// up to TimeoutMs. False when the window manager does not say.
bool X11FrameExtents(SDL_Window* Window, int TimeoutMs, int (&Extents)[4]);
// Moves the X window itself, bypassing SDL's idea of the frame (only for a window not yet shown:
// the window manager places its frame where the window is when it is first shown).
void X11MoveWindow(SDL_Window* Window, int X, int Y);

// The key symbol a key types under the keyboard's layout with SDL's modifier state (Shift+1 gives
// "exclam" on a US layout), from SDL's unshifted key code; 0 when the display does not say.
unsigned X11LayoutKeySym(SDL_Window* Window, int SdlKey, unsigned SdlMods);
// The character a key symbol types, as UTF-8; empty for keys that type none.
String X11KeySymText(unsigned KeySym);
// Modifier bits (bs*) of an X input event's state, or false when the event is not a key, button,
// pointer motion or crossing event. XEvent is the X event SDL passes on.
bool X11EventModifiers(const void* XEvent, unsigned& Modifiers);
