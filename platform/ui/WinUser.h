#pragma once
// The windowing half of the window system: a tree of windows over the message core's handles,
// each with bounds, styles, an update region and a device context, composed into one surface per
// top-level window; activation, focus, capture and the routing of the backend's input into window
// messages. The names and values are the Win32 ones the toolkit is written against.
//
// Coordinates: a top-level window's rectangle is in screen pixels, a child's in its parent's
// client coordinates. Every window of one top-level tree paints into that top-level's surface,
// parents before children; the surface is handed to the backend after each paint pass.
//
// The implementation is split by job into the Window*.cpp units of this folder; WindowSystem.h
// lists them (painting is WindowPaint.cpp, focus WindowFocus.cpp, input WindowInput.cpp, ...).

#include "platform/gfx/Graphics.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UITypes.h"
#include "platform/ui/Windows.h"

#include <functional>
#include <vector>

class TCanvas;
class TBitmap32;

// A device context is a canvas on the top-level surface, with the window's origin and clip.
using HDC = TCanvas*;
using HCURSOR = intptr_t;  // a cursor number (crArrow, crIBeam, ...)
using HMONITOR = intptr_t; // 1-based monitor index; 0 none
using COLORREF = DWORD;

// ---- styles -------------------------------------------------------------------------------------

constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000; // WS_BORDER | WS_DLGFRAME
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr DWORD WS_EX_LAYERED = 0x00080000;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;

constexpr Integer GWL_STYLE = -16;
constexpr Integer GWL_EXSTYLE = -20;

// Window class style bits a window can carry (set with SetClassStyle).
constexpr DWORD CS_VREDRAW = 0x0001;
constexpr DWORD CS_HREDRAW = 0x0002;
constexpr DWORD CS_DBLCLKS = 0x0008;
constexpr DWORD CS_SAVEBITS = 0x0800;
constexpr DWORD CS_DROPSHADOW = 0x00020000;

// ---- ShowWindow, SetWindowPos, RedrawWindow ----------------------------------------------------

constexpr Integer SW_HIDE = 0;
constexpr Integer SW_SHOWNORMAL = 1;
constexpr Integer SW_NORMAL = 1;
constexpr Integer SW_SHOWMINIMIZED = 2;
constexpr Integer SW_SHOWMAXIMIZED = 3;
constexpr Integer SW_MAXIMIZE = 3;
constexpr Integer SW_SHOWNOACTIVATE = 4;
constexpr Integer SW_SHOW = 5;
constexpr Integer SW_MINIMIZE = 6;
constexpr Integer SW_SHOWMINNOACTIVE = 7;
constexpr Integer SW_SHOWNA = 8;
constexpr Integer SW_RESTORE = 9;

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;

inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);

constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;

// GetAncestor / GetWindow.
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;
constexpr UINT GW_OWNER = 4;

// ---- message parameter records -----------------------------------------------------------------

struct TWindowPos {
    HWND hwnd = nullptr;
    HWND hwndInsertAfter = nullptr;
    Integer x = 0, y = 0, cx = 0, cy = 0;
    UINT flags = 0;
};

// WM_NCCALCSIZE: rgrc[0] comes in as the proposed window rectangle and goes out as its client
// rectangle (both in the parent's coordinates, the screen for a top-level window).
struct TNCCalcSizeParams {
    TRect rgrc[3];
    TWindowPos* lppos = nullptr;
};

struct TMinMaxInfo {
    TPoint ptReserved;
    TPoint ptMaxSize;
    TPoint ptMaxPosition;
    TPoint ptMinTrackSize;
    TPoint ptMaxTrackSize;
};

struct TPaintStruct {
    HDC hdc = nullptr;
    bool fErase = false;
    TRect rcPaint;
};

struct TCreateStruct {
    void* lpCreateParams = nullptr;
    HWND hwndParent = nullptr;
    Integer cy = 0, cx = 0, y = 0, x = 0;
    DWORD style = 0;
    String lpszName;
    DWORD dwExStyle = 0;
};

