#include "probes/Rules.h"

#include "platform/sys/CpuInfo.h"
#include "probes/ProcessorLists.h"

namespace {

// A character-code compare of the first character: the lead byte of any non-ASCII character is
// above '2', as its code point is.
bool FirstCharAtLeastTwo(const String& S) {
    return !S.empty() && static_cast<unsigned char>(S[0]) >= '2';
}

} // namespace

Integer CheckCpu(const THardwareFacts& Facts) {
    // Speed first: a processor that reported no speed at all is too slow, whatever it is.
    if (Facts.FCpuMaxSeed < 1000) return rcCpuTooSlow;
    if (Facts.FCpuArch == WmiArchX86) return rcCpuX86;
    if (Facts.FCpuArch == WmiArchIA64 || Facts.FCpuArch == WmiArchX64)
        return MatchProcessorList(Facts) ? rcCompatible : rcCpuNotListed;
    return Facts.FCpuDataWidth == 64 ? rcCpuUnrecognized : rcCpu32Bit;
}

Integer CheckMemory(const THardwareFacts& Facts) {
    return (Facts.FMemorySize >> 32) != 0 ? rcCompatible : rcMemoryTooSmall;
}

Integer CheckDisk(const THardwareFacts& Facts) {
    return Facts.FDiskSize >= Int64(0x1000000000) ? rcCompatible : rcDiskTooSmall;
}

Integer CheckPartitionStyle(const THardwareFacts& Facts) {
    return Facts.FPartType == "GPT" ? rcCompatible : rcPartitionNotGpt;
}

Integer CheckFirmware(const THardwareFacts& Facts) {
    return Facts.FBootType == "UEFI" ? rcCompatible : rcNoUefi;
}

// Secure Boot that is supported but switched off passes: the firmware can do it.
Integer CheckSecureBoot(const THardwareFacts& Facts) {
    return Facts.FSecureBoot == 0 || Facts.FSecureBoot == 1 ? rcCompatible : rcNoSecureBoot;
}

Integer CheckGraphics(const THardwareFacts& Facts) {
    return CheckGraphics(Facts, FormatSettings());
}

Integer CheckGraphics(const THardwareFacts& Facts, const TFormatSettings& Settings) {
    if (Facts.FDirectXWDDM == "?") return rcGraphicsTimeOut;
    double Version = 0;
    if (!TryStrToFloat(Facts.FDirectXVersion, Version, Settings)) Version = 0;
    // Written so that a NaN counts as below, too.
    if (!(Version >= 12.0)) return rcNoDirectX12;
    return FirstCharAtLeastTwo(Facts.FDirectXWDDM) ? rcCompatible : rcWddmTooOld;
}

Integer CheckTpm(const THardwareFacts& Facts) {
    if (!Facts.FTPMActive) return rcTpmNotActive;
    if (!Facts.FTPMEnable) return rcTpmDisabled;
    return FirstCharAtLeastTwo(Facts.FTPMVersion) ? rcCompatible : rcTpmTooOld;
}

TCodeStatus StatusOfCode(Integer Code) {
    if (Code == rcWaiting) return csWaiting;
    if (Code == rcCompatible) return csCompatible;
    return Code > 0 ? csNotCompatible : csUnknow;
}

TReasonText ReasonOfCode(Integer Code) {
    struct TCodeReason {
        TRuleCode Code;
        TReasonText Text;
    };
    static constexpr TCodeReason Reasons[] = {
        {rcCpuTooSlow, {"info3", "The processor frequency is slower than 1 GHz."}},
        {rcCpuX86, {"info4", "The processor architecture is x86, but Windows 11 does not support it."}},
        {rcCpu32Bit, {"info6", "Windows 11 does not support a 32-bit processor."}},
        {rcPartitionNotGpt, {"info7", "The Disk partition style is not GPT."}},
        {rcMemoryTooSmall, {"info8", "The physical memory needs to be 4 GB or larger."}},
        {rcDiskTooSmall, {"info9", "The system disk needs to be 64 GB or larger."}},
        {rcNoSecureBoot, {"info10", "The system firmware does not support Secure Boot."}},
        {rcNoDirectX12, {"info11", "The graphics card does not support DirectX 12."}},
        {rcWddmTooOld, {"info12", "WDDM version is lower than 2.x"}},
        {rcTpmNotActive, {"info13", "TPM is not supported."}},
        {rcTpmDisabled, {"info14", "TPM is disabled."}},
        {rcTpmTooOld, {"info15", "TPM version is lower than 2.0"}},
        {rcNoUefi, {"info16", "The system firmware does not support UEFI."}},
        // The processor-list message is translated under info5, not under its own code.
        {rcCpuNotListed, {"info5", "The processor is not on the compatible list."}},
        {rcCpuUnrecognized, {"info-3", "Unrecognized 64-bit processor."}},
        {rcGraphicsTimeOut, {"info-5", "Time Out."}},
    };
    for (const TCodeReason& R : Reasons) {
        if (R.Code == Code) return R.Text;
    }
    return {};
}
