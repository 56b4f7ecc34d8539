// From surfaces to the screen: tracking what of a top-level surface changed, presenting it to the
// backend, composing top-level windows as the screen shows them (layered ones blended, for displays
// without a compositor and for screen captures), and the pictures of layered windows.

#include "platform/ui/WindowSystem.h"

#include <algorithm>

// ---- composing ----------------------------------------------------------------------------------

namespace {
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
void ComposeWindow(const TWindowRecord* win, TBitmap32& out, TPoint origin) {
    if (!win->Surface || win->Surface->Empty()) return;
    const TBitmap32& surface = *win->Surface;
    TRect src = win->NativeFrame ? win->Client : surface.BoundsRect();
    bool layered = (win->ExStyle & WS_EX_LAYERED) != 0;
    bool perPixel = layered && win->LayeredPicture && (win->LayeredFlags & ULW_ALPHA);
    unsigned alpha = layered && (win->LayeredFlags & (LWA_ALPHA | ULW_ALPHA)) ? win->Alpha : 255;
    for (Integer y = src.Top; y < src.Bottom; ++y) {
        Integer outY = win->Rect.Top + y - origin.Y;
        if (outY < 0 || outY >= out.Height() || y >= surface.Height()) continue;
        const uint32_t* srcLine = surface.ScanLine(y);
        uint32_t* outLine = out.ScanLine(outY);
        for (Integer x = src.Left; x < src.Right && x < surface.Width(); ++x) {
            Integer outX = win->Rect.Left + x - origin.X;
            if (outX < 0 || outX >= out.Width()) continue;
            uint32_t px = srcLine[x];
            if (!perPixel) px |= 0xFF000000u;
            outLine[outX] = (alpha == 255 && !perPixel) ? px : BlendPixel(outLine[outX], px, alpha);
        }
    }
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
        TBitmap32 composed;
        ComposeOverWindowsBelow(top, composed);
        Backend()->Present(top->Native, composed.Bits(), composed.Width(), composed.Height(),
                           composed.Width(), Bounds(0, 0, composed.Width(), composed.Height()));
        return;
    }
    if (layered && !top->LayeredPicture) {
        // The window's own painting leaves alpha undefined; its opacity is the constant one.
        TBitmap32 opaque;
        opaque.SetSize(surface->Width(), surface->Height());
        for (Integer y = 0; y < surface->Height(); ++y) {
            const uint32_t* from = surface->ScanLine(y);
            uint32_t* to = opaque.ScanLine(y);
            for (Integer x = 0; x < surface->Width(); ++x)
                to[x] = from[x] | 0xFF000000u;
        }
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
    win->Surface->SetSize(win->Rect.Width(), win->Rect.Height());
    win->Surface->Clear(0);
    if (Src) {
        TPoint srcPos = SrcPos ? *SrcPos : TPoint{0, 0};
        for (Integer y = 0; y < win->Rect.Height(); ++y) {
            Integer sy = y + srcPos.Y;
            if (sy < 0 || sy >= Src->Height()) continue;
            for (Integer x = 0; x < win->Rect.Width(); ++x) {
                Integer sx = x + srcPos.X;
                if (sx < 0 || sx >= Src->Width()) continue;
                uint32_t px = Src->Pixel(sx, sy);
                if (Flags & ULW_OPAQUE) px |= 0xFF000000u;
                win->Surface->SetPixel(x, y, px);
            }
        }
    }
    win->LayeredPicture = true;
    win->LayeredFlags = (Flags & ULW_OPAQUE) ? 0 : ULW_ALPHA;
    win->Alpha = Alpha;
    win->Update = {};
    win->NcDirty = false;
    win->NativeFrame = false;
    if (win->Native) Backend()->SetNativeOpacity(win->Native, 255);
    MarkSurfaceDirty(win, WindowArea(win));
    // The per-pixel picture carries the constant alpha itself, as the backend shows pixels as given.
    if (Alpha != 255 && win->Surface) {
        for (Integer y = 0; y < win->Surface->Height(); ++y) {
            uint32_t* line = win->Surface->ScanLine(y);
            for (Integer x = 0; x < win->Surface->Width(); ++x) {
                unsigned a = ((line[x] >> 24) * Alpha + 127) / 255;
                line[x] = (line[x] & 0x00FFFFFFu) | (a << 24);
            }
        }
        win->Alpha = 255;
    }
    if (IsVisibleWithAncestors(win) && !GWindowSystem.InPaint) {
        PresentSurface(win);
    }
    return true;
}
