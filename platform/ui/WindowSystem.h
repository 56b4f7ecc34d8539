#pragma once
// The window system's own state and the helpers its units share. Private to platform/ui: everyone
// else reaches windows through WinUser.h.
//
// The units, by job:
//   WindowTable.cpp      the window records and the one state object; creation and destruction,
//                        the tree, the z-order of top-level windows, native windows, styles, text
//   WindowPlacement.cpp  showing and hiding, minimising and maximising, enabling, moving and
//                        sizing, window rectangles and coordinate mapping
//   WindowDefProc.cpp    frame sizes and the client rectangle, the frame's hit test, the default
//                        window procedure
//   WindowPaint.cpp      invalidation, device contexts, the paint tree (where windows are painted)
//   WindowCompose.cpp    composing surfaces and presenting them, screen capture, layered windows
//   WindowFocus.cpp      activation, focus, capture, the input method's area
//   WindowInput.cpp      key state, the cursor, pointer tracking, hit testing, moving and sizing by
//                        the frame, routing backend events into messages, the message pump
//   WindowScreen.cpp     monitors, system metrics and parameters, DPI

#include "platform/gfx/GR32.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/WinUser.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

// One window of the tree.
struct TWindowRecord {
    HWND H = nullptr;
    HWND Parent = nullptr;      // WS_CHILD windows
    HWND Owner = nullptr;       // top-level windows
    std::vector<HWND> Children; // bottom first
    DWORD Style = 0, ExStyle = 0, ClassStyle = 0;
    TRect Rect;   // parent client coordinates (screen for top-level)
    TRect Client; // client area in window coordinates
    TRect Update; // pending invalid client area (client coordinates)
    bool Erase = false;
    bool NcDirty = false;
    String Text;
    bool TrackLeave = false;   // WM_MOUSELEAVE when the pointer leaves the client area
    bool TrackNcLeave = false; // WM_NCMOUSELEAVE when it leaves the non-client area
    bool NoRedraw = false;     // WM_SETREDRAW off: painting waits
    // top-level
    std::unique_ptr<TBitmap32> Surface;
    TNativeWindow Native = 0;
    bool NativeFrame = false;
    TRect Dirty; // surface pixels changed since the last present
    Byte Alpha = 255;
    DWORD LayeredFlags = 0;
    bool LayeredPicture = false;
    TRect RestoreRect;
    Integer Dpi = 0;
    TRect ImeRect;
    bool FullScreen = false; // the native window was told it covers its monitor
    bool Flashed = false;    // FlashWindow shows the caption turned round
};

// Size/move tracking started by a press on a caption or a grip of a window without a native frame.
struct TSizeMoveTrack {
    HWND Wnd = nullptr;
    LRESULT Hit = 0;
    TPoint Start;
    TRect StartRect;
};

// A device context handed out by GetDC, GetWindowDC or BeginPaint, until ReleaseDC.
struct TDeviceContext {
    HWND Wnd = nullptr;
    std::unique_ptr<TCanvas> Canvas;
};

// The message pump of a program with windows: the backend's waits and events, and painting
// whenever the queue runs dry.
class TWindowPump : public TMessagePump {
public:
    // The program ends its own threads before its statics go, but a thread a process abandons (a
    // worker a test leaves in its probes) may still wake the main thread: once this pump is gone it
    // must reach the default one, not a destroyed object.
    ~TWindowPump() override {
        if (MessagePump() == this) SetMessagePump(nullptr);
    }
    void Wait(Cardinal TimeoutMs) override;
    void Wake() override;
    bool PumpBackendEvents() override;

private:
    bool Drain();
};

// Everything the window system knows beyond the windows' own records, in one place.
struct TWindowSystem {
    std::unordered_map<HWND, std::unique_ptr<TWindowRecord>> Windows;
    std::vector<HWND> TopLevels; // z-order, bottom first
    HWND Active = nullptr;
    HWND Focus = nullptr;
    HWND Capture = nullptr;
    bool AppActive = false;
    HWND PointerWindow = nullptr;  // the window last under the pointer
    LRESULT PointerHit = HTCLIENT; // and the part of it the pointer was over
    HCURSOR Cursor = crArrow;
    std::map<HDC, TDeviceContext> DCs;
    Byte Keys[256] = {}; // bit 7 down, bit 0 toggled
    TMouseTrackHook MouseTrackHook;
    TKeyPreviewHook KeyPreviewHook;
    bool Composing = false; // an input method composition is open
    bool InPaint = false;   // a paint pass is running
    TSizeMoveTrack SizeMove;
    // The press being routed was taken by the display, which moves or sizes the window itself.
    bool DisplayTakesPress = false;
    // The window the display is moving or sizing after such a press, until the button is up.
    HWND DisplayDrag = nullptr;
    TWindowPump Pump;
};

