#include "app/Assessment.h"

#include "common/GeneralThread.h"
#include "common/PublicFuns.h"
#include "common/Translation.h"

namespace {

// Posts the end notice when a worker's body is left, by its return or by an escaping error.
class TWorkerEndNotice {
public:
    TWorkerEndNotice(HWND Wnd, WPARAM Worker) : FWnd(Wnd), FWorker(Worker) {}
    ~TWorkerEndNotice() { PostMessage(FWnd, WM_WORKERENDED, FWorker, 0); }
    TWorkerEndNotice(const TWorkerEndNotice&) = delete;
    TWorkerEndNotice& operator=(const TWorkerEndNotice&) = delete;

private:
    HWND FWnd;
    WPARAM FWorker;
};

// Workers of every run, process-wide: those still in their bodies, and those whose threads may still
// touch something of the program (their end notice included). Plain atomics, which outlive every
// static destructor.
std::atomic<Integer> GWorkersInBody{0};
std::atomic<Integer> GWorkersOut{0};

// Counts a worker down when the scope it guards is left, however that happens.
class TCountDown {
public:
    explicit TCountDown(std::atomic<Integer>& Count) : FCount(Count) {}
    ~TCountDown() { FCount.fetch_sub(1, std::memory_order_acq_rel); }
    TCountDown(const TCountDown&) = delete;
    TCountDown& operator=(const TCountDown&) = delete;

private:
    std::atomic<Integer>& FCount;
};

} // namespace

bool AwaitWorkersEnd(DWORD GraceMs) {
    const UInt64 Deadline = GetTickCount64() + GraceMs;
    for (;;) {
        if (GWorkersOut.load(std::memory_order_acquire) == 0) return true;
        if (GWorkersInBody.load(std::memory_order_acquire) > 0 || GetTickCount64() >= Deadline) return false;
        Sleep(1);
    }
}

TProbeSet TProbeSet::Machine() {
    TProbeSet P;
    for (const TRequirementInfo& R : Requirements)
        P[R.Row] = R.Probe;
    return P;
}

TAssessment::TAssessment(TProbeSet Probes) : FProbes(std::move(Probes)) {}

Integer TAssessment::WMCheckStep(TMessage& Message) {
    const TRequirementInfo* R = RequirementOfStep(Message.WParam);
    if (R) {
        TResultRow& Row = FRows[R->Row];
        Row.FUserStr = R->Detail(FFacts);
        Row.FTag = R->Rule(FFacts);
    }
    if (OnUpdate) OnUpdate();
    if (R && IsLastOfWorker(*R)) {
        ++FLastSteps;
        if (FLastSteps >= WorkerCount && OnFinished) OnFinished();
    }
    return R ? R->Row : -1;
}

void TAssessment::RunWorker(HWND Wnd, TWorkerKind Worker) {
    for (const TRequirementInfo& R : Requirements) {
        if (R.Worker != Worker) continue;
        FProbes[R.Row](FFacts);
        SendMessage(Wnd, WM_CHECKSTEP, R.Step, 0);
    }
}

void TAssessment::RunMainProbes(HWND Wnd) {
    RunWorker(Wnd, wkMain);
}

void TAssessment::RunGraphicsProbe(HWND Wnd) {
    RunWorker(Wnd, wkGraphics);
}

void TAssessment::StartWorkers(HWND Wnd) {
    // Counted before they start, so the program's end never misses one. The guards go in reverse
    // order: the body, then the end notice, then the thread's count.
    for (TWorkerKind Worker : {wkMain, wkGraphics}) {
        GWorkersOut.fetch_add(1, std::memory_order_acq_rel);
        GWorkersInBody.fetch_add(1, std::memory_order_acq_rel);
        try {
            new TGeneralThread([this, Wnd, Worker] {
                TCountDown Out(GWorkersOut); // the end notice is its last touch of the program
                TWorkerEndNotice Notice(Wnd, Worker);
                TCountDown Body(GWorkersInBody);
                if (Worker == wkMain)
                    RunMainProbes(Wnd);
                else
                    RunGraphicsProbe(Wnd);
            });
        } catch (...) {
            GWorkersInBody.fetch_sub(1, std::memory_order_acq_rel);
            GWorkersOut.fetch_sub(1, std::memory_order_acq_rel);
            throw;
        }
    }
}

String RowCaption(Integer Index) {
    if (Index < 0 || Index >= RequirementCount) return String();
    return GetTranslation("Translation", Requirements[Index].Key, Requirements[Index].English);
}

String StatusWord(Integer Code) {
    switch (StatusOfCode(Code)) {
    case csCompatible:
        return GetTranslation("Translation", "support", "Compatible");
    case csNotCompatible:
        return GetTranslation("Translation", "unsupport", "Not Compatible");
    case csUnknow:
        return GetTranslation("Translation", "unknow", "Unknow");
    case csWaiting:
        break;
    }
    return String();
}

String ReasonText(Integer Code) {
    const TReasonText R = ReasonOfCode(Code);
    return R.Key ? GetTranslation("Translation", R.Key, R.English) : String();
}

String ProductName() {
    return "Tolvix";
}

String WindowTitle(Integer Major, Integer Minor, Integer Release, Integer Build) {
    return ProductName() + Format(" - %d.%d.%d.%d", {Major, Minor, Release, Build});
}
