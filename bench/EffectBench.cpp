// One frame of each transfer effect half way on the main window's client size, beside copying a
// surface of that size: a frame is the old picture copied into the display, then the effect.

#include "BenchSupport.h"

#include "vynui/form/VynBMP32Effect.h"

#include <string>

namespace {

constexpr int W = 838, H = 489;

// Pictures with some structure, so nothing is uniform by chance.
std::unique_ptr<TBitmap32> Picture(TColor32 Base) {
    auto b = std::make_unique<TBitmap32>(W, H);
    b->SetDrawMode(dmBlend);
    b->SetCombineMode(cmMerge);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            b->SetPixel(x, y, Base ^ (TColor32((x * 7) ^ (y * 13)) & 0x00FFFFFFu));
    return b;
}

void BM_TransferEffectFrame(benchmark::State& state) {
    const TVynEffectEntry* e = VynEffectEntry(TVynEffect(state.range(0)));
    state.SetLabel(e->Name);
    auto old = Picture(0xFF204080u), img = Picture(0xFFC0A060u);
    old->SetDrawMode(dmOpaque);
    TBitmap32 display(W, H);
    for (auto _ : state) {
        old->DrawTo(display);
        e->Proc(&display, img.get(), display.BoundsRect(), 4, 50);
        benchmark::DoNotOptimize(display.Bits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TransferEffectFrame)->DenseRange(1, int(VynEffectCount))->Unit(benchmark::kMicrosecond);

void BM_CopySurface(benchmark::State& state) {
    CopySurfaceLoop(state, W, H);
}
BENCHMARK(BM_CopySurface)->Unit(benchmark::kMicrosecond);

} // namespace
