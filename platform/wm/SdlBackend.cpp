#include "platform/wm/SdlBackend.h"

#include "platform/gfx/GR32Blend.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UITypes.h"
#include "platform/ui/WinUser.h"
#include "platform/wm/DesktopAccessibility.h"
#include "platform/wm/GlibPoll.h"
#include "platform/wm/SdlX11.h"

#include <SDL.h>
#include <SDL_syswm.h>
// Xlib's macros that collide with names of ours.
#undef DefaultScreen
#undef FocusIn
#undef FocusOut
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// The few Xlib calls the backend needs, looked up at run time from the library SDL itself loads,
// so the program links no X library of its own.
struct TXlib {
    void* Lib = nullptr;
    void* (*OpenDisplay)(const char*) = nullptr;
    int (*CloseDisplay)(void*) = nullptr;
    char* (*ResourceManagerString)(void*) = nullptr;
    unsigned long (*InternAtom)(void*, const char*, int) = nullptr;
    unsigned long (*GetSelectionOwner)(void*, unsigned long) = nullptr;
    int (*DefaultScreen)(void*) = nullptr;
    int (*XkbGetAutoRepeatRate)(void*, unsigned int, unsigned int*, unsigned int*) = nullptr;
    int (*MatchVisualInfo)(void*, int, int, int, void*) = nullptr;
    int (*QueryExtension)(void*, const char*, int*, int*, int*) = nullptr;

    bool Load() {
        Lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!Lib) return false;
        OpenDisplay = reinterpret_cast<decltype(OpenDisplay)>(dlsym(Lib, "XOpenDisplay"));
        CloseDisplay = reinterpret_cast<decltype(CloseDisplay)>(dlsym(Lib, "XCloseDisplay"));
        ResourceManagerString =
            reinterpret_cast<decltype(ResourceManagerString)>(dlsym(Lib, "XResourceManagerString"));
        InternAtom = reinterpret_cast<decltype(InternAtom)>(dlsym(Lib, "XInternAtom"));
        GetSelectionOwner = reinterpret_cast<decltype(GetSelectionOwner)>(dlsym(Lib, "XGetSelectionOwner"));
        DefaultScreen = reinterpret_cast<decltype(DefaultScreen)>(dlsym(Lib, "XDefaultScreen"));
        XkbGetAutoRepeatRate =
            reinterpret_cast<decltype(XkbGetAutoRepeatRate)>(dlsym(Lib, "XkbGetAutoRepeatRate"));
        MatchVisualInfo = reinterpret_cast<decltype(MatchVisualInfo)>(dlsym(Lib, "XMatchVisualInfo"));
        QueryExtension = reinterpret_cast<decltype(QueryExtension)>(dlsym(Lib, "XQueryExtension"));
        return OpenDisplay && CloseDisplay;
    }
};

// Xlib's XVisualInfo, as far as we read it.
struct TXVisualInfo {
    void* visual;
    unsigned long visualid;
    int screen;
    int depth;
    int c_class;
    unsigned long red_mask, green_mask, blue_mask;
    int colormap_size;
    int bits_per_rgb;
};

struct TDisplayFacts {
    bool Opened = false; // the display answered
    int Dpi = 0;
    bool Compositor = false;
    bool WindowManager = false;
    bool HaveRepeat = false;
    unsigned RepeatDelayMs = 0, RepeatIntervalMs = 0;
    unsigned long ArgbVisual = 0;
    int XiOpcode = 0;
};

TDisplayFacts ReadDisplayFacts() {
    TDisplayFacts f;
    TXlib x;
    if (!x.Load()) return f;
    void* d = x.OpenDisplay(nullptr);
    if (!d) return f;
    f.Opened = true;
    if (x.ResourceManagerString)
        if (const char* res = x.ResourceManagerString(d)) {
            const char* p = std::strstr(res, "Xft.dpi:");
            if (p) f.Dpi = int(std::lround(std::atof(p + 8)));
        }
    if (x.InternAtom && x.GetSelectionOwner && x.DefaultScreen) {
        std::string cm = "_NET_WM_CM_S" + std::to_string(x.DefaultScreen(d));
        f.Compositor = x.GetSelectionOwner(d, x.InternAtom(d, cm.c_str(), 0)) != 0;
        std::string wm = "WM_S" + std::to_string(x.DefaultScreen(d));
        f.WindowManager = x.GetSelectionOwner(d, x.InternAtom(d, wm.c_str(), 0)) != 0;
    }
    if (f.Compositor && x.MatchVisualInfo && x.DefaultScreen) {
        TXVisualInfo vi{};
        if (x.MatchVisualInfo(d, x.DefaultScreen(d), 32, 4 /* TrueColor */, &vi)) f.ArgbVisual = vi.visualid;
    }
    if (x.QueryExtension) {
        int opcode = 0, ev = 0, err = 0;
        if (x.QueryExtension(d, "XInputExtension", &opcode, &ev, &err)) f.XiOpcode = opcode;
    }
    if (x.XkbGetAutoRepeatRate) {
        unsigned delay = 0, interval = 0;
        if (x.XkbGetAutoRepeatRate(d, 0x0100 /* XkbUseCoreKbd */, &delay, &interval) && interval > 0) {
            f.HaveRepeat = true;
            f.RepeatDelayMs = delay;
            f.RepeatIntervalMs = interval;
        }
    }
    x.CloseDisplay(d);
    // The library stays loaded: what Xlib keeps for itself stays reachable.
    return f;
}

