// Compositing speed of our 32-bit bitmap against pixman on the main window's client area.
#include "platform/gfx/GR32.h"
#include "platform/gfx/GR32Blend.h"
#include "platform/gfx/GR32Polygons.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <vector>

namespace {

constexpr int W = 838, H = 489;

void Fill(TBitmap32& b, int w, int h, bool translucent) {
    b.SetSize(w, h);
    uint32_t seed = 12345;
    for (int i = 0; i < w * h; ++i) {
        seed = seed * 1103515245u + 12345u;
        const Cardinal a = translucent ? 32 + ((seed >> 24) % 192) : 255;
        b.Bits()[i] = (a << 24) | (seed >> 8 & 0xFFFFFF);
    }
}

// The same pixels premultiplied, as pixman wants them.
pixman_image_t* ToPixman(const TBitmap32& b, std::vector<uint32_t>& store) {
    store.resize(size_t(b.Width()) * b.Height());
    for (size_t i = 0; i < store.size(); ++i)
        store[i] = Premultiply32(b.Bits()[i]);
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, b.Width(), b.Height(), store.data(), b.Width() * 4);
}

void SetScale(pixman_image_t* img, double s) {
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_double_to_fixed(s), pixman_double_to_fixed(s));
    pixman_image_set_transform(img, &t);
}

void BM_BlendFull_Ours(benchmark::State& state) {
    TBitmap32 src, dst;
    Fill(src, W, H, true);
    Fill(dst, W, H, false);
    src.SetDrawMode(dmBlend);
    for (auto _ : state) {
        src.DrawTo(dst);
        benchmark::DoNotOptimize(dst.Bits());
    }
}
BENCHMARK(BM_BlendFull_Ours);

void BM_BlendFull_Pixman(benchmark::State& state) {
    TBitmap32 src, dst;
    Fill(src, W, H, true);
    Fill(dst, W, H, false);
    std::vector<uint32_t> s, d;
    pixman_image_t* ps = ToPixman(src, s);
    pixman_image_t* pd = ToPixman(dst, d);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, ps, nullptr, pd, 0, 0, 0, 0, 0, 0, W, H);
        benchmark::DoNotOptimize(d.data());
    }
    pixman_image_unref(ps);
    pixman_image_unref(pd);
}
BENCHMARK(BM_BlendFull_Pixman);

void BM_StretchNearest_Ours(benchmark::State& state) {
    TBitmap32 src, dst;
    Fill(src, W / 2, H / 2, false);
    Fill(dst, W, H, false);
    for (auto _ : state) {
        src.DrawTo(dst, dst.BoundsRect(), src.BoundsRect());
        benchmark::DoNotOptimize(dst.Bits());
    }
}
BENCHMARK(BM_StretchNearest_Ours);

void BM_StretchNearest_Pixman(benchmark::State& state) {
    TBitmap32 src, dst;
    Fill(src, W / 2, H / 2, false);
    Fill(dst, W, H, false);
    std::vector<uint32_t> s, d;
    pixman_image_t* ps = ToPixman(src, s);
    pixman_image_t* pd = ToPixman(dst, d);
    SetScale(ps, double(W / 2) / W);
    pixman_image_set_filter(ps, PIXMAN_FILTER_NEAREST, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, ps, nullptr, pd, 0, 0, 0, 0, 0, 0, W, H);
        benchmark::DoNotOptimize(d.data());
    }
    pixman_image_unref(ps);
    pixman_image_unref(pd);
}
BENCHMARK(BM_StretchNearest_Pixman);

void BM_StretchDraft_Ours(benchmark::State& state) {
    TBitmap32 src, dst;
    Fill(src, W * 2, H * 2, false);
    Fill(dst, W, H, false);
    src.SetResamplerClassName("TDraftResampler");
    for (auto _ : state) {
        src.DrawTo(dst, dst.BoundsRect(), src.BoundsRect());
        benchmark::DoNotOptimize(dst.Bits());
    }
}
BENCHMARK(BM_StretchDraft_Ours);

void BM_StretchBilinear_Pixman(benchmark::State& state) {
    TBitmap32 src, dst;
    Fill(src, W * 2, H * 2, false);
    Fill(dst, W, H, false);
    std::vector<uint32_t> s, d;
    pixman_image_t* ps = ToPixman(src, s);
    pixman_image_t* pd = ToPixman(dst, d);
    SetScale(ps, 2.0);
    pixman_image_set_filter(ps, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, ps, nullptr, pd, 0, 0, 0, 0, 0, 0, W, H);
        benchmark::DoNotOptimize(d.data());
    }
    pixman_image_unref(ps);
    pixman_image_unref(pd);
}
BENCHMARK(BM_StretchBilinear_Pixman);

void BM_FillRect_Ours(benchmark::State& state) {
    TBitmap32 dst(W, H);
    for (auto _ : state) {
        dst.FillRectS(dst.BoundsRect(), 0xFF336699);
        benchmark::DoNotOptimize(dst.Bits());
    }
}
BENCHMARK(BM_FillRect_Ours);

void BM_FillRect_Pixman(benchmark::State& state) {
    std::vector<uint32_t> d(size_t(W) * H);
    for (auto _ : state) {
        pixman_fill(d.data(), W, 32, 0, 0, W, H, 0xFF336699);
        benchmark::DoNotOptimize(d.data());
    }
}
BENCHMARK(BM_FillRect_Pixman);

void BM_RoundRectFill_Ours(benchmark::State& state) {
    TBitmap32 dst(W, H);
    dst.Clear(0xFFF0F0F0);
    const TArrayOfFloatPoint path = RoundRectPath({25, 20, 25 + 788, 20 + 43}, 3);
    for (auto _ : state) {
        PolygonFS(dst, path, 0xFFFFFFFF);
        benchmark::DoNotOptimize(dst.Bits());
    }
}
BENCHMARK(BM_RoundRectFill_Ours);

// The same card's 1-pixel outline, as a border without a fill is drawn.
void BM_RoundRectStroke_Ours(benchmark::State& state) {
    TBitmap32 dst(W, H);
    dst.Clear(0xFFF0F0F0);
    const TArrayOfFloatPoint path = RoundRectPath({25.5f, 20.5f, 25.5f + 787, 20.5f + 42}, 3);
    for (auto _ : state) {
        PolylineFS(dst, path, 0xFF808080, true, 1.0f);
        benchmark::DoNotOptimize(dst.Bits());
    }
}
BENCHMARK(BM_RoundRectStroke_Ours);

} // namespace
