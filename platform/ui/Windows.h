#pragma once
// Window handles, message delivery and timers: the message core every window, control and thread
// of the program talks through.
//
// A handle names one entry of a process-wide table; handles are never reused, so a stale handle is
// simply invalid (IsWindow false, sends answer 0, posts fail). Every window is served by the UI
// thread (the main thread). SendMessage from the UI thread calls the window's procedure directly;
// from any other thread it waits in the main thread's call lane until the UI thread has handled it.
// That lane is drained before posted messages and whenever the UI thread pumps (Run, HandleMessage,
// ProcessMessages, PeekMessage, CheckSynchronize, and TThread::WaitFor on the UI thread), so a
// sender is served even while the UI thread sits in a nested loop. A cross-thread send never hangs
// on a window that goes away: destroying the target releases its waiting senders with 0, and one
// still waiting after the loop ended is served by any later pumping.
//
// Order of retrieval, as in Windows: calls and cross-thread sends, then posted messages (first in
// first out), then WM_QUIT, then due timers. So a sent message from a worker overtakes that worker's
// earlier posted ones.

#include "platform/rtl/Threads.h"
#include "platform/rtl/Types.h"
#include "platform/ui/Messages.h"

#include <functional>

struct HWND__;
using HWND = HWND__*; // nullptr (0) is no window

using TWndMethod = std::function<void(TMessage& Message)>;

// A message as the loop retrieves it.
struct TMsg {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    TPoint pt;
};

// ---- handles --------------------------------------------------------------------------------------

// A new window whose procedure is Method.
HWND AllocateHWnd(TWndMethod Method);
// Forgets the window without calling its procedure again (what a utility window wants).
void DeallocateHWnd(HWND Wnd);
// Sends WM_DESTROY and then WM_NCDESTROY to the window's procedure, then forgets it. False for an
// invalid handle.
bool DestroyWindow(HWND Wnd);
// Either way the window's timers die with it and blocked senders to it get 0.
bool IsWindow(HWND Wnd);

// The replaceable procedure (the VCL's WindowProc): to subclass, keep the old one and install one
// that calls it. SetWindowProc answers the previous procedure (empty for an invalid handle). A
// replacement takes effect with the next message; one being handled finishes with the old one.
TWndMethod GetWindowProc(HWND Wnd);
TWndMethod SetWindowProc(HWND Wnd, TWndMethod NewProc);

// One pointer of the owner's choosing per window (the control behind a handle).
void* GetWindowUserData(HWND Wnd);
void SetWindowUserData(HWND Wnd, void* Data);

// ---- messages ---------------------------------------------------------------------------------------

// Calls the window's procedure at once on the calling thread; 0 for an invalid handle.
LRESULT Perform(HWND Wnd, UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
// Queues the message for the UI loop; false for an invalid handle. Wnd 0 posts a thread message,
// which reaches only Application->OnMessage (WM_QUIT ends the loop).
bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
// The loop sees WM_QUIT once the posted messages before it are handled.
void PostQuitMessage(Integer ExitCode);

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
// Runs waiting calls and cross-thread sends, lets the backend turn native events into messages,
// then looks for a posted message for Wnd (0: any) within [MsgFilterMin, MsgFilterMax] (both 0: any),
// then WM_QUIT, then a due timer. Never waits.
bool PeekMessage(TMsg& Msg, HWND Wnd, UINT MsgFilterMin, UINT MsgFilterMax, UINT RemoveMsg);
// PeekMessage that takes only timers due by TimerLimitMs (timer clock): a loop that drains the queue
// passes its start time, so timers slower than their interval cannot keep it busy for ever.
bool PeekMessageUntil(TMsg& Msg, HWND Wnd, UINT MsgFilterMin, UINT MsgFilterMax, UINT RemoveMsg,
                      UInt64 TimerLimitMs);
// Hands a retrieved message to its window's procedure; 0 for thread messages and dead windows.
LRESULT DispatchMessage(const TMsg& Msg);
// Waits without spinning until something arrives for the loop or a timer is due.
void WaitMessage();
// The exit code of the last PostQuitMessage.
Integer QuitExitCode();

// ---- timers -------------------------------------------------------------------------------------------

// Starts (or restarts, same window and id) a timer that makes the loop deliver WM_TIMER to Wnd with
// WParam = IDEvent every Elapse ms (below 10 ms counts as 10, as in Windows). WM_TIMER is made when
// the loop finds nothing else to do and the timer is due; a late timer fires once, never in a burst,
// and its next tick is due Elapse ms after it fired. Answers IDEvent, or 0 for an invalid window.
UINT_PTR SetTimer(HWND Wnd, UINT_PTR IDEvent, UINT Elapse);
bool KillTimer(HWND Wnd, UINT_PTR IDEvent);

// The clock timers run on. The real one is CLOCK_MONOTONIC; a test installs a TTestTimerClock and
// steps it, and the timers due by then fire in order when the loop is next pumped.
class TTimerClock {
public:
    virtual ~TTimerClock() = default;
    virtual UInt64 NowMs() = 0;
    // True when real waiting makes the clock move (the loop then sleeps until the next timer).
    virtual bool IsReal() const { return false; }
};

class TTestTimerClock : public TTimerClock {
public:
    explicit TTestTimerClock(UInt64 StartMs = 0) : FNow(StartMs) {}
    UInt64 NowMs() override { return FNow.load(); }
    // Moves the clock on and wakes the loop.
    void Advance(UInt64 Ms);

private:
    std::atomic<UInt64> FNow;
};

// Installs the timer clock (nullptr: the real clock again); answers the previous one (nullptr for
// the real clock), so SetTimerClock(Old) restores it. Not owned.
// Timers keep their due times across a swap, so swap while none runs.
TTimerClock* SetTimerClock(TTimerClock* Clock);
TTimerClock* TimerClock();

// ---- the wait ------------------------------------------------------------------------------------------

// How the UI thread waits for work. The default waits on the main queue's condition variable; a
// window-system backend installs its own so that it waits for native events at the same time (SDL:
// SDL_WaitEventTimeout, woken by SDL_PushEvent).
class TMessagePump {
public:
    virtual ~TMessagePump() = default;
    // UI thread: returns when woken, when a native event or a queued item arrived, or after
    // TimeoutMs (INFINITE: no limit). May return early for no reason.
    virtual void Wait(Cardinal TimeoutMs) = 0;
    // Any thread: ends a Wait in progress, or makes the next one return at once.
    virtual void Wake() = 0;
    // UI thread: turns the native events waiting now into messages (posted or sent); answers
    // whether there were any.
    virtual bool PumpBackendEvents() { return false; }
};

// Installs a pump (nullptr: the default again) and routes the main queue's wake-ups to it; answers
// the previous one. Not owned; install before the loop runs and keep it alive while installed. A
// pump's Wake must not call WakeMainThread (that is what calls it).
TMessagePump* SetMessagePump(TMessagePump* Pump);
TMessagePump* MessagePump();