Word VirtualKey(SDL_Keycode k, SDL_Scancode sc) {
    if (k >= SDLK_a && k <= SDLK_z) return Word('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return Word('0' + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return Word(VK_F1 + (k - SDLK_F1));
    switch (k) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_END:
        return VK_END;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_MENU;
    case SDLK_CAPSLOCK:
        return VK_CAPITAL;
    case SDLK_MENU:
    case SDLK_APPLICATION:
        return VK_APPS;
    case SDLK_MINUS:
        return VK_OEM_MINUS;
    case SDLK_EQUALS:
        return VK_OEM_PLUS;
    case SDLK_COMMA:
        return VK_OEM_COMMA;
    case SDLK_PERIOD:
        return VK_OEM_PERIOD;
    default:
        break;
    }
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
        return Word(VK_NUMPAD1 + (sc - SDL_SCANCODE_KP_1));
    if (sc == SDL_SCANCODE_KP_0) return VK_NUMPAD0;
    return 0;
}

Cardinal Mods(Uint16 m) {
    Cardinal s = 0;
    if (m & KMOD_SHIFT) s |= bsShift;
    if (m & KMOD_CTRL) s |= bsCtrl;
    if (m & KMOD_ALT) s |= bsAlt;
    return s;
}

Cardinal Buttons(Uint32 b) {
    Cardinal s = 0;
    if (b & SDL_BUTTON_LMASK) s |= bsLeftButton;
    if (b & SDL_BUTTON_RMASK) s |= bsRightButton;
    if (b & SDL_BUTTON_MMASK) s |= bsMiddleButton;
    return s;
}

SDL_SystemCursor SystemCursor(int c) {
    switch (c) {
    case crIBeam:
        return SDL_SYSTEM_CURSOR_IBEAM;
    case crHandPoint:
        return SDL_SYSTEM_CURSOR_HAND;
    case crSizeNS:
        return SDL_SYSTEM_CURSOR_SIZENS;
    case crSizeWE:
        return SDL_SYSTEM_CURSOR_SIZEWE;
    case crSizeNWSE:
        return SDL_SYSTEM_CURSOR_SIZENWSE;
    case crSizeNESW:
        return SDL_SYSTEM_CURSOR_SIZENESW;
    case crSizeAll:
        return SDL_SYSTEM_CURSOR_SIZEALL;
    case crHourGlass:
        return SDL_SYSTEM_CURSOR_WAIT;
    case crAppStart:
        return SDL_SYSTEM_CURSOR_WAITARROW;
    case crCross:
        return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case crNo:
        return SDL_SYSTEM_CURSOR_NO;
    default:
        return SDL_SYSTEM_CURSOR_ARROW;
    }
}

SDL_HitTestResult HitTestResultOf(int Hit) {
    switch (Hit) {
    case HTCAPTION:
        return SDL_HITTEST_DRAGGABLE;
    case HTLEFT:
        return SDL_HITTEST_RESIZE_LEFT;
    case HTRIGHT:
        return SDL_HITTEST_RESIZE_RIGHT;
    case HTTOP:
        return SDL_HITTEST_RESIZE_TOP;
    case HTBOTTOM:
        return SDL_HITTEST_RESIZE_BOTTOM;
    case HTTOPLEFT:
        return SDL_HITTEST_RESIZE_TOPLEFT;
    case HTTOPRIGHT:
        return SDL_HITTEST_RESIZE_TOPRIGHT;
    case HTBOTTOMLEFT:
        return SDL_HITTEST_RESIZE_BOTTOMLEFT;
    case HTBOTTOMRIGHT:
        return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
    default:
        return SDL_HITTEST_NORMAL;
    }
}

SDL_HitTestResult HitTestCallback(SDL_Window* win, const SDL_Point* area, void* data) {
    auto* self = static_cast<TSdlBackend*>(data);
    auto id = reinterpret_cast<TNativeWindow>(SDL_GetWindowData(win, "tolvix.id"));
    if (!id) return SDL_HITTEST_NORMAL;
    return SDL_HitTestResult(self->FramePressHit(win, id, {area->x, area->y}));
}

} // namespace

TSdlBackend::TSdlBackend(const std::function<void(int Dpi)>& OnDpiKnown) {
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // SDL's default window surface is a GL texture on a display that offers GL, and that surface
    // drops the alpha channel: our layered windows need SDL's plain X11 image, which keeps it. SDL
    // decides this once for all windows.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Our window system captures the mouse itself; SDL's own capture on every press would end a
    // grab of ours when the button comes up.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    TDisplayFacts f = ReadDisplayFacts();
    // Per-pixel alpha needs both a compositor and a 32-bit visual for the windows that use it.
    FCompositor = f.Compositor && f.ArgbVisual != 0;
    FArgbVisual = f.ArgbVisual;
    FWindowManager = f.WindowManager;
    FDpi = f.Dpi > 0 ? f.Dpi : 96;
    if (const char* d = std::getenv("TOLVIX_DPI")) {
        int v = std::atoi(d);
        if (v >= 48 && v <= 960) FDpi = v;
    }
    if (OnDpiKnown && f.Opened) OnDpiKnown(FDpi);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw EOSError(String("SDL: ") + SDL_GetError());
    FWakeEvent = SDL_RegisterEvents(1);
    if (const char* h = SDL_GetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME))
        if (int ms = std::atoi(h); ms > 0) FDoubleClickTime = ms;
    if (f.HaveRepeat) {
        // The system settings' steps: delay 250 ms per step from 250 ms; speed 0..31 for about
        // 2.5 to 30 repeats a second.
        FRepeatDelay = std::clamp(int(std::lround((double(f.RepeatDelayMs) - 250.0) / 250.0)), 0, 3);
        double perSecond = 1000.0 / f.RepeatIntervalMs;
        FRepeatSpeed = std::clamp(int(std::lround((perSecond - 2.5) * 31.0 / 27.5)), 0, 31);
    }
    SDL_StopTextInput();
    FXiOpcode = f.XiOpcode;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

