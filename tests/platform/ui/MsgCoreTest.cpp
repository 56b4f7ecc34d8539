// Window handles, direct and cross-thread sends, posting order and the replaceable procedure.

#include "platform/ui/Application.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

void DrainQueue() {
    TMsg M;
    while (PeekMessage(M, nullptr, 0, 0, PM_REMOVE)) {
    }
    Application->ResetTerminated();
}

class MsgCoreTest : public ::testing::Test {
protected:
    void SetUp() override { DrainQueue(); }
    void TearDown() override {
        for (HWND W : FWindows)
            DeallocateHWnd(W);
        DrainQueue();
    }
    HWND NewWindow(TWndMethod Proc) {
        HWND W = AllocateHWnd(std::move(Proc));
        FWindows.push_back(W);
        return W;
    }
    // Pumps the loop until Done holds; the bound only keeps a broken build from hanging.
    template <class TPred> bool PumpUntil(TPred Done) {
        for (int i = 0; i < 5000 && !Done(); ++i) {
            Application->ProcessMessages();
            if (!Done()) WaitForMainThreadWork(2);
        }
        return Done();
    }

private:
    std::vector<HWND> FWindows;
};

TEST_F(MsgCoreTest, ALiveHandleAnswersADeadOneIsIgnored) {
    std::vector<UINT> Seen;
    HWND W = NewWindow([&](TMessage& M) {
        Seen.push_back(M.Msg);
        M.Result = static_cast<LRESULT>(M.WParam + M.LParam);
    });
    ASSERT_TRUE(IsWindow(W));
    EXPECT_EQ(SendMessage(W, WM_USER, 40, 2), 42);
    EXPECT_EQ(Perform(W, WM_USER + 1, 1, 1), 2);

    DeallocateHWnd(W);
    EXPECT_FALSE(IsWindow(W));
    EXPECT_EQ(SendMessage(W, WM_USER, 40, 2), 0);
    EXPECT_EQ(Perform(W, WM_USER, 40, 2), 0);
    EXPECT_FALSE(PostMessage(W, WM_USER));
    EXPECT_FALSE(SetWindowProc(W, [](TMessage&) {}));
    EXPECT_EQ(Seen, (std::vector<UINT>{WM_USER, WM_USER + 1}));

    // A later window never gets the dead one's handle.
    HWND Next = NewWindow([](TMessage&) {});
    EXPECT_NE(Next, W);
    EXPECT_FALSE(IsWindow(nullptr));
}

TEST_F(MsgCoreTest, DestroyWindowTellsTheWindowThenForgetsIt) {
    std::vector<UINT> Seen;
    HWND W = NewWindow([&](TMessage& M) { Seen.push_back(M.Msg); });
    PostMessage(W, WM_USER);
    EXPECT_TRUE(DestroyWindow(W));
    EXPECT_FALSE(DestroyWindow(W));
    Application->ProcessMessages();
    // The message posted before the end is dropped with the window.
    EXPECT_EQ(Seen, (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));

    // A window may end itself from its own handler (a close handled by destroying).
    Seen.clear();
    HWND Self = nullptr;
    Self = NewWindow([&, Tag = std::vector<UINT>{WM_CLOSE}](TMessage& M) {
        if (M.Msg == WM_CLOSE) DestroyWindow(Self);
        Seen.push_back(M.Msg == Tag[0] ? 1 : M.Msg);
    });
    SendMessage(Self, WM_CLOSE);
    EXPECT_FALSE(IsWindow(Self));
    EXPECT_EQ(Seen, (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY, 1}));
}

TEST_F(MsgCoreTest, SubclassingChainsToTheOldProcedure) {
    std::vector<int> Log;
    HWND W = NewWindow([&](TMessage& M) {
        Log.push_back(1);
        M.Result = 10;
    });
    TWndMethod Original = GetWindowProc(W);
    TWndMethod Old = SetWindowProc(W, [&, Original](TMessage& M) {
        Log.push_back(2);
        if (M.Msg == WM_NCHITTEST) {
            M.Result = HTCAPTION; // answered here, the original never sees it
            return;
        }
        Original(M);
        M.Result += 1;
    });
    ASSERT_TRUE(Old);
    TWndMethod Middle = GetWindowProc(W);
    SetWindowProc(W, [&, Middle](TMessage& M) {
        Log.push_back(3);
        Middle(M);
    });

    EXPECT_EQ(SendMessage(W, WM_USER), 11);
    EXPECT_EQ(Log, (std::vector<int>{3, 2, 1}));
    Log.clear();
    EXPECT_EQ(SendMessage(W, WM_NCHITTEST), HTCAPTION);
    EXPECT_EQ(Log, (std::vector<int>{3, 2}));

    // Giving back the original restores the plain behaviour.
    SetWindowProc(W, Original);
    Log.clear();
    EXPECT_EQ(SendMessage(W, WM_NCHITTEST), 10);
    EXPECT_EQ(Log, (std::vector<int>{1}));
}

