#include "vynui/form/VynBMP32Effect.h"

#include "platform/gfx/GR32Blend.h"
#include "platform/gfx/GR32Polygons.h"
#include "platform/gfx/GR32Resamplers.h"
#include "platform/gfx/GR32Transforms.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;

// Windows' MulDiv: the product in 64 bits, the quotient rounded to nearest (halves away from zero).
Integer MulDiv(Integer Number, Integer Numerator, Integer Denominator) {
    if (Denominator == 0) return -1;
    const Int64 p = Int64(Number) * Numerator;
    const Int64 d = Denominator;
    const bool neg = (p < 0) != (d < 0);
    const Int64 q = (std::llabs(p) + std::llabs(d) / 2) / std::llabs(d);
    return Integer(neg ? -q : q);
}

// One generator for every effect: the random squares reseed it per frame, the speckles let it run.
Cardinal GRandSeed = 0;

// What a frame works on: the rectangle inside the display and the two pictures, checked once.
struct TFrame {
    TBitmap32* D = nullptr; // the display
    TBitmap32* N = nullptr; // the new picture
    TRect R;                // the effect's rectangle, inside both bitmaps
    TVynEffectSizes S;
    Integer Progress = 0;
};

// False when there is nothing sound to draw: a missing or empty bitmap, pictures of different
// sizes, or a rectangle with no area inside them.
bool Prepare(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step, Integer Progress,
             TFrame& F) {
    if (!Display || !Image || Display->Empty() || Image->Empty()) return false;
    if (Display->Width() != Image->Width() || Display->Height() != Image->Height()) return false;
    if (Rect.IsEmpty() || !IntersectRect(F.R, Rect, Display->BoundsRect())) return false;
    F.D = Display;
    F.N = Image;
    F.Progress = std::clamp(Progress, 0, 100);
    F.S = VynEffectSizes(F.R, Step, F.Progress);
    return true;
}

// Copies the rectangle Src (relative to the frame's rectangle) of the new picture to (X, Y) of the
// display, all four channels, cut to the frame's rectangle.
void CopyFromImage(const TFrame& F, Integer X, Integer Y, TRect Src) {
    const Integer W = F.S.W, H = F.S.H;
    // Cut the source to the picture's part of the rectangle, and the target likewise.
    if (Src.Left < 0) X -= Src.Left, Src.Left = 0;
    if (Src.Top < 0) Y -= Src.Top, Src.Top = 0;
    Src.Right = std::min(Src.Right, W);
    Src.Bottom = std::min(Src.Bottom, H);
    if (X < 0) Src.Left -= X, X = 0;
    if (Y < 0) Src.Top -= Y, Y = 0;
    Src.Right = std::min(Src.Right, Src.Left + (W - X));
    Src.Bottom = std::min(Src.Bottom, Src.Top + (H - Y));
    if (Src.IsEmpty()) return;
    const size_t n = size_t(Src.Width()) * sizeof(TColor32);
    for (Integer y = Src.Top; y < Src.Bottom; ++y)
        std::memcpy(F.D->PixelPtr(F.R.Left + X, F.R.Top + Y + (y - Src.Top)),
                    F.N->PixelPtr(F.R.Left + Src.Left, F.R.Top + y), n);
}

// Moves the rectangle Src of the display (relative to the frame's rectangle) to (X, Y), overlap
// allowed: the display's own picture pushed along.
void MoveInDisplay(const TFrame& F, Integer X, Integer Y, const TRect& Src) {
    if (Src.IsEmpty()) return;
    const size_t n = size_t(Src.Width()) * sizeof(TColor32);
    auto row = [&](Integer y) {
        std::memmove(F.D->PixelPtr(F.R.Left + X, F.R.Top + Y + (y - Src.Top)),
                     F.D->PixelPtr(F.R.Left + Src.Left, F.R.Top + y), n);
    };
    // Rows moving up are taken top first, rows moving down bottom first, so none is read after it
    // was overwritten.
    if (Y <= Src.Top)
        for (Integer y = Src.Top; y < Src.Bottom; ++y)
            row(y);
    else
        for (Integer y = Src.Bottom; y-- > Src.Top;)
            row(y);
}

