// Composing a whole form with ten child windows into its surface, against one memcpy of a
// surface of the same size (the yardstick) in the same run.

#include "BenchSupport.h"
#include "platform/gfx/GR32.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"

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

struct TScene {
    TForm* Form = nullptr;
    TScene() {
        InstallNoPresentBackend();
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
    CopySurfaceLoop(state, W, H);
}
BENCHMARK(BM_CopySurface);

} // namespace
