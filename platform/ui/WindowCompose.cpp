// From surfaces to the screen: tracking what of a top-level surface changed, presenting it to the
// backend, composing top-level windows as the screen shows them (layered ones blended, for displays
// without a compositor and for screen captures), and the pictures of layered windows.

#include "platform/ui/WindowSystem.h"

#include "platform/gfx/GR32Blend.h"

#include <algorithm>
#include <cstring>

// ---- composing ----------------------------------------------------------------------------------

namespace {
// Draws one top-level window's picture as the screen shows it into Out, whose (0,0) is the screen
// point Origin, row by row.
void ComposeWindow(const TWindowRecord* win, TBitmap32& out, TPoint origin) {
    if (!win->Surface || win->Surface->Empty()) return;
    const TBitmap32& surface = *win->Surface;
    TRect src = win->NativeFrame ? win->Client : surface.BoundsRect();
    bool layered = (win->ExStyle & WS_EX_LAYERED) != 0;
    bool perPixel = layered && win->LayeredPicture && (win->LayeredFlags & ULW_ALPHA);
    unsigned alpha = layered && (win->LayeredFlags & (LWA_ALPHA | ULW_ALPHA)) ? win->Alpha : 255;
    const Integer dx = win->Rect.Left - origin.X, dy = win->Rect.Top - origin.Y;
    const Integer x0 = std::max({src.Left, -dx, 0}),
                  x1 = std::min({src.Right, surface.Width(), out.Width() - dx});
    const Integer y0 = std::max({src.Top, -dy, 0}),
                  y1 = std::min({src.Bottom, surface.Height(), out.Height() - dy});
    if (x1 <= x0) return;
    const size_t n = size_t(x1 - x0);
    // The window's own painting leaves alpha undefined: opaque before its constant opacity.
    std::vector<TColor32> opaque(!perPixel && alpha != 255 ? n : 0);
    for (Integer y = y0; y < y1; ++y) {
        const TColor32* from = surface.ScanLine(y) + x0;
        TColor32* to = out.ScanLine(y + dy) + x0 + dx;
        if (perPixel) {
            BlendLine(from, to, n, alpha);
        } else if (alpha == 255) {
            ScaleAlphaLine(from, to, n, 255, 0xFF000000u);
        } else {
            ScaleAlphaLine(from, opaque.data(), n, 255, 0xFF000000u);
            BlendLine(opaque.data(), to, n, alpha);
        }
    }
}

// The picture handed to the backend when it is not the surface itself: the backend keeps none of
// it, so one serves every present.
TBitmap32& PresentScratch() {
    static TBitmap32 scratch;
    return scratch;
}

// Blends the top-level windows below Top that overlap it, and then Top itself, into Out (sized to
// Top's rectangle): what a display without a compositor must show for a layered window.
void ComposeOverWindowsBelow(const TWindowRecord* top, TBitmap32& out) {
    out.SetSize(top->Rect.Width(), top->Rect.Height());
    out.Clear(0xFF000000u);
    for (HWND wnd : GWindowSystem.TopLevels) {
        const TWindowRecord* below = RecordOf(wnd);
        if (below == top) break;
        TRect overlap;
        if (!below || !(below->Style & WS_VISIBLE) || (below->Style & WS_MINIMIZE) ||
            !IntersectRect(overlap, below->Rect, top->Rect))
            continue;
        ComposeWindow(below, out, top->Rect.TopLeft());
    }
    ComposeWindow(top, out, top->Rect.TopLeft());
}
} // namespace

void CaptureScreenArea(const TRect& ScreenRect, TBitmap32& Dst) {
    Dst.SetSize(std::max(0, ScreenRect.Width()), std::max(0, ScreenRect.Height()));
    Dst.Clear(0xFF000000u);
    PaintPendingWindows();
    for (HWND wnd : GWindowSystem.TopLevels) {
        TWindowRecord* win = RecordOf(wnd);
        TRect overlap;
        if (!win || !(win->Style & WS_VISIBLE) || (win->Style & WS_MINIMIZE) ||
            !IntersectRect(overlap, win->Rect, ScreenRect))
            continue;
        ComposeWindow(win, Dst, ScreenRect.TopLeft());
    }
}

// ---- presenting ---------------------------------------------------------------------------------

void MarkSurfaceDirty(TWindowRecord* top, const TRect& r) {
    TRect dirty;
    UnionRect(dirty, top->Dirty, r);
    top->Dirty = dirty;
}

