// One full non-client repaint of an 854 x 528 window whose frame the standard form draws (caption
// background, title, the three built-in buttons, a one-pixel border, all copied to the window),
// against one memcpy of a surface of the window's size in the same run.

#include "BenchSupport.h"
#include "platform/ui/Application.h"
#include "platform/ui/WinUser.h"
#include "vynui/form/VynStdForm.h"

namespace {

constexpr int W = 854, H = 528;

void BM_StdFormNcPaint(benchmark::State& state) {
    InstallNoPresentBackend();
    auto* form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, W, H);
    form->SetCaption("Tolvix - Windows 11 compatibility");
    auto* frame = new TVynStdForm(form);
    form->BeginLoading();
    frame->BorderSet()->Border()->SetRect(1, 1, 1, 1);
    form->EndLoading();
    form->SetBounds(100, 100, W, H);
    form->Show();
    Application->ProcessMessages();
    PaintPendingWindows();
    if (form->Width() != W || form->Height() != H) state.SkipWithError("the window is not 854 x 528");
    for (auto _ : state) {
        frame->DoNcPaint();
        benchmark::DoNotOptimize(frame->BackNC()->Bits());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * W * H * 4);
    delete form;
}
BENCHMARK(BM_StdFormNcPaint);

void BM_CopySurface(benchmark::State& state) {
    CopySurfaceLoop(state, W, H);
}
BENCHMARK(BM_CopySurface);

} // namespace
