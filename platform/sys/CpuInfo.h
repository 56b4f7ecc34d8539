#pragma once
// What the machine tells about its processors, read under the sysroot from /proc/cpuinfo,
// /sys/devices/system/cpu (cpufreq, ACPI CPPC, the device tree node), the SMBIOS table (/sys/firmware/dmi/tables/DMI) and the machine name. The WMI
// provider turns it into Win32_Processor objects; a value the sources do not give stays empty.

#include "platform/rtl/Types.h"

#include <optional>
#include <vector>

struct TCpuPackage {
    Integer PackageId = 0;                // physical id (x86) or physical_package_id
    std::optional<String> Name;           // "model name", else the ARM part decoded
    std::optional<String> Manufacturer;   // vendor_id, else the ARM implementer
    std::optional<Integer> Architecture;  // WMI's code, from the machine name
    std::optional<Integer> DataWidth;     // 64 or 32
    std::optional<Integer> AddressWidth;  // the running kernel's width
    std::optional<Integer> MaxClockSpeed; // MHz, the rated clock (see RatedClock in CpuInfo.cpp)
    std::optional<Integer> NumberOfCores; // physical cores of this package
    std::optional<Integer> NumberOfLogicalProcessors;
};

// WMI's Win32_Processor.Architecture codes.
enum : Integer {
    WmiArchX86 = 0,
    WmiArchMips = 1,
    WmiArchAlpha = 2,
    WmiArchPowerPC = 3,
    WmiArchARM = 5,
    WmiArchIA64 = 6,
    WmiArchX64 = 9,
    WmiArchARM64 = 12
};

// The code for a uname machine string ("x86_64", "aarch64", "armv7l", "i686", "ia64", ...);
// -1 for machines WMI has no code for.
Integer WmiArchitectureFromMachine(const String& Machine);

// One entry per processor package, in the order of their ids. Empty when /proc/cpuinfo cannot be
// read or holds no processor.
std::vector<TCpuPackage> ReadCpuPackages();

// The machine name: <root>/proc/sys/kernel/arch under a sysroot (a fixture states it there, as a
// kernel since 6.1 does), else uname(). Empty when unknown.
String MachineName();

// "ARM Cortex-A72"-style names for the MIDR implementer and part codes of /proc/cpuinfo;
// empty when the pair is not in our table.
String ArmCpuName(unsigned Implementer, unsigned Part);
String ArmImplementerName(unsigned Implementer);
