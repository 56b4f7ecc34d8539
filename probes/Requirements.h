#pragma once
// The eight requirements the program judges, one entry each: the row's name, the step that reports
// it, the worker and probe that gather its facts, how its detail text reads and the rule that
// decides it. The step handler, the workers, the terminal report and the main window read this
// table; none of them knows a requirement by number.

#include "platform/rtl/Types.h"
#include "probes/HardwareFacts.h"

// A requirement; its value is the index of its row in the result list.
enum TRequirement : Integer {
    rqProcessor,
    rqMemory,
    rqStorage,
    rqPartitionStyle,
    rqFirmware,
    rqSecureBoot,
    rqGraphics,
    rqTpm,
};
constexpr Integer RequirementCount = 8;

// What a worker sends in wParam of its step message once a requirement's probe is done. The values
// are the message protocol and never change; 0 and anything above 8 name no requirement.
enum TStepCode : Integer {
    scProcessor = 1,
    scMemory = 2,
    scStorage = 3,
    scPartitionStyle = 4,
    scFirmware = 5,
    scSecureBoot = 6,
    scGraphics = 7,
    scTpm = 8,
};

// The two workers of a run; the value is what a worker's end notice carries in wParam.
enum TWorkerKind : Integer {
    wkMain = 1,     // every probe but the graphics one, in row order
    wkGraphics = 2, // the graphics probe alone: the diagnostic tool may take minutes
};
constexpr Integer WorkerCount = 2;

using TProbeProc = void (*)(THardwareFacts& Facts);
using TDetailProc = String (*)(const THardwareFacts& Facts);
using TRuleProc = Integer (*)(const THardwareFacts& Facts);

struct TRequirementInfo {
    TRequirement Row;
    const char* Key;     // of the row's name in section "Translation"
    const char* English; // the row's name when the language file has none
    TStepCode Step;
    TWorkerKind Worker;
    TProbeProc Probe;   // the probe that reads this machine
    TDetailProc Detail; // the row's detail text, formatted in the current language when the step arrives
    TRuleProc Rule;     // the row's code
};

// In row order: Requirements[r].Row == r. A worker runs its requirements in this order.
extern const TRequirementInfo Requirements[RequirementCount];

// The requirement a step code reports; nullptr for a code that names none.
const TRequirementInfo* RequirementOfStep(UInt64 StepCode);

// True for the last requirement its worker reports: after that step the worker sends no more.
bool IsLastOfWorker(const TRequirementInfo& Requirement);