TSdlBackend::~TSdlBackend() {
    for (auto& [id, w] : FWins)
        if (w.Window) SDL_DestroyWindow(w.Window);
    FWins.clear();
    for (auto& [k, c] : FCursors)
        SDL_FreeCursor(c);
    SDL_Quit();
}

TSdlBackend::TWin* TSdlBackend::Find(TNativeWindow W) {
    auto it = FWins.find(W);
    return it == FWins.end() ? nullptr : &it->second;
}

TNativeWindow TSdlBackend::FromSdlId(uint32_t Id) const {
    for (auto& [id, w] : FWins)
        if (w.Window && SDL_GetWindowID(w.Window) == Id) return id;
    return 0;
}

TNativeWindow TSdlBackend::CreateNativeWindow(const TNativeWindowParams& Params) {
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!Params.NativeFrame) flags |= SDL_WINDOW_BORDERLESS;
    // A borderless window that draws its own sizing frame must be resizable for the display too.
    if (Params.Resizable && !Params.Popup) flags |= SDL_WINDOW_RESIZABLE;
    if (Params.TopMost || Params.Popup) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (Params.Popup || !Params.Taskbar) flags |= SDL_WINDOW_SKIP_TASKBAR;
    if (Params.Popup) flags |= SDL_WINDOW_POPUP_MENU;
    TRect b = Params.Bounds;
    bool argb = Params.Layered && FCompositor;
    if (argb) SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, std::to_string(FArgbVisual).c_str());
    SDL_Window* win = SDL_CreateWindow(Params.Title.c_str(), b.Left, b.Top, std::max(1, b.Width()),
                                       std::max(1, b.Height()), flags);
    if (argb) SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, "");
    if (!win) throw EOSError(String("SDL: ") + SDL_GetError());
    TNativeWindow id = FNextId++;
    SDL_SetWindowData(win, "tolvix.id", reinterpret_cast<void*>(id));
    // A window that draws its own frame lets the display move and size it where it says so.
    if (!Params.NativeFrame && !Params.Popup) SDL_SetWindowHitTest(win, HitTestCallback, this);
    TWin& w = FWins[id];
    w.Window = win;
    w.Params = Params;
    ApplyFrameHints(w);
    if (!FRootWatched) {
        // The first window brings the connection the root's changes can be watched on; what was
        // read before it may already be out of date.
        FRootWatched = X11WatchRootWindow(win);
        ForgetMonitors();
    }
    return id;
}

void TSdlBackend::ApplyFrameHints(TWin& W) {
    // Popups are the display's own business (no frame, never managed as windows of the desktop).
    if (W.Params.Popup || !W.Window) return;
    TX11FrameHints H;
    H.Decorated = W.Params.NativeFrame;
    H.Sizeable = W.Params.Resizable;
    H.SystemMenu = W.Params.SystemMenu;
    H.MinimizeBox = W.Params.MinimizeBox;
    H.MaximizeBox = W.Params.MaximizeBox;
    X11SetFrameHints(W.Window, H);
}

void TSdlBackend::SetNativeStyle(TNativeWindow Id, const TNativeWindowParams& Params) {
    TWin* w = Find(Id);
    if (!w) return;
    const bool Resizable = Params.Resizable && !w->Params.Popup;
    if (Resizable != (w->Params.Resizable && !w->Params.Popup))
        SDL_SetWindowResizable(w->Window, Resizable ? SDL_TRUE : SDL_FALSE);
    w->Params.Resizable = Params.Resizable;
    w->Params.SystemMenu = Params.SystemMenu;
    w->Params.MinimizeBox = Params.MinimizeBox;
    w->Params.MaximizeBox = Params.MaximizeBox;
    ApplyFrameHints(*w);
}

void TSdlBackend::PlaceForFrame(TWin& W) {
    // SDL places a new window as if the window manager's frame were nothing: the frame would go
    // where the client area was asked for, and the client area lower and further right. Once it
    // knows the frame (from the first showing on), SDL's moves allow for it.
    if (W.Shown || !W.Params.NativeFrame || !WindowManagerRuns()) return;
    int E[4] = {};
    if (X11FrameExtents(W.Window, 250, E))
        X11MoveWindow(W.Window, W.Params.Bounds.Left - E[0], W.Params.Bounds.Top - E[2]);
}

void TSdlBackend::ReturnKeyboard(TWin& W) {
    // Without a window manager the display leaves the keyboard with nobody when the popup that
    // had it goes: it goes back to the popup's owner, where our own focus still is.
    if (!W.Params.Popup || !W.Window) return;
    SDL_Window* kb = SDL_GetKeyboardFocus();
    if (kb && kb != W.Window) return;
    TWin* owner = Find(W.Params.Owner);
    if (owner && owner->Visible && owner->Window) SDL_SetWindowInputFocus(owner->Window);
}