// The columns [SrcX, SrcX + Count) of the new picture into the display at [DstX, DstX + Count),
// mirrored: the first target column shows the last source column.
void CopyColumnsMirrored(const TFrame& F, Integer DstX, Integer SrcX, Integer Count) {
    const Integer W = F.S.W;
    if (Count <= 0 || DstX < 0 || SrcX < 0 || DstX + Count > W || SrcX + Count > W) return;
    for (Integer y = 0; y < F.S.H; ++y) {
        TColor32* d = F.D->PixelPtr(F.R.Left + DstX, F.R.Top + y);
        const TColor32* s = F.N->PixelPtr(F.R.Left + SrcX, F.R.Top + y);
        for (Integer i = 0; i < Count; ++i)
            d[i] = s[Count - 1 - i];
    }
}

// The rows [SrcY, SrcY + Count) into [DstY, DstY + Count), upside down.
void CopyRowsMirrored(const TFrame& F, Integer DstY, Integer SrcY, Integer Count) {
    const Integer H = F.S.H;
    if (Count <= 0 || DstY < 0 || SrcY < 0 || DstY + Count > H || SrcY + Count > H) return;
    const size_t n = size_t(F.S.W) * sizeof(TColor32);
    for (Integer i = 0; i < Count; ++i)
        std::memcpy(F.D->PixelPtr(F.R.Left, F.R.Top + DstY + i),
                    F.N->PixelPtr(F.R.Left, F.R.Top + SrcY + Count - 1 - i), n);
}

// Where the roll of an unrolling edge ends: wider while the revealed part is small, narrowing as
// it nears the far edge.
Integer RollEnd(Integer p, Integer Size) {
    if (p < Size / 5) return p + p / 2;
    if (p > Size - Size / 5) return p + (Size - p) / 2;
    return p + Size / 10;
}

// ---- the clip of the shaped effects ---------------------------------------------------------------

// The region the new picture shows through, one byte a pixel of the frame's rectangle (1 inside,
// 0 outside). The bytes live in one buffer the effects share: frames come one at a time on the UI
// thread, and a window-sized buffer made and zeroed anew for every frame costs more than the copy.
class TRevealMask {
public:
    explicit TRevealMask(const TFrame& F) : FF(F), FW(F.S.W), FH(F.S.H), FBits(Buffer()) {
        FBits.assign(size_t(FW) * size_t(FH), 0);
    }

