// A cross-thread SendMessage round trip (worker sends, the UI thread pumps and answers) next to the
// cost floor of any such hand-off: a bare mutex + condition-variable ping-pong between two threads.
// Each iteration is a batch of round trips; per_round_trip is the figure to compare.

#include "platform/ui/Application.h"
#include "platform/ui/Windows.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

constexpr int64_t Batch = 1000;

void ReportRoundTrips(benchmark::State& state) {
    state.counters["per_round_trip"] =
        benchmark::Counter(static_cast<double>(state.iterations() * Batch),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Benchmarks run on the program's main thread, which is therefore the UI thread here.
void BM_SendMessageCrossThread(benchmark::State& state) {
    int64_t Handled = 0;
    HWND Wnd = AllocateHWnd([&](TMessage& M) {
        ++Handled;
        M.Result = static_cast<LRESULT>(M.WParam + 1);
    });
    std::atomic<bool> Stop{false};
    std::atomic<bool> Done{false};
    std::thread Worker([&] {
        for (WPARAM i = 0; !Stop.load(std::memory_order_relaxed); ++i)
            benchmark::DoNotOptimize(SendMessage(Wnd, WM_USER, i, 0));
        Done = true;
        PostMessage(Wnd, WM_NULL);
    });
    for (auto _ : state) {
        const int64_t Target = Handled + Batch;
        while (Handled < Target)
            Application->HandleMessage();
    }
    Stop = true;
    while (!Done)
        Application->HandleMessage();
    Worker.join();
    DeallocateHWnd(Wnd);
    Application->ProcessMessages();
    ReportRoundTrips(state);
}
BENCHMARK(BM_SendMessageCrossThread)->UseRealTime();

void BM_CondVarPingPong(benchmark::State& state) {
    std::mutex M;
    std::condition_variable C;
    int Turn = 0; // 1: the worker's turn, 0: ours, -1: stop
    std::thread Worker([&] {
        std::unique_lock<std::mutex> L(M);
        for (;;) {
            C.wait(L, [&] { return Turn != 0; });
            if (Turn < 0) return;
            Turn = 0;
            C.notify_all();
        }
    });
    for (auto _ : state) {
        for (int64_t i = 0; i < Batch; ++i) {
            std::unique_lock<std::mutex> L(M);
            Turn = 1;
            C.notify_all();
            C.wait(L, [&] { return Turn == 0; });
        }
    }
    {
        std::lock_guard<std::mutex> L(M);
        Turn = -1;
    }
    C.notify_all();
    Worker.join();
    ReportRoundTrips(state);
}
BENCHMARK(BM_CondVarPingPong)->UseRealTime();

} // namespace
