#include "vynui/core/VynUIUtils.h"

#include "platform/gfx/StateSavers.h"
#include "platform/ui/Forms.h"
#include "vynui/core/VynUIMaskFont.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

TVynSkinPieceHook VynSkinPieceHook;

namespace {

// [i][j] = i * j div 255, built once when the unit starts so premultiplying never divides.
struct TProductTable {
    Byte V[256][256];
    TProductTable() {
        for (int i = 0; i < 256; ++i)
            for (int j = 0; j < 256; ++j)
                V[i][j] = Byte(i * j / 255);
    }
};

const TProductTable& ProductTable() {
    static const TProductTable T;
    return T;
}

// A toolkit-made bitmap composes like every other toolkit surface.
void MakeToolkitBitmap(TBitmap32& B) {
    B.SetDrawMode(dmBlend);
    B.SetCombineMode(cmMerge);
}

// Make the table and the scratch bitmap at start, not on the first paint.
const bool GUnitStarted = (ProductTable(), VynScratchBitmap(), true);

bool Usable(const TBitmap32* B) {
    return B && !B->Empty();
}

// Inverted pieces (a destination smaller than the fixed sides) are skipped rather than mirrored.
void DrawPiece(TBitmap32* Dst, TBitmap32* Src, const TRect& D, const TRect& S) {
    if (VynSkinPieceHook) VynSkinPieceHook(D, S);
    if (D.IsEmpty() || S.IsEmpty()) return;
    Src->DrawTo(*Dst, D, S);
}

TRect CellOf(const TRect& Area, Integer CellWidth, Integer Index) {
    return {Area.Left + Index * CellWidth, Area.Top, Area.Left + (Index + 1) * CellWidth, Area.Bottom};
}

TFloatRect ToFloat(const TRect& R) {
    return {float(R.Left), float(R.Top), float(R.Right), float(R.Bottom)};
}

void DebugOutput(const String& S) {
    std::fprintf(stderr, "%s\n", S.c_str());
}

// Appends a quarter arc of the ellipse centred (CX, CY) from angle A0 to A1 (degrees, y down).
void AddArc(TArrayOfFloatPoint& P, float CX, float CY, float RX, float RY, float A0, float A1) {
    const float r = std::max(RX, RY);
    Integer full = Integer(M_PI / std::acos(r / (r + 0.125)));
    Integer steps = std::max<Integer>(2, (full + 3) / 4);
    for (Integer i = 0; i <= steps; ++i) {
        const double a = (A0 + (A1 - A0) * double(i) / steps) * M_PI / 180.0;
        P.push_back({float(CX + RX * std::cos(a)), float(CY + RY * std::sin(a))});
    }
}

TColor32 ShapeColor(TColor Color, Byte Alpha) {
    return VynColor32(Color, Alpha);
}

} // namespace

// ---- colours ------------------------------------------------------------------------------------

TColor32 VynColor32(TColor Color, Byte Alpha) {
    const TColor c = ColorToRGB(Color);
    const TColor32 p =
        0xFF000000u | (TColor32(GetRValue(c)) << 16) | (TColor32(GetGValue(c)) << 8) | TColor32(GetBValue(c));
    return Alpha == 255 ? p : SetAlpha(p, Alpha);
}

TColor32 ColorWithAlpha(TColor Color, Byte Alpha) {
    return (TColor32(Alpha) << 24) | (TColor32(GetRValue(Color)) << 16) | (TColor32(GetGValue(Color)) << 8) |
           TColor32(GetBValue(Color));
}

double VynDefaultDfactor(bool Designing) {
    if (Designing || !ScreenObject()) return 1.0;
    return ScreenObject()->PixelsPerInch() / 96.0;
}

// ---- geometry -----------------------------------------------------------------------------------

void NormalizeRect(TRect& R, bool ClampToOrigin) {
    if (R.Right < R.Left) std::swap(R.Left, R.Right);
    if (R.Bottom < R.Top) std::swap(R.Top, R.Bottom);
    if (ClampToOrigin) {
        if (R.Left < 0) {
            R.Right = R.Right - R.Left;
            R.Left = 0;
        }
        if (R.Top < 0) {
            R.Bottom = R.Bottom - R.Top;
            R.Top = 0;
        }
    }
}

bool RectsOverlap(const TRect& A, const TRect& B) {
    TRect I;
    return IntersectRect(I, A, B);
}

bool RectsOverlapHalf(const TRect& A, const TRect& B) {
    TRect I;
    if (!IntersectRect(I, A, B)) return false;
    const double ai = double(I.Width()) * I.Height();
    const double aa = double(A.Width()) * A.Height();
    const double ab = double(B.Width()) * B.Height();
    return !(ai / aa <= 0.5 && ai / ab <= 0.5);
}

bool UIRectHasExtent(const TVynUIRect& R) {
    return R.Left() > 0 || R.Top() > 0 || R.Right() > 0 || R.Bottom() > 0;
}

bool UIRectHasExtent(const TRect& R) {
    return R.Left > 0 || R.Top > 0 || R.Right > 0 || R.Bottom > 0;
}

// ---- skin pictures ------------------------------------------------------------------------------

void DrawStateCell(TBitmap32* Dst, TBitmap32* Src, Integer CellWidth, Integer Index, const TRect& DstRect) {
    if (!Usable(Dst) || !Usable(Src) || DstRect.IsEmpty()) return;
    DrawPiece(Dst, Src, DstRect, CellOf(Src->BoundsRect(), CellWidth, Index));
}

void DrawStateCellFrom(TBitmap32* Dst, TBitmap32* Src, Integer CellWidth, Integer Index, const TRect& SrcArea,
                       const TRect& DstRect) {
    if (!Usable(Dst) || !Usable(Src) || DstRect.IsEmpty()) return;
    DrawPiece(Dst, Src, DstRect, CellOf(SrcArea, CellWidth, Index));
}

