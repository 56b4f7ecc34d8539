#include "vynui/form/VynAnimate.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>

// ---- unit-wide state ------------------------------------------------------------------------------

bool AppClosing = false;

namespace {

constexpr double Pi = std::numbers::pi;

// Slot 0 holds the paced thread, slot 1 the real-time thread.
TVynUIAnimateThread* GSlots[2] = {nullptr, nullptr};
// Set once the unit is finalised; hand-offs that still reach the UI thread then do nothing. A plain
// bool outlives every static destructor.
bool GFinalized = false;
std::atomic<Integer> GThreadCount{0};
// Threads the engine made (not a caller's own) whose destructor has not finished: the last thing
// such a thread touches is this count.
std::atomic<Integer> GEngineThreads{0};
UInt64 GRunSerial = 0;

struct TAnimateUnit {
    std::vector<TNotifyEvent> BeforeProcess;
    std::vector<TNotifyEvent> AfterProcess;
    // Every thread whose teardown has not run yet, in or out of its slot.
    std::vector<TVynUIAnimateThread*> LiveThreads;

    ~TAnimateUnit() {
        try {
            VynUIStopAnimateThreads();
        } catch (...) {
            // The program is exiting: a failing end handler must not become std::terminate.
        }
        GFinalized = true;
    }
};

TAnimateUnit& Unit() {
    static TAnimateUnit U;
    return U;
}

// Created with the unit, so it is destroyed after anything that was constructed later.
[[maybe_unused]] TAnimateUnit& GUnitInit = Unit();

Integer SlotOf(bool ARealTime) {
    return ARealTime ? 1 : 0;
}

// Calls every handler of a hook list from the last to the first. A copy, because a handler may
// change the list.
void CallHooks(const std::vector<TNotifyEvent>& List, TObject* Sender) {
    const std::vector<TNotifyEvent> Handlers = List;
    for (size_t i = Handlers.size(); i > 0; --i)
        if (Handlers[i - 1]) Handlers[i - 1](Sender);
}

// ---- easing ---------------------------------------------------------------------------------------

double BounceOut(double x) {
    if (x < 1 / 2.75) return 7.5625 * x * x;
    if (x < 2 / 2.75) {
        x -= 1.5 / 2.75;
        return 7.5625 * x * x + 0.75;
    }
    if (x < 2.5 / 2.75) {
        x -= 2.25 / 2.75;
        return 7.5625 * x * x + 0.9375;
    }
    x -= 2.625 / 2.75;
    return 7.5625 * x * x + 0.984375;
}

double Ease(TVynUIInterpolationType I, TVynUIAnimationType M, double t, double d) {
    const double x = t / d;
    const double u = 2 * x;
    switch (I) {
    case VIntLinear:
        return x;
    case VIntQuadratic:
        if (M == VAniIn) return x * x;
        if (M == VAniOut) return -x * (x - 2);
        if (u < 1) return u * u / 2;
        {
            const double v = u - 1;
            return -(v * (v - 2) - 1) / 2;
        }
    case VIntCubic:
        if (M == VAniIn) return x * x * x;
        if (M == VAniOut) return std::pow(x - 1, 3) + 1;
        if (u < 1) return u * u * u / 2;
        return (std::pow(u - 2, 3) + 2) / 2;
    case VIntQuartic:
        if (M == VAniIn) return std::pow(x, 4);
        if (M == VAniOut) return -(std::pow(x - 1, 4) - 1);
        if (u < 1) return std::pow(u, 4) / 2;
        return -(std::pow(u - 2, 4) - 2) / 2;
    case VIntQuintic:
        if (M == VAniIn) return std::pow(x, 5);
        if (M == VAniOut) return std::pow(x - 1, 5) + 1;
        if (u < 1) return std::pow(u, 5) / 2;
        return (std::pow(u - 2, 5) + 2) / 2;
    case VIntSinusoidal:
        if (M == VAniIn) return 1 - std::cos(x * Pi / 2);
        if (M == VAniOut) return std::sin(x * Pi / 2);
        return -(std::cos(Pi * x) - 1) / 2;
    case VIntExponential:
        if (M == VAniIn) return t == 0 ? 0 : std::pow(2, 10 * (x - 1));
        if (M == VAniOut) return t == d ? 1 : 1 - std::pow(2, -10 * x);
        if (t == 0) return 0;
        if (t == d) return 1;
        if (u < 1) return std::pow(2, 10 * (u - 1)) / 2;
        return (2 - std::pow(2, -10 * (u - 1))) / 2;
    case VIntnCircular:
        if (M == VAniIn) return -(std::sqrt(1 - x * x) - 1);
        if (M == VAniOut) return std::sqrt(1 - (x - 1) * (x - 1));
        if (u < 1) return -(std::sqrt(1 - u * u) - 1) / 2;
        return (std::sqrt(1 - (u - 2) * (u - 2)) + 1) / 2;
    case VIntElastic: {
        if (t == 0) return 0;
        const double p = (M == VAniInOut ? 0.45 : 0.3) * d;
        const double s = p / 4;
        if (M == VAniIn) {
            if (x == 1) return 1;
            const double v = x - 1;
            return -std::pow(2, 10 * v) * std::sin((v * d - s) * 2 * Pi / p);
        }
        if (M == VAniOut) {
            if (x == 1) return 1;
            return std::pow(2, -10 * x) * std::sin((x * d - s) * 2 * Pi / p) + 1;
        }
        if (u == 2) return 1;
        const double v = u - 1;
        if (u < 1) return -std::pow(2, 10 * v) * std::sin((v * d - s) * 2 * Pi / p) / 2;
        return std::pow(2, -10 * v) * std::sin((v * d - s) * 2 * Pi / p) / 2 + 1;
    }
    case VIntBack: {
        const double k = 1.70158;
        if (M == VAniIn) return x * x * ((k + 1) * x - k);
        if (M == VAniOut) {
            const double v = x - 1;
            return v * v * ((k + 1) * v + k) + 1;
        }
        const double k2 = k * 1.525;
        if (u < 1) return u * u * ((k2 + 1) * u - k2) / 2;
        const double v = u - 2;
        return (v * v * ((k2 + 1) * v + k2) + 2) / 2;
    }
    case VIntBounce:
        if (M == VAniIn) return 1 - BounceOut(1 - x);
        if (M == VAniOut) return BounceOut(x);
        if (x < 0.5) return (1 - BounceOut(1 - 2 * x)) / 2;
        return BounceOut(2 * x - 1) / 2 + 0.5;
    }
    return x;
}

} // namespace

