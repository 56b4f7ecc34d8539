// The combo box's drop-down list against a yardstick of the same run: opening the list of the
// language selector with ten items (lay out, paint the shadow, box, eight rows and the bound bar,
// hand the picture to the window and show it) beside one copy of a surface of the list's size.
// The shadow picture is kept between openings; the cold variant builds (blurs) it every time, as
// the first opening or one after a shadow setting changed does.

#include "BenchSupport.h"
#include "vynui/controls/VynComboBox.h"
#include "vynui/skin/VynColorManager.h"

namespace {

// The language selector with ten languages on a form of the bench's own.
struct TBenchCombo {
    TBenchForm F{400, 300, 0xFFFFFFFF};
    TVynComboBox* C = nullptr;
    TBenchCombo() {
        F.Frame->SetColorManaer(new TVynColorManager(F.Form));
        C = new TVynComboBox(F.Form);
        C->SetStyle(CbsDropDownList);
        C->Font()->SetName("Arial Narrow");
        C->Font()->SetHeight(-13);
        C->MarginSet()->SetSpace(4);
        for (const char* l : {"English", "Deutsch", "Français", "Español", "Italiano", "Nederlands", "Polski",
                              "Português", "Svenska", "Türkçe"})
            C->AddItem()->SetCaption(l);
        C->SetItemIndex(0);
        F.Show();
        F.Place(C, Bounds(79, 3, 186, 25));
    }
};

void ComboDropDown(benchmark::State& state, bool Cold) {
    TBenchCombo b;
    b.C->ShowNoActiveListForm();
    b.C->CloseNoActiveListForm();
    bool dark = false;
    for (auto _ : state) {
        if (Cold) {
            dark = !dark;
            b.C->Setting()->SetShadowColor(dark ? TColor(0x00707070) : TColor(0x00808080));
        }
        b.C->ShowNoActiveListForm();
        benchmark::DoNotOptimize(b.C->ListBuffer()->Bits());
        state.PauseTiming();
        b.C->CloseNoActiveListForm();
        Application->ProcessMessages();
        state.ResumeTiming();
    }
    b.C->ShowNoActiveListForm();
    state.counters["w"] = b.C->ListBounds().Width();
    state.counters["h"] = b.C->ListBounds().Height();
    b.C->CloseNoActiveListForm();
}

void BM_ComboDropDown(benchmark::State& state) {
    ComboDropDown(state, false);
}
BENCHMARK(BM_ComboDropDown)->Unit(benchmark::kMicrosecond);

void BM_ComboDropDownColdShadow(benchmark::State& state) {
    ComboDropDown(state, true);
}
BENCHMARK(BM_ComboDropDownColdShadow)->Unit(benchmark::kMicrosecond);

void BM_CopySurface(benchmark::State& state) {
    // The selector's list window at 96 dpi: 198 x 208.
    CopySurfaceLoop(state, 198, 208);
}
BENCHMARK(BM_CopySurface)->Unit(benchmark::kMicrosecond);

} // namespace
