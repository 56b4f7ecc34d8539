#pragma once
// Threads, events, locks, clocks, and the main thread's queue of calls.
//
// The UI thread owns every UI object. Other threads reach it through one queue: Synchronize and
// Queue put calls on it, the window layer puts cross-thread sends and posted messages on it, and the
// message loop (or CheckSynchronize where no loop runs) drains it. Whoever waits for the main thread
// installs a wake hook so a push ends that wait at once.

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

using TNotifyEvent = std::function<void(TObject* Sender)>;

constexpr Cardinal INFINITE = 0xFFFFFFFF;

// The kernel's id of a thread (gettid); comparable with GetCurrentThreadId().
using TThreadID = UInt64;

TThreadID GetCurrentThreadId();
// The thread that started the program (the one running static initialisation).
TThreadID MainThreadID();
bool IsMainThread();

// ---- clocks ---------------------------------------------------------------------------------------

void Sleep(Cardinal Milliseconds);
// Milliseconds on the monotonic clock; the 32-bit form wraps after about 49.7 days.
DWORD GetTickCount();
UInt64 GetTickCount64();
// Nanosecond ticks on the monotonic clock; the frequency is therefore 1e9.
bool QueryPerformanceCounter(Int64& Count);
bool QueryPerformanceFrequency(Int64& Frequency);
// Sleeps until the performance counter reads at least Deadline (an absolute time, so a frame loop
// keeps its pace however long each wake-up took); returns at once when that time has passed.
void SleepUntilPerformanceCount(Int64 Deadline);

// ---- TEvent, TCriticalSection ---------------------------------------------------------------------

enum TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError, wrIOCompletion };

class TEvent : public TObject {
public:
    // Manual reset: stays signalled until ResetEvent, releasing every waiter. Auto reset: one waiter
    // (or the next WaitFor) takes the signal and the event is unsignalled again.
    explicit TEvent(bool ManualReset = true, bool InitialState = false);
    void SetEvent();
    void ResetEvent();
    TWaitResult WaitFor(Cardinal Timeout = INFINITE);

private:
    std::mutex FMutex;
    std::condition_variable FCond;
    bool FManualReset;
    bool FSignaled;
};

// Recursive, like the Windows critical section it stands for.
class TCriticalSection : public TObject {
public:
    void Enter() { FMutex.lock(); }
    void Leave() { FMutex.unlock(); }
    bool TryEnter() { return FMutex.try_lock(); }
    void Acquire() { Enter(); }
    void Release() { Leave(); }

private:
    std::recursive_mutex FMutex;
};

// ---- TThread --------------------------------------------------------------------------------------

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

using TThreadMethod = std::function<void()>;

class TThread : public TObject {
public:
    // C++ builds a derived object after its base, so a thread must not enter Execute from the base
    // constructor: create suspended and call Start() at the end of the most-derived constructor
    // ("created running"). CreateSuspended = false is refused with EThread for that reason.
    explicit TThread(bool CreateSuspended = true);
    // Deleting a thread that still runs terminates it and waits for it. A derived class whose
    // Execute uses its own members must do Terminate(); WaitFor() in its own destructor, because
    // those members are gone by the time this one runs. Never delete a FreeOnTerminate thread.
    ~TThread() override;

    // Starts a thread created suspended; EThread when it was started already.
    void Start();
    // Sets Terminated (Execute is expected to look at it) and calls TerminatedSet.
    void Terminate();
    bool Terminated() const { return FTerminated.load(std::memory_order_acquire); }
    // Waits until the thread has ended (after OnTerminate) and answers ReturnValue. On the UI thread
    // the wait keeps running synchronized calls and cross-thread sends, so a thread that
    // synchronizes on its way out cannot deadlock it. EThread for a thread that was never started,
    // for a FreeOnTerminate thread (it may be gone at any moment) and for the thread itself.
    Integer WaitFor();

    bool FreeOnTerminate() const { return FFreeOnTerminate.load(); }
    void SetFreeOnTerminate(bool Value) { FFreeOnTerminate.store(Value); }

    // tpIdle asks for SCHED_IDLE; where the kernel refuses it, nice 19. The others are nice values:
    // tpLowest 10, tpLower 5, tpNormal 0, tpHigher -5, tpHighest -10, tpTimeCritical -20. Raising
    // above normal needs privileges; a refused change keeps the old scheduling silently. Applied at
    // once on a running thread, and as the thread's first step when set before Start.
    TThreadPriority Priority() const { return FPriority.load(); }
    void SetPriority(TThreadPriority Value);

    // True once Execute and OnTerminate are over.
    bool Finished() const { return FFinished.load(std::memory_order_acquire); }
    bool Started() const { return FStarted.load(std::memory_order_acquire); }
    // 0 until the thread runs.
    TThreadID ThreadID() const { return FThreadID.load(std::memory_order_acquire); }
    // What escaped Execute, if anything; the thread ends quietly and the program goes on.
    std::exception_ptr FatalException() const;

