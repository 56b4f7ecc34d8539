#include "platform/gfx/Bitmap.h"
#include "platform/gfx/BmpStream.h"
#include "platform/gfx/GR32.h"
#include "platform/gfx/GR32Polygons.h"
#include "platform/gfx/StateSavers.h"

#include <cstdlib>

TCanvas::TCanvas(TBitmap32& Target)
    : FTarget(Target), FFont(std::make_unique<TFont>()), FBrush(std::make_unique<TBrush>()),
      FPen(std::make_unique<TPen>()) {}

TCanvas::~TCanvas() = default;

TRect TCanvas::DeviceClipBox() const {
    TRect b = FTarget.BoundsRect();
    if (FHasClip && !IntersectRect(b, b, FClip.BoundsRect())) return TRect{};
    return b;
}

TRect TCanvas::ClipRect() const {
    TRect b = DeviceClipBox();
    OffsetRect(b, -FOrigin.X, -FOrigin.Y);
    return b;
}

void TCanvas::SetClipRegion(const TRegion& DeviceRegion) {
    FClip = DeviceRegion;
    FHasClip = true;
}

void TCanvas::SetClipRect(const TRect& LogicalRect) {
    TRect r = LogicalRect;
    OffsetRect(r, FOrigin.X, FOrigin.Y);
    SetClipRegion(TRegion::FromRect(r));
}

void TCanvas::IntersectClipRect(const TRect& LogicalRect) {
    TRect r = LogicalRect;
    OffsetRect(r, FOrigin.X, FOrigin.Y);
    if (!FHasClip) {
        SetClipRegion(TRegion::FromRect(r));
        return;
    }
    if (FClip.Polygons().empty()) {
        TRegion n;
        for (const TRect& c : FClip.Rects()) {
            TRect i;
            if (IntersectRect(i, c, r)) n.Add(i);
        }
        FClip = n;
        return;
    }
    // A polygon clip narrowed by a rectangle: keep the pixels of both as rectangles of runs.
    TRect area;
    if (!IntersectRect(area, FClip.BoundsRect(), r)) {
        FClip = TRegion();
        return;
    }
    const std::vector<Byte> m = FClip.Rasterize(area);
    TRegion n;
    for (Integer y = 0; y < area.Height(); ++y) {
        Integer x = 0;
        while (x < area.Width()) {
            while (x < area.Width() && !m[size_t(y) * size_t(area.Width()) + size_t(x)])
                ++x;
            const Integer x0 = x;
            while (x < area.Width() && m[size_t(y) * size_t(area.Width()) + size_t(x)])
                ++x;
            if (x > x0) n.Add(TRect(area.Left + x0, area.Top + y, area.Left + x, area.Top + y + 1));
        }
    }
    FClip = n;
}

void TCanvas::RemoveClip() {
    FHasClip = false;
    FClip = TRegion();
}

Integer TCanvas::SaveDC() {
    FSaved.push_back({FOrigin, FHasClip, FClip});
    return Integer(FSaved.size());
}

void TCanvas::RestoreDC(Integer Saved) {
    const Integer n = Integer(FSaved.size());
    const Integer index = Saved < 0 ? n + Saved + 1 : Saved; // 1-based
    if (index < 1 || index > n) return;
    const TState s = FSaved[size_t(index - 1)];
    FSaved.resize(size_t(index - 1));
    FOrigin = s.Origin;
    FHasClip = s.HasClip;
    FClip = s.Clip;
}

namespace {

// Calls F(x, y) for every device pixel of Area that the clip lets through.
template <class F> void ForClipped(const TRect& Area, bool HasClip, const TRegion& Clip, F f) {
    if (Area.IsEmpty()) return;
    if (!HasClip) {
        for (Integer y = Area.Top; y < Area.Bottom; ++y)
            for (Integer x = Area.Left; x < Area.Right; ++x)
                f(x, y);
        return;
    }
    const std::vector<Byte> m = Clip.Rasterize(Area);
    for (Integer y = Area.Top; y < Area.Bottom; ++y)
        for (Integer x = Area.Left; x < Area.Right; ++x)
            if (m[size_t(y - Area.Top) * size_t(Area.Width()) + size_t(x - Area.Left)]) f(x, y);
}

inline TColor32 KeepAlpha(TColor32 Old, TColor32 New) {
    return (Old & 0xFF000000u) | (New & 0x00FFFFFFu);
}

} // namespace