void DrawHorzSlices(TBitmap32* Dst, TBitmap32* Src, const TRect& Split, const TRect& SrcRect,
                    const TRect& DstRect) {
    if (!Usable(Dst) || !Usable(Src) || DstRect.IsEmpty()) return;
    const TRect& S = SrcRect;
    const TRect& D = DstRect;
    if (Split.Left >= Split.Right) {
        DrawPiece(Dst, Src, D, S);
        return;
    }
    const Integer l = Split.Left, r = Split.Right, sw = S.Width();
    const Integer dm = D.Right + r - sw;
    DrawPiece(Dst, Src, {D.Left, D.Top, D.Left + l, D.Bottom}, {S.Left, S.Top, S.Left + l, S.Bottom});
    DrawPiece(Dst, Src, {D.Left + l, D.Top, dm, D.Bottom}, {S.Left + l, S.Top, S.Left + r, S.Bottom});
    DrawPiece(Dst, Src, {dm, D.Top, D.Right, D.Bottom}, {S.Left + r, S.Top, S.Right, S.Bottom});
}

void DrawStateHorzSlices(TBitmap32* Dst, TBitmap32* Src, Integer CellWidth, Integer Index,
                         const TRect& SrcArea, const TRect& DstRect, const TRect& Split) {
    DrawHorzSlices(Dst, Src, Split, CellOf(SrcArea, CellWidth, Index), DstRect);
}

void DrawVertSlices(TBitmap32* Dst, TBitmap32* Src, const TRect& Split, const TRect& SrcRect,
                    const TRect& DstRect) {
    if (!Usable(Dst) || !Usable(Src) || DstRect.IsEmpty()) return;
    const TRect& S = SrcRect;
    const TRect& D = DstRect;
    if (Split.Top >= Split.Bottom) {
        DrawPiece(Dst, Src, D, S);
        return;
    }
    const Integer t = Split.Top, b = Split.Bottom, sh = S.Height();
    const Integer dm = D.Bottom + b - sh;
    DrawPiece(Dst, Src, {D.Left, D.Top, D.Right, D.Top + t}, {S.Left, S.Top, S.Right, S.Top + t});
    DrawPiece(Dst, Src, {D.Left, D.Top + t, D.Right, dm}, {S.Left, S.Top + t, S.Right, S.Top + b});
    DrawPiece(Dst, Src, {D.Left, dm, D.Right, D.Bottom}, {S.Left, S.Top + b, S.Right, S.Bottom});
}

void DrawVerSplit(TBitmap32* Dst, TBitmap32* Src, const TVynVerSplit& VerSplit, const TRect& DstRect) {
    if (!Usable(Dst) || !Usable(Src) || DstRect.IsEmpty()) return;
    const Integer y1 = VerSplit.Y1(), y2 = VerSplit.Y2(), w = Src->Width(), h = Src->Height();
    const TRect& D = DstRect;
    const Integer dm = D.Bottom - (h - y2);
    DrawPiece(Dst, Src, {D.Left, D.Top, D.Right, D.Top + y1}, {0, 0, w, y1});
    DrawPiece(Dst, Src, {D.Left, D.Top + y1, D.Right, dm}, {0, y1, w, y2});
    DrawPiece(Dst, Src, {D.Left, dm, D.Right, D.Bottom}, {0, y2, w, h});
}

void DrawStateVertSlices(TBitmap32* Dst, TBitmap32* Src, Integer CellWidth, Integer Index,
                         const TRect& SrcArea, const TRect& DstRect, const TRect& Split) {
    if (!Usable(Dst) || !Usable(Src) || DstRect.IsEmpty()) return;
    const TRect cell = CellOf(SrcArea, CellWidth, Index);
    if (Split.Top < Split.Bottom) {
        if (SrcArea.Height() < DstRect.Height()) {
            DrawVertSlices(Dst, Src, Split, cell, DstRect);
        } else {
            // Tall enough already: keep the height and sit on the bottom edge.
            DrawPiece(Dst, Src,
                      {DstRect.Left, DstRect.Bottom - SrcArea.Height(), DstRect.Right, DstRect.Bottom}, cell);
        }
        return;
    }
    DrawPiece(Dst, Src, DstRect, cell);
}

bool DrawNineSlices(TBitmap32* Dst, TBitmap32* Src, const TRect& Split, const TRect& SrcRect,
                    const TRect& DstRect) {
    const Integer l = Split.Left, t = Split.Top, r = Split.Right, b = Split.Bottom;
    if (l >= r || t >= b) return false;
    if (!Usable(Dst) || !Usable(Src) || DstRect.IsEmpty()) return false;
    const TRect& S = SrcRect;
    const TRect& D = DstRect;
    const Integer sw = S.Width(), sh = S.Height();
    const Integer sx[4] = {S.Left, S.Left + l, S.Left + r, S.Right};
    const Integer sy[4] = {S.Top, S.Top + t, S.Top + b, S.Bottom};
    const Integer dx[4] = {D.Left, D.Left + l, D.Right + r - sw, D.Right};
    const Integer dy[4] = {D.Top, D.Top + t, D.Bottom + b - sh, D.Bottom};
    auto piece = [&](int col, int row) {
        DrawPiece(Dst, Src, {dx[col], dy[row], dx[col + 1], dy[row + 1]},
                  {sx[col], sy[row], sx[col + 1], sy[row + 1]});
    };
    // Corners and edges first, the centre last.
    piece(0, 0);
    piece(1, 0);
    piece(2, 0);
    piece(0, 1);
    piece(0, 2);
    piece(1, 2);
    piece(2, 2);
    piece(2, 1);
    piece(1, 1);
    return true;
}

void DrawStateNineSlices(TBitmap32* Dst, TBitmap32* Src, const TVynUIRect& Split, Integer Index,
                         Integer StateCount, const TRect& SrcArea, const TRect& DstRect) {
    if (StateCount <= 0) return;
    const Integer cw = SrcArea.Width() / StateCount;
    DrawNineSlices(Dst, Src, Split.GetRect(), CellOf(SrcArea, cw, Index), DstRect);
}

