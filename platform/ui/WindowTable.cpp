// The window table: every window's record, the one state object of the window system, creating and
// destroying windows, the tree of parents, children and owners, the z-order of top-level windows,
// their native windows, and a window's styles and text.

#include "platform/ui/WindowSystem.h"

#include <algorithm>

TWindowSystem GWindowSystem;

void EraseHandle(std::vector<HWND>& list, HWND wnd) {
    list.erase(std::remove(list.begin(), list.end(), wnd), list.end());
}

// ---- geometry -----------------------------------------------------------------------------------

TPoint OriginOnSurface(const TWindowRecord* win) {
    if (IsTopLevel(win)) return {0, 0};
    const TWindowRecord* parent = RecordOf(win->Parent);
    if (!parent) return {0, 0};
    TPoint parentOrigin = OriginOnSurface(parent);
    return {parentOrigin.X + parent->Client.Left + win->Rect.Left,
            parentOrigin.Y + parent->Client.Top + win->Rect.Top};
}

TRect WindowOnSurface(const TWindowRecord* win) {
    TPoint origin = OriginOnSurface(win);
    return Bounds(origin.X, origin.Y, win->Rect.Width(), win->Rect.Height());
}

TRect ClientOnSurface(const TWindowRecord* win) {
    TPoint origin = OriginOnSurface(win);
    TRect client = win->Client;
    OffsetRect(client, origin.X, origin.Y);
    return client;
}

TPoint ScreenOrigin(const TWindowRecord* win) {
    const TWindowRecord* top = TopLevelOf(win);
    TPoint origin = OriginOnSurface(win);
    return {origin.X + top->Rect.Left, origin.Y + top->Rect.Top};
}

bool IsVisibleWithAncestors(const TWindowRecord* win) {
    for (; win; win = IsTopLevel(win) ? nullptr : RecordOf(win->Parent))
        if (!(win->Style & WS_VISIBLE)) return false;
    return true;
}

// ---- native windows -----------------------------------------------------------------------------

bool HasNativeFrame(const TWindowRecord* win) {
    return IsTopLevel(win) && (win->Style & WS_CAPTION) == WS_CAPTION;
}

TRect NativeRect(const TWindowRecord* win) {
    if (!win->NativeFrame) return win->Rect;
    TRect client = win->Client;
    OffsetRect(client, win->Rect.Left, win->Rect.Top);
    return client;
}

void ReleaseNativeWindow(TWindowRecord* win) {
    if (win->Native) Backend()->DestroyNativeWindow(win->Native);
    win->Native = 0;
    win->FullScreen = false;
}

namespace {
// A borderless window that takes activation and covers its whole monitor is full screen, as the
// Windows desktop treats one: the display keeps it above its own panels.
bool CoversItsMonitor(const TWindowRecord* win) {
    if (!IsTopLevel(win) || HasNativeFrame(win) || (win->Style & (WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZE |
                                                                  WS_MINIMIZE | WS_CHILD)))
        return false;
    if (win->ExStyle & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_LAYERED)) return false;
    TMonitorInfo mi;
    return GetMonitorInfo(MonitorFromRect(win->Rect), mi) && mi.rcMonitor == win->Rect;
}

void SyncFullScreen(TWindowRecord* win, bool full) {
    if (!win->Native || full == win->FullScreen) return;
    win->FullScreen = full;
    Backend()->SetNativeFullScreen(win->Native, full);
}
} // namespace

namespace {
// What of a window's styles its frame's buttons and sizing follow.
void FrameStyleParams(const TWindowRecord* win, TNativeWindowParams& params) {
    params.Resizable = (win->Style & WS_THICKFRAME) != 0;
    params.SystemMenu = (win->Style & WS_SYSMENU) != 0;
    params.MinimizeBox = (win->Style & (WS_SYSMENU | WS_MINIMIZEBOX)) == (WS_SYSMENU | WS_MINIMIZEBOX);
    params.MaximizeBox = (win->Style & (WS_SYSMENU | WS_MAXIMIZEBOX)) == (WS_SYSMENU | WS_MAXIMIZEBOX);
}
} // namespace

