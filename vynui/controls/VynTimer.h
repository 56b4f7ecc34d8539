#pragma once
// A timer whose ticks are made by a sleeping worker thread and handed to the UI thread one at a
// time: the worker waits while the handler runs, so ticks never overlap, and a handler may change
// the interval or switch the timer off, which the very next wait obeys.
//
// The worker lives only while the timer is enabled. Waits are measured on the window layer's timer
// clock, so a test that steps that clock steps these timers too.

#include "platform/rtl/Classes.h"
#include "platform/rtl/Threads.h"

#include <condition_variable>
#include <memory>
#include <mutex>

class TVynTimer;

// What the timer last asked of its worker; anything but TS_ENABLE ends the running wait.
enum TTimerStatus { TS_ENABLE, TS_CHANGEINTERVAL, TS_CHANGEENABLED, TS_DISABLE, TS_SETONTIMER };

class TTimerThread : public TThread {
public:
    // Starts waiting Interval ms from StartMs (on the timer clock) at once.
    TTimerThread(TVynTimer* AOwner, Cardinal AInterval, UInt64 StartMs, TThreadPriority APriority);
    ~TTimerThread() override;

    // All on the UI thread. The next wait runs Interval from StartMs.
    void ChangeInterval(Cardinal AInterval, UInt64 StartMs);
    void Disable();
    // Enables a worker that has not ended yet; false when it has (a new one is needed).
    bool Revive(UInt64 StartMs);
    void NextWaitFrom(UInt64 StartMs);
    // The timer is going: no tick reaches it any more and the worker ends.
    void Detach();

    TVynTimer* OwnerTimer; // UI thread only (the tick runs there)
    // UI thread only: the timer was freed by its own handler and handed this worker over, to be
    // joined once that tick is over.
    bool FOrphan = false;
    bool FTickOver = false;

protected:
    void Execute() override;
    void TerminatedSet() override;

private:
    // Waits until the interval has passed (true) or a change or the end cuts it short (false).
    bool WaitInterval(std::unique_lock<std::mutex>& L);

    std::mutex FLock;
    std::condition_variable FWake;
    Cardinal Interval;
    bool Enabled = true;
    TTimerStatus Status = TS_ENABLE;
    UInt64 FStartMs;
    bool FEnded = false; // the loop is over; Revive must not count on it
};

// Timer workers not joined yet, the running ones and those handed over by timers their own handler
// freed.
Integer VynUITimerThreadCount();
// For the program's end, on the UI thread once its loop is over: joins the workers of timers their
// own handler freed, so that none runs on into the exit. False when one could not be joined (its
// handler is still running further up this thread).
bool VynUIEndTimerThreads();

class TVynTimer : public TComponent {
public:
    explicit TVynTimer(TComponent* AOwner);
    // Safe while a tick is on its way, and from inside the timer's own handler.
    ~TVynTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // Milliseconds; 0 makes no ticks while it stays 0.
    Cardinal Interval() const { return FInterval; }
    void SetInterval(Cardinal Value);
    TThreadPriority ThreadPriority() const { return FThreadPriority; }
    void SetThreadPriority(TThreadPriority Value) { FThreadPriority = Value; }
    // Whether a worker thread runs now (none while the timer is disabled).
    bool HasThread() const { return FTimerThread && !FTimerThread->Finished(); }

    // On the UI thread, with the timer as sender.
    TNotifyEvent OnTimer;

protected:
    void Loaded() override;
    virtual void Timer();

private:
    friend class TTimerThread;
    // Delivered by the worker on the UI thread.
    void Tick();
    void DropThread();

    bool FEnabled = false;
    Cardinal FInterval = 1000;
    std::unique_ptr<TTimerThread> FTimerThread;
    TThreadPriority FThreadPriority = tpNormal;
    bool FInTick = false;
    bool* FDeadFlag = nullptr; // set by the destructor while the handler runs
};
