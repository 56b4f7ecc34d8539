// Composing a whole form with ten child windows into its surface, against one memcpy of a
// surface of the same size (the yardstick) in the same run.

#include "platform/gfx/GR32.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/HeadlessBackend.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int W = 838, H = 489;

class TFill : public TCustomControl {
public:
    TFill(TComponent* O, TColor C) : TCustomControl(O) {
        SetColor(C);
        FControlStyle.Include(csOpaque);
    }

protected:
    void Paint() override { FillDCRect(Canvas(), ClientRect(), Color()); }
};

// The display's copy is not part of composing: this backend takes the pixels and keeps none.
class TNoPresentBackend : public THeadlessBackend {
public:
    void Present(TNativeWindow, const uint32_t*, int, int, int, const TRect&) override {}
};

struct TScene {
    TForm* Form = nullptr;
    TScene() {
        static bool installed = false;
        if (!installed) {
            SetBackend(std::make_unique<TNoPresentBackend>());
            installed = true;
        }
        Form = new TForm(nullptr);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(0, 0, W, H);
        Form->SetColor(clWhite);
        // Ten children in two rows, each filling its own rectangle.
        for (int i = 0; i < 10; ++i) {
            auto* c = new TFill(Form, TColor(0x102030 * (i + 1)));
            c->SetBounds((i % 5) * (W / 5), (i / 5) * (H / 2), W / 5, H / 2);
            c->SetParent(Form);
        }
        Form->Show();
        Application->ProcessMessages();
        PaintPendingWindows();
    }
    ~TScene() { delete Form; }
};

void BM_PaintFullWindow(benchmark::State& state) {
    TScene scene;
    HWND h = scene.Form->Handle();
    for (auto _ : state) {
        RedrawWindow(h, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        PaintPendingWindows();
        benchmark::DoNotOptimize(WindowSurface(h)->Bits());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * W * H * 4);
}
BENCHMARK(BM_PaintFullWindow);

void BM_CopySurface(benchmark::State& state) {
    std::vector<uint32_t> a(size_t(W) * H, 0xFF123456u), b(size_t(W) * H);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * W * H * 4);
}
BENCHMARK(BM_CopySurface);

} // namespace
