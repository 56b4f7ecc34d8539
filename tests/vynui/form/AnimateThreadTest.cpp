// The shared animation threads for real: frames reach the UI thread, a thread ends with its last
// animation, stopping or freeing an animation while its frame is on the way, a Start during a
// thread's wind-down, the application-closing path, shutting the threads down, and a process that
// exits while a thread waits for the UI thread.

#include "support/AnimateTestSupport.h"

#include "platform/ui/Application.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

class AnimateThreads : public ::testing::Test {
protected:
    void TearDown() override {
        AppClosing = false;
        VynUIAnimateBeforeProcessHandlers().clear();
        EXPECT_TRUE(PumpUntil([] { return VynUIAnimateThreadCount() == 0; })) << "a thread outlived its test";
        EXPECT_EQ(VynUIAnimateThread(false), nullptr);
        EXPECT_EQ(VynUIAnimateThread(true), nullptr);
    }
};

const char* Kind(bool RealTime) {
    return RealTime ? "real-time" : "paced";
}

} // namespace

TEST_F(AnimateThreads, FramesRunOnTheUIThreadAndTheThreadEndsWithTheLastAnimation) {
    for (bool RealTime : {false, true}) {
        SCOPED_TRACE(Kind(RealTime));
        int Frames = 0, FramesAtEnd = -1;
        VynUIAnimateBeforeProcessHandlers().push_back([&](TObject*) { ++Frames; });
        TVynUIAnimation A;
        A.SetRealTime(RealTime);
        A.SetDuration(0.1f);
        std::vector<float> Ticks;
        bool OnUI = true, OnAnimationThread = true, EndOnUI = false;
        TThreadID Tid = 0;
        A.OnTick = [&](TObject*) {
            Ticks.push_back(A.Percent());
            OnUI = OnUI && IsMainThread();
            TVynUIAnimateThread* T = VynUIAnimateThread(RealTime);
            OnAnimationThread = OnAnimationThread && T && T->RealTime() == RealTime && T->ThreadID() != 0 &&
                                T->ThreadID() != GetCurrentThreadId();
            if (T) Tid = T->ThreadID();
        };
        A.OnEnd = [&](TObject*) {
            EndOnUI = IsMainThread();
            FramesAtEnd = Frames;
        };
        A.Start();
        ASSERT_NE(VynUIAnimateThread(RealTime), nullptr);
        EXPECT_EQ(VynUIAnimateThread(!RealTime), nullptr);
        ASSERT_TRUE(PumpUntil([&] { return A.Complete(); }));
        ASSERT_FALSE(Ticks.empty());
        EXPECT_EQ(Ticks.back(), 1.0f);
        EXPECT_TRUE(std::is_sorted(Ticks.begin(), Ticks.end()));
        EXPECT_TRUE(OnUI);
        EXPECT_TRUE(OnAnimationThread);
        EXPECT_TRUE(EndOnUI);

        // No frame after the one that ended the last animation, and the thread is gone.
        ASSERT_TRUE(PumpUntil([] { return VynUIAnimateThreadCount() == 0; }));
        EXPECT_EQ(VynUIAnimateThread(RealTime), nullptr);
        EXPECT_EQ(Frames, FramesAtEnd);
        ASSERT_NE(Tid, 0u);
        EXPECT_TRUE(PumpUntil([&] { return !ThreadAlive(Tid); })) << "the system still lists the thread";
        VynUIAnimateBeforeProcessHandlers().clear();

        // The next Start makes a new one.
        TVynUIAnimation B;
        B.SetRealTime(RealTime);
        B.SetDuration(0.02f);
        B.Start();
        EXPECT_NE(VynUIAnimateThread(RealTime), nullptr);
        EXPECT_TRUE(PumpUntil([&] { return B.Complete(); }));
        EXPECT_TRUE(PumpUntil([] { return VynUIAnimateThreadCount() == 0; }));
    }
}