// A handler may free the animation that called it. The destructor marks the innermost guard, and
// each guard passes the news outwards, so no caller touches the freed object afterwards.
// The guard's own destructor takes its address back out of the animation, which the compiler's
// dangling-pointer check cannot see.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
struct TVynUIAliveGuard {
    explicit TVynUIAliveGuard(TVynUIAnimation* A) : FA(A), FPrev(A->FDeadFlag) { A->FDeadFlag = &FDead; }
    ~TVynUIAliveGuard() {
        if (!FDead)
            FA->FDeadFlag = FPrev;
        else if (FPrev)
            *FPrev = true;
    }
    bool Dead() const { return FDead; }

private:
    TVynUIAnimation* FA;
    bool* FPrev;
    bool FDead = false;
};
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

std::vector<TNotifyEvent>& VynUIAnimateBeforeProcessHandlers() {
    return Unit().BeforeProcess;
}

std::vector<TNotifyEvent>& VynUIAnimateAfterProcessHandlers() {
    return Unit().AfterProcess;
}

TVynUIAnimateThread* VynUIAnimateThread(bool ARealTime) {
    return GSlots[SlotOf(ARealTime)];
}

Integer VynUIAnimateThreadCount() {
    return GThreadCount.load();
}

void VynUIStopAnimateThreads() {
    if (GFinalized) return;
    for (bool RealTime : {false, true}) {
        TVynUIAnimateThread*& Slot = GSlots[SlotOf(RealTime)];
        TVynUIAnimateThread* T = Slot;
        if (!T || T->Terminated()) continue;
        try {
            T->ClearMissions();
        } catch (...) {
            // Only an end handler can fail here, and whatever it left in the list is dropped when
            // the thread ends; that thread must be told to end all the same.
        }
        T->Terminate();
        T->ReStart();
        if (Slot == T) Slot = nullptr;
    }
}