    // Called on the UI thread (through Synchronize) after Execute, with the thread as sender.
    TNotifyEvent OnTerminate;

    // Runs Method on the UI thread and waits for it; on the UI thread it simply calls it. An
    // exception from Method is raised again in the calling thread.
    void Synchronize(TThreadMethod Method) { Synchronize(this, std::move(Method)); }
    static void Synchronize(TThread* AThread, TThreadMethod Method);
    // Runs Method on the UI thread later, without waiting; on the UI thread it calls it at once.
    void Queue(TThreadMethod Method) { Queue(this, std::move(Method)); }
    static void Queue(TThread* AThread, TThreadMethod Method);
    // Like Queue, but defers even when called on the UI thread.
    static void ForceQueue(TThread* AThread, TThreadMethod Method);
    // Drops the calls AThread queued that have not run yet.
    static void RemoveQueuedEvents(TThread* AThread);

    // The TThread running the calling thread; nullptr on threads this class did not start.
    static TThread* CurrentThread();
    static void Yield();
    static void Sleep(Cardinal Milliseconds) { ::Sleep(Milliseconds); }

protected:
    virtual void Execute() = 0;
    // Fires OnTerminate on the UI thread; called on the thread after Execute.
    virtual void DoTerminate();
    // Called by Terminate, on the calling thread: wake whatever Execute sleeps on.
    virtual void TerminatedSet() {}

    Integer ReturnValue() const { return FReturnValue; }
    void SetReturnValue(Integer Value) { FReturnValue = Value; }

private:
    void ThreadProc();
    void ApplyPriority();

    std::thread FHandle;
    std::atomic<bool> FStarted{false};
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FFinished{false};
    std::atomic<bool> FFreeOnTerminate{false};
    std::atomic<TThreadPriority> FPriority{tpNormal};
    std::atomic<TThreadID> FThreadID{0};
    mutable std::mutex FLock; // guards FFatalException, the native handle and the start
    std::condition_variable FFinishedCond;
    std::exception_ptr FFatalException;
    Integer FReturnValue = 0;
    uintptr_t FNativeHandle = 0; // pthread_t of the running thread, under FLock
};

// ---- the main thread's queue ----------------------------------------------------------------------
//
// Two lanes under one lock. The call lane holds Synchronize and Queue calls and the window layer's
// cross-thread sends, first in first out; it is always drained before anything else, so a blocked
// sender is served even inside nested message loops. The post lane holds posted messages as plain
// data (the window layer gives them meaning).

// A posted message as the queue keeps it: Wnd is the window layer's handle.
struct TPostedMessage {
    void* Wnd = nullptr;
    Cardinal Msg = 0;
    uintptr_t WParam = 0;
    intptr_t LParam = 0;
    DWORD Time = 0;
};

// Runs every call waiting in the call lane (also those added meanwhile) on the main thread (EThread
// anywhere else); when the lane is empty, first waits up to TimeoutMs for one. Answers whether
// anything ran. Posted messages are not touched.
bool CheckSynchronize(Cardinal TimeoutMs = 0);

// The hook a waiting main thread installs (the message loop's backend); called after every push, on
// the pushing thread. nullptr removes it.
using TWakeMainThreadProc = std::function<void()>;
void SetWakeMainThread(TWakeMainThreadProc Proc);
// Calls the hook and ends a WaitForMainThreadWork in progress.
void WakeMainThread();

// Blocks the calling thread until Proc has run on the main thread (called from the main thread it
// just runs Proc). Target tags the call so CancelMainThreadCalls can release it unrun; answers
// whether Proc ran. An exception from Proc is raised again here.
bool RunOnMainThread(std::function<void()> Proc, const void* Target = nullptr);
// Puts Proc on the call lane without waiting; Owner tags it for RemoveQueuedEvents.
void QueueOnMainThread(std::function<void()> Proc, const void* Owner = nullptr);
// Removes the waiting calls tagged Target (blocked senders return with false) and drops queued
// calls tagged Target.
void CancelMainThreadCalls(const void* Target);

void PostToMainThread(const TPostedMessage& M);
// Drops the posted messages for Wnd (its window is gone).
void RemovePostedMessages(const void* Wnd);
// Takes the first posted message Match accepts (nullptr: the first one); false when none.
bool TakePostedMessage(TPostedMessage& Out, const std::function<bool(const TPostedMessage&)>& Match = {},
                       bool Remove = true);
bool HasPendingCalls();
bool HasPostedMessages();

// Waits up to TimeoutMs until there is a call (or, with Posts, a posted message) or WakeMainThread
// was called since the last wait; answers false on time-out.
bool WaitForMainThreadWork(Cardinal TimeoutMs, bool Posts = true);