TEST_F(AnimateThreads, StopOrFreeWhileAFrameIsOnTheWay) {
    enum { Free, StopHere, StopAtEnd };
    for (bool RealTime : {false, true})
        for (int How : {Free, StopHere, StopAtEnd}) {
            SCOPED_TRACE(testing::Message() << Kind(RealTime) << " way " << How);
            auto* A = new TVynUIAnimation;
            A->SetRealTime(RealTime);
            A->SetLoop(true);
            A->SetDuration(1.0f);
            int Ticks = 0, Ends = 0;
            A->OnTick = [&](TObject*) { ++Ticks; };
            A->OnEnd = [&](TObject*) { ++Ends; };
            A->Start();
            ASSERT_TRUE(PumpUntil([&] { return Ticks > 0; }));
            // The thread now waits in its hand-off to the UI thread, which is busy here.
            ASSERT_TRUE(WaitForPendingCall());
            const int Before = Ticks;
            if (How == Free) {
                delete A;
                A = nullptr;
            } else {
                A->Stop(How == StopAtEnd);
                EXPECT_EQ(Ends, 1);
            }
            EXPECT_TRUE(PumpUntil([] { return VynUIAnimateThreadCount() == 0; }));
            EXPECT_EQ(Ticks, Before + (How == StopAtEnd ? 1 : 0));
            delete A;
        }
}

TEST_F(AnimateThreads, ALateFrameIsALargerStep) {
    // Progress follows the clock, not the frame count: once the UI thread has been busy for longer
    // than the whole run, the frame on its way and the one after it finish the run.
    TVynUIAnimation A;
    A.SetDuration(0.2f);
    std::vector<float> Ticks;
    A.OnTick = [&](TObject*) { Ticks.push_back(A.Percent()); };
    A.Start();
    ASSERT_TRUE(PumpUntil([&] { return !Ticks.empty(); }));
    ASSERT_TRUE(WaitForPendingCall());
    const size_t Before = Ticks.size();
    ::Sleep(300);
    ASSERT_TRUE(PumpUntil([&] { return A.Complete(); }));
    EXPECT_LE(Ticks.size() - Before, 2u);
    EXPECT_EQ(Ticks.back(), 1.0f);
}

TEST_F(AnimateThreads, StartDuringWindDownGetsANewThread) {
    TVynUIAnimation A, B;
    A.SetDuration(0.02f);
    B.SetDuration(1.0f);
    B.SetLoop(true);
    TVynUIAnimateThread *Old = nullptr, *New = nullptr;
    A.OnEnd = [&](TObject*) {
        // The list is empty now; this thread is on its way out, as after its last frame.
        Old = VynUIAnimateThread(false);
        Old->Terminate();
        B.Start();
        New = VynUIAnimateThread(false);
    };
    int BTicks = 0;
    B.OnTick = [&](TObject*) { ++BTicks; };
    A.Start();
    ASSERT_TRUE(PumpUntil([&] { return A.Complete(); }));
    ASSERT_NE(Old, nullptr);
    EXPECT_NE(New, Old);
    // The old thread goes; its notifications leave the new thread in the slot.
    ASSERT_TRUE(PumpUntil([] { return VynUIAnimateThreadCount() == 1; }));
    EXPECT_EQ(VynUIAnimateThread(false), New);
    const int Seen = BTicks;
    EXPECT_TRUE(PumpUntil([&] { return BTicks > Seen; }));
    B.Stop(false);
}

TEST_F(AnimateThreads, ClosingApplicationHearsTheEndAfterTheThreadIsGone) {
    AppClosing = true;
    TVynUIAnimation A, B; // A creates the thread, B joins it
    A.SetDuration(0.05f);
    B.SetDuration(0.02f);
    int AEnds = 0, BEnds = 0;
    bool SlotEmptyAtEnd = false, OnUI = false;
    A.OnEnd = [&](TObject*) {
        ++AEnds;
        OnUI = IsMainThread();
        SlotEmptyAtEnd = VynUIAnimateThread(false) == nullptr;
        Application->Terminate();
    };
    B.OnEnd = [&](TObject*) { ++BEnds; };
    A.Start();
    B.Start();
    // The real message loop; a watchdog ends it should the end never come.
    std::atomic<bool> Done{false}, TimedOut{false};
    std::thread Watchdog([&] {
        for (int i = 0; i < 3000 && !Done; ++i)
            ::Sleep(10);
        if (!Done) {
            TimedOut = true;
            Application->Terminate();
        }
    });
    Application->Run();
    Done = true;
    Watchdog.join();
    Application->ResetTerminated();
    EXPECT_FALSE(TimedOut);
    EXPECT_EQ(AEnds, 1);
    EXPECT_TRUE(OnUI);
    EXPECT_TRUE(SlotEmptyAtEnd);
    EXPECT_TRUE(A.Complete());
    // Only the animation that made the thread hears of it.
    EXPECT_EQ(BEnds, 0);
    EXPECT_FALSE(B.Complete());
}

