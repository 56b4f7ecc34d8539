// The toolkit's most frequent drawing routines on a result row of the main window (788 x 43), each
// beside a yardstick measured in the same run: pixman for the scaled composite, a plain opaque fill
// for the rounded frame and the bare device-context text for the alpha-repaired text.
#include "vynui/core/VynUIUtils.h"

#include "platform/gfx/GR32Blend.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <vector>

namespace {

constexpr int RowW = 788, RowH = 43;

void FillCell(TBitmap32& b) {
    b.SetSize(30, 30);
    uint32_t seed = 777;
    for (int i = 0; i < 30 * 30; ++i) {
        seed = seed * 1103515245u + 12345u;
        b.Bits()[i] = ((32 + (seed >> 24) % 200) << 24) | (seed >> 8 & 0xFFFFFF);
    }
    b.SetDrawMode(dmBlend);
    b.SetCombineMode(cmMerge);
}

void BM_DrawNineSlices(benchmark::State& state) {
    TBitmap32 cell, dst(RowW, RowH);
    FillCell(cell);
    dst.Clear(clWhite32);
    for (auto _ : state) {
        DrawNineSlices(&dst, &cell, {6, 6, 24, 24}, cell.BoundsRect(), dst.BoundsRect());
        benchmark::DoNotOptimize(dst.Bits());
    }
}
BENCHMARK(BM_DrawNineSlices);

// Yardstick: pixman stretching the whole cell over the row in one nearest-filtered composite.
void BM_DrawNineSlices_PixmanStretch(benchmark::State& state) {
    TBitmap32 cell, dst(RowW, RowH);
    FillCell(cell);
    dst.Clear(clWhite32);
    std::vector<uint32_t> s(30 * 30), d(size_t(RowW) * RowH);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = Premultiply32(cell.Bits()[i]);
    for (size_t i = 0; i < d.size(); ++i)
        d[i] = dst.Bits()[i];
    pixman_image_t* ps = pixman_image_create_bits(PIXMAN_a8r8g8b8, 30, 30, s.data(), 30 * 4);
    pixman_image_t* pd = pixman_image_create_bits(PIXMAN_a8r8g8b8, RowW, RowH, d.data(), RowW * 4);
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_double_to_fixed(30.0 / RowW), pixman_double_to_fixed(30.0 / RowH));
    pixman_image_set_transform(ps, &t);
    pixman_image_set_filter(ps, PIXMAN_FILTER_NEAREST, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, ps, nullptr, pd, 0, 0, 0, 0, 0, 0, RowW, RowH);
        benchmark::DoNotOptimize(d.data());
    }
    pixman_image_unref(ps);
    pixman_image_unref(pd);
}
BENCHMARK(BM_DrawNineSlices_PixmanStretch);

void BM_FillRoundRectWithBorder(benchmark::State& state) {
    TBitmap32 dst(RowW, RowH);
    dst.Clear(clWhite32);
    for (auto _ : state) {
        FillRoundRectWithBorder(&dst, dst.BoundsRect(), clWhite, 1, 255, 0x00C0C0C0, 3);
        benchmark::DoNotOptimize(dst.Bits());
    }
}
BENCHMARK(BM_FillRoundRectWithBorder);

// Yardstick: an opaque fill of the same rectangle.
void BM_FillRoundRectWithBorder_PlainFill(benchmark::State& state) {
    TBitmap32 dst(RowW, RowH);
    for (auto _ : state) {
        dst.FillRectS(dst.BoundsRect(), clWhite32);
        benchmark::DoNotOptimize(dst.Bits());
    }
}
BENCHMARK(BM_FillRoundRectWithBorder_PlainFill);

const char* const Line40 = "Processor: Intel Core i7-8700K @ 3.70GHz"; // 40 characters

void SetupTextFont(TFont& f) {
    f.SetName("Arial Narrow");
    f.SetHeight(-13);
    f.SetColor(clBlack);
}

void BM_DrawTextTo(benchmark::State& state) {
    TBitmap32 dst(RowW, RowH);
    TFont f;
    SetupTextFont(f);
    const TRect r{10, 0, 300, RowH};
    for (auto _ : state) {
        dst.Clear(0);
        DrawTextTo(&dst, &f, r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS, Line40);
        benchmark::DoNotOptimize(dst.Bits());
    }
}
BENCHMARK(BM_DrawTextTo);

// Yardstick: the same text through the device context alone, without the alpha repair.
void BM_DrawTextTo_BareCanvas(benchmark::State& state) {
    TBitmap32 dst(RowW, RowH);
    TFont f;
    SetupTextFont(f);
    dst.SetFont(f);
    const TRect r{10, 0, 300, RowH};
    for (auto _ : state) {
        dst.Clear(0);
        TRect rr = r;
        dst.Textout(rr, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS, Line40);
        benchmark::DoNotOptimize(dst.Bits());
    }
}
BENCHMARK(BM_DrawTextTo_BareCanvas);

} // namespace