void EnsureNativeWindow(TWindowRecord* win) {
    if (win->Native) return;
    TNativeWindowParams params;
    win->NativeFrame = HasNativeFrame(win);
    params.NativeFrame = win->NativeFrame;
    params.Bounds = NativeRect(win);
    params.Title = win->Text;
    FrameStyleParams(win, params);
    params.TopMost = (win->ExStyle & WS_EX_TOPMOST) != 0;
    params.Popup = (win->ExStyle & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW)) != 0 ||
                   ((win->Style & WS_POPUP) && (win->Style & WS_CAPTION) != WS_CAPTION && win->Owner);
    params.Layered = (win->ExStyle & WS_EX_LAYERED) != 0;
    params.Taskbar = !params.Popup && (!win->Owner || (win->ExStyle & WS_EX_APPWINDOW));
    if (TWindowRecord* owner = RecordOf(win->Owner)) params.Owner = owner->Native;
    win->Native = Backend()->CreateNativeWindow(params);
    if (params.Layered && win->Alpha != 255) Backend()->SetNativeOpacity(win->Native, win->Alpha);
    SyncFullScreen(win, CoversItsMonitor(win));
    win->Dirty = WindowArea(win);
}

TWindowRecord* RecordOfNative(TNativeWindow native) {
    if (!native) return nullptr;
    for (HWND top : GWindowSystem.TopLevels)
        if (TWindowRecord* win = RecordOf(top); win && win->Native == native) return win;
    return nullptr;
}

void SyncNativeBounds(TWindowRecord* win) {
    if (!win->Native) return;
    bool full = CoversItsMonitor(win);
    // Out of full screen before the new bounds, into it after them.
    if (!full) SyncFullScreen(win, false);
    Backend()->SetNativeBounds(win->Native, NativeRect(win));
    if (full) SyncFullScreen(win, true);
}

// ---- z-order of top-level windows ---------------------------------------------------------------

namespace {
bool InTopMostBand(const TWindowRecord* win) {
    return (win->ExStyle & WS_EX_TOPMOST) != 0;
}
} // namespace

void RaiseInZOrder(HWND wnd) {
    std::vector<HWND>& tops = GWindowSystem.TopLevels;
    EraseHandle(tops, wnd);
    if (InTopMostBand(RecordOf(wnd))) {
        tops.push_back(wnd);
    } else {
        auto firstTopMost =
            std::find_if(tops.begin(), tops.end(), [](HWND other) { return InTopMostBand(RecordOf(other)); });
        tops.insert(firstTopMost, wnd);
    }
    // Owned windows stay above their owner.
    std::vector<HWND> owned;
    for (HWND other : tops)
        if (RecordOf(other)->Owner == wnd) owned.push_back(other);
    for (HWND other : owned)
        RaiseInZOrder(other);
}

// ---- creation and destruction -------------------------------------------------------------------

namespace {
// The window got WM_NCDESTROY: its children and owned windows go first, then everything the window
// system still holds of it.
void ForgetWindow(HWND wnd) {
    TWindowRecord* win = RecordOf(wnd);
    if (!win) return;
    std::vector<HWND> kids = win->Children;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (RecordOf(*it)) DestroyWindow(*it);
    // Owned top-level windows go with their owner.
    std::vector<HWND> owned;
    for (HWND other : GWindowSystem.TopLevels)
        if (RecordOf(other) && RecordOf(other)->Owner == wnd) owned.push_back(other);
    for (HWND other : owned)
        if (RecordOf(other)) DestroyWindow(other);
    if (GWindowSystem.Capture == wnd) ReleaseCapture();
    if (GWindowSystem.SizeMove.Wnd == wnd) GWindowSystem.SizeMove = {};
    if (GWindowSystem.PointerWindow == wnd) GWindowSystem.PointerWindow = nullptr;
    if (IsInSubtree(GWindowSystem.Focus, wnd)) GWindowSystem.Focus = nullptr;
    for (auto it = GWindowSystem.DCs.begin(); it != GWindowSystem.DCs.end();)
        it = it->second.Wnd == wnd ? GWindowSystem.DCs.erase(it) : std::next(it);
    if (win->Style & WS_VISIBLE) InvalidateUnder(win);
    if (TWindowRecord* parent = RecordOf(win->Parent)) EraseHandle(parent->Children, wnd);
    bool wasActive = GWindowSystem.Active == wnd;
    EraseHandle(GWindowSystem.TopLevels, wnd);
    ReleaseNativeWindow(win);
    GWindowSystem.Windows.erase(wnd);
    if (wasActive) {
        GWindowSystem.Active = nullptr;
        ActivateTopLevel(NextToActivate(wnd), WA_ACTIVE);
    }
}
} // namespace

