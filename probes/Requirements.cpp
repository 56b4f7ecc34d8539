#include "probes/Requirements.h"

#include "common/PublicFuns.h"
#include "common/Translation.h"
#include "probes/Probes.h"
#include "probes/Rules.h"

namespace {

// A translated format the language file got wrong must not cost the row: the English one serves.
String FormatTranslated(const char* Key, const char* English, std::initializer_list<TVarRec> Args) {
    try {
        return Format(GetTranslation("Translation", Key, English), Args);
    } catch (const EConvertError&) {
        return Format(English, Args);
    }
}

String ProcessorDetail(const THardwareFacts& F) {
    return Format("%s %d(bit) %d(MHz) %d(Cores)",
                  {F.FCpuName, F.FCpuDataWidth, F.FCpuMaxSeed, F.FNumberOfCores});
}

String MemoryDetail(const THardwareFacts& F) {
    return FormatByteSize(static_cast<Int64>(F.FMemorySize));
}

String StorageDetail(const THardwareFacts& F) {
    return Format("%s %s(%s)", {SystemDrive(), FormatByteSize(F.FDiskFreeSize), FormatByteSize(F.FDiskSize)});
}

String PartitionStyleDetail(const THardwareFacts& F) {
    return F.FPartType;
}

String FirmwareDetail(const THardwareFacts& F) {
    return F.FBootType;
}

String SecureBootDetail(const THardwareFacts&) {
    return GetTranslation("Translation", "bootinfo", "PC boots only use trusted firmware");
}

String GraphicsDetail(const THardwareFacts& F) {
    return F.FCardName + "  " +
           FormatTranslated("directxinfo", "DirectX %s compatible graphics / WDDM %s",
                            {F.FDirectXVersion, F.FDirectXWDDM});
}

String TpmDetail(const THardwareFacts&) {
    return GetTranslation("Translation", "tpminfo", "Trusted Platform Module Version 2.0");
}

} // namespace

constexpr TRequirementInfo Requirements[RequirementCount] = {
    {rqProcessor, "cpu", "Processor", scProcessor, wkMain, ProbeProcessor, ProcessorDetail, CheckCpu},
    {rqMemory, "memory", "Memory", scMemory, wkMain, ProbeMemory, MemoryDetail, CheckMemory},
    {rqStorage, "disk", "Storage", scStorage, wkMain, ProbeDisk, StorageDetail, CheckDisk},
    {rqPartitionStyle, "diskstyle", "Partition style", scPartitionStyle, wkMain, ProbePartitionStyle,
     PartitionStyleDetail, CheckPartitionStyle},
    {rqFirmware, "firmware", "System firmware", scFirmware, wkMain, ProbeFirmwareType, FirmwareDetail,
     CheckFirmware},
    {rqSecureBoot, "boot", "Secure boot", scSecureBoot, wkMain, ProbeSecureBoot, SecureBootDetail,
     CheckSecureBoot},
    {rqGraphics, "graphiccard", "Graphics card", scGraphics, wkGraphics, ProbeGraphics, GraphicsDetail,
     CheckGraphics},
    {rqTpm, "tpm", "TPM 2.0", scTpm, wkMain, ProbeTpm, TpmDetail, CheckTpm},
};

namespace {

constexpr bool RowsInOrderWithDistinctSteps() {
    for (Integer i = 0; i < RequirementCount; ++i) {
        if (Requirements[i].Row != i) return false;
        for (Integer j = 0; j < i; ++j) {
            if (Requirements[j].Step == Requirements[i].Step) return false;
        }
    }
    return true;
}
static_assert(RowsInOrderWithDistinctSteps(),
              "a requirement's entry sits at its row and has a step of its own");

} // namespace

const TRequirementInfo* RequirementOfStep(UInt64 StepCode) {
    for (const TRequirementInfo& R : Requirements) {
        if (static_cast<UInt64>(R.Step) == StepCode) return &R;
    }
    return nullptr;
}

bool IsLastOfWorker(const TRequirementInfo& Requirement) {
    for (Integer i = Requirement.Row + 1; i < RequirementCount; ++i) {
        if (Requirements[i].Worker == Requirement.Worker) return false;
    }
    return true;
}
