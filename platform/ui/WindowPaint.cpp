// Where windows are painted: update regions and invalidation, the device contexts a window draws
// through (clipped to what of it is visible on its top-level surface), the fast fills and copies of
// window painting, and the paint pass that sends WM_NCPAINT, WM_ERASEBKGND and WM_PAINT down each
// top-level tree and then presents the surfaces.

#include "platform/ui/WindowSystem.h"

#include <algorithm>
#include <cstring>

// ---- invalidation -------------------------------------------------------------------------------

namespace {
// Invalidates what of Area (its parent's client coordinates) a child covers, its frame included.
void InvalidateChildUnder(TWindowRecord* child, const TRect& area, bool erase) {
    TRect part;
    if (!IntersectRect(part, area, child->Rect)) return;
    OffsetRect(part, -child->Rect.Left - child->Client.Left, -child->Rect.Top - child->Client.Top);
    if (HasNonClientArea(child)) child->NcDirty = true;
    InvalidateArea(child, &part, erase, true);
}
} // namespace

void InvalidateArea(TWindowRecord* win, const TRect* r, bool erase, bool children) {
    TRect client = ClientArea(win);
    TRect area = r ? *r : client;
    if (IntersectRect(area, area, client)) {
        TRect update;
        UnionRect(update, win->Update, area);
        win->Update = update;
        win->Erase = win->Erase || erase;
    }
    if (!r) win->NcDirty = win->NcDirty || HasNonClientArea(win);
    if (!children) return;
    TRect childArea = r ? *r : client;
    for (HWND childWnd : win->Children) {
        TWindowRecord* child = RecordOf(childWnd);
        if (child && (child->Style & WS_VISIBLE)) InvalidateChildUnder(child, childArea, erase);
    }
}

void InvalidateUnder(TWindowRecord* win) {
    // What the window covered in its parent (or on the screen, for a top-level) must be drawn again.
    if (IsTopLevel(win)) {
        for (HWND wnd : GWindowSystem.TopLevels) {
            TWindowRecord* other = RecordOf(wnd);
            if (other == win || !(other->Style & WS_VISIBLE)) continue;
            TRect overlap;
            if (other->LayeredPicture || !IntersectRect(overlap, other->Rect, win->Rect)) continue;
            if (other->ExStyle & WS_EX_LAYERED) MarkSurfaceDirty(other, WindowArea(other));
        }
        return;
    }
    TWindowRecord* parent = RecordOf(win->Parent);
    if (!parent) return;
    TRect covered = win->Rect;
    InvalidateArea(parent, &covered, true, true);
}

bool InvalidateRect(HWND Wnd, const TRect* R, bool Erase) {
    TWindowRecord* win = RecordOf(Wnd);
    if (!win) return false;
    InvalidateArea(win, R, Erase, !(win->Style & WS_CLIPCHILDREN));
    return true;
}

bool ValidateRect(HWND Wnd, const TRect* R) {
    TWindowRecord* win = RecordOf(Wnd);
    if (!win) return false;
    if (!R) {
        win->Update = {};
        win->Erase = false;
        return true;
    }
    // The pending rectangle shrinks only where R covers a whole side of it.
    TRect update = win->Update;
    if (R->Left <= update.Left && R->Right >= update.Right) {
        if (R->Top <= update.Top) update.Top = std::max(update.Top, R->Bottom);
        if (R->Bottom >= update.Bottom) update.Bottom = std::min(update.Bottom, R->Top);
    }
    if (R->Top <= update.Top && R->Bottom >= update.Bottom) {
        if (R->Left <= update.Left) update.Left = std::max(update.Left, R->Right);
        if (R->Right >= update.Right) update.Right = std::min(update.Right, R->Left);
    }
    win->Update = update.IsEmpty() ? TRect{} : update;
    return true;
}

