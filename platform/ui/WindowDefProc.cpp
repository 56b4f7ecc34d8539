// What a window does with a message its own procedure leaves alone: the frame's sizes and the
// client rectangle, the frame's hit test, mouse activation, cursors, moving and sizing by the
// frame, system commands, closing, printing.

#include "platform/ui/WindowSystem.h"

#include "platform/gfx/StateSavers.h"

#include <algorithm>

// ---- frame sizes and the client rectangle -------------------------------------------------------

namespace {
struct TFrameSizes {
    Integer L = 0, T = 0, R = 0, B = 0;
};

// What the default non-client handling reserves on each side.
TFrameSizes DefaultFrameSizes(const TWindowRecord* win) {
    TFrameSizes frame;
    if (IsTopLevel(win)) {
        if (win->Style & (WS_THICKFRAME | WS_DLGFRAME))
            frame = {NC_FRAME_WIDTH, NC_FRAME_WIDTH, NC_FRAME_WIDTH, NC_FRAME_WIDTH};
        else if (win->Style & WS_BORDER)
            frame = {1, 1, 1, 1};
        if ((win->Style & WS_CAPTION) == WS_CAPTION) frame.T += NC_CAPTION_HEIGHT;
    } else if (win->Style & WS_BORDER) {
        frame = {1, 1, 1, 1};
    }
    if (win->ExStyle & WS_EX_CLIENTEDGE) {
        frame.L += 2;
        frame.T += 2;
        frame.R += 2;
        frame.B += 2;
    }
    return frame;
}
} // namespace

void RecalcClientRect(TWindowRecord* win) {
    TNCCalcSizeParams params;
    params.rgrc[0] = win->Rect;
    params.rgrc[1] = win->Rect;
    params.rgrc[2] = win->Client;
    HWND wnd = win->H;
    SendMessage(wnd, WM_NCCALCSIZE, 1, reinterpret_cast<LPARAM>(&params));
    if (!RecordOf(wnd)) return;
    TRect client = params.rgrc[0];
    OffsetRect(client, -win->Rect.Left, -win->Rect.Top);
    if (client.Right < client.Left) client.Right = client.Left;
    if (client.Bottom < client.Top) client.Bottom = client.Top;
    win->Client = client;
}

