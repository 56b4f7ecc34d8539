// What the animation threads cost: the process's processor time while no animation runs (the
// threads are gone), while a paced or a real-time animation runs, the frame rate each thread gives,
// and the price of one eased progress value. The animation windows also give the spread of the
// intervals between frames as the UI thread sees them (shortest, mean, standard deviation).
//
// Each window is one second of the UI thread serving calls as the message loop would (waiting on
// the call queue, not spinning). Processor time comes from /proc/self/stat (utime + stime, clock
// ticks) and, more finely, from the process CPU clock.

#include "BenchSupport.h"
#include "vynui/form/VynAnimate.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <unistd.h>
#include <vector>

namespace {

// utime + stime of this process in milliseconds, from /proc/self/stat.
double ProcStatCpuMs() {
    FILE* F = std::fopen("/proc/self/stat", "r");
    if (!F) return 0;
    char Buf[1024] = {};
    const size_t N = std::fread(Buf, 1, sizeof(Buf) - 1, F);
    std::fclose(F);
    Buf[N] = 0;
    // The command name may hold spaces; the fields after it are counted from its closing bracket.
    const char* P = std::strrchr(Buf, ')');
    if (!P) return 0;
    unsigned long UTime = 0, STime = 0;
    // Fields 3..13 come before utime (14) and stime (15).
    std::sscanf(P + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &UTime, &STime);
    return (UTime + STime) * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

int ProcessThreadCount() {
    int Count = 0;
    if (DIR* D = ::opendir("/proc/self/task")) {
        while (dirent* E = ::readdir(D))
            if (E->d_name[0] != '.') ++Count;
        ::closedir(D);
    }
    return Count;
}

// Serves the UI thread's calls for Ms milliseconds, sleeping on the call queue in between.
void Serve(int Ms) {
    const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
    for (;;) {
        const auto Left =
            std::chrono::duration_cast<std::chrono::milliseconds>(End - std::chrono::steady_clock::now())
                .count();
        if (Left <= 0) break;
        CheckSynchronize(static_cast<Cardinal>(Left));
    }
}

void ServeUntilThreadsGone() {
    for (int i = 0; i < 1000 && VynUIAnimateThreadCount() > 0; ++i)
        CheckSynchronize(10);
}

// One-second windows with Mode: 0 no animation, 1 paced, 2 real-time.
void CpuWindow(benchmark::State& State, int Mode) {
    // Let one animation run and end first, so the idle figure is taken after a thread existed.
    {
        TVynUIAnimation Warm;
        Warm.SetDuration(0.05f);
        Warm.Start();
        while (!Warm.Complete())
            CheckSynchronize(10);
    }
    ServeUntilThreadsGone();

    TVynUIAnimation A;
    int Frames = 0;
    A.SetLoop(true);
    A.SetDuration(1.0f);
    A.SetRealTime(Mode == 2);
    std::vector<double> Stamps; // milliseconds, steady clock
    A.OnTick = [&](TObject*) {
        ++Frames;
        Stamps.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
    };
    if (Mode != 0) A.Start();
    double Cpu = 0, Stat = 0, Secs = 0;
    int Threads = 0;
    for (auto _ : State) {
        const double C0 = ProcessCpuMs(), S0 = ProcStatCpuMs();
        const auto T0 = std::chrono::steady_clock::now();
        Serve(1000);
        Secs += std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
        Cpu += ProcessCpuMs() - C0;
        Stat += ProcStatCpuMs() - S0;
        Threads = ProcessThreadCount();
    }
    A.Stop(false);
    ServeUntilThreadsGone();
    State.counters["cpu_ms_per_s"] = Cpu / Secs;
    State.counters["stat_cpu_ms_per_s"] = Stat / Secs;
    State.counters["frames_per_s"] = Frames / Secs;
    State.counters["os_threads"] = Threads;
    if (Stamps.size() > 2) {
        double Min = 1e9, Sum = 0, Sq = 0;
        const size_t N = Stamps.size() - 1;
        for (size_t i = 1; i < Stamps.size(); ++i) {
            const double D = Stamps[i] - Stamps[i - 1];
            Min = std::min(Min, D);
            Sum += D;
            Sq += D * D;
        }
        const double Mean = Sum / N;
        State.counters["interval_min_ms"] = Min;
        State.counters["interval_mean_ms"] = Mean;
        State.counters["interval_sd_ms"] = std::sqrt(std::max(0.0, Sq / N - Mean * Mean));
    }
}

void BM_CpuNoAnimation(benchmark::State& State) {
    CpuWindow(State, 0);
}
void BM_CpuPacedAnimation(benchmark::State& State) {
    CpuWindow(State, 1);
}
void BM_CpuRealTimeAnimation(benchmark::State& State) {
    CpuWindow(State, 2);
}

class TPositioned : public TVynUIAnimation {
public:
    void SetTime(Single T) { FTime = T; }
};

void BM_Percent(benchmark::State& State) {
    TPositioned A;
    A.SetInterpolation(static_cast<TVynUIInterpolationType>(State.range(0)));
    A.SetAnimationType(VAniInOut);
    A.SetDuration(1.0f);
    Single T = 0;
    for (auto _ : State) {
        A.SetTime(T);
        benchmark::DoNotOptimize(A.Percent());
        T = T >= 1.0f ? 0.0f : T + 0.001f;
    }
}

} // namespace

BENCHMARK(BM_CpuNoAnimation)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CpuPacedAnimation)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CpuRealTimeAnimation)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Percent)->DenseRange(VIntLinear, VIntBounce);
