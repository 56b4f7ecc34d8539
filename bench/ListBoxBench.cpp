// The list box's cost against its length: a full repaint of a 788 x 395 list scrolled to the middle
// (43-pixel rows, a caption and a drawn card on each) must cost the same for 10 rows as for
// 100,000, and finding the content height after one row changed height may grow at most with the
// length. One memcpy of a surface of the list's size is the yardstick of the same run.

#include "BenchSupport.h"
#include "vynui/controls/VynListBox.h"
#include "vynui/core/VynUIUtils.h"

#include <string>
#include <vector>

namespace {

constexpr int FormW = 838, FormH = 489, W = 788, H = 395;

struct TBenchList {
    explicit TBenchList(int N) {
        List = new TVynListBox(F.Form);
        List->SetDDForm(F.Frame);
        List->SetBounds(25, 50, W, H);
        List->SetColor(TColor(0x00F3F3F3));
        List->Padding().SetBounds(2, 2, 2, 2);
        List->SetItemHeight(43);
        List->MarginSet()->SetTxt(6);
        List->MarginSet()->SetItem(6);
        List->SetScrollBars(VSsVert);
        List->SetParent(F.Form);
        Heights.assign(size_t(N), 43);
        List->OnItemMeasure = [this](TObject*, TVynLBoxItem* It, Integer& H) {
            H = Heights[size_t(It->Index())];
        };
        List->OnItemBeforeDraw = [](TObject*, TBitmap32* Dst, TRect, TVynLBoxItem* It) {
            FillRoundRectWithBorder(Dst, It->ItemRect(), clWhite, 1, 255, TColor(0x00C0C0C0), 3);
        };
        List->BeginUpdate();
        for (int i = 0; i < N; ++i)
            List->AddItem()->SetCaption("Result row " + std::to_string(i));
        List->EndUpdate();
        F.Show();
        Paint();
        List->VertScrollBar()->SetPosition(List->VertScrollBar()->MaxPos() / 2);
        Paint();
    }
    void Paint() {
        List->UpdateControlCanvas();
        Application->ProcessMessages();
        PaintPendingWindows();
    }

    // The heights outlive the form: the list asks for them until it is gone.
    std::vector<Integer> Heights;
    TBenchForm F{FormW, FormH, 0xFFF3F3F3};
    TVynListBox* List = nullptr;
};

void BM_ListBoxPaint(benchmark::State& state) {
    TBenchList b(int(state.range(0)));
    for (auto _ : state) {
        b.Paint();
        benchmark::DoNotOptimize(b.List->Buffer()->Bits());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * W * H * 4);
}
BENCHMARK(BM_ListBoxPaint)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_ListBoxLayout(benchmark::State& state) {
    TBenchList b(int(state.range(0)));
    size_t k = 0;
    for (auto _ : state) {
        Integer& h = b.Heights[k++ % b.Heights.size()];
        h = h == 43 ? 60 : 43;
        // A changed height is announced the way a program does: inside an update.
        b.List->BeginUpdate();
        b.List->EndUpdate();
        benchmark::DoNotOptimize(b.List->ContentHeight());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ListBoxLayout)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_ListBoxCopySurface(benchmark::State& state) {
    CopySurfaceLoop(state, W, H);
}
BENCHMARK(BM_ListBoxCopySurface)->Unit(benchmark::kMicrosecond);

} // namespace