    // The rectangle [X1, X2) x [Y1, Y2) joins the region (cut to the frame).
    void AddRect(Integer X1, Integer Y1, Integer X2, Integer Y2) {
        X1 = std::max(X1, 0), Y1 = std::max(Y1, 0);
        X2 = std::min(X2, FW), Y2 = std::min(Y2, FH);
        if (X1 >= X2 || Y1 >= Y2) return;
        for (Integer y = Y1; y < Y2; ++y)
            std::memset(&FBits[size_t(y) * size_t(FW) + size_t(X1)], 1, size_t(X2 - X1));
        FAny = true;
    }
    // The polygons join the region, pixels whose centres they cover (the union of them all).
    void AddPolygons(const TArrayOfArrayOfFloatPoint& P) {
        if (P.empty()) return;
        const TCoverageMask m = FillMask(P, pfWinding, Bounds(0, 0, FW, FH), false);
        const TRect& b = m.Bounds;
        const Integer x0 = std::max(b.Left, 0), x1 = std::min(b.Right, FW);
        if (x1 <= x0) return;
        // Eight coverage bytes at a time: each non-zero byte becomes a 1 in the region.
        constexpr UInt64 Low7 = 0x7F7F7F7F7F7F7F7Full, Ones = 0x0101010101010101ull;
        UInt64 any = 0;
        const Integer n = x1 - x0;
        for (Integer y = std::max(b.Top, 0); y < std::min(b.Bottom, FH); ++y) {
            const Byte* src = &m.Data[size_t(y - b.Top) * size_t(b.Width()) + size_t(x0 - b.Left)];
            Byte* dst = &FBits[size_t(y) * size_t(FW) + size_t(x0)];
            Integer i = 0;
            for (; i + 8 <= n; i += 8) {
                UInt64 v, d;
                std::memcpy(&v, src + i, 8);
                std::memcpy(&d, dst + i, 8);
                const UInt64 nz = ((((v & Low7) + Low7) | v) >> 7) & Ones;
                d |= nz;
                any |= nz;
                std::memcpy(dst + i, &d, 8);
            }
            for (; i < n; ++i) {
                const Byte v = src[i] != 0;
                dst[i] |= v;
                any |= v;
            }
        }
        FAny = FAny || any != 0;
    }
    // The new picture copied into the display through the region, run by run.
    void CopyThrough() const {
        if (!FAny) return;
        constexpr UInt64 None = 0, All = 0x0101010101010101ull;
        auto eight = [](const Byte* p) {
            UInt64 v;
            std::memcpy(&v, p, sizeof v);
            return v;
        };
        for (Integer y = 0; y < FH; ++y) {
            const Byte* m = &FBits[size_t(y) * size_t(FW)];
            TColor32* d = FF.D->PixelPtr(FF.R.Left, FF.R.Top + y);
            const TColor32* s = FF.N->PixelPtr(FF.R.Left, FF.R.Top + y);
            Integer x = 0;
            while (x < FW) {
                while (x + 8 <= FW && eight(m + x) == None)
                    x += 8;
                while (x < FW && !m[x])
                    ++x;
                if (x >= FW) break;
                Integer e = x;
                while (e + 8 <= FW && eight(m + e) == All)
                    e += 8;
                while (e < FW && m[e])
                    ++e;
                std::memcpy(d + x, s + x, size_t(e - x) * sizeof(TColor32));
                x = e;
            }
        }
    }

private:
    static std::vector<Byte>& Buffer() {
        static std::vector<Byte> B;
        return B;
    }

    const TFrame& FF;
    Integer FW, FH;
    std::vector<Byte>& FBits;
    bool FAny = false;
};

TFloatPoint Rounded(double X, double Y) {
    return {float(std::nearbyint(X)), float(std::nearbyint(Y))};
}

