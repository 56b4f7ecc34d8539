#include "platform/ui/Windows.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// ---- the window table ---------------------------------------------------------------------------

struct TWindowRec {
    // Swapped whole under the table's lock; a message in progress keeps the procedure it started with.
    std::shared_ptr<const TWndMethod> Proc;
    void* UserData = nullptr;
};

struct TWindowTable {
    std::mutex M;
    std::unordered_map<uintptr_t, TWindowRec> Map;
    uintptr_t NextId = 0x100;
};

// Never destroyed: windows may still be torn down from static destructors at exit.
TWindowTable& Table() {
    static TWindowTable* T = new TWindowTable;
    return *T;
}

uintptr_t Key(HWND Wnd) {
    return reinterpret_cast<uintptr_t>(Wnd);
}

std::shared_ptr<const TWndMethod> ProcOf(HWND Wnd) {
    if (!Wnd) return nullptr;
    TWindowTable& T = Table();
    std::lock_guard<std::mutex> L(T.M);
    auto It = T.Map.find(Key(Wnd));
    return It == T.Map.end() ? nullptr : It->second.Proc;
}

// ---- timers -----------------------------------------------------------------------------------------

struct TTimerRec {
    HWND Wnd;
    UINT_PTR Id;
    UINT Elapse;
    UInt64 Due;
    UInt64 Seq; // ties between equally due timers go to the one set first
};

struct TTimerTable {
    std::mutex M;
    std::vector<TTimerRec> List;
    UInt64 NextSeq = 0;
};

TTimerTable& Timers() {
    static TTimerTable* T = new TTimerTable;
    return *T;
}

class TRealTimerClock : public TTimerClock {
public:
    UInt64 NowMs() override { return GetTickCount64(); } // CLOCK_MONOTONIC
    bool IsReal() const override { return true; }
};

// Never destroyed, like the tables: windows and timers may be torn down from static destructors.
TTimerClock& RealClock() {
    static TTimerClock* C = new TRealTimerClock;
    return *C;
}

std::atomic<TTimerClock*> GClock{nullptr};

TTimerClock& Clock() {
    TTimerClock* C = GClock.load(std::memory_order_acquire);
    return C ? *C : RealClock();
}

void KillTimersOf(HWND Wnd) {
    TTimerTable& T = Timers();
    std::lock_guard<std::mutex> L(T.M);
    std::erase_if(T.List, [&](const TTimerRec& R) { return R.Wnd == Wnd; });
}

// The first timer due by Limit (earliest due, then the one set first) among those the filter lets
// through; when Take, its next tick is scheduled Elapse after Now.
bool FindDueTimer(HWND Filter, UInt64 Now, UInt64 Limit, bool Take, TMsg& Out) {
    TTimerTable& T = Timers();
    std::lock_guard<std::mutex> L(T.M);
    TTimerRec* Best = nullptr;
    for (TTimerRec& R : T.List) {
        if (Filter && R.Wnd != Filter) continue;
        if (R.Due > Now || R.Due > Limit) continue;
        if (!Best || R.Due < Best->Due || (R.Due == Best->Due && R.Seq < Best->Seq)) Best = &R;
    }
    if (!Best) return false;
    Out = TMsg{};
    Out.hwnd = Best->Wnd;
    Out.message = WM_TIMER;
    Out.wParam = Best->Id;
    Out.time = GetTickCount();
    if (Take) Best->Due = Now + Best->Elapse;
    return true;
}

// Milliseconds until the next timer is due on the real clock; INFINITE without one.
Cardinal MsToNextTimer() {
    TTimerClock& C = Clock();
    if (!C.IsReal()) return INFINITE;
    const UInt64 Now = C.NowMs();
    TTimerTable& T = Timers();
    std::lock_guard<std::mutex> L(T.M);
    UInt64 Best = UINT64_MAX;
    for (const TTimerRec& R : T.List)
        Best = std::min(Best, R.Due);
    if (Best == UINT64_MAX) return INFINITE;
    if (Best <= Now) return 0;
    return static_cast<Cardinal>(std::min<UInt64>(Best - Now, INFINITE - 1));
}

// ---- quit and the pump -------------------------------------------------------------------------------

std::atomic<bool> GQuitPending{false};
std::atomic<Integer> GQuitCode{0};

class TDefaultPump : public TMessagePump {
public:
    void Wait(Cardinal TimeoutMs) override { WaitForMainThreadWork(TimeoutMs, true); }
    void Wake() override { WakeMainThread(); }
};