void TSdlBackend::DestroyNativeWindow(TNativeWindow W) {
    TWin* w = Find(W);
    if (!w) return;
    if (w->Visible) ReturnKeyboard(*w);
    if (w->Window) SDL_DestroyWindow(w->Window);
    FWins.erase(W);
}

void TSdlBackend::ShowNativeWindow(TNativeWindow W, bool Visible, bool Activate) {
    TWin* w = Find(W);
    if (!w) return;
    w->Visible = Visible;
    if (Visible && w->Params.Popup) FLastPopup = W;
    if (Visible) {
        if (!w->Shown && !w->Params.Popup && !w->Params.Layered) {
            // Its first Present puts it on the screen, with the frame in it.
            w->MapPending = true;
            w->ActivatePending = Activate;
            return;
        }
        MapWindow(*w, Activate);
    } else {
        w->MapPending = false;
        ReturnKeyboard(*w);
        SDL_HideWindow(w->Window);
    }
}

void TSdlBackend::MapWindow(TWin& W, bool Activate) {
    W.MapPending = false;
    PlaceForFrame(W);
    SDL_ShowWindow(W.Window);
    if (!W.Shown && W.Params.NativeFrame && WindowManagerRuns()) {
        // A window manager that would not tell the frame before: now SDL knows it.
        int x = 0, y = 0;
        SDL_GetWindowPosition(W.Window, &x, &y);
        if (x != W.Params.Bounds.Left || y != W.Params.Bounds.Top)
            SDL_SetWindowPosition(W.Window, W.Params.Bounds.Left, W.Params.Bounds.Top);
    }
    W.Shown = true;
    if (Activate && !W.Params.Popup) SDL_RaiseWindow(W.Window);
}

void TSdlBackend::MapPendingWindows() {
    for (auto& [id, w] : FWins)
        if (w.MapPending && w.Visible) MapWindow(w, w.ActivatePending);
}

int TSdlBackend::FramePressHit(void* Window, TNativeWindow Id, TPoint Pos) {
    // Without a window manager nobody moves the window for us: our own moving does.
    if (!OnHitTest || !WindowManagerRuns()) return SDL_HITTEST_NORMAL;
    SDL_HitTestResult rc = HitTestResultOf(OnHitTest(Id, Pos));
    if (rc == SDL_HITTEST_NORMAL) return rc;
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(static_cast<SDL_Window*>(Window), &wx, &wy);
    TPoint at{wx + Pos.X, wy + Pos.Y};
    uint32_t now = SDL_GetTicks();
    bool again = FFramePressWindow == Id && now - FFramePressTicks <= uint32_t(FDoubleClickTime) &&
                 std::abs(at.X - FFramePressPos.X) <= 4 && std::abs(at.Y - FFramePressPos.Y) <= 4;
    if (again) {
        FFramePressWindow = 0;
        FDoubleClickWindow = Id;
        return SDL_HITTEST_NORMAL;
    }
    FFramePressWindow = Id;
    FFramePressTicks = now;
    FFramePressPos = at;
    return rc;
}

void TSdlBackend::ApplySizeLimits(TWin& W, TSize Size) {
    TSize min{std::max(1, std::min(W.MinSize.cx, Size.cx)), std::max(1, std::min(W.MinSize.cy, Size.cy))};
    TSize max{W.MaxSize.cx > 0 ? std::max(W.MaxSize.cx, Size.cx) : 16384,
              W.MaxSize.cy > 0 ? std::max(W.MaxSize.cy, Size.cy) : 16384};
    SDL_SetWindowMinimumSize(W.Window, min.cx, min.cy);
    SDL_SetWindowMaximumSize(W.Window, std::max(min.cx, max.cx), std::max(min.cy, max.cy));
}

void TSdlBackend::SetNativeSizeLimits(TNativeWindow W, TSize Min, TSize Max) {
    TWin* w = Find(W);
    if (!w) return;
    w->MinSize = {std::max(1, Min.cx), std::max(1, Min.cy)};
    w->MaxSize = Max;
    ApplySizeLimits(*w, {w->Params.Bounds.Width(), w->Params.Bounds.Height()});
}