// The new picture turned about (Cx, Cy) by Angle degrees (counter-clockwise on the screen) and
// composed over the display by the picture's own modes. Every display pixel takes the picture's
// pixel under the turned-back position of its centre.
void Pivot(const TFrame& F, float Cx, float Cy, float Angle) {
    TAffineTransformation T;
    const TFloatRect sr{float(F.R.Left), float(F.R.Top), float(F.R.Right), float(F.R.Bottom)};
    T.SetSrcRect(sr);
    T.Rotate(float(F.R.Left) + Cx, float(F.R.Top) + Cy, Angle);
    TRect clip, area;
    if (!IntersectRect(clip, F.D->ClipRect(), F.R) || !IntersectRect(area, T.GetTransformedBounds(), clip))
        return;
    if (F.N->Resampler().Kind() != rkNearest) {
        // Other resamplers sample through the library's general transformation.
        const TRect keep = F.D->ClipRect();
        F.D->SetClipRect(clip);
        Transform(*F.D, *F.N, T);
        F.D->SetClipRect(keep);
        return;
    }
    // The mapping is affine: a row start and two steps give every position without the general
    // per-pixel path, which costs a frame budget on its own at window sizes.
    const TFloatPoint o = T.ReverseTransform({area.Left + 0.5f, area.Top + 0.5f});
    const TFloatPoint ox = T.ReverseTransform({area.Left + 1.5f, area.Top + 0.5f});
    const TFloatPoint oy = T.ReverseTransform({area.Left + 0.5f, area.Top + 1.5f});
    if (std::isnan(o.X) || std::isnan(ox.X) || std::isnan(oy.X)) return;
    const double dxx = double(ox.X) - o.X, dxy = double(ox.Y) - o.Y;
    const double dyx = double(oy.X) - o.X, dyy = double(oy.Y) - o.Y;
    const Integer n = area.Width();
    std::vector<TColor32> row(static_cast<size_t>(n));
    const bool opaque = F.N->DrawMode() == dmOpaque;
    const Cardinal M = F.N->MasterAlpha();
    for (Integer y = area.Top; y < area.Bottom; ++y) {
        const double rx = o.X + (y - area.Top) * dyx, ry = o.Y + (y - area.Top) * dyy;
        auto inside = [&](Integer i) {
            const double sx = rx + i * dxx, sy = ry + i * dxy;
            return sx >= sr.Left && sx < sr.Right && sy >= sr.Top && sy < sr.Bottom;
        };
        // Where the row meets the picture: one run, found from the two axes' limits and trimmed
        // to the exact pixels at its ends.
        double lo = 0, hi = n;
        auto limit = [&](double r, double d, double a, double b) {
            if (std::fabs(d) < 1e-9) {
                if (!(r >= a && r < b)) hi = lo;
                return;
            }
            double t1 = (a - r) / d, t2 = (b - r) / d;
            if (t1 > t2) std::swap(t1, t2);
            lo = std::max(lo, t1 - 1);
            hi = std::min(hi, t2 + 1);
        };
        limit(rx, dxx, sr.Left, sr.Right);
        limit(ry, dxy, sr.Top, sr.Bottom);
        if (!(hi > lo)) continue;
        Integer i0 = std::clamp(Integer(std::floor(lo)), 0, n), i1 = std::clamp(Integer(std::ceil(hi)), 0, n);
        while (i0 < i1 && !inside(i0))
            ++i0;
        while (i1 > i0 && !inside(i1 - 1))
            --i1;
        if (i0 >= i1) continue;
        // Along the run in 32.32 fixed point: exact for whole steps, far below a pixel otherwise.
        constexpr double One = 4294967296.0;
        Int64 fx = Int64(std::floor((rx + i0 * dxx) * One)), fy = Int64(std::floor((ry + i0 * dxy) * One));
        const Int64 sx = Int64(std::llround(dxx * One)), sy = Int64(std::llround(dxy * One));
        const TColor32* bits = F.N->Bits();
        const Integer stride = F.N->Width();
        for (Integer i = i0; i < i1; ++i, fx += sx, fy += sy) {
            const Integer px = std::clamp(Integer(fx >> 32), F.R.Left, F.R.Right - 1);
            const Integer py = std::clamp(Integer(fy >> 32), F.R.Top, F.R.Bottom - 1);
            row[size_t(i - i0)] = bits[size_t(py) * size_t(stride) + size_t(px)];
        }
        TColor32* d = F.D->PixelPtr(area.Left + i0, y);
        if (opaque)
            std::memcpy(d, row.data(), size_t(i1 - i0) * sizeof(TColor32));
        else
            CombineLine(row.data(), d, size_t(i1 - i0), F.N->CombineMode(), M);
    }
}

// A grid of shapes over the rectangle: n + 1 points a side, stepping W / n and H / n, from the far
// corner back to the origin; Shape adds one shape centred on a grid point.
template <class S> void ForGrid(Integer W, Integer H, Integer n, S Shape) {
    const Integer dx = W / n, dy = H / n;
    for (Integer i = n; i >= 0; --i)
        for (Integer j = n; j >= 0; --j)
            Shape(i * dx, j * dy);
}

// Half the cell when the cell is larger than a pixel, else the cell.
Integer HalfCell(Integer Cell) {
    return Cell > 1 ? Cell / 2 : Cell;
}

// The number of grid steps of the shred effects: half the cell, but never more steps than the
// rectangle has pixels along its longer side (a huge Step would otherwise give a grid of billions
// of points, all on top of each other).
Integer GridSteps(const TVynEffectSizes& S) {
    return std::min(HalfCell(S.Cell), std::max(S.W, S.H));
}

// Degrees still to turn: 90 at the start, none at the end.
float PivotAngle(Integer Progress) {
    return float(9000 - 90 * Progress) / 100.0f;
}

