#include "platform/ui/WinUser.h"

#include "platform/gfx/GR32.h"
#include "platform/gfx/Graphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

namespace {

struct TWnd {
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
    bool Destroying = false;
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
};

std::unordered_map<HWND, std::unique_ptr<TWnd>> GWnds;
std::vector<HWND> GTops; // bottom first
HWND GActive = nullptr;
HWND GFocus = nullptr;
HWND GCapture = nullptr;
bool GAppActive = false;
HWND GLastUnder = nullptr;
LRESULT GLastHit = HTCLIENT;
HCURSOR GCursor = crArrow;
std::map<HDC, std::pair<HWND, std::unique_ptr<TCanvas>>> GDCs;
Byte GKeys[256] = {}; // bit 7 down, bit 0 toggled
TMouseTrackHook GMouseHook;
TKeyPreviewHook GKeyHook;
bool GComposing = false;
bool GInPaint = false;

// Size/move tracking started by a press on a caption or a grip of a window without a native frame.
struct TSizeMove {
    HWND Wnd = nullptr;
    LRESULT Hit = 0;
    TPoint Start;
    TRect StartRect;
} GSizeMove;

TWnd* W(HWND h) {
    if (!h) return nullptr;
    auto it = GWnds.find(h);
    return it == GWnds.end() ? nullptr : it->second.get();
}

bool IsTop(const TWnd* w) {
    return !(w->Style & WS_CHILD);
}

TWnd* RootOf(TWnd* w) {
    while (w && !IsTop(w))
        w = W(w->Parent);
    return w;
}

// Window rectangle origin in its top-level window's coordinates.
TPoint OriginInTop(const TWnd* w) {
    if (IsTop(w)) return {0, 0};
    const TWnd* p = W(w->Parent);
    if (!p) return {0, 0};
    TPoint o = OriginInTop(p);
    return {o.X + p->Client.Left + w->Rect.Left, o.Y + p->Client.Top + w->Rect.Top};
}

TRect WindowInTop(const TWnd* w) {
    TPoint o = OriginInTop(w);
    return Bounds(o.X, o.Y, w->Rect.Width(), w->Rect.Height());
}

TRect ClientInTop(const TWnd* w) {
    TPoint o = OriginInTop(w);
    TRect c = w->Client;
    OffsetRect(c, o.X, o.Y);
    return c;
}

TPoint ScreenOrigin(const TWnd* w) { // of the window rectangle
    const TWnd* top = RootOf(const_cast<TWnd*>(w));
    TPoint o = OriginInTop(w);
    return {o.X + top->Rect.Left, o.Y + top->Rect.Top};
}

bool Visible(const TWnd* w) {
    for (; w; w = IsTop(w) ? nullptr : W(w->Parent))
        if (!(w->Style & WS_VISIBLE)) return false;
    return true;
}

void Subtract(std::vector<TRect>& rs, const TRect& cut) {
    std::vector<TRect> out;
    for (const TRect& r : rs) {
        TRect i;
        if (!IntersectRect(i, r, cut)) {
            out.push_back(r);
            continue;
        }
        if (r.Top < i.Top) out.push_back({r.Left, r.Top, r.Right, i.Top});
        if (i.Bottom < r.Bottom) out.push_back({r.Left, i.Bottom, r.Right, r.Bottom});
        if (r.Left < i.Left) out.push_back({r.Left, i.Top, i.Left, i.Bottom});
        if (i.Right < r.Right) out.push_back({i.Right, i.Top, r.Right, i.Bottom});
    }
    rs.swap(out);
}

// What of a window (client area or whole) can be drawn, in top-level coordinates: inside every
// ancestor's client area, outside siblings above it (at every level), and outside its visible
// children when it clips them.
std::vector<TRect> VisibleRegion(const TWnd* w, bool ClientOnly, bool ClipChildren) {
    TRect r = ClientOnly ? ClientInTop(w) : WindowInTop(w);
    const TWnd* top = RootOf(const_cast<TWnd*>(w));
    TRect surf = Bounds(0, 0, top->Rect.Width(), top->Rect.Height());
    if (!IntersectRect(r, r, surf)) return {};
    for (const TWnd* a = w; !IsTop(a);) {
        const TWnd* p = W(a->Parent);
        if (!p) break;
        if (!IntersectRect(r, r, ClientInTop(p))) return {};
        a = p;
    }
    std::vector<TRect> rs{r};
    for (const TWnd* a = w; !IsTop(a);) {
        const TWnd* p = W(a->Parent);
        if (!p) break;
        auto it = std::find(p->Children.begin(), p->Children.end(), a->H);
        for (++it; it != p->Children.end(); ++it) {
            const TWnd* s = W(*it);
            if (s && (s->Style & WS_VISIBLE)) Subtract(rs, WindowInTop(s));
        }
        a = p;
    }
    if (ClipChildren)
        for (HWND ch : w->Children) {
            const TWnd* c = W(ch);
            if (c && (c->Style & WS_VISIBLE)) Subtract(rs, WindowInTop(c));
        }
    return rs;
}

HDC MakeDC(TWnd* w, bool ClientOnly, const TRect* ClipTop, bool ClipChildren) {
    TWnd* top = RootOf(w);
    if (!top->Surface) top->Surface = std::make_unique<TBitmap32>();
    if (top->Surface->Width() != top->Rect.Width() || top->Surface->Height() != top->Rect.Height())
        top->Surface->SetSize(std::max(0, top->Rect.Width()), std::max(0, top->Rect.Height()));
    auto c = std::make_unique<TCanvas>(*top->Surface);
    TPoint o = OriginInTop(w);
    if (ClientOnly) o = {o.X + w->Client.Left, o.Y + w->Client.Top};
    c->SetOrigin(o);
    std::vector<TRect> rs = Visible(w) ? VisibleRegion(w, ClientOnly, ClipChildren) : std::vector<TRect>{};
    TRegion rg;
    for (TRect r : rs) {
        if (ClipTop && !IntersectRect(r, r, *ClipTop)) continue;
        rg.Add(r);
    }
    c->SetClipRegion(rg);
    HDC dc = c.get();
    GDCs[dc] = {w->H, std::move(c)};
    return dc;
}

void MarkDirty(TWnd* top, const TRect& r) {
    TRect u;
    UnionRect(u, top->Dirty, r);
    top->Dirty = u;
}

// ---- non-client metrics ----

struct TFrame {
    Integer L = 0, T = 0, R = 0, B = 0;
};

TFrame DefaultFrame(const TWnd* w) {
    TFrame f;
    if (IsTop(w)) {
        if (w->Style & (WS_THICKFRAME | WS_DLGFRAME))
            f = {NC_FRAME_WIDTH, NC_FRAME_WIDTH, NC_FRAME_WIDTH, NC_FRAME_WIDTH};
        else if (w->Style & WS_BORDER)
            f = {1, 1, 1, 1};
        if ((w->Style & WS_CAPTION) == WS_CAPTION) f.T += NC_CAPTION_HEIGHT;
    } else if (w->Style & WS_BORDER) {
        f = {1, 1, 1, 1};
    }
    if (w->ExStyle & WS_EX_CLIENTEDGE) {
        f.L += 2;
        f.T += 2;
        f.R += 2;
        f.B += 2;
    }
    return f;
}

bool HasNativeFrame(const TWnd* w) {
    return IsTop(w) && (w->Style & WS_CAPTION) == WS_CAPTION;
}

void RecalcClient(TWnd* w) {
    TNCCalcSizeParams p;
    p.rgrc[0] = w->Rect;
    p.rgrc[1] = w->Rect;
    p.rgrc[2] = w->Client;
    HWND h = w->H;
    SendMessage(h, WM_NCCALCSIZE, 1, reinterpret_cast<LPARAM>(&p));
    if (!W(h)) return;
    TRect c = p.rgrc[0];
    OffsetRect(c, -w->Rect.Left, -w->Rect.Top);
    if (c.Right < c.Left) c.Right = c.Left;
    if (c.Bottom < c.Top) c.Bottom = c.Top;
    w->Client = c;
}

// ---- native windows ----

TRect NativeRect(const TWnd* w) {
    if (!w->NativeFrame) return w->Rect;
    TRect c = w->Client;
    OffsetRect(c, w->Rect.Left, w->Rect.Top);
    return c;
}

void DestroyNative(TWnd* w) {
    if (w->Native) Backend()->DestroyNativeWindow(w->Native);
    w->Native = 0;
}

void EnsureNative(TWnd* w) {
    if (w->Native) return;
    TNativeWindowParams s;
    w->NativeFrame = HasNativeFrame(w);
    s.NativeFrame = w->NativeFrame;
    s.Bounds = NativeRect(w);
    s.Title = w->Text;
    s.Resizable = (w->Style & WS_THICKFRAME) != 0;
    s.TopMost = (w->ExStyle & WS_EX_TOPMOST) != 0;
    s.Popup = (w->ExStyle & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW)) != 0 ||
              ((w->Style & WS_POPUP) && (w->Style & WS_CAPTION) != WS_CAPTION && w->Owner);
    s.Layered = (w->ExStyle & WS_EX_LAYERED) != 0;
    s.Taskbar = !s.Popup && (!w->Owner || (w->ExStyle & WS_EX_APPWINDOW));
    if (TWnd* o = W(w->Owner)) s.Owner = o->Native;
    w->Native = Backend()->CreateNativeWindow(s);
    if (s.Layered && w->Alpha != 255) Backend()->SetNativeOpacity(w->Native, w->Alpha);
    w->Dirty = Bounds(0, 0, w->Rect.Width(), w->Rect.Height());
}

TWnd* FromNative(TNativeWindow n) {
    if (!n) return nullptr;
    for (HWND h : GTops)
        if (TWnd* w = W(h); w && w->Native == n) return w;
    return nullptr;
}

void SyncNativeBounds(TWnd* w) {
    if (w->Native) Backend()->SetNativeBounds(w->Native, NativeRect(w));
}

// ---- z-order of top-level windows ----

bool InTopMostBand(const TWnd* w) {
    return (w->ExStyle & WS_EX_TOPMOST) != 0;
}

void PlaceTop(HWND h) {
    TWnd* w = W(h);
    GTops.erase(std::remove(GTops.begin(), GTops.end(), h), GTops.end());
    if (InTopMostBand(w)) {
        GTops.push_back(h);
    } else {
        auto it = std::find_if(GTops.begin(), GTops.end(), [](HWND o) { return InTopMostBand(W(o)); });
        GTops.insert(it, h);
    }
    // Owned windows stay above their owner.
    std::vector<HWND> owned;
    for (HWND o : GTops)
        if (W(o)->Owner == h) owned.push_back(o);
    for (HWND o : owned)
        PlaceTop(o);
}

void Invalidate(TWnd* w, const TRect* r, bool erase, bool children);

void InvalidateUnder(TWnd* w) {
    // What the window covered in its parent (or on the screen, for a top-level) must be drawn again.
    if (IsTop(w)) {
        for (HWND h : GTops) {
            TWnd* o = W(h);
            if (o == w || !(o->Style & WS_VISIBLE)) continue;
            TRect i;
            if (o->LayeredPicture || !IntersectRect(i, o->Rect, w->Rect)) continue;
            if (o->ExStyle & WS_EX_LAYERED) MarkDirty(o, Bounds(0, 0, o->Rect.Width(), o->Rect.Height()));
        }
        return;
    }
    TWnd* p = W(w->Parent);
    if (!p) return;
    TRect r = w->Rect;
    Invalidate(p, &r, true, true);
}

