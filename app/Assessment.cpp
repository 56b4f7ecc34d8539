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

} // namespace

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
    new TGeneralThread([this, Wnd] {
        TWorkerEndNotice Notice(Wnd, wkMain);
        RunMainProbes(Wnd);
    });
    new TGeneralThread([this, Wnd] {
        TWorkerEndNotice Notice(Wnd, wkGraphics);
        RunGraphicsProbe(Wnd);
    });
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

String WindowTitle(Integer Major, Integer Minor, Integer Release, Integer Build) {
    return Format("Tolvix - %d.%d.%d.%d", {Major, Minor, Release, Build});
}
