#pragma once
// The machine's TPM as the kernel shows it under /sys/class/tpm/tpm0.

#include "platform/rtl/Types.h"

#include <optional>

struct TTpmInfo {
    std::optional<Integer> VersionMajor; // 1 or 2
    std::optional<bool> Activated;
    std::optional<bool> Enabled;
    std::optional<String> SpecVersion; // WMI's "major.minor, level, revision"
};

// False when the machine has no TPM device (tpm0 is missing).
bool ReadTpmInfo(TTpmInfo& Info);

// The TPM 2.0 chip's own standard level and revision (TPM_PT_LEVEL, TPM_PT_REVISION), asked
// through the kernel's resource manager (/dev/tpmrm0) with one TPM2_GetCapability command. Only on
// the real machine (never under a sysroot) and only where we may open the device (usually root or
// the tss group). The revision comes as in WMI: 138 -> "1.38".
struct TTpm2Revision {
    Cardinal Level = 0;
    Cardinal Revision = 0;
};
bool AskTpm2Revision(TTpm2Revision& Rev);

// The request bytes, and the parse of the chip's answer to them (for tests).
String Tpm2RevisionRequest();
bool ParseTpm2RevisionResponse(const String& Response, TTpm2Revision& Rev);