void DrawSkinImage(TBitmap32* Dst, TBitmap32* Src, const TRect& Split, Integer Radius, const TRect& SrcRect,
                   const TRect& DstRect) {
    if (!Usable(Dst) || !Usable(Src) || DstRect.IsEmpty() || SrcRect.IsEmpty()) return;
    TBitmap32* src = Src;
    TRect srcRect = SrcRect;
    std::unique_ptr<TBitmap32> rounded;
    if (Radius != 0) {
        rounded = std::make_unique<TBitmap32>(SrcRect.Width(), SrcRect.Height());
        MakeToolkitBitmap(*rounded);
        rounded->SetResamplerClassName(Src->ResamplerClassName());
        rounded->SetMasterAlpha(Src->MasterAlpha());
        // A raw copy: composing the area onto a transparent bitmap would darken translucent pixels
        // of a source that blends as onto an opaque target.
        TRect area;
        if (IntersectRect(area, SrcRect, Src->BoundsRect()))
            for (Integer y = area.Top; y < area.Bottom; ++y)
                std::memcpy(rounded->ScanLine(y - SrcRect.Top) + (area.Left - SrcRect.Left),
                            Src->ScanLine(y) + area.Left, size_t(area.Width()) * sizeof(TColor32));
        RoundImageCorners(rounded.get(), 0x00FF00FF, rounded->BoundsRect(), Radius);
        src = rounded.get();
        srcRect = rounded->BoundsRect();
    }
    const bool sameLR = Split.Left == Split.Right, sameTB = Split.Top == Split.Bottom;
    if (sameLR && sameTB) {
        DrawPiece(Dst, src, DstRect, srcRect);
    } else if (!sameLR && sameTB) {
        DrawHorzSlices(Dst, src, Split, srcRect, DstRect);
    } else if (sameLR && !sameTB) {
        DrawVertSlices(Dst, src, Split, srcRect, DstRect);
    } else if (DstRect.Height() < srcRect.Height() + Split.Top - Split.Bottom ||
               DstRect.Width() < srcRect.Width() + Split.Left - Split.Right) {
        // Smaller than the fixed sides: overlapping slices would look broken, so stretch it all.
        DrawPiece(Dst, src, DstRect, srcRect);
    } else {
        DrawNineSlices(Dst, src, Split, srcRect, DstRect);
    }
}

void RoundImageCorners(TBitmap32* Bmp, TColor Color, const TRect& Rect, Integer Radius) {
    if (!Usable(Bmp) || Rect.IsEmpty()) return;
    TBitmap32 mask(Rect.Width(), Rect.Height());
    MakeToolkitBitmap(mask);
    mask.Clear(0);
    DrawRoundRect(&mask, mask.BoundsRect(), clNone, 1, 255, Color, float(Radius));
    CopyAlpha(Bmp, &mask, Rect, mask.BoundsRect());
}

void DrawShadowFrame(TBitmap32* Dst, TBitmap32* Src, const TRect& Margins, double Factor) {
    if (!Usable(Src)) return;
    DrawShadowFrame(Dst, Src, Margins, Factor, Src->BoundsRect());
}

void DrawShadowFrame(TBitmap32* Dst, TBitmap32* Src, const TRect& Margins, double Factor,
                     const TRect& SrcArea) {
    if (!Usable(Dst)) return;
    DrawShadowFrame(Dst, Src, Margins, Factor, SrcArea, Dst->BoundsRect());
}

void DrawShadowFrame(TBitmap32* Dst, TBitmap32* Src, const TRect& Margins, double Factor,
                     const TRect& SrcArea, const TRect& DstArea) {
    if (!Usable(Dst) || !Usable(Src) || DstArea.IsEmpty() || SrcArea.IsEmpty()) return;
    const TRect& S = SrcArea;
    const TRect& D = DstArea;
    const Integer dl = Integer(Margins.Left * Factor), dt = Integer(Margins.Top * Factor);
    const Integer dr = Integer(Margins.Right * Factor), db = Integer(Margins.Bottom * Factor);
    const Integer sx[4] = {S.Left, S.Left + Margins.Left, S.Right - Margins.Right, S.Right};
    const Integer sy[4] = {S.Top, S.Top + Margins.Top, S.Bottom - Margins.Bottom, S.Bottom};
    const Integer dx[4] = {D.Left, D.Left + dl, D.Right - dr, D.Right};
    const Integer dy[4] = {D.Top, D.Top + dt, D.Bottom - db, D.Bottom};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1) continue; // the window covers the centre
            DrawPiece(Dst, Src, {dx[col], dy[row], dx[col + 1], dy[row + 1]},
                      {sx[col], sy[row], sx[col + 1], sy[row + 1]});
        }
}

// ---- shapes -------------------------------------------------------------------------------------

TArrayOfFloatPoint BuildRoundRectPath(Integer Corners, const TFloatRect& R, float RadiusX, float RadiusY) {
    const bool round = RadiusX > 0 && RadiusY > 0;
    const bool bl = round && (Corners == 0 || Corners == 3 || Corners == 4);
    const bool br = round && (Corners == 2 || Corners == 3 || Corners == 4);
    const bool tr = round && (Corners == 1 || Corners == 2 || Corners == 4);
    const bool tl = round && (Corners == 0 || Corners == 1 || Corners == 4);
    const float rx = RadiusX, ry = RadiusY;
    TArrayOfFloatPoint P;
    if (bl)
        AddArc(P, R.Left + rx, R.Bottom - ry, rx, ry, 180, 90);
    else
        P.push_back({R.Left, R.Bottom});
    if (br)
        AddArc(P, R.Right - rx, R.Bottom - ry, rx, ry, 90, 0);
    else
        P.push_back({R.Right, R.Bottom});
    if (tr)
        AddArc(P, R.Right - rx, R.Top + ry, rx, ry, 0, -90);
    else
        P.push_back({R.Right, R.Top});
    if (tl)
        AddArc(P, R.Left + rx, R.Top + ry, rx, ry, -90, -180);
    else
        P.push_back({R.Left, R.Top});
    return P;
}

