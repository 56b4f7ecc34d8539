// TThread, TEvent and the main thread's call queue, without a message loop: the test's own thread is
// the main thread and serves calls through CheckSynchronize.

#include "platform/rtl/Threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

// Serves the main thread's queue until Done holds; the bound only keeps a broken build from
// hanging the suite.
template <class TPred> bool PumpUntil(TPred Done) {
    for (int i = 0; i < 2000 && !Done(); ++i)
        CheckSynchronize(10);
    return Done();
}

// A thread running a lambda, with a destructor flag.
class TLambdaThread : public TThread {
public:
    explicit TLambdaThread(std::function<void(TLambdaThread&)> Body, std::atomic<bool>* Destroyed = nullptr)
        : TThread(true), FBody(std::move(Body)), FDestroyed(Destroyed) {}
    ~TLambdaThread() override {
        if (FDestroyed) FDestroyed->store(true);
    }
    using TThread::ReturnValue;
    using TThread::SetReturnValue;

protected:
    void Execute() override { FBody(*this); }

private:
    std::function<void(TLambdaThread&)> FBody;
    std::atomic<bool>* FDestroyed;
};

TEST(ThreadTest, FreeOnTerminateRunsOnTerminateOnTheMainThreadAndThenFreesTheObject) {
    std::atomic<bool> Destroyed{false};
    std::mutex M;
    std::vector<std::string> Order;
    TThreadID TerminateOn = 0;
    auto* T = new TLambdaThread(
        [&](TLambdaThread&) {
            std::lock_guard<std::mutex> L(M);
            Order.push_back("execute");
        },
        &Destroyed);
    T->SetFreeOnTerminate(true);
    T->OnTerminate = [&](TObject* Sender) {
        EXPECT_EQ(Sender, T);
        TerminateOn = GetCurrentThreadId();
        std::lock_guard<std::mutex> L(M);
        Order.push_back(Destroyed.load() ? "terminate after free" : "terminate");
    };
    T->Start();
    ASSERT_TRUE(PumpUntil([&] { return Destroyed.load(); }));
    EXPECT_EQ(TerminateOn, MainThreadID());
    std::lock_guard<std::mutex> L(M);
    EXPECT_EQ(Order, (std::vector<std::string>{"execute", "terminate"}));
}

TEST(ThreadTest, WhatEscapesExecuteIsKeptAndTheThreadEndsQuietly) {
    struct TCase {
        const char* Name;
        std::function<void()> Throw;
    };
    const TCase Cases[] = {
        {"rtl exception", [] { throw EConvertError("bad number"); }},
        {"std exception", [] { throw std::runtime_error("bad number"); }},
        {"not an exception class", [] { throw 42; }},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        bool Terminated = false;
        TLambdaThread T([&](TLambdaThread&) { C.Throw(); });
        T.OnTerminate = [&](TObject*) { Terminated = true; };
        T.Start();
        T.WaitFor();
        EXPECT_TRUE(T.Finished());
        EXPECT_TRUE(Terminated) << "OnTerminate still runs";
        ASSERT_TRUE(T.FatalException());
        EXPECT_ANY_THROW(std::rethrow_exception(T.FatalException()));
    }
    TLambdaThread Clean([](TLambdaThread&) {});
    Clean.Start();
    Clean.WaitFor();
    EXPECT_FALSE(Clean.FatalException());
}

TEST(ThreadTest, FatalExceptionKeepsTheOriginalException) {
    TLambdaThread T([](TLambdaThread&) { throw EConvertError("'x' is not a valid integer value"); });
    T.Start();
    T.WaitFor();
    try {
        std::rethrow_exception(T.FatalException());
    } catch (const EConvertError& E) {
        EXPECT_EQ(E.Message(), "'x' is not a valid integer value");
    }
}

TEST(ThreadTest, SynchronizeRunsOnTheMainThreadWhileTheWorkerWaits) {
    std::atomic<int> Value{0};
    TThreadID RanOn = 0;
    int SeenAfterReturn = -1;
    TLambdaThread T([&](TLambdaThread& Self) {
        Self.Synchronize([&] {
            RanOn = GetCurrentThreadId();
            Value = 1;
        });
        SeenAfterReturn = Value.load();
    });
    T.Start();
    T.WaitFor(); // serves the call while waiting
    EXPECT_EQ(RanOn, MainThreadID());
    EXPECT_EQ(SeenAfterReturn, 1);
}