// The speckled edge: a solid part growing from one edge and, beyond it, blocks scattered the
// thinner the further out. Along = the axis the edge moves on (false: columns, true: rows);
// FromFar = growing from the right or bottom edge.
void Speckle(const TFrame& F, bool Along, bool FromFar) {
    const Integer Size = Along ? F.S.H : F.S.W;   // the axis the edge moves along
    const Integer Across = Along ? F.S.W : F.S.H; // the axis of the bands
    const Integer p = Along ? F.S.hp : F.S.wp;
    const Integer band = p < Size ? Size / 10 : 0;
    const Integer f = std::max(band / 20, 2);
    const Integer n = band / f;
    const Integer nearBlocks = (3 * band / f) / 4;
    TRevealMask mask(F);
    auto add = [&](Integer a1, Integer a2, Integer b1, Integer b2) {
        // a along the moving axis, b across it.
        if (Along)
            mask.AddRect(b1, a1, b2, a2);
        else
            mask.AddRect(a1, b1, a2, b2);
    };
    // The solid part is the same in every band: once for all of them.
    if (FromFar)
        add(Size - p, Size, 0, Across);
    else
        add(0, p, 0, Across);
    for (Integer b = 0; b < Across; b += f / 2) {
        for (Integer k = n; k >= 1; --k) {
            const Integer r = VynEffectRandom(k);
            if (r > (k <= nearBlocks ? 1 : 0)) continue;
            if (FromFar)
                add(Size - p - k * f, Size - p - k * f + f, b, b + f);
            else
                add(p + (k - 1) * f, p + k * f, b, b + f);
        }
    }
    mask.CopyThrough();
}

} // namespace

// ---- sizes and the generator ----------------------------------------------------------------------

TVynEffectSizes VynEffectSizes(const TRect& Rect, Integer Step, Integer Progress) {
    TVynEffectSizes s;
    s.W = std::max(Rect.Width(), 0);
    s.H = std::max(Rect.Height(), 0);
    if (s.W == 0 || s.H == 0) return s;
    if (s.W >= s.H) {
        s.wp = MulDiv(s.W, Progress, 100);
        s.hp = MulDiv(s.wp, s.H, s.W);
    } else {
        s.hp = MulDiv(s.H, Progress, 100);
        s.wp = MulDiv(s.hp, s.W, s.H);
    }
    s.Cell = std::max(MulDiv(std::max(s.W, s.H), Step, 90), 0);
    return s;
}

void VynEffectRandSeed(Cardinal Seed) {
    GRandSeed = Seed;
}

Integer VynEffectRandom(Integer Range) {
    GRandSeed = GRandSeed * 0x08088405u + 1u;
    if (Range < 1) return 0;
    return Integer((UInt64(GRandSeed) * UInt64(Cardinal(Range))) >> 32);
}

// ---- unrolling edges ------------------------------------------------------------------------------

void EffectUnrollLeft(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                      Integer Progress) {
    TFrame F;
    if (!Prepare(Display, Image, Rect, Step, Progress, F)) return;
    const Integer W = F.S.W, wp = F.S.wp, R = std::min(RollEnd(wp, W), W);
    CopyFromImage(F, 0, 0, TRect(0, 0, wp, F.S.H));
    CopyColumnsMirrored(F, wp, R, std::min(R - wp, W - R));
}

void EffectUnrollRight(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                       Integer Progress) {
    TFrame F;
    if (!Prepare(Display, Image, Rect, Step, Progress, F)) return;
    const Integer W = F.S.W, wp = F.S.wp, R = std::min(RollEnd(wp, W), W);
    CopyFromImage(F, W - wp, 0, TRect(W - wp, 0, W, F.S.H));
    const Integer count = std::min(R - wp, W - R);
    CopyColumnsMirrored(F, W - R, W - R - count, count);
}

void EffectUnrollTop(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                     Integer Progress) {
    TFrame F;
    if (!Prepare(Display, Image, Rect, Step, Progress, F)) return;
    const Integer H = F.S.H, hp = F.S.hp, R = std::min(RollEnd(hp, H), H);
    CopyFromImage(F, 0, 0, TRect(0, 0, F.S.W, hp));
    CopyRowsMirrored(F, hp, R, std::min(R - hp, H - R));
}