void TSdlBackend::SetNativeFullScreen(TNativeWindow W, bool FullScreen) {
    TWin* w = Find(W);
    if (!w) return;
    SDL_SetWindowFullscreen(w->Window, FullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // SDL rewrites the window manager's hints on the way.
    ApplyFrameHints(*w);
}

void TSdlBackend::SetNativeBounds(TNativeWindow W, const TRect& B) {
    TWin* w = Find(W);
    if (!w) return;
    w->Params.Bounds = B;
    if (w->MinSize != TSize{1, 1} || w->MaxSize != TSize{}) ApplySizeLimits(*w, {B.Width(), B.Height()});
    SDL_SetWindowPosition(w->Window, B.Left, B.Top);
    SDL_SetWindowSize(w->Window, std::max(1, B.Width()), std::max(1, B.Height()));
}

void TSdlBackend::SetNativeTitle(TNativeWindow W, const String& Title) {
    if (TWin* w = Find(W)) SDL_SetWindowTitle(w->Window, Title.c_str());
}

void TSdlBackend::SetNativeTopMost(TNativeWindow W, bool TopMost) {
    if (TWin* w = Find(W)) SDL_SetWindowAlwaysOnTop(w->Window, TopMost ? SDL_TRUE : SDL_FALSE);
}

void TSdlBackend::RaiseNativeWindow(TNativeWindow W) {
    TWin* w = Find(W);
    if (w && w->Visible && !w->Params.Popup) SDL_RaiseWindow(w->Window);
}

void TSdlBackend::SetNativeState(TNativeWindow W, TNativeState State) {
    TWin* w = Find(W);
    if (!w) return;
    switch (State) {
    case TNativeState::nsMinimized:
        SDL_MinimizeWindow(w->Window);
        break;
    case TNativeState::nsMaximized:
        // The size comes from our own maximise; the display is only told the state.
        break;
    case TNativeState::nsNormal:
        if (SDL_GetWindowFlags(w->Window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(w->Window);
        break;
    }
}

void TSdlBackend::SetNativeOpacity(TNativeWindow W, Byte Opacity) {
    if (TWin* w = Find(W)) SDL_SetWindowOpacity(w->Window, Opacity / 255.0f);
}

void TSdlBackend::Present(TNativeWindow W, const uint32_t* Pixels, int Width, int Height, int Stride,
                          const TRect& Dirty) {
    TWin* w = Find(W);
    if (!w || !Pixels) return;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w->Window, &ww, &wh);
    if (ww != Width || wh != Height) {
        SDL_SetWindowSize(w->Window, Width, Height);
    }
    SDL_Surface* s = SDL_GetWindowSurface(w->Window);
    if (!s) return;
    int cw = std::min(Width, s->w), ch = std::min(Height, s->h);
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    if (s->format->Amask == 0xFF000000u && s->format->Rmask == 0x00FF0000 && s->format->Bmask == 0x000000FF) {
        // A 32-bit visual under a compositor takes premultiplied colour; in our own byte order a row
        // at a time.
        for (int y = 0; y < ch; ++y)
            PremultiplyLine(
                Pixels + size_t(y) * Stride,
                reinterpret_cast<uint32_t*>(static_cast<Uint8*>(s->pixels) + size_t(y) * s->pitch),
                size_t(cw));
    } else if (s->format->Amask != 0) {
        for (int y = 0; y < ch; ++y) {
            const uint32_t* src = Pixels + size_t(y) * Stride;
            auto* dst = reinterpret_cast<uint32_t*>(static_cast<Uint8*>(s->pixels) + size_t(y) * s->pitch);
            for (int x = 0; x < cw; ++x) {
                uint32_t p = src[x], a = p >> 24;
                uint32_t r = (((p >> 16) & 0xFF) * a + 127) / 255, g = (((p >> 8) & 0xFF) * a + 127) / 255,
                         b = ((p & 0xFF) * a + 127) / 255;
                dst[x] = SDL_MapRGBA(s->format, Uint8(r), Uint8(g), Uint8(b), Uint8(a));
            }
        }
    } else if (s->format->BytesPerPixel == 4 && s->format->Rmask == 0x00FF0000 &&
               s->format->Bmask == 0x000000FF) {
        for (int y = 0; y < ch; ++y)
            std::memcpy(static_cast<Uint8*>(s->pixels) + size_t(y) * s->pitch, Pixels + size_t(y) * Stride,
                        size_t(cw) * 4);
    } else {
        SDL_ConvertPixels(cw, ch, SDL_PIXELFORMAT_ARGB8888, Pixels, Stride * 4, s->format->format, s->pixels,
                          s->pitch);
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (w->MapPending) {
        // The first frame is in the window's image: the window goes on the screen with all of it.
        MapWindow(*w, w->ActivatePending);
        SDL_UpdateWindowSurface(w->Window);
        return;
    }
    TRect d = Dirty;
    IntersectRect(d, d, Rect(0, 0, cw, ch));
    SDL_Rect r{d.Left, d.Top, d.Width(), d.Height()};
    if (r.w > 0 && r.h > 0)
        SDL_UpdateWindowSurfaceRects(w->Window, &r, 1);
    else
        SDL_UpdateWindowSurface(w->Window);
}

bool TSdlBackend::Translate(const void* E, TBackendEvent& Out) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(E);
    Out = TBackendEvent{};
    auto screenPos = [&](uint32_t winId, int x, int y) {
        TNativeWindow id = FromSdlId(winId);
        Out.Window = id;
        int wx = 0, wy = 0;
        if (TWin* w = Find(id)) SDL_GetWindowPosition(w->Window, &wx, &wy);
        Out.ScreenPos = {wx + x, wy + y};
    };
    switch (e.type) {
    case SDL_MOUSEMOTION:
        Out.Kind = TBackendEventKind::MouseMove;
        screenPos(e.motion.windowID, e.motion.x, e.motion.y);
        Out.Shift = PointerMods() | Buttons(e.motion.state);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        Out.Kind = e.type == SDL_MOUSEBUTTONDOWN ? TBackendEventKind::MouseDown : TBackendEventKind::MouseUp;
        screenPos(e.button.windowID, e.button.x, e.button.y);
        Out.Button = e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : 0;
        if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT &&
            e.button.button != SDL_BUTTON_MIDDLE)
            return false;
        Out.Clicks = e.button.clicks;
        if (e.button.button == SDL_BUTTON_LEFT && e.type == SDL_MOUSEBUTTONDOWN) {
            // The first press of this double click went to the display, which counted it.
            if (FDoubleClickWindow && FDoubleClickWindow == Out.Window) Out.Clicks = std::max(2, Out.Clicks);
            FDoubleClickWindow = 0;
            FFramePressWindow = 0;
        }
        Out.Shift = PointerMods();
        return true;
    case SDL_MOUSEWHEEL: {
        Out.Kind = TBackendEventKind::MouseWheel;
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        Out.ScreenPos = {x, y};
        Out.Window = FromSdlId(e.wheel.windowID);
        int dy = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        Out.WheelDelta = dy * WHEEL_DELTA;
        Out.Shift = PointerMods();
        return dy != 0;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        Out.Kind = e.type == SDL_KEYDOWN ? TBackendEventKind::KeyDown : TBackendEventKind::KeyUp;
        Out.Key = VirtualKey(e.key.keysym.sym, e.key.keysym.scancode);
        Out.Repeat = e.key.repeat != 0;
        Out.Shift = Mods(e.key.keysym.mod);
        Out.Window = FromSdlId(e.key.windowID);
        return Out.Key != 0;
    case SDL_TEXTINPUT:
        Out.Kind = TBackendEventKind::TextInput;
        Out.Text = e.text.text;
        return !Out.Text.empty();
    case SDL_TEXTEDITING:
        Out.Kind = TBackendEventKind::TextEditing;
        Out.Text = e.edit.text;
        Out.Cursor = e.edit.start;
        Out.SelLength = e.edit.length;
        return true;
    case SDL_WINDOWEVENT: {
        Out.Window = FromSdlId(e.window.windowID);
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            Out.Kind = TBackendEventKind::CloseRequest;
            return true;
        case SDL_WINDOWEVENT_MOVED:
            Out.Kind = TBackendEventKind::Moved;
            Out.Pos = {e.window.data1, e.window.data2};
            if (TWin* w = Find(Out.Window))
                w->Params.Bounds =
                    Bounds(Out.Pos.X, Out.Pos.Y, w->Params.Bounds.Width(), w->Params.Bounds.Height());
            return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            Out.Kind = TBackendEventKind::Resized;
            Out.Size = {e.window.data1, e.window.data2};
            return true;
        case SDL_WINDOWEVENT_EXPOSED:
            Out.Kind = TBackendEventKind::Exposed;
            return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Out.Kind = TBackendEventKind::FocusIn;
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Without a window manager the display's focus follows every window shown and falls
            // to nobody when one goes: no other program took it. With one, a loss followed by a
            // gain of another of our windows is a move among our own windows.
            if (FocusStaysWithUs() || !WindowManagerRuns()) return false;
            Out.Kind = TBackendEventKind::FocusOut;
            return true;
        case SDL_WINDOWEVENT_LEAVE: {
            Out.Kind = TBackendEventKind::MouseLeave;
            int x = 0, y = 0;
            SDL_GetGlobalMouseState(&x, &y);
            Out.ScreenPos = {x, y};
            return true;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
            Out.Kind = TBackendEventKind::StateChanged;
            Out.State = TNativeState::nsMinimized;
            return true;
        case SDL_WINDOWEVENT_RESTORED:
            Out.Kind = TBackendEventKind::StateChanged;
            Out.State = TNativeState::nsNormal;
            return true;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            ForgetMonitors();
            Out.Kind = TBackendEventKind::DisplayChanged;
            return true;
        case SDL_WINDOWEVENT_HIT_TEST: {
            // The display took the press our hit test gave it.
            Out.Kind = TBackendEventKind::FramePress;
            if (FFramePressWindow == Out.Window) {
                Out.ScreenPos = FFramePressPos;
            } else {
                int x = 0, y = 0;
                SDL_GetGlobalMouseState(&x, &y);
                Out.ScreenPos = {x, y};
            }
            Out.Shift = PointerMods() | bsLeftButton;
            return true;
        }
        default:
            return false;
        }
    }
    case SDL_DISPLAYEVENT:
        ForgetMonitors();
        Out.Kind = TBackendEventKind::DisplayChanged;
        return true;
    case SDL_QUIT:
        Out.Kind = TBackendEventKind::Quit;
        return true;
    case SDL_SYSWMEVENT:
        // SDL passes each X event on just before the events it makes of it.
        if (e.syswm.msg && e.syswm.msg->subsystem == SDL_SYSWM_X11) {
            unsigned m = 0;
            if (X11ChangesMonitors(&e.syswm.msg->msg.x11.event)) ForgetMonitors();
            if (X11EventModifiers(&e.syswm.msg->msg.x11.event, m)) {
                FHaveEventMods = true;
                FEventMods = m;
            }
        }
        return OutsidePress(e.syswm.msg, Out);
    default:
        return false;
    }
}

bool TSdlBackend::WindowManagerRuns() const {
    bool Known = false;
    const bool Runs = X11WindowManagerRuns(AnyWindow(), Known);
    return Known ? Runs : FWindowManager;
}

Cardinal TSdlBackend::PointerMods() const {
    return FHaveEventMods ? FEventMods : Mods(SDL_GetModState());
}

bool TSdlBackend::FocusStaysWithUs() const {
    SDL_Event Queued[64];
    const int N = SDL_PeepEvents(Queued, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < N; ++i)
        if (Queued[i].window.event == SDL_WINDOWEVENT_FOCUS_GAINED && FromSdlId(Queued[i].window.windowID))
            return true;
    return false;
}

bool TSdlBackend::WaitEvent(TBackendEvent& Event, uint32_t TimeoutMs) {
    const bool Forever = TimeoutMs >= 0x7FFFFFFFu;
    const Uint64 Start = SDL_GetTicks64();
    for (bool First = true;; First = false) {
        // What SDL has, and what the X connection has sent meanwhile (SDL reads it in here). Events
        // we do not pass on (unknown ones, keys a screen reader took) are skipped.
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == FWakeEvent || !Translate(&e, Event)) continue;
            if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
                const bool Taken = KeyTakenByAssistiveTechnology(&e);
                if (e.type == SDL_KEYDOWN) FKeyTaken = Taken;
                if (Taken) continue;
            } else if (e.type == SDL_TEXTINPUT && FKeyTaken) {
                continue;
            }
            return true;
        }
        const Uint64 Spent = SDL_GetTicks64() - Start;
        const int Left = Forever ? -1 : Spent >= TimeoutMs ? 0 : int(TimeoutMs - Spent);
        if (Left == 0 && !First) return false;
        // Before the loop sleeps, a window that got no frame yet goes on the screen as it is.
        if (Left != 0) MapPendingWindows();
        // A look without waiting still lets GLib dispatch what is ready.
        bool Woken = false;
        WaitForActivity(Left, Woken);
        // Woken: the message queue has something; the loop looks there first.
        if (Woken) return false;
    }
}

