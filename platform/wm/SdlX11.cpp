#include "platform/wm/SdlX11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/keysym.h>

#include <dlfcn.h>

namespace {

// Looked up at run time from the library SDL itself loads, so the program links no X library.
struct TXCalls {
    int (*EventsQueued)(Display*, int) = nullptr;
    KeyCode (*KeysymToKeycode)(Display*, KeySym) = nullptr;
    char* (*KeysymToString)(KeySym) = nullptr;

    TXCalls() {
        void* Lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!Lib) return;
        EventsQueued = reinterpret_cast<decltype(EventsQueued)>(dlsym(Lib, "XEventsQueued"));
        KeysymToKeycode = reinterpret_cast<decltype(KeysymToKeycode)>(dlsym(Lib, "XKeysymToKeycode"));
        KeysymToString = reinterpret_cast<decltype(KeysymToString)>(dlsym(Lib, "XKeysymToString"));
    }
};

const TXCalls& X() {
    static const TXCalls Calls;
    return Calls;
}

Display* DisplayOf(SDL_Window* Window) {
    if (!Window) return nullptr;
    SDL_SysWMinfo Info;
    SDL_VERSION(&Info.version);
    if (!SDL_GetWindowWMInfo(Window, &Info) || Info.subsystem != SDL_SYSWM_X11) return nullptr;
    return Info.info.x11.display;
}

} // namespace

int X11ConnectionFd(SDL_Window* Window) {
    Display* D = DisplayOf(Window);
    return D ? ConnectionNumber(D) : -1;
}

bool X11EventsWaiting(SDL_Window* Window) {
    Display* D = DisplayOf(Window);
    return D && X().EventsQueued && X().EventsQueued(D, QueuedAfterFlush) > 0;
}

unsigned X11KeyCode(SDL_Window* Window, unsigned KeySym) {
    Display* D = DisplayOf(Window);
    return D && X().KeysymToKeycode ? X().KeysymToKeycode(D, KeySym) : 0;
}

String X11KeySymName(unsigned KeySym) {
    const char* Name = X().KeysymToString ? X().KeysymToString(KeySym) : nullptr;
    return Name ? Name : "";
}

unsigned X11KeySym(int Key, unsigned Mods) {
    if (Key >= 'a' && Key <= 'z') {
        const bool Upper = ((Mods & KMOD_SHIFT) != 0) != ((Mods & KMOD_CAPS) != 0);
        return unsigned(Upper ? Key - 'a' + 'A' : Key);
    }
    if (Key >= 0x20 && Key < 0x7F) return unsigned(Key);
    if (Key >= SDLK_F1 && Key <= SDLK_F12) return XK_F1 + unsigned(Key - SDLK_F1);
    // The keypad's keys are digits with Num Lock on, and moves without (Orca's modifier is the
    // keypad's Insert).
    const bool Num = (Mods & KMOD_NUM) != 0;
    if (Key >= SDLK_KP_1 && Key <= SDLK_KP_9) {
        static const unsigned Moves[] = {XK_KP_End,   XK_KP_Down, XK_KP_Next, XK_KP_Left, XK_KP_Begin,
                                         XK_KP_Right, XK_KP_Home, XK_KP_Up,   XK_KP_Prior};
        return Num ? XK_KP_1 + unsigned(Key - SDLK_KP_1) : Moves[Key - SDLK_KP_1];
    }
    switch (Key) {
    case SDLK_KP_0:
        return Num ? XK_KP_0 : XK_KP_Insert;
    case SDLK_KP_PERIOD:
        return Num ? XK_KP_Decimal : XK_KP_Delete;
    case SDLK_KP_ENTER:
        return XK_KP_Enter;
    case SDLK_RETURN:
        return XK_Return;
    case SDLK_ESCAPE:
        return XK_Escape;
    case SDLK_BACKSPACE:
        return XK_BackSpace;
    case SDLK_TAB:
        return (Mods & KMOD_SHIFT) ? XK_ISO_Left_Tab : XK_Tab;
    case SDLK_DELETE:
        return XK_Delete;
    case SDLK_INSERT:
        return XK_Insert;
    case SDLK_HOME:
        return XK_Home;
    case SDLK_END:
        return XK_End;
    case SDLK_PAGEUP:
        return XK_Prior;
    case SDLK_PAGEDOWN:
        return XK_Next;
    case SDLK_LEFT:
        return XK_Left;
    case SDLK_RIGHT:
        return XK_Right;
    case SDLK_UP:
        return XK_Up;
    case SDLK_DOWN:
        return XK_Down;
    case SDLK_LSHIFT:
        return XK_Shift_L;
    case SDLK_RSHIFT:
        return XK_Shift_R;
    case SDLK_LCTRL:
        return XK_Control_L;
    case SDLK_RCTRL:
        return XK_Control_R;
    case SDLK_LALT:
        return XK_Alt_L;
    case SDLK_RALT:
        return XK_Alt_R;
    case SDLK_LGUI:
        return XK_Super_L;
    case SDLK_RGUI:
        return XK_Super_R;
    case SDLK_CAPSLOCK:
        return XK_Caps_Lock;
    case SDLK_NUMLOCKCLEAR:
        return XK_Num_Lock;
    case SDLK_MENU:
    case SDLK_APPLICATION:
        return XK_Menu;
    default:
        break;
    }
    // Other characters: Latin-1 as it is, the rest in the Unicode range of key symbols.
    if (Key > 0x7F && !(Key & SDLK_SCANCODE_MASK))
        return Key <= 0xFF ? unsigned(Key) : 0x01000000u | unsigned(Key);
    return 0;
}

unsigned X11Modifiers(unsigned Mods) {
    unsigned M = 0;
    if (Mods & KMOD_SHIFT) M |= ShiftMask;
    if (Mods & KMOD_CAPS) M |= LockMask;
    if (Mods & KMOD_CTRL) M |= ControlMask;
    if (Mods & KMOD_ALT) M |= Mod1Mask;
    if (Mods & KMOD_NUM) M |= Mod2Mask;
    if (Mods & KMOD_GUI) M |= Mod4Mask;
    return M;
}
