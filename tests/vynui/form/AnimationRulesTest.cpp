// The rules of a run, stepped frame by frame on a thread the test drives by hand: passes and loop
// counting, reversing, delay, stopping, the zero-length run, failures in handlers, handlers that
// free or restart animations, and the frame hooks.

#include "support/AnimateTestSupport.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

class AnimationRules : public ::testing::Test {
protected:
    void TearDown() override { AppClosing = false; }

    // Frames of Dt until the run ends or MaxFrames have gone.
    void RunFrames(TVynUIAnimation& A, double Dt, int MaxFrames) {
        for (int i = 0; i < MaxFrames && A.Running(); ++i)
            Thread.Frame(Dt);
    }

    TManualThread Thread;
};

// A quarter-second linear run stepped in eighths: every tick lands on 0, 0.5 or 1 exactly.
struct TPassCase {
    const char* Name;
    bool Loop;
    Integer LoopTimes;
    bool AutoReverse;
    bool Inverse;
    std::vector<float> Ticks;
    bool Ends;
};

} // namespace

TEST_F(AnimationRules, PassesLoopsAndReversing) {
    const TPassCase Cases[] = {
        {"one pass", false, -1, false, false, {0.5f, 1.0f}, true},
        {"one pass backwards", false, -1, false, true, {0.5f, 0.0f}, true},
        {"auto-reverse without loop plays forward once", false, -1, true, false, {0.5f, 1.0f}, true},
        {"loop with LoopTimes 0 plays one pass", true, 0, false, false, {0.5f, 0.0f}, true},
        {"loop with LoopTimes 2 plays three passes",
         true,
         2,
         false,
         false,
         {0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 0.0f},
         true},
        {"auto-reverse counts each direction as a pass",
         true,
         1,
         true,
         false,
         {0.5f, 1.0f, 0.5f, 0.0f},
         true},
        {"backwards loop restarts at the end", true, 1, false, true, {0.5f, 1.0f, 0.5f, 1.0f}, true},
        {"endless loop", true, -1, true, false, {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f, 0.5f, 0.0f}, false},
    };
    for (const TPassCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TSteppedAnimation<> A(&Thread);
        TAnimLog Log;
        Log.Attach(A);
        A.SetDuration(0.25f);
        A.SetLoop(C.Loop);
        A.SetLoopTimes(C.LoopTimes);
        A.SetAutoReverse(C.AutoReverse);
        A.SetInverse(C.Inverse);
        A.Start();
        EXPECT_TRUE(A.Running());
        EXPECT_FALSE(A.Complete());
        EXPECT_EQ(Thread.Count(), 1);
        RunFrames(A, 0.125, static_cast<int>(C.Ticks.size()));
        EXPECT_EQ(Log.Ticks, C.Ticks);
        if (C.Ends) {
            EXPECT_EQ(Log.Ends, 1);
            EXPECT_EQ(Log.TicksAtEnd, C.Ticks.size());
            EXPECT_FALSE(A.Running());
            EXPECT_TRUE(A.Complete());
            EXPECT_EQ(Thread.Count(), 0);
            EXPECT_TRUE(Thread.WaitingForNewMission());
            // A finished run ignores further frames.
            Thread.Frame(0.125);
            EXPECT_EQ(Log.Ticks.size(), C.Ticks.size());
        } else {
            EXPECT_EQ(Log.Ends, 0);
            EXPECT_TRUE(A.Running());
            EXPECT_EQ(A.LoopTimes(), -1);
            A.Stop(false);
        }
    }
}

