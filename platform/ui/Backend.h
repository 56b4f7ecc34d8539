#pragma once
// The window-system backend: a flat set of native window operations plus an event source. It owns
// no policy: focus, activation, z-order, hit testing and painting are decided by the framework above
// it, which talks to the backend only through this interface. One backend is chosen at start.

#include "platform/rtl/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The backend's name for one native window; 0 is none.
using TNativeWindow = uintptr_t;

struct TNativeWindowParams {
    // Screen rectangle the native window shows: the client area when the display draws the frame,
    // the whole window otherwise.
    TRect Bounds;
    String Title;
    bool NativeFrame = false; // the display draws caption and border
    bool Resizable = false;   // the display may size it (its frame's grips, or our hit test)
    // What the display's frame and its window menu offer: closing, minimising, maximising.
    bool SystemMenu = false;
    bool MinimizeBox = false;
    bool MaximizeBox = false;
    bool TopMost = false;
    bool Popup = false;   // no taskbar entry, never takes activation from the display
    bool Layered = false; // presented pixels carry per-pixel alpha / the window has an opacity
    bool Taskbar = true;  // shows a taskbar button (main form, unowned forms)
    TNativeWindow Owner = 0;
};

enum class TNativeState { nsNormal, nsMinimized, nsMaximized };

enum class TBackendEventKind {
    None,
    Quit,         // the session ends
    CloseRequest, // the frame's close box
    Moved,        // Pos: new screen position of the shown rectangle
    Resized,      // Size: new size of the shown rectangle
    StateChanged, // State
    MouseMove,
    MouseDown,
    MouseUp,
    MouseWheel,
    MouseLeave, // the pointer left the native window
    KeyDown,
    KeyUp,
    TextInput,   // Text: committed text (UTF-8)
    TextEditing, // Text: composition string, Cursor, SelLength
    FocusIn,     // the display focused the native window (the framework decides what it means)
    FocusOut,
    Exposed, // the native window needs its pixels again
    DisplayChanged,
    // The display took a left press on the caption or a grip of a borderless window to move or
    // size the window itself (the framework's hit test said so): ScreenPos says where. Neither
    // the press nor its release comes as a MouseDown or MouseUp.
    FramePress,
};

// Modifier and button state bits carried by input events.
enum : Cardinal {
    bsShift = 1,
    bsCtrl = 2,
    bsAlt = 4,
    bsLeftButton = 8,
    bsRightButton = 16,
    bsMiddleButton = 32,
};

struct TBackendEvent {
    TBackendEventKind Kind = TBackendEventKind::None;
    TNativeWindow Window = 0; // 0: the framework finds the window under ScreenPos itself
    TPoint ScreenPos;         // pointer events: position on the screen
    TPoint Pos;               // Moved: the new position
    TSize Size;               // Resized: the new size
    TNativeState State = TNativeState::nsNormal;
    int Button = 0;     // 0 left, 1 right, 2 middle
    int Clicks = 1;     // 2 for a double click
    int WheelDelta = 0; // 120 per notch, positive away from the user
    Word Key = 0;       // a virtual-key code (VK_*)
    bool Repeat = false;
    Cardinal Shift = 0; // bs* bits held during the event
    String Text;
    int Cursor = 0;
    int SelLength = 0;
};

struct TMonitorParams {
    TRect Bounds;
    TRect WorkArea;
    int PixelsPerInch = 96;
    bool Primary = false;
};

enum class TDialogKind { dkWarning, dkError, dkInformation, dkConfirmation, dkCustom };

struct TDialogButtonParams {
    String Caption;
    int Result = 0;       // the modal result the button answers
    bool Default = false; // Return chooses it
    bool Escape = false;  // Escape or closing the box chooses it
};

struct TDialogParams {
    TDialogKind Kind = TDialogKind::dkInformation;
    String Title;
    String Text;
    std::vector<TDialogButtonParams> Buttons;
    TNativeWindow Owner = 0;
};

class TWindowBackend {
public:
    virtual ~TWindowBackend() = default;

    virtual String Name() const = 0;

