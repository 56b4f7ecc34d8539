// Which window is active, which has the keyboard focus and which has captured the mouse, with the
// messages each change sends; the input method's area follows the focus.

#include "platform/ui/WindowSystem.h"

// ---- activation ---------------------------------------------------------------------------------

namespace {
void SendActivation(HWND wnd, bool active, HWND other, WPARAM how) {
    TWindowRecord* win = RecordOf(wnd);
    if (!win) return;
    SendMessage(wnd, WM_NCACTIVATE, active ? 1 : 0, reinterpret_cast<LPARAM>(other));
    if (!RecordOf(wnd)) return;
    SendMessage(wnd, WM_ACTIVATE,
                MAKEWPARAM(Word(active ? how : WA_INACTIVE), (win->Style & WS_MINIMIZE) ? 1 : 0),
                reinterpret_cast<LPARAM>(other));
}

void SetApplicationActive(bool active) {
    if (GWindowSystem.AppActive == active) return;
    GWindowSystem.AppActive = active;
    std::vector<HWND> tops = GWindowSystem.TopLevels;
    for (HWND wnd : tops)
        if (RecordOf(wnd)) SendMessage(wnd, WM_ACTIVATEAPP, active ? 1 : 0, 0);
}
} // namespace

void ActivateTopLevel(HWND top, WPARAM how) {
    // Nothing to activate still ends the program's activity when none of its windows was active.
    if (top == GWindowSystem.Active && (top || !GWindowSystem.AppActive)) return;
    HWND old = GWindowSystem.Active;
    GWindowSystem.Active = top;
    if (old && RecordOf(old)) SendActivation(old, false, top, WA_INACTIVE);
    if (top && RecordOf(top)) {
        SetApplicationActive(true);
        RaiseInZOrder(top);
        if (RecordOf(top)->Native) Backend()->RaiseNativeWindow(RecordOf(top)->Native);
        SendActivation(top, true, old, how);
    } else {
        if (GWindowSystem.Focus) {
            HWND focus = GWindowSystem.Focus;
            GWindowSystem.Focus = nullptr;
            if (RecordOf(focus)) SendMessage(focus, WM_KILLFOCUS, 0, 0);
        }
        SetApplicationActive(false);
    }
}

// Its owner, else the topmost visible window that takes activation.
HWND NextToActivate(HWND gone) {
    TWindowRecord* goneWin = RecordOf(gone);
    if (goneWin && goneWin->Owner && IsVisibleWithAncestors(RecordOf(goneWin->Owner)) &&
        IsWindowEnabled(goneWin->Owner))
        return goneWin->Owner;
    for (auto it = GWindowSystem.TopLevels.rbegin(); it != GWindowSystem.TopLevels.rend(); ++it) {
        TWindowRecord* win = RecordOf(*it);
        if (*it == gone || !win || !(win->Style & WS_VISIBLE) || (win->Style & WS_DISABLED)) continue;
        if (win->ExStyle & WS_EX_NOACTIVATE) continue;
        if ((win->Style & WS_POPUP) && win->Owner && (win->Style & WS_CAPTION) != WS_CAPTION) continue;
        return *it;
    }
    return nullptr;
}

HWND GetActiveWindow() {
    return RecordOf(GWindowSystem.Active) ? GWindowSystem.Active : nullptr;
}

HWND SetActiveWindow(HWND Wnd) {
    HWND old = GetActiveWindow();
    TWindowRecord* win = RecordOf(Wnd);
    if (win) win = TopLevelOf(win);
    if (win && (win->ExStyle & WS_EX_NOACTIVATE)) return old;
    ActivateTopLevel(win ? win->H : nullptr, WA_ACTIVE);
    return old;
}

HWND GetForegroundWindow() {
    return GetActiveWindow();
}

bool SetForegroundWindow(HWND Wnd) {
    SetActiveWindow(Wnd);
    return GetActiveWindow() == GetAncestor(Wnd, GA_ROOT);
}

bool ApplicationActive() {
    return GWindowSystem.AppActive;
}

bool FlashWindow(HWND Wnd, bool Invert) {
    TWindowRecord* win = RecordOf(Wnd);
    if (!win || !IsTopLevel(win)) return false;
    bool active = GWindowSystem.Active == Wnd;
    bool shownActive = active != win->Flashed;
    win->Flashed = Invert && !win->Flashed;
    SendMessage(Wnd, WM_NCACTIVATE, (active != win->Flashed) ? 1 : 0, 0);
    return shownActive;
}

// ---- focus --------------------------------------------------------------------------------------

namespace {
// Tells the backend where the input method shows its composition: Area of the window's client
// area, in client coordinates.
void StartTextInputAt(HWND wnd, const TWindowRecord* win, const TRect& area) {
    TPoint screen = area.TopLeft();
    ClientToScreen(wnd, screen);
    Backend()->StartTextInput(TopLevelOf(win)->Native,
                              Bounds(screen.X, screen.Y, area.Width(), area.Height()));
}
} // namespace

HWND GetFocus() {
    return RecordOf(GWindowSystem.Focus) ? GWindowSystem.Focus : nullptr;
}

HWND SetFocus(HWND Wnd) {
    HWND old = GetFocus();
    if (Wnd == old) return old;
    TWindowRecord* win = RecordOf(Wnd);
    if (Wnd && !win) return old;
    if (win) {
        TWindowRecord* top = TopLevelOf(win);
        if (!IsVisibleWithAncestors(win) || (win->Style & WS_DISABLED)) return old;
        if (top->H != GWindowSystem.Active && !(top->ExStyle & WS_EX_NOACTIVATE)) {
            ActivateTopLevel(top->H, WA_ACTIVE);
            if (!RecordOf(Wnd)) return old;
        }
    }
    old = GetFocus();
    if (old == Wnd) return old;
    GWindowSystem.Focus = Wnd;
    if (old) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(Wnd), 0);
    if (GWindowSystem.Focus == Wnd && RecordOf(Wnd)) {
        SendMessage(Wnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
        if (TWindowRecord* focused = RecordOf(Wnd))
            StartTextInputAt(Wnd, focused,
                             focused->ImeRect.IsEmpty() ? ClientArea(focused) : focused->ImeRect);
    } else if (!Wnd) {
        Backend()->StopTextInput();
    }
    return old;
}

void SetImeCompositionRect(HWND Wnd, const TRect& R) {
    TWindowRecord* win = RecordOf(Wnd);
    if (!win) return;
    win->ImeRect = R;
    if (GWindowSystem.Focus != Wnd) return;
    StartTextInputAt(Wnd, win, R);
}

// ---- capture ------------------------------------------------------------------------------------

HWND GetCapture() {
    return RecordOf(GWindowSystem.Capture) ? GWindowSystem.Capture : nullptr;
}

HWND SetCapture(HWND Wnd) {
    HWND old = GetCapture();
    if (!RecordOf(Wnd) || Wnd == old) return old;
    GWindowSystem.Capture = Wnd;
    if (old) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(Wnd));
    Backend()->CaptureMouse(true);
    return old;
}

bool ReleaseCapture() {
    HWND old = GetCapture();
    GWindowSystem.Capture = nullptr;
    Backend()->CaptureMouse(false);
    if (old) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return true;
}
