#pragma once
// The assessment run: two workers gather the facts and report each finished step to a window with a
// blocking send; the step handler on the UI thread formats the row's detail text and applies the
// row's rule. The main window and the terminal report both own a TAssessment and route the step
// message of their window to WMCheckStep, so they show the same rows.

#include "platform/rtl/Types.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "probes/HardwareFacts.h"
#include "probes/Requirements.h"
#include "probes/Rules.h"

#include <atomic>
#include <functional>

// A worker's step: wParam = the requirement's step code (TStepCode), lParam = 0. Always sent,
// never posted.
constexpr UINT WM_CHECKSTEP = WM_USER + 101;
// Posted by each worker when its routine has returned or ended early; wParam = the worker
// (TWorkerKind).
constexpr UINT WM_WORKERENDED = WM_USER + 102;

// What a row shows: the rule's code (waiting until its step arrived) and the detail text.
struct TResultRow {
    Integer FTag = rcWaiting;
    String FUserStr;
};

// The probe of each requirement one run calls; tests replace some of them.
struct TProbeSet {
    using TProbe = std::function<void(THardwareFacts&)>;
    TProbe Probes[RequirementCount];

    TProbe& operator[](TRequirement Requirement) { return Probes[Requirement]; }
    const TProbe& operator[](TRequirement Requirement) const { return Probes[Requirement]; }

    // The probes that read this machine.
    static TProbeSet Machine();
};

class TAssessment {
public:
    explicit TAssessment(TProbeSet Probes = TProbeSet::Machine());
    TAssessment(const TAssessment&) = delete;
    TAssessment& operator=(const TAssessment&) = delete;

    // The facts; the UI thread reads them only inside WMCheckStep.
    THardwareFacts& Facts() { return FFacts; }
    const TResultRow& Row(Integer Index) const { return FRows[Index]; }

    // The step handler. A requirement's step code decides its row (detail first, then the code);
    // any code, also one that names no requirement, then fires OnUpdate. Answers the row decided,
    // or -1.
    Integer WMCheckStep(TMessage& Message);
    // Workers whose last step has been handled; the run is finished at WorkerCount.
    Integer LastStepsHandled() const { return FLastSteps; }

    // The bodies of the two workers: the probes in their order, each followed by its step.
    void RunMainProbes(HWND Wnd);
    void RunGraphicsProbe(HWND Wnd);

    // Starts both workers on self-freeing threads. Each posts WM_WORKERENDED to Wnd when its body
    // is over, however it ended, so the owner knows when no more steps will come. The workers write
    // this object's facts: it must live until both have posted that notice.
    void StartWorkers(HWND Wnd);

    // Fired on the UI thread after every step message (the window repaints its list).
    std::function<void()> OnUpdate;
    // Fired once when the later of the two last steps was handled (the window stops its animation).
    std::function<void()> OnFinished;

private:
    // A worker's body: the probes of its requirements in row order, each followed by its step.
    void RunWorker(HWND Wnd, TWorkerKind Worker);

    TProbeSet FProbes;
    THardwareFacts FFacts;
    TResultRow FRows[RequirementCount];
    Integer FLastSteps = 0;
};

// Before the program ends: whether the workers of every run are past their last touch of anything
// of the program. A worker still in its probes may stay there for minutes, so it is never waited
// for (false at once); workers that are only finishing their last steps get up to GraceMs. When the
// answer is false, the program must end without its static destructors (std::_Exit).
bool AwaitWorkersEnd(DWORD GraceMs);

// The row's name, status word and reason text in the current language.
String RowCaption(Integer Index);
String StatusWord(Integer Code);
String ReasonText(Integer Code);

// The program's name, as the window title starts.
String ProductName();
// The window title with the version of the program's version block.
String WindowTitle(Integer Major, Integer Minor, Integer Release, Integer Build);