TEST_F(AnimationRules, ZeroLengthRunTicksOnceAndEnds) {
    const struct {
        Single Duration;
        bool Inverse, AutoReverse;
        float Percent;
    } Cases[] = {
        {0.0f, false, false, 1.0f}, {0.0005f, false, false, 1.0f}, {-0.0005f, false, false, 1.0f},
        {0.0f, true, false, 0.0f},  {0.0f, false, true, 0.0f},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message()
                     << C.Duration << " inverse " << C.Inverse << " reverse " << C.AutoReverse);
        TSteppedAnimation<> A(&Thread);
        TAnimLog Log;
        Log.Attach(A);
        A.SetInterpolation(VIntBounce);
        A.SetAnimationType(VAniOut);
        A.SetDuration(C.Duration);
        A.SetInverse(C.Inverse);
        A.SetAutoReverse(C.AutoReverse);
        A.SetDelayTime(0.5f);
        A.Start();
        EXPECT_EQ(Log.Ticks, std::vector<float>{C.Percent});
        EXPECT_EQ(Log.TickRunning, std::vector<bool>{true});
        EXPECT_EQ(Log.Ends, 1);
        EXPECT_FALSE(A.Running());
        EXPECT_TRUE(A.Complete());
        EXPECT_EQ(A.Duration(), 0.0f);
        EXPECT_EQ(A.DelayTime(), 0.0f);
        EXPECT_EQ(Thread.Count(), 0);
    }
    // Nor does a zero-length run on the shared threads create one.
    TVynUIAnimation Plain;
    Plain.SetDuration(0);
    Plain.Start();
    EXPECT_TRUE(Plain.Complete());
    EXPECT_EQ(VynUIAnimateThread(false), nullptr);
}

TEST_F(AnimationRules, DelayIsConsumedWithoutTicks) {
    TSteppedAnimation<> A(&Thread);
    TAnimLog Log;
    Log.Attach(A);
    A.SetDuration(0.25f);
    A.SetDelayTime(0.5f);
    A.Start();
    // 1/64 s frames use the delay up in exactly 32 frames.
    for (int i = 0; i < 32; ++i)
        Thread.Frame(1.0 / 64);
    EXPECT_TRUE(Log.Ticks.empty());
    Thread.Frame(1.0 / 64);
    EXPECT_EQ(Log.Ticks, std::vector<float>{0.0625f});
    A.Stop(false);
    EXPECT_LE(A.DelayTime(), 0.0f);

    // A later run starts at once unless the delay is set again.
    Log = TAnimLog{};
    Log.Attach(A);
    A.Start();
    Thread.Frame(1.0 / 64);
    EXPECT_EQ(Log.Ticks, std::vector<float>{0.0625f});
    A.Stop(false);
}