TEST_F(MsgCoreTest, AProcedureMayReplaceItselfWhileHandlingAMessage) {
    std::vector<int> Log;
    HWND W = nullptr;
    W = NewWindow([&, Big = std::vector<int>(1000, 7)](TMessage& M) {
        SetWindowProc(W, [&](TMessage& N) { Log.push_back(2); });
        // The closure is still intact after being replaced.
        Log.push_back(Big[999]);
    });
    SendMessage(W, WM_USER);
    SendMessage(W, WM_USER);
    EXPECT_EQ(Log, (std::vector<int>{7, 2}));
}

TEST_F(MsgCoreTest, CrossThreadSendBlocksUntilHandledAndReturnsTheResult) {
    std::atomic<bool> HandlerDone{false};
    std::vector<WPARAM> Order;
    std::vector<bool> OnMain;
    HWND W = NewWindow([&](TMessage& M) {
        OnMain.push_back(IsMainThread());
        Order.push_back(M.WParam);
        M.Result = static_cast<LRESULT>(M.WParam * 2);
        HandlerDone = true;
    });
    std::vector<LRESULT> Results;
    std::vector<bool> DoneWhenReturned;
    std::atomic<bool> Finished{false};
    std::thread Worker([&] {
        for (WPARAM i = 1; i <= 8; ++i) {
            HandlerDone = false;
            Results.push_back(SendMessage(W, WM_USER + 101, i, 0));
            DoneWhenReturned.push_back(HandlerDone.load());
        }
        Finished = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return Finished.load(); }));
    Worker.join();
    EXPECT_EQ(Order, (std::vector<WPARAM>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Results, (std::vector<LRESULT>{2, 4, 6, 8, 10, 12, 14, 16}));
    EXPECT_EQ(DoneWhenReturned, std::vector<bool>(8, true));
    EXPECT_EQ(OnMain, std::vector<bool>(8, true));
}

TEST_F(MsgCoreTest, SendsFromSeveralThreadsKeepEachThreadsOrder) {
    std::mutex M;
    std::vector<std::vector<WPARAM>> PerThread(3);
    HWND W = NewWindow([&](TMessage& Msg) {
        std::lock_guard<std::mutex> L(M);
        PerThread[Msg.LParam].push_back(Msg.WParam);
    });
    std::atomic<int> Done{0};
    std::vector<std::thread> Workers;
    for (LPARAM t = 0; t < 3; ++t)
        Workers.emplace_back([&, t] {
            for (WPARAM i = 0; i < 50; ++i)
                SendMessage(W, WM_USER, i, t);
            ++Done;
        });
    EXPECT_TRUE(PumpUntil([&] { return Done.load() == 3; }));
    for (auto& T : Workers)
        T.join();
    std::vector<WPARAM> Expected;
    for (WPARAM i = 0; i < 50; ++i)
        Expected.push_back(i);
    for (const auto& P : PerThread)
        EXPECT_EQ(P, Expected);
}

TEST_F(MsgCoreTest, SentMessagesOvertakePostedOnes) {
    std::vector<UINT> Order;
    HWND W = NewWindow([&](TMessage& M) { Order.push_back(M.Msg); });

    // On the UI thread a send is a direct call; posts wait for the loop, first in first out.
    PostMessage(W, WM_USER + 1);
    PostMessage(W, WM_USER + 2);
    SendMessage(W, WM_USER + 3);
    EXPECT_EQ(Order, (std::vector<UINT>{WM_USER + 3}));
    Application->ProcessMessages();
    EXPECT_EQ(Order, (std::vector<UINT>{WM_USER + 3, WM_USER + 1, WM_USER + 2}));

    // From a worker, its send is served before its earlier post, as Windows does.
    Order.clear();
    std::thread Worker([&] {
        PostMessage(W, WM_USER + 4);
        SendMessage(W, WM_USER + 5);
    });
    // Pump only once the send is queued (and so the post before it too).
    for (int i = 0; i < 5000 && !HasPendingCalls(); ++i)
        WaitForMainThreadWork(2, false);
    Application->ProcessMessages();
    Worker.join();
    Application->ProcessMessages();
    EXPECT_EQ(Order, (std::vector<UINT>{WM_USER + 5, WM_USER + 4}));
}