// WM_IME_COMPOSITION carries the composition string in LParam as a pointer to this record.
struct TImeComposition {
    String Text;        // UTF-8, the string being composed (empty when it ends)
    Integer Cursor = 0; // in code points
    Integer SelLength = 0;
};

struct TMonitorInfo {
    TRect rcMonitor;
    TRect rcWork;
    bool Primary = false;
    Integer PixelsPerInch = 96;
};

constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_NONCLIENT = 0x00000010;
constexpr DWORD TME_QUERY = 0x40000000;
constexpr DWORD TME_CANCEL = 0x80000000;
struct TTrackMouseEvent {
    DWORD dwFlags = 0;
    HWND hwndTrack = nullptr;
    DWORD dwHoverTime = 400;
};

constexpr DWORD LWA_COLORKEY = 0x1;
constexpr DWORD LWA_ALPHA = 0x2;
constexpr DWORD ULW_COLORKEY = 0x1;
constexpr DWORD ULW_ALPHA = 0x2;
constexpr DWORD ULW_OPAQUE = 0x4;

constexpr UINT SPI_GETKEYBOARDSPEED = 0x000A;
constexpr UINT SPI_GETKEYBOARDDELAY = 0x0016;
constexpr UINT SPI_GETWORKAREA = 0x0030;

constexpr Integer SM_CXSCREEN = 0;
constexpr Integer SM_CYSCREEN = 1;
constexpr Integer SM_CXVSCROLL = 2;
constexpr Integer SM_CYHSCROLL = 3;
constexpr Integer SM_CYCAPTION = 4;
constexpr Integer SM_CXBORDER = 5;
constexpr Integer SM_CYBORDER = 6;
constexpr Integer SM_CXDLGFRAME = 7;
constexpr Integer SM_CYDLGFRAME = 8;
constexpr Integer SM_CYVTHUMB = 9;
constexpr Integer SM_CXICON = 11;
constexpr Integer SM_CYICON = 12;
constexpr Integer SM_CXCURSOR = 13;
constexpr Integer SM_CYCURSOR = 14;
constexpr Integer SM_CXFRAME = 32;
constexpr Integer SM_CYFRAME = 33;
constexpr Integer SM_CXSIZEFRAME = 32;
constexpr Integer SM_CYSIZEFRAME = 33;
constexpr Integer SM_CXMINTRACK = 34;
constexpr Integer SM_CYMINTRACK = 35;
constexpr Integer SM_CXDOUBLECLK = 36;
constexpr Integer SM_CYDOUBLECLK = 37;
constexpr Integer SM_CXDRAG = 68;
constexpr Integer SM_CYDRAG = 69;
constexpr Integer SM_CMONITORS = 80;
constexpr Integer SM_CXPADDEDBORDER = 92;

// Frame sizes the default non-client handling reserves (the system's at 96 dpi, padding included).
constexpr Integer NC_CAPTION_HEIGHT = 23;
constexpr Integer NC_FRAME_WIDTH = 8;

// ---- windows ------------------------------------------------------------------------------------

// Makes a window of our tree. Style WS_CHILD: Parent is the parent window and the rectangle is in
// its client coordinates; otherwise Parent is the owner (or 0) and the rectangle is on the screen.
// The window gets WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE and WM_MOVE before this returns;
// with WS_VISIBLE it is then shown. Destroy it with DestroyWindow (children go first).
// OnAllocated learns the handle before the first message reaches Proc.
HWND CreateWindowEx(DWORD ExStyle, const String& WindowName, DWORD Style, Integer X, Integer Y, Integer Width,
                    Integer Height, HWND Parent, TWndMethod Proc, void* CreateParams = nullptr,
                    const std::function<void(HWND)>& OnAllocated = {});
// The default answer of a window to a message (non-client metrics, hit testing, mouse
// activation, system commands, cursors, printing, closing).
void DefWindowProc(HWND Wnd, TMessage& Message);
LRESULT DefWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
// Whether the window is one of this tree (made by CreateWindowEx and not yet destroyed).
bool IsTreeWindow(HWND Wnd);

