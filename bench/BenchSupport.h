#pragma once
// What several benchmarks share: a backend that keeps no presented pixels, and the yardstick of
// copying one surface of a given size.

#include "platform/ui/HeadlessBackend.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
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
