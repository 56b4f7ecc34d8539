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
