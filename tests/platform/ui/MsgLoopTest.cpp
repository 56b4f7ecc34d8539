// The application's message loop: ending it, what it hands to OnMessage, errors in handlers, the
// wait being woken by other threads, and a backend taking over the wait.

#include "platform/ui/Application.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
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

class MsgLoopTest : public ::testing::Test {
protected:
    void SetUp() override { DrainQueue(); }
    void TearDown() override {
        Application->OnMessage = nullptr;
        Application->OnIdle = nullptr;
        Application->OnException = nullptr;
        for (HWND W : FWindows)
            DeallocateHWnd(W);
        DrainQueue();
    }
    HWND NewWindow(TWndMethod Proc) {
        HWND W = AllocateHWnd(std::move(Proc));
        FWindows.push_back(W);
        return W;
    }

private:
    std::vector<HWND> FWindows;
};

TEST_F(MsgLoopTest, PostQuitMessageEndsRunAfterThePostsBeforeIt) {
    std::vector<WPARAM> Seen;
    HWND W = NewWindow([&](TMessage& M) {
        Seen.push_back(M.WParam);
        if (M.WParam == 1) PostQuitMessage(3); // behind the post of 2
    });
    PostMessage(W, WM_USER, 1);
    PostMessage(W, WM_USER, 2);
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(QuitExitCode(), 3);
    EXPECT_EQ(Seen, (std::vector<WPARAM>{1, 2}));
}

TEST_F(MsgLoopTest, RunSleepsUntilAnotherThreadWakesIt) {
    // Each kind of cross-thread work has to end the loop's wait by itself.
    struct TCase {
        const char* Name;
        std::function<void(HWND)> FromWorker;
    };
    const TCase Cases[] = {
        {"posted message", [](HWND W) { PostMessage(W, WM_USER); }},
        {"sent message", [](HWND W) { SendMessage(W, WM_USER); }},
        {"synchronized call", [](HWND W) { TThread::Synchronize(nullptr, [W] { Perform(W, WM_USER); }); }},
        {"queued call", [](HWND W) { TThread::Queue(nullptr, [W] { Perform(W, WM_USER); }); }},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        DrainQueue();
        std::vector<bool> OnMain;
        HWND W = NewWindow([&](TMessage& M) {
            OnMain.push_back(IsMainThread());
            PostQuitMessage(0);
        });
        std::atomic<bool> Waiting{false};
        Application->OnIdle = [&](TObject*, bool& Done) { Waiting = true; };
        std::thread Worker([&] {
            // Start only once the loop has nothing left and goes to sleep.
            while (!Waiting)
                std::this_thread::yield();
            C.FromWorker(W);
        });
        Application->Run();
        Worker.join();
        EXPECT_EQ(OnMain, std::vector<bool>{true});
    }
}

TEST_F(MsgLoopTest, TerminateFromAnotherThreadEndsRun) {
    std::thread Worker([] { Application->Terminate(); });
    Application->Run();
    Worker.join();
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(MsgLoopTest, OnMessageSeesPostedMessagesAndCanSwallowThem) {
    std::vector<UINT> Dispatched, Seen;
    HWND W = NewWindow([&](TMessage& M) { Dispatched.push_back(M.Msg); });
    Application->OnMessage = [&](TMsg& Msg, bool& Handled) {
        Seen.push_back(Msg.message);
        Handled = Msg.message == WM_USER + 2;
    };
    PostMessage(W, WM_USER + 1);
    PostMessage(W, WM_USER + 2);
    PostMessage(nullptr, WM_USER + 3); // a thread message: OnMessage alone sees it
    SendMessage(W, WM_USER + 4);       // sent messages are not retrieved, so OnMessage never sees them
    Application->ProcessMessages();
    EXPECT_EQ(Seen, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3}));
    EXPECT_EQ(Dispatched, (std::vector<UINT>{WM_USER + 4, WM_USER + 1}));
}

