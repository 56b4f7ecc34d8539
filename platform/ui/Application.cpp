#include "platform/ui/Application.h"

#include <cstdio>
#include <memory>

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() = default;

bool TApplication::ProcessMessageUntil(TMsg& Msg, UInt64 TimerLimitMs) {
    if (!PeekMessageUntil(Msg, nullptr, 0, 0, PM_REMOVE, TimerLimitMs)) return false;
    if (Msg.message == WM_QUIT) {
        FTerminate = true;
        return true;
    }
    bool Handled = false;
    if (OnMessage) OnMessage(Msg, Handled);
    if (!Handled) DispatchMessage(Msg);
    return true;
}

void TApplication::Idle(const TMsg& Msg) {
    bool Done = true;
    if (OnIdle) OnIdle(this, Done);
    if (Done) WaitMessage();
}

void TApplication::HandleMessage() {
    TMsg Msg;
    if (!ProcessMessage(Msg)) Idle(Msg);
}

void TApplication::ProcessMessages() {
    // Timers fire at most once per call: a handler slower than its interval would otherwise keep
    // this loop from ever returning.
    const UInt64 Start = TimerClock()->NowMs();
    TMsg Msg;
    while (ProcessMessageUntil(Msg, Start)) {
    }
}

void TApplication::Run() {
    while (!FTerminate) {
        try {
            HandleMessage();
        } catch (...) {
            HandleException(this);
        }
    }
    // The forms go while everything they reach is still there (their OnDestroy saves settings).
    try {
        DestroyForms();
    } catch (...) {
        HandleException(this);
    }
}

void TApplication::Terminate() {
    PostQuitMessage(0);
}

void TApplication::HandleException(TObject* Sender) {
    std::exception_ptr E = std::current_exception();
    if (!E) return;
    if (OnException)
        OnException(Sender, E);
    else
        ShowException(E);
}

void TApplication::ShowException(const std::exception_ptr& E) {
    try {
        std::rethrow_exception(E);
    } catch (const std::exception& Ex) {
        std::fprintf(stderr, "%s\n", Ex.what());
    } catch (...) {
        std::fprintf(stderr, "Unknown exception\n");
    }
    ApplicationShowException(E);
}

extern TApplication* Application;

namespace {
// The application lives from static initialisation to exit, as the program's other units expect.
struct TApplicationHolder {
    std::unique_ptr<TApplication> App{new TApplication(nullptr)};
    ~TApplicationHolder() {
        // What the application owns may still reach for it while it goes.
        App.reset();
        Application = nullptr;
    }
};
TApplicationHolder GApplicationHolder;
} // namespace

TApplication* Application = GApplicationHolder.App.get();
