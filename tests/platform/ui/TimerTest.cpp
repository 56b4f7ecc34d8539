// Window timers and TTimer on a stepped clock, and once on the real one.

#include "platform/ui/Application.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

void DrainQueue() {
    TMsg M;
    while (PeekMessage(M, nullptr, 0, 0, PM_REMOVE)) {
    }
    Application->ResetTerminated();
}

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        FOldClock = SetTimerClock(&Clock);
        DrainQueue();
        Wnd = AllocateHWnd([this](TMessage& M) {
            if (M.Msg == WM_TIMER)
                Fired.push_back(M.WParam);
            else
                Fired.push_back(1000 + M.Msg - WM_USER); // posted markers
        });
    }
    void TearDown() override {
        DeallocateHWnd(Wnd);
        DrainQueue();
        Application->OnException = nullptr;
        SetTimerClock(FOldClock);
    }
    // Steps the clock and pumps what is due by then.
    std::vector<WPARAM> Step(UInt64 Ms) {
        Fired.clear();
        Clock.Advance(Ms);
        Application->ProcessMessages();
        return Fired;
    }

    TTestTimerClock Clock{5000};
    HWND Wnd = nullptr;
    std::vector<WPARAM> Fired;

private:
    TTimerClock* FOldClock = nullptr;
};

using Ids = std::vector<WPARAM>;

TEST_F(TimerTest, DueTimersFireInOrderOnceEachWhenPumped) {
    ASSERT_EQ(SetTimer(Wnd, 1, 100), 1u);
    ASSERT_EQ(SetTimer(Wnd, 2, 150), 2u);
    ASSERT_EQ(SetTimer(Wnd, 3, 100), 3u); // due with 1, set later
    struct TStep {
        UInt64 Advance;
        Ids Expected;
    };
    const TStep Steps[] = {
        {99, {}},          {1, {1, 3}}, // t=100
        {49, {}},                       // t=149
        {1, {2}},                       // t=150: 1 and 3 are next due at 200
        {50, {1, 3}},                   // t=200
        {1000, {1, 2, 3}},              // t=1200: all were due at 300; late timers fire once, ties by age
        {99, {}},          {1, {1, 3}}, // t=1300: everyone restarted from 1200
        {50, {2}},
    };
    for (const TStep& S : Steps) {
        SCOPED_TRACE(S.Advance);
        EXPECT_EQ(Step(S.Advance), S.Expected);
    }
}

TEST_F(TimerTest, PostedMessagesComeBeforeDueTimers) {
    SetTimer(Wnd, 7, 10);
    Clock.Advance(10);
    PostMessage(Wnd, WM_USER + 1);
    PostMessage(Wnd, WM_USER + 2);
    Application->ProcessMessages();
    EXPECT_EQ(Fired, (Ids{1001, 1002, 7}));
}

TEST_F(TimerTest, KillingResettingAndDestroyingStopTimers) {
    SetTimer(Wnd, 1, 100);
    SetTimer(Wnd, 2, 100);
    EXPECT_TRUE(KillTimer(Wnd, 2));
    EXPECT_FALSE(KillTimer(Wnd, 2));
    EXPECT_EQ(Step(60), Ids{});
    SetTimer(Wnd, 1, 100); // setting it again restarts the count
    EXPECT_EQ(Step(60), Ids{});
    EXPECT_EQ(Step(40), Ids{1});

    HWND Other = AllocateHWnd([&](TMessage& M) { Fired.push_back(99); });
    SetTimer(Other, 5, 10);
    DestroyWindow(Other);
    EXPECT_EQ(SetTimer(Other, 5, 10), 0u);
    EXPECT_EQ(Step(100), Ids{1});
}

TEST_F(TimerTest, ElapseBelowTenCountsAsTen) {
    SetTimer(Wnd, 4, 0);
    EXPECT_EQ(Step(9), Ids{});
    EXPECT_EQ(Step(1), Ids{4});
}

TEST_F(TimerTest, TTimerFollowsEnabledAndInterval) {
    TTimer T(nullptr);
    int Ticks = 0;
    T.OnTimer = [&](TObject* Sender) {
        EXPECT_EQ(Sender, &T);
        ++Ticks;
    };
    struct TStep {
        const char* What;
        std::function<void()> Change;
        UInt64 Advance;
        int Ticks;
    };
    const TStep Steps[] = {
        {"defaults: enabled, 1000 ms", [] {}, 1000, 1},
        {"disabled", [&] { T.SetEnabled(false); }, 5000, 1},
        {"enabled again, counting from now", [&] { T.SetEnabled(true); }, 999, 1},
        {"", [] {}, 1, 2},
        {"interval 0 stops it even while enabled", [&] { T.SetInterval(0); }, 5000, 2},
        {"a new interval starts it", [&] { T.SetInterval(50); }, 50, 3},
        {"late: one tick", [] {}, 500, 4},
    };
    for (const TStep& S : Steps) {
        SCOPED_TRACE(S.What);
        S.Change();
        Step(S.Advance);
        EXPECT_EQ(Ticks, S.Ticks);
    }
}

TEST_F(TimerTest, ATTimerWhoseHandlerFailsKeepsTicking) {
    int Errors = 0;
    Application->OnException = [&](TObject* Sender, const std::exception_ptr&) { ++Errors; };
    TTimer T(nullptr);
    T.SetInterval(10);
    T.OnTimer = [](TObject*) { throw EInvalidOperation("paint failed"); };
    Step(10);
    Step(10);
    EXPECT_EQ(Errors, 2);
}

TEST_F(TimerTest, ADestroyedTTimerNeverFires) {
    int Ticks = 0;
    auto T = std::make_unique<TTimer>(nullptr);
    T->SetInterval(10);
    T->OnTimer = [&](TObject*) { ++Ticks; };
    Clock.Advance(10);
    T.reset(); // due, but gone before the loop ran
    Application->ProcessMessages();
    EXPECT_EQ(Ticks, 0);
}

TEST(TimerRealClockTest, RunSleepsUntilTheNextTimerIsDue) {
    ASSERT_TRUE(TimerClock()->IsReal());
    Application->ResetTerminated();
    TTimer T(nullptr);
    T.SetInterval(15);
    int Ticks = 0;
    int IdleCalls = 0;
    Application->OnIdle = [&](TObject*, bool&) { ++IdleCalls; };
    T.OnTimer = [&](TObject*) {
        if (++Ticks == 3) Application->Terminate();
    };
    Application->Run(); // nothing but the timer can wake it
    Application->OnIdle = nullptr;
    EXPECT_EQ(Ticks, 3);
    // A spinning wait would go idle thousands of times; a sleeping one about once per tick.
    EXPECT_LT(IdleCalls, 100);
}

} // namespace
