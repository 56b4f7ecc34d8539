#pragma once
// The eight requirement rules: each turns the facts into one code for its row. 0 means met, a
// positive code names why it is not met, a code below -1 why it cannot be decided; -1 is the
// waiting state before the rule ran.

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Types.h"
#include "probes/HardwareFacts.h"

// The codes the rules answer, kept in a result row's FTag. Their values are fixed: a language file
// names a reason by its code.
enum TRuleCode : Integer {
    rcWaiting = -1, // the rule has not run yet
    rcCompatible = 0,
    // Not met.
    rcCpuTooSlow = 3,
    rcCpuX86 = 4,
    rcCpu32Bit = 6,
    rcPartitionNotGpt = 7,
    rcMemoryTooSmall = 8,
    rcDiskTooSmall = 9,
    rcNoSecureBoot = 10,
    rcNoDirectX12 = 11,
    rcWddmTooOld = 12,
    rcTpmNotActive = 13,
    rcTpmDisabled = 14,
    rcTpmTooOld = 15,
    rcNoUefi = 16,
    // Cannot be decided.
    rcCpuNotListed = -2,
    rcCpuUnrecognized = -3,
    rcGraphicsTimeOut = -5,
};

Integer CheckCpu(const THardwareFacts& Facts);
Integer CheckMemory(const THardwareFacts& Facts);
Integer CheckDisk(const THardwareFacts& Facts);
Integer CheckPartitionStyle(const THardwareFacts& Facts);
Integer CheckFirmware(const THardwareFacts& Facts);
Integer CheckSecureBoot(const THardwareFacts& Facts);
// The DirectX version is read with the user's number format; the second form takes it explicitly.
Integer CheckGraphics(const THardwareFacts& Facts);
Integer CheckGraphics(const THardwareFacts& Facts, const TFormatSettings& Settings);
Integer CheckTpm(const THardwareFacts& Facts);

enum TCodeStatus { csWaiting, csCompatible, csNotCompatible, csUnknow };

TCodeStatus StatusOfCode(Integer Code);

// The translation key and English text of a code's reason; both null for codes without a reason.
struct TReasonText {
    const char* Key = nullptr;
    const char* English = nullptr;
};

TReasonText ReasonOfCode(Integer Code);
