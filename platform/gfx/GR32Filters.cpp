#include "platform/gfx/GR32Filters.h"

#include "platform/gfx/GR32Blend.h"

#include <cmath>
#include <vector>

namespace {

// Box sizes of three passes whose sum approximates a gaussian of deviation Sigma.
void BoxRadii(float Sigma, Integer (&r)[3]) {
    const double ideal = std::sqrt(12.0 * Sigma * Sigma / 3 + 1);
    Integer wl = Integer(std::floor(ideal));
    if (wl % 2 == 0) --wl;
    const Integer wu = wl + 2;
    const double mIdeal = (12.0 * Sigma * Sigma - 3.0 * wl * wl - 12.0 * wl - 9) / (-4.0 * wl - 4);
    const Integer m = Integer(std::lround(mIdeal));
    for (Integer i = 0; i < 3; ++i)
        r[i] = ((i < m ? wl : wu) - 1) / 2;
}

// One box pass over Count values spaced Step apart (Channels interleaved), edges repeated.
template <int Channels>
void BoxLine(const uint32_t* in, uint32_t* out, Integer count, Integer step, Integer r) {
    if (r <= 0 || count <= 0) {
        for (Integer i = 0; i < count; ++i)
            for (int c = 0; c < Channels; ++c)
                out[i * step + c] = in[i * step + c];
        return;
    }
    const uint32_t div = uint32_t(2 * r + 1);
    auto at = [&](Integer i, int c) { return in[std::clamp(i, 0, count - 1) * step + c]; };
    for (int c = 0; c < Channels; ++c) {
        uint64_t sum = 0;
        for (Integer i = -r; i <= r; ++i)
            sum += at(i, c);
        for (Integer i = 0; i < count; ++i) {
            out[i * step + c] = uint32_t((sum + div / 2) / div);
            sum += at(i + r + 1, c);
            sum -= at(i - r, c);
        }
    }
}

template <int Channels> void BlurPlanes(std::vector<uint32_t>& px, Integer w, Integer h, float Sigma) {
    Integer r[3];
    BoxRadii(Sigma, r);
    std::vector<uint32_t> tmp(px.size());
    std::vector<uint32_t> line, lineOut;
    for (Integer pass = 0; pass < 3; ++pass) {
        for (Integer y = 0; y < h; ++y)
            BoxLine<Channels>(px.data() + size_t(y) * w * Channels, tmp.data() + size_t(y) * w * Channels, w,
                              Channels, r[pass]);
        line.resize(size_t(h) * Channels);
        lineOut.resize(line.size());
        for (Integer x = 0; x < w; ++x) {
            for (Integer y = 0; y < h; ++y)
                for (int c = 0; c < Channels; ++c)
                    line[size_t(y) * Channels + c] = tmp[(size_t(y) * w + x) * Channels + c];
            BoxLine<Channels>(line.data(), lineOut.data(), h, Channels, r[pass]);
            for (Integer y = 0; y < h; ++y)
                for (int c = 0; c < Channels; ++c)
                    px[(size_t(y) * w + x) * Channels + c] = lineOut[size_t(y) * Channels + c];
        }
    }
}

} // namespace

void GaussianBlur(TBitmap32& Bmp, float Radius) {
    GaussianBlur(Bmp, Radius, Bmp.BoundsRect());
}

void GaussianBlur(TBitmap32& Bmp, float Radius, const TRect& Bounds) {
    TRect R;
    if (!(Radius > 0) || !IntersectRect(R, Bounds, Bmp.BoundsRect())) return;
    const Integer w = R.Width(), h = R.Height();
    // Premultiplied, scaled by 256 for precision through the passes.
    std::vector<uint32_t> px(size_t(w) * h * 4);
    for (Integer y = 0; y < h; ++y) {
        const TColor32* s = Bmp.ScanLine(R.Top + y) + R.Left;
        for (Integer x = 0; x < w; ++x) {
            const TColor32 c = s[x];
            const uint32_t a = c >> 24;
            uint32_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = a << 8;
            p[1] = ((c >> 16) & 0xFF) * a;
            p[2] = ((c >> 8) & 0xFF) * a;
            p[3] = (c & 0xFF) * a;
        }
    }
    // The radius is the reach of the visible blur, about two deviations.
    BlurPlanes<4>(px, w, h, Radius / 2);
    for (Integer y = 0; y < h; ++y) {
        TColor32* d = Bmp.ScanLine(R.Top + y) + R.Left;
        for (Integer x = 0; x < w; ++x) {
            const uint32_t* p = &px[(size_t(y) * w + x) * 4];
            const uint32_t a = (p[0] + 128) >> 8;
            if (a == 0) {
                d[x] = 0;
                continue;
            }
            // Divided by the unrounded alpha sum, so colours stay exact where alpha is constant.
            const uint32_t den = p[0];
            auto ch = [&](uint32_t v) {
                return std::min<uint32_t>(255, uint32_t((uint64_t(v) * 256 + den / 2) / den));
            };
            d[x] = (a << 24) | (ch(p[1]) << 16) | (ch(p[2]) << 8) | ch(p[3]);
        }
    }
    Bmp.Changed();
}

void GaussianBlurMask(Byte* Data, Integer Width, Integer Height, Integer Stride, float Radius) {
    if (!Data || Width <= 0 || Height <= 0 || !(Radius > 0)) return;
    std::vector<uint32_t> px(size_t(Width) * Height);
    for (Integer y = 0; y < Height; ++y)
        for (Integer x = 0; x < Width; ++x)
            px[size_t(y) * Width + x] = uint32_t(Data[size_t(y) * Stride + x]) << 8;
    BlurPlanes<1>(px, Width, Height, Radius / 2);
    for (Integer y = 0; y < Height; ++y)
        for (Integer x = 0; x < Width; ++x)
            Data[size_t(y) * Stride + x] =
                Byte(std::min<uint32_t>(255, (px[size_t(y) * Width + x] + 128) >> 8));
}

void PremultiplyBitmap(TBitmap32& Bmp) {
    ForEachPixel(Bmp, [](TColor32 c) {
        const Cardinal a = c >> 24;
        return (c & 0xFF000000u) | ((((c >> 16) & 0xFF) * a / 255) << 16) |
               ((((c >> 8) & 0xFF) * a / 255) << 8) | ((c & 0xFF) * a / 255);
    });
    Bmp.Changed();
}

void SetAlphaRect(TBitmap32& Bmp, const TRect& Rect, Byte Alpha) {
    ForEachPixel(Bmp, Rect, [Alpha](TColor32 c) { return SetAlpha(c, Alpha); });
    Bmp.Changed();
}