TArrayOfFloatPoint BuildRoundRectPathClamped(const TFloatRect& Rect, float Radius) {
    const float r = std::min(Radius, (Rect.Bottom - Rect.Top) / 2);
    return BuildRoundRectPath(4, Rect, r, r);
}

void DrawRoundRect(TBitmap32* Dst, const TRect& Rect, TColor BorderColor, double BorderWidth, Byte Alpha,
                   TColor FillColor, float Radius) {
    if (!Usable(Dst) || Rect.IsEmpty()) return;
    const bool fill = FillColor != clNone, border = BorderColor != clNone;
    if (fill && !border) {
        PolygonFS(*Dst, BuildRoundRectPathClamped(ToFloat(Rect), Radius), ShapeColor(FillColor, Alpha));
    } else if (!fill && border) {
        const float h = float(BorderWidth / 2);
        const TFloatRect r{Rect.Left + h, Rect.Top + h, Rect.Right - h, Rect.Bottom - h};
        PolylineFS(*Dst, BuildRoundRectPathClamped(r, Radius), ShapeColor(BorderColor, Alpha), true,
                   float(BorderWidth));
    } else if (fill && border) {
        FillRoundRectWithBorder(Dst, Rect, FillColor, BorderWidth, Alpha, BorderColor, Radius);
    }
}

void FillRoundRectWithBorder(TBitmap32* Dst, const TRect& Rect, TColor FillColor, double BorderWidth,
                             Byte Alpha, TColor BorderColor, float Radius) {
    if (!Usable(Dst) || Rect.IsEmpty() || BorderColor == clNone) return;
    if (Alpha == 255) {
        const TArrayOfFloatPoint outer = BuildRoundRectPath(4, ToFloat(Rect), Radius, Radius);
        const bool inner = BorderColor != FillColor && FillColor != clNone;
        const float h = float(BorderWidth / 2);
        const TArrayOfFloatPoint in =
            inner ? BuildRoundRectPath(4, {Rect.Left + h, Rect.Top + h, Rect.Right - h, Rect.Bottom - h},
                                       Radius, Radius)
                  : TArrayOfFloatPoint{};
        auto paint = [&] {
            PolygonFS(*Dst, outer, VynColor32(BorderColor));
            if (inner) PolygonFS(*Dst, in, VynColor32(FillColor));
        };
        // Both shapes are opaque and cover the middle of the rectangle completely, so only the
        // band along the edges needs the rasteriser; the middle takes the top colour directly.
        const Integer a = Integer(std::ceil(std::max(0.0f, Radius) + std::max(0.0f, h))) + 1;
        const TRect mid{Rect.Left + a, Rect.Top + a, Rect.Right - a, Rect.Bottom - a};
        const TRect clip = Dst->ClipRect();
        if (mid.IsEmpty() || !std::isfinite(Radius) || !std::isfinite(h) || BorderWidth < 0 ||
            h * 2 >= std::min(Rect.Width(), Rect.Height())) {
            paint();
            return;
        }
        const TRect bands[4] = {{Rect.Left, Rect.Top, Rect.Right, mid.Top},
                                {Rect.Left, mid.Bottom, Rect.Right, Rect.Bottom},
                                {Rect.Left, mid.Top, mid.Left, mid.Bottom},
                                {mid.Right, mid.Top, Rect.Right, mid.Bottom}};
        {
            TClipRectSaver keep(*Dst);
            for (const TRect& b : bands) {
                TRect c;
                if (!IntersectRect(c, b, clip)) continue;
                Dst->SetClipRect(c);
                paint();
            }
        }
        Dst->FillRectS(mid, VynColor32(inner ? FillColor : BorderColor));
        return;
    }
    if (BorderColor == FillColor || FillColor == clNone) {
        PolygonFS(*Dst, BuildRoundRectPathClamped(ToFloat(Rect), Radius), VynColor32(BorderColor, Alpha));
        return;
    }
    // Translucent with two colours: compose the shape opaque first so the fill does not let the
    // border show through, then fade it as a whole.
    const Integer w = Rect.Width(), h = Rect.Height();
    TBitmap32 tmp(w, h);
    MakeToolkitBitmap(tmp);
    tmp.Clear(0);
    PolygonFS(tmp, BuildRoundRectPathClamped({0, 0, float(w), float(h)}, Radius), VynColor32(BorderColor));
    PolygonFS(tmp, BuildRoundRectPathClamped({0.5f, 0.5f, w - 0.5f, h - 0.5f}, Radius),
              VynColor32(FillColor));
    const auto& T = ProductTable().V;
    for (Integer y = 0; y < h; ++y) {
        TColor32* p = tmp.ScanLine(y);
        for (Integer x = 0; x < w; ++x)
            p[x] = SetAlpha(p[x], T[p[x] >> 24][Alpha]);
    }
    tmp.DrawTo(*Dst, Rect.Left, Rect.Top);
}

void DrawRectangle(TBitmap32* Dst, const TRect& Rect, TColor Color, double Width, Byte Alpha, bool Fill) {
    if (!Usable(Dst) || Color == clNone) return;
    const TColor32 c = ShapeColor(Color, Alpha);
    if (Alpha == 255 && Width == 0.5) {
        if (Fill)
            Dst->FillRectS(Rect, c);
        else
            Dst->FrameRectS(Rect, c);
        return;
    }
    const TArrayOfFloatPoint P{{float(Rect.Left), float(Rect.Top)},
                               {float(Rect.Right), float(Rect.Top)},
                               {float(Rect.Right), float(Rect.Bottom)},
                               {float(Rect.Left), float(Rect.Bottom)}};
    if (Fill)
        PolygonFS(*Dst, P, c);
    else
        PolylineFS(*Dst, P, c, true, float(Width));
}