bool VynUIEndAnimateThreads(Cardinal ATimeoutMs) {
    const UInt64 Deadline = GetTickCount64() + ATimeoutMs;
    for (;;) {
        // Again on every round: a last end handler may have started something on a new thread.
        VynUIStopAnimateThreads();
        if (GFinalized || GEngineThreads.load() == 0) return true;
        if (GetTickCount64() >= Deadline) return false;
        CheckSynchronize(10);
    }
}

// ---- TVynUIAnimation ------------------------------------------------------------------------------

TVynUIAnimation::TVynUIAnimation() = default;

TVynUIAnimation::~TVynUIAnimation() {
    if (FDeadFlag) *FDeadFlag = true;
    LeaveThread();
    if (GFinalized) return;
    // A thread that outlives its creator must not report an end to a freed object.
    for (TVynUIAnimateThread* T : Unit().LiveThreads) {
        if (T->FAppExitTarget == this) {
            T->FAppExitTarget = nullptr;
            T->OnAppExit = nullptr;
        }
    }
}

void TVynUIAnimation::LeaveThread() {
    if (FThread) FThread->Remove(this);
    FThread = nullptr;
}

Single TVynUIAnimation::Percent() const {
    if (!(FDuration > 0)) return 0;
    const double d = FDuration;
    const double t = std::clamp(static_cast<double>(FTime), 0.0, d);
    return static_cast<Single>(Ease(FInterpolation, FAnimationType, t, d));
}

void TVynUIAnimation::DoTick() {
    if (!OnTick) return;
    // A copy: the handler may free this animation together with its handler.
    TNotifyEvent H = OnTick;
    TVynUIAliveGuard G(this);
    try {
        H(this);
    } catch (...) {
        if (!G.Dead()) FRunning = false;
    }
}

void TVynUIAnimation::DoEnd() {
    if (AppClosing) return;
    DoAppExit(this);
}

void TVynUIAnimation::DoAppExit(TObject* Sender) {
    const UInt64 Run = FRunSerial;
    if (FEndedRun == Run) return; // this run's end has been reported
    FEndedRun = Run;
    TVynUIAliveGuard G(this);
    if (OnEnd) {
        TNotifyEvent H = OnEnd;
        H(this);
    }
    // A handler that started a new run leaves that one incomplete.
    if (!G.Dead() && FRunSerial == Run) FComplete = true;
}

bool TVynUIAnimation::DeliverTick(bool Final) {
    TVynUIAliveGuard G(this);
    // A handler may start a zero-length run, whose tick comes inside this one.
    const UInt64 OuterRun = FTickRun;
    const bool OuterFinal = FFinalTick;
    FTickRun = FRunSerial;
    FFinalTick = Final;
    DoTick();
    if (G.Dead()) return false;
    FTickRun = OuterRun;
    FFinalTick = OuterFinal;
    return true;
}

bool TVynUIAnimation::FinishTick(UInt64 Run, bool Ended) {
    // A handler that started a new run has replaced this one; the new one goes on by itself.
    if (FRunSerial != Run) return true;
    if (!Ended && FRunning) return false;
    LeaveThread();
    if (FEndTickDue) {
        FEndTickDue = false;
        // Like every tick, the last one sees its run running.
        FRunning = true;
        if (!DeliverTick(true)) return true;
        if (FRunSerial != Run) return true;
    }
    FRunning = false;
    DoEnd();
    return true;
}

TVynUIAnimateThread* TVynUIAnimation::GetAnimateThread(bool ACreate) {
    const Integer Index = SlotOf(FRealTime);
    TVynUIAnimateThread* T = GSlots[Index];
    if (!ACreate) return T;
    if (T && !T->Terminated()) return T;
    if (GFinalized) return nullptr;
    std::unique_ptr<TVynUIAnimateThread> New;
    try {
        New = std::make_unique<TVynUIAnimateThread>(FRealTime, true);
        New->OnTerminate = [Index](TObject* Sender) {
            if (!GFinalized && GSlots[Index] == Sender) GSlots[Index] = nullptr;
        };
        New->OnAppExit = [this](TObject* Sender) { DoAppExit(Sender); };
        New->FAppExitTarget = this;
        New->FEngineMade = true;
        ++GEngineThreads;
        GSlots[Index] = New.get();
        Unit().LiveThreads.push_back(New.get());
        New->Start();
    } catch (...) {
        // Never started: its teardown runs here and empties the slot again.
        New.reset();
        return nullptr;
    }
    return New.release();
}

