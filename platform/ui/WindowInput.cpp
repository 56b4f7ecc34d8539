// Input dispatch: the keyboard state, the cursor, hit testing and pointer tracking, moving and
// sizing a window by its frame, turning the backend's events into window messages, and the message
// pump that waits for them.

#include "platform/ui/WindowSystem.h"

#include <algorithm>

// ---- key state ----------------------------------------------------------------------------------

namespace {
WPARAM MouseKeyFlags() {
    WPARAM keys = 0;
    if (GetKeyState(VK_LBUTTON) < 0) keys |= MK_LBUTTON;
    if (GetKeyState(VK_RBUTTON) < 0) keys |= MK_RBUTTON;
    if (GetKeyState(VK_MBUTTON) < 0) keys |= MK_MBUTTON;
    if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
    return keys;
}

void SetKeyDown(Integer vk, bool down) {
    if (vk < 0 || vk > 255) return;
    Byte& key = GWindowSystem.Keys[vk];
    if (down && !(key & 0x80)) key ^= 1;
    key = Byte((key & 1) | (down ? 0x80 : 0));
}

// The backend's modifier flags are the truth; a key event missed while another window had the
// keyboard must not leave Shift down.
void SyncModifiers(Cardinal shift) {
    auto sync = [](Integer vk, bool down) {
        if (((GWindowSystem.Keys[vk] & 0x80) != 0) != down) SetKeyDown(vk, down);
    };
    sync(VK_SHIFT, shift & bsShift);
    sync(VK_CONTROL, shift & bsCtrl);
    sync(VK_MENU, shift & bsAlt);
}
} // namespace

short GetKeyState(Integer VirtKey) {
    if (VirtKey < 0 || VirtKey > 255) return 0;
    Byte key = GWindowSystem.Keys[VirtKey];
    return static_cast<short>(((key & 0x80) ? 0x8000 : 0) | (key & 1));
}

short GetAsyncKeyState(Integer VirtKey) {
    return static_cast<short>(GetKeyState(VirtKey) & 0x8000);
}

TShiftState KeyboardStateToShiftState() {
    TShiftState shift = 0;
    if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    if (GetKeyState(VK_LBUTTON) < 0) shift |= ssLeft;
    if (GetKeyState(VK_RBUTTON) < 0) shift |= ssRight;
    if (GetKeyState(VK_MBUTTON) < 0) shift |= ssMiddle;
    return shift;
}

// ---- cursor -------------------------------------------------------------------------------------

HCURSOR LoadCursor(TCursor Cursor) {
    return Cursor == crDefault ? crArrow : Cursor;
}

HCURSOR SetCursor(HCURSOR Cursor) {
    HCURSOR old = GWindowSystem.Cursor;
    if (Cursor != GWindowSystem.Cursor) {
        GWindowSystem.Cursor = Cursor;
        Backend()->SetCursorShape(static_cast<int>(Cursor));
    }
    return old;
}

HCURSOR GetCursor() {
    return GWindowSystem.Cursor;
}

bool GetCursorPos(TPoint& P) {
    P = Backend()->GetMousePos();
    return true;
}

// ---- hit testing --------------------------------------------------------------------------------

