#include "probes/Rules.h"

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
    if (Facts.FCpuMaxSeed < 1000) return 3;
    if (Facts.FCpuArch == 0) return 4;
    if (Facts.FCpuArch == 6 || Facts.FCpuArch == 9) return MatchProcessorList(Facts) ? 0 : -2;
    return Facts.FCpuDataWidth == 64 ? -3 : 6;
}

Integer CheckMemory(const THardwareFacts& Facts) {
    return (Facts.FMemorySize >> 32) != 0 ? 0 : 8;
}

Integer CheckDisk(const THardwareFacts& Facts) {
    return Facts.FDiskSize >= Int64(0x1000000000) ? 0 : 9;
}

Integer CheckPartitionStyle(const THardwareFacts& Facts) {
    return Facts.FPartType == "GPT" ? 0 : 7;
}

Integer CheckFirmware(const THardwareFacts& Facts) {
    return Facts.FBootType == "UEFI" ? 0 : 16;
}

// Secure Boot that is supported but switched off passes: the firmware can do it.
Integer CheckSecureBoot(const THardwareFacts& Facts) {
    return Facts.FSecureBoot == 0 || Facts.FSecureBoot == 1 ? 0 : 10;
}

Integer CheckGraphics(const THardwareFacts& Facts) {
    return CheckGraphics(Facts, FormatSettings());
}

Integer CheckGraphics(const THardwareFacts& Facts, const TFormatSettings& Settings) {
    if (Facts.FDirectXWDDM == "?") return -5;
    double Version = 0;
    if (!TryStrToFloat(Facts.FDirectXVersion, Version, Settings)) Version = 0;
    // Written so that a NaN counts as below, too.
    if (!(Version >= 12.0)) return 11;
    return FirstCharAtLeastTwo(Facts.FDirectXWDDM) ? 0 : 12;
}

Integer CheckTpm(const THardwareFacts& Facts) {
    if (!Facts.FTPMActive) return 13;
    if (!Facts.FTPMEnable) return 14;
    return FirstCharAtLeastTwo(Facts.FTPMVersion) ? 0 : 15;
}

TCodeStatus StatusOfCode(Integer Code) {
    if (Code == -1) return csWaiting;
    if (Code == 0) return csCompatible;
    return Code > 0 ? csNotCompatible : csUnknow;
}

TReasonText ReasonOfCode(Integer Code) {
    switch (Code) {
    case 3:
        return {"info3", "The processor frequency is slower than 1 GHz."};
    case 4:
        return {"info4", "The processor architecture is x86, but Windows 11 does not support it."};
    case 6:
        return {"info6", "Windows 11 does not support a 32-bit processor."};
    case 7:
        return {"info7", "The Disk partition style is not GPT."};
    case 8:
        return {"info8", "The physical memory needs to be 4 GB or larger."};
    case 9:
        return {"info9", "The system disk needs to be 64 GB or larger."};
    case 10:
        return {"info10", "The system firmware does not support Secure Boot."};
    case 11:
        return {"info11", "The graphics card does not support DirectX 12."};
    case 12:
        return {"info12", "WDDM version is lower than 2.x"};
    case 13:
        return {"info13", "TPM is not supported."};
    case 14:
        return {"info14", "TPM is disabled."};
    case 15:
        return {"info15", "TPM version is lower than 2.0"};
    case 16:
        return {"info16", "The system firmware does not support UEFI."};
    // The processor-list message is translated under info5, not under its own code.
    case -2:
        return {"info5", "The processor is not on the compatible list."};
    case -3:
        return {"info-3", "Unrecognized 64-bit processor."};
    case -5:
        return {"info-5", "Time Out."};
    default:
        return {};
    }
}
