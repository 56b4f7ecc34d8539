#include "vynui/core/VynUIMaskFont.h"

#include "platform/gfx/GR32Polygons.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace {

std::unique_ptr<TBitmap> NewGrayBitmap() {
    // A new 8-bit bitmap carries its own grey ramp palette: byte = grey level = coverage.
    return std::make_unique<TBitmap>(0, 0, pf8bit);
}

void ClearBytes(TBitmap& B) {
    if (B.Empty()) return;
    std::memset(B.Bits(), 0, size_t(B.BytesPerRow()) * size_t(B.Height()));
}

// Copies coverage into the 8-bit surface (row y of the mask = row y of the bitmap from the top).
void PutCoverage(TBitmap& B, const TCoverageMask& M) {
    TRect R;
    if (!IntersectRect(R, M.Bounds, TRect(0, 0, B.Width(), B.Height()))) return;
    for (Integer y = R.Top; y < R.Bottom; ++y) {
        Byte* row = B.ScanLine(y);
        for (Integer x = R.Left; x < R.Right; ++x)
            row[x] = std::max(row[x], M.At(x, y));
    }
}

std::mt19937& SprayRandom() {
    static std::mt19937 G{std::random_device{}()};
    return G;
}

// 0 .. n - 1 like the classic Random(n); 0 for n <= 0.
Integer RandomBelow(Integer n) {
    if (n <= 0) return 0;
    return std::uniform_int_distribution<Integer>(0, n - 1)(SprayRandom());
}

} // namespace

TMaskFont::TMaskFont(const TFont* AOwner)
    : GrayBmp(NewGrayBitmap()), AAFont(AOwner), FMaskBmp(NewGrayBitmap()), FMaskPathBmp(NewGrayBitmap()) {}

TMaskFont::~TMaskFont() = default;

void TMaskFont::SetQuality(TVynUITextQuality Value) {
    FQuality = Value;
    switch (Value) {
    case aqHighest:
        Scale = 5;
        break;
    case aqHigh:
        Scale = 4;
        break;
    case aqNormal:
        Scale = 3;
        break;
    case aqLow:
        Scale = 2;
        break;
    case aqNone:
        Scale = 1;
        break;
    }
}

void TMaskFont::DrawMask(Integer Left, Integer Top, Integer W, const String& Text) {
    DrawPass(Left, Top, W, Text, false);
    DrawPass(Left, Top, W, Text, true);
}

void TMaskFont::DrawPass(Integer Left, Integer Top, Integer W, const String& Text, bool Outline) {
    TBitmap& mask = Outline ? *FMaskPathBmp : *FMaskBmp;
    ClearBytes(*GrayBmp);
    if (!AAFont) return;
    const TSize ext = MeasureText(*AAFont, Text);
    const Integer cx = ext.cx, cy = ext.cy, S = std::max<Integer>(1, Scale);
    GrayBmp->SetSize(cx * S, cy * S);
    mask.SetSize(cx + Left, cy + Top);
    ClearBytes(mask);
    if (cx <= 0 || cy <= 0) return;

    const std::vector<TPathVertex> path = TextToPath(*AAFont, Text, 0, 0, float(S));
    const TRect area(0, 0, GrayBmp->Width(), GrayBmp->Height());
    if (Outline) {
        FPathPoints.clear();
        FPathTypes.clear();
        for (const TPathVertex& v : path) {
            FPathPoints.push_back(v.Point);
            FPathTypes.push_back(v.Type);
        }
        FNumber = Integer(FPathPoints.size());
    }

    // Walk the path as a pen would: moves start figures, lines and Béziers extend them, the close
    // flag draws back to the figure's start.
    TArrayOfArrayOfFloatPoint figures;
    TFloatPoint start, cur;
    const size_t n = path.size();
    for (size_t i = 0; i < n; ++i) {
        const Byte kind = path[i].Type & Byte(~ptCloseFigure);
        bool close = false;
        if (kind == ptMoveTo) {
            figures.push_back({path[i].Point});
            start = cur = path[i].Point;
            continue;
        }
        if (figures.empty()) continue;
        if (kind == ptLineTo) {
            figures.back().push_back(path[i].Point);
            cur = path[i].Point;
            close = path[i].Type & ptCloseFigure;
        } else if (kind == ptBezierTo) {
            if (i + 2 >= n) break;
            const TArrayOfFloatPoint c =
                BezierCurve(cur, path[i].Point, path[i + 1].Point, path[i + 2].Point);
            figures.back().insert(figures.back().end(), c.begin(), c.end());
            cur = path[i + 2].Point;
            close = path[i + 2].Type & ptCloseFigure;
            i += 2;
        } else {
            continue;
        }
        if (close) {
            figures.back().push_back(start);
            cur = start;
        }
    }

    if (!Outline) {
        PutCoverage(*GrayBmp, FillMask(figures, pfWinding, area, false));
    } else {
        if (W > 0)
            PutCoverage(*GrayBmp,
                        StrokeMask(figures, false, {float(W), jsRound, esRound, 4.0f}, area, false));
        FPathPoints.clear();
        FPathTypes.clear();
        FNumber = 0;
    }
    AverageDown(mask);
}