TEST(ThreadTest, SynchronizeOnTheMainThreadCallsDirectly) {
    bool Ran = false;
    TThread::Synchronize(nullptr, [&] { Ran = true; });
    EXPECT_TRUE(Ran);
    EXPECT_FALSE(HasPendingCalls());
}

TEST(ThreadTest, AnExceptionInASynchronizedCallIsRaisedInTheCallingThread) {
    String Caught;
    TLambdaThread T([&](TLambdaThread& Self) {
        try {
            Self.Synchronize([] { throw EInvalidOperation("no parent window"); });
        } catch (const EInvalidOperation& E) {
            Caught = E.Message();
        }
    });
    T.Start();
    T.WaitFor();
    EXPECT_EQ(Caught, "no parent window");
    EXPECT_FALSE(T.FatalException());
}

TEST(ThreadTest, QueueDoesNotWaitAndKeepsOrderWithSynchronize) {
    TEvent Queued(true, false);
    std::vector<int> Order;
    TLambdaThread T([&](TLambdaThread& Self) {
        Self.Queue([&] { Order.push_back(1); });
        Self.Queue([&] { Order.push_back(2); });
        Queued.SetEvent();
        Self.Synchronize([&] { Order.push_back(3); });
    });
    T.Start();
    // Nothing serves the queue yet, so the worker got here only because Queue did not block.
    ASSERT_EQ(Queued.WaitFor(10000), wrSignaled);
    EXPECT_TRUE(Order.empty());
    T.WaitFor();
    EXPECT_EQ(Order, (std::vector<int>{1, 2, 3}));
}

TEST(ThreadTest, QueueOnTheMainThreadRunsAtOnceForceQueueDefers) {
    std::vector<int> Order;
    TThread::Queue(nullptr, [&] { Order.push_back(1); });
    TThread::ForceQueue(nullptr, [&] { Order.push_back(2); });
    Order.push_back(3);
    CheckSynchronize();
    EXPECT_EQ(Order, (std::vector<int>{1, 3, 2}));
}

TEST(ThreadTest, RemoveQueuedEventsDropsOnlyThatThreadsCalls) {
    std::vector<int> Ran;
    TLambdaThread A([](TLambdaThread&) {});
    TLambdaThread B([](TLambdaThread&) {});
    TThread::ForceQueue(&A, [&] { Ran.push_back(1); });
    TThread::ForceQueue(&B, [&] { Ran.push_back(2); });
    TThread::ForceQueue(&A, [&] { Ran.push_back(3); });
    TThread::RemoveQueuedEvents(&A);
    CheckSynchronize();
    EXPECT_EQ(Ran, (std::vector<int>{2}));
}

TEST(ThreadTest, WaitForOnTheMainThreadServesTheThreadsCallsAndAnswersReturnValue) {
    // A worker that synchronizes on its way out (OnTerminate) would deadlock a plain join.
    bool Terminated = false;
    TLambdaThread T([](TLambdaThread& Self) {
        Self.Synchronize([] {});
        Self.SetReturnValue(7);
    });
    T.OnTerminate = [&](TObject*) { Terminated = true; };
    T.Start();
    EXPECT_EQ(T.WaitFor(), 7);
    EXPECT_TRUE(Terminated);
}

TEST(ThreadTest, WaitForFromAnotherThread) {
    TEvent Go(true, false);
    TLambdaThread Worker([&](TLambdaThread& Self) {
        Go.WaitFor();
        Self.SetReturnValue(5);
    });
    Worker.Start();
    Integer Seen = 0;
    TLambdaThread Waiter([&](TLambdaThread&) { Seen = Worker.WaitFor(); });
    Waiter.Start();
    Go.SetEvent();
    Waiter.WaitFor();
    EXPECT_EQ(Seen, 5);
}

