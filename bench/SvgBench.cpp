// The cost of one animation frame of the busy spinner (our SMIL step, the document handed to
// librsvg, rendering and un-premultiplying) and of one status icon, each at its design size.
// A frame is drawn every 125 ms, so one core's 1% is 1.25 ms a frame.

#include "vynui/skin/VynSvg.h"
#include "vynui/skin/VynUISvgRes.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SvgSpinnerFrame(benchmark::State& State) {
    TVynSVG svg(nullptr);
    svg.SetWidth(30);
    svg.SetHeight(30);
    svg.LoadFromXml(VynBuiltinSvg("skin/ani.svg"));
    TBitmap32 dst(30, 30);
    double t = 0;
    for (auto _ : State) {
        // A new time each frame, so nothing is served from the last frame's document.
        t += 125;
        svg.SetAnimationTime(t);
        svg.DrawTo(&dst, dst.BoundsRect());
        benchmark::DoNotOptimize(dst.Bits());
    }
}
BENCHMARK(BM_SvgSpinnerFrame)->Unit(benchmark::kMicrosecond);

void BM_SvgStatusIcon(benchmark::State& State) {
    TVynSVG svg(nullptr);
    svg.SetWidth(24);
    svg.SetHeight(24);
    svg.LoadFromXml(VynBuiltinSvg("skin/support.svg"));
    TBitmap32 dst(24, 24);
    for (auto _ : State) {
        svg.DrawTo(&dst, dst.BoundsRect());
        benchmark::DoNotOptimize(dst.Bits());
    }
}
BENCHMARK(BM_SvgStatusIcon)->Unit(benchmark::kMicrosecond);

} // namespace
