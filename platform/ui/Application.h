#pragma once
// The application object: the UI thread's message loop.

#include "platform/rtl/Classes.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>

// OnMessage sees every message the loop retrieves before it is dispatched; Handled stops it.
using TMessageEvent = std::function<void(TMsg& Msg, bool& Handled)>;
// OnIdle runs when the loop found nothing to do; Done = false keeps the loop from waiting.
using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;
using TExceptionEvent = std::function<void(TObject* Sender, const std::exception_ptr& E)>;

class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    // Handles messages until WM_QUIT (PostQuitMessage, Terminate). An exception that escapes a
    // handler goes to HandleException and the loop goes on.
    virtual void Run();
    // Handles everything waiting now, then returns without waiting.
    void ProcessMessages();
    // Handles one message; when there is none, runs OnIdle and waits for the next.
    void HandleMessage();
    // Asks the loop to end (posts WM_QUIT); Terminated turns true when the loop reaches it.
    void Terminate();
    bool Terminated() const { return FTerminate.load(); }
    // Clears Terminated, so a loop can run again (tests, a second modal phase).
    void ResetTerminated() { FTerminate.store(false); }

    // OnException, or ShowException when there is none.
    virtual void HandleException(TObject* Sender);
    // The standard error box; here the message goes to standard error.
    virtual void ShowException(const std::exception_ptr& E);

    TMessageEvent OnMessage;
    TIdleEvent OnIdle;
    TExceptionEvent OnException;

    // The backend hook (see TMessagePump in Windows.h).
    TMessagePump* SetMessagePump(TMessagePump* Pump) { return ::SetMessagePump(Pump); }
    TMessagePump* MessagePump() const { return ::MessagePump(); }

protected:
    // One message: true when there was one (WM_QUIT sets Terminated).
    bool ProcessMessage(TMsg& Msg) { return ProcessMessageUntil(Msg, UINT64_MAX); }
    // The same, taking only timers due by TimerLimitMs (see PeekMessageUntil). A retrieved message
    // goes to OnMessage, then IsPreProcessMessage, then its window.
    virtual bool ProcessMessageUntil(TMsg& Msg, UInt64 TimerLimitMs);
    // The place for the loop's own interceptions (hints, dialog keys): true swallows the message.
    virtual bool IsPreProcessMessage(TMsg& Msg) { return false; }
    virtual void Idle(const TMsg& Msg);

private:
    std::atomic<bool> FTerminate{false}; // read by worker loops too
};

// Created at start-up, destroyed at exit.
extern TApplication* Application;
