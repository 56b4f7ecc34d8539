#pragma once
// A thread that runs one routine once and frees itself. The constructor starts it as its last
// step, so the creator hands the routine over and never touches the object again:
//     new TGeneralThread([this] { RunMainProbes(); });
// Whatever escapes the routine ends the thread quietly.

#include "platform/rtl/Threads.h"

#include <functional>

using TGeneralThreadProc = void (*)(void* Param);
using TGeneralThreadObjMethod = std::function<void(void* Param)>; // a method bound to its object
using TGeneralThreadProcedure = std::function<void()>;

class TGeneralThread final : public TThread {
public:
    TGeneralThread(TGeneralThreadProc AProc, void* AParam);         // kind 1
    explicit TGeneralThread(TGeneralThreadProcedure AProcedure);    // kind 2
    explicit TGeneralThread(TNotifyEvent ANotifyEvent);             // kind 3, the thread is the sender
    TGeneralThread(TGeneralThreadObjMethod AObjProc, void* AParam); // kind 4

protected:
    void Execute() override;

private:
    void Launch(Integer Kind);

    Integer k = 0;
    bool b = false; // Execute has begun
    void* FParam = nullptr;
    TGeneralThreadObjMethod FObjProc;
    TGeneralThreadProc FProc = nullptr;
    TGeneralThreadProcedure FProcedure;
    TNotifyEvent FNotifyEvent;
};