namespace {
// The deepest visible, enabled window of Win's subtree under a screen point that does not answer
// HTTRANSPARENT; Hit receives its hit code.
HWND DeepestWindowAt(TWindowRecord* win, TPoint screen, LRESULT& hit) {
    TRect onScreen;
    GetWindowRect(win->H, onScreen);
    if (!(win->Style & WS_VISIBLE) || !onScreen.Contains(screen)) return nullptr;
    TPoint clientPoint = screen;
    ScreenToClient(win->H, clientPoint);
    if (win->Client.Width() > 0 && ClientArea(win).Contains(clientPoint)) {
        for (auto it = win->Children.rbegin(); it != win->Children.rend(); ++it) {
            TWindowRecord* child = RecordOf(*it);
            if (!child) continue;
            if (HWND found = DeepestWindowAt(child, screen, hit)) return found;
        }
    }
    if (win->Style & WS_DISABLED) {
        hit = HTERROR;
        return win->H;
    }
    LRESULT answer = SendMessage(win->H, WM_NCHITTEST, 0, PointToLParam(screen));
    if (answer == HTTRANSPARENT) return nullptr;
    hit = answer;
    return win->H;
}

// Whether a top-level window can be under the pointer at all.
bool TakesPointer(const TWindowRecord* win) {
    return win && (win->Style & WS_VISIBLE) && !(win->Style & WS_MINIMIZE) &&
           !(win->ExStyle & WS_EX_TRANSPARENT);
}

HWND TopLevelAt(TPoint screen) {
    for (auto it = GWindowSystem.TopLevels.rbegin(); it != GWindowSystem.TopLevels.rend(); ++it) {
        TWindowRecord* win = RecordOf(*it);
        if (TakesPointer(win) && win->Rect.Contains(screen)) return *it;
    }
    return nullptr;
}
} // namespace

HWND WindowFromPoint(TPoint ScreenPoint) {
    for (auto it = GWindowSystem.TopLevels.rbegin(); it != GWindowSystem.TopLevels.rend(); ++it) {
        TWindowRecord* win = RecordOf(*it);
        if (!TakesPointer(win)) continue;
        LRESULT hit = 0;
        if (HWND found = DeepestWindowAt(win, ScreenPoint, hit)) return found;
    }
    return nullptr;
}

HWND ChildWindowFromPoint(HWND Parent, TPoint ClientPoint) {
    TWindowRecord* win = RecordOf(Parent);
    if (!win) return nullptr;
    if (!ClientArea(win).Contains(ClientPoint)) return nullptr;
    for (auto it = win->Children.rbegin(); it != win->Children.rend(); ++it) {
        TWindowRecord* child = RecordOf(*it);
        if (child && (child->Style & WS_VISIBLE) && child->Rect.Contains(ClientPoint)) return *it;
    }
    return Parent;
}

int NativeHitTest(TNativeWindow N, TPoint P) {
    TWindowRecord* win = RecordOfNative(N);
    if (!win) return int(HTCLIENT);
    TRect shown = NativeRect(win);
    TPoint screen{shown.Left + P.X, shown.Top + P.Y};
    LRESULT hit = HTNOWHERE;
    HWND wnd = win->H;
    if (!DeepestWindowAt(win, screen, hit) || !(win = RecordOf(wnd))) return int(HTNOWHERE);
    bool sizing = hit >= HTLEFT && hit <= HTBOTTOMRIGHT;
    if (hit != HTCAPTION && !sizing) return int(hit);
    // A maximised or minimised window stays where it is: the press reaches it as a plain
    // non-client press (a double click on the caption then restores it).
    if (win->Style & (WS_MAXIMIZE | WS_MINIMIZE)) return int(HTNOWHERE);
    if (sizing) {
        // The display sizes the window now; it keeps to the window's limits as our own sizing does.
        TSize min, max;
        TrackSizeLimits(win, min, max);
        if ((win = RecordOf(wnd)) && win->Native) Backend()->SetNativeSizeLimits(win->Native, min, max);
    }
    return int(hit);
}

// ---- pointer tracking ---------------------------------------------------------------------------

void SetMouseTrackHook(TMouseTrackHook Hook) {
    GWindowSystem.MouseTrackHook = std::move(Hook);
}