void TVynUIAnimation::Start() {
    // A run that is still listed leaves its list first, so it is never listed twice.
    LeaveThread();
    const UInt64 Run = FRunSerial = ++GRunSerial;
    FEndTickDue = false;
    if (std::fabs(FDuration) < 0.001f) {
        FDelayTime = 0;
        FTime = (FInverse || FAutoReverse) ? 0 : 1;
        FDuration = 1;
        FRunning = true;
        FComplete = false;
        if (!DeliverTick(true) || FRunSerial != Run) return;
        FRunning = false;
        FTime = 0;
        FDuration = 0;
        try {
            DoEnd();
        } catch (...) {
            // Callers of Start do not expect an end handler's failure; the run is over regardless.
        }
        return;
    }
    FRunning = true;
    FComplete = false;
    FTime = FInverse ? FDuration : 0;
    TVynUIAnimateThread* T = nullptr;
    try {
        T = GetAnimateThread(true);
    } catch (...) {
        T = nullptr;
    }
    if (T && !T->Terminated() && T->FAnimates) {
        T->FAnimates->push_back(this);
        FThread = T;
        T->ReStart();
        return;
    }
    FRunning = false;
    try {
        DoEnd();
    } catch (...) {
        // As for the zero-length run: the caller of Start does not hear of end handler failures.
    }
}

void TVynUIAnimation::Stop(bool GoEnd) {
    if (!FRunning) return;
    LeaveThread();
    if (FTickRun == FRunSerial) {
        // From this run's own tick handler: the tick in progress ends the run once the handler
        // has returned, so the last tick does not nest inside it and the end comes once.
        FRunning = false;
        if (GoEnd && !FFinalTick) {
            FTime = FLoop ? 0 : FDuration;
            FEndTickDue = true;
        }
        return;
    }
    const UInt64 Run = FRunSerial;
    if (GoEnd) {
        FTime = FLoop ? 0 : FDuration;
        if (!DeliverTick(true) || FRunSerial != Run) return;
    }
    FRunning = false;
    DoEnd();
}

bool TVynUIAnimation::ProcessTick(Single DeltaTime) {
    if (!FRunning) return false;
    const UInt64 Run = FRunSerial;
    if (FDelayTime > 0) {
        FDelayTime -= DeltaTime;
        return false;
    }
    FTime = FInverse ? FTime - DeltaTime : FTime + DeltaTime;
    bool Ended = false;
    // One more pass is allowed while LoopTimes stays non-negative after counting this one.
    auto CountPass = [this, &Ended] {
        if (FLoopTimes >= 0) {
            --FLoopTimes;
            if (FLoopTimes < 0) Ended = true;
        }
    };
    if (FTime >= FDuration) {
        FTime = FDuration;
        if (FLoop) {
            CountPass();
            if (FAutoReverse) {
                FInverse = true;
                FTime = FDuration;
            } else {
                FTime = 0;
            }
        } else {
            Ended = true;
        }
    } else if (FTime <= 0) {
        FTime = 0;
        if (FLoop) {
            CountPass();
            if (FAutoReverse) {
                FInverse = false;
                FTime = 0;
            } else {
                FTime = FDuration;
            }
        } else {
            Ended = true;
        }
    }
    if (!DeliverTick(Ended)) return true;
    return FinishTick(Run, Ended);
}

// ---- TVynUIIntegerAnimation -----------------------------------------------------------------------

TVynUIIntegerAnimation::TVynUIIntegerAnimation() {
    FDuration = 0.2f;
}

Integer TVynUIIntegerAnimation::Value() const {
    // In double: the span of two Integers does not fit an Integer, and overshooting curves may leave
    // the Integer range altogether.
    const double V = static_cast<double>(FStartValue) +
                     (static_cast<double>(FStopValue) - static_cast<double>(FStartValue)) * Percent();
    const double Lo = std::numeric_limits<Integer>::min();
    const double Hi = std::numeric_limits<Integer>::max();
    return static_cast<Integer>(std::clamp(std::nearbyint(V), Lo, Hi));
}

// ---- TVynUITickCount ------------------------------------------------------------------------------

