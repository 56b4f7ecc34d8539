#include "platform/rtl/Threads.h"

#include <cerrno>
#include <chrono>
#include <deque>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

// ---- thread ids and clocks ------------------------------------------------------------------------

TThreadID GetCurrentThreadId() {
    thread_local const TThreadID Id = static_cast<TThreadID>(::syscall(SYS_gettid));
    return Id;
}

// On Linux the first thread's id is the process id, which holds however early we are asked.
TThreadID MainThreadID() {
    return static_cast<TThreadID>(::getpid());
}

bool IsMainThread() {
    return GetCurrentThreadId() == MainThreadID();
}

void Sleep(Cardinal Milliseconds) {
    if (Milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
}

static Int64 MonotonicNs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<Int64>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

UInt64 GetTickCount64() {
    return static_cast<UInt64>(MonotonicNs() / 1000000);
}
DWORD GetTickCount() {
    return static_cast<DWORD>(GetTickCount64());
}

bool QueryPerformanceCounter(Int64& Count) {
    Count = MonotonicNs();
    return true;
}

bool QueryPerformanceFrequency(Int64& Frequency) {
    Frequency = 1000000000;
    return true;
}

void SleepUntilPerformanceCount(Int64 Deadline) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(Deadline / 1000000000);
    ts.tv_nsec = static_cast<long>(Deadline % 1000000000);
    if (ts.tv_nsec < 0 || ts.tv_sec < 0) return;
    // A signal cuts the sleep short; the deadline stays where it was.
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

// ---- TEvent -------------------------------------------------------------------------------------------

TEvent::TEvent(bool ManualReset, bool InitialState) : FManualReset(ManualReset), FSignaled(InitialState) {}

void TEvent::SetEvent() {
    // Notified under the lock: a released waiter may free the event as soon as it returns.
    std::lock_guard<std::mutex> L(FMutex);
    FSignaled = true;
    if (FManualReset)
        FCond.notify_all();
    else
        FCond.notify_one();
}

void TEvent::ResetEvent() {
    std::lock_guard<std::mutex> L(FMutex);
    FSignaled = false;
}

TWaitResult TEvent::WaitFor(Cardinal Timeout) {
    std::unique_lock<std::mutex> L(FMutex);
    auto Ready = [this] { return FSignaled; };
    if (Timeout == INFINITE)
        FCond.wait(L, Ready);
    else if (!FCond.wait_for(L, std::chrono::milliseconds(Timeout), Ready))
        return wrTimeout;
    if (!FManualReset) FSignaled = false;
    return wrSignaled;
}

// ---- the main thread's queue ----------------------------------------------------------------------

namespace {

// A blocked caller waits on its own record; the UI thread completes it under its lock, so the
// caller cannot return (and take the record off its stack) before the UI thread is done with it.
struct TCallWaiter {
    std::mutex M;
    std::condition_variable C;
    bool Done = false;
    bool Ran = false;
    std::exception_ptr Error;

    void Complete(bool ran, std::exception_ptr error) {
        std::lock_guard<std::mutex> L(M);
        Done = true;
        Ran = ran;
        Error = std::move(error);
        C.notify_one();
    }
};

struct TCallEntry {
    std::function<void()> Proc;
    const void* Tag = nullptr;
    TCallWaiter* Waiter = nullptr; // nullptr: queued, nobody waits
};

struct TMainQueue {
    std::mutex M;
    std::condition_variable C;
    std::deque<TCallEntry> Calls;
    std::deque<TPostedMessage> Posts;
    bool WakePending = false;
    std::shared_ptr<TWakeMainThreadProc> Hook;
};

// Never destroyed: threads still running at exit may push to it.
TMainQueue& Q() {
    static TMainQueue* Queue = new TMainQueue;
    return *Queue;
}

void CallHook(const std::shared_ptr<TWakeMainThreadProc>& Hook) {
    if (Hook && *Hook) (*Hook)();
}

void PushCall(TCallEntry E) {
    TMainQueue& q = Q();
    std::shared_ptr<TWakeMainThreadProc> Hook;
    {
        std::lock_guard<std::mutex> L(q.M);
        q.Calls.push_back(std::move(E));
        Hook = q.Hook;
    }
    q.C.notify_all();
    CallHook(Hook);
}

// Waits on the queue's condition until Ready() holds (checked under the lock) or the time is up.
template <class TPred> bool WaitQueue(Cardinal TimeoutMs, TPred Ready) {
    TMainQueue& q = Q();
    std::unique_lock<std::mutex> L(q.M);
    if (TimeoutMs == INFINITE) {
        q.C.wait(L, [&] { return Ready(q); });
        return true;
    }
    return q.C.wait_for(L, std::chrono::milliseconds(TimeoutMs), [&] { return Ready(q); });
}

void NotifyQueueWaiters() {
    TMainQueue& q = Q();
    { std::lock_guard<std::mutex> L(q.M); }
    q.C.notify_all();
}

} // namespace

bool CheckSynchronize(Cardinal TimeoutMs) {
    // Calls meant for the UI thread must never run anywhere else.
    if (!IsMainThread()) throw EThread("CheckSynchronize called from a thread other than the main thread");
    TMainQueue& q = Q();
    if (TimeoutMs != 0 && !HasPendingCalls())
        WaitQueue(TimeoutMs, [](TMainQueue& qq) { return !qq.Calls.empty(); });
    bool Any = false;
    for (;;) {
        TCallEntry E;
        {
            std::lock_guard<std::mutex> L(q.M);
            if (q.Calls.empty()) break;
            E = std::move(q.Calls.front());
            q.Calls.pop_front();
        }
        Any = true;
        if (E.Waiter) {
            std::exception_ptr Error;
            try {
                E.Proc();
            } catch (...) {
                Error = std::current_exception();
            }
            E.Waiter->Complete(true, std::move(Error));
        } else {
            // Nobody waits for a queued call: what it raises belongs to the loop that ran it.
            E.Proc();
        }
    }
    return Any;
}

void SetWakeMainThread(TWakeMainThreadProc Proc) {
    auto Hook = Proc ? std::make_shared<TWakeMainThreadProc>(std::move(Proc)) : nullptr;
    TMainQueue& q = Q();
    std::lock_guard<std::mutex> L(q.M);
    q.Hook = std::move(Hook);
}

void WakeMainThread() {
    TMainQueue& q = Q();
    std::shared_ptr<TWakeMainThreadProc> Hook;
    {
        std::lock_guard<std::mutex> L(q.M);
        q.WakePending = true;
        Hook = q.Hook;
    }
    q.C.notify_all();
    CallHook(Hook);
}

bool RunOnMainThread(std::function<void()> Proc, const void* Target) {
    if (IsMainThread()) {
        Proc();
        return true;
    }
    TCallWaiter W;
    PushCall(TCallEntry{std::move(Proc), Target, &W});
    std::unique_lock<std::mutex> L(W.M);
    W.C.wait(L, [&] { return W.Done; });
    if (W.Error) std::rethrow_exception(W.Error);
    return W.Ran;
}

void QueueOnMainThread(std::function<void()> Proc, const void* Owner) {
    PushCall(TCallEntry{std::move(Proc), Owner, nullptr});
}

void CancelMainThreadCalls(const void* Target) {
    if (!Target) return;
    std::vector<TCallWaiter*> Release;
    std::deque<TCallEntry> Dropped; // destroyed outside the lock: a closure may own anything
    {
        TMainQueue& q = Q();
        std::lock_guard<std::mutex> L(q.M);
        for (auto It = q.Calls.begin(); It != q.Calls.end();) {
            if (It->Tag == Target) {
                if (It->Waiter) Release.push_back(It->Waiter);
                Dropped.push_back(std::move(*It));
                It = q.Calls.erase(It);
            } else {
                ++It;
            }
        }
    }
    for (TCallWaiter* W : Release)
        W->Complete(false, nullptr);
}

void PostToMainThread(const TPostedMessage& M) {
    TMainQueue& q = Q();
    std::shared_ptr<TWakeMainThreadProc> Hook;
    {
        std::lock_guard<std::mutex> L(q.M);
        q.Posts.push_back(M);
        Hook = q.Hook;
    }
    q.C.notify_all();
    CallHook(Hook);
}

void RemovePostedMessages(const void* Wnd) {
    TMainQueue& q = Q();
    std::lock_guard<std::mutex> L(q.M);
    std::erase_if(q.Posts, [&](const TPostedMessage& P) { return P.Wnd == Wnd; });
}

bool TakePostedMessage(TPostedMessage& Out, const std::function<bool(const TPostedMessage&)>& Match,
                       bool Remove) {
    TMainQueue& q = Q();
    std::lock_guard<std::mutex> L(q.M);
    for (auto It = q.Posts.begin(); It != q.Posts.end(); ++It) {
        if (!Match || Match(*It)) {
            Out = *It;
            if (Remove) q.Posts.erase(It);
            return true;
        }
    }
    return false;
}

bool HasPendingCalls() {
    TMainQueue& q = Q();
    std::lock_guard<std::mutex> L(q.M);
    return !q.Calls.empty();
}

bool HasPostedMessages() {
    TMainQueue& q = Q();
    std::lock_guard<std::mutex> L(q.M);
    return !q.Posts.empty();
}

bool WaitForMainThreadWork(Cardinal TimeoutMs, bool Posts) {
    bool Got = WaitQueue(TimeoutMs, [Posts](TMainQueue& q) {
        return !q.Calls.empty() || (Posts && !q.Posts.empty()) || q.WakePending;
    });
    TMainQueue& q = Q();
    std::lock_guard<std::mutex> L(q.M);
    q.WakePending = false;
    return Got;
}

// ---- TThread ----------------------------------------------------------------------------------------

namespace {
thread_local TThread* GCurrentThread = nullptr;

int NiceFor(TThreadPriority P) {
    switch (P) {
    case tpIdle:
        return 19;
    case tpLowest:
        return 10;
    case tpLower:
        return 5;
    case tpNormal:
        return 0;
    case tpHigher:
        return -5;
    case tpHighest:
        return -10;
    case tpTimeCritical:
        return -20;
    }
    return 0;
}

// Scheduling of one running thread. Refusals (EPERM for raising, a kernel without SCHED_IDLE)
// leave it as it was; the program never depends on its priority.
void ApplySchedule(pthread_t Handle, TThreadID Tid, TThreadPriority P) {
    sched_param Param{};
    Param.sched_priority = 0;
    if (P == tpIdle && ::pthread_setschedparam(Handle, SCHED_IDLE, &Param) == 0) return;
    int Policy = 0;
    sched_param Cur{};
    if (::pthread_getschedparam(Handle, &Policy, &Cur) == 0 && Policy != SCHED_OTHER)
        ::pthread_setschedparam(Handle, SCHED_OTHER, &Param);
    // Linux keeps nice values per thread, addressed by the thread's id.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(Tid), NiceFor(P));
}
} // namespace

TThread::TThread(bool CreateSuspended) {
    if (!CreateSuspended)
        throw EThread("Create the thread suspended and call Start at the end of its constructor");
}

TThread::~TThread() {
    if (!FHandle.joinable()) return;
    if (FHandle.get_id() == std::this_thread::get_id()) {
        // A thread freeing itself on its way out.
        FHandle.detach();
        return;
    }
    if (!Finished()) {
        Terminate();
        try {
            WaitFor();
        } catch (...) {
            // A destructor must not throw; the join below still waits for the thread to end.
        }
    }
    FHandle.join();
}

void TThread::Start() {
    std::unique_lock<std::mutex> L(FLock);
    if (FStarted.load() || FFinished.load())
        throw EThread("Cannot call Start on a running or finished thread");
    FStarted.store(true, std::memory_order_release);
    FHandle = std::thread([this] { ThreadProc(); });
}

void TThread::Terminate() {
    FTerminated.store(true, std::memory_order_release);
    TerminatedSet();
}

void TThread::ApplyPriority() {
    if (FNativeHandle)
        ApplySchedule(static_cast<pthread_t>(FNativeHandle), FThreadID.load(), FPriority.load());
}

void TThread::SetPriority(TThreadPriority Value) {
    std::lock_guard<std::mutex> L(FLock);
    if (FPriority.exchange(Value) == Value) return;
    ApplyPriority();
}

std::exception_ptr TThread::FatalException() const {
    std::lock_guard<std::mutex> L(FLock);
    return FFatalException;
}

void TThread::ThreadProc() {
    {
        // Start holds FLock until FHandle is assigned, so this also waits for that.
        std::lock_guard<std::mutex> L(FLock);
        FThreadID.store(GetCurrentThreadId(), std::memory_order_release);
        FNativeHandle = static_cast<uintptr_t>(::pthread_self());
        if (FPriority.load() != tpNormal) ApplyPriority();
    }
    GCurrentThread = this;
    try {
        // Terminated before it ever ran: there is nothing left to do.
        if (!Terminated()) Execute();
    } catch (...) {
        std::lock_guard<std::mutex> L(FLock);
        FFatalException = std::current_exception();
    }
    const bool FreeThread = FFreeOnTerminate.load();
    try {
        DoTerminate();
    } catch (...) {
        // An OnTerminate that raises must not take the process down with the thread.
    }
    {
        std::lock_guard<std::mutex> L(FLock);
        FNativeHandle = 0;
        FFinished.store(true, std::memory_order_release);
        FFinishedCond.notify_all();
    }
    NotifyQueueWaiters();
    GCurrentThread = nullptr;
    if (FreeThread) delete this;
}

void TThread::DoTerminate() {
    if (OnTerminate) Synchronize([this] { OnTerminate(this); });
}

Integer TThread::WaitFor() {
    if (!Started()) throw EThread("Cannot wait for a thread that was never started");
    if (FFreeOnTerminate.load()) throw EThread("Cannot wait for a thread that frees itself");
    if (FHandle.get_id() == std::this_thread::get_id()) throw EThread("A thread cannot wait for itself");
    if (IsMainThread()) {
        // Keep serving the thread's synchronized calls while waiting for it.
        while (!Finished()) {
            CheckSynchronize(0);
            WaitQueue(INFINITE, [this](TMainQueue& q) { return !q.Calls.empty() || Finished(); });
        }
    } else {
        std::unique_lock<std::mutex> L(FLock);
        FFinishedCond.wait(L, [this] { return Finished(); });
    }
    return FReturnValue;
}

void TThread::Synchronize(TThread* AThread, TThreadMethod Method) {
    if (!Method) return;
    RunOnMainThread(std::move(Method), AThread);
}

void TThread::Queue(TThread* AThread, TThreadMethod Method) {
    if (!Method) return;
    if (IsMainThread()) {
        Method();
        return;
    }
    QueueOnMainThread(std::move(Method), AThread);
}

void TThread::ForceQueue(TThread* AThread, TThreadMethod Method) {
    if (Method) QueueOnMainThread(std::move(Method), AThread);
}

void TThread::RemoveQueuedEvents(TThread* AThread) {
    if (!AThread) return;
    std::deque<TCallEntry> Dropped;
    TMainQueue& q = Q();
    std::lock_guard<std::mutex> L(q.M);
    for (auto It = q.Calls.begin(); It != q.Calls.end();) {
        if (It->Tag == AThread && !It->Waiter) {
            Dropped.push_back(std::move(*It));
            It = q.Calls.erase(It);
        } else {
            ++It;
        }
    }
}

TThread* TThread::CurrentThread() {
    return GCurrentThread;
}

void TThread::Yield() {
    std::this_thread::yield();
}