void TMaskFont::AverageDown(TBitmap& Mask) {
    const Integer S = std::max<Integer>(1, Scale);
    const Integer w = std::min(GrayBmp->Width() / S, Mask.Width());
    const Integer h = std::min(GrayBmp->Height() / S, Mask.Height());
    const Integer ss = S * S;
    for (Integer y = 0; y < h; ++y) {
        Byte* out = Mask.ScanLine(y);
        for (Integer x = 0; x < w; ++x) {
            Integer sum = 0;
            for (Integer j = 0; j < S; ++j) {
                const Byte* row = GrayBmp->ScanLine(y * S + j) + x * S;
                for (Integer i = 0; i < S; ++i)
                    sum += row[i];
            }
            out[x] = Byte(sum / ss);
        }
    }
}

void TMaskFont::Blur(TBitmap& Mask, Integer Blur) {
    const Integer w = Mask.Width(), h = Mask.Height();
    if (w <= 0 || h <= 0) return;
    // Strengths beyond 0..100 would push pixels past the byte range.
    const Integer a = VynRound(std::clamp<Integer>(Blur, 0, 100) * 255 / 100.0);
    // In place on purpose: pixels already worked enter the later sums with their new values.
    for (Integer y = 0; y < h; ++y) {
        for (Integer x = 0; x < w; ++x) {
            Integer s = 0;
            for (Integer dy = -2; dy <= 2; ++dy) {
                const Byte* row = Mask.ScanLine(std::clamp(y + dy, 0, h - 1));
                for (Integer dx = -2; dx <= 2; ++dx)
                    s += row[std::clamp(x + dx, 0, w - 1)];
            }
            const Integer avg = VynRound(s / 25.0);
            Byte& p = Mask.ScanLine(y)[x];
            if (a == 255)
                p = Byte(avg);
            else
                p = Byte(p + Integer(std::floor(double(avg - p) * a / 256.0)));
        }
    }
}

void TMaskFont::Spray(TBitmap& Mask, Integer Amount) {
    const Integer w = Mask.Width(), h = Mask.Height();
    if (w <= 0 || h <= 0 || Amount < 0) return;
    for (Integer y = 0; y < h; ++y)
        for (Integer x = 0; x < w; ++x) {
            const Integer r = RandomBelow(Amount + 1);
            const Integer sx = std::clamp(x + r - (r == 0 ? 0 : RandomBelow(2 * r)), 0, w - 1);
            const Integer sy = std::clamp(y + r - (r == 0 ? 0 : RandomBelow(2 * r)), 0, h - 1);
            Mask.ScanLine(y)[x] = Mask.ScanLine(sy)[sx];
        }
}

void TMaskFont::Outline(TBitmap& Mask) {
    const Integer w = Mask.Width(), h = Mask.Height();
    if (h < 3 || w < 3) return;
    TBitmap c;
    c.Assign(Mask);
    for (Integer y = 1; y < h - 1; ++y) {
        const Byte* up = c.ScanLine(y - 1);
        const Byte* mid = c.ScanLine(y);
        const Byte* down = c.ScanLine(y + 1);
        Byte* out = Mask.ScanLine(y);
        for (Integer x = 1; x < w - 1; ++x)
            out[x] = Byte((std::abs(down[x + 1] - up[x - 1]) + std::abs(down[x] - up[x]) +
                           std::abs(mid[x + 1] - mid[x - 1]) + std::abs(down[x - 1] - up[x + 1])) /
                          4);
    }
}