TEST_F(AnimationRules, StopGoesToTheEndOnlyWhenAsked) {
    const struct {
        const char* Name;
        bool Loop, GoEnd;
        std::vector<float> Ticks; // after the one frame before Stop
    } Cases[] = {
        {"go to the end", false, true, {0.5f, 1.0f}},
        {"a loop ends at its start", true, true, {0.5f, 0.0f}},
        {"no end tick", false, false, {0.5f}},
        {"no end tick for a loop", true, false, {0.5f}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TSteppedAnimation<> A(&Thread);
        TAnimLog Log;
        Log.Attach(A);
        A.SetDuration(0.25f);
        A.SetLoop(C.Loop);
        A.Start();
        Thread.Frame(0.125);
        A.Stop(C.GoEnd);
        EXPECT_EQ(Log.Ticks, C.Ticks);
        EXPECT_EQ(Log.Ends, 1);
        EXPECT_EQ(Log.TicksAtEnd, C.Ticks.size());
        EXPECT_TRUE(A.Complete());
        EXPECT_EQ(Thread.Count(), 0);
        // Stopping an idle animation fires nothing.
        A.Stop(true);
        EXPECT_EQ(Log.Ticks, C.Ticks);
        EXPECT_EQ(Log.Ends, 1);
    }
}

TEST_F(AnimationRules, EndsAreHeldBackWhileTheApplicationCloses) {
    TSteppedAnimation<> A(&Thread);
    TAnimLog Log;
    Log.Attach(A);
    A.SetDuration(0.25f);
    AppClosing = true;
    A.Start();
    RunFrames(A, 0.125, 4);
    EXPECT_EQ(Log.Ticks, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(Log.Ends, 0);
    EXPECT_FALSE(A.Running());
    EXPECT_FALSE(A.Complete());
}

TEST_F(AnimationRules, NoThreadEndsTheRunAtOnce) {
    TSteppedAnimation<> Orphan(nullptr);
    TAnimLog Log;
    Log.Attach(Orphan);
    Orphan.Start();
    EXPECT_TRUE(Log.Ticks.empty());
    EXPECT_EQ(Log.Ends, 1);
    EXPECT_FALSE(Orphan.Running());
    EXPECT_TRUE(Orphan.Complete());

    // A thread told to terminate takes no new animation; an OnEnd that raises does not escape.
    Thread.Terminate();
    TSteppedAnimation<> Late(&Thread);
    Late.OnEnd = [](TObject*) { throw std::runtime_error("end"); };
    EXPECT_NO_THROW(Late.Start());
    EXPECT_FALSE(Late.Running());
    EXPECT_EQ(Thread.Count(), 0);
}

TEST_F(AnimationRules, FailingTickHandlerStopsOnlyItsAnimation) {
    TSteppedAnimation<> Bad(&Thread), Good(&Thread);
    TAnimLog GoodLog;
    GoodLog.Attach(Good);
    int BadEnds = 0;
    Bad.OnTick = [](TObject*) { throw 42; };
    Bad.OnEnd = [&](TObject*) { ++BadEnds; };
    for (auto* A : {&Bad, &Good}) {
        A->SetDuration(1.0f);
        A->Start();
    }
    Thread.Frame(0.125);
    EXPECT_FALSE(Bad.Running());
    EXPECT_EQ(BadEnds, 1);
    EXPECT_EQ(Thread.Count(), 1);
    EXPECT_EQ(GoodLog.Ticks, std::vector<float>{0.125f});
    Good.Stop(false);
}

TEST_F(AnimationRules, FailingEndHandlers) {
    // Processed from the last listed to the first: C, then B, then A.
    TSteppedAnimation<> A(&Thread), B(&Thread), C(&Thread);
    TAnimLog ALog;
    ALog.Attach(A);
    A.SetDuration(1.0f);
    B.SetDuration(0.125f);
    C.SetDuration(0.125f);
    B.OnEnd = [](TObject*) { throw std::runtime_error("ordinary"); };
    A.Start();
    B.Start();
    C.Start();
    // An ordinary exception takes its animation off the list and the frame goes on.
    Thread.Frame(0.125);
    EXPECT_EQ(Thread.Count(), 1);
    EXPECT_EQ(ALog.Ticks, std::vector<float>{0.125f});
    EXPECT_FALSE(B.Running());

    // Anything else leaves the frame: A, listed before it, waits for the next frame.
    TSteppedAnimation<> D(&Thread);
    D.SetDuration(0.125f);
    D.OnEnd = [](TObject*) { throw 7; };
    D.Start();
    EXPECT_ANY_THROW(Thread.Frame(0.125));
    EXPECT_EQ(ALog.Ticks, std::vector<float>{0.125f});
    // The frame's lock was let go: the next frame runs normally.
    Thread.Frame(0.125);
    EXPECT_EQ(ALog.Ticks, (std::vector<float>{0.125f, 0.25f}));
    A.Stop(false);
    EXPECT_EQ(Thread.Count(), 0);
}

TEST_F(AnimationRules, HandlersMayFreeAnimations) {
    // Freed by its own tick, by its own end, and by another animation's tick before its turn.
    auto* SelfTick = new TSteppedAnimation<>(&Thread);
    auto* SelfEnd = new TSteppedAnimation<>(&Thread);
    auto* Victim = new TSteppedAnimation<>(&Thread);
    TSteppedAnimation<> Killer(&Thread);
    int VictimTicks = 0;
    SelfTick->OnTick = [SelfTick](TObject*) { delete SelfTick; };
    SelfEnd->SetDuration(0.125f);
    SelfEnd->OnEnd = [SelfEnd](TObject*) { delete SelfEnd; };
    Victim->OnTick = [&](TObject*) { ++VictimTicks; };
    Killer.OnTick = [&](TObject*) {
        delete Victim;
        Victim = nullptr;
    };
    // Listed order Victim, SelfTick, SelfEnd, Killer: Killer runs first.
    Victim->Start();
    SelfTick->Start();
    SelfEnd->Start();
    Killer.Start();
    Thread.Frame(0.125);
    EXPECT_EQ(Victim, nullptr);
    EXPECT_EQ(VictimTicks, 0);
    EXPECT_EQ(Thread.Count(), 1);
    Killer.OnTick = nullptr;
    Killer.Stop(false);
    EXPECT_EQ(Thread.Count(), 0);
}

TEST_F(AnimationRules, RestartsAndRunningCleared) {
    // An end handler that starts its animation again keeps it running.
    TSteppedAnimation<> A(&Thread);
    int Runs = 0;
    A.SetDuration(0.125f);
    A.OnEnd = [&](TObject* S) {
        if (++Runs < 3) static_cast<TVynUIAnimation*>(S)->Start();
    };
    A.Start();
    for (int i = 0; i < 5; ++i)
        Thread.Frame(0.125);
    EXPECT_EQ(Runs, 3);
    EXPECT_EQ(Thread.Count(), 0);

    // Starting a running animation again restarts it once, not twice over.
    TSteppedAnimation<> B(&Thread);
    B.SetDuration(1.0f);
    B.Start();
    Thread.Frame(0.5);
    B.Start();
    EXPECT_EQ(Thread.Count(), 1);
    Thread.Frame(0.125);
    EXPECT_FLOAT_EQ(B.Percent(), 0.125f);

    // Running cleared by its owner: dropped from the list at the next frame, without events.
    TAnimLog Log;
    Log.Attach(B);
    B.SetRunning(false);
    Thread.Frame(0.125);
    EXPECT_TRUE(Log.Ticks.empty());
    EXPECT_EQ(Log.Ends, 0);
    EXPECT_EQ(Thread.Count(), 0);
    EXPECT_TRUE(Thread.WaitingForNewMission());
}

TEST_F(AnimationRules, FrameHooksRunAroundTheFrameLastFirst) {
    std::vector<String> Order;
    auto& Before = VynUIAnimateBeforeProcessHandlers();
    auto& After = VynUIAnimateAfterProcessHandlers();
    Before.push_back([&](TObject* S) { Order.push_back(S == &Thread ? "before 1" : "?"); });
    Before.push_back([&](TObject*) { Order.push_back("before 2"); });
    After.push_back([&](TObject*) { Order.push_back("after 1"); });
    After.push_back([&](TObject*) { Order.push_back("after 2"); });
    TSteppedAnimation<> A(&Thread);
    A.SetDuration(1.0f);
    A.OnTick = [&](TObject*) { Order.push_back("tick"); };
    A.Start();
    Thread.Frame(0.125);
    Before.clear();
    After.clear();
    EXPECT_EQ(Order, (std::vector<String>{"before 2", "before 1", "tick", "after 2", "after 1"}));
    A.Stop(false);
}

TEST_F(AnimationRules, ClearMissionsEndsEveryRun) {
    TSteppedAnimation<> A(&Thread), B(&Thread);
    TAnimLog ALog, BLog;
    ALog.Attach(A);
    BLog.Attach(B);
    A.SetDuration(1.0f);
    B.SetDuration(1.0f);
    B.SetLoop(true);
    B.OnEnd = [](TObject*) { throw std::runtime_error("ignored"); };
    A.Start();
    B.Start();
    Thread.ClearMissions();
    EXPECT_EQ(ALog.Ticks, std::vector<float>{1.0f});
    EXPECT_EQ(ALog.Ends, 1);
    EXPECT_EQ(BLog.Ticks, std::vector<float>{0.0f});
    EXPECT_FALSE(B.Running());
    EXPECT_EQ(Thread.Count(), 0);
}

namespace {

// What a handler does to its own animation from inside its tick.
enum TInTick { ittStop, ittStopAtEnd, ittRestart };

struct TOwnTickCase {
    const char* Name;
    Single Duration;
    int AtTick; // the tick (1-based) whose handler acts
    TInTick Action;
    std::vector<float> Ticks; // every tick of the run (and of a restarted one)
    int Ends;
};

} // namespace

TEST_F(AnimationRules, EachRunReportsItsEndOnceWhateverItsOwnHandlersDo) {
    // A quarter-second run in eighths: ticks at 0.5 and 1. Ticks never nest and the end never
    // comes while a tick handler runs.
    const TOwnTickCase Cases[] = {
        {"stop", 0.25f, 1, ittStop, {0.5f}, 1},
        {"stop at the end", 0.25f, 1, ittStopAtEnd, {0.5f, 1.0f}, 1},
        {"stop in the tick that ends the run", 0.25f, 2, ittStop, {0.5f, 1.0f}, 1},
        {"stop at the end in the tick that ends the run", 0.25f, 2, ittStopAtEnd, {0.5f, 1.0f}, 1},
        {"stop in the tick of a zero-length run", 0.0f, 1, ittStop, {1.0f}, 1},
        {"stop at the end in the tick of a zero-length run", 0.0f, 1, ittStopAtEnd, {1.0f}, 1},
        // The new run replaces the old one, which therefore reports nothing.
        {"restart in the tick that ends the run", 0.25f, 2, ittRestart, {0.5f, 1.0f, 0.5f, 1.0f}, 1},
    };
    for (const TOwnTickCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TSteppedAnimation<> A(&Thread);
        A.SetDuration(C.Duration);
        std::vector<float> Ticks;
        int Ends = 0, Depth = 0, MaxDepth = 0, EndsInTick = 0;
        bool Acted = false;
        A.OnTick = [&](TObject*) {
            MaxDepth = std::max(MaxDepth, ++Depth);
            Ticks.push_back(A.Percent());
            if (!Acted && int(Ticks.size()) == C.AtTick) {
                Acted = true;
                if (C.Action == ittRestart) {
                    A.Start();
                } else {
                    A.Stop(C.Action == ittStopAtEnd);
                    // Stopped at once, though the end waits for this handler to return.
                    EXPECT_FALSE(A.Running());
                    EXPECT_EQ(Thread.Count(), 0);
                }
            }
            --Depth;
        };
        A.OnEnd = [&](TObject*) {
            ++Ends;
            EndsInTick += Depth > 0;
        };
        A.Start();
        RunFrames(A, 0.125, 8);
        EXPECT_EQ(Ticks, C.Ticks);
        EXPECT_EQ(Ends, C.Ends);
        EXPECT_EQ(MaxDepth, 1);
        EXPECT_EQ(EndsInTick, 0);
        EXPECT_FALSE(A.Running());
        EXPECT_TRUE(A.Complete());
        EXPECT_EQ(Thread.Count(), 0);
    }
}

TEST_F(AnimationRules, AStartFromTheEndHandlerBeginsAnIncompleteRun) {
    for (Single Duration : {0.25f, 0.0f}) {
        SCOPED_TRACE(Duration);
        TSteppedAnimation<> A(&Thread);
        A.SetDuration(Duration);
        int Ends = 0;
        A.OnEnd = [&](TObject*) {
            if (++Ends > 1) return;
            A.SetDuration(0.25f);
            A.Start();
        };
        A.Start();
        // A zero-length run has ended inside Start already.
        if (Duration > 0) RunFrames(A, 0.125, 2);
        EXPECT_EQ(Ends, 1);
        EXPECT_TRUE(A.Running());
        EXPECT_FALSE(A.Complete());
        EXPECT_EQ(Thread.Count(), 1);
        RunFrames(A, 0.125, 4);
        EXPECT_EQ(Ends, 2);
        EXPECT_TRUE(A.Complete());
    }
}
