#pragma once
// What several benchmarks share: a backend that keeps no presented pixels, a borderless form whose
// toolkit frame serves a plain background, the yardstick of copying one surface of a given size,
// and the process's processor time.

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/WinUser.h"
#include "vynui/core/VynUICore.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

// The display's copy is not part of composing: this backend takes the pixels and keeps none.
class TNoPresentBackend : public THeadlessBackend {
public:
    void Present(TNativeWindow, const uint32_t*, int, int, int, const TRect&) override {}
};

inline void InstallNoPresentBackend() {
    static bool installed = false;
    if (installed) return;
    SetBackend(std::make_unique<TNoPresentBackend>());
    installed = true;
}

// One memcpy of a W x H ARGB surface per iteration.
inline void CopySurfaceLoop(benchmark::State& state, int W, int H) {
    std::vector<uint32_t> a(size_t(W) * H, 0xFF123456u), b(size_t(W) * H);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * W * H * 4);
}

// A form component that serves a plain W x H background of one colour and does nothing else.
class TBenchFrame : public TVynFormComponent {
public:
    TBenchFrame(TComponent* AOwner, int W, int H, TColor32 Colour) : TVynFormComponent(AOwner) {
        Back.SetSize(W, H);
        Back.Clear(Colour);
    }
    TBitmap32 Back;
    TBitmap32* GetBuffer() override { return &Back; }
    bool GetIsLock() override { return false; }
    void CtrlMouseDown(TControl*) override {}
    void MenuShow(HWND) override {}
    void MenuClose(HWND) override {}
    bool IsMenuShow() override { return false; }
};

// A borderless W x H form at the screen's origin, on the backend that keeps no pixels, with its
// frame; freed with the object. Controls placed on it are bound to the frame.
struct TBenchForm {
    TBenchForm(int W, int H, TColor32 Back) {
        InstallNoPresentBackend();
        Form = new TForm(nullptr);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(0, 0, W, H);
        Frame = new TBenchFrame(Form, W, H, Back);
    }
    ~TBenchForm() {
        delete Form;
        Application->ProcessMessages();
    }
    TBenchForm(const TBenchForm&) = delete;
    TBenchForm& operator=(const TBenchForm&) = delete;

    void Show() {
        Form->Show();
        Settle();
    }
    // Control bound to the frame and placed on Parent (the form by default) at R, painted.
    template <class C> C* Place(C* Control, const TRect& R, TWinControl* Parent = nullptr) {
        Control->SetDDForm(Frame);
        Control->SetBoundsRect(R);
        Control->SetParent(Parent ? Parent : Form);
        Settle();
        return Control;
    }
    // What is queued handled, and what that left invalid painted.
    static void Settle() {
        Application->ProcessMessages();
        PaintPendingWindows();
    }

    TForm* Form = nullptr;
    TBenchFrame* Frame = nullptr;
};

// The processor time of the whole process (every thread) in milliseconds.
inline double ProcessCpuMs() {
    timespec T{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &T);
    return T.tv_sec * 1000.0 + T.tv_nsec / 1e6;
}
