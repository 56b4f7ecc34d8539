// The label and the image: one repaint of a 614 x 25 bold headline label, transparent over its
// parent, and one auto-fit, beside the bare text output of the same caption; one frame change of a
// 140 x 30 animated image, beside one copy of a surface of that size; and the processor time an
// animated GIF at 10 frames a second costs over 10 seconds of the UI thread serving its ticks.

// g++ 12 sees an overflow where the GIF writer first appends to its empty buffer (inlined from the
// standard library, so only a pragma before it is included quiets it); there is none.
#pragma GCC diagnostic ignored "-Wstringop-overflow"

#include "BenchSupport.h"
#include "tests/vynui/controls/support/GifPictures.h"
#include "vynui/controls/VynImage.h"
#include "vynui/controls/VynLabel.h"
#include "vynui/controls/VynTimer.h"
#include "vynui/core/VynUIUtils.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

constexpr int FormW = 838, FormH = 489;
const char* const Headline = "Does this PC meet the Windows 11 system requirements?";

void SetupHeadlineFont(TFont& F) {
    F.SetName("Arial");
    F.SetHeight(-20);
    F.SetStyle({fsBold});
    F.SetColor(clWhite);
}

// The form shown, over the background the headline is drawn on.
struct TScene : TBenchForm {
    TScene() : TBenchForm(FormW, FormH, 0xFF3060A0) { Show(); }
};

TVynLabel* NewHeadline(TScene& S) {
    auto* l = new TVynLabel(S.Form);
    SetupHeadlineFont(*l->Font());
    l->SetAcceptColorManager(false);
    l->SetCaption(Headline);
    return S.Place(l, Bounds(24, 20, 614, 25));
}

void BM_LabelPaint(benchmark::State& State) {
    TScene s;
    TVynLabel* l = NewHeadline(s);
    for (auto _ : State) {
        l->UpdateControlCanvas();
        PaintPendingWindows();
        benchmark::DoNotOptimize(l->Buffer()->Bits());
    }
}
BENCHMARK(BM_LabelPaint);

void BM_LabelAutoFit(benchmark::State& State) {
    TScene s;
    TVynLabel* l = NewHeadline(s);
    l->SetAutoFit(true);
    const String texts[2] = {Headline, "Is this PC ready for Windows 11?"};
    int i = 0;
    for (auto _ : State) {
        l->SetCaption(texts[++i & 1]);
        benchmark::DoNotOptimize(l->Width());
    }
}
BENCHMARK(BM_LabelAutoFit);

// Yardstick: the caption alone through the toolkit's text output.
void BM_DrawTextTo(benchmark::State& State) {
    TBitmap32 dst(614, 25);
    TFont f;
    SetupHeadlineFont(f);
    for (auto _ : State) {
        dst.Clear(0xFF3060A0);
        DrawTextTo(&dst, &f, Bounds(2, 0, 610, 25), DT_END_ELLIPSIS | DT_NOPREFIX, Headline);
        benchmark::DoNotOptimize(dst.Bits());
    }
}
BENCHMARK(BM_DrawTextTo);

// A private folder for the benchmark's picture file, removed afterwards.
class TTempDir {
public:
    TTempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tolvix-bench-XXXXXX").string();
        if (mkdtemp(tmpl.data())) FPath = tmpl;
    }
    ~TTempDir() {
        std::error_code ec;
        if (!FPath.empty()) std::filesystem::remove_all(FPath, ec);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    String Path(const String& Name) const { return FPath + "/" + Name; }

private:
    std::string FPath;
};

// 140 x 30, two frames of 100 ms each: 10 frames a second.
String WriteLogoGif(const TTempDir& Dir) {
    const std::vector<uint8_t> bytes = TwoColourGif(140, 30, 10);
    std::ofstream(Dir.Path("logo.gif"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return Dir.Path("logo.gif");
}

TVynImage* NewAnimatedLogo(TScene& S, const TTempDir& Dir) {
    auto* img = new TVynImage(S.Form);
    img->SetTransparent(true);
    S.Place(img, Bounds(24, 60, 140, 30));
    img->SetGraphicFile(WriteLogoGif(Dir));
    img->SetGifAnimated(true);
    return img;
}

void BM_ImageGifFrame(benchmark::State& State) {
    TTempDir dir;
    TScene s;
    TVynImage* img = NewAnimatedLogo(s, dir);
    TVynTimer* t = img->AniTimer();
    if (!t || img->FrameCount() != 2) {
        State.SkipWithError("no animation");
        return;
    }
    // Ticks of our own: the timer's worker stays out of the measurement.
    TNotifyEvent tick = t->OnTimer;
    t->SetEnabled(false);
    t->SetEnabled(true);
    t->SetInterval(1000000);
    for (auto _ : State) {
        tick(t);
        PaintPendingWindows();
        benchmark::DoNotOptimize(img->CurFrameIndex());
    }
}
BENCHMARK(BM_ImageGifFrame);

void BM_CopySurface(benchmark::State& State) {
    CopySurfaceLoop(State, 140, 30);
}
BENCHMARK(BM_CopySurface);

// Ten seconds of the UI thread waiting for and serving the animation's ticks as the message loop
// would, repainting what they change.
void BM_CpuGifPlayback10fps(benchmark::State& State) {
    TTempDir dir;
    TScene s;
    TVynImage* img = NewAnimatedLogo(s, dir);
    int frames = 0;
    Integer last = img->CurFrameIndex();
    double cpu = 0, secs = 0;
    for (auto _ : State) {
        const double c0 = ProcessCpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        const auto end = t0 + std::chrono::seconds(10);
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                    .count();
            if (left <= 0) break;
            CheckSynchronize(Cardinal(left));
            PaintPendingWindows();
            if (img->CurFrameIndex() != last) {
                last = img->CurFrameIndex();
                ++frames;
            }
        }
        secs += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpu += ProcessCpuMs() - c0;
    }
    State.counters["cpu_ms_per_s"] = cpu / secs;
    State.counters["core_percent"] = cpu / secs / 10.0;
    State.counters["frames_per_s"] = frames / secs;
}
BENCHMARK(BM_CpuGifPlayback10fps)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