// Owned by WindowTable.cpp.
extern TWindowSystem GWindowSystem;

// ---- records and geometry (WindowTable.cpp) ------------------------------------------------------

// The record of a window of the tree; null for 0, a destroyed window or one not of the tree.
inline TWindowRecord* RecordOf(HWND wnd) {
    if (!wnd) return nullptr;
    auto it = GWindowSystem.Windows.find(wnd);
    return it == GWindowSystem.Windows.end() ? nullptr : it->second.get();
}

inline bool IsTopLevel(const TWindowRecord* win) {
    return !(win->Style & WS_CHILD);
}

// The top-level window whose surface Win paints into.
inline TWindowRecord* TopLevelOf(TWindowRecord* win) {
    while (win && !IsTopLevel(win))
        win = RecordOf(win->Parent);
    return win;
}
inline const TWindowRecord* TopLevelOf(const TWindowRecord* win) {
    return TopLevelOf(const_cast<TWindowRecord*>(win));
}

// The window rectangle in its own coordinates, (0, 0, width, height).
inline TRect WindowArea(const TWindowRecord* win) {
    return Bounds(0, 0, win->Rect.Width(), win->Rect.Height());
}
// The client rectangle in client coordinates, (0, 0, width, height).
inline TRect ClientArea(const TWindowRecord* win) {
    return Bounds(0, 0, win->Client.Width(), win->Client.Height());
}
// Whether the window keeps a non-client area (a frame, a border) around its client area.
inline bool HasNonClientArea(const TWindowRecord* win) {
    return win->Client != WindowArea(win);
}

// Where the window rectangle's origin lies on its top-level window's surface.
TPoint OriginOnSurface(const TWindowRecord* win);
// The window rectangle and the client rectangle on the top-level surface.
TRect WindowOnSurface(const TWindowRecord* win);
TRect ClientOnSurface(const TWindowRecord* win);
// The window rectangle's origin on the screen.
TPoint ScreenOrigin(const TWindowRecord* win);
// The window and every ancestor carry WS_VISIBLE.
bool IsVisibleWithAncestors(const TWindowRecord* win);
// Whether Wnd is Root or one of Root's descendants (false for 0).
bool IsInSubtree(HWND wnd, HWND root);
void EraseHandle(std::vector<HWND>& list, HWND wnd);

// ---- native windows and z-order (WindowTable.cpp) -------------------------------------------------

bool HasNativeFrame(const TWindowRecord* win);
// The rectangle the native window shows: the client area where the display draws the frame.
TRect NativeRect(const TWindowRecord* win);
void EnsureNativeWindow(TWindowRecord* win);
void ReleaseNativeWindow(TWindowRecord* win);
void SyncNativeBounds(TWindowRecord* win);
TWindowRecord* RecordOfNative(TNativeWindow native);
// Puts a top-level window at the top of its band (top-most or not), its owned windows above it.
void RaiseInZOrder(HWND wnd);

// ---- frame (WindowDefProc.cpp) --------------------------------------------------------------------

// Asks the window for its client rectangle (WM_NCCALCSIZE) and keeps the answer.
void RecalcClientRect(TWindowRecord* win);
// The smallest and largest outer size the window takes while it is sized (WM_GETMINMAXINFO).
void TrackSizeLimits(TWindowRecord* win, TSize& Min, TSize& Max);

// ---- invalidation (WindowPaint.cpp) ---------------------------------------------------------------

// Adds R (client coordinates; all of the client area when null) to the window's update region, and
// with Children to that of the visible children it overlaps.
void InvalidateArea(TWindowRecord* win, const TRect* r, bool erase, bool children);
// What the window covers (in its parent, or of the layered windows over it on the screen) must be
// drawn again.
void InvalidateUnder(TWindowRecord* win);

// ---- surfaces (WindowCompose.cpp) -----------------------------------------------------------------

// Notes surface pixels of a top-level window that changed since it was last presented.
void MarkSurfaceDirty(TWindowRecord* top, const TRect& r);
// Hands the changed part of a top-level window's surface to the backend.
void PresentSurface(TWindowRecord* top);

// ---- activation (WindowFocus.cpp) -----------------------------------------------------------------

// Makes Top the active top-level window (0: none of ours), with the messages that go with it.
void ActivateTopLevel(HWND top, WPARAM how);
// The next window to activate when Gone stops being active.
HWND NextToActivate(HWND gone);