void TSdlBackend::WaitForActivity(int TimeoutMs, bool& Woken) {
    if (FXFd < 0) FXFd = X11ConnectionFd(AnyWindow());
    // Xlib may have read events already (answering another request): they would not wake the poll.
    if (TimeoutMs != 0 && FXFd >= 0 && X11EventsWaiting(AnyWindow())) TimeoutMs = 0;
    // Before the first window the X connection is not known to us: look at SDL now and then.
    if (FXFd < 0 && (TimeoutMs < 0 || TimeoutMs > 100)) TimeoutMs = 100;
    TWaitFd Fds[2] = {{FWake.Fd()}, {FXFd}};
    WaitWithGlib(Fds, FXFd >= 0 ? 2 : 1, TimeoutMs);
    Woken = Fds[0].Ready;
    if (Woken) FWake.Clear();
}

SDL_Window* TSdlBackend::AnyWindow() const {
    for (auto& [Id, W] : FWins)
        if (W.Window) return W.Window;
    return nullptr;
}

void TSdlBackend::Wake() {
    FWake.Signal();
}

TSdlBackend::TWakeFd::TWakeFd() : FFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (FFd < 0) throw EOSError("eventfd: " + String(std::strerror(errno)));
}

TSdlBackend::TWakeFd::~TWakeFd() {
    close(FFd);
}

