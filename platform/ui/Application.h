#pragma once
// The application object: the UI thread's message loop.

#include "platform/rtl/Classes.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/Forms.h"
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
    // The standard error box (the backend's message box), and the message on standard error.
    virtual void ShowException(const std::exception_ptr& E);

    // ---- forms, activation, hints ----
    // Kept for the program entry's shape; the window system is chosen by the backend layer.
    void Initialize() {}
    bool MainFormOnTaskbar() const { return ApplicationMainFormOnTaskbar(); }
    void SetMainFormOnTaskbar(bool v) { SetApplicationMainFormOnTaskbar(v); }
    // Makes a form owned by the application; the first one made becomes the main form, whose
    // closing ends the loop. OnCreate runs once the form is built.
    template <class T> void CreateForm(T*& Ref) { ApplicationCreateForm(Ref); }
    TCustomForm* MainForm() const { return ApplicationMainForm(); }
    // Frees the forms the application owns, each with its OnDestroy while it is whole. Run does
    // it when its loop ends.
    void DestroyForms() { ApplicationDestroyForms(); }
    // One of our windows is active.
    bool Active() const { return ApplicationActive(); }
    String Title() const { return DialogApplicationTitle(); }
    void SetTitle(const String& v) { SetDialogApplicationTitle(v); }
    bool ShowHint() const { return ApplicationHintSettings().ShowHint; }
    void SetShowHint(bool v) { ApplicationHintSettings().ShowHint = v; }
    Integer HintPause() const { return ApplicationHintSettings().HintPause; }
    void SetHintPause(Integer v) { ApplicationHintSettings().HintPause = v; }
    Integer HintShortPause() const { return ApplicationHintSettings().HintShortPause; }
    void SetHintShortPause(Integer v) { ApplicationHintSettings().HintShortPause = v; }
    Integer HintHidePause() const { return ApplicationHintSettings().HintHidePause; }
    void SetHintHidePause(Integer v) { ApplicationHintSettings().HintHidePause = v; }
    TColor HintColor() const { return ApplicationHintSettings().HintColor; }
    void SetHintColor(TColor v) { ApplicationHintSettings().HintColor = v; }
    // The hint window class (a factory) the hints are shown with.
    void SetHintWindowClass(THintWindowClass Factory) { ::SetHintWindowClass(std::move(Factory)); }
    void CancelHint() { ApplicationCancelHint(); }
    void ActivateHint(const TPoint& CursorPos) { ApplicationActivateHint(CursorPos); }
    Integer MessageBox(const String& Text, const String& Caption, UINT Flags = MB_OK) {
        return ApplicationMessageBox(Text, Caption, Flags);
    }
    void BringToFront() {
        if (TCustomForm* f = MainForm()) f->BringToFront();
    }

    // When the application (one of its windows) becomes active or stops being active.
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;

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