bool TrackMouseEvent(TTrackMouseEvent& E) {
    TWindowRecord* win = RecordOf(E.hwndTrack);
    if (E.dwFlags & TME_QUERY) {
        TWindowRecord* under = RecordOf(GWindowSystem.PointerWindow);
        E.dwFlags = (under && under->TrackLeave) ? TME_LEAVE : 0;
        E.hwndTrack = E.dwFlags ? GWindowSystem.PointerWindow : nullptr;
        return true;
    }
    if (!win) return false;
    bool nc = (E.dwFlags & TME_NONCLIENT) != 0;
    if (E.dwFlags & TME_CANCEL) {
        if (E.dwFlags & TME_LEAVE) (nc ? win->TrackNcLeave : win->TrackLeave) = false;
        return true;
    }
    if (E.dwFlags & TME_LEAVE) {
        // Already outside that part of the window: the leave comes at once.
        LRESULT pointerHit = GWindowSystem.PointerHit;
        bool inside = GWindowSystem.PointerWindow == E.hwndTrack &&
                      (nc ? pointerHit != HTCLIENT : pointerHit == HTCLIENT);
        if (!inside)
            PostMessage(E.hwndTrack, nc ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
        else
            (nc ? win->TrackNcLeave : win->TrackLeave) = true;
    }
    return true;
}

namespace {
TPoint EventScreenPoint(const TBackendEvent& e) {
    // Pointer positions come in screen coordinates; a backend that knows only the native window's
    // position leaves ScreenPos relative to it and names the window.
    return e.ScreenPos;
}

// Notes the window (and part of it) now under the pointer, and sends the leave messages the window
// it left asked for.
void TrackPointer(HWND under, TPoint screen, bool press = false, LRESULT hit = HTCLIENT) {
    HWND old = GWindowSystem.PointerWindow;
    LRESULT oldHit = GWindowSystem.PointerHit;
    GWindowSystem.PointerWindow = under;
    GWindowSystem.PointerHit = hit;
    if (TWindowRecord* left = RecordOf(old)) {
        bool leftClient = left->TrackLeave && oldHit == HTCLIENT && (under != old || hit != HTCLIENT);
        bool leftNc = left->TrackNcLeave && oldHit != HTCLIENT && (under != old || hit == HTCLIENT);
        if (leftClient) {
            left->TrackLeave = false;
            SendMessage(old, WM_MOUSELEAVE, 0, 0);
        }
        if (leftNc && RecordOf(old)) {
            RecordOf(old)->TrackNcLeave = false;
            SendMessage(old, WM_NCMOUSELEAVE, 0, 0);
        }
    }
    if (GWindowSystem.MouseTrackHook) GWindowSystem.MouseTrackHook(under, screen, press);
}

// ---- moving and sizing by the frame -------------------------------------------------------------

void TrackSizeMove(TPoint screen) {
    const TSizeMoveTrack& track = GWindowSystem.SizeMove;
    TWindowRecord* win = RecordOf(track.Wnd);
    if (!win) return;
    Integer dx = screen.X - track.Start.X, dy = screen.Y - track.Start.Y;
    TRect r = track.StartRect;
    LRESULT hit = track.Hit;
    if (hit == HTCAPTION) {
        OffsetRect(r, dx, dy);
    } else {
        if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT) r.Left += dx;
        if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT) r.Right += dx;
        if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT) r.Top += dy;
        if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT) r.Bottom += dy;
        TSize min, max;
        TrackSizeLimits(win, min, max);
        if (!RecordOf(track.Wnd)) return;
        Integer cw = std::clamp(r.Width(), min.cx, max.cx);
        Integer ch = std::clamp(r.Height(), min.cy, max.cy);
        if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT)
            r.Left = r.Right - cw;
        else
            r.Right = r.Left + cw;
        if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT)
            r.Top = r.Bottom - ch;
        else
            r.Bottom = r.Top + ch;
        SendMessage(win->H, WM_SIZING, 0, reinterpret_cast<LPARAM>(&r));
    }
    if (hit == HTCAPTION) SendMessage(win->H, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
    if (RecordOf(track.Wnd))
        SetWindowPos(track.Wnd, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- routing the pointer ------------------------------------------------------------------------

// The display has let go of the window it moved or sized: the button is up again.
void EndDisplayDrag() {
    HWND dragged = GWindowSystem.DisplayDrag;
    GWindowSystem.DisplayDrag = nullptr;
    SetKeyDown(VK_LBUTTON, false);
    if (RecordOf(dragged)) SendMessage(dragged, WM_EXITSIZEMOVE, 0, 0);
}

// A press on a disabled window (one a modal window blocks) flashes the active window's caption.
void FlashBlockingWindow(HWND pressed) {
    static HWND timerWnd = nullptr;
    static HWND flashed = nullptr;
    HWND active = GetActiveWindow();
    if (!active || active == GetAncestor(pressed, GA_ROOT) || !IsWindowEnabled(active) ||
        !IsWindowVisible(active))
        return;
    if (!timerWnd || !IsWindow(timerWnd))
        timerWnd = AllocateHWnd([](TMessage& m) {
            if (m.Msg != WM_TIMER) return;
            KillTimer(timerWnd, m.WParam);
            if (RecordOf(flashed)) FlashWindow(flashed, false);
            flashed = nullptr;
        });
    if (flashed && flashed != active && RecordOf(flashed)) FlashWindow(flashed, false);
    flashed = active;
    FlashWindow(active, true);
    SetTimer(timerWnd, 1, 150);
}

void RouteMouse(const TBackendEvent& e) {
    TPoint screen = EventScreenPoint(e);
    bool down = e.Kind == TBackendEventKind::MouseDown, up = e.Kind == TBackendEventKind::MouseUp;
    // The display's release of a move or size it did never reaches us; the first pointer event
    // without the button tells.
    if (GWindowSystem.DisplayDrag && !GWindowSystem.DisplayTakesPress &&
        (down || up || !(e.Shift & bsLeftButton)))
        EndDisplayDrag();
    static const Integer vkOf[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
    if (down || up) SetKeyDown(vkOf[std::clamp(e.Button, 0, 2)], down);
    SyncModifiers(e.Shift);

    if (GWindowSystem.SizeMove.Wnd) {
        if (e.Kind == TBackendEventKind::MouseMove) TrackSizeMove(screen);
        if (up && e.Button == 0) {
            HWND moved = GWindowSystem.SizeMove.Wnd;
            GWindowSystem.SizeMove = {};
            ReleaseCapture();
            SendMessage(moved, WM_EXITSIZEMOVE, 0, 0);
        }
        return;
    }

    LRESULT hit = HTCLIENT;
    HWND target = GetCapture();
    HWND under = nullptr;
    if (TWindowRecord* top = RecordOf(TopLevelAt(screen))) under = DeepestWindowAt(top, screen, hit);
    LRESULT underHit = under ? hit : HTNOWHERE;
    if (!target) {
        target = under;
    } else {
        hit = HTCLIENT;
    }
    TrackPointer(under, screen, down, underHit);
    if (!target || !RecordOf(target)) return;
    if (hit == HTERROR) {
        // A disabled window swallows the pointer; a press on it rings no bell here, but the
        // window that blocks it shows itself.
        if (down) FlashBlockingWindow(target);
        return;
    }
    if (e.Kind == TBackendEventKind::MouseWheel) {
        HWND to = GetFocus() ? GetFocus() : target;
        SendMessage(to, WM_MOUSEWHEEL, MAKEWPARAM(Word(MouseKeyFlags()), Word(int16_t(e.WheelDelta))),
                    PointToLParam(screen));
        return;
    }
    static const UINT downMsg[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    UINT msg = WM_MOUSEMOVE;
    int button = std::clamp(e.Button, 0, 2);
    if (down)
        msg = downMsg[button] + (e.Clicks >= 2 ? 2 : 0);
    else if (up)
        msg = downMsg[button] + 1;

    if (down) {
        // Mouse activation of the top-level window under the press.
        HWND top = GetAncestor(target, GA_ROOT);
        if (top && top != GWindowSystem.Active) {
            LRESULT ma = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                     MAKELPARAM(Word(hit), Word(msg)));
            if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) ActivateTopLevel(top, WA_CLICKACTIVE);
            if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return;
            if (!RecordOf(target)) return;
        }
    }
    if (!down && !up && !GetCapture()) {
        SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                    MAKELPARAM(Word(int16_t(hit)), Word(msg)));
        if (!RecordOf(target)) return;
    }
    if (hit == HTCLIENT) {
        TPoint clientPoint = screen;
        ScreenToClient(target, clientPoint);
        SendMessage(target, msg, MouseKeyFlags(), PointToLParam(clientPoint));
    } else {
        UINT ncMsg = msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        SendMessage(target, ncMsg, static_cast<WPARAM>(hit), PointToLParam(screen));
    }
}

// ---- routing keys and text ----------------------------------------------------------------------

HWND KeyboardTarget() {
    return GetFocus() ? GetFocus() : GetActiveWindow();
}

void SendKeyMessage(UINT msg, WPARAM wp, LPARAM lp) {
    HWND target = KeyboardTarget();
    if (!target) return;
    if (GWindowSystem.KeyPreviewHook && GWindowSystem.KeyPreviewHook(target, msg, wp, lp)) return;
    if (RecordOf(target)) SendMessage(target, msg, wp, lp);
}

void EndComposition(HWND target) {
    if (!GWindowSystem.Composing) return;
    GWindowSystem.Composing = false;
    if (RecordOf(target)) SendMessage(target, WM_IME_ENDCOMPOSITION, 0, 0);
}

// One WM_CHAR per code point of UTF-8 text.
void SendTypedText(const String& text) {
    HWND target = KeyboardTarget();
    if (!target) return;
    EndComposition(target);
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        uint32_t cp = lead;
        size_t n = 1;
        if (lead >= 0xF0) {
            cp = lead & 0x07;
            n = 4;
        } else if (lead >= 0xE0) {
            cp = lead & 0x0F;
            n = 3;
        } else if (lead >= 0xC0) {
            cp = lead & 0x1F;
            n = 2;
        }
        for (size_t k = 1; k < n && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += n;
        SendKeyMessage(WM_CHAR, cp, 1);
    }
}

void RouteKeyDown(const TBackendEvent& e) {
    SyncModifiers(e.Shift);
    SetKeyDown(e.Key, true);
    bool alt = (e.Shift & bsAlt) && e.Key != VK_MENU;
    LPARAM lp = 1 | (e.Repeat ? (LPARAM(1) << 30) : 0) | (alt ? (LPARAM(1) << 29) : 0);
    SendKeyMessage(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, e.Key, lp);
    // Keys that type a control character, as the system's translation makes them.
    if (!alt) {
        if (e.Key == VK_BACK || e.Key == VK_TAB || e.Key == VK_RETURN || e.Key == VK_ESCAPE)
            SendKeyMessage(WM_CHAR, e.Key, lp);
        else if ((e.Shift & bsCtrl) && e.Key >= 'A' && e.Key <= 'Z')
            SendKeyMessage(WM_CHAR, WPARAM(e.Key - 'A' + 1), lp);
    }
}

void RouteKeyUp(const TBackendEvent& e) {
    SetKeyDown(e.Key, false);
    SyncModifiers(e.Shift);
    bool alt = (e.Shift & bsAlt) || e.Key == VK_MENU;
    SendKeyMessage(alt ? WM_SYSKEYUP : WM_KEYUP, e.Key, LPARAM(1) | (LPARAM(3) << 30));
}

void RouteComposition(const TBackendEvent& e) {
    HWND target = GetFocus();
    if (!target) return;
    if (e.Text.empty()) {
        EndComposition(target);
        return;
    }
    if (!GWindowSystem.Composing) {
        GWindowSystem.Composing = true;
        SendMessage(target, WM_IME_STARTCOMPOSITION, 0, 0);
    }
    TImeComposition composition{e.Text, e.Cursor, e.SelLength};
    if (RecordOf(target))
        SendMessage(target, WM_IME_COMPOSITION, static_cast<WPARAM>(GCS_COMPSTR | GCS_CURSORPOS),
                    reinterpret_cast<LPARAM>(&composition));
}

// ---- native window events -----------------------------------------------------------------------

// The display moved or sized a native window: the window follows.
void FollowNativeBounds(TWindowRecord* win, const TBackendEvent& e) {
    TRect shown = NativeRect(win);
    // The display also reports the sizes we gave the window ourselves; only a size it chose is
    // held to the window's limits (a hint or a popup is smaller than any sizeable window).
    const bool chosen = e.Size.cx != shown.Width() || e.Size.cy != shown.Height();
    if (e.Kind == TBackendEventKind::Moved)
        shown = Bounds(e.Pos.X, e.Pos.Y, shown.Width(), shown.Height());
    else
        shown = Bounds(shown.Left, shown.Top, e.Size.cx, e.Size.cy);
    if (e.Kind == TBackendEventKind::Resized && !win->NativeFrame && chosen) {
        // Sized by the display through our hit test: within the window's limits, whatever the
        // display made of them.
        HWND wnd = win->H;
        TSize min, max;
        TrackSizeLimits(win, min, max);
        if (!(win = RecordOf(wnd))) return;
        shown.Right = shown.Left + std::clamp(shown.Width(), min.cx, max.cx);
        shown.Bottom = shown.Top + std::clamp(shown.Height(), min.cy, max.cy);
    }
    // Back from the shown rectangle to the window rectangle.
    TRect r = win->Rect;
    if (win->NativeFrame) {
        r = Rect(shown.Left - win->Client.Left, shown.Top - win->Client.Top,
                 shown.Right + (win->Rect.Width() - win->Client.Right),
                 shown.Bottom + (win->Rect.Height() - win->Client.Bottom));
    } else {
        r = shown;
    }
    if (r != win->Rect)
        SetWindowPos(win->H, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// The display minimised or restored a native window.
void FollowNativeState(TWindowRecord* win, TNativeState state) {
    if (state == TNativeState::nsMinimized && !(win->Style & WS_MINIMIZE)) {
        win->Style |= WS_MINIMIZE;
        SendMessage(win->H, WM_SIZE, SIZE_MINIMIZED, 0);
    } else if (state != TNativeState::nsMinimized && (win->Style & WS_MINIMIZE)) {
        win->Style &= ~WS_MINIMIZE;
        InvalidateArea(win, nullptr, true, true);
        SendMessage(win->H, WM_SIZE, SIZE_RESTORED,
                    MAKELPARAM(Word(win->Client.Width()), Word(win->Client.Height())));
    }
}

// What the display focusing a window of ours activates: the window, or for a disabled one (the
// owner of a modal form) the enabled window it owns that is uppermost, as Windows does.
HWND ActivationTargetOf(TWindowRecord* win) {
    if (!(win->Style & WS_DISABLED)) return win->H;
    for (auto it = GWindowSystem.TopLevels.rbegin(); it != GWindowSystem.TopLevels.rend(); ++it)
        if (TWindowRecord* owned = RecordOf(*it); owned && owned->Owner == win->H &&
                                                   (owned->Style & WS_VISIBLE) && !(owned->Style & WS_DISABLED) &&
                                                   !(owned->ExStyle & WS_EX_NOACTIVATE))
            return owned->H;
    return nullptr;
}

// The monitors changed: every top-level window hears of it, and of a new density.
void AnnounceDisplayChange() {
    std::vector<HWND> tops = GWindowSystem.TopLevels;
    for (HWND wnd : tops)
        if (TWindowRecord* win = RecordOf(wnd)) {
            Integer dpi = Integer(GetDpiForWindow(wnd));
            SendMessage(wnd, WM_DISPLAYCHANGE, 32, 0);
            if ((win = RecordOf(wnd)) && win->Dpi && dpi != win->Dpi) {
                win->Dpi = dpi;
                TRect suggested = win->Rect;
                SendMessage(wnd, WM_DPICHANGED, MAKEWPARAM(Word(dpi), Word(dpi)),
                            reinterpret_cast<LPARAM>(&suggested));
            }
        }
}
} // namespace

void SetKeyPreviewHook(TKeyPreviewHook Hook) {
    GWindowSystem.KeyPreviewHook = std::move(Hook);
}

void DispatchBackendEvent(const TBackendEvent& e) {
    switch (e.Kind) {
    case TBackendEventKind::MouseMove:
    case TBackendEventKind::MouseDown:
    case TBackendEventKind::MouseUp:
    case TBackendEventKind::MouseWheel:
        RouteMouse(e);
        break;
    case TBackendEventKind::FramePress: {
        // The window hears of the press as of any other, before the display's moves arrive.
        TBackendEvent press = e;
        press.Kind = TBackendEventKind::MouseDown;
        press.Button = 0;
        press.Clicks = 1;
        GWindowSystem.DisplayTakesPress = true;
        try {
            RouteMouse(press);
        } catch (...) {
            GWindowSystem.DisplayTakesPress = false;
            throw;
        }
        GWindowSystem.DisplayTakesPress = false;
        break;
    }
    case TBackendEventKind::MouseLeave:
        if (!GetCapture()) TrackPointer(nullptr, EventScreenPoint(e));
        break;
    case TBackendEventKind::KeyDown:
        RouteKeyDown(e);
        break;
    case TBackendEventKind::KeyUp:
        RouteKeyUp(e);
        break;
    case TBackendEventKind::TextInput:
        SendTypedText(e.Text);
        break;
    case TBackendEventKind::TextEditing:
        RouteComposition(e);
        break;
    case TBackendEventKind::CloseRequest:
        if (TWindowRecord* win = RecordOfNative(e.Window)) SendMessage(win->H, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case TBackendEventKind::Moved:
    case TBackendEventKind::Resized:
        if (TWindowRecord* win = RecordOfNative(e.Window)) FollowNativeBounds(win, e);
        break;
    case TBackendEventKind::StateChanged:
        if (TWindowRecord* win = RecordOfNative(e.Window)) FollowNativeState(win, e.State);
        break;
    case TBackendEventKind::FocusIn:
        // The display focuses windows for its own reasons (every new window, without a window
        // manager). Only a window that takes activation and is not ours already active counts.
        if (TWindowRecord* win = RecordOfNative(e.Window);
            win && !(win->ExStyle & WS_EX_NOACTIVATE) && !GWindowSystem.AppActive)
            if (HWND target = ActivationTargetOf(win)) ActivateTopLevel(target, WA_ACTIVE);
        break;
    case TBackendEventKind::FocusOut:
        // Another program's window took the display's focus (the backend reports no moves among
        // our own windows): the program is deactivated, as a click into another program does it.
        // A window we hid or are moving the focus from ourselves has been dealt with already.
        if (TWindowRecord* win = RecordOfNative(e.Window);
            win && (win->Style & WS_VISIBLE) && GWindowSystem.AppActive)
            ActivateTopLevel(nullptr, WA_INACTIVE);
        break;
    case TBackendEventKind::Exposed:
        if (TWindowRecord* win = RecordOfNative(e.Window)) MarkSurfaceDirty(win, WindowArea(win));
        break;
    case TBackendEventKind::DisplayChanged:
        AnnounceDisplayChange();
        break;
    case TBackendEventKind::Quit:
        PostQuitMessage(0);
        break;
    default:
        break;
    }
}

// ---- the pump -----------------------------------------------------------------------------------

void TWindowPump::Wait(Cardinal TimeoutMs) {
    PaintPendingWindows();
    TBackendEvent e;
    if (Backend()->WaitEvent(e, TimeoutMs)) {
        DispatchBackendEvent(e);
        Drain();
    }
}

void TWindowPump::Wake() {
    Backend()->Wake();
}

bool TWindowPump::PumpBackendEvents() {
    bool any = Drain();
    PaintPendingWindows();
    return any;
}

bool TWindowPump::Drain() {
    bool any = false;
    TBackendEvent e;
    while (Backend()->WaitEvent(e, 0)) {
        any = true;
        DispatchBackendEvent(e);
    }
    return any;
}

void InstallWindowPump() {
    if (MessagePump() != &GWindowSystem.Pump) SetMessagePump(&GWindowSystem.Pump);
    if (!Backend()->OnHitTest) Backend()->OnHitTest = NativeHitTest;
}