void Invalidate(TWnd* w, const TRect* r, bool erase, bool children) {
    TRect cl = Bounds(0, 0, w->Client.Width(), w->Client.Height());
    TRect a = r ? *r : cl;
    if (IntersectRect(a, a, cl)) {
        TRect u;
        UnionRect(u, w->Update, a);
        w->Update = u;
        w->Erase = w->Erase || erase;
    }
    if (!r) w->NcDirty = w->NcDirty || w->Client != Bounds(0, 0, w->Rect.Width(), w->Rect.Height());
    if (!children) return;
    TRect area = r ? *r : cl;
    for (HWND ch : w->Children) {
        TWnd* c = W(ch);
        if (!c || !(c->Style & WS_VISIBLE)) continue;
        TRect i;
        if (!IntersectRect(i, area, c->Rect)) continue;
        OffsetRect(i, -c->Rect.Left - c->Client.Left, -c->Rect.Top - c->Client.Top);
        if (c->Client != Bounds(0, 0, c->Rect.Width(), c->Rect.Height())) c->NcDirty = true;
        Invalidate(c, &i, erase, true);
    }
}

void SendActivate(HWND h, bool active, HWND other, WPARAM how) {
    TWnd* w = W(h);
    if (!w) return;
    SendMessage(h, WM_NCACTIVATE, active ? 1 : 0, reinterpret_cast<LPARAM>(other));
    if (!W(h)) return;
    SendMessage(h, WM_ACTIVATE,
                MAKEWPARAM(Word(active ? how : WA_INACTIVE), (w->Style & WS_MINIMIZE) ? 1 : 0),
                reinterpret_cast<LPARAM>(other));
}

void SetAppActive(bool a) {
    if (GAppActive == a) return;
    GAppActive = a;
    std::vector<HWND> tops = GTops;
    for (HWND h : tops)
        if (W(h)) SendMessage(h, WM_ACTIVATEAPP, a ? 1 : 0, 0);
}

void DoActivate(HWND top, WPARAM how) {
    if (top == GActive) return;
    HWND old = GActive;
    GActive = top;
    if (old && W(old)) SendActivate(old, false, top, WA_INACTIVE);
    if (top && W(top)) {
        SetAppActive(true);
        PlaceTop(top);
        if (W(top)->Native) Backend()->RaiseNativeWindow(W(top)->Native);
        SendActivate(top, true, old, how);
    } else {
        if (GFocus) {
            HWND f = GFocus;
            GFocus = nullptr;
            if (W(f)) SendMessage(f, WM_KILLFOCUS, 0, 0);
        }
        SetAppActive(false);
    }
}

// The next window to activate when Gone stops being active: its owner, else the topmost visible
// window that takes activation.
HWND NextActive(HWND gone) {
    TWnd* g = W(gone);
    if (g && g->Owner && Visible(W(g->Owner)) && IsWindowEnabled(g->Owner)) return g->Owner;
    for (auto it = GTops.rbegin(); it != GTops.rend(); ++it) {
        TWnd* w = W(*it);
        if (*it == gone || !w || !(w->Style & WS_VISIBLE) || (w->Style & WS_DISABLED)) continue;
        if (w->ExStyle & WS_EX_NOACTIVATE) continue;
        if ((w->Style & WS_POPUP) && w->Owner && (w->Style & WS_CAPTION) != WS_CAPTION) continue;
        return *it;
    }
    return nullptr;
}

void ForgetWindow(HWND h);

LRESULT HitTestDefault(TWnd* w, TPoint screen) {
    TPoint o = ScreenOrigin(w);
    TPoint p{screen.X - o.X, screen.Y - o.Y};
    TRect wr = Bounds(0, 0, w->Rect.Width(), w->Rect.Height());
    if (!wr.Contains(p)) return HTNOWHERE;
    if (w->Client.Contains(p)) return HTCLIENT;
    if (!IsTop(w)) return HTBORDER;
    TFrame f = DefaultFrame(w);
    Integer fw = (w->Style & (WS_THICKFRAME | WS_DLGFRAME)) ? NC_FRAME_WIDTH : (w->Style & WS_BORDER ? 1 : 0);
    bool left = p.X < fw, right = p.X >= wr.Right - fw, top = p.Y < fw, bottom = p.Y >= wr.Bottom - fw;
    if ((w->Style & WS_THICKFRAME) && !(w->Style & WS_MAXIMIZE)) {
        if (top && left) return HTTOPLEFT;
        if (top && right) return HTTOPRIGHT;
        if (bottom && left) return HTBOTTOMLEFT;
        if (bottom && right) return HTBOTTOMRIGHT;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
        if (top) return HTTOP;
        if (bottom) return HTBOTTOM;
    }
    if ((w->Style & WS_CAPTION) == WS_CAPTION && p.Y >= fw && p.Y < f.T) return HTCAPTION;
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

void Maximize(TWnd* w, bool on);

} // namespace

// ---- creation and destruction ------------------------------------------------------------------

bool IsTreeWindow(HWND Wnd) {
    return W(Wnd) != nullptr;
}

HWND CreateWindowEx(DWORD ExStyle, const String& WindowName, DWORD Style, Integer X, Integer Y, Integer Width,
                    Integer Height, HWND Parent, TWndMethod Proc, void* CreateParams,
                    const std::function<void(HWND)>& OnAllocated) {
    InstallWindowPump();
    auto holder = std::make_shared<HWND>(nullptr);
    HWND h = AllocateHWnd([Proc, holder](TMessage& m) {
        HWND self = *holder;
        if (Proc) Proc(m);
        if (m.Msg == WM_NCDESTROY) ForgetWindow(self);
    });
    *holder = h;
    if (OnAllocated) OnAllocated(h);
    auto rec = std::make_unique<TWnd>();
    TWnd* w = rec.get();
    w->H = h;
    w->Style = Style & ~WS_VISIBLE;
    w->ExStyle = ExStyle;
    w->Text = WindowName;
    w->Rect = Bounds(X, Y, std::max(0, Width), std::max(0, Height));
    w->Client = Bounds(0, 0, w->Rect.Width(), w->Rect.Height());
    if (Style & WS_CHILD) {
        w->Parent = W(Parent) ? Parent : nullptr;
    } else {
        w->Owner = W(Parent) ? Parent : nullptr;
    }
    GWnds[h] = std::move(rec);
    if (w->Parent)
        W(w->Parent)->Children.push_back(h);
    else
        PlaceTop(h);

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
    SendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs));
    if (!W(h)) return nullptr;
    RecalcClient(w);
    SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
    if (!W(h)) return nullptr;
    SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(Word(w->Client.Width()), Word(w->Client.Height())));
    if (!W(h)) return nullptr;
    SendMessage(h, WM_MOVE, 0, MAKELPARAM(Word(w->Rect.Left), Word(w->Rect.Top)));
    if (!W(h)) return nullptr;
    if (Style & WS_VISIBLE) ShowWindow(h, SW_SHOW);
    return W(h) ? h : nullptr;
}

namespace {
void ForgetWindow(HWND h) {
    TWnd* w = W(h);
    if (!w) return;
    w->Destroying = true;
    std::vector<HWND> kids = w->Children;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (W(*it)) DestroyWindow(*it);
    // Owned top-level windows go with their owner.
    std::vector<HWND> owned;
    for (HWND o : GTops)
        if (W(o) && W(o)->Owner == h) owned.push_back(o);
    for (HWND o : owned)
        if (W(o)) DestroyWindow(o);
    if (GCapture == h) ReleaseCapture();
    if (GSizeMove.Wnd == h) GSizeMove = {};
    if (GLastUnder == h) GLastUnder = nullptr;
    bool wasFocus = false;
    for (HWND f = GFocus; f; f = W(f) && !IsTop(W(f)) ? W(f)->Parent : nullptr)
        if (f == h) wasFocus = true;
    if (wasFocus) GFocus = nullptr;
    for (auto it = GDCs.begin(); it != GDCs.end();)
        it = it->second.first == h ? GDCs.erase(it) : std::next(it);
    if (w->Style & WS_VISIBLE) InvalidateUnder(w);
    if (TWnd* p = W(w->Parent))
        p->Children.erase(std::remove(p->Children.begin(), p->Children.end(), h), p->Children.end());
    bool wasActive = GActive == h;
    GTops.erase(std::remove(GTops.begin(), GTops.end(), h), GTops.end());
    DestroyNative(w);
    GWnds.erase(h);
    if (wasActive) {
        GActive = nullptr;
        DoActivate(NextActive(h), WA_ACTIVE);
    }
}
} // namespace

// ---- the default window procedure ----------------------------------------------------------------