void DrawHorzLine(TBitmap32* Dst, Integer X1, Integer Y, double Width, Byte Alpha, TColor Color, Integer X2) {
    if (!Usable(Dst) || Color == clNone) return;
    const TColor32 c = ShapeColor(Color, Alpha);
    if (Width == 0.5)
        Dst->LineFS(float(X1), float(Y), float(X2), float(Y), c);
    else
        PolylineFS(*Dst, {{float(X1), float(Y)}, {float(X2), float(Y)}}, c, false, float(Width));
}

void DrawVertLine(TBitmap32* Dst, Integer X, Integer Y1, double Width, Byte Alpha, TColor Color, Integer Y2) {
    if (!Usable(Dst) || Color == clNone) return;
    const TColor32 c = ShapeColor(Color, Alpha);
    if (Width == 0.5)
        Dst->LineFS(float(X), float(Y1), float(X), float(Y2), c);
    else
        PolylineFS(*Dst, {{float(X), float(Y1)}, {float(X), float(Y2)}}, c, false, float(Width));
}

void DrawEllipse(TBitmap32* Dst, const TRect& Rect, TColor Color, double Width, Byte Alpha, bool Fill) {
    if (!Usable(Dst) || Color == clNone || Rect.IsEmpty()) return;
    const float rx = Rect.Width() / 2.0f, ry = Rect.Height() / 2.0f;
    const double r = std::max(rx, ry);
    const Integer steps = Integer(std::trunc(M_PI / std::acos(r / (r + 0.125))));
    const TArrayOfFloatPoint P = Ellipse(Rect.Left + rx, Rect.Top + ry, rx, ry, steps);
    const TColor32 c = ShapeColor(Color, Alpha);
    if (Fill)
        PolygonFS(*Dst, P, c);
    else
        PolylineFS(*Dst, P, c, true, float(Width));
}

TArrayOfFloatPoint ChevronPoints(Integer Direction, Integer Size, const TRect& Rect) {
    const float s = float(Size);
    const float x = Rect.Left + (Rect.Width() - s) / 2, y = Rect.Top + (Rect.Height() - s) / 2;
    // The vertical chevrons fill only half their square, so they move by a quarter of the height
    // to sit in the middle.
    const float q = Rect.Height() / 4.0f;
    switch (Direction) {
    case 0:
        return {{x + s / 2, y + s}, {x, y + s / 2}, {x + s / 2, y}};
    case 1:
        return {{x + s, y + s / 2 + q}, {x + s / 2, y + q}, {x, y + s / 2 + q}};
    case 2:
        return {{x + s / 2, y + s}, {x + s, y + s / 2}, {x + s / 2, y}};
    case 3:
        return {{x + s, y + s / 2 - q}, {x + s / 2, y + s - q}, {x, y + s / 2 - q}};
    default:
        return {};
    }
}

void DrawChevron(TBitmap32* Dst, Integer Direction, Integer Size, double Width, Byte Alpha, TColor Color,
                 const TRect& Rect) {
    if (!Usable(Dst) || Color == clNone) return;
    const TArrayOfFloatPoint P = ChevronPoints(Direction, Size, Rect);
    if (P.empty()) return;
    PolylineFS(*Dst, P, ShapeColor(Color, Alpha), false, float(Width));
}

TArrayOfFloatPoint TrianglePoints(Integer Direction, const TRect& Rect, Integer Size) {
    const float s = float(Size);
    const float x = Rect.Left + (Rect.Width() - s) / 2, y = Rect.Top + (Rect.Height() - s) / 2;
    switch (Direction) {
    case 0:
        return {{x, y + s / 2}, {x + s, y}, {x + s, y + s}};
    case 1:
        return {{x + s / 2, y}, {x, y + s}, {x + s, y + s}};
    case 2:
        return {{x + s, y + s / 2}, {x, y}, {x, y + s}};
    case 3:
        return {{x + s / 2, y + s}, {x, y}, {x + s, y}};
    default:
        return {};
    }
}

TArrayOfFloatPoint RectTrianglePoints(Integer Direction, const TRect& R) {
    const float l = float(R.Left), t = float(R.Top), r = float(R.Right), b = float(R.Bottom);
    const float w = float(R.Width()), h = float(R.Height());
    switch (Direction) {
    case 0:
        return {{l, t}, {r, t + h / 2}, {l, b}};
    case 1:
        return {{l + w / 2, t}, {r, b}, {l, b}};
    case 2:
        return {{l, t + h / 2}, {r, t}, {r, b}};
    case 3:
        return {{l, t}, {r, t}, {l + w / 2, b}};
    default:
        return {};
    }
}

namespace {

void DrawTrianglePoints(TBitmap32* Dst, const TArrayOfFloatPoint& P, TColor Color, bool Fill, Byte Alpha,
                        double LineWidth) {
    if (!Usable(Dst) || Color == clNone || P.empty()) return;
    const TColor32 c = ShapeColor(Color, Alpha);
    if (Fill)
        PolygonFS(*Dst, P, c);
    else
        PolylineFS(*Dst, P, c, true, float(LineWidth), jsMiter, esButt, 4.0f);
}

} // namespace

void DrawTriangle(TBitmap32* Dst, Integer Direction, const TRect& Rect, Integer Size, TColor Color, bool Fill,
                  Byte Alpha, double LineWidth) {
    DrawTrianglePoints(Dst, TrianglePoints(Direction, Rect, Size), Color, Fill, Alpha, LineWidth);
}

void DrawRectTriangle(TBitmap32* Dst, Integer Direction, const TRect& Rect, TColor Color, bool Fill,
                      Byte Alpha, double LineWidth) {
    DrawTrianglePoints(Dst, RectTrianglePoints(Direction, Rect), Color, Fill, Alpha, LineWidth);
}

