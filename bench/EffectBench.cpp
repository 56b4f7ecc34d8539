// One frame of each transfer effect half way on the main window's client size, beside copying a
// surface of that size: a frame is the old picture copied into the display, then the effect. And
// one frame of each form show effect half way on the main window's size (what each animation tick
// composes from the form picture before the layered update), beside a copy of that size; the
// same tick through the standard form (the frame and its layered update), and the form picture
// the standard form composes once per effect.

#include "BenchSupport.h"

#include "vynui/form/VynBMP32Effect.h"
#include "vynui/form/VynFormEffect.h"
#include "vynui/form/VynStdForm.h"

#include <string>

namespace {

constexpr int W = 838, H = 489;

// Pictures with some structure, so nothing is uniform by chance.
std::unique_ptr<TBitmap32> Picture(TColor32 Base, int PW = W, int PH = H) {
    auto b = std::make_unique<TBitmap32>(PW, PH);
    b->SetDrawMode(dmBlend);
    b->SetCombineMode(cmMerge);
    for (int y = 0; y < PH; ++y)
        for (int x = 0; x < PW; ++x)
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

constexpr int FW = 854, FH = 528;

void BM_FormEffectFrame(benchmark::State& state) {
    const auto style = TVynFormShowStyle(state.range(0));
    const TVynFormEffectPlan plan = VynFormEffectPlan(style, false, FW, FH, 200);
    const Integer v = (plan.Main.StartValue + plan.Main.StopValue) / 2;
    auto pic = Picture(0xFF204080u, FW, FH);
    TBitmap32 cache;
    for (auto _ : state) {
        const TVynFormEffectFrame f = VynFormEffectFrame(style, *pic, cache, v, 50, 255, 150);
        benchmark::DoNotOptimize(f.Picture);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FormEffectFrame)->DenseRange(int(VfsFade), int(VfsPushBottom))->Unit(benchmark::kMicrosecond);

// A thread that never runs by itself: each call is one frame of the given length.
class TBenchThread : public TVynUIAnimateThread {
public:
    TBenchThread() : TVynUIAnimateThread(false, true) {}
    void Frame(double Ms) {
        FDeltaTime = Ms;
        ProcessFrame();
    }
};

class TBenchAnimation : public TVynUIIntegerAnimation {
public:
    explicit TBenchAnimation(TVynUIAnimateThread* T) : Thread(T) {}
    TVynUIAnimateThread* GetAnimateThread(bool) override { return Thread; }
    TVynUIAnimateThread* Thread;
};

class TBenchEffecter : public TVynFormEffecter {
public:
    explicit TBenchEffecter(TVynUIAnimateThread* T) : TVynFormEffecter(nullptr), Thread(T) {}
    TVynUIAnimateThread* Thread;

protected:
    std::unique_ptr<TVynUIIntegerAnimation> NewAnimation() override {
        return std::make_unique<TBenchAnimation>(Thread);
    }
};

// An 854 x 528 window with the standard frame, shown, its effects on Thread.
TVynStdForm* NewStdForm(TBenchThread& Thread) {
    InstallNoPresentBackend();
    auto* form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, FW, FH);
    form->SetCaption("Tolvix - Windows 11 compatibility");
    auto* std = new TVynStdForm(form);
    form->BeginLoading();
    std->BorderSet()->Border()->SetRect(1, 1, 1, 1);
    form->EndLoading();
    form->SetBounds(100, 100, FW, FH);
    std->SetEffecter(std::make_unique<TBenchEffecter>(&Thread));
    form->Show();
    TBenchForm::Settle();
    return std;
}

// One tick of the standard form's hide effect half way through: the frame of the style from the
// form picture and the layered update of the window.
void BM_StdFormEffectFrame(benchmark::State& state) {
    const auto style = TVynFormShowStyle(state.range(0));
    TBenchThread thread;
    TVynStdForm* std = NewStdForm(thread);
    TForm* form = static_cast<TForm*>(std->ParentForm());
    if (form->Width() != FW || form->Height() != FH) state.SkipWithError("the window is not 854 x 528");
    std->SetHideStyle(style);
    std->SetHideTime(200);
    std->HideForm();
    thread.Frame(100);
    if (!std->EffectRunning()) state.SkipWithError("the hide effect does not run");
    for (auto _ : state) {
        thread.Frame(0);
        benchmark::ClobberMemory();
    }
    delete form;
    TBenchForm::Settle();
}
BENCHMARK(BM_StdFormEffectFrame)->DenseRange(int(VfsFade), int(VfsPushBottom))->Unit(benchmark::kMicrosecond);

// The form picture the standard form composes at the start of every effect (both buffers rebuilt).
void BM_StdFormComposePicture(benchmark::State& state) {
    TBenchThread thread;
    TVynStdForm* std = NewStdForm(thread);
    TBitmap32 pic;
    for (auto _ : state) {
        std->Effecter()->OnCompose(pic);
        benchmark::DoNotOptimize(pic.Bits());
    }
    delete std->ParentForm();
    TBenchForm::Settle();
}
BENCHMARK(BM_StdFormComposePicture)->Unit(benchmark::kMicrosecond);

void BM_CopyFormSurface(benchmark::State& state) {
    CopySurfaceLoop(state, FW, FH);
}
BENCHMARK(BM_CopyFormSurface)->Unit(benchmark::kMicrosecond);

} // namespace