void TVynUITickCount::BeginGetMillisecond() {
    QueryPerformanceFrequency(FFrequency);
    QueryPerformanceCounter(FStartTick);
    FEndTick = FStartTick;
}

double TVynUITickCount::GetMillisecond() {
    QueryPerformanceCounter(FEndTick);
    if (FFrequency <= 0) return 0;
    return static_cast<double>(FEndTick - FStartTick) / static_cast<double>(FFrequency) * 1000.0;
}

double TVynUITickCount::GetStepValue(Integer ATotalMillisecond, Integer ATotalSpace, Integer AMinStepTime) {
    const double Elapsed = GetMillisecond();
    // A zero total time means the whole distance is due; a zero minimum step means no cap.
    double Step = ATotalMillisecond > 0
                      ? std::nearbyint(static_cast<double>(ATotalSpace) * Elapsed / ATotalMillisecond)
                      : static_cast<double>(ATotalSpace);
    if (AMinStepTime > 0) Step = std::min(Step, static_cast<double>(ATotalSpace) / AMinStepTime);
    return std::max(Step, 1.0);
}

void TVynUITickCount::Wait(double ATotalMillisecond, double ATotalSpace, double AStepValue, bool ASleep) {
    if (ATotalSpace == 0) return;
    const double Target = ATotalMillisecond / (ATotalSpace / AStepValue);
    if (!(Target > 0)) return;
    while (GetMillisecond() < Target) {
        if (ASleep) ::Sleep(1);
    }
}

void TVynUITickCount::SleepUntil(double AMillisecond) {
    if (FFrequency <= 0) return;
    const double Ticks = AMillisecond / 1000.0 * static_cast<double>(FFrequency);
    SleepUntilPerformanceCount(FStartTick + static_cast<Int64>(std::ceil(Ticks)));
}

// ---- TVynUIAnimateThread --------------------------------------------------------------------------

TVynUIAnimateThread::TVynUIAnimateThread(bool ARealTime, bool ACreateSuspended)
    : TThread(true), FEvent(std::make_unique<TEvent>(true, false)),
      FTick(std::make_unique<TVynUITickCount>()), FInterval(ARealTime ? 0 : 10), FRealTime(ARealTime),
      FAnimates(std::make_unique<std::vector<TVynUIAnimation*>>()),
      FLocker(std::make_unique<TCriticalSection>()) {
    ++GThreadCount;
    SetFreeOnTerminate(true);
    if (!ACreateSuspended) Start();
}

TVynUIAnimateThread::~TVynUIAnimateThread() {
    FLocker.reset();
    bool Done = false;
    try {
        Synchronize([this, &Done] {
            if (GFinalized) return;
            Done = true;
            Teardown();
        });
    } catch (...) {
        // A failing OnAppExit handler (the teardown's last step) or a failed hand-off: nothing may
        // leave a destructor, and without the hand-off the members are released below.
    }
    if (!Done) {
        // The UI side is finalised and never looks at these again.
        FAnimates.reset();
        FTick.reset();
        FEvent.reset();
    }
    --GThreadCount;
    if (FEngineMade) --GEngineThreads;
}

void TVynUIAnimateThread::Teardown() {
    for (TVynUIAnimateThread*& Slot : GSlots)
        if (Slot == this) Slot = nullptr;
    if (FAnimates) {
        // Nothing should be left; whatever is gets detached rather than pointing at a freed thread.
        for (TVynUIAnimation* A : *FAnimates) {
            A->FThread = nullptr;
            A->FRunning = false;
        }
        FAnimates.reset();
    }
    FTick.reset();
    FEvent.reset();
    std::erase(Unit().LiveThreads, this);
    if (AppClosing && OnAppExit) {
        TNotifyEvent H = OnAppExit;
        H(this);
    }
}

void TVynUIAnimateThread::ReStart() {
    if (FEvent) FEvent->SetEvent();
}

