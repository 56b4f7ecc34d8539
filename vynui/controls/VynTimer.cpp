#include "vynui/controls/VynTimer.h"

#include "platform/ui/Application.h"
#include "platform/ui/Windows.h"

#include <atomic>
#include <chrono>
#include <vector>

namespace {

UInt64 ClockNow() {
    return TimerClock()->NowMs();
}

std::atomic<Integer> GTimerThreads{0};

// Workers whose timer was freed by its own handler (UI thread only). Never destroyed: joining
// belongs to the program's end path, not to static destruction.
std::vector<std::unique_ptr<TTimerThread>>& Orphans() {
    static auto* List = new std::vector<std::unique_ptr<TTimerThread>>;
    return *List;
}

// Joins the orphans whose last tick is over; their loops end as soon as it is, so this is quick.
bool JoinOrphans() {
    std::vector<std::unique_ptr<TTimerThread>> done;
    std::vector<std::unique_ptr<TTimerThread>>& list = Orphans();
    for (auto it = list.begin(); it != list.end();) {
        if ((*it)->FTickOver) {
            done.push_back(std::move(*it));
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    done.clear();
    return list.empty();
}

} // namespace

Integer VynUITimerThreadCount() {
    return GTimerThreads.load();
}

bool VynUIEndTimerThreads() {
    return JoinOrphans();
}

// ---- TTimerThread -------------------------------------------------------------------------------

TTimerThread::TTimerThread(TVynTimer* AOwner, Cardinal AInterval, UInt64 StartMs, TThreadPriority APriority)
    : TThread(true), OwnerTimer(AOwner), Interval(AInterval), FStartMs(StartMs) {
    ++GTimerThreads;
    SetPriority(APriority);
    Start();
}

TTimerThread::~TTimerThread() {
    Terminate();
    // Its loop uses our members.
    if (Started()) WaitFor();
    --GTimerThreads;
}

void TTimerThread::TerminatedSet() {
    std::lock_guard<std::mutex> L(FLock);
    FWake.notify_all();
}

void TTimerThread::ChangeInterval(Cardinal AInterval, UInt64 StartMs) {
    std::lock_guard<std::mutex> L(FLock);
    Interval = AInterval;
    FStartMs = StartMs;
    Status = TS_CHANGEINTERVAL;
    FWake.notify_all();
}

void TTimerThread::Disable() {
    std::lock_guard<std::mutex> L(FLock);
    Enabled = false;
    Status = TS_DISABLE;
    FWake.notify_all();
}

bool TTimerThread::Revive(UInt64 StartMs) {
    std::lock_guard<std::mutex> L(FLock);
    if (FEnded) return false;
    Enabled = true;
    FStartMs = StartMs;
    Status = TS_CHANGEENABLED;
    FWake.notify_all();
    return true;
}

void TTimerThread::NextWaitFrom(UInt64 StartMs) {
    std::lock_guard<std::mutex> L(FLock);
    FStartMs = StartMs;
}

void TTimerThread::Detach() {
    OwnerTimer = nullptr;
    Terminate();
}

bool TTimerThread::WaitInterval(std::unique_lock<std::mutex>& L) {
    for (;;) {
        if (Terminated() || !Enabled || Status != TS_ENABLE) return false;
        if (Interval == 0) {
            FWake.wait(L);
            continue;
        }
        TTimerClock* clock = TimerClock();
        const UInt64 now = clock->NowMs();
        const UInt64 due = FStartMs + Interval;
        if (now >= due) return true;
        // A stepped clock moves without waking us: look at it again shortly.
        const UInt64 ms = clock->IsReal() ? due - now : 1;
        FWake.wait_for(L, std::chrono::milliseconds(ms));
    }
}

void TTimerThread::Execute() {
    std::unique_lock<std::mutex> L(FLock);
    while (!Terminated() && Enabled) {
        // A change ends the wait; the next one runs with the new interval from its new start.
        Status = TS_ENABLE;
        if (!WaitInterval(L)) continue;
        L.unlock();
        bool ran = false;
        try {
            ran = RunOnMainThread(
                [this] {
                    if (OwnerTimer) OwnerTimer->Tick();
                    if (FOrphan) {
                        // The timer is gone; once this call returns our loop ends, and the join
                        // queued behind it finds us done.
                        FTickOver = true;
                        QueueOnMainThread([] { JoinOrphans(); }, nullptr);
                    }
                },
                this);
        } catch (...) {
            // The tick absorbs its handler's errors; anything else means the hand-over is gone.
        }
        L.lock();
        // Not run: the timer is going and took its waiting tick back.
        if (!ran) break;
    }
    FEnded = true;
}

// ---- TVynTimer ----------------------------------------------------------------------------------

TVynTimer::TVynTimer(TComponent* AOwner) : TComponent(AOwner) {}

TVynTimer::~TVynTimer() {
    if (FDeadFlag) *FDeadFlag = true;
    if (!FTimerThread) return;
    FTimerThread->Detach();
    CancelMainThreadCalls(FTimerThread.get());
    if (FInTick) {
        // Freed by our own handler: the worker waits for that handler to return, so it cannot be
        // joined here. It is handed over and joined once the tick is over (or at the program's end).
        FTimerThread->FOrphan = true;
        Orphans().push_back(std::move(FTimerThread));
        return;
    }
    FTimerThread.reset();
}

void TVynTimer::SetEnabled(bool Value) {
    if (Value == FEnabled) return;
    FEnabled = Value;
    if (Value) {
        const UInt64 now = ClockNow();
        if (FTimerThread && FTimerThread->Revive(now)) return;
        DropThread(); // one that has ended already
        FTimerThread = std::make_unique<TTimerThread>(this, FInterval, now, FThreadPriority);
        return;
    }
    if (!FTimerThread) return;
    FTimerThread->Disable();
    // Inside our own tick the worker waits for us; it ends by itself once the tick is over.
    if (!FInTick) DropThread();
}

void TVynTimer::SetInterval(Cardinal Value) {
    if (Value == FInterval) return;
    FInterval = Value;
    if (FTimerThread) FTimerThread->ChangeInterval(Value, ClockNow());
}

void TVynTimer::DropThread() {
    if (!FTimerThread) return;
    // A tick still queued for us is dropped, and the worker, told to stop, ends.
    CancelMainThreadCalls(FTimerThread.get());
    FTimerThread.reset();
}

void TVynTimer::Loaded() {
    TComponent::Loaded();
}

void TVynTimer::Timer() {
    if (OnTimer) OnTimer(this);
}

void TVynTimer::Tick() {
    // Switched off while the tick was on its way.
    if (!FEnabled) return;
    bool dead = false;
    FDeadFlag = &dead;
    FInTick = true;
    try {
        Timer();
    } catch (...) {
        // A failing handler would fail again on every tick: stop, and let the application report it.
        if (!dead) SetEnabled(false);
        if (Application) Application->HandleException(dead ? nullptr : this);
    }
    if (dead) return;
    FDeadFlag = nullptr;
    FInTick = false;
    // The next wait starts when the handler is done, measured here on the UI thread.
    if (FTimerThread) FTimerThread->NextWaitFrom(ClockNow());
}