void EffectUnrollBottom(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                        Integer Progress) {
    TFrame F;
    if (!Prepare(Display, Image, Rect, Step, Progress, F)) return;
    const Integer H = F.S.H, hp = F.S.hp, R = std::min(RollEnd(hp, H), H);
    CopyFromImage(F, 0, H - hp, TRect(0, H - hp, F.S.W, H));
    const Integer count = std::min(R - hp, H - R);
    CopyRowsMirrored(F, H - R, H - R - count, count);
}

// ---- slides: the new picture moves in over the old one ---------------------------------------------

void EffectSlideInLeft(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                       Integer Progress) {
    TFrame F;
    if (!Prepare(Display, Image, Rect, Step, Progress, F)) return;
    // Its right edge at wp.
    CopyFromImage(F, 0, 0, TRect(F.S.W - F.S.wp, 0, F.S.W, F.S.H));
}

void EffectSlideInRight(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                        Integer Progress) {
    TFrame F;
    if (!Prepare(Display, Image, Rect, Step, Progress, F)) return;
    CopyFromImage(F, 0, 0, TRect(0, 0, F.S.wp, F.S.H));
}

void EffectSlideInTop(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                      Integer Progress) {
    TFrame F;
    if (!Prepare(Display, Image, Rect, Step, Progress, F)) return;
    // Its bottom edge at hp.
    CopyFromImage(F, 0, 0, TRect(0, F.S.H - F.S.hp, F.S.W, F.S.H));
}

void EffectSlideInBottom(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                         Integer Progress) {
    TFrame F;
    if (!Prepare(Display, Image, Rect, Step, Progress, F)) return;
    // Its top edge at H - hp.
    CopyFromImage(F, 0, F.S.H - F.S.hp, TRect(0, 0, F.S.W, F.S.hp));
}

// ---- pushes: the old picture moves out as the new one moves in ------------------------------------

void EffectPushLeft(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step, Integer Progress) {
    TFrame F;
    if (!Prepare(Display, Image, Rect, Step, Progress, F)) return;
    const Integer W = F.S.W, H = F.S.H, wp = F.S.wp;
    MoveInDisplay(F, 0, 0, TRect(wp, 0, W, H));
    CopyFromImage(F, W - wp, 0, TRect(0, 0, wp, H));
}

void EffectPushRight(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                     Integer Progress) {
    TFrame F;
    if (!Prepare(Display, Image, Rect, Step, Progress, F)) return;
    const Integer W = F.S.W, H = F.S.H, wp = F.S.wp;
    MoveInDisplay(F, wp, 0, TRect(0, 0, W - wp, H));
    CopyFromImage(F, 0, 0, TRect(W - wp, 0, W, H));
}

void EffectPushUp(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step, Integer Progress) {
    TFrame F;
    if (!Prepare(Display, Image, Rect, Step, Progress, F)) return;
    const Integer W = F.S.W, H = F.S.H, hp = F.S.hp;
    MoveInDisplay(F, 0, 0, TRect(0, hp, W, H));
    CopyFromImage(F, 0, H - hp, TRect(0, 0, W, hp));
}

void EffectPushDown(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step, Integer Progress) {
    TFrame F;
    if (!Prepare(Display, Image, Rect, Step, Progress, F)) return;
    const Integer W = F.S.W, H = F.S.H, hp = F.S.hp;
    MoveInDisplay(F, 0, hp, TRect(0, 0, W, H - hp));
    CopyFromImage(F, 0, 0, TRect(0, H - hp, W, H));
}

// ---- pivots: the new picture swings in about a corner ---------------------------------------------

void EffectPivotTopLeft(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                        Integer Progress) {
    TFrame F;
    if (!Prepare(Display, Image, Rect, Step, Progress, F)) return;
    Pivot(F, 0, float(F.S.H), PivotAngle(F.Progress));
}