void TVynUIAnimateThread::ClearMissions() {
    if (!FAnimates) return;
    const std::vector<TVynUIAnimation*> Snapshot = *FAnimates;
    for (size_t i = Snapshot.size(); i > 0; --i) {
        TVynUIAnimation* A = Snapshot[i - 1];
        // Handlers of earlier stops may have freed or stopped this one.
        if (!FAnimates || !Contains(A)) continue;
        try {
            A->Stop(true);
        } catch (const std::exception&) {
            // One failing end handler does not keep the others from their last frame.
        }
    }
    if (!FAnimates) return;
    // Whatever a handler started meanwhile is dropped without events.
    for (TVynUIAnimation* A : *FAnimates) {
        A->FThread = nullptr;
        A->FRunning = false;
    }
    FAnimates->clear();
}

Integer TVynUIAnimateThread::Count() const {
    return FAnimates ? static_cast<Integer>(FAnimates->size()) : 0;
}

void TVynUIAnimateThread::Remove(TVynUIAnimation* A) {
    if (FAnimates) std::erase(*FAnimates, A);
}

bool TVynUIAnimateThread::Contains(const TVynUIAnimation* A) const {
    return FAnimates && std::find(FAnimates->begin(), FAnimates->end(), A) != FAnimates->end();
}

void TVynUIAnimateThread::DoBeforeProcess() {
    if (!GFinalized) CallHooks(Unit().BeforeProcess, this);
}

void TVynUIAnimateThread::DoAfterProcess() {
    if (!GFinalized) CallHooks(Unit().AfterProcess, this);
}

void TVynUIAnimateThread::ProcessFrame() {
    if (GFinalized || !FAnimates) return;
    DoBeforeProcess();
    {
        FLocker->Enter();
        struct TLeave {
            TCriticalSection* L;
            ~TLeave() { L->Leave(); }
        } Leave{FLocker.get()};
        const Single Delta = static_cast<Single>(FDeltaTime / 1000.0);
        // Handlers may start, stop or free animations of this list; work on what was listed when
        // the frame began and skip what has left or was started again since.
        struct TEntry {
            TVynUIAnimation* A;
            UInt64 Serial;
        };
        std::vector<TEntry> Snapshot;
        Snapshot.reserve(FAnimates->size());
        for (TVynUIAnimation* A : *FAnimates)
            Snapshot.push_back({A, A->FRunSerial});
        for (size_t i = Snapshot.size(); i > 0; --i) {
            TVynUIAnimation* A = Snapshot[i - 1].A;
            if (!Contains(A) || A->FRunSerial != Snapshot[i - 1].Serial) continue;
            if (!A->Running()) {
                // Its owner cleared Running: it would otherwise keep this thread alive for ever.
                Remove(A);
                A->FThread = nullptr;
                continue;
            }
            try {
                if (A->ProcessTick(Delta) && Contains(A) && !A->Running()) {
                    Remove(A);
                    A->FThread = nullptr;
                }
            } catch (const std::exception&) {
                if (Contains(A)) {
                    Remove(A);
                    A->FThread = nullptr;
                }
            }
        }
        if (FAnimates->empty() && !Terminated()) FWaitForNewMission = true;
    }
    DoAfterProcess();
}

void TVynUIAnimateThread::TerminateWhenIdle() {
    if (GFinalized || !FAnimates) return;
    if (!Terminated() && FAnimates->empty()) Terminate();
}

void TVynUIAnimateThread::Execute() {
    FTick->BeginGetMillisecond();
    while (!Terminated()) {
        if (FTime == 0) FTime = FTick->GetMillisecond();
        if (!FRealTime && !Terminated()) ::Sleep(static_cast<Cardinal>(FInterval));
        const double Now = FTick->GetMillisecond();
        if (FRealTime && Now - FTime < 10) {
            // Frames at least 10 ms apart, as evenly as a spin would give them but without one: an
            // exact sleep to the moment the next frame is due, measured from the last one.
            FTick->SleepUntil(FTime + 10);
            continue;
        }
        FDeltaTime = Now - FTime;
        FTime = Now;
        FWaitForNewMission = false;
        try {
            Synchronize([this] { ProcessFrame(); });
        } catch (...) {
            // A handler's failure that the frame step let through: it never ends the thread, whose
            // other animations still need their frames.
        }
        if (FWaitForNewMission) {
            if (FEvent) FEvent->ResetEvent();
            FTime = 0;
            FDeltaTime = 0;
        }
        try {
            Synchronize([this] { TerminateWhenIdle(); });
        } catch (...) {
            // Only the hand-off itself can fail (out of memory); the next frame asks again.
        }
    }
}
