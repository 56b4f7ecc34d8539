#include "common/PublicFuns.h"
#include "common/WMI.h"
#include "platform/sys/SystemInfo.h"
#include "probes/Probes.h"

void ProbeProcessor(THardwareFacts& Facts) {
    auto Enum = WmiQuery("select * from Win32_Processor", "");
    if (!Enum)
        return;
    std::vector<TWmiItem> Items;
    Cardinal Fetched = 0;
    // Only the first package counts, even on a machine with several.
    if (Enum->Next(1, Items, Fetched) < 0 || Fetched == 0)
        return;
    const TWmiItem& Cpu = Items[0];
    Facts.FCpuArch = Cpu.Get("Architecture").AsInteger();
    Facts.FNumberOfCores = Cpu.Get("NumberOfCores").AsInteger();
    Facts.FCpuName = Cpu.Get("Name").AsString();
    Facts.FCpuMaxSeed = Cpu.Get("MaxClockSpeed").AsInteger();
    Facts.FCpuDataWidth = Cpu.Get("DataWidth").AsInteger();
}

void ProbeMemory(THardwareFacts& Facts) {
    Facts.FMemorySize = 0;
    Facts.FMemorySize = TotalPhysicalMemory();
}

void ProbeDisk(THardwareFacts& Facts) {
    Facts.FDiskFreeSize = 0;
    String Root = SystemDrive();
    if (Root.empty() || Root.back() != '/')
        Root += '/';
    TDiskSpace Space;
    if (!GetDiskSpace(Root, Space))
        return;
    Facts.FDiskFreeSize = static_cast<Int64>(Space.AvailableBytes);
    Facts.FDiskSize = static_cast<Int64>(Space.TotalBytes);
}

String SystemDrive() { return ExtractFileDrive(GetWindowsDir()); }

String SystemDriveLetter() {
    // "C:" loses its colon; the root "/" has no letter to take and stays as it is.
    String Drive = SystemDrive();
    if (Drive.size() > 1)
        Drive.pop_back();
    return Drive;
}