TEST(ThreadTest, MisuseRaisesEThread) {
    EXPECT_THROW(TLambdaThread([](TLambdaThread&) {}).WaitFor(), EThread) << "never started";

    TLambdaThread Twice([](TLambdaThread&) {});
    Twice.Start();
    EXPECT_THROW(Twice.Start(), EThread);
    Twice.WaitFor();

    struct TRunning : TThread {
        TRunning() : TThread(false) {}
        void Execute() override {}
    };
    EXPECT_THROW(TRunning(), EThread) << "a base constructor cannot start a derived thread";

    bool Raised = false;
    TLambdaThread Pumper([&](TLambdaThread&) {
        try {
            CheckSynchronize();
        } catch (const EThread&) {
            Raised = true;
        }
    });
    Pumper.Start();
    Pumper.WaitFor();
    EXPECT_TRUE(Raised) << "only the main thread may run the main thread's calls";

    std::atomic<bool> Stop{false};
    auto* Free = new TLambdaThread([&](TLambdaThread&) {
        while (!Stop)
            TThread::Yield();
    });
    Free->SetFreeOnTerminate(true);
    Free->Start();
    EXPECT_THROW(Free->WaitFor(), EThread);
    Stop = true;
}

TEST(ThreadTest, TerminatedBeforeStartSkipsExecute) {
    bool Ran = false;
    TLambdaThread T([&](TLambdaThread&) { Ran = true; });
    T.Terminate();
    T.Start();
    T.WaitFor();
    EXPECT_FALSE(Ran);
}

TEST(ThreadTest, DeletingARunningThreadTerminatesAndWaitsForIt) {
    std::atomic<bool> Left{false};
    TEvent Running(true, false);
    auto* T = new TLambdaThread([&](TLambdaThread& Self) {
        Running.SetEvent();
        while (!Self.Terminated())
            TThread::Sleep(1);
        Left = true;
    });
    T->Start();
    ASSERT_EQ(Running.WaitFor(10000), wrSignaled);
    delete T;
    EXPECT_TRUE(Left);
}

TEST(ThreadTest, IdentityOfThreads) {
    EXPECT_TRUE(IsMainThread());
    EXPECT_EQ(GetCurrentThreadId(), MainThreadID());
    EXPECT_EQ(TThread::CurrentThread(), nullptr);
    TThreadID Inside = 0;
    bool MainInside = true;
    TThread* CurrentInside = nullptr;
    TLambdaThread T([&](TLambdaThread&) {
        Inside = GetCurrentThreadId();
        MainInside = IsMainThread();
        CurrentInside = TThread::CurrentThread();
    });
    EXPECT_EQ(T.ThreadID(), 0u);
    T.Start();
    T.WaitFor();
    EXPECT_NE(Inside, MainThreadID());
    EXPECT_EQ(T.ThreadID(), Inside);
    EXPECT_FALSE(MainInside);
    EXPECT_EQ(CurrentInside, &T);
}

struct TSchedule {
    int Policy = -1;
    int Nice = -100;
};

TSchedule CurrentSchedule() {
    TSchedule S;
    S.Policy = sched_getscheduler(0);
    S.Nice = getpriority(PRIO_PROCESS, static_cast<id_t>(GetCurrentThreadId()));
    return S;
}

TEST(ThreadTest, PriorityIsAppliedBeforeStartAndWhileRunning) {
    struct TCase {
        TThreadPriority Priority;
        int Nice; // -1: idle scheduling
    };
    // Only downward steps: an unprivileged test may always lower its own priority.
    const TCase Cases[] = {{tpIdle, -1}, {tpLowest, 10}, {tpLower, 5}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Priority);
        TSchedule Before;
        TLambdaThread T([&](TLambdaThread&) { Before = CurrentSchedule(); });
        T.SetPriority(C.Priority);
        T.Start();
        T.WaitFor();
        EXPECT_EQ(T.Priority(), C.Priority);
        if (C.Nice < 0)
            EXPECT_TRUE(Before.Policy == SCHED_IDLE || Before.Nice == 19);
        else
            EXPECT_EQ(Before.Nice, C.Nice);

        TEvent Set(true, false);
        TSchedule While;
        TLambdaThread R([&](TLambdaThread&) {
            Set.WaitFor();
            While = CurrentSchedule();
        });
        R.Start();
        R.SetPriority(C.Priority);
        Set.SetEvent();
        R.WaitFor();
        if (C.Nice < 0)
            EXPECT_TRUE(While.Policy == SCHED_IDLE || While.Nice == 19);
        else
            EXPECT_EQ(While.Nice, C.Nice);
    }
}