bool IsTreeWindow(HWND Wnd) {
    return RecordOf(Wnd) != nullptr;
}

HWND CreateWindowEx(DWORD ExStyle, const String& WindowName, DWORD Style, Integer X, Integer Y, Integer Width,
                    Integer Height, HWND Parent, TWndMethod Proc, void* CreateParams,
                    const std::function<void(HWND)>& OnAllocated) {
    InstallWindowPump();
    auto holder = std::make_shared<HWND>(nullptr);
    HWND wnd = AllocateHWnd([Proc, holder](TMessage& m) {
        HWND self = *holder;
        if (Proc) Proc(m);
        if (m.Msg == WM_NCDESTROY) ForgetWindow(self);
    });
    *holder = wnd;
    if (OnAllocated) OnAllocated(wnd);
    auto rec = std::make_unique<TWindowRecord>();
    TWindowRecord* win = rec.get();
    win->H = wnd;
    win->Style = Style & ~WS_VISIBLE;
    win->ExStyle = ExStyle;
    win->Text = WindowName;
    win->Rect = Bounds(X, Y, std::max(0, Width), std::max(0, Height));
    win->Client = WindowArea(win);
    if (Style & WS_CHILD) {
        win->Parent = RecordOf(Parent) ? Parent : nullptr;
    } else {
        win->Owner = RecordOf(Parent) ? Parent : nullptr;
    }
    GWindowSystem.Windows[wnd] = std::move(rec);
    if (win->Parent)
        RecordOf(win->Parent)->Children.push_back(wnd);
    else
        RaiseInZOrder(wnd);

    TCreateStruct cs;
    cs.lpCreateParams = CreateParams;
    cs.hwndParent = Parent;
    cs.x = X;
    cs.y = Y;
    cs.cx = Width;
    cs.cy = Height;
    cs.style = Style;
    cs.lpszName = WindowName;
    cs.dwExStyle = ExStyle;
    SendMessage(wnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs));
    if (!RecordOf(wnd)) return nullptr;
    RecalcClientRect(win);
    SendMessage(wnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
    if (!RecordOf(wnd)) return nullptr;
    SendMessage(wnd, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(Word(win->Client.Width()), Word(win->Client.Height())));
    if (!RecordOf(wnd)) return nullptr;
    SendMessage(wnd, WM_MOVE, 0, MAKELPARAM(Word(win->Rect.Left), Word(win->Rect.Top)));
    if (!RecordOf(wnd)) return nullptr;
    if (Style & WS_VISIBLE) ShowWindow(wnd, SW_SHOW);
    return RecordOf(wnd) ? wnd : nullptr;
}

// ---- the tree -----------------------------------------------------------------------------------

HWND GetParent(HWND Wnd) {
    TWindowRecord* win = RecordOf(Wnd);
    if (!win) return nullptr;
    return IsTopLevel(win) ? win->Owner : win->Parent;
}

HWND SetParent(HWND Wnd, HWND NewParent) {
    TWindowRecord* win = RecordOf(Wnd);
    if (!win || Wnd == NewParent) return nullptr;
    HWND old = GetParent(Wnd);
    bool vis = (win->Style & WS_VISIBLE) != 0;
    if (vis) InvalidateUnder(win);
    if (TWindowRecord* parent = RecordOf(win->Parent)) EraseHandle(parent->Children, Wnd);
    EraseHandle(GWindowSystem.TopLevels, Wnd);
    if (TWindowRecord* newParent = RecordOf(NewParent)) {
        if (IsTopLevel(win)) ReleaseNativeWindow(win);
        win->Surface.reset();
        win->Style = (win->Style & ~WS_POPUP) | WS_CHILD;
        win->Parent = NewParent;
        win->Owner = nullptr;
        newParent->Children.push_back(Wnd);
    } else {
        win->Style &= ~WS_CHILD;
        win->Parent = nullptr;
        RaiseInZOrder(Wnd);
    }
    if (vis) InvalidateArea(win, nullptr, true, true);
    return old;
}

HWND GetAncestor(HWND Wnd, UINT Flags) {
    TWindowRecord* win = RecordOf(Wnd);
    if (!win) return nullptr;
    switch (Flags) {
    case GA_PARENT:
        return IsTopLevel(win) ? nullptr : win->Parent;
    case GA_ROOT:
        return TopLevelOf(win) ? TopLevelOf(win)->H : nullptr;
    case GA_ROOTOWNER: {
        TWindowRecord* root = TopLevelOf(win);
        while (root && RecordOf(root->Owner))
            root = RecordOf(root->Owner);
        return root ? root->H : nullptr;
    }
    default:
        return nullptr;
    }
}