void EffectPivotBottomLeft(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                           Integer Progress) {
    TFrame F;
    if (!Prepare(Display, Image, Rect, Step, Progress, F)) return;
    Pivot(F, 0, float(F.S.H), -PivotAngle(F.Progress));
}

void EffectPivotTopRight(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                         Integer Progress) {
    TFrame F;
    if (!Prepare(Display, Image, Rect, Step, Progress, F)) return;
    Pivot(F, float(F.S.W), float(F.S.H), -PivotAngle(F.Progress));
}

void EffectPivotBottomRight(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                            Integer Progress) {
    TFrame F;
    if (!Prepare(Display, Image, Rect, Step, Progress, F)) return;
    Pivot(F, float(F.S.W), float(F.S.H), PivotAngle(F.Progress));
}

// ---- fade -----------------------------------------------------------------------------------------

void EffectFade(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step, Integer Progress) {
    TFrame F;
    if (!Prepare(Display, Image, Rect, Step, Progress, F)) return;
    // Blended whatever the picture's own mode, and its modes put back afterwards.
    const TDrawMode mode = F.N->DrawMode();
    const Byte alpha = F.N->MasterAlpha();
    F.N->SetDrawMode(dmBlend);
    F.N->SetMasterAlpha(Byte(std::min(MulDiv(256, F.Progress, 100), 255)));
    const TRect keep = F.D->ClipRect();
    TRect clip;
    if (IntersectRect(clip, keep, F.R)) {
        F.D->SetClipRect(clip);
        F.N->DrawTo(*F.D, F.R, F.R);
        F.D->SetClipRect(keep);
    }
    F.N->SetMasterAlpha(alpha);
    F.N->SetDrawMode(mode);
}

// ---- shaped reveals -------------------------------------------------------------------------------

void EffectRectShred(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                     Integer Progress) {
    TFrame F;
    if (!Prepare(Display, Image, Rect, Step, Progress, F)) return;
    const Integer c = F.S.Cell;
    if (c < 1) return;
    const Integer n = GridSteps(F.S);
    const Integer hw = F.S.wp / c, hh = F.S.hp / c;
    TRevealMask mask(F);
    ForGrid(F.S.W, F.S.H, n, [&](Integer x, Integer y) { mask.AddRect(x - hw, y - hh, x + hw, y + hh); });
    mask.CopyThrough();
}

void EffectSweepClockwise(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                          Integer Progress) {
    TFrame F;
    if (!Prepare(Display, Image, Rect, Step, Progress, F)) return;
    const Integer cx = F.S.W / 2, cy = F.S.H / 2;
    const double r = std::ceil(std::sqrt(double(cx) * cx + double(cy) * cy));
    TArrayOfFloatPoint poly{{float(cx), float(cy)}};
    for (Integer k = 0; k < F.Progress; ++k) {
        const double a = -Pi / 2 + k * Pi / 50;
        poly.push_back(Rounded(cx + r * std::cos(a), cy + r * std::sin(a)));
    }
    if (poly.size() < 3) return;
    TRevealMask mask(F);
    mask.AddPolygons({poly});
    mask.CopyThrough();
}

void EffectRandomSquares(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                         Integer Progress) {
    TFrame F;
    if (!Prepare(Display, Image, Rect, Step, Progress, F)) return;
    const Integer h = HalfCell(F.S.Cell);
    if (h < 1) return;
    // The same seed every frame: a square once lit stays lit as the progress grows.
    VynEffectRandSeed(Cardinal(F.S.W) * Cardinal(F.S.H));
    TRevealMask mask(F);
    for (Integer x = 0; x < F.S.W; x += h)
        for (Integer y = 0; y < F.S.H; y += h)
            if (VynEffectRandom(100) < F.Progress) mask.AddRect(x - h, y - h, x + h, y + h);
    mask.CopyThrough();
}

