// One full repaint of a large rounded, bordered toolkit control over a see-through toolkit parent
// (parent picture copied in, rounded background and border drawn, content, copy to the window),
// against one memcpy of a surface of the control's size in the same run.

#include "BenchSupport.h"

namespace {

constexpr int FormW = 838, FormH = 489, W = 788, H = 395;

class TBenchControl : public TVynUIParentControl {
public:
    using TVynUIParentControl::TVynUIParentControl;
    TColor GetBorderColor() override { return TColor(0x00B0B0B0); }
    void DrawControlRect(TBitmap32* DstBmp, const TRect& Arect, Byte) override {
        DstBmp->FillRectS(Arect.Left + 20, Arect.Top + 20, Arect.Left + 120, Arect.Top + 60, 0xFF20A020);
    }
};

void BM_ParentControlRepaint(benchmark::State& state) {
    TBenchForm f(FormW, FormH, 0xFF3060A0);
    auto* panel = new TBenchControl(f.Form);
    panel->SetTransparent(true);
    f.Place(panel, Bounds(0, 0, FormW, FormH));
    auto* c = new TBenchControl(f.Form);
    c->SetBounds(25, 47, W, H);
    c->SetColor(clWhite);
    c->SetRoundValue(6);
    c->SetParent(panel);
    f.Show();
    for (auto _ : state) {
        c->UpdateControlCanvas();
        PaintPendingWindows();
        benchmark::DoNotOptimize(c->Buffer()->Bits());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * W * H * 4);
}
BENCHMARK(BM_ParentControlRepaint);

void BM_CopySurface(benchmark::State& state) {
    CopySurfaceLoop(state, W, H);
}
BENCHMARK(BM_CopySurface);

} // namespace