HWND GetWindow(HWND Wnd, UINT Cmd) {
    TWindowRecord* win = RecordOf(Wnd);
    if (!win) return nullptr;
    if (Cmd == GW_OWNER) return IsTopLevel(win) ? win->Owner : nullptr;
    return nullptr;
}

bool IsChild(HWND Parent, HWND Wnd) {
    for (TWindowRecord* win = RecordOf(Wnd); win && !IsTopLevel(win); win = RecordOf(win->Parent))
        if (win->Parent == Parent) return true;
    return false;
}

bool IsInSubtree(HWND wnd, HWND root) {
    return wnd && (wnd == root || IsChild(root, wnd));
}

std::vector<HWND> GetChildWindows(HWND Wnd) {
    TWindowRecord* win = RecordOf(Wnd);
    if (!win) return {};
    return {win->Children.rbegin(), win->Children.rend()};
}

std::vector<HWND> GetTopLevelWindows() {
    return {GWindowSystem.TopLevels.rbegin(), GWindowSystem.TopLevels.rend()};
}

// ---- styles and text ----------------------------------------------------------------------------

DWORD GetWindowLong(HWND Wnd, Integer Index) {
    TWindowRecord* win = RecordOf(Wnd);
    if (!win) return 0;
    if (Index == GWL_STYLE) return win->Style;
    if (Index == GWL_EXSTYLE) return win->ExStyle;
    return 0;
}

DWORD SetWindowLong(HWND Wnd, Integer Index, DWORD Value) {
    TWindowRecord* win = RecordOf(Wnd);
    if (!win) return 0;
    DWORD old = GetWindowLong(Wnd, Index);
    if (Index == GWL_STYLE) {
        // Visibility, minimised and maximised state change only through ShowWindow.
        win->Style = (Value & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE)) |
                     (win->Style & (WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE));
    } else if (Index == GWL_EXSTYLE) {
        win->ExStyle = Value;
        if (!(Value & WS_EX_LAYERED) && (old & WS_EX_LAYERED)) {
            win->LayeredPicture = false;
            win->Alpha = 255;
            win->LayeredFlags = 0;
            InvalidateArea(win, nullptr, true, true);
        }
    } else {
        return 0;
    }
    SendMessage(Wnd, WM_STYLECHANGED, static_cast<WPARAM>(Index), 0);
    if (!(win = RecordOf(Wnd))) return old;
    // A top-level window whose kind of native window changed gets a new one.
    if (IsTopLevel(win) && win->Native) {
        bool frame = HasNativeFrame(win);
        bool layeredChanged =
            Index == GWL_EXSTYLE && ((old ^ Value) & (WS_EX_LAYERED | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW));
        if (frame != win->NativeFrame || layeredChanged) {
            bool vis = (win->Style & WS_VISIBLE) != 0;
            ReleaseNativeWindow(win);
            EnsureNativeWindow(win);
            if (vis) Backend()->ShowNativeWindow(win->Native, true, false);
        } else if (Index == GWL_EXSTYLE && ((old ^ Value) & WS_EX_TOPMOST)) {
            Backend()->SetNativeTopMost(win->Native, (Value & WS_EX_TOPMOST) != 0);
        } else if (Index == GWL_STYLE &&
                   ((old ^ win->Style) & (WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) {
            TNativeWindowParams params;
            FrameStyleParams(win, params);
            Backend()->SetNativeStyle(win->Native, params);
        }
    }
    return old;
}

DWORD GetClassStyle(HWND Wnd) {
    TWindowRecord* win = RecordOf(Wnd);
    return win ? win->ClassStyle : 0;
}

void SetClassStyle(HWND Wnd, DWORD Style) {
    if (TWindowRecord* win = RecordOf(Wnd)) win->ClassStyle = Style;
}

bool SetWindowText(HWND Wnd, const String& Text) {
    TWindowRecord* win = RecordOf(Wnd);
    if (!win) return false;
    win->Text = Text;
    if (win->Native) Backend()->SetNativeTitle(win->Native, Text);
    if (HasNonClientArea(win)) win->NcDirty = true;
    return true;
}

String GetWindowText(HWND Wnd) {
    TWindowRecord* win = RecordOf(Wnd);
    return win ? win->Text : String();
}