TEST_F(MsgLoopTest, AnExceptionInAHandlerGoesToOnExceptionAndTheLoopGoesOn) {
    std::vector<String> Errors;
    Application->OnException = [&](TObject* Sender, const std::exception_ptr& E) {
        EXPECT_EQ(Sender, Application);
        try {
            std::rethrow_exception(E);
        } catch (const Exception& Ex) {
            Errors.push_back(Ex.Message());
        }
    };
    bool After = false;
    HWND W = NewWindow([&](TMessage& M) {
        if (M.Msg == WM_USER) throw EConvertError("'abc' is not a valid integer value");
        After = true;
        PostQuitMessage(0);
    });
    PostMessage(W, WM_USER);
    TThread::ForceQueue(nullptr, [] { throw EInvalidOperation("queued call failed"); });
    PostMessage(W, WM_USER + 1);
    Application->Run();
    EXPECT_TRUE(After);
    EXPECT_EQ(Errors, (std::vector<String>{"queued call failed", "'abc' is not a valid integer value"}));
}

TEST_F(MsgLoopTest, OnIdleWithDoneFalseKeepsTheLoopFromWaiting) {
    int IdleCalls = 0;
    Application->OnIdle = [&](TObject*, bool& Done) {
        Done = false;
        if (++IdleCalls == 3) PostQuitMessage(0);
    };
    Application->Run(); // would sleep for ever after the first idle call if Done were ignored
    EXPECT_EQ(IdleCalls, 3);
}

TEST_F(MsgLoopTest, WaitForOnTheUIThreadServesSendsButNotPosts) {
    std::vector<UINT> Seen;
    HWND W = NewWindow([&](TMessage& M) { Seen.push_back(M.Msg); });
    struct TSender : TThread {
        HWND Target;
        explicit TSender(HWND W) : TThread(true), Target(W) {}
        void Execute() override {
            PostMessage(Target, WM_USER + 1);
            SendMessage(Target, WM_USER + 2);
        }
    } Sender(W);
    Sender.Start();
    Sender.WaitFor();
    EXPECT_EQ(Seen, (std::vector<UINT>{WM_USER + 2}));
    Application->ProcessMessages();
    EXPECT_EQ(Seen, (std::vector<UINT>{WM_USER + 2, WM_USER + 1}));
}

// A backend's pump: its own condition variable, native events it turns into posted messages.
class TTestPump : public TMessagePump {
public:
    explicit TTestPump(HWND Target) : FTarget(Target) {}
    void Wait(Cardinal TimeoutMs) override {
        std::unique_lock<std::mutex> L(FM);
        ++Waits;
        FC.wait(L, [&] { return FWoken || !FNative.empty(); });
        FWoken = false;
    }
    void Wake() override {
        std::lock_guard<std::mutex> L(FM);
        ++Wakes;
        FWoken = true;
        FC.notify_all();
    }
    bool PumpBackendEvents() override {
        std::vector<UINT> Events;
        {
            std::lock_guard<std::mutex> L(FM);
            Events.swap(FNative);
        }
        for (UINT E : Events)
            PostMessage(FTarget, E);
        return !Events.empty();
    }
    void NativeEvent(UINT Msg) {
        std::lock_guard<std::mutex> L(FM);
        FNative.push_back(Msg);
        FC.notify_all();
    }
    int Waits = 0, Wakes = 0;

private:
    HWND FTarget;
    std::mutex FM;
    std::condition_variable FC;
    bool FWoken = false;
    std::vector<UINT> FNative;
};

TEST_F(MsgLoopTest, ABackendPumpWaitsForTheLoopAndIsWokenByTheQueue) {
    std::vector<UINT> Seen;
    HWND W = NewWindow([&](TMessage& M) {
        Seen.push_back(M.Msg);
        if (M.Msg == WM_LBUTTONDOWN) PostQuitMessage(0);
    });
    TTestPump Pump(W);
    TMessagePump* Old = Application->SetMessagePump(&Pump);
    std::atomic<bool> Idle{false};
    Application->OnIdle = [&](TObject*, bool&) { Idle = true; };
    std::thread Worker([&] {
        while (!Idle)
            std::this_thread::yield();
        // A message from another thread must reach the backend's wait ...
        TThread::Synchronize(nullptr, [&] { Seen.push_back(WM_NULL); });
        // ... and so must a native event.
        Pump.NativeEvent(WM_LBUTTONDOWN);
    });
    Application->Run();
    Worker.join();
    Application->SetMessagePump(Old);
    EXPECT_EQ(Seen, (std::vector<UINT>{WM_NULL, WM_LBUTTONDOWN}));
    EXPECT_GE(Pump.Waits, 1);
    EXPECT_GE(Pump.Wakes, 1);
}

} // namespace