void PresentSurface(TWindowRecord* top) {
    if (!top->Native || top->Dirty.IsEmpty() || !top->Surface || top->Surface->Empty()) {
        return;
    }
    TRect dirty = top->Dirty;
    top->Dirty = {};
    TBitmap32* surface = top->Surface.get();
    bool layered = (top->ExStyle & WS_EX_LAYERED) != 0;
    if (layered && !Backend()->PerPixelAlphaAvailable()) {
        TBitmap32& composed = PresentScratch();
        ComposeOverWindowsBelow(top, composed);
        Backend()->Present(top->Native, composed.Bits(), composed.Width(), composed.Height(),
                           composed.Width(), Bounds(0, 0, composed.Width(), composed.Height()));
        return;
    }
    if (layered && !top->LayeredPicture) {
        // The window's own painting leaves alpha undefined; its opacity is the constant one.
        TBitmap32& opaque = PresentScratch();
        opaque.SetSize(surface->Width(), surface->Height());
        ScaleAlphaLine(surface->Bits(), opaque.Bits(), size_t(surface->Width()) * size_t(surface->Height()),
                       255, 0xFF000000u);
        TRect shown = dirty;
        if (!IntersectRect(shown, shown, surface->BoundsRect())) return;
        Backend()->Present(top->Native, opaque.Bits(), opaque.Width(), opaque.Height(), opaque.Width(),
                           shown);
        return;
    }
    if (top->NativeFrame) {
        TRect client = top->Client;
        if (!IntersectRect(client, client, surface->BoundsRect())) return;
        TRect shown = dirty;
        if (!IntersectRect(shown, shown, client)) return;
        OffsetRect(shown, -client.Left, -client.Top);
        Backend()->Present(top->Native, surface->PixelPtr(client.Left, client.Top), client.Width(),
                           client.Height(), surface->Width(), shown);
    } else {
        TRect shown = dirty;
        if (!IntersectRect(shown, shown, surface->BoundsRect())) return;
        Backend()->Present(top->Native, surface->Bits(), surface->Width(), surface->Height(),
                           surface->Width(), shown);
    }
}

const TBitmap32* WindowSurface(HWND TopLevel) {
    TWindowRecord* win = RecordOf(TopLevel);
    return win && IsTopLevel(win) ? win->Surface.get() : nullptr;
}

// ---- layered windows ----------------------------------------------------------------------------

bool SetLayeredWindowAttributes(HWND Wnd, COLORREF Key, Byte Alpha, DWORD Flags) {
    TWindowRecord* win = RecordOf(Wnd);
    if (!win || !IsTopLevel(win) || !(win->ExStyle & WS_EX_LAYERED)) return false;
    win->Alpha = (Flags & LWA_ALPHA) ? Alpha : 255;
    win->LayeredFlags = Flags;
    win->LayeredPicture = false;
    if (win->Native) Backend()->SetNativeOpacity(win->Native, win->Alpha);
    InvalidateArea(win, nullptr, true, true);
    win->NcDirty = true;
    MarkSurfaceDirty(win, WindowArea(win));
    return true;
}

bool GetLayeredWindowAttributes(HWND Wnd, COLORREF* Key, Byte* Alpha, DWORD* Flags) {
    TWindowRecord* win = RecordOf(Wnd);
    if (!win || !(win->ExStyle & WS_EX_LAYERED)) return false;
    if (Key) *Key = 0;
    if (Alpha) *Alpha = win->Alpha;
    if (Flags) *Flags = win->LayeredFlags;
    return true;
}

bool UpdateLayeredWindow(HWND Wnd, const TPoint* Dst, const TSize* Size, const TBitmap32* Src,
                         const TPoint* SrcPos, Byte Alpha, DWORD Flags) {
    TWindowRecord* win = RecordOf(Wnd);
    if (!win || !IsTopLevel(win) || !(win->ExStyle & WS_EX_LAYERED)) return false;
    TRect placed = win->Rect;
    if (Dst) placed = Bounds(Dst->X, Dst->Y, placed.Width(), placed.Height());
    if (Size) placed = Bounds(placed.Left, placed.Top, Size->cx, Size->cy);
    if (placed != win->Rect)
        SetWindowPos(Wnd, nullptr, placed.Left, placed.Top, placed.Width(), placed.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    if (!(win = RecordOf(Wnd))) return false;
    if (!win->Surface) win->Surface = std::make_unique<TBitmap32>();
    TBitmap32& surface = *win->Surface;
    surface.SetSize(win->Rect.Width(), win->Rect.Height());
    // Row by row: the part the picture covers is copied (opaque and faded as asked), the rest
    // cleared. The constant alpha goes into the picture itself, as the backend shows pixels as given.
    const TPoint srcPos = SrcPos ? *SrcPos : TPoint{0, 0};
    const Integer sw = surface.Width();
    const TColor32 orMask = (Flags & ULW_OPAQUE) ? 0xFF000000u : 0;
    for (Integer y = 0; y < surface.Height(); ++y) {
        TColor32* line = surface.ScanLine(y);
        const Integer sy = y + srcPos.Y;
        Integer x0 = 0, x1 = 0;
        if (Src && sy >= 0 && sy < Src->Height()) {
            x0 = std::clamp(-srcPos.X, 0, sw);
            x1 = std::clamp(Src->Width() - srcPos.X, x0, sw);
        }
        if (x1 > x0) {
            const TColor32* from = Src->ScanLine(sy) + (x0 + srcPos.X);
            if (Alpha == 255 && !orMask)
                std::memmove(line + x0, from, size_t(x1 - x0) * sizeof(TColor32));
            else
                ScaleAlphaLine(from, line + x0, size_t(x1 - x0), Alpha, orMask);
        }
        std::fill(line, line + x0, 0u);
        std::fill(line + x1, line + sw, 0u);
    }
    surface.Changed();
    win->LayeredPicture = true;
    win->LayeredFlags = (Flags & ULW_OPAQUE) ? 0 : ULW_ALPHA;
    win->Alpha = 255;
    win->Update = {};
    win->NcDirty = false;
    win->NativeFrame = false;
    if (win->Native) Backend()->SetNativeOpacity(win->Native, 255);
    MarkSurfaceDirty(win, WindowArea(win));
    if (IsVisibleWithAncestors(win) && !GWindowSystem.InPaint) {
        PresentSurface(win);
    }
    return true;
}
