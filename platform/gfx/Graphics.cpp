#include "platform/gfx/Graphics.h"

#include "platform/gfx/GR32Polygons.h"

#include <cmath>

TColor ColorToRGB(TColor Color) {
    const Cardinal c = Cardinal(Color);
    const Cardinal high = c >> 24;
    if (high != 0xFF && high != 0x80) return Color;
    // The Windows default scheme, so drawings look the same on every machine.
    static const TColor sys[31] = {
        RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
        RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
        RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255),
        RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
        RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225),
        RGB(0, 0, 0),       RGB(0, 102, 204),   RGB(185, 209, 234), RGB(215, 228, 242), RGB(0, 120, 215),
        RGB(240, 240, 240)};
    const Cardinal index = c & 0xFF;
    return index < 31 ? sys[index] : RGB(0, 0, 0);
}

// ---------------------------------------------------------------------------------------------

TFont::TFont() = default;

void TFont::Assign(const TFont& Source) {
    if (&Source == this) return;
    if (SameAs(Source) && FPixelsPerInch == Source.FPixelsPerInch) return;
    FName = Source.FName;
    FHeight = Source.FHeight;
    FStyle = Source.FStyle;
    FCharset = Source.FCharset;
    FColor = Source.FColor;
    FPitch = Source.FPitch;
    FPixelsPerInch = Source.FPixelsPerInch;
    FOrientation = Source.FOrientation;
    Changed();
}

bool TFont::SameAs(const TFont& o) const {
    return FName == o.FName && FHeight == o.FHeight && FStyle == o.FStyle && FCharset == o.FCharset &&
           FColor == o.FColor && FPitch == o.FPitch && FOrientation == o.FOrientation;
}

void TFont::Changed() {
    if (OnChange) OnChange(this);
}

void TFont::SetName(const String& v) {
    if (v.empty() || v == FName) return;
    FName = v;
    Changed();
}

void TFont::SetHeight(Integer v) {
    if (v == FHeight) return;
    FHeight = v;
    Changed();
}

namespace {
// Windows MulDiv: rounds halves away from zero.
Integer MulDiv(Integer a, Integer b, Integer c) {
    if (c == 0) return -1;
    const Int64 p = Int64(a) * b;
    const Int64 q = (std::abs(p) + std::abs(Int64(c)) / 2) / std::abs(Int64(c));
    return Integer(((p < 0) != (c < 0)) ? -q : q);
}
} // namespace

Integer TFont::Size() const {
    return -MulDiv(FHeight, 72, FPixelsPerInch);
}

void TFont::SetSize(Integer v) {
    SetHeight(-MulDiv(v, FPixelsPerInch, 72));
}

void TFont::SetStyle(TFontStyles v) {
    if (v == FStyle) return;
    FStyle = v;
    Changed();
}

void TFont::SetCharset(TFontCharset v) {
    if (v == FCharset) return;
    FCharset = v;
    Changed();
}

void TFont::SetColor(TColor v) {
    if (v == FColor) return;
    FColor = v;
    Changed();
}

void TFont::SetPitch(TFontPitch v) {
    if (v == FPitch) return;
    FPitch = v;
    Changed();
}

void TFont::SetPixelsPerInch(Integer v) {
    if (v <= 0 || v == FPixelsPerInch) return;
    FPixelsPerInch = v;
    Changed();
}

void TFont::SetOrientation(Integer v) {
    if (v == FOrientation) return;
    FOrientation = v;
    Changed();
}

// ---------------------------------------------------------------------------------------------

void TBrush::Assign(const TBrush& Source) {
    FColor = Source.FColor;
    FStyle = Source.FStyle;
    if (OnChange) OnChange(this);
}

void TBrush::SetColor(TColor v) {
    if (v == FColor && FStyle == bsSolid) return;
    FColor = v;
    FStyle = bsSolid; // choosing a colour makes the brush solid, as the VCL does
    if (OnChange) OnChange(this);
}

void TBrush::SetStyle(TBrushStyle v) {
    if (v == FStyle) return;
    FStyle = v;
    if (OnChange) OnChange(this);
}

void TPen::Assign(const TPen& Source) {
    FColor = Source.FColor;
    FWidth = Source.FWidth;
    FStyle = Source.FStyle;
    if (OnChange) OnChange(this);
}

void TPen::SetColor(TColor v) {
    if (v == FColor) return;
    FColor = v;
    if (OnChange) OnChange(this);
}

void TPen::SetWidth(Integer v) {
    if (v < 0 || v == FWidth) return;
    FWidth = v;
    if (OnChange) OnChange(this);
}

void TPen::SetStyle(TPenStyle v) {
    if (v == FStyle) return;
    FStyle = v;
    if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------------------------

TRegion TRegion::FromRect(const TRect& R) {
    TRegion r;
    r.Add(R);
    return r;
}

TRegion TRegion::FromPolygon(const std::vector<TPoint>& Points) {
    TRegion r;
    r.AddPolygon(Points);
    return r;
}

void TRegion::Add(const TRect& R) {
    if (!R.IsEmpty()) FRects.push_back(R);
}

void TRegion::AddPolygon(const std::vector<TPoint>& Points) {
    if (Points.size() >= 3) FPolygons.push_back(Points);
}

void TRegion::Add(const TRegion& Other) {
    FRects.insert(FRects.end(), Other.FRects.begin(), Other.FRects.end());
    FPolygons.insert(FPolygons.end(), Other.FPolygons.begin(), Other.FPolygons.end());
}

void TRegion::Offset(Integer dx, Integer dy) {
    for (TRect& r : FRects)
        OffsetRect(r, dx, dy);
    for (auto& p : FPolygons)
        for (TPoint& q : p)
            q = {q.X + dx, q.Y + dy};
}

TRect TRegion::BoundsRect() const {
    TRect b;
    for (const TRect& r : FRects)
        UnionRect(b, b, r);
    for (const auto& p : FPolygons) {
        TRect pb{p[0].X, p[0].Y, p[0].X, p[0].Y};
        for (const TPoint& q : p) {
            pb.Left = std::min(pb.Left, q.X);
            pb.Top = std::min(pb.Top, q.Y);
            pb.Right = std::max(pb.Right, q.X);
            pb.Bottom = std::max(pb.Bottom, q.Y);
        }
        UnionRect(b, b, pb);
    }
    return b;
}

std::vector<Byte> TRegion::Rasterize(const TRect& Area) const {
    std::vector<Byte> m(size_t(std::max(0, Area.Width())) * size_t(std::max(0, Area.Height())), 0);
    if (Area.IsEmpty()) return m;
    const size_t w = size_t(Area.Width());
    for (const TRect& r : FRects) {
        TRect c;
        if (!IntersectRect(c, r, Area)) continue;
        for (Integer y = c.Top; y < c.Bottom; ++y)
            std::fill_n(m.begin() + ptrdiff_t(size_t(y - Area.Top) * w + size_t(c.Left - Area.Left)),
                        c.Width(), Byte(255));
    }
    for (const auto& p : FPolygons) {
        TArrayOfFloatPoint f;
        for (const TPoint& q : p)
            f.push_back({float(q.X), float(q.Y)});
        // GDI regions are not antialiased: a pixel belongs when its centre is inside.
        const TCoverageMask cm = FillMask({f}, pfAlternate, Area, false);
        for (Integer y = cm.Bounds.Top; y < cm.Bounds.Bottom; ++y)
            for (Integer x = cm.Bounds.Left; x < cm.Bounds.Right; ++x)
                if (cm.At(x, y)) m[size_t(y - Area.Top) * w + size_t(x - Area.Left)] = 255;
    }
    return m;
}