TEST_F(MsgCoreTest, ASendIsServedInsideANestedLoop) {
    int Depth = 0;
    int DepthAtSend = -1;
    std::atomic<bool> SendReturned{false};
    std::thread Worker;
    HWND W = nullptr;
    W = NewWindow([&](TMessage& M) {
        if (M.Msg == WM_USER) {
            ++Depth;
            Worker = std::thread([&] {
                SendMessage(W, WM_USER + 1);
                SendReturned = true;
                PostMessage(W, WM_NULL); // ends the nested loop's wait
            });
            // A modal loop of the handler's own.
            for (int i = 0; i < 100000 && !SendReturned; ++i)
                Application->HandleMessage();
            --Depth;
        } else if (M.Msg == WM_USER + 1) {
            DepthAtSend = Depth;
        }
    });
    PostMessage(W, WM_USER);
    Application->ProcessMessages();
    Worker.join();
    EXPECT_TRUE(SendReturned);
    EXPECT_EQ(DepthAtSend, 1);
}

TEST_F(MsgCoreTest, DestroyingTheTargetReleasesABlockedSender) {
    bool Handled = false;
    HWND W = NewWindow([&](TMessage& M) {
        Handled = true;
        M.Result = 5;
    });
    LRESULT Result = -1;
    std::thread Worker([&] { Result = SendMessage(W, WM_USER); });
    // Nobody pumps: the sender stays blocked until its window goes away.
    for (int i = 0; i < 5000 && !HasPendingCalls(); ++i)
        WaitForMainThreadWork(2, false);
    ASSERT_TRUE(HasPendingCalls());
    DeallocateHWnd(W);
    Worker.join();
    EXPECT_EQ(Result, 0);
    EXPECT_FALSE(Handled);
    EXPECT_FALSE(HasPendingCalls());
}

TEST_F(MsgCoreTest, AnExceptionInACrossThreadSendReachesTheSender) {
    HWND W = NewWindow([](TMessage&) { throw EInvalidOperation("control has no parent window"); });
    String Caught;
    std::atomic<bool> Done{false};
    std::thread Worker([&] {
        try {
            SendMessage(W, WM_USER);
        } catch (const Exception& E) {
            Caught = E.Message();
        }
        Done = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return Done.load(); }));
    Worker.join();
    EXPECT_EQ(Caught, "control has no parent window");
}

TEST_F(MsgCoreTest, PeekMessageFiltersByWindowAndRange) {
    HWND A = NewWindow([](TMessage&) {});
    HWND B = NewWindow([](TMessage&) {});
    PostMessage(A, WM_USER + 1);
    PostMessage(B, WM_USER + 2);
    PostMessage(A, WM_MOUSEMOVE);
    TMsg M;
    ASSERT_TRUE(PeekMessage(M, B, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(M.message, WM_USER + 2);
    ASSERT_TRUE(PeekMessage(M, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
    EXPECT_EQ(M.hwnd, A);
    EXPECT_EQ(M.message, WM_MOUSEMOVE);
    EXPECT_FALSE(PeekMessage(M, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
    ASSERT_TRUE(PeekMessage(M, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(M.message, WM_USER + 1);
    ASSERT_TRUE(PeekMessage(M, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(M.message, WM_USER + 2);
    EXPECT_FALSE(PeekMessage(M, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MsgCoreTest, UserDataStaysWithItsWindow) {
    int Owner = 0;
    HWND W = NewWindow([](TMessage&) {});
    EXPECT_EQ(GetWindowUserData(W), nullptr);
    SetWindowUserData(W, &Owner);
    EXPECT_EQ(GetWindowUserData(W), &Owner);
    DeallocateHWnd(W);
    EXPECT_EQ(GetWindowUserData(W), nullptr);
}

TEST(MsgPackingTest, WordsAndPointsRoundTripWithSign) {
    struct TCase {
        TPoint P;
    };
    const TCase Cases[] = {{{0, 0}}, {{10, 20}}, {{-1, -1}}, {{-32768, 32767}}, {{1919, -200}}};
    for (const TCase& C : Cases) {
        const LPARAM L = PointToLParam(C.P);
        EXPECT_EQ(GET_X_LPARAM(L), C.P.X);
        EXPECT_EQ(GET_Y_LPARAM(L), C.P.Y);
        EXPECT_EQ(LParamToPoint(L), C.P);
    }
    EXPECT_EQ(MAKELONG(0x1234, 0xABCD), 0xABCD1234u);
    EXPECT_EQ(LOWORD(0xABCD1234u), 0x1234);
    EXPECT_EQ(HIWORD(0xABCD1234u), 0xABCD);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(MAKEWPARAM(MK_LBUTTON, static_cast<Word>(-WHEEL_DELTA))), -120);
    TMessage M;
    M.WParam = MAKEWPARAM(3, 4);
    M.LParam = MAKELPARAM(5, 6);
    EXPECT_EQ(M.WParamLo(), 3);
    EXPECT_EQ(M.WParamHi(), 4);
    EXPECT_EQ(M.LParamLo(), 5);
    EXPECT_EQ(M.LParamHi(), 6);
}

} // namespace
