#pragma once
// The SDL2 backend on X11: one native window per top-level window of ours. Forms with the
// display's frame get it; the others are borderless and let the display move and size them through
// SDL's hit-test callback. Popups are borderless, top-most and skip the taskbar. Keyboard input is
// handed up as it comes: which of our windows it is for is decided by our own focus model.

#include "platform/ui/Backend.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>

struct SDL_Window;
struct SDL_Cursor;

class TSdlBackend : public TWindowBackend {
public:
    // Throws EOSError when SDL cannot open the display.
    // The display's DPI is known well before SDL has started (which takes a while): OnDpiKnown
    // hears it then, on this thread, for work that can go on meanwhile.
    explicit TSdlBackend(const std::function<void(int Dpi)>& OnDpiKnown = {});
    ~TSdlBackend() override;

    String Name() const override { return "sdl2"; }

    TNativeWindow CreateNativeWindow(const TNativeWindowParams& Params) override;
    void DestroyNativeWindow(TNativeWindow W) override;
    void ShowNativeWindow(TNativeWindow W, bool Visible, bool Activate) override;
    void SetNativeBounds(TNativeWindow W, const TRect& Bounds) override;
    void SetNativeTitle(TNativeWindow W, const String& Title) override;
    void SetNativeTopMost(TNativeWindow W, bool TopMost) override;
    void RaiseNativeWindow(TNativeWindow W) override;
    void SetNativeState(TNativeWindow W, TNativeState State) override;
    void SetNativeOpacity(TNativeWindow W, Byte Opacity) override;
    void SetNativeStyle(TNativeWindow W, const TNativeWindowParams& Params) override;
    void Present(TNativeWindow W, const uint32_t* Pixels, int Width, int Height, int Stride,
                 const TRect& Dirty) override;
    bool PerPixelAlphaAvailable() const override { return FCompositor; }
    bool DisplayMovesFramedWindows() const override { return WindowManagerRuns(); }
    void SetNativeSizeLimits(TNativeWindow W, TSize Min, TSize Max) override;
    void SetNativeFullScreen(TNativeWindow W, bool FullScreen) override;
    int DoubleClickTime() const override { return FDoubleClickTime; }

    bool WaitEvent(TBackendEvent& Event, uint32_t TimeoutMs) override;
    void Wake() override;

    void SetCursorShape(int Cursor) override;
    void CaptureMouse(bool Capture) override;
    TPoint GetMousePos() override;

    void StartTextInput(TNativeWindow W, const TRect& CaretRect) override;
    void StopTextInput() override;

    String GetClipboardText() override;
    void SetClipboardText(const String& Text) override;
    bool HasClipboardText() override;

    std::vector<TMonitorParams> Monitors() override;
    void KeyboardRepeat(int& Delay, int& Speed) override;

    bool FrameworkDialogs() const override { return true; }
    int ShowDialog(const TDialogParams& Params) override;
    bool InputQuery(const String& Title, const String& Prompt, String& Value) override;

    // The display's density: TOLVIX_DPI, else Xft.dpi, else 96.
    int DisplayDpi() const { return FDpi; }