HWND GetParent(HWND Wnd); // the parent of a child, the owner of a top-level window
HWND SetParent(HWND Wnd, HWND NewParent);
HWND GetAncestor(HWND Wnd, UINT Flags);
HWND GetWindow(HWND Wnd, UINT Cmd);
bool IsChild(HWND Parent, HWND Wnd);
// Children in z-order, topmost first (as GetWindow(GW_CHILD) then GW_HWNDNEXT walks them).
std::vector<HWND> GetChildWindows(HWND Wnd);
// Our top-level windows, topmost first.
std::vector<HWND> GetTopLevelWindows();

bool ShowWindow(HWND Wnd, Integer CmdShow);
bool IsWindowVisible(HWND Wnd); // itself and every ancestor
bool IsIconic(HWND Wnd);
bool IsZoomed(HWND Wnd);
bool EnableWindow(HWND Wnd, bool Enable); // answers whether it was disabled before
bool IsWindowEnabled(HWND Wnd);
bool SetWindowPos(HWND Wnd, HWND InsertAfter, Integer X, Integer Y, Integer CX, Integer CY, UINT Flags);
bool MoveWindow(HWND Wnd, Integer X, Integer Y, Integer Width, Integer Height, bool Repaint = true);
bool BringWindowToTop(HWND Wnd);
bool GetWindowRect(HWND Wnd, TRect& R); // screen
bool GetClientRect(HWND Wnd, TRect& R); // (0, 0, width, height)
TRect WindowBounds(HWND Wnd);           // in the parent's client coordinates (screen for top-level)
bool ClientToScreen(HWND Wnd, TPoint& P);
bool ScreenToClient(HWND Wnd, TPoint& P);
Integer MapWindowPoints(HWND From, HWND To, TPoint* Points, Integer Count);
DWORD GetWindowLong(HWND Wnd, Integer Index);
DWORD SetWindowLong(HWND Wnd, Integer Index, DWORD Value);
DWORD GetClassStyle(HWND Wnd);
void SetClassStyle(HWND Wnd, DWORD Style);
bool SetWindowText(HWND Wnd, const String& Text);
String GetWindowText(HWND Wnd);
HWND WindowFromPoint(TPoint ScreenPoint);
HWND ChildWindowFromPoint(HWND Parent, TPoint ClientPoint);

// ---- painting -----------------------------------------------------------------------------------

bool InvalidateRect(HWND Wnd, const TRect* R, bool Erase);
bool ValidateRect(HWND Wnd, const TRect* R);
bool RedrawWindow(HWND Wnd, const TRect* R, UINT Flags);
bool UpdateWindow(HWND Wnd);
// The pending update rectangle in client coordinates; false when nothing is pending.
bool GetUpdateRect(HWND Wnd, TRect& R, bool Erase = false);
HDC BeginPaint(HWND Wnd, TPaintStruct& PS);
bool EndPaint(HWND Wnd, const TPaintStruct& PS);
// A device context of the client area (GetDC) or the whole window (GetWindowDC), clipped to what
// of the window is visible; release it with ReleaseDC.
HDC GetDC(HWND Wnd);
HDC GetWindowDC(HWND Wnd);
Integer ReleaseDC(HWND Wnd, HDC DC);
// Fills R (logical coordinates) of a device context with an opaque colour (alpha 255) through its
// clip: the fast way for the plain rectangles window painting is made of. (The canvas's FillRect
// keeps the alpha GDI-style and is slower.)
void FillDCRect(HDC DC, const TRect& R, TColor Color);
// Copies SrcRect of a 32-bit bitmap (all of it when null) to (X, Y) of a device context through
// its clip, all four channels, as BitBlt from a 32-bit DIB does.
void BitBltToDC(HDC DC, Integer X, Integer Y, const TBitmap32& Src, const TRect* SrcRect = nullptr);
// Runs every pending WM_NCPAINT / WM_ERASEBKGND / WM_PAINT of every window and hands the changed
// surfaces to the backend. The message pump calls it whenever the queue runs dry.
void PaintPendingWindows();
bool HasPendingPaint();
// The composed picture of a top-level window (its whole rectangle), as last painted.
const TBitmap32* WindowSurface(HWND TopLevel);
// Prints a window into a device context (WM_PRINT with the given PRF_* flags).
void PrintWindow(HWND Wnd, HDC DC, LPARAM Flags);
// Composes the visible top-level windows (layered ones blended) under ScreenRect into Dst, which is
// resized to the rectangle; what none of our windows covers is black.
void CaptureScreenArea(const TRect& ScreenRect, TBitmap32& Dst);