TArrayOfFloatPoint CheckMarkPoints(const TRect& Rect, double Factor) {
    const double f = Factor;
    const double w = Rect.Width(), h = Rect.Height();
    auto R = [](double v) { return double(VynRound(v)); };
    return {{float(Rect.Left + R(2 * f)), float(Rect.Top + h / 2 + R(f))},
            {float(Rect.Left + w / 2 - R(f)), float(Rect.Bottom - R(2 * f))},
            {float(Rect.Right - R(2 * f)), float(Rect.Top + R(4 * f))}};
}

void DrawCheckMark(TBitmap32* Dst, const TRect& Rect, TColor Color, Byte Alpha, double Factor) {
    if (!Usable(Dst) || Color == clNone) return;
    PolylineFS(*Dst, CheckMarkPoints(Rect, Factor), ShapeColor(Color, Alpha), false, float(1.5 * Factor),
               jsRound, esRound, 4.0f);
}

// ---- alpha and pixels ---------------------------------------------------------------------------

Byte VynMulDiv255(Byte i, Byte j) {
    return ProductTable().V[i][j];
}

void FadeRect(TBitmap32* Bmp, const TRect& Rect, Byte Opacity) {
    if (!Usable(Bmp)) return;
    TRect R;
    if (!IntersectRect(R, Rect, Bmp->BoundsRect())) return;
    const Cardinal o = Opacity;
    for (Integer y = R.Top; y < R.Bottom; ++y) {
        TColor32* p = Bmp->ScanLine(y);
        for (Integer x = R.Left; x < R.Right; ++x) {
            const TColor32 c = p[x];
            // o * c / 255 is never exactly half way, so adding 127 rounds to nearest.
            const Cardinal r = (o * RedComponent(c) + 127) / 255, g = (o * GreenComponent(c) + 127) / 255,
                           b = (o * BlueComponent(c) + 127) / 255, a = o * AlphaComponent(c) / 255;
            p[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
}

void BlackToTransparent(TBitmap32* Bmp) {
    if (!Usable(Bmp)) return;
    TColor32* p = Bmp->Bits();
    const size_t n = size_t(Bmp->Width()) * size_t(Bmp->Height());
    for (size_t i = 0; i < n; ++i)
        if ((p[i] & 0x00FFFFFFu) == 0) p[i] = 0;
}

void SetRectAlpha(TBitmap32* Bmp, const TRect& Rect, Byte Alpha) {
    if (!Usable(Bmp)) return;
    TRect R;
    if (!IntersectRect(R, Rect, Bmp->BoundsRect())) return;
    for (Integer y = R.Top; y < R.Bottom; ++y) {
        TColor32* p = Bmp->ScanLine(y);
        for (Integer x = R.Left; x < R.Right; ++x)
            p[x] = SetAlpha(p[x], Alpha);
    }
}

void CopyAlpha(TBitmap32* Dst, TBitmap32* Src, const TRect& DstRect, const TRect& SrcRect) {
    if (!Usable(Dst) || !Usable(Src)) return;
    if (DstRect.Width() != SrcRect.Width() || DstRect.Height() != SrcRect.Height()) return;
    for (Integer y = 0; y < DstRect.Height(); ++y) {
        const Integer dy = DstRect.Top + y, sy = SrcRect.Top + y;
        if (dy < 0 || dy >= Dst->Height() || sy < 0 || sy >= Src->Height()) continue;
        TColor32* d = Dst->ScanLine(dy);
        const TColor32* s = Src->ScanLine(sy);
        for (Integer x = 0; x < DstRect.Width(); ++x) {
            const Integer dx = DstRect.Left + x, sx = SrcRect.Left + x;
            if (dx < 0 || dx >= Dst->Width() || sx < 0 || sx >= Src->Width()) continue;
            d[dx] = (d[dx] & 0x00FFFFFFu) | (s[sx] & 0xFF000000u);
        }
    }
}

void MaskToColor(TBitmap32* Bmp, TColor32 Color) {
    if (!Usable(Bmp)) return;
    TColor32* p = Bmp->Bits();
    const size_t n = size_t(Bmp->Width()) * size_t(Bmp->Height());
    for (size_t i = 0; i < n; ++i)
        if (p[i] != 0) p[i] = Color + (p[i] << 24);
}

void Premultiply(TBitmap32* Bmp) {
    if (!Usable(Bmp)) return;
    const auto& T = ProductTable().V;
    TColor32* p = Bmp->Bits();
    const size_t n = size_t(Bmp->Width()) * size_t(Bmp->Height());
    for (size_t i = 0; i < n; ++i) {
        const TColor32 c = p[i];
        const Byte a = AlphaComponent(c);
        p[i] = (c & 0xFF000000u) | (TColor32(T[a][RedComponent(c)]) << 16) |
               (TColor32(T[a][GreenComponent(c)]) << 8) | TColor32(T[a][BlueComponent(c)]);
    }
}

void MarkChangedOpaque(TBitmap32* Dst, TBitmap32* Saved, const TRect& Rect) {
    if (!Usable(Dst) || !Usable(Saved)) return;
    TRect R;
    if (!IntersectRect(R, Rect, Dst->BoundsRect())) return;
    R.Right = std::min(R.Right, Rect.Left + Saved->Width());
    R.Bottom = std::min(R.Bottom, Rect.Top + Saved->Height());
    for (Integer y = R.Top; y < R.Bottom; ++y) {
        TColor32* d = Dst->ScanLine(y);
        const TColor32* s = Saved->ScanLine(y - Rect.Top);
        for (Integer x = R.Left; x < R.Right; ++x)
            if (d[x] != s[x - Rect.Left]) d[x] |= 0xFF000000u;
    }
}

bool CopyBitmapArea(TBitmap32& Dst, const TBitmap32* Src, const TRect& SrcRect) {
    if (!Src || Src->Empty() || Dst.Empty()) return false;
    const Integer x0 = std::max(SrcRect.Left, 0);
    const Integer x1 = std::min({SrcRect.Right, Src->Width(), SrcRect.Left + Dst.Width()});
    if (x1 <= x0) return true;
    const Integer y1 = std::min({SrcRect.Bottom, Src->Height(), SrcRect.Top + Dst.Height()});
    for (Integer y = std::max(SrcRect.Top, 0); y < y1; ++y)
        std::memcpy(Dst.PixelPtr(x0 - SrcRect.Left, y - SrcRect.Top), Src->ScanLine(y) + x0,
                    size_t(x1 - x0) * sizeof(TColor32));
    return true;
}

// ---- text ---------------------------------------------------------------------------------------

TBitmap32& VynScratchBitmap() {
    static TBitmap32* B = [] {
        auto* b = new TBitmap32();
        MakeToolkitBitmap(*b);
        return b;
    }();
    return *B;
}

void DrawTextTo(TBitmap32* Dst, const TFont* Font, const TRect& Rect, Cardinal Flags, const String& Text) {
    if (!Usable(Dst) || Rect.IsEmpty()) return;
    TRect Clip;
    if (!IntersectRect(Clip, Rect, Dst->ClipRect())) return;
    const TRect work = ScreenObject()->WorkAreaRect();
    if (Clip.Width() > work.Width() || Clip.Height() > work.Height()) return;

    TBitmap32& scratch = VynScratchBitmap();
    try {
        scratch.SetSize(Clip.Width(), Clip.Height());
    } catch (const std::bad_alloc&) {
        DebugOutput(IntToStr(Clip.Width()) + "-" + IntToStr(Clip.Height()));
    }
    const bool saved = scratch.Width() == Clip.Width() && scratch.Height() == Clip.Height();
    if (saved) CopyBitmapArea(scratch, Dst, Clip);

    TCanvas& C = Dst->Canvas();
    {
        // The clip narrows for this output only; a font given stays the bitmap's font afterwards.
        std::optional<TDCStateSaver> keep;
        if (!(Clip == Rect)) {
            keep.emplace(C);
            TRect logical = Clip;
            OffsetRect(logical, -C.Origin().X, -C.Origin().Y);
            C.SetClipRect(logical);
        }
        if (Font) C.SetFont(*Font);
        TRect r = Rect;
        C.DrawText(r, Flags, Text);
    }
    if (saved) MarkChangedOpaque(Dst, &scratch, Clip);
}

Integer GetTextWidth(TBitmap32* Bmp, const String& Text) {
    if (!Bmp) return 0;
    return Bmp->TextWidth(Text);
}

void GetTextSize(TBitmap32* Bmp, const String& Text, TSize& Size) {
    if (!Bmp) {
        Size = TSize{};
        return;
    }
    Size = Bmp->TextExtent(Text);
}

// ---- pictures for texture fills -----------------------------------------------------------------

TVynGraphic::TVynGraphic() {
    MakeToolkitBitmap(FBitmap);
}

void TVynGraphic::Draw(TCanvas& Canvas, const TRect& Dest) const {
    if (FBitmap.Empty()) return;
    TRect d = Dest;
    OffsetRect(d, Canvas.Origin().X, Canvas.Origin().Y);
    FBitmap.DrawTo(Canvas.Bitmap(), d, FBitmap.BoundsRect());
}

void TileGraphic(TCanvas& Canvas, const TRect& Rect, const TVynGraphic* Graphic) {
    if (!Graphic || Graphic->Empty()) return;
    const Integer gw = Graphic->Width(), gh = Graphic->Height();
    const Integer cols = Rect.Width() / gw + 1, rows = Rect.Height() / gh + 1;
    for (Integer j = 0; j < rows; ++j)
        for (Integer i = 0; i < cols; ++i)
            Graphic->Draw(Canvas, Bounds(Rect.Left + i * gw, Rect.Top + j * gh, gw, gh));
}

void StretchGraphic(TCanvas& Canvas, const TRect& Rect, const TVynGraphic* Graphic, TColor BackColor) {
    if (!Graphic || Graphic->Empty()) return;
    if (!Graphic->IsIcon()) {
        Graphic->Draw(Canvas, Rect);
        return;
    }
    // An icon's transparent parts would stretch into fringes; flatten it onto the colour first.
    TBitmap32 flat(Graphic->Width(), Graphic->Height());
    MakeToolkitBitmap(flat);
    flat.Clear(VynColor32(BackColor));
    Graphic->Bitmap().DrawTo(flat, 0, 0);
    TRect d = Rect;
    OffsetRect(d, Canvas.Origin().X, Canvas.Origin().Y);
    flat.DrawTo(Canvas.Bitmap(), d, flat.BoundsRect());
}

void FillTexture(TBitmap32* Bmp, TVynUITextureMode Mode, const TVynGraphic* Graphic, TColor Color) {
    if (!Usable(Bmp)) return;
    Bmp->Clear(VynColor32(Color));
    if (!Graphic || Graphic->Empty()) return;
    TCanvas& C = Bmp->Canvas();
    const Integer w = Bmp->Width(), h = Bmp->Height();
    switch (Mode) {
    case tmTiled:
        TileGraphic(C, {0, 0, w, h}, Graphic);
        break;
    case tmStretched:
        StretchGraphic(C, {0, 0, w, h}, Graphic, C.Font().Color());
        break;
    case tmCenter:
        Graphic->Draw(C, Bounds((w - Graphic->Width()) / 2, (h - Graphic->Height()) / 2, Graphic->Width(),
                                Graphic->Height()));
        break;
    case tmNormal:
        Graphic->Draw(C, Bounds(0, 0, Graphic->Width(), Graphic->Height()));
        break;
    }
}

// ---- masks and text effects ---------------------------------------------------------------------

void SetAlphaFromMask(TBitmap32* Bmp, const TBitmap* Mask) {
    if (!Usable(Bmp) || !Mask) return;
    const TRect R = Bmp->ClipRect();
    for (Integer y = R.Top; y < R.Bottom; ++y) {
        TColor32* p = Bmp->ScanLine(y);
        const Byte* m = y < Mask->Height() ? Mask->ScanLine(y) : nullptr;
        for (Integer x = R.Left; x < R.Right; ++x) {
            const Byte a = (m && x < Mask->Width()) ? m[x] : 0;
            p[x] = SetAlpha(p[x], a);
        }
    }
}

void FillGradient(TBitmap32* Bmp, TVynUIGradualStyle Style, TColor StartColor, TColor EndColor) {
    if (!Usable(Bmp)) return;
    const Integer W = Bmp->Width(), H = Bmp->Height();
    const bool horz = Style == gsLeftToRight || Style == gsRightToLeft || Style == gsCenterToLR;
    const bool centre = Style == gsCenterToLR || Style == gsCenterToTB;
    const Integer L = horz ? W : H;
    const Integer n = centre ? (L + 1) / 2 : L;
    const bool forward = Style == gsLeftToRight || Style == gsTopToBottom;
    const TColor a = ColorToRGB(forward ? StartColor : EndColor);
    const TColor b = ColorToRGB(forward ? EndColor : StartColor);
    const Integer ar = GetRValue(a), ag = GetGValue(a), ab = GetBValue(a);
    const Integer dr = GetRValue(b) - ar, dg = GetGValue(b) - ag, db = GetBValue(b) - ab;

    std::vector<TColor32> ramp(size_t(std::max(L, 0)));
    for (Integer i = 0; i < n; ++i)
        // Integer division truncates toward zero: the ramp stops one step short of b.
        ramp[size_t(i)] = Color32(Byte(ar + dr * i / n), Byte(ag + dg * i / n), Byte(ab + db * i / n));
    if (centre)
        for (Integer i = 0; i < n; ++i)
            ramp[size_t(L - 1 - i)] = ramp[size_t(i)];

    for (Integer y = 0; y < H; ++y) {
        TColor32* p = Bmp->ScanLine(y);
        if (horz)
            std::memcpy(p, ramp.data(), size_t(W) * sizeof(TColor32));
        else
            std::fill(p, p + W, ramp[size_t(H - 1 - y)]); // rows count from the bottom
    }
    Bmp->Changed();
}

TBitmap32* MakeTextEffectBitmap(const TVynTextEffectParams& P) {
    const TColor32 fill = VynColor32(P.Font ? P.Font->Color() : clBlack);
    TMaskFont mf(P.Font);
    mf.SetQuality(P.Quality);
    mf.DrawMask(1, 1, P.OutlineWidth, P.Text);
    const Integer w = mf.MaskBmp().Width(), h = mf.MaskBmp().Height();

    auto layer = [&] {
        auto b = std::make_unique<TBitmap32>(w, h);
        b->Clear(0);
        MakeToolkitBitmap(*b);
        return b;
    };
    auto text = layer();
    auto result = layer();
    auto scratch = layer();
    if (w == 0 || h == 0) return result.release();

    if (P.OutlineColor != clNone) {
        scratch->Clear(VynColor32(P.OutlineColor));
        SetAlphaFromMask(scratch.get(), &mf.MaskPathBmp());
        scratch->DrawTo(*text, 0, 0);
    }
    scratch->Clear(fill);
    if (P.FillMode == BmGradual)
        FillGradient(scratch.get(), P.GradualStyle, P.StartColor, P.EndColor);
    else if (P.FillMode == BmTexture)
        FillTexture(scratch.get(), P.TextureMode, P.Texture, 0);
    SetAlphaFromMask(scratch.get(), &mf.MaskBmp());
    scratch->DrawTo(*text, 0, 0);

    if (P.ShadowColor != clNone) {
        scratch->Clear(VynColor32(P.ShadowColor));
        mf.Blur(mf.MaskBmp(), P.BlurStrength);
        SetAlphaFromMask(scratch.get(), &mf.MaskBmp());
        scratch->DrawTo(*result, 1, 1);
        scratch->DrawTo(*result, -1, -1);
        scratch->DrawTo(*result, -1, 1);
        scratch->DrawTo(*result, 1, -1);
    }
    text->DrawTo(*result, 0, 0);
    return result.release();
}

void DrawTextEffect(const TRect& Rect, TBitmap32* Dst, const TVynTextEffectParams& P) {
    if (!Usable(Dst)) return;
    std::unique_ptr<TBitmap32> img(MakeTextEffectBitmap(P));
    img->DrawTo(*Dst, Rect.Left, Rect.Top);
}

void RotatedTextOut(TBitmap32* Dst, const TFont* Font, Integer X, Integer Y, const String& Text,
                    TVynUIAngle Angle) {
    if (Text.empty() || !Dst) return;
    if (Font) Dst->SetFont(*Font);
    const Integer w = Dst->TextWidth(Text);
    // The caller keeps drawing with the turned font, as it would with a selected GDI font.
    Dst->Font().SetOrientation(Angle * 10);
    if (w <= 0) return;

    TBitmap32 work(2 * w, 2 * w);
    MakeToolkitBitmap(work);
    work.SetFont(Dst->Font());
    work.Font().SetColor(clWhite);
    work.Clear(0);
    work.Textout(w, w, Text);
    // The coverage in the blue byte scales the opacity 200 of the font colour, so edges fade out
    // and the alpha never wraps past 255.
    MaskToColor(&work, ColorWithAlpha(ColorToRGB(Dst->Font().Color()), 0));
    const auto& T = ProductTable().V;
    TColor32* p = work.Bits();
    const size_t n = size_t(work.Width()) * size_t(work.Height());
    for (size_t i = 0; i < n; ++i)
        p[i] = SetAlpha(p[i], T[p[i] >> 24][200]);
    work.DrawTo(*Dst, X - w, Y - w);
}
