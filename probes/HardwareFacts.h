#pragma once
// What the probes found about this machine. The assessment owns one record; the workers write it and
// the step handler reads a step's fields only while the worker that wrote them waits in its send.

#include "platform/rtl/Types.h"

struct THardwareFacts {
    // Processor, as the WMI class reports it (architecture codes: 0 x86, 5 ARM, 6 Itanium, 9 x64,
    // 12 ARM64).
    Integer FCpuArch = 0;
    Integer FCpuDataWidth = 0; // bits
    Integer FNumberOfCores = 0;
    String FCpuName;
    Integer FCpuMaxSeed = 0; // MHz

    String FPartType; // partition style of the system disk, e.g. GPT or MBR
    String FBootType; // firmware type, e.g. UEFI or Legacy
    // 0 Secure Boot on, 1 supported but off, 2 not supported or not determined.
    Integer FSecureBoot = 0;

    Int64 FDiskSize = 0;     // bytes of the system drive
    Int64 FDiskFreeSize = 0; // bytes available to this user
    UInt64 FMemorySize = 0;  // bytes of physical memory

    String FTPMVersion; // the TPM standard versions it supports, highest first, e.g. "2.0, 0, 1.38"
    bool FTPMActive = false;
    bool FTPMEnable = false;

    // Written only by the graphics worker.
    String FDirectXVersion; // "?" when the report failed or timed out
    String FDirectXWDDM;    // digits and a point, e.g. 2.7; "?" as above
    String FCardName;       // "Unknown" as above
};
