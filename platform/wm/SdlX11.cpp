#include "platform/wm/SdlX11.h"

#include "platform/ui/Backend.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <chrono>
#include <dlfcn.h>
#include <string>
#include <thread>
#include <vector>

// From platform/rtl/SysUtils.h, whose Time() Xlib's type of that name will not stand beside.
String CodePointToUtf8(char32_t Cp);

namespace {

// Looked up at run time from the library SDL itself loads, so the program links no X library.
struct TXCalls {
    int (*EventsQueued)(Display*, int) = nullptr;
    KeyCode (*KeysymToKeycode)(Display*, KeySym) = nullptr;
    char* (*KeysymToString)(KeySym) = nullptr;
    Bool (*XkbLookupKeySym)(Display*, KeyCode, unsigned, unsigned*, KeySym*) = nullptr;
    Atom (*InternAtom)(Display*, const char*, Bool) = nullptr;
    int (*ChangeProperty)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int) = nullptr;
    int (*GetWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                             unsigned long*, unsigned char**) = nullptr;
    int (*Free)(void*) = nullptr;
    Status (*SendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*Sync)(Display*, Bool) = nullptr;
    int (*Flush)(Display*) = nullptr;
    int (*MoveWindow)(Display*, Window, int, int) = nullptr;
    Window (*RootOf)(Display*) = nullptr;
    Window (*GetSelectionOwner)(Display*, Atom) = nullptr;
    int (*ScreenOf)(Display*) = nullptr;
    Status (*GetWindowAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
    int (*SelectInput)(Display*, Window, long) = nullptr;

    template <typename F> void Load(void* Lib, F& Fn, const char* Name) {
        Fn = reinterpret_cast<F>(dlsym(Lib, Name));
    }
    TXCalls() {
        void* Lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!Lib) return;
        Load(Lib, EventsQueued, "XEventsQueued");
        Load(Lib, KeysymToKeycode, "XKeysymToKeycode");
        Load(Lib, KeysymToString, "XKeysymToString");
        Load(Lib, XkbLookupKeySym, "XkbLookupKeySym");
        Load(Lib, InternAtom, "XInternAtom");
        Load(Lib, ChangeProperty, "XChangeProperty");
        Load(Lib, GetWindowProperty, "XGetWindowProperty");
        Load(Lib, Free, "XFree");
        Load(Lib, SendEvent, "XSendEvent");
        Load(Lib, Sync, "XSync");
        Load(Lib, Flush, "XFlush");
        Load(Lib, MoveWindow, "XMoveWindow");
        Load(Lib, RootOf, "XDefaultRootWindow");
        Load(Lib, GetSelectionOwner, "XGetSelectionOwner");
        Load(Lib, ScreenOf, "XDefaultScreen");
        Load(Lib, GetWindowAttributes, "XGetWindowAttributes");
        Load(Lib, SelectInput, "XSelectInput");
    }
    bool HaveProperties() const {
        return InternAtom && ChangeProperty && GetWindowProperty && Free && SendEvent && Sync && Flush &&
               RootOf;
    }
};

const TXCalls& X() {
    static const TXCalls Calls;
    return Calls;
}

bool WmInfo(SDL_Window* Window, Display*& D, ::Window& W) {
    if (!Window) return false;
    SDL_SysWMinfo Info;
    SDL_VERSION(&Info.version);
    if (!SDL_GetWindowWMInfo(Window, &Info) || Info.subsystem != SDL_SYSWM_X11) return false;
    D = Info.info.x11.display;
    W = Info.info.x11.window;
    return D != nullptr;
}

Display* DisplayOf(SDL_Window* Window) {
    Display* D = nullptr;
    ::Window W = 0;
    return WmInfo(Window, D, W) ? D : nullptr;
}

// A property of 32-bit items; false when the window has none of that type.
bool ReadCardinals(Display* D, ::Window W, Atom Property, Atom Type, std::vector<unsigned long>& Items) {
    Atom ActualType = 0;
    int Format = 0;
    unsigned long Count = 0, After = 0;
    unsigned char* Data = nullptr;
    Items.clear();
    if (X().GetWindowProperty(D, W, Property, 0, 1024, False, Type, &ActualType, &Format, &Count, &After,
                              &Data) != Success)
        return false;
    const bool Ok = Data && ActualType == Type && Format == 32;
    if (Ok) {
        // Xlib hands 32-bit items out as longs.
        const long* L = reinterpret_cast<const long*>(Data);
        Items.assign(L, L + Count);
    }
    if (Data) X().Free(Data);
    return Ok;
}

