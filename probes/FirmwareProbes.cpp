#include "common/PublicFuns.h"
#include "probes/Probes.h"

String PartitionStyleCommand(const String& DriveLetter) {
    return Format("Get-Partition -DriveLetter %s | Get-Disk | Select-Object -Property PartitionStyle",
                  {DriveLetter});
}

void ProbePartitionStyle(THardwareFacts& Facts) {
    auto Lines = RunPowerShell(PartitionStyleCommand(SystemDriveLetter()));
    if (!Lines)
        return;
    String Line;
    if (LastNonEmptyLine(*Lines, Line))
        Facts.FPartType = Line;
}

void ProbeFirmwareType(THardwareFacts& Facts) {
    auto Lines = RunPowerShell("$env:firmware_type");
    if (!Lines)
        return;
    String Line;
    if (LastNonEmptyLine(*Lines, Line))
        Facts.FBootType = Line;
}

void ProbeSecureBoot(THardwareFacts& Facts) {
    Facts.FSecureBoot = 2;
    auto Lines = RunPowerShell("Confirm-SecureBootUEFI");
    if (!Lines)
        return;
    String Line;
    if (!LastNonEmptyLine(*Lines, Line))
        return;
    Line = LowerCase(Line);
    if (Line == "true")
        Facts.FSecureBoot = 0;
    else if (Line == "false")
        Facts.FSecureBoot = 1;
}
