#pragma once
// The assessment run: two workers gather the facts and report each finished step to a window with a
// blocking send; the step handler on the UI thread formats the row's detail text and applies the
// row's rule. The main window and the terminal report both own a TAssessment and route the step
// message of their window to WMCheckStep, so they show the same rows.

#include "platform/rtl/Types.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "probes/HardwareFacts.h"

#include <atomic>
#include <functional>

// A worker's step: wParam = step code 1..8, lParam = 0. Always sent, never posted.
constexpr UINT WM_CHECKSTEP = WM_USER + 101;
// Posted by each worker when its routine has returned or ended early; wParam = the worker (1 = the
// main probes, 2 = the graphics probe).
constexpr UINT WM_WORKERENDED = WM_USER + 102;

constexpr Integer ResultRowCount = 8;

// What a row shows: the rule's code (-1 while waiting) and the detail text.
struct TResultRow {
    Integer FTag = -1;
    String FUserStr;
};

// The probes one run calls; tests replace some of them.
struct TProbeSet {
    std::function<void(THardwareFacts&)> ProbeProcessor, ProbeMemory, ProbeDisk, ProbePartitionStyle,
        ProbeFirmwareType, ProbeSecureBoot, ProbeTpm, ProbeGraphics;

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

    // The step handler. Codes 1..8 decide their row (detail first, then the code); any code, also
    // 0 or above 8, then fires OnUpdate. Answers the row decided, or -1.
    Integer WMCheckStep(TMessage& Message);
    // Last steps handled so far (codes 7 and 8); the run is finished at 2.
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
    void Step(HWND Wnd, WPARAM Code);

    TProbeSet FProbes;
    THardwareFacts FFacts;
    TResultRow FRows[ResultRowCount];
    Integer FLastSteps = 0;
};

// The translation key and English name of each row, in row order.
struct TRowName {
    const char* Key;
    const char* English;
};
extern const TRowName ResultRowNames[ResultRowCount];

// The row's name, status word and reason text in the current language.
String RowCaption(Integer Index);
String StatusWord(Integer Code);
String ReasonText(Integer Code);

// The window title with the version of the program's version block.
String WindowTitle(Integer Major, Integer Minor, Integer Release, Integer Build);