void TCanvas::FillRect(const TRect& R) {
    if (FBrush->Style() == bsClear || FBrush->Color() == clNone) return;
    TRect d = R, a;
    OffsetRect(d, FOrigin.X, FOrigin.Y);
    if (!IntersectRect(a, d, DeviceClipBox())) return;
    const TColor32 c = Color32(FBrush->Color());
    ForClipped(a, FHasClip, FClip, [&](Integer x, Integer y) {
        TColor32& p = *FTarget.PixelPtr(x, y);
        p = KeepAlpha(p, c);
    });
    FTarget.Changed();
}

void TCanvas::FrameRect(const TRect& R) {
    if (R.IsEmpty()) return;
    FillRect(TRect(R.Left, R.Top, R.Right, R.Top + 1));
    FillRect(TRect(R.Left, R.Bottom - 1, R.Right, R.Bottom));
    FillRect(TRect(R.Left, R.Top, R.Left + 1, R.Bottom));
    FillRect(TRect(R.Right - 1, R.Top, R.Right, R.Bottom));
}

void TCanvas::Rectangle(const TRect& R) {
    if (R.IsEmpty()) return;
    const Integer pw = FPen->Style() == psClear ? 0 : std::max(1, FPen->Width());
    if (FBrush->Style() != bsClear) {
        TRect inner = R;
        InflateRect(inner, -pw, -pw);
        FillRect(pw ? inner : R);
    }
    if (pw) {
        // The outline is the pen's colour drawn with the brush.
        TCanvasToolsSaver saved(*this, ctBrush);
        FBrush->SetColor(FPen->Color());
        for (Integer i = 0; i < pw; ++i) {
            TRect f = R;
            InflateRect(f, -i, -i);
            FrameRect(f);
        }
    }
}

void TCanvas::LineTo(Integer X, Integer Y) {
    const TPoint from = FPenPos;
    FPenPos = {X, Y};
    if (FPen->Style() == psClear || FPen->Color() == clNone) return;
    const TColor32 c = Color32(FPen->Color());
    const TRect box = DeviceClipBox();
    std::vector<Byte> mask;
    TRect area;
    auto plot = [&](Integer x, Integer y) {
        const Integer dx = x + FOrigin.X, dy = y + FOrigin.Y;
        if (!box.Contains({dx, dy})) return;
        if (FHasClip) {
            const std::vector<Byte> m = FClip.Rasterize(TRect(dx, dy, dx + 1, dy + 1));
            if (!m[0]) return;
        }
        TColor32& p = *FTarget.PixelPtr(dx, dy);
        p = KeepAlpha(p, c);
    };
    if (FPen->Width() > 1) {
        const float o = 0.5f;
        const TCoverageMask m = StrokeMask(
            {{{from.X + o + FOrigin.X, from.Y + o + FOrigin.Y}, {X + o + FOrigin.X, Y + o + FOrigin.Y}}},
            false, {float(FPen->Width()), jsRound, esRound, 4.0f}, box, false);
        for (Integer y = m.Bounds.Top; y < m.Bounds.Bottom; ++y)
            for (Integer x = m.Bounds.Left; x < m.Bounds.Right; ++x)
                if (m.At(x, y)) plot(x - FOrigin.X, y - FOrigin.Y);
        FTarget.Changed();
        return;
    }
    // Bresenham; GDI leaves out the end point.
    const Integer ddx = std::abs(X - from.X), ddy = -std::abs(Y - from.Y);
    const Integer sx = from.X < X ? 1 : -1, sy = from.Y < Y ? 1 : -1;
    Integer err = ddx + ddy, x = from.X, y = from.Y;
    while (!(x == X && y == Y)) {
        plot(x, y);
        const Integer e2 = 2 * err;
        if (e2 >= ddy) {
            err += ddy;
            x += sx;
        }
        if (e2 <= ddx) {
            err += ddx;
            y += sy;
        }
    }
    FTarget.Changed();
}