bool RedrawWindow(HWND Wnd, const TRect* R, UINT Flags) {
    TWindowRecord* win = RecordOf(Wnd);
    if (!win) return false;
    if (Flags & RDW_INVALIDATE) {
        bool children =
            (Flags & RDW_ALLCHILDREN) || (!(Flags & RDW_NOCHILDREN) && !(win->Style & WS_CLIPCHILDREN));
        InvalidateArea(win, R, (Flags & RDW_ERASE) != 0, children);
        if (Flags & RDW_FRAME) win->NcDirty = true;
    }
    if (Flags & RDW_VALIDATE) {
        ValidateRect(Wnd, R);
        if (Flags & RDW_NOFRAME) win->NcDirty = false;
    }
    if (Flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(Wnd);
    return true;
}

bool GetUpdateRect(HWND Wnd, TRect& R, bool Erase) {
    TWindowRecord* win = RecordOf(Wnd);
    if (!win) return false;
    R = win->Update;
    return !R.IsEmpty();
}

// ---- device contexts ----------------------------------------------------------------------------

namespace {
// Removes Cut from a set of rectangles, leaving up to four pieces of each one it overlaps.
void CutFromRects(std::vector<TRect>& rects, const TRect& cut) {
    std::vector<TRect> out;
    for (const TRect& r : rects) {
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
    rects.swap(out);
}

// What of a window (client area or whole) can be drawn, in top-level coordinates: inside every
// ancestor's client area, outside siblings above it (at every level), and outside its visible
// children when it clips them.
std::vector<TRect> VisibleRegion(const TWindowRecord* win, bool clientOnly, bool clipChildren) {
    TRect visible = clientOnly ? ClientOnSurface(win) : WindowOnSurface(win);
    if (!IntersectRect(visible, visible, WindowArea(TopLevelOf(win)))) return {};
    for (const TWindowRecord* inner = win; !IsTopLevel(inner);) {
        const TWindowRecord* parent = RecordOf(inner->Parent);
        if (!parent) break;
        if (!IntersectRect(visible, visible, ClientOnSurface(parent))) return {};
        inner = parent;
    }
    std::vector<TRect> rects{visible};
    for (const TWindowRecord* inner = win; !IsTopLevel(inner);) {
        const TWindowRecord* parent = RecordOf(inner->Parent);
        if (!parent) break;
        auto it = std::find(parent->Children.begin(), parent->Children.end(), inner->H);
        for (++it; it != parent->Children.end(); ++it) {
            const TWindowRecord* above = RecordOf(*it);
            if (above && (above->Style & WS_VISIBLE)) CutFromRects(rects, WindowOnSurface(above));
        }
        inner = parent;
    }
    if (clipChildren)
        for (HWND childWnd : win->Children) {
            const TWindowRecord* child = RecordOf(childWnd);
            if (child && (child->Style & WS_VISIBLE)) CutFromRects(rects, WindowOnSurface(child));
        }
    return rects;
}

// A device context on the top-level surface with the window's origin (of its client area or of the
// whole window) and its visible region as the clip, narrowed to ClipOnSurface when given.
HDC MakeSurfaceDC(TWindowRecord* win, bool clientOnly, const TRect* clipOnSurface, bool clipChildren) {
    TWindowRecord* top = TopLevelOf(win);
    if (!top->Surface) top->Surface = std::make_unique<TBitmap32>();
    if (top->Surface->Width() != top->Rect.Width() || top->Surface->Height() != top->Rect.Height())
        top->Surface->SetSize(std::max(0, top->Rect.Width()), std::max(0, top->Rect.Height()));
    auto canvas = std::make_unique<TCanvas>(*top->Surface);
    TPoint origin = OriginOnSurface(win);
    if (clientOnly) origin = {origin.X + win->Client.Left, origin.Y + win->Client.Top};
    canvas->SetOrigin(origin);
    std::vector<TRect> rects =
        IsVisibleWithAncestors(win) ? VisibleRegion(win, clientOnly, clipChildren) : std::vector<TRect>{};
    TRegion clip;
    for (TRect r : rects) {
        if (clipOnSurface && !IntersectRect(r, r, *clipOnSurface)) continue;
        clip.Add(r);
    }
    canvas->SetClipRegion(clip);
    HDC dc = canvas.get();
    GWindowSystem.DCs[dc] = {win->H, std::move(canvas)};
    return dc;
}
} // namespace

HDC BeginPaint(HWND Wnd, TPaintStruct& PS) {
    TWindowRecord* win = RecordOf(Wnd);
    PS = {};
    if (!win) return nullptr;
    TRect update = win->Update;
    bool erase = win->Erase;
    win->Update = {};
    win->Erase = false;
    TRect clipOnSurface = update;
    TRect client = ClientOnSurface(win);
    OffsetRect(clipOnSurface, client.Left, client.Top);
    HDC dc = MakeSurfaceDC(win, true, &clipOnSurface, (win->Style & WS_CLIPCHILDREN) != 0);
    PS.hdc = dc;
    PS.rcPaint = update;
    PS.fErase = erase;
    if (erase) PS.fErase = SendMessage(Wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
    return dc;
}

bool EndPaint(HWND Wnd, const TPaintStruct& PS) {
    return ReleaseDC(Wnd, PS.hdc) != 0;
}

HDC GetDC(HWND Wnd) {
    TWindowRecord* win = RecordOf(Wnd);
    if (!win) return nullptr;
    return MakeSurfaceDC(win, true, nullptr, (win->Style & WS_CLIPCHILDREN) != 0);
}

HDC GetWindowDC(HWND Wnd) {
    TWindowRecord* win = RecordOf(Wnd);
    if (!win) return nullptr;
    return MakeSurfaceDC(win, false, nullptr, false);
}

Integer ReleaseDC(HWND Wnd, HDC DC) {
    auto it = GWindowSystem.DCs.find(DC);
    if (it == GWindowSystem.DCs.end()) return 0;
    if (TWindowRecord* win = RecordOf(it->second.Wnd)) {
        TRect box = DC->ClipRect();
        OffsetRect(box, DC->Origin().X, DC->Origin().Y);
        MarkSurfaceDirty(TopLevelOf(win), box);
    }
    GWindowSystem.DCs.erase(it);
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
    TRect target = R;
    OffsetRect(target, DC->Origin().X, DC->Origin().Y);
    if (!IntersectRect(target, target, bmp.BoundsRect())) return;
    const uint32_t px = Color32(ColorToRGB(Color)) | 0xFF000000u;
    auto fill = [&](const TRect& clip) {
        TRect a;
        if (!IntersectRect(a, clip, target)) return;
        // One row by hand, the others copied from it: copies run at memory speed.
        uint32_t* first = bmp.ScanLine(a.Top) + a.Left;
        std::fill_n(first, a.Width(), px);
        for (Integer y = a.Top + 1; y < a.Bottom; ++y)
            std::memcpy(bmp.ScanLine(y) + a.Left, first, size_t(a.Width()) * 4);
    };
    if (!DC->HasClipRegion())
        fill(bmp.BoundsRect());
    else
        for (const TRect& clip : DC->ClipRegion().Rects())
            fill(clip);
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
    TRect target = sr;
    OffsetRect(target, ox, oy);
    if (!IntersectRect(target, target, dst.BoundsRect())) return;
    auto copy = [&](const TRect& clip) {
        TRect a;
        if (!IntersectRect(a, clip, target)) return;
        for (Integer y = a.Top; y < a.Bottom; ++y)
            std::memcpy(dst.ScanLine(y) + a.Left, Src.ScanLine(y - oy) + (a.Left - ox),
                        size_t(a.Width()) * 4);
    };
    if (!DC->HasClipRegion())
        copy(dst.BoundsRect());
    else
        for (const TRect& clip : DC->ClipRegion().Rects())
            copy(clip);
}

// ---- the paint tree -----------------------------------------------------------------------------

namespace {
bool TreeHasPendingPaint(const TWindowRecord* win) {
    if (!(win->Style & WS_VISIBLE) || win->NoRedraw) return false;
    if (!win->Update.IsEmpty() || win->NcDirty) return true;
    for (HWND childWnd : win->Children)
        if (const TWindowRecord* child = RecordOf(childWnd); child && TreeHasPendingPaint(child)) return true;
    return false;
}

// Paints the pending non-client area and update region of Win and of its subtree, parents first.
void PaintTree(TWindowRecord* win) {
    if (!(win->Style & WS_VISIBLE) || win->NoRedraw) return;
    HWND wnd = win->H;
    if (win->NcDirty) {
        win->NcDirty = false;
        if (HasNonClientArea(win)) SendMessage(wnd, WM_NCPAINT, 1, 0);
        if (!(win = RecordOf(wnd))) return;
    }
    if (!win->Update.IsEmpty()) {
        // Children a painting parent does not clip out are drawn again over what it painted.
        if (!(win->Style & WS_CLIPCHILDREN)) {
            TRect area = win->Update;
            for (HWND childWnd : win->Children) {
                TWindowRecord* child = RecordOf(childWnd);
                if (child && (child->Style & WS_VISIBLE)) InvalidateChildUnder(child, area, true);
            }
        }
        SendMessage(wnd, WM_PAINT, 0, 0);
        if (!(win = RecordOf(wnd))) return;
        win->Update = {}; // a procedure that did not paint must not be asked again and again
        win->Erase = false;
    }
    std::vector<HWND> kids = win->Children;
    for (HWND childWnd : kids)
        if (TWindowRecord* child = RecordOf(childWnd)) PaintTree(child);
}
// Marks a paint pass for its life: a procedure that throws out of its painting must not leave
// the window system believing it still paints, or nothing would ever be painted again.
class TPaintPass {
public:
    TPaintPass() { GWindowSystem.InPaint = true; }
    ~TPaintPass() { GWindowSystem.InPaint = false; }
    TPaintPass(const TPaintPass&) = delete;
    TPaintPass& operator=(const TPaintPass&) = delete;
};
} // namespace

bool UpdateWindow(HWND Wnd) {
    TWindowRecord* win = RecordOf(Wnd);
    if (!win || !IsVisibleWithAncestors(win) || GWindowSystem.InPaint) return false;
    TWindowRecord* top = TopLevelOf(win);
    if (top->LayeredPicture) return true;
    {
        TPaintPass pass;
        PaintTree(win);
    }
    PresentSurface(top);
    return true;
}

bool HasPendingPaint() {
    for (HWND wnd : GWindowSystem.TopLevels)
        if (TWindowRecord* win = RecordOf(wnd); win && !win->LayeredPicture && TreeHasPendingPaint(win))
            return true;
    return false;
}

void PaintPendingWindows() {
    if (GWindowSystem.InPaint) return;
    TPaintPass pass;
    std::vector<HWND> tops = GWindowSystem.TopLevels;
    bool presentedOpaque = false;
    for (HWND wnd : tops) {
        TWindowRecord* win = RecordOf(wnd);
        if (!win || !(win->Style & WS_VISIBLE) || (win->Style & WS_MINIMIZE)) continue;
        if (!win->LayeredPicture && TreeHasPendingPaint(win)) PaintTree(win);
        if ((win = RecordOf(wnd)) && !win->Dirty.IsEmpty()) {
            if (!(win->ExStyle & WS_EX_LAYERED)) presentedOpaque = true;
            PresentSurface(win);
        }
    }
    // Without a compositor a layered window shows our windows beneath it as we last drew them.
    if (presentedOpaque && !Backend()->PerPixelAlphaAvailable())
        for (HWND wnd : tops)
            if (TWindowRecord* win = RecordOf(wnd);
                win && (win->ExStyle & WS_EX_LAYERED) && (win->Style & WS_VISIBLE)) {
                win->Dirty = WindowArea(win);
                PresentSurface(win);
            }
}

void PrintWindow(HWND Wnd, HDC DC, LPARAM Flags) {
    SendMessage(Wnd, WM_PRINT, reinterpret_cast<WPARAM>(DC), Flags);
}