void TrackSizeLimits(TWindowRecord* win, TSize& Min, TSize& Max) {
    // The system's defaults, which the window may change.
    TMinMaxInfo mm;
    TMonitorInfo mi;
    GetMonitorInfo(MonitorFromWindow(win->H), mi);
    mm.ptMaxSize = {mi.rcWork.Width(), mi.rcWork.Height()};
    mm.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mm.ptMaxTrackSize = {mi.rcMonitor.Width() + 2 * NC_FRAME_WIDTH, mi.rcMonitor.Height() + 2 * NC_FRAME_WIDTH};
    SendMessage(win->H, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
    Min = {std::max(0, mm.ptMinTrackSize.X), std::max(0, mm.ptMinTrackSize.Y)};
    Max = {std::max(Min.cx, mm.ptMaxTrackSize.X), std::max(Min.cy, mm.ptMaxTrackSize.Y)};
}

// ---- the frame's hit test -----------------------------------------------------------------------

namespace {
LRESULT DefaultHitTest(TWindowRecord* win, TPoint screen) {
    TPoint origin = ScreenOrigin(win);
    TPoint local{screen.X - origin.X, screen.Y - origin.Y};
    TRect whole = WindowArea(win);
    if (!whole.Contains(local)) return HTNOWHERE;
    if (win->Client.Contains(local)) return HTCLIENT;
    if (!IsTopLevel(win)) return HTBORDER;
    TFrameSizes frame = DefaultFrameSizes(win);
    Integer border =
        (win->Style & (WS_THICKFRAME | WS_DLGFRAME)) ? NC_FRAME_WIDTH : (win->Style & WS_BORDER ? 1 : 0);
    bool left = local.X < border, right = local.X >= whole.Right - border, top = local.Y < border,
         bottom = local.Y >= whole.Bottom - border;
    if ((win->Style & WS_THICKFRAME) && !(win->Style & WS_MAXIMIZE)) {
        if (top && left) return HTTOPLEFT;
        if (top && right) return HTTOPRIGHT;
        if (bottom && left) return HTBOTTOMLEFT;
        if (bottom && right) return HTBOTTOMRIGHT;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
        if (top) return HTTOP;
        if (bottom) return HTBOTTOM;
    }
    if ((win->Style & WS_CAPTION) == WS_CAPTION && local.Y >= border && local.Y < frame.T) return HTCAPTION;
    return HTBORDER;
}

TCursor CursorForHit(LRESULT hit) {
    switch (hit) {
    case HTLEFT:
    case HTRIGHT:
        return crSizeWE;
    case HTTOP:
    case HTBOTTOM:
        return crSizeNS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        return crSizeNWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        return crSizeNESW;
    default:
        return crArrow;
    }
}

// Frames the display does not draw get a plain one.
void PaintPlainFrame(TWindowRecord* win) {
    HWND wnd = win->H;
    HDC dc = GetWindowDC(wnd);
    dc->Brush().SetColor(win->Parent ? clBtnShadow : clActiveBorder);
    TRect whole = WindowArea(win);
    const TRect& client = win->Client;
    {
        TDCStateSaver saved(dc);
        dc->FillRect({whole.Left, whole.Top, whole.Right, client.Top});
        dc->FillRect({whole.Left, client.Bottom, whole.Right, whole.Bottom});
        dc->FillRect({whole.Left, client.Top, client.Left, client.Bottom});
        dc->FillRect({client.Right, client.Top, whole.Right, client.Bottom});
    }
    ReleaseDC(wnd, dc);
}

// WM_PRINT's children: each prints itself at its place in the device context, clipped to it.
void PrintChildren(TWindowRecord* win, HDC dc, const TMessage& M) {
    for (HWND childWnd : win->Children) {
        TWindowRecord* child = RecordOf(childWnd);
        if (!child || !(child->Style & WS_VISIBLE)) continue;
        TDCStateSaver saved(dc);
        dc->MoveOrigin(child->Rect.Left + child->Client.Left, child->Rect.Top + child->Client.Top);
        dc->IntersectClipRect(ClientArea(child));
        SendMessage(childWnd, WM_PRINT, M.WParam, M.LParam & ~PRF_CHECKVISIBLE);
    }
}
} // namespace

// ---- the default window procedure ---------------------------------------------------------------

void DefWindowProc(HWND Wnd, TMessage& M) {
    TWindowRecord* win = RecordOf(Wnd);
    M.Result = 0;
    if (!win) return;
    switch (M.Msg) {
    case WM_NCCREATE:
        M.Result = 1;
        break;
    case WM_SETREDRAW:
        win->NoRedraw = M.WParam == 0;
        break;
    case WM_NCCALCSIZE: {
        auto* params = reinterpret_cast<TNCCalcSizeParams*>(M.LParam);
        if (!params) break;
        TFrameSizes frame = DefaultFrameSizes(win);
        params->rgrc[0].Left += frame.L;
        params->rgrc[0].Top += frame.T;
        params->rgrc[0].Right -= frame.R;
        params->rgrc[0].Bottom -= frame.B;
        break;
    }
    case WM_NCHITTEST:
        M.Result = DefaultHitTest(win, LParamToPoint(M.LParam));
        break;
    case WM_NCPAINT:
        if (!win->NativeFrame && HasNonClientArea(win)) PaintPlainFrame(win);
        break;
    case WM_NCACTIVATE:
        M.Result = 1;
        break;
    case WM_ACTIVATE:
        if (LOWORD(M.WParam) != WA_INACTIVE && !HIWORD(M.WParam) && !IsInSubtree(GWindowSystem.Focus, Wnd))
            SetFocus(Wnd);
        break;
    case WM_MOUSEACTIVATE: {
        if (!IsTopLevel(win) && win->Parent) {
            M.Result = SendMessage(win->Parent, WM_MOUSEACTIVATE, M.WParam, M.LParam);
            if (M.Result) break;
        }
        M.Result =
            (RecordOf(GetAncestor(Wnd, GA_ROOT))->ExStyle & WS_EX_NOACTIVATE) ? MA_NOACTIVATE : MA_ACTIVATE;
        break;
    }
    case WM_SETCURSOR: {
        if (!IsTopLevel(win) && win->Parent && SendMessage(win->Parent, WM_SETCURSOR, M.WParam, M.LParam)) {
            M.Result = 1;
            break;
        }
        LRESULT hit = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(M.LParam)));
        if (hit == HTCLIENT && !IsTopLevel(win)) break; // the parent's client cursor is not ours to choose
        SetCursor(LoadCursor(CursorForHit(hit)));
        M.Result = hit != HTCLIENT ? 1 : 0;
        break;
    }
    case WM_NCMOUSEMOVE:
        // The default handling follows the pointer over the frame, so the window hears when it
        // leaves the non-client area.
        if (IsTopLevel(win) && !win->TrackNcLeave) {
            TTrackMouseEvent track;
            track.dwFlags = TME_LEAVE | TME_NONCLIENT;
            track.hwndTrack = Wnd;
            TrackMouseEvent(track);
        }
        break;
    case WM_NCLBUTTONDOWN: {
        LRESULT hit = static_cast<LRESULT>(M.WParam);
        bool sizing = hit >= HTLEFT && hit <= HTBOTTOMRIGHT && (win->Style & WS_THICKFRAME);
        if (!IsTopLevel(win) || (hit != HTCAPTION && !sizing) || (win->Style & WS_MAXIMIZE)) break;
        if (GWindowSystem.DisplayTakesPress) {
            // The display already moves or sizes the window; the window follows its moves.
            GWindowSystem.DisplayDrag = Wnd;
            SendMessage(Wnd, WM_ENTERSIZEMOVE, 0, 0);
        } else if (!win->NativeFrame || !Backend()->DisplayMovesFramedWindows()) {
            GWindowSystem.SizeMove = {Wnd, hit, LParamToPoint(M.LParam), win->Rect};
            SetCapture(Wnd);
            SendMessage(Wnd, WM_ENTERSIZEMOVE, 0, 0);
        }
        break;
    }
    case WM_NCLBUTTONDBLCLK:
        if (M.WParam == static_cast<WPARAM>(HTCAPTION) && (win->Style & WS_MAXIMIZEBOX))
            SendMessage(Wnd, WM_SYSCOMMAND, (win->Style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, M.LParam);
        break;
    case WM_SYSCOMMAND:
        switch (M.WParam & 0xFFF0) {
        case SC_MINIMIZE:
            ShowWindow(Wnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(Wnd, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(Wnd, SW_RESTORE);
            break;
        case SC_CLOSE:
            SendMessage(Wnd, WM_CLOSE, 0, 0);
            break;
        default:
            break;
        }
        break;
    case WM_CLOSE:
        DestroyWindow(Wnd);
        break;
    case WM_GETMINMAXINFO: {
        auto* mm = reinterpret_cast<TMinMaxInfo*>(M.LParam);
        if (!mm) break;
        TMonitorInfo mi;
        GetMonitorInfo(MonitorFromWindow(Wnd), mi);
        // Relative to the work area of the window's monitor, as on Windows.
        mm->ptMaxPosition = {0, 0};
        mm->ptMaxSize = {mi.rcWork.Width(), mi.rcWork.Height()};
        mm->ptMinTrackSize = {136, 39};
        mm->ptMaxTrackSize = {mi.rcMonitor.Width() + 2 * NC_FRAME_WIDTH,
                              mi.rcMonitor.Height() + 2 * NC_FRAME_WIDTH};
        break;
    }
    case WM_ERASEBKGND:
        break;
    case WM_PAINT: {
        TPaintStruct ps;
        BeginPaint(Wnd, ps);
        EndPaint(Wnd, ps);
        break;
    }
    case WM_PRINT: {
        HDC dc = reinterpret_cast<HDC>(M.WParam);
        if (!dc) break;
        if ((M.LParam & PRF_CHECKVISIBLE) && !IsWindowVisible(Wnd)) break;
        if (M.LParam & PRF_ERASEBKGND) SendMessage(Wnd, WM_ERASEBKGND, M.WParam, 0);
        if (M.LParam & PRF_CLIENT) SendMessage(Wnd, WM_PRINTCLIENT, M.WParam, M.LParam);
        if (M.LParam & PRF_CHILDREN) PrintChildren(win, dc, M);
        break;
    }
    default:
        break;
    }
}

LRESULT DefWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    TMessage m{Msg, WParam, LParam, 0};
    DefWindowProc(Wnd, m);
    return m.Result;
}