bool ReadExtents(Display* D, ::Window W, int (&Extents)[4]) {
    std::vector<unsigned long> Items;
    if (!ReadCardinals(D, W, X().InternAtom(D, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, Items) ||
        Items.size() < 4)
        return false;
    for (int i = 0; i < 4; ++i)
        Extents[i] = int(Items[size_t(i)]);
    return true;
}

// The window manager lists the request among what it supports.
bool OffersFrameExtentsRequest(Display* D, Atom Request) {
    std::vector<unsigned long> Atoms;
    if (!ReadCardinals(D, X().RootOf(D), X().InternAtom(D, "_NET_SUPPORTED", False), XA_ATOM, Atoms))
        return false;
    for (unsigned long A : Atoms)
        if (A == Request) return true;
    return false;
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

bool X11WindowManagerRuns(SDL_Window* Window, bool& Known) {
    Display* D = DisplayOf(Window);
    Known = D && X().InternAtom && X().GetSelectionOwner && X().ScreenOf;
    if (!Known) return false;
    // A window manager holds the WM_Sn selection of the screen it manages.
    const std::string Name = "WM_S" + std::to_string(X().ScreenOf(D));
    return X().GetSelectionOwner(D, X().InternAtom(D, Name.c_str(), False)) != 0;
}

namespace {
// The work-area atom of the connection the root is watched on (one display per program).
Display* WatchedDisplay = nullptr;
Atom WorkAreaAtom = 0;
} // namespace

bool X11WatchRootWindow(SDL_Window* Window) {
    Display* D = DisplayOf(Window);
    if (!D || !X().RootOf || !X().GetWindowAttributes || !X().SelectInput || !X().InternAtom) return false;
    const ::Window Root = X().RootOf(D);
    XWindowAttributes A{};
    if (!X().GetWindowAttributes(D, Root, &A)) return false;
    WorkAreaAtom = X().InternAtom(D, "_NET_WORKAREA", False);
    WatchedDisplay = D;
    X().SelectInput(D, Root, A.your_event_mask | PropertyChangeMask | StructureNotifyMask);
    return true;
}

bool X11ChangesMonitors(const void* Event) {
    const XEvent& E = *static_cast<const XEvent*>(Event);
    if (!WatchedDisplay || E.xany.display != WatchedDisplay || !X().RootOf) return false;
    const ::Window Root = X().RootOf(WatchedDisplay);
    switch (E.type) {
    case PropertyNotify:
        return E.xproperty.window == Root && E.xproperty.atom == WorkAreaAtom;
    case ConfigureNotify:
        return E.xconfigure.window == Root;
    default:
        // The screen configuration's own events (RandR) come as SDL's display events.
        return false;
    }
}

void X11SetFrameHints(SDL_Window* Window, const TX11FrameHints& H) {
    Display* D = nullptr;
    ::Window W = 0;
    if (!WmInfo(Window, D, W) || !X().HaveProperties()) return;
    // The Motif window manager hints: flags, functions, decorations, input mode, status.
    enum : long {
        HintFunctions = 1,
        HintDecorations = 2,
        FuncResize = 2,
        FuncMove = 4,
        FuncMinimize = 8,
        FuncMaximize = 16,
        FuncClose = 32,
        DecorBorder = 2,
        DecorResizeH = 4,
        DecorTitle = 8,
        DecorMenu = 16,
        DecorMinimize = 32,
        DecorMaximize = 64,
    };
    long Functions = FuncMove;
    if (H.Sizeable) Functions |= FuncResize;
    if (H.SystemMenu) Functions |= FuncClose;
    if (H.MinimizeBox) Functions |= FuncMinimize;
    if (H.MaximizeBox) Functions |= FuncMaximize;
    long Decorations = 0;
    if (H.Decorated) {
        Decorations = DecorBorder | DecorTitle;
        if (H.Sizeable) Decorations |= DecorResizeH;
        if (H.SystemMenu) Decorations |= DecorMenu;
        if (H.MinimizeBox) Decorations |= DecorMinimize;
        if (H.MaximizeBox) Decorations |= DecorMaximize;
    }
    const long Hints[5] = {HintFunctions | HintDecorations, Functions, Decorations, 0, 0};
    const Atom Motif = X().InternAtom(D, "_MOTIF_WM_HINTS", False);
    X().ChangeProperty(D, W, Motif, Motif, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(Hints), 5);
    X().Flush(D);
}

bool X11FrameExtents(SDL_Window* Window, int TimeoutMs, int (&Extents)[4]) {
    Display* D = nullptr;
    ::Window W = 0;
    if (!WmInfo(Window, D, W) || !X().HaveProperties()) return false;
    if (ReadExtents(D, W, Extents)) return true;
    const Atom Request = X().InternAtom(D, "_NET_REQUEST_FRAME_EXTENTS", False);
    if (TimeoutMs <= 0 || !OffersFrameExtentsRequest(D, Request)) return false;
    XEvent E{};
    E.xclient.type = ClientMessage;
    E.xclient.window = W;
    E.xclient.message_type = Request;
    E.xclient.format = 32;
    X().SendEvent(D, X().RootOf(D), False, SubstructureRedirectMask | SubstructureNotifyMask, &E);
    // The window manager answers by setting the property; its own time, so we look now and then.
    const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    do {
        X().Sync(D, False);
        if (ReadExtents(D, W, Extents)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < End);
    return false;
}

void X11MoveWindow(SDL_Window* Window, int Left, int Top) {
    Display* D = nullptr;
    ::Window W = 0;
    if (!WmInfo(Window, D, W) || !X().MoveWindow || !X().Flush) return;
    X().MoveWindow(D, W, Left, Top);
    X().Flush(D);
}

unsigned X11LayoutKeySym(SDL_Window* Window, int SdlKey, unsigned SdlMods) {
    Display* D = DisplayOf(Window);
    const unsigned Base = X11KeySym(SdlKey, SdlMods);
    if (!D || !Base || !X().KeysymToKeycode || !X().XkbLookupKeySym) return 0;
    const KeyCode Code = X().KeysymToKeycode(D, Base);
    if (!Code) return 0;
    unsigned Consumed = 0;
    KeySym Sym = NoSymbol;
    if (!X().XkbLookupKeySym(D, Code, X11Modifiers(SdlMods), &Consumed, &Sym) || Sym == NoSymbol) return 0;
    return unsigned(Sym);
}

String X11KeySymText(unsigned Sym) {
    uint32_t C = 0;
    if ((Sym >= 0x20 && Sym < 0x7F) || (Sym >= 0xA0 && Sym <= 0xFF))
        C = Sym;
    else if ((Sym & 0xFF000000u) == 0x01000000u)
        C = Sym & 0x00FFFFFFu;
    else if (Sym >= XK_KP_0 && Sym <= XK_KP_9)
        C = '0' + (Sym - XK_KP_0);
    else if (Sym >= XK_KP_Multiply && Sym <= XK_KP_Divide)
        C = "*+,-./"[Sym - XK_KP_Multiply];
    else if (Sym == XK_KP_Equal)
        C = '=';
    else if (Sym == XK_KP_Space)
        C = ' ';
    if (C < 0x20 || C > 0x10FFFF || (C >= 0x7F && C < 0xA0)) return {};
    return CodePointToUtf8(char32_t(C));
}

bool X11EventModifiers(const void* Event, unsigned& Modifiers) {
    const XEvent& E = *static_cast<const XEvent*>(Event);
    unsigned State = 0;
    switch (E.type) {
    case KeyPress:
    case KeyRelease:
        State = E.xkey.state;
        break;
    case ButtonPress:
    case ButtonRelease:
        State = E.xbutton.state;
        break;
    case MotionNotify:
        State = E.xmotion.state;
        break;
    case EnterNotify:
    case LeaveNotify:
        State = E.xcrossing.state;
        break;
    default:
        return false;
    }
    Modifiers = 0;
    if (State & ShiftMask) Modifiers |= bsShift;
    if (State & ControlMask) Modifiers |= bsCtrl;
    if (State & Mod1Mask) Modifiers |= bsAlt;
    return true;
}
