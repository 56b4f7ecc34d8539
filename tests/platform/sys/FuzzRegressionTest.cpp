// Inputs the fuzz targets found in the machine's own description files.

#include "platform/sys/CpuInfo.h"
#include "platform/sys/DisplayDevices.h"
#include "platform/sys/support/SysTestSupport.h"
#include "support/ScopedEnv.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

TEST(FuzzRegression, ClockFromTheFrequencyAttributeOrElseFromCpuinfo) {
    struct TCase {
        const char* MaxFreqKHz;
        Integer Mhz;
    };
    const TCase cases[] = {
        {"3600499", 3600},
        {"3600500", 3601},
        // No processor is this fast: the attribute is unusable, and cpuinfo's figure counts.
        {"9223372036854775807", 2400},
        {"2147483648000", 2400},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.MaxFreqKHz);
        TScratchDir root;
        WriteTestFile(root / "proc/cpuinfo", "processor\t: 0\ncpu MHz\t\t: 2400.000\n");
        WriteTestFile(root / "sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq",
                      String(c.MaxFreqKHz) + "\n");
        TScopedEnv env("TOLVIX_SYSROOT", root.Path());
        const std::vector<TCpuPackage> packages = ReadCpuPackages();
        ASSERT_EQ(packages.size(), 1u);
        ASSERT_TRUE(packages[0].MaxClockSpeed.has_value());
        EXPECT_EQ(*packages[0].MaxClockSpeed, c.Mhz);
    }
}

TEST(FuzzRegression, PciIdsNamesEndAtAControlCharacter) {
    String ids("1002  Advanced Micro Devices\r\n\t68b8  Ju\0\0 niper\r\x01 XT\n", 53);
    ids += "\t68b9  Juniper LE  \x1b[2J\n";
    EXPECT_EQ(LookUpPciIds(ids, 0x1002, 0x68b8).Device, "Ju");
    EXPECT_EQ(LookUpPciIds(ids, 0x1002, 0x68b9).Device, "Juniper LE");
    EXPECT_EQ(LookUpPciIds(ids, 0x1002, 0x68b9).Vendor, "Advanced Micro Devices");
}
