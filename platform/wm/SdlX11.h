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