TEST_F(AnimateThreads, CreatorFreedBeforeTheClosingThreadEnds) {
    AppClosing = true;
    int Ends = 0;
    auto* A = new TVynUIAnimation;
    A->SetLoop(true);
    A->OnEnd = [&](TObject*) { ++Ends; };
    A->Start();
    ASSERT_TRUE(WaitForPendingCall());
    // Freed while running: its thread must not report to it when it ends.
    delete A;
    EXPECT_TRUE(PumpUntil([] { return VynUIAnimateThreadCount() == 0; }));
    EXPECT_EQ(Ends, 0);
}

TEST_F(AnimateThreads, ShutdownStopsEveryRunAndTheUnitStaysUsable) {
    TVynUIAnimation P, R;
    TAnimLog PLog, RLog;
    PLog.Attach(P);
    RLog.Attach(R);
    R.SetRealTime(true);
    for (auto* A : {&P, &R}) {
        A->SetDuration(30.0f);
        A->Start();
    }
    ASSERT_TRUE(PumpUntil([&] { return !PLog.Ticks.empty() && !RLog.Ticks.empty(); }));
    VynUIStopAnimateThreads();
    for (auto* Log : {&PLog, &RLog}) {
        EXPECT_EQ(Log->Ticks.back(), 1.0f);
        EXPECT_EQ(Log->Ends, 1);
    }
    EXPECT_FALSE(P.Running());
    EXPECT_FALSE(R.Running());
    EXPECT_EQ(VynUIAnimateThread(false), nullptr);
    EXPECT_EQ(VynUIAnimateThread(true), nullptr);
    EXPECT_TRUE(PumpUntil([] { return VynUIAnimateThreadCount() == 0; }));

    P.SetDuration(0.02f);
    P.Start();
    EXPECT_TRUE(PumpUntil([&] { return P.Complete(); }));
}

// The program's end stops both threads and serves their last hand-offs until they are gone, also
// a thread that an end handler started on the way: nothing is left for the static destructors.
TEST_F(AnimateThreads, TheProgramsEndStopsTheThreadsAndWaitsForThem) {
    TVynUIAnimation P, R, Late;
    TAnimLog PLog, RLog;
    PLog.Attach(P);
    RLog.Attach(R);
    R.SetRealTime(true);
    for (auto* A : {&P, &R}) {
        A->SetLoop(true);
        A->SetDuration(30.0f);
        A->Start();
    }
    // The real-time thread is stopped after the paced one; its run's end starts a paced one again.
    Late.SetLoop(true);
    Late.SetDuration(30.0f);
    R.OnEnd = [&](TObject*) { Late.Start(); };
    ASSERT_TRUE(PumpUntil([&] { return !PLog.Ticks.empty() && !RLog.Ticks.empty(); }));
    EXPECT_TRUE(VynUIEndAnimateThreads(10000));
    EXPECT_EQ(VynUIAnimateThreadCount(), 0);
    EXPECT_EQ(VynUIAnimateThread(false), nullptr);
    EXPECT_EQ(VynUIAnimateThread(true), nullptr);
    EXPECT_EQ(PLog.Ends, 1);
    EXPECT_FALSE(Late.Running());
    EXPECT_TRUE(VynUIEndAnimateThreads(0)); // nothing left
}

namespace {
// Runs both threads, waits until a frame hangs on the busy UI thread and exits the process.
[[noreturn]] void ExitWhileAThreadWaits() {
    // Unwound by nothing: exit leaves these alive for the unit's finalisation.
    TVynUIAnimation P, R;
    R.SetRealTime(true);
    int Ticks[2] = {0, 0};
    for (auto* A : {&P, &R}) {
        A->SetLoop(true);
        A->SetDuration(1.0f);
        const int i = A == &R;
        A->OnTick = [&Ticks, i](TObject*) { ++Ticks[i]; };
        A->OnEnd = [i](TObject*) { std::fprintf(stderr, i ? "real-time end;" : "paced end;"); };
        A->Start();
    }
    PumpUntil([&] { return Ticks[0] > 0 && Ticks[1] > 0; });
    WaitForPendingCall();
    std::exit(0);
}
} // namespace

TEST(AnimateThreadsDeathTest, ProcessExitsWhileAThreadWaitsForTheUIThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWhileAThreadWaits(), ::testing::ExitedWithCode(0), "paced end;real-time end;");
}
