#include "platform/gfx/GR32Transforms.h"

#include "platform/gfx/GR32Blend.h"
#include "platform/gfx/GR32Resamplers.h"

#include <cmath>
#include <cstring>

TRect TTransformation::GetTransformedBounds() const {
    const TFloatPoint c[4] = {
        Transform({FSrcRect.Left, FSrcRect.Top}), Transform({FSrcRect.Right, FSrcRect.Top}),
        Transform({FSrcRect.Right, FSrcRect.Bottom}), Transform({FSrcRect.Left, FSrcRect.Bottom})};
    float x0 = c[0].X, y0 = c[0].Y, x1 = c[0].X, y1 = c[0].Y;
    for (const TFloatPoint& p : c) {
        x0 = std::min(x0, p.X);
        y0 = std::min(y0, p.Y);
        x1 = std::max(x1, p.X);
        y1 = std::max(y1, p.Y);
    }
    auto cl = [](float v) { return Integer(std::max(-1.0e9f, std::min(1.0e9f, v))); };
    return TRect(cl(std::floor(x0)), cl(std::floor(y0)), cl(std::ceil(x1)), cl(std::ceil(y1)));
}

void TAffineTransformation::Clear() {
    const float id[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    std::memcpy(FMatrix, id, sizeof FMatrix);
}

void TAffineTransformation::Multiply(const float M[3][3]) {
    float r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = M[i][0] * FMatrix[0][j] + M[i][1] * FMatrix[1][j] + M[i][2] * FMatrix[2][j];
    std::memcpy(FMatrix, r, sizeof FMatrix);
}

void TAffineTransformation::Translate(float Dx, float Dy) {
    const float m[3][3] = {{1, 0, Dx}, {0, 1, Dy}, {0, 0, 1}};
    Multiply(m);
}

void TAffineTransformation::Scale(float Sx, float Sy) {
    const float m[3][3] = {{Sx, 0, 0}, {0, Sy, 0}, {0, 0, 1}};
    Multiply(m);
}

void TAffineTransformation::Rotate(float Cx, float Cy, float Alpha) {
    // With y pointing down, this turns counter-clockwise as seen on the screen.
    const double a = Alpha * M_PI / 180.0;
    const float c = float(std::cos(a)), s = float(std::sin(a));
    Translate(-Cx, -Cy);
    const float m[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
    Multiply(m);
    Translate(Cx, Cy);
}

void TAffineTransformation::Skew(float Fx, float Fy) {
    const float m[3][3] = {{1, Fx, 0}, {Fy, 1, 0}, {0, 0, 1}};
    Multiply(m);
}

TFloatPoint TAffineTransformation::Transform(const TFloatPoint& P) const {
    return {FMatrix[0][0] * P.X + FMatrix[0][1] * P.Y + FMatrix[0][2],
            FMatrix[1][0] * P.X + FMatrix[1][1] * P.Y + FMatrix[1][2]};
}

TFloatPoint TAffineTransformation::ReverseTransform(const TFloatPoint& P) const {
    const double a = FMatrix[0][0], b = FMatrix[0][1], c = FMatrix[1][0], d = FMatrix[1][1];
    const double det = a * d - b * c;
    if (std::fabs(det) < 1e-12) return {NAN, NAN};
    const double x = P.X - FMatrix[0][2], y = P.Y - FMatrix[1][2];
    return {float((d * x - b * y) / det), float((-c * x + a * y) / det)};
}

TFloatPoint TBloatTransformation::ReverseTransform(const TFloatPoint& P) const {
    const float w = FSrcRect.Right - FSrcRect.Left, h = FSrcRect.Bottom - FSrcRect.Top;
    if (w <= 0 || h <= 0) return P;
    const float u = (P.X - FSrcRect.Left) / w, v = (P.Y - FSrcRect.Top) / h;
    if (u < 0 || u > 1 || v < 0 || v > 1) return P;
    const float cx = FSrcRect.Left + w / 2, cy = FSrcRect.Top + h / 2;
    // Fixed at the edges, strongest in the middle: positive power pulls the samples in (a bulge).
    const float f = 1 - FBloatPower * float(std::sin(M_PI * u) * std::sin(M_PI * v));
    return {cx + (P.X - cx) * f, cy + (P.Y - cy) * f};
}

TFloatPoint TBloatTransformation::Transform(const TFloatPoint& P) const {
    // The inverse of the reverse mapping by fixed-point iteration (it is smooth and near identity).
    TFloatPoint q = P;
    for (int i = 0; i < 20; ++i) {
        const TFloatPoint r = ReverseTransform(q);
        q = {q.X + (P.X - r.X), q.Y + (P.Y - r.Y)};
    }
    return q;
}

TRect TBloatTransformation::GetTransformedBounds() const {
    return TRect(Integer(std::floor(FSrcRect.Left)), Integer(std::floor(FSrcRect.Top)),
                 Integer(std::ceil(FSrcRect.Right)), Integer(std::ceil(FSrcRect.Bottom)));
}

void Transform(TBitmap32& Dst, const TBitmap32& Src, TTransformation& T) {
    if (Dst.Empty() || Src.Empty()) return;
    TFloatRect sr = T.SrcRect();
    if (!(sr.Right > sr.Left && sr.Bottom > sr.Top)) {
        T.SetSrcRect({0, 0, float(Src.Width()), float(Src.Height())});
        sr = T.SrcRect();
    }
    TRect area;
    if (!IntersectRect(area, T.GetTransformedBounds(), Dst.ClipRect())) return;
    const TResamplerKind kind = Src.Resampler().Kind();
    const bool opaque = Src.DrawMode() == dmOpaque;
    const Cardinal M = Src.MasterAlpha();
    if (!opaque && M == 0) return;
    std::vector<TColor32> row(size_t(area.Width()));
    std::vector<Byte> used(size_t(area.Width()));
    for (Integer y = area.Top; y < area.Bottom; ++y) {
        for (Integer x = area.Left; x < area.Right; ++x) {
            const TFloatPoint p = T.ReverseTransform({x + 0.5f, y + 0.5f});
            const size_t i = size_t(x - area.Left);
            used[i] = p.X >= sr.Left && p.X < sr.Right && p.Y >= sr.Top && p.Y < sr.Bottom;
            if (used[i]) row[i] = SampleBitmap(Src, p.X, p.Y, kind);
        }
        TColor32* d = Dst.ScanLine(y) + area.Left;
        for (size_t i = 0; i < row.size(); ++i) {
            if (!used[i]) continue;
            if (opaque)
                d[i] = row[i];
            else
                d[i] =
                    Src.CombineMode() == cmMerge ? MergeRegEx(row[i], d[i], M) : BlendRegEx(row[i], d[i], M);
        }
    }
    Dst.Changed();
}