TMessagePump& DefaultPump() {
    static TMessagePump* P = new TDefaultPump;
    return *P;
}

std::atomic<TMessagePump*> GPump{nullptr};

TMessagePump& Pump() {
    TMessagePump* P = GPump.load(std::memory_order_acquire);
    return P ? *P : DefaultPump();
}

void Forget(HWND Wnd) {
    {
        TWindowTable& T = Table();
        std::lock_guard<std::mutex> L(T.M);
        T.Map.erase(Key(Wnd));
    }
    KillTimersOf(Wnd);
    RemovePostedMessages(Wnd);
    CancelMainThreadCalls(Wnd);
}

bool InRange(UINT Msg, UINT Min, UINT Max) {
    return (Min == 0 && Max == 0) || (Msg >= Min && Msg <= Max);
}

} // namespace

// ---- handles ------------------------------------------------------------------------------------------

HWND AllocateHWnd(TWndMethod Method) {
    TWindowTable& T = Table();
    std::lock_guard<std::mutex> L(T.M);
    const uintptr_t Id = T.NextId++;
    T.Map.emplace(Id, TWindowRec{std::make_shared<const TWndMethod>(std::move(Method)), nullptr});
    return reinterpret_cast<HWND>(Id);
}

void DeallocateHWnd(HWND Wnd) {
    if (IsWindow(Wnd)) Forget(Wnd);
}

bool DestroyWindow(HWND Wnd) {
    if (!IsWindow(Wnd)) return false;
    Perform(Wnd, WM_DESTROY);
    Perform(Wnd, WM_NCDESTROY);
    Forget(Wnd);
    return true;
}

bool IsWindow(HWND Wnd) {
    if (!Wnd) return false;
    TWindowTable& T = Table();
    std::lock_guard<std::mutex> L(T.M);
    return T.Map.count(Key(Wnd)) != 0;
}

TWndMethod GetWindowProc(HWND Wnd) {
    auto P = ProcOf(Wnd);
    return P ? *P : TWndMethod{};
}

TWndMethod SetWindowProc(HWND Wnd, TWndMethod NewProc) {
    if (!Wnd) return {};
    auto New = std::make_shared<const TWndMethod>(std::move(NewProc));
    std::shared_ptr<const TWndMethod> Old;
    {
        TWindowTable& T = Table();
        std::lock_guard<std::mutex> L(T.M);
        auto It = T.Map.find(Key(Wnd));
        if (It == T.Map.end()) return {};
        Old = std::exchange(It->second.Proc, std::move(New));
    }
    return Old ? *Old : TWndMethod{};
}

void* GetWindowUserData(HWND Wnd) {
    TWindowTable& T = Table();
    std::lock_guard<std::mutex> L(T.M);
    auto It = T.Map.find(Key(Wnd));
    return It == T.Map.end() ? nullptr : It->second.UserData;
}

void SetWindowUserData(HWND Wnd, void* Data) {
    TWindowTable& T = Table();
    std::lock_guard<std::mutex> L(T.M);
    auto It = T.Map.find(Key(Wnd));
    if (It != T.Map.end()) It->second.UserData = Data;
}

// ---- messages -----------------------------------------------------------------------------------------

LRESULT Perform(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    auto P = ProcOf(Wnd);
    if (!P || !*P) return 0;
    TMessage M;
    M.Msg = Msg;
    M.WParam = WParam;
    M.LParam = LParam;
    (*P)(M);
    return M.Result;
}

LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (IsMainThread()) return Perform(Wnd, Msg, WParam, LParam);
    if (!IsWindow(Wnd)) return 0;
    LRESULT Result = 0;
    RunOnMainThread([&] { Result = Perform(Wnd, Msg, WParam, LParam); }, Wnd);
    return Result;
}

bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (Wnd && !IsWindow(Wnd)) return false;
    TPostedMessage P;
    P.Wnd = Wnd;
    P.Msg = Msg;
    P.WParam = WParam;
    P.LParam = LParam;
    P.Time = GetTickCount();
    PostToMainThread(P);
    return true;
}

void PostQuitMessage(Integer ExitCode) {
    GQuitCode.store(ExitCode);
    GQuitPending.store(true, std::memory_order_release);
    WakeMainThread();
}

Integer QuitExitCode() {
    return GQuitCode.load();
}