// ---- layered windows ----------------------------------------------------------------------------

bool SetLayeredWindowAttributes(HWND Wnd, COLORREF Key, Byte Alpha, DWORD Flags);
bool GetLayeredWindowAttributes(HWND Wnd, COLORREF* Key, Byte* Alpha, DWORD* Flags);
// Replaces the window's picture with Src (straight alpha, used per pixel with ULW_ALPHA) scaled by
// Alpha, and moves/sizes the window when Dst/Size are given. The window then gets no WM_PAINT.
bool UpdateLayeredWindow(HWND Wnd, const TPoint* Dst, const TSize* Size, const TBitmap32* Src,
                         const TPoint* SrcPos, Byte Alpha, DWORD Flags);

// ---- activation, focus, capture, cursor, keyboard -----------------------------------------------

HWND GetActiveWindow();
HWND SetActiveWindow(HWND Wnd);
HWND GetForegroundWindow();
bool SetForegroundWindow(HWND Wnd);
// Flashes the caption once: Invert shows it the other way (WM_NCACTIVATE with the state turned
// round); without Invert it shows as the window's activation says again.
bool FlashWindow(HWND Wnd, bool Invert);
// Whether one of our windows is active (the application is active).
bool ApplicationActive();
HWND GetFocus();
HWND SetFocus(HWND Wnd); // answers the window that had the focus
HWND GetCapture();
HWND SetCapture(HWND Wnd);
bool ReleaseCapture();
bool TrackMouseEvent(TTrackMouseEvent& Event);
HCURSOR LoadCursor(TCursor Cursor);
HCURSOR SetCursor(HCURSOR Cursor);
HCURSOR GetCursor();
bool GetCursorPos(TPoint& P);
// Key state as Windows reports it: bit 15 set while down, bit 0 toggles with each press.
short GetKeyState(Integer VirtKey);
short GetAsyncKeyState(Integer VirtKey);
TShiftState KeyboardStateToShiftState();
// Where the input method shows its composition, in the window's client coordinates.
void SetImeCompositionRect(HWND Wnd, const TRect& R);

// ---- screen -------------------------------------------------------------------------------------

Integer GetSystemMetrics(Integer Index);
bool SystemParametersInfo(UINT Action, UINT Param, void* Value, UINT WinIni = 0);
HMONITOR MonitorFromPoint(TPoint P);
HMONITOR MonitorFromWindow(HWND Wnd);
HMONITOR MonitorFromRect(const TRect& R);
bool GetMonitorInfo(HMONITOR M, TMonitorInfo& Info);
Integer MonitorCount();
UINT GetDpiForWindow(HWND Wnd);
// Milliseconds within which a second press at about the same place makes a double click.
UINT GetDoubleClickTime();

// ---- input routing ------------------------------------------------------------------------------

// Turns one backend event into window messages.
void DispatchBackendEvent(const TBackendEvent& Event);
// The hit code (HT*) of the point P of a native window's shown rectangle, asked by backends that
// let the display move and size borderless windows.
int NativeHitTest(TNativeWindow N, TPoint P);
// Installs the framework's message pump (the backend's waits and events, painting when the queue
// runs dry). Called once the first window exists; safe to call again.
void InstallWindowPump();

// Called after each pointer event with the window under the pointer (0: none of ours), the
// screen point and whether a button went down; the control layer tracks mouse enter and leave
// with it.
using TMouseTrackHook = std::function<void(HWND Under, TPoint Screen, bool Press)>;
void SetMouseTrackHook(TMouseTrackHook Hook);
// Called for each key message before it is dispatched; true swallows it (the control layer sends
// the CN_ notifications with it).
using TKeyPreviewHook = std::function<bool(HWND Target, UINT Msg, WPARAM WParam, LPARAM LParam)>;
void SetKeyPreviewHook(TKeyPreviewHook Hook);