void EffectRectRotational(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                          Integer Progress) {
    TFrame F;
    if (!Prepare(Display, Image, Rect, Step, Progress, F)) return;
    const double cx = F.S.W / 2, cy = F.S.H / 2;
    const double hw = F.S.wp / 2, hh = F.S.hp / 2;
    const double a = F.Progress * Pi / 50, c = std::cos(a), s = std::sin(a);
    TArrayOfFloatPoint poly;
    for (auto [dx, dy] : {std::pair{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}})
        poly.push_back(Rounded(cx + dx * c - dy * s, cy + dx * s + dy * c));
    TRevealMask mask(F);
    mask.AddPolygons({poly});
    mask.CopyThrough();
}

void EffectTriangleShred(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                         Integer Progress) {
    TFrame F;
    if (!Prepare(Display, Image, Rect, Step, Progress, F)) return;
    const Integer n = GridSteps(F.S);
    if (n < 1) return;
    const float wq = float(F.S.wp / n), hq = float(F.S.hp / n);
    if (wq <= 0 || hq <= 0) return;
    TArrayOfArrayOfFloatPoint tris;
    tris.reserve(size_t(n + 1) * size_t(n + 1));
    ForGrid(F.S.W, F.S.H, n, [&](Integer xi, Integer yi) {
        const float x = float(xi), y = float(yi);
        tris.push_back({{x - wq, y - hq}, {x + wq, y - hq}, {x - wq, y + hq}});
    });
    TRevealMask mask(F);
    mask.AddPolygons(tris);
    mask.CopyThrough();
}

void EffectSpeckleFromLeftEdge(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                               Integer Progress) {
    TFrame F;
    if (!Prepare(Display, Image, Rect, Step, Progress, F)) return;
    Speckle(F, false, false);
}

void EffectSpeckleFromRightEdge(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                                Integer Progress) {
    TFrame F;
    if (!Prepare(Display, Image, Rect, Step, Progress, F)) return;
    Speckle(F, false, true);
}

void EffectSpeckleFromTopEdge(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                              Integer Progress) {
    TFrame F;
    if (!Prepare(Display, Image, Rect, Step, Progress, F)) return;
    Speckle(F, true, false);
}

void EffectSpeckleFromBottomEdge(TBitmap32* Display, TBitmap32* Image, const TRect& Rect, Integer Step,
                                 Integer Progress) {
    TFrame F;
    if (!Prepare(Display, Image, Rect, Step, Progress, F)) return;
    Speckle(F, true, true);
}

// ---- the table ------------------------------------------------------------------------------------

const std::array<TVynEffectEntry, VynEffectCount> VynEffectTable = {{
    {"Unroll from Left", EffectUnrollLeft},
    {"Unroll from Right", EffectUnrollRight},
    {"Unroll from Top", EffectUnrollTop},
    {"Unroll from Bottom", EffectUnrollBottom},
    {"Slide in from Left", EffectSlideInLeft},
    {"Slide in from Right", EffectSlideInRight},
    {"SlideinfromTop", EffectSlideInTop},
    {"Slide in from Bottom", EffectSlideInBottom},
    {"Push Left", EffectPushLeft},
    {"Push Right", EffectPushRight},
    {"Push Up", EffectPushUp},
    {"Push Down", EffectPushDown},
    {"Pivot from TopLeft", EffectPivotTopLeft},
    {"Pivot from BottomLeft", EffectPivotBottomLeft},
    {"Pivot from TopRight", EffectPivotTopRight},
    {"Pivot from BottomRight", EffectPivotBottomRight},
    {"Fade", EffectFade},
    {"RectShred", EffectRectShred},
    {"SweepClockwise", EffectSweepClockwise},
    {"RandomSquares", EffectRandomSquares},
    {"RectRotational", EffectRectRotational},
    {"TriangleShred", EffectTriangleShred},
    {"Speckle Appear From Right", EffectSpeckleFromLeftEdge},
    {"Speckle Appear From Left", EffectSpeckleFromRightEdge},
    {"Speckle Appear From Bottom", EffectSpeckleFromTopEdge},
    {"Speckle Appear From Top", EffectSpeckleFromBottomEdge},
}};

const TVynEffectEntry* VynEffectEntry(TVynEffect Effect) {
    const size_t i = size_t(Effect);
    if (i < 1 || i > VynEffectCount) return nullptr;
    return &VynEffectTable[i - 1];
}
