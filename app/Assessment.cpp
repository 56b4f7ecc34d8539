#include "app/Assessment.h"

#include "common/GeneralThread.h"
#include "common/PublicFuns.h"
#include "common/Translation.h"
#include "probes/Probes.h"
#include "probes/Rules.h"

const TRowName ResultRowNames[ResultRowCount] = {
    {"cpu", "Processor"},
    {"memory", "Memory"},
    {"disk", "Storage"},
    {"diskstyle", "Partition style"},
    {"firmware", "System firmware"},
    {"boot", "Secure boot"},
    {"graphiccard", "Graphics card"},
    {"tpm", "TPM 2.0"},
};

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

// A translated format the language file got wrong must not cost the row: the English one serves.
String FormatTranslated(const char* Key, const char* English, std::initializer_list<TVarRec> Args) {
    try {
        return Format(GetTranslation("Translation", Key, English), Args);
    } catch (const EConvertError&) {
        return Format(English, Args);
    }
}

} // namespace

TProbeSet TProbeSet::Machine() {
    TProbeSet P;
    P.ProbeProcessor = &::ProbeProcessor;
    P.ProbeMemory = &::ProbeMemory;
    P.ProbeDisk = &::ProbeDisk;
    P.ProbePartitionStyle = &::ProbePartitionStyle;
    P.ProbeFirmwareType = &::ProbeFirmwareType;
    P.ProbeSecureBoot = &::ProbeSecureBoot;
    P.ProbeTpm = &::ProbeTpm;
    P.ProbeGraphics = [](THardwareFacts& F) { ::ProbeGraphics(F); };
    return P;
}

TAssessment::TAssessment(TProbeSet Probes) : FProbes(std::move(Probes)) {}

Integer TAssessment::WMCheckStep(TMessage& Message) {
    const THardwareFacts& F = FFacts;
    Integer Row = -1;
    String Detail;
    Integer Code = -1;
    switch (Message.WParam) {
    case 1:
        Row = 0;
        Detail = Format("%s %d(bit) %d(MHz) %d(Cores)",
                        {F.FCpuName, F.FCpuDataWidth, F.FCpuMaxSeed, F.FNumberOfCores});
        Code = CheckCpu(F);
        break;
    case 2:
        Row = 1;
        Detail = FormatByteSize(static_cast<Int64>(F.FMemorySize));
        Code = CheckMemory(F);
        break;
    case 3:
        Row = 2;
        Detail = Format("%s %s(%s)",
                        {SystemDrive(), FormatByteSize(F.FDiskFreeSize), FormatByteSize(F.FDiskSize)});
        Code = CheckDisk(F);
        break;
    case 4:
        Row = 3;
        Detail = F.FPartType;
        Code = CheckPartitionStyle(F);
        break;
    case 5:
        Row = 4;
        Detail = F.FBootType;
        Code = CheckFirmware(F);
        break;
    case 6:
        Row = 5;
        Detail = GetTranslation("Translation", "bootinfo", "PC boots only use trusted firmware");
        Code = CheckSecureBoot(F);
        break;
    case 7:
        Row = 6;
        Detail = F.FCardName + "  " +
                 FormatTranslated("directxinfo", "DirectX %s compatible graphics / WDDM %s",
                                  {F.FDirectXVersion, F.FDirectXWDDM});
        Code = CheckGraphics(F);
        break;
    case 8:
        Row = 7;
        Detail = GetTranslation("Translation", "tpminfo", "Trusted Platform Module Version 2.0");
        Code = CheckTpm(F);
        break;
    default:
        break;
    }
    if (Row >= 0) {
        FRows[Row].FUserStr = Detail;
        FRows[Row].FTag = Code;
    }
    if (OnUpdate) OnUpdate();
    if (Message.WParam == 7 || Message.WParam == 8) {
        ++FLastSteps;
        if (FLastSteps > 1 && OnFinished) OnFinished();
    }
    return Row;
}

void TAssessment::Step(HWND Wnd, WPARAM Code) {
    SendMessage(Wnd, WM_CHECKSTEP, Code, 0);
}

void TAssessment::RunMainProbes(HWND Wnd) {
    FProbes.ProbeProcessor(FFacts);
    Step(Wnd, 1);
    FProbes.ProbeMemory(FFacts);
    Step(Wnd, 2);
    FProbes.ProbeDisk(FFacts);
    Step(Wnd, 3);
    FProbes.ProbePartitionStyle(FFacts);
    Step(Wnd, 4);
    FProbes.ProbeFirmwareType(FFacts);
    Step(Wnd, 5);
    FProbes.ProbeSecureBoot(FFacts);
    Step(Wnd, 6);
    FProbes.ProbeTpm(FFacts);
    Step(Wnd, 8);
}

void TAssessment::RunGraphicsProbe(HWND Wnd) {
    FProbes.ProbeGraphics(FFacts);
    Step(Wnd, 7);
}

void TAssessment::StartWorkers(HWND Wnd) {
    new TGeneralThread([this, Wnd] {
        TWorkerEndNotice Notice(Wnd, 1);
        RunMainProbes(Wnd);
    });
    new TGeneralThread([this, Wnd] {
        TWorkerEndNotice Notice(Wnd, 2);
        RunGraphicsProbe(Wnd);
    });
}

String RowCaption(Integer Index) {
    if (Index < 0 || Index >= ResultRowCount) return String();
    return GetTranslation("Translation", ResultRowNames[Index].Key, ResultRowNames[Index].English);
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
