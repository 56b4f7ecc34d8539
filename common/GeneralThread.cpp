#include "common/GeneralThread.h"

TGeneralThread::TGeneralThread(TGeneralThreadProc AProc, void* AParam)
    : TThread(true), FParam(AParam), FProc(AProc) {
    Launch(1);
}

TGeneralThread::TGeneralThread(TGeneralThreadProcedure AProcedure)
    : TThread(true), FProcedure(std::move(AProcedure)) {
    Launch(2);
}

TGeneralThread::TGeneralThread(TNotifyEvent ANotifyEvent)
    : TThread(true), FNotifyEvent(std::move(ANotifyEvent)) {
    Launch(3);
}

TGeneralThread::TGeneralThread(TGeneralThreadObjMethod AObjProc, void* AParam)
    : TThread(true), FParam(AParam), FObjProc(std::move(AObjProc)) {
    Launch(4);
}

void TGeneralThread::Launch(Integer Kind) {
    SetFreeOnTerminate(true);
    k = Kind;
    // Last: from here on the thread may run to its end and free this object at any moment.
    Start();
}

void TGeneralThread::Execute() {
    b = true;
    switch (k) {
    case 1:
        if (FProc) FProc(FParam);
        break;
    case 2:
        if (FProcedure) FProcedure();
        break;
    case 3:
        if (FNotifyEvent) FNotifyEvent(this);
        break;
    case 4:
        if (FObjProc) FObjProc(FParam);
        break;
    default:
        break;
    }
}