TColor TCanvas::Pixels(Integer X, Integer Y) const {
    const Integer dx = X + FOrigin.X, dy = Y + FOrigin.Y;
    if (!FTarget.BoundsRect().Contains({dx, dy})) return clNone;
    return WinColor(FTarget.Pixel(dx, dy));
}

void TCanvas::SetPixels(Integer X, Integer Y, TColor C) {
    const Integer dx = X + FOrigin.X, dy = Y + FOrigin.Y;
    ForClipped(TRect(dx, dy, dx + 1, dy + 1) /**/, FHasClip, FClip, [&](Integer x, Integer y) {
        if (!FTarget.BoundsRect().Contains({x, y})) return;
        TColor32& p = *FTarget.PixelPtr(x, y);
        p = KeepAlpha(p, Color32(C));
    });
    FTarget.Changed();
}

void TCanvas::Draw(Integer X, Integer Y, const TBitmap32& Src) {
    CopyRect(Bounds(X, Y, Src.Width(), Src.Height()), Src, Src.BoundsRect());
}

void TCanvas::CopyRect(const TRect& Dest, const TBitmap32& Src, const TRect& Source) {
    if (&Src == &FTarget) {
        // Overlapping copies within one bitmap read from a snapshot, as BitBlt behaves.
        TBitmap32 copy;
        copy.Assign(Src);
        CopyRect(Dest, copy, Source);
        return;
    }
    const bool flipX = Dest.Right < Dest.Left, flipY = Dest.Bottom < Dest.Top;
    TRect D{std::min(Dest.Left, Dest.Right), std::min(Dest.Top, Dest.Bottom), std::max(Dest.Left, Dest.Right),
            std::max(Dest.Top, Dest.Bottom)};
    OffsetRect(D, FOrigin.X, FOrigin.Y);
    TRect a;
    if (D.IsEmpty() || Source.IsEmpty() || Src.Empty() || !IntersectRect(a, D, DeviceClipBox())) return;
    const Integer sw = Source.Width(), sh = Source.Height(), dw = D.Width(), dh = D.Height();
    ForClipped(a, FHasClip, FClip, [&](Integer x, Integer y) {
        Integer dx = x - D.Left, dy = y - D.Top;
        if (flipX) dx = dw - 1 - dx;
        if (flipY) dy = dh - 1 - dy;
        const Integer sx = Source.Left + Integer(Int64(2 * dx + 1) * sw / (Int64(2) * dw));
        const Integer sy = Source.Top + Integer(Int64(2 * dy + 1) * sh / (Int64(2) * dh));
        *FTarget.PixelPtr(x, y) = Src.PixelS(sx, sy);
    });
    FTarget.Changed();
}

void TCanvas::CopyRect(const TRect& Dest, const TBitmap& Src, const TRect& Source) {
    StretchDrawMasked(Dest, Src, Source, nullptr);
}

void TCanvas::StretchDrawMasked(const TRect& Dest, const TBitmap& Src, const TRect& Source,
                                const TBitmap* Mask) {
    TRect D = Dest;
    OffsetRect(D, FOrigin.X, FOrigin.Y);
    if (!FHasClip) {
        MaskedStretchCopy(FTarget, D, Src, Source, Mask);
        return;
    }
    const TRect area = DeviceClipBox();
    if (area.IsEmpty()) return;
    const std::vector<Byte> m = FClip.Rasterize(area);
    MaskedStretchCopy(FTarget, D, Src, Source, Mask, m.data(), &area);
}