void DefWindowProc(HWND Wnd, TMessage& M) {
    TWnd* w = W(Wnd);
    M.Result = 0;
    if (!w) return;
    switch (M.Msg) {
    case WM_NCCREATE:
        M.Result = 1;
        break;
    case WM_SETREDRAW:
        w->NoRedraw = M.WParam == 0;
        break;
    case WM_NCCALCSIZE: {
        auto* p = reinterpret_cast<TNCCalcSizeParams*>(M.LParam);
        if (!p) break;
        TFrame f = DefaultFrame(w);
        p->rgrc[0].Left += f.L;
        p->rgrc[0].Top += f.T;
        p->rgrc[0].Right -= f.R;
        p->rgrc[0].Bottom -= f.B;
        break;
    }
    case WM_NCHITTEST:
        M.Result = HitTestDefault(w, LParamToPoint(M.LParam));
        break;
    case WM_NCPAINT: {
        // Frames the display does not draw get a plain one.
        if (w->NativeFrame || w->Client == Bounds(0, 0, w->Rect.Width(), w->Rect.Height())) break;
        HDC dc = GetWindowDC(Wnd);
        dc->Brush().SetColor(w->Parent ? clBtnShadow : clActiveBorder);
        TRect r = Bounds(0, 0, w->Rect.Width(), w->Rect.Height());
        dc->SaveDC();
        dc->FillRect({r.Left, r.Top, r.Right, w->Client.Top});
        dc->FillRect({r.Left, w->Client.Bottom, r.Right, r.Bottom});
        dc->FillRect({r.Left, w->Client.Top, w->Client.Left, w->Client.Bottom});
        dc->FillRect({w->Client.Right, w->Client.Top, r.Right, w->Client.Bottom});
        dc->RestoreDC(-1);
        ReleaseDC(Wnd, dc);
        break;
    }
    case WM_NCACTIVATE:
        M.Result = 1;
        break;
    case WM_ACTIVATE:
        if (LOWORD(M.WParam) != WA_INACTIVE && !HIWORD(M.WParam)) {
            bool inside = false;
            for (HWND f = GFocus; f; f = W(f) && !IsTop(W(f)) ? W(f)->Parent : nullptr)
                if (f == Wnd) inside = true;
            if (!inside) SetFocus(Wnd);
        }
        break;
    case WM_MOUSEACTIVATE: {
        if (!IsTop(w) && w->Parent) {
            M.Result = SendMessage(w->Parent, WM_MOUSEACTIVATE, M.WParam, M.LParam);
            if (M.Result) break;
        }
        M.Result = (W(GetAncestor(Wnd, GA_ROOT))->ExStyle & WS_EX_NOACTIVATE) ? MA_NOACTIVATE : MA_ACTIVATE;
        break;
    }
    case WM_SETCURSOR: {
        if (!IsTop(w) && w->Parent && SendMessage(w->Parent, WM_SETCURSOR, M.WParam, M.LParam)) {
            M.Result = 1;
            break;
        }
        LRESULT hit = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(M.LParam)));
        if (hit == HTCLIENT && !IsTop(w)) break; // the parent's client cursor is not ours to choose
        SetCursor(LoadCursor(CursorForHit(hit)));
        M.Result = hit != HTCLIENT ? 1 : 0;
        break;
    }
    case WM_NCLBUTTONDOWN: {
        LRESULT hit = static_cast<LRESULT>(M.WParam);
        bool sizing = hit >= HTLEFT && hit <= HTBOTTOMRIGHT && (w->Style & WS_THICKFRAME);
        if (IsTop(w) && (!w->NativeFrame || !Backend()->DisplayMovesFramedWindows()) &&
            (hit == HTCAPTION || sizing) && !(w->Style & WS_MAXIMIZE)) {
            GSizeMove = {Wnd, hit, LParamToPoint(M.LParam), w->Rect};
            SetCapture(Wnd);
            SendMessage(Wnd, WM_ENTERSIZEMOVE, 0, 0);
        }
        break;
    }
    case WM_NCLBUTTONDBLCLK:
        if (M.WParam == static_cast<WPARAM>(HTCAPTION) && (w->Style & WS_MAXIMIZEBOX))
            SendMessage(Wnd, WM_SYSCOMMAND, (w->Style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, M.LParam);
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
        mm->ptMaxPosition = mi.rcWork.TopLeft();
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
        if (M.LParam & PRF_CHILDREN)
            for (HWND ch : w->Children) {
                TWnd* c = W(ch);
                if (!c || !(c->Style & WS_VISIBLE)) continue;
                dc->SaveDC();
                dc->MoveOrigin(c->Rect.Left + c->Client.Left, c->Rect.Top + c->Client.Top);
                dc->IntersectClipRect(Bounds(0, 0, c->Client.Width(), c->Client.Height()));
                SendMessage(ch, WM_PRINT, M.WParam, M.LParam & ~PRF_CHECKVISIBLE);
                dc->RestoreDC(-1);
            }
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

// ---- the tree -----------------------------------------------------------------------------------

HWND GetParent(HWND Wnd) {
    TWnd* w = W(Wnd);
    if (!w) return nullptr;
    return IsTop(w) ? w->Owner : w->Parent;
}

HWND SetParent(HWND Wnd, HWND NewParent) {
    TWnd* w = W(Wnd);
    if (!w || Wnd == NewParent) return nullptr;
    HWND old = GetParent(Wnd);
    bool vis = (w->Style & WS_VISIBLE) != 0;
    if (vis) InvalidateUnder(w);
    if (TWnd* p = W(w->Parent))
        p->Children.erase(std::remove(p->Children.begin(), p->Children.end(), Wnd), p->Children.end());
    GTops.erase(std::remove(GTops.begin(), GTops.end(), Wnd), GTops.end());
    if (TWnd* np = W(NewParent)) {
        if (IsTop(w)) DestroyNative(w);
        w->Surface.reset();
        w->Style = (w->Style & ~WS_POPUP) | WS_CHILD;
        w->Parent = NewParent;
        w->Owner = nullptr;
        np->Children.push_back(Wnd);
    } else {
        w->Style &= ~WS_CHILD;
        w->Parent = nullptr;
        PlaceTop(Wnd);
    }
    if (vis) Invalidate(w, nullptr, true, true);
    return old;
}

HWND GetAncestor(HWND Wnd, UINT Flags) {
    TWnd* w = W(Wnd);
    if (!w) return nullptr;
    switch (Flags) {
    case GA_PARENT:
        return IsTop(w) ? nullptr : w->Parent;
    case GA_ROOT:
        return RootOf(w) ? RootOf(w)->H : nullptr;
    case GA_ROOTOWNER: {
        TWnd* r = RootOf(w);
        while (r && W(r->Owner))
            r = W(r->Owner);
        return r ? r->H : nullptr;
    }
    default:
        return nullptr;
    }
}

HWND GetWindow(HWND Wnd, UINT Cmd) {
    TWnd* w = W(Wnd);
    if (!w) return nullptr;
    if (Cmd == GW_OWNER) return IsTop(w) ? w->Owner : nullptr;
    return nullptr;
}

bool IsChild(HWND Parent, HWND Wnd) {
    for (TWnd* w = W(Wnd); w && !IsTop(w); w = W(w->Parent))
        if (w->Parent == Parent) return true;
    return false;
}

std::vector<HWND> GetChildWindows(HWND Wnd) {
    TWnd* w = W(Wnd);
    if (!w) return {};
    return {w->Children.rbegin(), w->Children.rend()};
}

std::vector<HWND> GetTopLevelWindows() {
    return {GTops.rbegin(), GTops.rend()};
}

// ---- showing, enabling, placing -----------------------------------------------------------------

namespace {
void ApplyState(TWnd* w, TNativeState s) {
    if (w->Native) Backend()->SetNativeState(w->Native, s);
}

void Maximize(TWnd* w, bool on) {
    if (on == ((w->Style & WS_MAXIMIZE) != 0)) return;
    if (on) {
        w->RestoreRect = w->Rect;
        TMinMaxInfo mm;
        TMonitorInfo mi;
        GetMonitorInfo(MonitorFromWindow(w->H), mi);
        mm.ptMaxPosition = mi.rcWork.TopLeft();
        mm.ptMaxSize = {mi.rcWork.Width(), mi.rcWork.Height()};
        mm.ptMinTrackSize = {0, 0};
        mm.ptMaxTrackSize = {mi.rcMonitor.Width() + 2 * NC_FRAME_WIDTH,
                             mi.rcMonitor.Height() + 2 * NC_FRAME_WIDTH};
        SendMessage(w->H, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
        if (!W(w->H)) return;
        w->Style |= WS_MAXIMIZE;
        Integer cx = std::min(mm.ptMaxSize.X, mm.ptMaxTrackSize.X),
                cy = std::min(mm.ptMaxSize.Y, mm.ptMaxTrackSize.Y);
        SetWindowPos(w->H, nullptr, mm.ptMaxPosition.X, mm.ptMaxPosition.Y, cx, cy,
                     SWP_NOZORDER | SWP_FRAMECHANGED);
        ApplyState(w, TNativeState::nsMaximized);
    } else {
        w->Style &= ~WS_MAXIMIZE;
        TRect r = w->RestoreRect;
        SetWindowPos(w->H, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_FRAMECHANGED);
        ApplyState(w, TNativeState::nsNormal);
    }
}
} // namespace

bool ShowWindow(HWND Wnd, Integer CmdShow) {
    TWnd* w = W(Wnd);
    if (!w) return false;
    bool was = (w->Style & WS_VISIBLE) != 0;
    bool show = CmdShow != SW_HIDE;
    bool activate = IsTop(w) && CmdShow != SW_SHOWNA && CmdShow != SW_SHOWNOACTIVATE &&
                    CmdShow != SW_SHOWMINNOACTIVE && CmdShow != SW_MINIMIZE && CmdShow != SW_HIDE &&
                    !(w->ExStyle & WS_EX_NOACTIVATE);
    if (show != was) {
        SendMessage(Wnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
        if (!(w = W(Wnd))) return was;
        if (show) {
            w->Style |= WS_VISIBLE;
            Invalidate(w, nullptr, true, true);
            w->NcDirty = true;
            if (IsTop(w)) {
                EnsureNative(w);
                PlaceTop(Wnd);
                Backend()->ShowNativeWindow(w->Native, true, activate);
            }
        } else {
            if (IsTop(w) && w->Native) Backend()->ShowNativeWindow(w->Native, false, false);
            InvalidateUnder(w);
            w->Style &= ~WS_VISIBLE;
            if (GCapture && (GCapture == Wnd || IsChild(Wnd, GCapture))) ReleaseCapture();
            if (GFocus && (GFocus == Wnd || IsChild(Wnd, GFocus))) {
                if (IsTop(w))
                    GFocus = nullptr;
                else
                    SetFocus(w->Parent);
            }
            if (GActive == Wnd) DoActivate(NextActive(Wnd), WA_ACTIVE);
        }
    }
    if (!(w = W(Wnd))) return was;
    if (IsTop(w)) {
        switch (CmdShow) {
        case SW_SHOWMAXIMIZED:
            if (w->Style & WS_MINIMIZE) w->Style &= ~WS_MINIMIZE;
            Maximize(w, true);
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            if (!(w->Style & WS_MINIMIZE)) {
                w->Style |= WS_MINIMIZE;
                ApplyState(w, TNativeState::nsMinimized);
                SendMessage(Wnd, WM_SIZE, SIZE_MINIMIZED, 0);
                if (GActive == Wnd) DoActivate(NextActive(Wnd), WA_ACTIVE);
            }
            break;
        case SW_RESTORE:
            if (w->Style & WS_MINIMIZE) {
                w->Style &= ~WS_MINIMIZE;
                ApplyState(w, (w->Style & WS_MAXIMIZE) ? TNativeState::nsMaximized : TNativeState::nsNormal);
                SendMessage(Wnd, WM_SIZE, (w->Style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                            MAKELPARAM(Word(w->Client.Width()), Word(w->Client.Height())));
                Invalidate(w, nullptr, true, true);
            } else if (w->Style & WS_MAXIMIZE) {
                Maximize(w, false);
            }
            break;
        default:
            break;
        }
        if ((w = W(Wnd)) && activate && show) DoActivate(Wnd, WA_ACTIVE);
    }
    return was;
}

bool IsWindowVisible(HWND Wnd) {
    TWnd* w = W(Wnd);
    return w && Visible(w);
}
bool IsIconic(HWND Wnd) {
    TWnd* w = W(Wnd);
    return w && (w->Style & WS_MINIMIZE);
}
bool IsZoomed(HWND Wnd) {
    TWnd* w = W(Wnd);
    return w && (w->Style & WS_MAXIMIZE);
}

bool EnableWindow(HWND Wnd, bool Enable) {
    TWnd* w = W(Wnd);
    if (!w) return false;
    bool wasDisabled = (w->Style & WS_DISABLED) != 0;
    if (wasDisabled == !Enable) return wasDisabled;
    if (Enable)
        w->Style &= ~WS_DISABLED;
    else {
        w->Style |= WS_DISABLED;
        if (GFocus && (GFocus == Wnd || IsChild(Wnd, GFocus))) {
            if (IsTop(w)) {
                HWND f = GFocus;
                GFocus = nullptr;
                SendMessage(f, WM_KILLFOCUS, 0, 0);
            } else {
                SetFocus(nullptr);
            }
        }
        if (GCapture == Wnd) ReleaseCapture();
    }
    SendMessage(Wnd, WM_ENABLE, Enable ? 1 : 0, 0);
    return wasDisabled;
}

bool IsWindowEnabled(HWND Wnd) {
    TWnd* w = W(Wnd);
    return w && !(w->Style & WS_DISABLED);
}

bool SetWindowPos(HWND Wnd, HWND InsertAfter, Integer X, Integer Y, Integer CX, Integer CY, UINT Flags) {
    TWnd* w = W(Wnd);
    if (!w) return false;
    TWindowPos wp{Wnd, InsertAfter, X, Y, std::max(0, CX), std::max(0, CY), Flags};
    if (Flags & SWP_NOMOVE) {
        wp.x = w->Rect.Left;
        wp.y = w->Rect.Top;
    }
    if (Flags & SWP_NOSIZE) {
        wp.cx = w->Rect.Width();
        wp.cy = w->Rect.Height();
    }
    SendMessage(Wnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(w = W(Wnd))) return false;
    TRect nr = Bounds(wp.x, wp.y, std::max(0, wp.cx), std::max(0, wp.cy));
    bool moved = nr.TopLeft() != w->Rect.TopLeft();
    bool sized = nr.Width() != w->Rect.Width() || nr.Height() != w->Rect.Height();
    bool vis = (w->Style & WS_VISIBLE) != 0;
    bool zorder = !(wp.flags & SWP_NOZORDER);
    if ((moved || sized || zorder) && vis && !(wp.flags & SWP_NOREDRAW)) InvalidateUnder(w);
    w->Rect = nr;
    if (zorder) {
        if (IsTop(w)) {
            if (wp.hwndInsertAfter == HWND_TOPMOST)
                w->ExStyle |= WS_EX_TOPMOST;
            else if (wp.hwndInsertAfter == HWND_NOTOPMOST)
                w->ExStyle &= ~WS_EX_TOPMOST;
            if (w->Native && (wp.hwndInsertAfter == HWND_TOPMOST || wp.hwndInsertAfter == HWND_NOTOPMOST))
                Backend()->SetNativeTopMost(w->Native, (w->ExStyle & WS_EX_TOPMOST) != 0);
            if (wp.hwndInsertAfter == HWND_BOTTOM) {
                GTops.erase(std::remove(GTops.begin(), GTops.end(), Wnd), GTops.end());
                GTops.insert(GTops.begin(), Wnd);
            } else {
                PlaceTop(Wnd);
                if (w->Native) Backend()->RaiseNativeWindow(w->Native);
            }
        } else if (TWnd* p = W(w->Parent)) {
            auto& ch = p->Children;
            ch.erase(std::remove(ch.begin(), ch.end(), Wnd), ch.end());
            if (wp.hwndInsertAfter == HWND_BOTTOM)
                ch.insert(ch.begin(), Wnd);
            else if (wp.hwndInsertAfter == HWND_TOP || !W(wp.hwndInsertAfter))
                ch.push_back(Wnd);
            else {
                // Just below InsertAfter: before it in paint order.
                auto it = std::find(ch.begin(), ch.end(), wp.hwndInsertAfter);
                ch.insert(it, Wnd);
            }
        }
    }
    if (sized || (wp.flags & SWP_FRAMECHANGED)) RecalcClient(w);
    if (!(w = W(Wnd))) return false;
    if (IsTop(w) && (moved || sized || (wp.flags & SWP_FRAMECHANGED))) SyncNativeBounds(w);
    if (vis && (moved || sized || zorder || (wp.flags & SWP_FRAMECHANGED)) && !(wp.flags & SWP_NOREDRAW)) {
        Invalidate(w, nullptr, true, true);
        w->NcDirty = true;
        if (IsTop(w)) MarkDirty(w, Bounds(0, 0, w->Rect.Width(), w->Rect.Height()));
    }
    SendMessage(Wnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(w = W(Wnd))) return false;
    if (sized)
        SendMessage(Wnd, WM_SIZE, (w->Style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                    MAKELPARAM(Word(w->Client.Width()), Word(w->Client.Height())));
    if ((w = W(Wnd)) && moved)
        SendMessage(Wnd, WM_MOVE, 0, MAKELPARAM(Word(w->Rect.Left), Word(w->Rect.Top)));
    if ((w = W(Wnd)) && (Flags & SWP_SHOWWINDOW))
        ShowWindow(Wnd, (Flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if ((w = W(Wnd)) && (Flags & SWP_HIDEWINDOW)) ShowWindow(Wnd, SW_HIDE);
    // A top-level window that moved onto a monitor of another density is told so.
    if ((w = W(Wnd)) && IsTop(w) && (moved || sized)) {
        Integer dpi = Integer(GetDpiForWindow(Wnd));
        if (w->Dpi == 0)
            w->Dpi = dpi;
        else if (dpi != w->Dpi) {
            w->Dpi = dpi;
            TRect suggested = w->Rect;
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

bool GetWindowRect(HWND Wnd, TRect& R) {
    TWnd* w = W(Wnd);
    if (!w) return false;
    TPoint o = ScreenOrigin(w);
    R = Bounds(o.X, o.Y, w->Rect.Width(), w->Rect.Height());
    return true;
}

bool GetClientRect(HWND Wnd, TRect& R) {
    TWnd* w = W(Wnd);
    if (!w) return false;
    R = Bounds(0, 0, w->Client.Width(), w->Client.Height());
    return true;
}

TRect WindowBounds(HWND Wnd) {
    TWnd* w = W(Wnd);
    return w ? w->Rect : TRect{};
}

bool ClientToScreen(HWND Wnd, TPoint& P) {
    TWnd* w = W(Wnd);
    if (!w) return false;
    TPoint o = ScreenOrigin(w);
    P = {P.X + o.X + w->Client.Left, P.Y + o.Y + w->Client.Top};
    return true;
}

bool ScreenToClient(HWND Wnd, TPoint& P) {
    TWnd* w = W(Wnd);
    if (!w) return false;
    TPoint o = ScreenOrigin(w);
    P = {P.X - o.X - w->Client.Left, P.Y - o.Y - w->Client.Top};
    return true;
}

Integer MapWindowPoints(HWND From, HWND To, TPoint* Points, Integer Count) {
    for (Integer i = 0; i < Count; ++i) {
        if (From) ClientToScreen(From, Points[i]);
        if (To) ScreenToClient(To, Points[i]);
    }
    return Count;
}

DWORD GetWindowLong(HWND Wnd, Integer Index) {
    TWnd* w = W(Wnd);
    if (!w) return 0;
    if (Index == GWL_STYLE) return w->Style;
    if (Index == GWL_EXSTYLE) return w->ExStyle;
    return 0;
}

DWORD SetWindowLong(HWND Wnd, Integer Index, DWORD Value) {
    TWnd* w = W(Wnd);
    if (!w) return 0;
    DWORD old = GetWindowLong(Wnd, Index);
    if (Index == GWL_STYLE) {
        // Visibility, minimised and maximised state change only through ShowWindow.
        w->Style = (Value & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE)) |
                   (w->Style & (WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE));
    } else if (Index == GWL_EXSTYLE) {
        w->ExStyle = Value;
        if (!(Value & WS_EX_LAYERED) && (old & WS_EX_LAYERED)) {
            w->LayeredPicture = false;
            w->Alpha = 255;
            w->LayeredFlags = 0;
            Invalidate(w, nullptr, true, true);
        }
    } else {
        return 0;
    }
    SendMessage(Wnd, WM_STYLECHANGED, static_cast<WPARAM>(Index), 0);
    if (!(w = W(Wnd))) return old;
    // A top-level window whose kind of native window changed gets a new one.
    if (IsTop(w) && w->Native) {
        bool frame = HasNativeFrame(w);
        bool layeredChanged =
            Index == GWL_EXSTYLE && ((old ^ Value) & (WS_EX_LAYERED | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW));
        if (frame != w->NativeFrame || layeredChanged) {
            bool vis = (w->Style & WS_VISIBLE) != 0;
            DestroyNative(w);
            EnsureNative(w);
            if (vis) Backend()->ShowNativeWindow(w->Native, true, false);
        } else if (Index == GWL_EXSTYLE && ((old ^ Value) & WS_EX_TOPMOST)) {
            Backend()->SetNativeTopMost(w->Native, (Value & WS_EX_TOPMOST) != 0);
        }
    }
    return old;
}

DWORD GetClassStyle(HWND Wnd) {
    TWnd* w = W(Wnd);
    return w ? w->ClassStyle : 0;
}
void SetClassStyle(HWND Wnd, DWORD Style) {
    if (TWnd* w = W(Wnd)) w->ClassStyle = Style;
}

bool SetWindowText(HWND Wnd, const String& Text) {
    TWnd* w = W(Wnd);
    if (!w) return false;
    w->Text = Text;
    if (w->Native) Backend()->SetNativeTitle(w->Native, Text);
    if (w->Client != Bounds(0, 0, w->Rect.Width(), w->Rect.Height())) w->NcDirty = true;
    return true;
}

String GetWindowText(HWND Wnd) {
    TWnd* w = W(Wnd);
    return w ? w->Text : String();
}

namespace {
// The deepest visible, enabled window of Wnd's subtree under a screen point that does not answer
// HTTRANSPARENT; Hit receives its hit code.
HWND HitWindow(TWnd* w, TPoint screen, LRESULT& hit) {
    TRect wr;
    GetWindowRect(w->H, wr);
    if (!(w->Style & WS_VISIBLE) || !wr.Contains(screen)) return nullptr;
    TPoint cp = screen;
    ScreenToClient(w->H, cp);
    if (w->Client.Width() > 0 && Bounds(0, 0, w->Client.Width(), w->Client.Height()).Contains(cp)) {
        for (auto it = w->Children.rbegin(); it != w->Children.rend(); ++it) {
            TWnd* c = W(*it);
            if (!c) continue;
            if (HWND h = HitWindow(c, screen, hit)) return h;
        }
    }
    if (w->Style & WS_DISABLED) {
        hit = HTERROR;
        return w->H;
    }
    LRESULT r = SendMessage(w->H, WM_NCHITTEST, 0, PointToLParam(screen));
    if (r == HTTRANSPARENT) return nullptr;
    hit = r;
    return w->H;
}

HWND TopAt(TPoint screen) {
    for (auto it = GTops.rbegin(); it != GTops.rend(); ++it) {
        TWnd* w = W(*it);
        if (w && (w->Style & WS_VISIBLE) && !(w->Style & WS_MINIMIZE) && !(w->ExStyle & WS_EX_TRANSPARENT) &&
            w->Rect.Contains(screen))
            return *it;
    }
    return nullptr;
}
} // namespace

HWND WindowFromPoint(TPoint ScreenPoint) {
    for (auto it = GTops.rbegin(); it != GTops.rend(); ++it) {
        TWnd* w = W(*it);
        if (!w || !(w->Style & WS_VISIBLE) || (w->Style & WS_MINIMIZE) || (w->ExStyle & WS_EX_TRANSPARENT))
            continue;
        LRESULT hit = 0;
        if (HWND h = HitWindow(w, ScreenPoint, hit)) return h;
    }
    return nullptr;
}

HWND ChildWindowFromPoint(HWND Parent, TPoint ClientPoint) {
    TWnd* w = W(Parent);
    if (!w) return nullptr;
    if (!Bounds(0, 0, w->Client.Width(), w->Client.Height()).Contains(ClientPoint)) return nullptr;
    for (auto it = w->Children.rbegin(); it != w->Children.rend(); ++it) {
        TWnd* c = W(*it);
        if (c && (c->Style & WS_VISIBLE) && c->Rect.Contains(ClientPoint)) return *it;
    }
    return Parent;
}

// ---- painting -----------------------------------------------------------------------------------

bool InvalidateRect(HWND Wnd, const TRect* R, bool Erase) {
    TWnd* w = W(Wnd);
    if (!w) return false;
    Invalidate(w, R, Erase, !(w->Style & WS_CLIPCHILDREN));
    return true;
}

bool ValidateRect(HWND Wnd, const TRect* R) {
    TWnd* w = W(Wnd);
    if (!w) return false;
    if (!R) {
        w->Update = {};
        w->Erase = false;
        return true;
    }
    // The pending rectangle shrinks only where R covers a whole side of it.
    TRect u = w->Update;
    if (R->Left <= u.Left && R->Right >= u.Right) {
        if (R->Top <= u.Top) u.Top = std::max(u.Top, R->Bottom);
        if (R->Bottom >= u.Bottom) u.Bottom = std::min(u.Bottom, R->Top);
    }
    if (R->Top <= u.Top && R->Bottom >= u.Bottom) {
        if (R->Left <= u.Left) u.Left = std::max(u.Left, R->Right);
        if (R->Right >= u.Right) u.Right = std::min(u.Right, R->Left);
    }
    w->Update = u.IsEmpty() ? TRect{} : u;
    return true;
}

namespace {
void PaintTree(TWnd* w, bool onlyThis);
void PresentTop(TWnd* top);
} // namespace

bool RedrawWindow(HWND Wnd, const TRect* R, UINT Flags) {
    TWnd* w = W(Wnd);
    if (!w) return false;
    if (Flags & RDW_INVALIDATE) {
        bool children =
            (Flags & RDW_ALLCHILDREN) || (!(Flags & RDW_NOCHILDREN) && !(w->Style & WS_CLIPCHILDREN));
        Invalidate(w, R, (Flags & RDW_ERASE) != 0, children);
        if (Flags & RDW_FRAME) w->NcDirty = true;
    }
    if (Flags & RDW_VALIDATE) {
        ValidateRect(Wnd, R);
        if (Flags & RDW_NOFRAME) w->NcDirty = false;
    }
    if (Flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(Wnd);
    return true;
}

bool UpdateWindow(HWND Wnd) {
    TWnd* w = W(Wnd);
    if (!w || !Visible(w) || GInPaint) return false;
    TWnd* top = RootOf(w);
    if (top->LayeredPicture) return true;
    GInPaint = true;
    PaintTree(w, false);
    GInPaint = false;
    PresentTop(top);
    return true;
}

bool GetUpdateRect(HWND Wnd, TRect& R, bool Erase) {
    TWnd* w = W(Wnd);
    if (!w) return false;
    R = w->Update;
    return !R.IsEmpty();
}

HDC BeginPaint(HWND Wnd, TPaintStruct& PS) {
    TWnd* w = W(Wnd);
    PS = {};
    if (!w) return nullptr;
    TRect upd = w->Update;
    bool erase = w->Erase;
    w->Update = {};
    w->Erase = false;
    TRect clipTop = upd;
    TRect c = ClientInTop(w);
    OffsetRect(clipTop, c.Left, c.Top);
    HDC dc = MakeDC(w, true, &clipTop, (w->Style & WS_CLIPCHILDREN) != 0);
    PS.hdc = dc;
    PS.rcPaint = upd;
    PS.fErase = erase;
    if (erase) PS.fErase = SendMessage(Wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
    return dc;
}

bool EndPaint(HWND Wnd, const TPaintStruct& PS) {
    return ReleaseDC(Wnd, PS.hdc) != 0;
}

HDC GetDC(HWND Wnd) {
    TWnd* w = W(Wnd);
    if (!w) return nullptr;
    return MakeDC(w, true, nullptr, (w->Style & WS_CLIPCHILDREN) != 0);
}

HDC GetWindowDC(HWND Wnd) {
    TWnd* w = W(Wnd);
    if (!w) return nullptr;
    return MakeDC(w, false, nullptr, false);
}

Integer ReleaseDC(HWND Wnd, HDC DC) {
    auto it = GDCs.find(DC);
    if (it == GDCs.end()) return 0;
    if (TWnd* w = W(it->second.first)) {
        TRect box = DC->ClipRect();
        OffsetRect(box, DC->Origin().X, DC->Origin().Y);
        MarkDirty(RootOf(w), box);
    }
    GDCs.erase(it);
    return 1;
}

void FillDCRect(HDC DC, const TRect& R, TColor Color) {
    if (!DC || R.IsEmpty() || Color == clNone) return;
    if (DC->HasClipRegion() && !DC->ClipRegion().Polygons().empty()) {
        DC->Brush().SetColor(Color);
        DC->FillRect(R);
        return;
    }
    TBitmap32& bmp = DC->Bitmap();
    TRect d = R;
    OffsetRect(d, DC->Origin().X, DC->Origin().Y);
    if (!IntersectRect(d, d, bmp.BoundsRect())) return;
    const uint32_t px = Color32(ColorToRGB(Color)) | 0xFF000000u;
    auto fill = [&](const TRect& r) {
        TRect a;
        if (!IntersectRect(a, r, d)) return;
        // One row by hand, the others copied from it: copies run at memory speed.
        uint32_t* first = bmp.ScanLine(a.Top) + a.Left;
        std::fill_n(first, a.Width(), px);
        for (Integer y = a.Top + 1; y < a.Bottom; ++y)
            std::memcpy(bmp.ScanLine(y) + a.Left, first, size_t(a.Width()) * 4);
    };
    if (!DC->HasClipRegion())
        fill(bmp.BoundsRect());
    else
        for (const TRect& c : DC->ClipRegion().Rects())
            fill(c);
}

void BitBltToDC(HDC DC, Integer X, Integer Y, const TBitmap32& Src, const TRect* SrcRect) {
    if (!DC || Src.Empty()) return;
    TRect sr = SrcRect ? *SrcRect : Src.BoundsRect();
    if (!IntersectRect(sr, sr, Src.BoundsRect())) return;
    if (DC->HasClipRegion() && !DC->ClipRegion().Polygons().empty()) {
        DC->CopyRect(Bounds(X, Y, sr.Width(), sr.Height()), Src, sr);
        return;
    }
    TBitmap32& dst = DC->Bitmap();
    // The destination in device pixels, and where source pixel (sr.Left, sr.Top) lands.
    const Integer ox = X + DC->Origin().X - sr.Left, oy = Y + DC->Origin().Y - sr.Top;
    TRect d = sr;
    OffsetRect(d, ox, oy);
    if (!IntersectRect(d, d, dst.BoundsRect())) return;
    auto copy = [&](const TRect& clip) {
        TRect a;
        if (!IntersectRect(a, clip, d)) return;
        for (Integer y = a.Top; y < a.Bottom; ++y)
            std::memcpy(dst.ScanLine(y) + a.Left, Src.ScanLine(y - oy) + (a.Left - ox),
                        size_t(a.Width()) * 4);
    };
    if (!DC->HasClipRegion())
        copy(dst.BoundsRect());
    else
        for (const TRect& c : DC->ClipRegion().Rects())
            copy(c);
}

namespace {
bool TreePending(const TWnd* w) {
    if (!(w->Style & WS_VISIBLE) || w->NoRedraw) return false;
    if (!w->Update.IsEmpty() || w->NcDirty) return true;
    for (HWND h : w->Children)
        if (const TWnd* c = W(h); c && TreePending(c)) return true;
    return false;
}

void PaintTree(TWnd* w, bool onlyThis) {
    if (!(w->Style & WS_VISIBLE) || w->NoRedraw) return;
    HWND h = w->H;
    if (w->NcDirty) {
        w->NcDirty = false;
        if (w->Client != Bounds(0, 0, w->Rect.Width(), w->Rect.Height())) SendMessage(h, WM_NCPAINT, 1, 0);
        if (!(w = W(h))) return;
    }
    if (!w->Update.IsEmpty()) {
        // Children a painting parent does not clip out are drawn again over what it painted.
        if (!(w->Style & WS_CLIPCHILDREN)) {
            TRect area = w->Update;
            for (HWND ch : w->Children) {
                TWnd* c = W(ch);
                TRect i;
                if (!c || !(c->Style & WS_VISIBLE) || !IntersectRect(i, area, c->Rect)) continue;
                OffsetRect(i, -c->Rect.Left - c->Client.Left, -c->Rect.Top - c->Client.Top);
                if (c->Client != Bounds(0, 0, c->Rect.Width(), c->Rect.Height())) c->NcDirty = true;
                Invalidate(c, &i, true, true);
            }
        }
        SendMessage(h, WM_PAINT, 0, 0);
        if (!(w = W(h))) return;
        w->Update = {}; // a procedure that did not paint must not be asked again and again
        w->Erase = false;
    }
    if (onlyThis) return;
    std::vector<HWND> kids = w->Children;
    for (HWND ch : kids)
        if (TWnd* c = W(ch)) PaintTree(c, false);
}

// Blends the top-level windows below Top that overlap it, and then Top itself, into Out (sized to
// Top's rectangle): what a display without a compositor must show for a layered window.
void ComposeOver(TWnd* top, TBitmap32& out, bool includeTop);

void PresentTop(TWnd* top) {
    if (!top->Native || top->Dirty.IsEmpty() || !top->Surface || top->Surface->Empty()) {
        return;
    }
    TRect dirty = top->Dirty;
    top->Dirty = {};
    TBitmap32* s = top->Surface.get();
    bool layered = (top->ExStyle & WS_EX_LAYERED) != 0;
    if (layered && !Backend()->PerPixelAlphaAvailable()) {
        TBitmap32 composed;
        ComposeOver(top, composed, true);
        Backend()->Present(top->Native, composed.Bits(), composed.Width(), composed.Height(),
                           composed.Width(), Bounds(0, 0, composed.Width(), composed.Height()));
        return;
    }
    if (layered && !top->LayeredPicture) {
        // The window's own painting leaves alpha undefined; its opacity is the constant one.
        TBitmap32 opaque;
        opaque.SetSize(s->Width(), s->Height());
        for (Integer y = 0; y < s->Height(); ++y) {
            const uint32_t* a = s->ScanLine(y);
            uint32_t* b = opaque.ScanLine(y);
            for (Integer x = 0; x < s->Width(); ++x)
                b[x] = a[x] | 0xFF000000u;
        }
        TRect d = dirty;
        if (!IntersectRect(d, d, s->BoundsRect())) return;
        Backend()->Present(top->Native, opaque.Bits(), opaque.Width(), opaque.Height(), opaque.Width(), d);
        return;
    }
    if (top->NativeFrame) {
        TRect c = top->Client;
        if (!IntersectRect(c, c, s->BoundsRect())) return;
        TRect d = dirty;
        if (!IntersectRect(d, d, c)) return;
        OffsetRect(d, -c.Left, -c.Top);
        Backend()->Present(top->Native, s->PixelPtr(c.Left, c.Top), c.Width(), c.Height(), s->Width(), d);
    } else {
        TRect d = dirty;
        if (!IntersectRect(d, d, s->BoundsRect())) return;
        Backend()->Present(top->Native, s->Bits(), s->Width(), s->Height(), s->Width(), d);
    }
}

inline uint32_t BlendPixel(uint32_t dst, uint32_t src, unsigned alpha) {
    unsigned a = ((src >> 24) * alpha + 127) / 255;
    if (a == 0) return dst;
    if (a == 255) return src | 0xFF000000u;
    unsigned ia = 255 - a;
    unsigned r = (((src >> 16) & 0xFF) * a + ((dst >> 16) & 0xFF) * ia + 127) / 255;
    unsigned g = (((src >> 8) & 0xFF) * a + ((dst >> 8) & 0xFF) * ia + 127) / 255;
    unsigned b = ((src & 0xFF) * a + (dst & 0xFF) * ia + 127) / 255;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Draws one top-level window's picture as the screen shows it into Out, whose (0,0) is the screen
// point Origin.
void ComposeOne(TWnd* w, TBitmap32& out, TPoint origin) {
    if (!w->Surface || w->Surface->Empty()) return;
    const TBitmap32& s = *w->Surface;
    TRect src = w->NativeFrame ? w->Client : s.BoundsRect();
    bool layered = (w->ExStyle & WS_EX_LAYERED) != 0;
    bool perPixel = layered && w->LayeredPicture && (w->LayeredFlags & ULW_ALPHA);
    unsigned alpha = layered && (w->LayeredFlags & (LWA_ALPHA | ULW_ALPHA)) ? w->Alpha : 255;
    for (Integer y = src.Top; y < src.Bottom; ++y) {
        Integer oy = w->Rect.Top + y - origin.Y;
        if (oy < 0 || oy >= out.Height() || y >= s.Height()) continue;
        const uint32_t* sl = s.ScanLine(y);
        uint32_t* dl = out.ScanLine(oy);
        for (Integer x = src.Left; x < src.Right && x < s.Width(); ++x) {
            Integer ox = w->Rect.Left + x - origin.X;
            if (ox < 0 || ox >= out.Width()) continue;
            uint32_t p = sl[x];
            if (!perPixel) p |= 0xFF000000u;
            dl[ox] = (alpha == 255 && !perPixel) ? p : BlendPixel(dl[ox], p, alpha);
        }
    }
}

void ComposeOver(TWnd* top, TBitmap32& out, bool includeTop) {
    out.SetSize(top->Rect.Width(), top->Rect.Height());
    out.Clear(0xFF000000u);
    for (HWND h : GTops) {
        TWnd* w = W(h);
        if (w == top) break;
        TRect i;
        if (!w || !(w->Style & WS_VISIBLE) || (w->Style & WS_MINIMIZE) ||
            !IntersectRect(i, w->Rect, top->Rect))
            continue;
        ComposeOne(w, out, top->Rect.TopLeft());
    }
    if (includeTop) ComposeOne(top, out, top->Rect.TopLeft());
}
} // namespace

bool HasPendingPaint() {
    for (HWND h : GTops)
        if (TWnd* w = W(h); w && !w->LayeredPicture && TreePending(w)) return true;
    return false;
}

void PaintPendingWindows() {
    if (GInPaint) return;
    GInPaint = true;
    std::vector<HWND> tops = GTops;
    bool presentedOpaque = false;
    for (HWND h : tops) {
        TWnd* w = W(h);
        if (!w || !(w->Style & WS_VISIBLE) || (w->Style & WS_MINIMIZE)) continue;
        if (!w->LayeredPicture && TreePending(w)) PaintTree(w, false);
        if ((w = W(h)) && !w->Dirty.IsEmpty()) {
            if (!(w->ExStyle & WS_EX_LAYERED)) presentedOpaque = true;
            PresentTop(w);
        }
    }
    // Without a compositor a layered window shows our windows beneath it as we last drew them.
    if (presentedOpaque && !Backend()->PerPixelAlphaAvailable())
        for (HWND h : tops)
            if (TWnd* w = W(h); w && (w->ExStyle & WS_EX_LAYERED) && (w->Style & WS_VISIBLE)) {
                w->Dirty = Bounds(0, 0, w->Rect.Width(), w->Rect.Height());
                PresentTop(w);
            }
    GInPaint = false;
}

const TBitmap32* WindowSurface(HWND TopLevel) {
    TWnd* w = W(TopLevel);
    return w && IsTop(w) ? w->Surface.get() : nullptr;
}

void PrintWindow(HWND Wnd, HDC DC, LPARAM Flags) {
    SendMessage(Wnd, WM_PRINT, reinterpret_cast<WPARAM>(DC), Flags);
}

void CaptureScreenArea(const TRect& ScreenRect, TBitmap32& Dst) {
    Dst.SetSize(std::max(0, ScreenRect.Width()), std::max(0, ScreenRect.Height()));
    Dst.Clear(0xFF000000u);
    PaintPendingWindows();
    for (HWND h : GTops) {
        TWnd* w = W(h);
        TRect i;
        if (!w || !(w->Style & WS_VISIBLE) || (w->Style & WS_MINIMIZE) ||
            !IntersectRect(i, w->Rect, ScreenRect))
            continue;
        ComposeOne(w, Dst, ScreenRect.TopLeft());
    }
}

// ---- layered windows ----------------------------------------------------------------------------

bool SetLayeredWindowAttributes(HWND Wnd, COLORREF Key, Byte Alpha, DWORD Flags) {
    TWnd* w = W(Wnd);
    if (!w || !IsTop(w) || !(w->ExStyle & WS_EX_LAYERED)) return false;
    w->Alpha = (Flags & LWA_ALPHA) ? Alpha : 255;
    w->LayeredFlags = Flags;
    w->LayeredPicture = false;
    if (w->Native) Backend()->SetNativeOpacity(w->Native, w->Alpha);
    Invalidate(w, nullptr, true, true);
    w->NcDirty = true;
    MarkDirty(w, Bounds(0, 0, w->Rect.Width(), w->Rect.Height()));
    return true;
}

bool GetLayeredWindowAttributes(HWND Wnd, COLORREF* Key, Byte* Alpha, DWORD* Flags) {
    TWnd* w = W(Wnd);
    if (!w || !(w->ExStyle & WS_EX_LAYERED)) return false;
    if (Key) *Key = 0;
    if (Alpha) *Alpha = w->Alpha;
    if (Flags) *Flags = w->LayeredFlags;
    return true;
}

bool UpdateLayeredWindow(HWND Wnd, const TPoint* Dst, const TSize* Size, const TBitmap32* Src,
                         const TPoint* SrcPos, Byte Alpha, DWORD Flags) {
    TWnd* w = W(Wnd);
    if (!w || !IsTop(w) || !(w->ExStyle & WS_EX_LAYERED)) return false;
    TRect r = w->Rect;
    if (Dst) r = Bounds(Dst->X, Dst->Y, r.Width(), r.Height());
    if (Size) r = Bounds(r.Left, r.Top, Size->cx, Size->cy);
    if (r != w->Rect)
        SetWindowPos(Wnd, nullptr, r.Left, r.Top, r.Width(), r.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    if (!(w = W(Wnd))) return false;
    if (!w->Surface) w->Surface = std::make_unique<TBitmap32>();
    w->Surface->SetSize(w->Rect.Width(), w->Rect.Height());
    w->Surface->Clear(0);
    if (Src) {
        TPoint sp = SrcPos ? *SrcPos : TPoint{0, 0};
        for (Integer y = 0; y < w->Rect.Height(); ++y) {
            Integer sy = y + sp.Y;
            if (sy < 0 || sy >= Src->Height()) continue;
            for (Integer x = 0; x < w->Rect.Width(); ++x) {
                Integer sx = x + sp.X;
                if (sx < 0 || sx >= Src->Width()) continue;
                uint32_t p = Src->Pixel(sx, sy);
                if (Flags & ULW_OPAQUE) p |= 0xFF000000u;
                w->Surface->SetPixel(x, y, p);
            }
        }
    }
    w->LayeredPicture = true;
    w->LayeredFlags = (Flags & ULW_OPAQUE) ? 0 : ULW_ALPHA;
    w->Alpha = Alpha;
    w->Update = {};
    w->NcDirty = false;
    w->NativeFrame = false;
    if (w->Native) Backend()->SetNativeOpacity(w->Native, 255);
    MarkDirty(w, Bounds(0, 0, w->Rect.Width(), w->Rect.Height()));
    // The per-pixel picture carries the constant alpha itself, as the backend shows pixels as given.
    if (Alpha != 255 && w->Surface) {
        for (Integer y = 0; y < w->Surface->Height(); ++y) {
            uint32_t* l = w->Surface->ScanLine(y);
            for (Integer x = 0; x < w->Surface->Width(); ++x) {
                unsigned a = ((l[x] >> 24) * Alpha + 127) / 255;
                l[x] = (l[x] & 0x00FFFFFFu) | (a << 24);
            }
        }
        w->Alpha = 255;
    }
    if (Visible(w) && !GInPaint) {
        PresentTop(w);
    }
    return true;
}

// ---- activation, focus, capture -----------------------------------------------------------------

HWND GetActiveWindow() {
    return W(GActive) ? GActive : nullptr;
}

HWND SetActiveWindow(HWND Wnd) {
    HWND old = GetActiveWindow();
    TWnd* w = W(Wnd);
    if (w) w = RootOf(w);
    if (w && (w->ExStyle & WS_EX_NOACTIVATE)) return old;
    DoActivate(w ? w->H : nullptr, WA_ACTIVE);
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
    return GAppActive;
}

HWND GetFocus() {
    return W(GFocus) ? GFocus : nullptr;
}

HWND SetFocus(HWND Wnd) {
    HWND old = GetFocus();
    if (Wnd == old) return old;
    TWnd* w = W(Wnd);
    if (Wnd && !w) return old;
    if (w) {
        TWnd* top = RootOf(w);
        if (!Visible(w) || (w->Style & WS_DISABLED)) return old;
        if (top->H != GActive && !(top->ExStyle & WS_EX_NOACTIVATE)) {
            DoActivate(top->H, WA_ACTIVE);
            if (!W(Wnd)) return old;
        }
    }
    old = GetFocus();
    if (old == Wnd) return old;
    GFocus = Wnd;
    if (old) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(Wnd), 0);
    if (GFocus == Wnd && W(Wnd)) {
        SendMessage(Wnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
        if (TWnd* f = W(Wnd)) {
            TRect r = f->ImeRect.IsEmpty() ? Bounds(0, 0, f->Client.Width(), f->Client.Height()) : f->ImeRect;
            TPoint p = r.TopLeft();
            ClientToScreen(Wnd, p);
            Backend()->StartTextInput(RootOf(f)->Native, Bounds(p.X, p.Y, r.Width(), r.Height()));
        }
    } else if (!Wnd) {
        Backend()->StopTextInput();
    }
    return old;
}

HWND GetCapture() {
    return W(GCapture) ? GCapture : nullptr;
}

HWND SetCapture(HWND Wnd) {
    HWND old = GetCapture();
    if (!W(Wnd) || Wnd == old) return old;
    GCapture = Wnd;
    if (old) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(Wnd));
    Backend()->CaptureMouse(true);
    return old;
}

bool ReleaseCapture() {
    HWND old = GetCapture();
    GCapture = nullptr;
    Backend()->CaptureMouse(false);
    if (old) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return true;
}

bool TrackMouseEvent(TTrackMouseEvent& E) {
    TWnd* w = W(E.hwndTrack);
    if (E.dwFlags & TME_QUERY) {
        E.dwFlags = (W(GLastUnder) && W(GLastUnder)->TrackLeave) ? TME_LEAVE : 0;
        E.hwndTrack = E.dwFlags ? GLastUnder : nullptr;
        return true;
    }
    if (!w) return false;
    bool nc = (E.dwFlags & TME_NONCLIENT) != 0;
    if (E.dwFlags & TME_CANCEL) {
        if (E.dwFlags & TME_LEAVE) (nc ? w->TrackNcLeave : w->TrackLeave) = false;
        return true;
    }
    if (E.dwFlags & TME_LEAVE) {
        // Already outside that part of the window: the leave comes at once.
        bool inside = GLastUnder == E.hwndTrack && (nc ? GLastHit != HTCLIENT : GLastHit == HTCLIENT);
        if (!inside)
            PostMessage(E.hwndTrack, nc ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
        else
            (nc ? w->TrackNcLeave : w->TrackLeave) = true;
    }
    return true;
}

HCURSOR LoadCursor(TCursor Cursor) {
    return Cursor == crDefault ? crArrow : Cursor;
}

HCURSOR SetCursor(HCURSOR Cursor) {
    HCURSOR old = GCursor;
    if (Cursor != GCursor) {
        GCursor = Cursor;
        Backend()->SetCursorShape(static_cast<int>(Cursor));
    }
    return old;
}

HCURSOR GetCursor() {
    return GCursor;
}

bool GetCursorPos(TPoint& P) {
    P = Backend()->GetMousePos();
    return true;
}

short GetKeyState(Integer VirtKey) {
    if (VirtKey < 0 || VirtKey > 255) return 0;
    Byte k = GKeys[VirtKey];
    return static_cast<short>(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

short GetAsyncKeyState(Integer VirtKey) {
    return static_cast<short>(GetKeyState(VirtKey) & 0x8000);
}

TShiftState KeyboardStateToShiftState() {
    TShiftState s = 0;
    if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    if (GetKeyState(VK_LBUTTON) < 0) s |= ssLeft;
    if (GetKeyState(VK_RBUTTON) < 0) s |= ssRight;
    if (GetKeyState(VK_MBUTTON) < 0) s |= ssMiddle;
    return s;
}

void SetImeCompositionRect(HWND Wnd, const TRect& R) {
    TWnd* w = W(Wnd);
    if (!w) return;
    w->ImeRect = R;
    if (GFocus != Wnd) return;
    TPoint p = R.TopLeft();
    ClientToScreen(Wnd, p);
    Backend()->StartTextInput(RootOf(w)->Native, Bounds(p.X, p.Y, R.Width(), R.Height()));
}

// ---- screen -------------------------------------------------------------------------------------

namespace {
std::vector<TMonitorParams> Mons() {
    auto m = Backend()->Monitors();
    if (m.empty()) {
        TMonitorParams s;
        s.Bounds = s.WorkArea = Rect(0, 0, 1024, 768);
        s.Primary = true;
        m.push_back(s);
    }
    return m;
}
Integer PrimaryIndex(const std::vector<TMonitorParams>& m) {
    for (size_t i = 0; i < m.size(); ++i)
        if (m[i].Primary) return Integer(i);
    return 0;
}
} // namespace

Integer MonitorCount() {
    return Integer(Mons().size());
}

HMONITOR MonitorFromPoint(TPoint P) {
    auto m = Mons();
    for (size_t i = 0; i < m.size(); ++i)
        if (m[i].Bounds.Contains(P)) return HMONITOR(i + 1);
    // The nearest one.
    Int64 best = -1;
    size_t bi = 0;
    for (size_t i = 0; i < m.size(); ++i) {
        Int64 dx = std::max<Int64>({Int64(m[i].Bounds.Left) - P.X, 0, Int64(P.X) - m[i].Bounds.Right + 1});
        Int64 dy = std::max<Int64>({Int64(m[i].Bounds.Top) - P.Y, 0, Int64(P.Y) - m[i].Bounds.Bottom + 1});
        Int64 d = dx * dx + dy * dy;
        if (best < 0 || d < best) {
            best = d;
            bi = i;
        }
    }
    return HMONITOR(bi + 1);
}

HMONITOR MonitorFromRect(const TRect& R) {
    auto m = Mons();
    Int64 best = 0;
    HMONITOR res = 0;
    for (size_t i = 0; i < m.size(); ++i) {
        TRect x;
        if (IntersectRect(x, m[i].Bounds, R) && Int64(x.Width()) * x.Height() > best) {
            best = Int64(x.Width()) * x.Height();
            res = HMONITOR(i + 1);
        }
    }
    return res ? res : MonitorFromPoint({R.Left + R.Width() / 2, R.Top + R.Height() / 2});
}

HMONITOR MonitorFromWindow(HWND Wnd) {
    TRect r;
    if (!GetWindowRect(Wnd, r)) return HMONITOR(PrimaryIndex(Mons()) + 1);
    return MonitorFromRect(r);
}

bool GetMonitorInfo(HMONITOR M, TMonitorInfo& Info) {
    auto m = Mons();
    if (M < 1 || size_t(M) > m.size()) return false;
    const TMonitorParams& s = m[size_t(M) - 1];
    Info.rcMonitor = s.Bounds;
    Info.rcWork = s.WorkArea;
    Info.Primary = s.Primary;
    Info.PixelsPerInch = s.PixelsPerInch;
    return true;
}

UINT GetDpiForWindow(HWND Wnd) {
    TMonitorInfo mi;
    return GetMonitorInfo(MonitorFromWindow(Wnd), mi) ? UINT(mi.PixelsPerInch) : 96;
}

Integer GetSystemMetrics(Integer Index) {
    auto m = Mons();
    const TMonitorParams& p = m[size_t(PrimaryIndex(m))];
    switch (Index) {
    case SM_CXSCREEN:
        return p.Bounds.Width();
    case SM_CYSCREEN:
        return p.Bounds.Height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVTHUMB:
        return 17;
    case SM_CYCAPTION:
        return NC_CAPTION_HEIGHT;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXPADDEDBORDER:
        return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXMINTRACK:
        return 136;
    case SM_CYMINTRACK:
        return 39;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CMONITORS:
        return Integer(m.size());
    default:
        return 0;
    }
}

bool SystemParametersInfo(UINT Action, UINT Param, void* Value, UINT WinIni) {
    if (!Value) return false;
    int delay = 1, speed = 31;
    switch (Action) {
    case SPI_GETWORKAREA: {
        auto m = Mons();
        *static_cast<TRect*>(Value) = m[size_t(PrimaryIndex(m))].WorkArea;
        return true;
    }
    case SPI_GETKEYBOARDDELAY:
        Backend()->KeyboardRepeat(delay, speed);
        *static_cast<Integer*>(Value) = std::clamp(delay, 0, 3);
        return true;
    case SPI_GETKEYBOARDSPEED:
        Backend()->KeyboardRepeat(delay, speed);
        *static_cast<Integer*>(Value) = std::clamp(speed, 0, 31);
        return true;
    default:
        return false;
    }
}

// ---- input routing ------------------------------------------------------------------------------

void SetMouseTrackHook(TMouseTrackHook Hook) {
    GMouseHook = std::move(Hook);
}
void SetKeyPreviewHook(TKeyPreviewHook Hook) {
    GKeyHook = std::move(Hook);
}

namespace {
WPARAM MouseKeys() {
    WPARAM k = 0;
    if (GetKeyState(VK_LBUTTON) < 0) k |= MK_LBUTTON;
    if (GetKeyState(VK_RBUTTON) < 0) k |= MK_RBUTTON;
    if (GetKeyState(VK_MBUTTON) < 0) k |= MK_MBUTTON;
    if (GetKeyState(VK_SHIFT) < 0) k |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) k |= MK_CONTROL;
    return k;
}

void SetKey(Integer vk, bool down) {
    if (vk < 0 || vk > 255) return;
    if (down && !(GKeys[vk] & 0x80)) GKeys[vk] ^= 1;
    GKeys[vk] = Byte((GKeys[vk] & 1) | (down ? 0x80 : 0));
}

void SyncModifiers(Cardinal shift) {
    auto sync = [](Integer vk, bool down) {
        if (((GKeys[vk] & 0x80) != 0) != down) SetKey(vk, down);
    };
    sync(VK_SHIFT, shift & bsShift);
    sync(VK_CONTROL, shift & bsCtrl);
    sync(VK_MENU, shift & bsAlt);
}

TPoint ToScreen(const TBackendEvent& e) {
    // Pointer positions come in screen coordinates; a backend that knows only the native window's
    // position leaves ScreenPos relative to it and names the window.
    return e.ScreenPos;
}

void TrackUnder(HWND under, TPoint screen, bool press = false, LRESULT hit = HTCLIENT) {
    HWND old = GLastUnder;
    LRESULT oldHit = GLastHit;
    GLastUnder = under;
    GLastHit = hit;
    if (TWnd* o = W(old)) {
        bool leftClient = o->TrackLeave && oldHit == HTCLIENT && (under != old || hit != HTCLIENT);
        bool leftNc = o->TrackNcLeave && oldHit != HTCLIENT && (under != old || hit == HTCLIENT);
        if (leftClient) {
            o->TrackLeave = false;
            SendMessage(old, WM_MOUSELEAVE, 0, 0);
        }
        if (leftNc && W(old)) {
            W(old)->TrackNcLeave = false;
            SendMessage(old, WM_NCMOUSELEAVE, 0, 0);
        }
    }
    if (GMouseHook) GMouseHook(under, screen, press);
}

void DoSizeMove(TPoint screen) {
    TWnd* w = W(GSizeMove.Wnd);
    if (!w) return;
    Integer dx = screen.X - GSizeMove.Start.X, dy = screen.Y - GSizeMove.Start.Y;
    TRect r = GSizeMove.StartRect;
    LRESULT hit = GSizeMove.Hit;
    if (hit == HTCAPTION) {
        OffsetRect(r, dx, dy);
    } else {
        if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT) r.Left += dx;
        if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT) r.Right += dx;
        if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT) r.Top += dy;
        if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT) r.Bottom += dy;
        TMinMaxInfo mm;
        mm.ptMinTrackSize = {136, 39};
        mm.ptMaxTrackSize = {100000, 100000};
        SendMessage(w->H, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
        if (!W(GSizeMove.Wnd)) return;
        Integer cw = std::clamp(r.Width(), mm.ptMinTrackSize.X, mm.ptMaxTrackSize.X);
        Integer ch = std::clamp(r.Height(), mm.ptMinTrackSize.Y, mm.ptMaxTrackSize.Y);
        if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT)
            r.Left = r.Right - cw;
        else
            r.Right = r.Left + cw;
        if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT)
            r.Top = r.Bottom - ch;
        else
            r.Bottom = r.Top + ch;
        SendMessage(w->H, WM_SIZING, 0, reinterpret_cast<LPARAM>(&r));
    }
    if (hit == HTCAPTION) SendMessage(w->H, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
    if (W(GSizeMove.Wnd))
        SetWindowPos(GSizeMove.Wnd, nullptr, r.Left, r.Top, r.Width(), r.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

void RouteMouse(const TBackendEvent& e) {
    TPoint screen = ToScreen(e);
    bool down = e.Kind == TBackendEventKind::MouseDown, up = e.Kind == TBackendEventKind::MouseUp;
    static const Integer vkOf[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
    if (down || up) SetKey(vkOf[std::clamp(e.Button, 0, 2)], down);
    SyncModifiers(e.Shift);

    if (GSizeMove.Wnd) {
        if (e.Kind == TBackendEventKind::MouseMove) DoSizeMove(screen);
        if (up && e.Button == 0) {
            HWND h = GSizeMove.Wnd;
            GSizeMove = {};
            ReleaseCapture();
            SendMessage(h, WM_EXITSIZEMOVE, 0, 0);
        }
        return;
    }

    LRESULT hit = HTCLIENT;
    HWND target = GetCapture();
    HWND under = nullptr;
    if (TWnd* top = W(TopAt(screen))) under = HitWindow(top, screen, hit);
    LRESULT underHit = under ? hit : HTNOWHERE;
    if (!target) {
        target = under;
    } else {
        hit = HTCLIENT;
    }
    TrackUnder(under, screen, down, underHit);
    if (!target || !W(target)) return;
    if (hit == HTERROR) {
        // A disabled window swallows the pointer; a press on it rings no bell here.
        return;
    }
    if (e.Kind == TBackendEventKind::MouseWheel) {
        HWND to = GetFocus() ? GetFocus() : target;
        SendMessage(to, WM_MOUSEWHEEL, MAKEWPARAM(Word(MouseKeys()), Word(int16_t(e.WheelDelta))),
                    PointToLParam(screen));
        return;
    }
    static const UINT downMsg[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    UINT msg = WM_MOUSEMOVE;
    int b = std::clamp(e.Button, 0, 2);
    if (down)
        msg = downMsg[b] + (e.Clicks >= 2 ? 2 : 0);
    else if (up)
        msg = downMsg[b] + 1;

    if (down) {
        // Mouse activation of the top-level window under the press.
        HWND top = GetAncestor(target, GA_ROOT);
        if (top && top != GActive) {
            LRESULT ma = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                     MAKELPARAM(Word(hit), Word(msg)));
            if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) DoActivate(top, WA_CLICKACTIVE);
            if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return;
            if (!W(target)) return;
        }
    }
    if (!down && !up && !GetCapture()) {
        SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                    MAKELPARAM(Word(int16_t(hit)), Word(msg)));
        if (!W(target)) return;
    }
    if (hit == HTCLIENT) {
        TPoint cp = screen;
        ScreenToClient(target, cp);
        SendMessage(target, msg, MouseKeys(), PointToLParam(cp));
    } else {
        UINT nc = msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        SendMessage(target, nc, static_cast<WPARAM>(hit), PointToLParam(screen));
    }
}

void KeyMessage(UINT msg, WPARAM wp, LPARAM lp) {
    HWND t = GetFocus() ? GetFocus() : GetActiveWindow();
    if (!t) return;
    if (GKeyHook && GKeyHook(t, msg, wp, lp)) return;
    if (W(t)) SendMessage(t, msg, wp, lp);
}

void EndComposition(HWND t) {
    if (!GComposing) return;
    GComposing = false;
    if (W(t)) SendMessage(t, WM_IME_ENDCOMPOSITION, 0, 0);
}

void SendChars(const String& s) {
    HWND t = GetFocus() ? GetFocus() : GetActiveWindow();
    if (!t) return;
    EndComposition(t);
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = c;
        size_t n = 1;
        if (c >= 0xF0) {
            cp = c & 0x07;
            n = 4;
        } else if (c >= 0xE0) {
            cp = c & 0x0F;
            n = 3;
        } else if (c >= 0xC0) {
            cp = c & 0x1F;
            n = 2;
        }
        for (size_t k = 1; k < n && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += n;
        KeyMessage(WM_CHAR, cp, 1);
    }
}
} // namespace

void DispatchBackendEvent(const TBackendEvent& e) {
    switch (e.Kind) {
    case TBackendEventKind::MouseMove:
    case TBackendEventKind::MouseDown:
    case TBackendEventKind::MouseUp:
    case TBackendEventKind::MouseWheel:
        RouteMouse(e);
        break;
    case TBackendEventKind::MouseLeave:
        if (!GetCapture()) TrackUnder(nullptr, ToScreen(e));
        break;
    case TBackendEventKind::KeyDown: {
        SyncModifiers(e.Shift);
        SetKey(e.Key, true);
        bool alt = (e.Shift & bsAlt) && e.Key != VK_MENU;
        LPARAM lp = 1 | (e.Repeat ? (LPARAM(1) << 30) : 0) | (alt ? (LPARAM(1) << 29) : 0);
        KeyMessage(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, e.Key, lp);
        // Keys that type a control character, as the system's translation makes them.
        if (!alt) {
            if (e.Key == VK_BACK || e.Key == VK_TAB || e.Key == VK_RETURN || e.Key == VK_ESCAPE)
                KeyMessage(WM_CHAR, e.Key, lp);
            else if ((e.Shift & bsCtrl) && e.Key >= 'A' && e.Key <= 'Z')
                KeyMessage(WM_CHAR, WPARAM(e.Key - 'A' + 1), lp);
        }
        break;
    }
    case TBackendEventKind::KeyUp: {
        SetKey(e.Key, false);
        SyncModifiers(e.Shift);
        bool alt = (e.Shift & bsAlt) || e.Key == VK_MENU;
        KeyMessage(alt ? WM_SYSKEYUP : WM_KEYUP, e.Key, LPARAM(1) | (LPARAM(3) << 30));
        break;
    }
    case TBackendEventKind::TextInput:
        SendChars(e.Text);
        break;
    case TBackendEventKind::TextEditing: {
        HWND t = GetFocus();
        if (!t) break;
        if (e.Text.empty()) {
            EndComposition(t);
            break;
        }
        if (!GComposing) {
            GComposing = true;
            SendMessage(t, WM_IME_STARTCOMPOSITION, 0, 0);
        }
        TImeComposition c{e.Text, e.Cursor, e.SelLength};
        if (W(t))
            SendMessage(t, WM_IME_COMPOSITION, static_cast<WPARAM>(GCS_COMPSTR | GCS_CURSORPOS),
                        reinterpret_cast<LPARAM>(&c));
        break;
    }
    case TBackendEventKind::CloseRequest:
        if (TWnd* w = FromNative(e.Window)) SendMessage(w->H, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case TBackendEventKind::Moved:
    case TBackendEventKind::Resized:
        if (TWnd* w = FromNative(e.Window)) {
            TRect n = NativeRect(w);
            if (e.Kind == TBackendEventKind::Moved)
                n = Bounds(e.Pos.X, e.Pos.Y, n.Width(), n.Height());
            else
                n = Bounds(n.Left, n.Top, e.Size.cx, e.Size.cy);
            // Back from the shown rectangle to the window rectangle.
            TRect r = w->Rect;
            if (w->NativeFrame) {
                r = Rect(n.Left - w->Client.Left, n.Top - w->Client.Top,
                         n.Right + (w->Rect.Width() - w->Client.Right),
                         n.Bottom + (w->Rect.Height() - w->Client.Bottom));
            } else {
                r = n;
            }
            if (r != w->Rect)
                SetWindowPos(w->H, nullptr, r.Left, r.Top, r.Width(), r.Height(),
                             SWP_NOZORDER | SWP_NOACTIVATE);
        }
        break;
    case TBackendEventKind::StateChanged:
        if (TWnd* w = FromNative(e.Window)) {
            if (e.State == TNativeState::nsMinimized && !(w->Style & WS_MINIMIZE)) {
                w->Style |= WS_MINIMIZE;
                SendMessage(w->H, WM_SIZE, SIZE_MINIMIZED, 0);
            } else if (e.State != TNativeState::nsMinimized && (w->Style & WS_MINIMIZE)) {
                w->Style &= ~WS_MINIMIZE;
                Invalidate(w, nullptr, true, true);
                SendMessage(w->H, WM_SIZE, SIZE_RESTORED,
                            MAKELPARAM(Word(w->Client.Width()), Word(w->Client.Height())));
            }
        }
        break;
    case TBackendEventKind::FocusIn:
        // The display focuses windows for its own reasons (every new window, without a window
        // manager). Only a window that takes activation and is not ours already active counts.
        if (TWnd* w = FromNative(e.Window); w && !(w->ExStyle & WS_EX_NOACTIVATE) && !GAppActive)
            DoActivate(w->H, WA_ACTIVE);
        break;
    case TBackendEventKind::FocusOut:
        break;
    case TBackendEventKind::Exposed:
        if (TWnd* w = FromNative(e.Window)) MarkDirty(w, Bounds(0, 0, w->Rect.Width(), w->Rect.Height()));
        break;
    case TBackendEventKind::DisplayChanged: {
        std::vector<HWND> tops = GTops;
        for (HWND h : tops)
            if (TWnd* w = W(h)) {
                Integer dpi = Integer(GetDpiForWindow(h));
                SendMessage(h, WM_DISPLAYCHANGE, 32, 0);
                if ((w = W(h)) && w->Dpi && dpi != w->Dpi) {
                    w->Dpi = dpi;
                    TRect suggested = w->Rect;
                    SendMessage(h, WM_DPICHANGED, MAKEWPARAM(Word(dpi), Word(dpi)),
                                reinterpret_cast<LPARAM>(&suggested));
                }
            }
        break;
    }
    case TBackendEventKind::Quit:
        PostQuitMessage(0);
        break;
    default:
        break;
    }
}

// ---- the pump -----------------------------------------------------------------------------------

namespace {
class TWindowPump : public TMessagePump {
public:
    void Wait(Cardinal TimeoutMs) override {
        PaintPendingWindows();
        TBackendEvent e;
        if (Backend()->WaitEvent(e, TimeoutMs)) {
            DispatchBackendEvent(e);
            Drain();
        }
    }
    void Wake() override { Backend()->Wake(); }
    bool PumpBackendEvents() override {
        bool any = Drain();
        PaintPendingWindows();
        return any;
    }

private:
    bool Drain() {
        bool any = false;
        TBackendEvent e;
        while (Backend()->WaitEvent(e, 0)) {
            any = true;
            DispatchBackendEvent(e);
        }
        return any;
    }
};
TWindowPump GPump;
} // namespace

int NativeHitTest(TNativeWindow N, TPoint P) {
    TWnd* w = FromNative(N);
    if (!w) return int(HTCLIENT);
    TRect nr = NativeRect(w);
    TPoint screen{nr.Left + P.X, nr.Top + P.Y};
    LRESULT hit = HTNOWHERE;
    if (!HitWindow(w, screen, hit)) return int(HTNOWHERE);
    return int(hit);
}

void InstallWindowPump() {
    if (MessagePump() != &GPump) SetMessagePump(&GPump);
    if (!Backend()->OnHitTest) Backend()->OnHitTest = NativeHitTest;
}