void TSdlBackend::TWakeFd::Signal() {
    const uint64_t One = 1;
    // Full (it never is: a counter) or interrupted, the wait is woken either way.
    [[maybe_unused]] ssize_t Written = write(FFd, &One, sizeof One);
}

void TSdlBackend::TWakeFd::Clear() {
    uint64_t Count = 0;
    [[maybe_unused]] ssize_t Read = read(FFd, &Count, sizeof Count);
}

bool TSdlBackend::KeyTakenByAssistiveTechnology(const void* E) {
    if (!DesktopAccessibilityRunning()) return false;
    const SDL_KeyboardEvent& K = static_cast<const SDL_Event*>(E)->key;
    TAccKeyEvent A;
    A.Press = K.type == SDL_KEYDOWN;
    // The symbol the keyboard's layout gives the key with its modifiers (Shift+1 is "!"), else
    // our own reading of SDL's key code.
    A.KeySym = X11LayoutKeySym(AnyWindow(), K.keysym.sym, K.keysym.mod);
    if (A.KeySym == 0) A.KeySym = X11KeySym(K.keysym.sym, K.keysym.mod);
    if (A.KeySym == 0) return false;
    A.KeyCode = X11KeyCode(AnyWindow(), A.KeySym);
    A.Modifiers = X11Modifiers(K.keysym.mod);
    A.TimeMs = K.timestamp;
    // What the key types; a key that types nothing goes by its name.
    A.Text = X11KeySymText(A.KeySym);
    if (A.Text.empty()) A.Text = X11KeySymName(A.KeySym);
    return DesktopAccessibilityKey(A);
}

void TSdlBackend::SetCursorShape(int Cursor) {
    if (Cursor == crNone) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    SDL_ShowCursor(SDL_ENABLE);
    SDL_SystemCursor sc = SystemCursor(Cursor);
    SDL_Cursor*& c = FCursors[int(sc)];
    if (!c) c = SDL_CreateSystemCursor(sc);
    if (c) SDL_SetCursor(c);
}

void TSdlBackend::CaptureMouse(bool Capture) {
    FCaptured = Capture;
    SDL_CaptureMouse(Capture ? SDL_TRUE : SDL_FALSE);
}