TEST(EventTest, AutoResetHandsOneSignalToOneWait) {
    TEvent Auto(false, true);
    EXPECT_EQ(Auto.WaitFor(0), wrSignaled);
    EXPECT_EQ(Auto.WaitFor(0), wrTimeout);
    Auto.SetEvent();
    Auto.SetEvent(); // signals do not add up
    EXPECT_EQ(Auto.WaitFor(0), wrSignaled);
    EXPECT_EQ(Auto.WaitFor(1), wrTimeout);
}

TEST(EventTest, ManualResetStaysSignalledUntilReset) {
    TEvent Manual(true, true);
    EXPECT_EQ(Manual.WaitFor(0), wrSignaled);
    EXPECT_EQ(Manual.WaitFor(0), wrSignaled);
    Manual.ResetEvent();
    EXPECT_EQ(Manual.WaitFor(1), wrTimeout);
}

TEST(EventTest, ManualResetReleasesEveryWaiterAutoResetOneAtATime) {
    TEvent Manual(true, false);
    std::atomic<int> Released{0};
    std::vector<std::unique_ptr<TLambdaThread>> Waiters;
    for (int i = 0; i < 3; ++i) {
        Waiters.push_back(std::make_unique<TLambdaThread>([&](TLambdaThread&) {
            Manual.WaitFor();
            ++Released;
        }));
        Waiters.back()->Start();
    }
    Manual.SetEvent();
    for (auto& W : Waiters)
        W->WaitFor();
    EXPECT_EQ(Released, 3);

    TEvent Auto(false, false);
    Released = 0;
    Waiters.clear();
    for (int i = 0; i < 2; ++i) {
        Waiters.push_back(std::make_unique<TLambdaThread>([&](TLambdaThread&) {
            Auto.WaitFor();
            ++Released;
        }));
        Waiters.back()->Start();
    }
    Auto.SetEvent();
    for (int i = 0; i < 5000 && Released.load() == 0; ++i)
        Sleep(1);
    ASSERT_EQ(Released, 1);
    // The one signal went to that waiter and is gone.
    EXPECT_EQ(Auto.WaitFor(0), wrTimeout);
    Auto.SetEvent();
    for (auto& W : Waiters)
        W->WaitFor();
    EXPECT_EQ(Released, 2);
}

TEST(EventTest, AReleasedWaiterMayFreeTheEventAtOnce) {
    // The usual hand-off: the waiter owns the event and frees it the moment it is released, while
    // the setter may still be inside SetEvent. ThreadSanitizer sees it if SetEvent touches the
    // event after letting the waiter go.
    for (int i = 0; i < 200; ++i) {
        auto* E = new TEvent(false, false);
        std::thread Setter([E] { E->SetEvent(); });
        ASSERT_EQ(E->WaitFor(10000), wrSignaled);
        delete E;
        Setter.join();
    }
}

TEST(CriticalSectionTest, IsRecursiveAndExcludesOtherThreads) {
    TCriticalSection CS;
    CS.Enter();
    CS.Enter();
    bool OtherGot = true;
    TLambdaThread T([&](TLambdaThread&) {
        OtherGot = CS.TryEnter();
        if (OtherGot) CS.Leave();
    });
    T.Start();
    T.WaitFor();
    EXPECT_FALSE(OtherGot);
    CS.Leave();
    CS.Leave();
    TLambdaThread U([&](TLambdaThread&) {
        OtherGot = CS.TryEnter();
        if (OtherGot) CS.Leave();
    });
    U.Start();
    U.WaitFor();
    EXPECT_TRUE(OtherGot);
}

TEST(ClockTest, CountersMoveForwardWithSleep) {
    Int64 Freq = 0, C0 = 0, C1 = 0;
    ASSERT_TRUE(QueryPerformanceFrequency(Freq));
    EXPECT_EQ(Freq, 1000000000);
    QueryPerformanceCounter(C0);
    const UInt64 T0 = GetTickCount64();
    Sleep(5);
    QueryPerformanceCounter(C1);
    EXPECT_GE(GetTickCount64() - T0, 5u);
    EXPECT_GE(C1 - C0, 5 * Freq / 1000);
}

} // namespace