    // Native windows.
    virtual TNativeWindow CreateNativeWindow(const TNativeWindowParams& Params) = 0;
    virtual void DestroyNativeWindow(TNativeWindow W) = 0;
    virtual void ShowNativeWindow(TNativeWindow W, bool Visible, bool Activate) = 0;
    virtual void SetNativeBounds(TNativeWindow W, const TRect& Bounds) = 0;
    virtual void SetNativeTitle(TNativeWindow W, const String& Title) = 0;
    virtual void SetNativeTopMost(TNativeWindow W, bool TopMost) = 0;
    virtual void RaiseNativeWindow(TNativeWindow W) = 0;
    virtual void SetNativeState(TNativeWindow W, TNativeState State) = 0;
    virtual void SetNativeOpacity(TNativeWindow W, Byte Opacity) = 0;
    // The window's styles changed: Resizable, SystemMenu, MinimizeBox and MaximizeBox of Params
    // apply from now on (the kind of window, framed or not, stays as created).
    virtual void SetNativeStyle(TNativeWindow W, const TNativeWindowParams& Params) {}
    // Hands the window its pixels: straight-alpha 0xAARRGGBB rows of Stride pixels covering the
    // shown rectangle; Dirty says which part changed.
    virtual void Present(TNativeWindow W, const uint32_t* Pixels, int Width, int Height, int Stride,
                         const TRect& Dirty) = 0;
    // True when presented alpha really shows through (a compositor runs).
    virtual bool PerPixelAlphaAvailable() const = 0;
    // True when the display moves and sizes windows that have its frame (a window manager runs);
    // otherwise the framework does it from the non-client presses.
    virtual bool DisplayMovesFramedWindows() const { return true; }

    // Events. WaitEvent returns false when nothing arrived within TimeoutMs (0 = just look).
    virtual bool WaitEvent(TBackendEvent& Event, uint32_t TimeoutMs) = 0;
    // Ends a WaitEvent early; callable from any thread.
    virtual void Wake() = 0;

    // Pointer.
    virtual void SetCursorShape(int Cursor) = 0;
    virtual void CaptureMouse(bool Capture) = 0;
    virtual TPoint GetMousePos() = 0;

    // Text input (IME): where the composition window goes, in screen coordinates.
    virtual void StartTextInput(TNativeWindow W, const TRect& CaretRect) = 0;
    virtual void StopTextInput() = 0;

    // Clipboard text (UTF-8).
    virtual String GetClipboardText() = 0;
    virtual void SetClipboardText(const String& Text) = 0;
    virtual bool HasClipboardText() = 0;

    // Screen facts.
    virtual std::vector<TMonitorParams> Monitors() = 0;
    // The display's auto-repeat as the system settings: delay 0..3 (250 ms steps from 250 ms),
    // speed 0..31 (about 2.5 to 30 repeats a second).
    virtual void KeyboardRepeat(int& Delay, int& Speed) = 0;

    // True when message boxes are to be the framework's own modal forms, drawn like every window
    // of ours, read by screen readers and shown while the loop keeps running; ShowDialog is then
    // asked only where no loop can run one.
    virtual bool FrameworkDialogs() const { return false; }
    // A modal message box; answers the Result of the chosen button.
    virtual int ShowDialog(const TDialogParams& Params) = 0;
    // A modal one-line text query; false when cancelled.
    virtual bool InputQuery(const String& Title, const String& Prompt, String& Value) = 0;

    // The smallest and largest size the display may give the window while it sizes it; 0 in a
    // field: no limit.
    virtual void SetNativeSizeLimits(TNativeWindow W, TSize Min, TSize Max) {}
    // The window covers its monitor above the desktop's own panels, or stops doing so.
    virtual void SetNativeFullScreen(TNativeWindow W, bool FullScreen) {}
    // Milliseconds within which a second press makes a double click.
    virtual int DoubleClickTime() const { return 500; }

    // Asked synchronously by backends that let the display move and size borderless windows:
    // the framework answers the window's hit code (HT*) for a point in the shown rectangle.
    std::function<int(TNativeWindow, TPoint)> OnHitTest;
};

// The backend in use. Without one installed the headless backend is created on first use, so
// tests of every layer run without a display and without set-up.
TWindowBackend* Backend();
// Installs a backend (before any window exists); returns the previous one.
std::unique_ptr<TWindowBackend> SetBackend(std::unique_ptr<TWindowBackend> B);