bool TSdlBackend::OutsidePress(const void* SysWm, TBackendEvent& Out) {
    // A press anywhere on the display reaches us as the input extension's raw event (SDL listens
    // to those on the root window). While a popup of ours holds the mouse, a press beyond all our
    // windows is handed up as a press, so the popup closes as it would with the display's grab.
    const auto* m = static_cast<const SDL_SysWMmsg*>(SysWm);
    if (!FCaptured || !FXiOpcode || !m || m->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = m->msg.x11.event;
    if (x.type != GenericEvent || x.xcookie.extension != FXiOpcode ||
        x.xcookie.evtype != 15 /* XI_RawButtonPress */)
        return false;
    TWin* popup = Find(FLastPopup);
    if (!popup || !popup->Visible) return false;
    int gx = 0, gy = 0;
    Uint32 buttons = SDL_GetGlobalMouseState(&gx, &gy);
    for (auto& [id, w] : FWins) {
        if (!w.Visible) continue;
        int wx = 0, wy = 0, ww = 0, wh = 0;
        SDL_GetWindowPosition(w.Window, &wx, &wy);
        SDL_GetWindowSize(w.Window, &ww, &wh);
        if (gx >= wx && gy >= wy && gx < wx + ww && gy < wy + wh) return false; // SDL reports it
    }
    Out = TBackendEvent{};
    Out.Kind = TBackendEventKind::MouseDown;
    Out.ScreenPos = {gx, gy};
    Out.Button = (buttons & SDL_BUTTON_RMASK) ? 1 : (buttons & SDL_BUTTON_MMASK) ? 2 : 0;
    Out.Shift = PointerMods();
    return true;
}

TPoint TSdlBackend::GetMousePos() {
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return {x, y};
}

void TSdlBackend::StartTextInput(TNativeWindow W, const TRect& CaretRect) {
    int wx = 0, wy = 0;
    if (TWin* w = Find(W)) SDL_GetWindowPosition(w->Window, &wx, &wy);
    SDL_Rect r{CaretRect.Left - wx, CaretRect.Top - wy, CaretRect.Width(), CaretRect.Height()};
    SDL_SetTextInputRect(&r);
    if (!SDL_IsTextInputActive()) SDL_StartTextInput();
}

void TSdlBackend::StopTextInput() {
    if (SDL_IsTextInputActive()) SDL_StopTextInput();
}

String TSdlBackend::GetClipboardText() {
    char* t = SDL_GetClipboardText();
    String s = t ? t : "";
    SDL_free(t);
    return s;
}

void TSdlBackend::SetClipboardText(const String& Text) {
    SDL_SetClipboardText(Text.c_str());
}
bool TSdlBackend::HasClipboardText() {
    return SDL_HasClipboardText() == SDL_TRUE;
}

void TSdlBackend::ForgetMonitors() {
    std::lock_guard<std::mutex> Lock(FMonitorsLock);
    FMonitorsRead = false;
}

std::vector<TMonitorParams> TSdlBackend::Monitors() {
    std::lock_guard<std::mutex> Lock(FMonitorsLock);
    if (FMonitorsRead) return FMonitors;
    std::vector<TMonitorParams> m;
    int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect b, u;
        if (SDL_GetDisplayBounds(i, &b) != 0) continue;
        if (SDL_GetDisplayUsableBounds(i, &u) != 0) u = b;
        TMonitorParams s;
        s.Bounds = Bounds(b.x, b.y, b.w, b.h);
        s.WorkArea = Bounds(u.x, u.y, u.w, u.h);
        s.PixelsPerInch = FDpi;
        s.Primary = i == 0;
        m.push_back(s);
    }
    FMonitors = m;
    FMonitorsRead = true;
    return m;
}

void TSdlBackend::KeyboardRepeat(int& Delay, int& Speed) {
    Delay = FRepeatDelay;
    Speed = FRepeatSpeed;
}

// Asked only where no loop can run the framework's own box (none yet, or it is ending): SDL's box
// stops the whole loop while it is open, GLib's dispatch and with it the screen reader included.
int TSdlBackend::ShowDialog(const TDialogParams& Params) {
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < Params.Buttons.size(); ++i) {
        const auto& b = Params.Buttons[i];
        Uint32 f = 0;
        if (b.Default) f |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (b.Escape) f |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons.push_back({f, int(i), b.Caption.c_str()});
    }
    SDL_MessageBoxData d{};
    switch (Params.Kind) {
    case TDialogKind::dkError:
        d.flags = SDL_MESSAGEBOX_ERROR;
        break;
    case TDialogKind::dkWarning:
        d.flags = SDL_MESSAGEBOX_WARNING;
        break;
    default:
        d.flags = SDL_MESSAGEBOX_INFORMATION;
        break;
    }
    d.flags |= SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    TWin* owner = Find(Params.Owner);
    d.window = owner ? owner->Window : nullptr;
    d.title = Params.Title.c_str();
    d.message = Params.Text.c_str();
    d.numbuttons = int(buttons.size());
    d.buttons = buttons.data();
    int chosen = -1;
    if (SDL_ShowMessageBox(&d, &chosen) != 0) chosen = -1;
    if (chosen >= 0 && size_t(chosen) < Params.Buttons.size()) return Params.Buttons[size_t(chosen)].Result;
    for (const auto& b : Params.Buttons)
        if (b.Escape) return b.Result;
    return Params.Buttons.empty() ? 0 : Params.Buttons.back().Result;
}

bool TSdlBackend::InputQuery(const String& Title, const String& Prompt, String& Value) {
    // SDL has no text box of its own; the program asks nothing that needs one.
    return false;
}

// ---------------------------------------------------------------------------------------------

String InstallWindowSystem(const std::function<void(int Dpi)>& OnDpiKnown) {
    if (dynamic_cast<TSdlBackend*>(Backend())) return Backend()->Name();
    const char* headless = std::getenv("TOLVIX_HEADLESS");
    const char* display = std::getenv("DISPLAY");
    if ((!headless || !*headless) && display && *display) {
        try {
            auto sdl = std::make_unique<TSdlBackend>(OnDpiKnown);
            TSdlBackend* raw = sdl.get();
            SetBackend(std::move(sdl));
            return raw->Name();
        } catch (const std::exception&) {
        }
    }
    SetBackend(std::make_unique<THeadlessBackend>());
    return Backend()->Name();
}
