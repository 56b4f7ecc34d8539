// The popup menu and the edit box against yardsticks of the same run: opening an eight-item menu
// (measure, lay out, paint the level with its shadow, hand it to the window) beside one copy of a
// surface of its size; one typed character and the repaint of a 186 x 25 edit holding 200
// characters beside one text output of what it shows; and pasting 1000 and 1000000 characters,
// whose cost must grow with the length only.

#include "BenchSupport.h"
#include "platform/ui/Clipbrd.h"
#include "vynui/controls/VynCustomEdit.h"
#include "vynui/core/VynUIUtils.h"
#include "vynui/form/VynPopupMenu.h"

namespace {

// A white form, shown.
struct TEditForm : TBenchForm {
    TEditForm() : TBenchForm(400, 300, 0xFFFFFFFF) { Show(); }
};

TVynPopupMenu* EightItemMenu(TComponent* Owner) {
    auto* m = new TVynPopupMenu(Owner);
    for (const char* c : {"Undo", "-", "Cut", "Copy", "Paste", "Delete", "-", "Select All"})
        m->AddItem()->SetCaption(c);
    return m;
}

// Opening as the menu does after its first time: the shadow picture and the level's background
// are cached, the items are measured, laid out and drawn, the window made and given its picture.
// With Cold the shadow is blurred and the background built again each time (the first opening, or
// one after a setting changed).
void MenuOpen(benchmark::State& state, bool Cold) {
    TEditForm f;
    TVynPopupMenu* m = EightItemMenu(f.Form);
    m->Popup(100, 100, false);
    m->CloseMenu(false);
    for (auto _ : state) {
        if (Cold) m->BackChanged();
        m->Popup(100, 100, false);
        PaintPendingWindows();
        benchmark::DoNotOptimize(m->Level(0).Draw->Bits());
        state.PauseTiming();
        m->CloseMenu(false);
        Application->ProcessMessages();
        state.ResumeTiming();
    }
    m->Popup(100, 100, false);
    state.counters["w"] = m->Level(0).MenuWidth;
    state.counters["h"] = m->Level(0).MenuHeight;
    m->CloseMenu(false);
}
void BM_MenuOpen(benchmark::State& state) {
    MenuOpen(state, false);
}
BENCHMARK(BM_MenuOpen)->Unit(benchmark::kMicrosecond);
void BM_MenuOpenColdShadow(benchmark::State& state) {
    MenuOpen(state, true);
}
BENCHMARK(BM_MenuOpenColdShadow)->Unit(benchmark::kMicrosecond);

void BM_CopySurface(benchmark::State& state) {
    // The eight-item menu's window at 96 dpi: 160 x 164.
    CopySurfaceLoop(state, 160, 164);
}
BENCHMARK(BM_CopySurface);

TVynCustomEdit* BenchEdit(TBenchForm& F) {
    auto* e = new TVynCustomEdit(F.Form);
    e->SetDDForm(F.Frame);
    e->SetBounds(10, 10, 186, 25);
    e->Font()->SetName("Arial");
    e->Font()->SetHeight(-13);
    e->SetParent(F.Form);
    Application->ProcessMessages();
    e->SetFocus();
    PaintPendingWindows();
    return e;
}

void BM_EditTypeChar(benchmark::State& state) {
    TEditForm f;
    TVynCustomEdit* e = BenchEdit(f);
    e->SetText(String(200, 'm'));
    e->SetSel(100, -1);
    PaintPendingWindows();
    for (auto _ : state) {
        e->Perform(WM_CHAR, 'x', 1);
        PaintPendingWindows();
        benchmark::DoNotOptimize(e->Buffer()->Bits());
        state.PauseTiming();
        e->Perform(WM_CHAR, 8, 1);
        e->SetSel(100, -1);
        PaintPendingWindows();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditTypeChar)->Unit(benchmark::kMicrosecond);

void BM_DrawTextTo(benchmark::State& state) {
    TBitmap32 b(186, 25);
    TFont font;
    font.SetName("Arial");
    font.SetHeight(-13);
    const String shown(26, 'm'); // what the edit above shows of its text
    for (auto _ : state) {
        b.Clear(0xFFFFFFFF);
        DrawTextTo(&b, &font, Rect(1, 4, 185, 21), DT_SINGLELINE | DT_NOPREFIX, shown);
        benchmark::DoNotOptimize(b.Bits());
    }
}
BENCHMARK(BM_DrawTextTo)->Unit(benchmark::kMicrosecond);

void BM_EditPaste(benchmark::State& state) {
    TEditForm f;
    TVynCustomEdit* e = BenchEdit(f);
    const String text(size_t(state.range(0)), 'p');
    for (auto _ : state) {
        e->InsertText(text);
        PaintPendingWindows();
        benchmark::DoNotOptimize(e->Length());
        state.PauseTiming();
        e->Clear();
        PaintPendingWindows();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_EditPaste)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

} // namespace