    // The hit test asked at a left press on a borderless window (SDL asks at nothing else): the
    // SDL answer for the framework's hit code. A second press on the frame within the double-click
    // time is let through, so the window sees the double click the display would otherwise eat.
    int FramePressHit(void* Window, TNativeWindow Id, TPoint Pos);

private:
    struct TWin {
        SDL_Window* Window = nullptr;
        TNativeWindowParams Params;
        bool Visible = false;
        TSize MinSize{1, 1}, MaxSize; // the size limits the display keeps to (MaxSize 0: none)
        bool Shown = false;           // shown once: SDL knows the window manager's frame since
        // Shown for the first time, but kept off the screen until its first frame is there, so
        // that it never shows up empty; with it, whether showing it activates it.
        bool MapPending = false;
        bool ActivatePending = false;
    };
    // Puts the window on the screen (the frame placed first where one comes).
    void MapWindow(TWin& W, bool Activate);
    // Windows still waiting for their first frame go on the screen as they are.
    void MapPendingWindows();
    // The window manager's decorations and functions for W, from its styles.
    void ApplyFrameHints(TWin& W);
    // Before a framed window is first shown: its frame goes where the client area stays where asked.
    void PlaceForFrame(TWin& W);
    // Asked of the display each time: a window manager may start or end while we run.
    bool WindowManagerRuns() const;
    // The display's focus moves to another of our windows: its gain is queued already.
    bool FocusStaysWithUs() const;
    // Applies W's size limits, widened as far as Size needs (our own placing is never clamped).
    void ApplySizeLimits(TWin& W, TSize Size);
    TWin* Find(TNativeWindow W);
    TNativeWindow FromSdlId(uint32_t Id) const;
    bool Translate(const void* SdlEvent, TBackendEvent& Out);
    bool OutsidePress(const void* SysWm, TBackendEvent& Out);
    void ReturnKeyboard(TWin& W);
    // The wait (WaitEvent): one poll over the X connection, the wake descriptor and GLib's.
    SDL_Window* AnyWindow() const;
    void WaitForActivity(int TimeoutMs, bool& Woken);
    // Offers a key to assistive technologies first; true when one took it.
    bool KeyTakenByAssistiveTechnology(const void* SdlEvent);

    // A descriptor that Wake makes readable, from any thread.
    class TWakeFd {
    public:
        TWakeFd();
        ~TWakeFd();
        int Fd() const { return FFd; }
        void Signal();
        void Clear();

    private:
        int FFd = -1;
    };
    TWakeFd FWake;
    int FXFd = -1;          // the X connection's, once a window tells it
    bool FKeyTaken = false; // the last key press went to an assistive technology (and its text too)
    // The modifiers of the last X input event, which SDL's pointer events do not carry: SDL's own
    // state is already that of the last event it read, which may lie far ahead of the one handled.
    bool FHaveEventMods = false;
    Cardinal FEventMods = 0;
    Cardinal PointerMods() const;

    std::map<TNativeWindow, TWin> FWins;
    TNativeWindow FNextId = 1;
    std::map<int, SDL_Cursor*> FCursors;
    uint32_t FWakeEvent = 0;
    bool FCompositor = false;
    bool FWindowManager = false;
    int FDpi = 96;
    // The monitors as last read: SDL asks the X server for the work area every time, and the
    // screen is asked for its DPI and work area many times while a window is built. Dropped on
    // every change the display reports (a monitor added or moved, the work area changed).
    std::mutex FMonitorsLock;
    std::vector<TMonitorParams> FMonitors;
    bool FMonitorsRead = false;
    bool FRootWatched = false; // the root window's changes reach us
    void ForgetMonitors();
    int FRepeatDelay = 1, FRepeatSpeed = 31;
    unsigned long FArgbVisual = 0;
    bool FCaptured = false;       // a window of ours holds the mouse
    int FXiOpcode = 0;            // the X input extension, whose raw presses we watch
    TNativeWindow FLastPopup = 0; // the popup shown last
    int FDoubleClickTime = 500;
    // The last press the display took on a window's frame, for the double click.
    TNativeWindow FFramePressWindow = 0;
    uint32_t FFramePressTicks = 0;
    TPoint FFramePressPos;
    // The next press of this window is the second of a double click.
    TNativeWindow FDoubleClickWindow = 0;
};

// Chooses the backend once at start, before any window exists: SDL2 when a display is there
// (DISPLAY set and TOLVIX_HEADLESS not), else the headless one. Calling it again keeps the SDL2
// backend in place. Answers the backend's name. OnDpiKnown: see TSdlBackend (never called for the
// headless backend).
String InstallWindowSystem(const std::function<void(int Dpi)>& OnDpiKnown = {});
