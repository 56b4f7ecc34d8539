#include "support/ControlTestSupport.h"

#include "vynui/controls/VynTimer.h"

#include <stdexcept>

namespace {

// A timer on the stepped clock, counting its ticks and where they ran.
class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        T = std::make_unique<TVynTimer>(nullptr);
        T->OnTimer = [this](TObject* Sender) {
            ++Ticks;
            OnUiThread = OnUiThread && IsMainThread() && Sender == T.get();
            if (Then) Then();
        };
    }
    void TearDown() override {
        T.reset();
        ServeFor(5);
    }
    // Moves the clock on by Ms and answers whether a tick came.
    bool Step(UInt64 Ms) {
        const int before = Ticks;
        Clock.Advance(Ms);
        return ServeUntil([&] { return Ticks > before; }, 2000);
    }
    // Moves the clock on and answers whether it stayed quiet for a while.
    bool QuietAfter(UInt64 Ms) {
        const int before = Ticks;
        Clock.Advance(Ms);
        ServeFor(30);
        return Ticks == before;
    }

    TStepClock Clock;
    std::unique_ptr<TVynTimer> T;
    int Ticks = 0;
    bool OnUiThread = true;
    std::function<void()> Then;
};

TEST_F(TimerTest, TicksComeOnTheUiThreadEveryIntervalAndNoThreadRunsWhileDisabled) {
    EXPECT_FALSE(T->Enabled());
    EXPECT_EQ(T->Interval(), 1000u);
    EXPECT_FALSE(T->HasThread());
    T->SetInterval(100);
    T->SetEnabled(true);
    EXPECT_TRUE(T->HasThread());
    EXPECT_TRUE(QuietAfter(99));
    EXPECT_TRUE(Step(1));
    EXPECT_TRUE(QuietAfter(99));
    EXPECT_TRUE(Step(1));
    EXPECT_EQ(Ticks, 2);
    EXPECT_TRUE(OnUiThread);
    T->SetEnabled(false);
    EXPECT_FALSE(T->HasThread());
    EXPECT_TRUE(QuietAfter(1000));
    // Enabled again, it counts from now.
    T->SetEnabled(true);
    EXPECT_TRUE(QuietAfter(99));
    EXPECT_TRUE(Step(1));
}

TEST_F(TimerTest, SwitchedOffFromItsOwnTickItTicksNoMoreAndItsThreadEnds) {
    T->SetInterval(50);
    Then = [this] { T->SetEnabled(false); };
    T->SetEnabled(true);
    EXPECT_TRUE(Step(50));
    EXPECT_TRUE(ServeUntil([&] { return !T->HasThread(); }));
    EXPECT_TRUE(QuietAfter(500));
    EXPECT_EQ(Ticks, 1);
    // Off and on again inside one tick: it goes on ticking.
    Then = [this] {
        T->SetEnabled(false);
        T->SetEnabled(true);
    };
    T->SetEnabled(true);
    EXPECT_TRUE(Step(50));
    EXPECT_TRUE(Step(50));
}

TEST_F(TimerTest, ANewIntervalRulesTheVeryNextWait) {
    T->SetInterval(100);
    T->SetEnabled(true);
    // Changed from the tick: the next wait is the new interval.
    Then = [this] { T->SetInterval(250); };
    EXPECT_TRUE(Step(100));
    Then = nullptr;
    EXPECT_TRUE(QuietAfter(249));
    EXPECT_TRUE(Step(1));
    // Changed while waiting: the running wait starts again with the new interval.
    EXPECT_TRUE(QuietAfter(60));
    T->SetInterval(200);
    EXPECT_TRUE(QuietAfter(150));
    EXPECT_TRUE(Step(50));
    // Interval 0 makes no ticks until it changes.
    T->SetInterval(0);
    EXPECT_TRUE(QuietAfter(10000));
    T->SetInterval(10);
    EXPECT_TRUE(Step(10));
}

TEST_F(TimerTest, AFailingHandlerStopsTheTimerAndIsReported) {
    std::vector<std::string> reported;
    Application->OnException = [&](TObject*, const std::exception_ptr& E) {
        try {
            std::rethrow_exception(E);
        } catch (const std::exception& Ex) {
            reported.push_back(Ex.what());
        }
    };
    Then = [] { throw std::runtime_error("tick"); };
    T->SetInterval(10);
    T->SetEnabled(true);
    EXPECT_TRUE(Step(10));
    Application->OnException = nullptr;
    EXPECT_FALSE(T->Enabled());
    EXPECT_EQ(reported, std::vector<std::string>{"tick"});
    EXPECT_TRUE(QuietAfter(100));
}

// On the real clock: a timer freed while its tick waits for the UI thread, and one freed by its
// own handler, leave nothing behind that could still run (the sanitizers watch).
TEST(TimerLifetimeTest, FreeingWithATickQueuedOrFromItsOwnTickIsSafe) {
    int ticks = 0;
    {
        auto t = std::make_unique<TVynTimer>(nullptr);
        t->SetInterval(1);
        t->OnTimer = [&](TObject*) { ++ticks; };
        t->SetEnabled(true);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!HasPendingCalls() && std::chrono::steady_clock::now() < end)
            ::Sleep(1);
        ASSERT_TRUE(HasPendingCalls());
        t.reset();
    }
    ServeFor(20);
    EXPECT_EQ(ticks, 0);

    auto* t = new TVynTimer(nullptr);
    t->SetInterval(5);
    t->OnTimer = [&](TObject* Sender) {
        ++ticks;
        delete static_cast<TVynTimer*>(Sender);
    };
    t->SetEnabled(true);
    EXPECT_TRUE(ServeUntil([&] { return ticks == 1; }));
    ServeFor(50);
    EXPECT_EQ(ticks, 1);
}

// A timer freed by its own handler hands its worker over: the worker is joined as soon as that
// tick is over, not left to end by itself, so nothing of it runs on into the program's end.
TEST(TimerLifetimeTest, FreedByItsOwnHandlerItsWorkerIsJoinedOnceTheTickIsOver) {
    ASSERT_EQ(VynUITimerThreadCount(), 0);
    // Not captured: the handler's captures go with the timer.
    static bool freed, joinedInside;
    freed = false;
    joinedInside = true;
    auto* t = new TVynTimer(nullptr);
    t->SetInterval(1);
    t->OnTimer = [](TObject* Sender) {
        delete static_cast<TVynTimer*>(Sender);
        freed = true;
        // The worker still waits for this handler; the program's end cannot join it yet.
        joinedInside = VynUIEndTimerThreads();
    };
    t->SetEnabled(true);
    ASSERT_TRUE(ServeUntil([] { return freed; }));
    EXPECT_FALSE(joinedInside);
    EXPECT_EQ(VynUITimerThreadCount(), 0);
    EXPECT_TRUE(VynUIEndTimerThreads());
}

TEST(TimerLifetimeTest, OnTheRealClockTicksKeepComing) {
    TVynTimer t(nullptr);
    int ticks = 0;
    t.SetInterval(15);
    t.OnTimer = [&](TObject*) { ++ticks; };
    t.SetEnabled(true);
    EXPECT_TRUE(ServeUntil([&] { return ticks >= 3; }));
}

} // namespace
