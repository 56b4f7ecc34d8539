#include "common/GeneralThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

struct TRun {
    TEvent Done{true, false};
    std::atomic<TThreadID> Thread{0};
    std::atomic<void*> Param{nullptr};
    std::atomic<bool> SenderIsThread{false};
    std::atomic<int> Calls{0};

    void Record(void* P) {
        Param = P;
        Thread = GetCurrentThreadId();
        ++Calls;
        Done.SetEvent();
    }
};

void PlainProc(void* P) {
    static_cast<TRun*>(P)->Record(P);
}

bool Expired(const std::weak_ptr<int>& W) {
    for (int i = 0; i < 500 && !W.expired(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return W.expired();
}

} // namespace

TEST(GeneralThread, EachKindRunsItsRoutineOnceOnANewThread) {
    // Static: a thread may still be leaving SetEvent when the wait returns.
    static TRun R1, R2, R3, R4;
    new TGeneralThread(&PlainProc, &R1);
    new TGeneralThread(TGeneralThreadProcedure([] { R2.Record(&R2); }));
    new TGeneralThread(TNotifyEvent([](TObject* Sender) {
        // Checked here: the thread is gone once the routine returns.
        R3.SenderIsThread = dynamic_cast<TGeneralThread*>(Sender) != nullptr;
        R3.Record(nullptr);
    }));
    new TGeneralThread(TGeneralThreadObjMethod([](void* P) { R4.Record(P); }), &R4);
    for (TRun* R : {&R1, &R2, &R3, &R4}) {
        ASSERT_EQ(R->Done.WaitFor(10000), wrSignaled);
        EXPECT_NE(R->Thread.load(), GetCurrentThreadId());
        EXPECT_EQ(R->Calls.load(), 1);
    }
    EXPECT_EQ(R1.Param.load(), &R1);
    EXPECT_EQ(R4.Param.load(), &R4);
    EXPECT_TRUE(R3.SenderIsThread.load());
}

TEST(GeneralThread, FreesItselfAndItsRoutineAfterRunning) {
    auto Token = std::make_shared<int>(1);
    std::weak_ptr<int> Watch = Token;
    static TEvent Ran(true, false);
    new TGeneralThread([Token = std::move(Token)] { Ran.SetEvent(); });
    ASSERT_EQ(Ran.WaitFor(10000), wrSignaled);
    EXPECT_TRUE(Expired(Watch)) << "the thread kept its routine alive";
}

TEST(GeneralThread, AnEscapingErrorEndsOnlyThatThread) {
    auto Token = std::make_shared<int>(1);
    std::weak_ptr<int> Watch = Token;
    new TGeneralThread([Token = std::move(Token)] { throw Exception("probe failed"); });
    EXPECT_TRUE(Expired(Watch));
    static TRun After;
    new TGeneralThread(&PlainProc, &After);
    EXPECT_EQ(After.Done.WaitFor(10000), wrSignaled);
}