bool PeekMessageUntil(TMsg& Msg, HWND Wnd, UINT MsgFilterMin, UINT MsgFilterMax, UINT RemoveMsg,
                      UInt64 TimerLimitMs) {
    const bool Remove = (RemoveMsg & PM_REMOVE) != 0;
    CheckSynchronize(0);
    Pump().PumpBackendEvents();
    // Native events may have been turned into sent messages.
    CheckSynchronize(0);

    TPostedMessage P;
    auto Match = [&](const TPostedMessage& M) {
        return (!Wnd || M.Wnd == Wnd) && InRange(M.Msg, MsgFilterMin, MsgFilterMax);
    };
    if (TakePostedMessage(P, Match, Remove)) {
        Msg = TMsg{};
        Msg.hwnd = static_cast<HWND>(P.Wnd);
        Msg.message = P.Msg;
        Msg.wParam = P.WParam;
        Msg.lParam = P.LParam;
        Msg.time = P.Time;
        return true;
    }
    if (!Wnd && InRange(WM_QUIT, MsgFilterMin, MsgFilterMax) &&
        GQuitPending.load(std::memory_order_acquire)) {
        if (Remove) GQuitPending.store(false);
        Msg = TMsg{};
        Msg.message = WM_QUIT;
        Msg.wParam = static_cast<WPARAM>(GQuitCode.load());
        Msg.time = GetTickCount();
        return true;
    }
    if (InRange(WM_TIMER, MsgFilterMin, MsgFilterMax)) {
        const UInt64 Now = Clock().NowMs();
        if (FindDueTimer(Wnd, Now, TimerLimitMs, Remove, Msg)) return true;
    }
    return false;
}

bool PeekMessage(TMsg& Msg, HWND Wnd, UINT MsgFilterMin, UINT MsgFilterMax, UINT RemoveMsg) {
    return PeekMessageUntil(Msg, Wnd, MsgFilterMin, MsgFilterMax, RemoveMsg, UINT64_MAX);
}

LRESULT DispatchMessage(const TMsg& Msg) {
    if (!Msg.hwnd) return 0;
    return Perform(Msg.hwnd, Msg.message, Msg.wParam, Msg.lParam);
}

void WaitMessage() {
    if (GQuitPending.load(std::memory_order_acquire)) return;
    const Cardinal Timeout = MsToNextTimer();
    if (Timeout == 0) return;
    Pump().Wait(Timeout);
}

// ---- timers -------------------------------------------------------------------------------------------

UINT_PTR SetTimer(HWND Wnd, UINT_PTR IDEvent, UINT Elapse) {
    if (!IsWindow(Wnd)) return 0;
    Elapse = std::clamp<UINT>(Elapse, 10, 0x7FFFFFFF);
    const UInt64 Due = Clock().NowMs() + Elapse;
    {
        TTimerTable& T = Timers();
        std::lock_guard<std::mutex> L(T.M);
        auto It = std::find_if(T.List.begin(), T.List.end(),
                               [&](const TTimerRec& R) { return R.Wnd == Wnd && R.Id == IDEvent; });
        if (It != T.List.end()) {
            It->Elapse = Elapse;
            It->Due = Due;
        } else {
            T.List.push_back(TTimerRec{Wnd, IDEvent, Elapse, Due, T.NextSeq++});
        }
    }
    // A loop asleep until some later timer must recompute its wait.
    if (!IsMainThread()) WakeMainThread();
    return IDEvent;
}

bool KillTimer(HWND Wnd, UINT_PTR IDEvent) {
    TTimerTable& T = Timers();
    std::lock_guard<std::mutex> L(T.M);
    auto It = std::find_if(T.List.begin(), T.List.end(),
                           [&](const TTimerRec& R) { return R.Wnd == Wnd && R.Id == IDEvent; });
    if (It == T.List.end()) return false;
    T.List.erase(It);
    return true;
}

void TTestTimerClock::Advance(UInt64 Ms) {
    FNow.fetch_add(Ms);
    WakeMainThread();
}

TTimerClock* SetTimerClock(TTimerClock* Clock) {
    return GClock.exchange(Clock);
}

TTimerClock* TimerClock() {
    return &Clock();
}

// ---- the pump ------------------------------------------------------------------------------------------

TMessagePump* SetMessagePump(TMessagePump* NewPump) {
    if (NewPump == &DefaultPump()) NewPump = nullptr;
    TMessagePump* Old = GPump.exchange(NewPump);
    if (NewPump)
        SetWakeMainThread([NewPump] { NewPump->Wake(); });
    else
        SetWakeMainThread(nullptr);
    return Old ? Old : &DefaultPump();
}

TMessagePump* MessagePump() {
    return &Pump();
}
