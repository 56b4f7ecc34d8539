// Where a window is and whether it shows: showing and hiding, minimising and maximising, enabling,
// moving, sizing and z-order within the parent, window rectangles and coordinate mapping.

#include "platform/ui/WindowSystem.h"

#include <algorithm>

// ---- showing ------------------------------------------------------------------------------------

namespace {
void ApplyNativeState(TWindowRecord* win, TNativeState state) {
    if (win->Native) Backend()->SetNativeState(win->Native, state);
}

void SetMaximized(TWindowRecord* win, bool on) {
    if (on == ((win->Style & WS_MAXIMIZE) != 0)) return;
    if (on) {
        win->RestoreRect = win->Rect;
        TMinMaxInfo mm;
        TMonitorInfo mi;
        GetMonitorInfo(MonitorFromWindow(win->H), mi);
        mm.ptMaxPosition = {0, 0};
        mm.ptMaxSize = {mi.rcWork.Width(), mi.rcWork.Height()};
        mm.ptMinTrackSize = {0, 0};
        mm.ptMaxTrackSize = {mi.rcMonitor.Width() + 2 * NC_FRAME_WIDTH,
                             mi.rcMonitor.Height() + 2 * NC_FRAME_WIDTH};
        SendMessage(win->H, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
        if (!RecordOf(win->H)) return;
        win->Style |= WS_MAXIMIZE;
        Integer cx = std::min(mm.ptMaxSize.X, mm.ptMaxTrackSize.X),
                cy = std::min(mm.ptMaxSize.Y, mm.ptMaxTrackSize.Y);
        // The maximised position is relative to the work area, as on Windows.
        SetWindowPos(win->H, nullptr, mi.rcWork.Left + mm.ptMaxPosition.X, mi.rcWork.Top + mm.ptMaxPosition.Y, cx,
                     cy, SWP_NOZORDER | SWP_FRAMECHANGED);
        ApplyNativeState(win, TNativeState::nsMaximized);
    } else {
        win->Style &= ~WS_MAXIMIZE;
        TRect restore = win->RestoreRect;
        SetWindowPos(win->H, nullptr, restore.Left, restore.Top, restore.Width(), restore.Height(),
                     SWP_NOZORDER | SWP_FRAMECHANGED);
        ApplyNativeState(win, TNativeState::nsNormal);
    }
}
} // namespace

bool ShowWindow(HWND Wnd, Integer CmdShow) {
    TWindowRecord* win = RecordOf(Wnd);
    if (!win) return false;
    bool was = (win->Style & WS_VISIBLE) != 0;
    bool show = CmdShow != SW_HIDE;
    bool activate = IsTopLevel(win) && CmdShow != SW_SHOWNA && CmdShow != SW_SHOWNOACTIVATE &&
                    CmdShow != SW_SHOWMINNOACTIVE && CmdShow != SW_MINIMIZE && CmdShow != SW_HIDE &&
                    !(win->ExStyle & WS_EX_NOACTIVATE);
    if (show != was) {
        SendMessage(Wnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
        if (!(win = RecordOf(Wnd))) return was;
        if (show) {
            win->Style |= WS_VISIBLE;
            InvalidateArea(win, nullptr, true, true);
            win->NcDirty = true;
            if (IsTopLevel(win)) {
                EnsureNativeWindow(win);
                RaiseInZOrder(Wnd);
                Backend()->ShowNativeWindow(win->Native, true, activate);
            }
        } else {
            if (IsTopLevel(win) && win->Native) Backend()->ShowNativeWindow(win->Native, false, false);
            InvalidateUnder(win);
            win->Style &= ~WS_VISIBLE;
            if (IsInSubtree(GWindowSystem.Capture, Wnd)) ReleaseCapture();
            if (IsInSubtree(GWindowSystem.Focus, Wnd)) {
                if (IsTopLevel(win))
                    GWindowSystem.Focus = nullptr;
                else
                    SetFocus(win->Parent);
            }
            if (GWindowSystem.Active == Wnd) ActivateTopLevel(NextToActivate(Wnd), WA_ACTIVE);
        }
    }
    if (!(win = RecordOf(Wnd))) return was;
    if (IsTopLevel(win)) {
        switch (CmdShow) {
        case SW_SHOWMAXIMIZED:
            if (win->Style & WS_MINIMIZE) win->Style &= ~WS_MINIMIZE;
            SetMaximized(win, true);
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            if (!(win->Style & WS_MINIMIZE)) {
                win->Style |= WS_MINIMIZE;
                ApplyNativeState(win, TNativeState::nsMinimized);
                SendMessage(Wnd, WM_SIZE, SIZE_MINIMIZED, 0);
                if (GWindowSystem.Active == Wnd) ActivateTopLevel(NextToActivate(Wnd), WA_ACTIVE);
            }
            break;
        case SW_RESTORE:
            if (win->Style & WS_MINIMIZE) {
                win->Style &= ~WS_MINIMIZE;
                ApplyNativeState(win, (win->Style & WS_MAXIMIZE) ? TNativeState::nsMaximized
                                                                 : TNativeState::nsNormal);
                SendMessage(Wnd, WM_SIZE, (win->Style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                            MAKELPARAM(Word(win->Client.Width()), Word(win->Client.Height())));
                InvalidateArea(win, nullptr, true, true);
            } else if (win->Style & WS_MAXIMIZE) {
                SetMaximized(win, false);
            }
            break;
        default:
            break;
        }
        if ((win = RecordOf(Wnd)) && activate && show) ActivateTopLevel(Wnd, WA_ACTIVE);
    }
    return was;
}

bool IsWindowVisible(HWND Wnd) {
    TWindowRecord* win = RecordOf(Wnd);
    return win && IsVisibleWithAncestors(win);
}

bool IsIconic(HWND Wnd) {
    TWindowRecord* win = RecordOf(Wnd);
    return win && (win->Style & WS_MINIMIZE);
}

bool IsZoomed(HWND Wnd) {
    TWindowRecord* win = RecordOf(Wnd);
    return win && (win->Style & WS_MAXIMIZE);
}

// ---- enabling -----------------------------------------------------------------------------------

bool EnableWindow(HWND Wnd, bool Enable) {
    TWindowRecord* win = RecordOf(Wnd);
    if (!win) return false;
    bool wasDisabled = (win->Style & WS_DISABLED) != 0;
    if (wasDisabled == !Enable) return wasDisabled;
    if (Enable)
        win->Style &= ~WS_DISABLED;
    else {
        win->Style |= WS_DISABLED;
        if (IsInSubtree(GWindowSystem.Focus, Wnd)) {
            if (IsTopLevel(win)) {
                HWND focus = GWindowSystem.Focus;
                GWindowSystem.Focus = nullptr;
                SendMessage(focus, WM_KILLFOCUS, 0, 0);
            } else {
                SetFocus(nullptr);
            }
        }
        if (GWindowSystem.Capture == Wnd) ReleaseCapture();
    }
    SendMessage(Wnd, WM_ENABLE, Enable ? 1 : 0, 0);
    return wasDisabled;
}

bool IsWindowEnabled(HWND Wnd) {
    TWindowRecord* win = RecordOf(Wnd);
    return win && !(win->Style & WS_DISABLED);
}

// ---- moving, sizing, z-order --------------------------------------------------------------------

namespace {
// Moves a window in its z-order as SetWindowPos's InsertAfter says.
void ApplyZOrder(TWindowRecord* win, HWND insertAfter) {
    HWND wnd = win->H;
    if (IsTopLevel(win)) {
        if (insertAfter == HWND_TOPMOST)
            win->ExStyle |= WS_EX_TOPMOST;
        else if (insertAfter == HWND_NOTOPMOST)
            win->ExStyle &= ~WS_EX_TOPMOST;
        if (win->Native && (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST))
            Backend()->SetNativeTopMost(win->Native, (win->ExStyle & WS_EX_TOPMOST) != 0);
        if (insertAfter == HWND_BOTTOM) {
            EraseHandle(GWindowSystem.TopLevels, wnd);
            GWindowSystem.TopLevels.insert(GWindowSystem.TopLevels.begin(), wnd);
        } else {
            RaiseInZOrder(wnd);
            if (win->Native) Backend()->RaiseNativeWindow(win->Native);
        }
    } else if (TWindowRecord* parent = RecordOf(win->Parent)) {
        std::vector<HWND>& siblings = parent->Children;
        EraseHandle(siblings, wnd);
        if (insertAfter == HWND_BOTTOM)
            siblings.insert(siblings.begin(), wnd);
        else if (insertAfter == HWND_TOP || !RecordOf(insertAfter))
            siblings.push_back(wnd);
        else {
            // Just below InsertAfter: before it in paint order.
            auto it = std::find(siblings.begin(), siblings.end(), insertAfter);
            siblings.insert(it, wnd);
        }
    }
}
} // namespace

bool SetWindowPos(HWND Wnd, HWND InsertAfter, Integer X, Integer Y, Integer CX, Integer CY, UINT Flags) {
    TWindowRecord* win = RecordOf(Wnd);
    if (!win) return false;
    TWindowPos wp{Wnd, InsertAfter, X, Y, std::max(0, CX), std::max(0, CY), Flags};
    if (Flags & SWP_NOMOVE) {
        wp.x = win->Rect.Left;
        wp.y = win->Rect.Top;
    }
    if (Flags & SWP_NOSIZE) {
        wp.cx = win->Rect.Width();
        wp.cy = win->Rect.Height();
    }
    SendMessage(Wnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(win = RecordOf(Wnd))) return false;
    TRect newRect = Bounds(wp.x, wp.y, std::max(0, wp.cx), std::max(0, wp.cy));
    bool moved = newRect.TopLeft() != win->Rect.TopLeft();
    bool sized = newRect.Width() != win->Rect.Width() || newRect.Height() != win->Rect.Height();
    bool vis = (win->Style & WS_VISIBLE) != 0;
    bool zorder = !(wp.flags & SWP_NOZORDER);
    if ((moved || sized || zorder) && vis && !(wp.flags & SWP_NOREDRAW)) InvalidateUnder(win);
    win->Rect = newRect;
    if (zorder) ApplyZOrder(win, wp.hwndInsertAfter);
    if (sized || (wp.flags & SWP_FRAMECHANGED)) RecalcClientRect(win);
    if (!(win = RecordOf(Wnd))) return false;
    if (IsTopLevel(win) && (moved || sized || (wp.flags & SWP_FRAMECHANGED))) SyncNativeBounds(win);
    if (vis && (moved || sized || zorder || (wp.flags & SWP_FRAMECHANGED)) && !(wp.flags & SWP_NOREDRAW)) {
        InvalidateArea(win, nullptr, true, true);
        win->NcDirty = true;
        if (IsTopLevel(win)) MarkSurfaceDirty(win, WindowArea(win));
    }
    SendMessage(Wnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(win = RecordOf(Wnd))) return false;
    if (sized)
        SendMessage(Wnd, WM_SIZE, (win->Style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                    MAKELPARAM(Word(win->Client.Width()), Word(win->Client.Height())));
    if ((win = RecordOf(Wnd)) && moved)
        SendMessage(Wnd, WM_MOVE, 0, MAKELPARAM(Word(win->Rect.Left), Word(win->Rect.Top)));
    if ((win = RecordOf(Wnd)) && (Flags & SWP_SHOWWINDOW))
        ShowWindow(Wnd, (Flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if ((win = RecordOf(Wnd)) && (Flags & SWP_HIDEWINDOW)) ShowWindow(Wnd, SW_HIDE);
    // A top-level window that moved onto a monitor of another density is told so.
    if ((win = RecordOf(Wnd)) && IsTopLevel(win) && (moved || sized)) {
        Integer dpi = Integer(GetDpiForWindow(Wnd));
        if (win->Dpi == 0)
            win->Dpi = dpi;
        else if (dpi != win->Dpi) {
            win->Dpi = dpi;
            TRect suggested = win->Rect;
            SendMessage(Wnd, WM_DPICHANGED, MAKEWPARAM(Word(dpi), Word(dpi)),
                        reinterpret_cast<LPARAM>(&suggested));
        }
    }
    return true;
}

bool MoveWindow(HWND Wnd, Integer X, Integer Y, Integer Width, Integer Height, bool Repaint) {
    return SetWindowPos(Wnd, nullptr, X, Y, Width, Height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (Repaint ? 0 : SWP_NOREDRAW));
}

bool BringWindowToTop(HWND Wnd) {
    return SetWindowPos(Wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// ---- rectangles and coordinates -----------------------------------------------------------------

bool GetWindowRect(HWND Wnd, TRect& R) {
    TWindowRecord* win = RecordOf(Wnd);
    if (!win) return false;
    TPoint origin = ScreenOrigin(win);
    R = Bounds(origin.X, origin.Y, win->Rect.Width(), win->Rect.Height());
    return true;
}

bool GetClientRect(HWND Wnd, TRect& R) {
    TWindowRecord* win = RecordOf(Wnd);
    if (!win) return false;
    R = ClientArea(win);
    return true;
}

TRect WindowBounds(HWND Wnd) {
    TWindowRecord* win = RecordOf(Wnd);
    return win ? win->Rect : TRect{};
}

bool ClientToScreen(HWND Wnd, TPoint& P) {
    TWindowRecord* win = RecordOf(Wnd);
    if (!win) return false;
    TPoint origin = ScreenOrigin(win);
    P = {P.X + origin.X + win->Client.Left, P.Y + origin.Y + win->Client.Top};
    return true;
}

bool ScreenToClient(HWND Wnd, TPoint& P) {
    TWindowRecord* win = RecordOf(Wnd);
    if (!win) return false;
    TPoint origin = ScreenOrigin(win);
    P = {P.X - origin.X - win->Client.Left, P.Y - origin.Y - win->Client.Top};
    return true;
}

Integer MapWindowPoints(HWND From, HWND To, TPoint* Points, Integer Count) {
    for (Integer i = 0; i < Count; ++i) {
        if (From) ClientToScreen(From, Points[i]);
        if (To) ScreenToClient(To, Points[i]);
    }
    return Count;
}
