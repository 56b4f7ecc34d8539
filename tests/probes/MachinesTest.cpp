#include "probes/Probes.h"
#include "probes/Rules.h"
#include "support/ScopedEnv.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Every probe against one fixture machine, through the stand-in tools built beside the program.
struct TMachineRun {
    THardwareFacts F;
    Integer Codes[8];
};

TMachineRun ProbeMachine(const std::string& Root) {
    TScratchDir Runtime;
    TScopedEnv R("TOLVIX_SYSROOT", Root);
    TScopedEnv T("TOLVIX_TOOL_PATH", std::string(TOLVIX_BIN_DIR));
    TScopedEnv X("XDG_RUNTIME_DIR", Runtime.Path());
    TMachineRun Run;
    THardwareFacts& F = Run.F;
    ProbeProcessor(F);
    ProbeMemory(F);
    ProbeDisk(F);
    ProbePartitionStyle(F);
    ProbeFirmwareType(F);
    ProbeSecureBoot(F);
    ProbeTpm(F);
    ProbeGraphics(F);
    const Integer Codes[8] = {CheckCpu(F),      CheckMemory(F),     CheckDisk(F),     CheckPartitionStyle(F),
                              CheckFirmware(F), CheckSecureBoot(F), CheckGraphics(F), CheckTpm(F)};
    std::copy(std::begin(Codes), std::end(Codes), Run.Codes);
    return Run;
}

std::vector<Integer> CodesOf(const TMachineRun& Run) {
    return std::vector<Integer>(Run.Codes, Run.Codes + 8);
}

} // namespace

TEST(Machines, UefiWithSecureBootAndTpm2) {
    const TMachineRun Run = ProbeMachine(MachineFixture("uefi-secureboot-tpm2"));
    EXPECT_EQ(Run.F.FCpuName, "Intel(R) Core(TM) i3-10100 CPU @ 3.60GHz");
    EXPECT_EQ(Run.F.FCpuArch, 9);
    EXPECT_EQ(Run.F.FCpuDataWidth, 64);
    EXPECT_EQ(Run.F.FNumberOfCores, 4);
    EXPECT_EQ(Run.F.FMemorySize, 17179869184ull);
    EXPECT_EQ(Run.F.FDiskSize, 512110190592ll);
    EXPECT_EQ(Run.F.FDiskFreeSize, 274877906944ll); // what the user may use, not the whole free space
    EXPECT_EQ(Run.F.FPartType, "GPT");
    EXPECT_EQ(Run.F.FBootType, "UEFI");
    EXPECT_EQ(Run.F.FSecureBoot, 0);
    EXPECT_TRUE(Run.F.FTPMActive);
    EXPECT_TRUE(Run.F.FTPMEnable);
    EXPECT_EQ(Run.F.FTPMVersion.substr(0, 4), "2.0,");
    EXPECT_EQ(CodesOf(Run), (std::vector<Integer>{0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Machines, LegacyBiosWithoutTpm) {
    const TMachineRun Run = ProbeMachine(MachineFixture("legacy-notpm"));
    EXPECT_EQ(Run.F.FCpuName, "Intel(R) Core(TM) i5-4590 CPU @ 3.30GHz");
    EXPECT_EQ(Run.F.FPartType, "MBR");
    EXPECT_EQ(Run.F.FBootType, "Legacy");
    EXPECT_EQ(Run.F.FSecureBoot, 2);
    EXPECT_FALSE(Run.F.FTPMActive);
    EXPECT_EQ(Run.F.FTPMVersion, "");
    // A fourth-generation Core is not on the list; everything the firmware decides fails.
    EXPECT_EQ(CodesOf(Run), (std::vector<Integer>{-2, 0, 0, 7, 16, 10, 0, 13}));
}

TEST(Machines, Tpm12) {
    const TMachineRun Run = ProbeMachine(MachineFixture("tpm12"));
    EXPECT_TRUE(Run.F.FTPMActive);
    EXPECT_TRUE(Run.F.FTPMEnable);
    EXPECT_EQ(Run.F.FTPMVersion.substr(0, 4), "1.2,");
    EXPECT_EQ(Run.Codes[7], 15);
    EXPECT_EQ(Run.F.FSecureBoot, 1); // supported but off passes
    EXPECT_EQ(Run.Codes[5], 0);
}

TEST(Machines, Arm64) {
    const TMachineRun Run = ProbeMachine(MachineFixture("arm64"));
    EXPECT_EQ(Run.F.FCpuArch, 12);
    EXPECT_EQ(Run.F.FCpuDataWidth, 64);
    EXPECT_EQ(Run.F.FNumberOfCores, 8);
    EXPECT_EQ(Run.Codes[0], -3); // ARM never reaches the lists
}

TEST(Machines, RatedClocksAndOlderGraphicsCards) {
    struct {
        const char* Machine;
        const char* CpuName;
        Integer Mhz, Cores;
        const char* Card;
        const char* DirectX;
        const char* Wddm;
        Integer GraphicsCode;
    } Cases[] = {
        // intel_pstate's base clock (its maximum, 4400, is the boost clock).
        {"intel-desktop", "12th Gen Intel(R) Core(TM) i5-12400F", 2500, 6, "NVIDIA GeForce 8800 GT", "10", "1.3",
         11},
        // ACPI CPPC's nominal clock (amd-pstate's maximum, 4650, is the boost clock).
        {"amd-desktop", "AMD Ryzen 5 5600X 6-Core Processor", 3700, 6, "AMD Radeon HD 5770", "11", "1.3", 11},
        // The name's clock (cpufreq's maximum, 4300, is the boost clock).
        {"uefi-secureboot-tpm2", "Intel(R) Core(TM) i3-10100 CPU @ 3.60GHz", 3600, 4, "Intel UHD Graphics 630",
         "12", "2.7", 0},
        // No cpufreq: the device tree's clock.
        {"arm-board", "ARM Cortex-A72", 1500, 4, "vc4 display adapter", "12", "1.3", 12},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Machine);
        const TMachineRun Run = ProbeMachine(MachineFixture(C.Machine));
        EXPECT_EQ(Run.F.FCpuName, C.CpuName);
        EXPECT_EQ(Run.F.FCpuMaxSeed, C.Mhz);
        EXPECT_EQ(Run.F.FCpuDataWidth, 64);
        EXPECT_EQ(Run.F.FNumberOfCores, C.Cores);
        EXPECT_EQ(Run.F.FCardName, C.Card);
        EXPECT_EQ(Run.F.FDirectXVersion, C.DirectX);
        EXPECT_EQ(Run.F.FDirectXWDDM, C.Wddm);
        EXPECT_EQ(Run.Codes[6], C.GraphicsCode);
    }
}

TEST(Machines, AnArmBoardWithoutAnyClockStillHasItsProcessor) {
    TScratchDir Copy;
    std::filesystem::copy(MachineFixture("arm-board"), Copy.Path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
    std::filesystem::remove_all(Copy / "sys/firmware/devicetree");
    const TMachineRun Run = ProbeMachine(Copy.Path());
    EXPECT_EQ(Run.F.FCpuName, "ARM Cortex-A72");
    EXPECT_EQ(Run.F.FCpuArch, 12);
    EXPECT_EQ(Run.F.FCpuDataWidth, 64);
    EXPECT_EQ(Run.F.FNumberOfCores, 4);
    EXPECT_EQ(Run.F.FCpuMaxSeed, 0);
    EXPECT_EQ(Run.Codes[0], 3) << "a processor without a clock fails the speed test first";
}

TEST(Machines, UnreadableSourcesLeaveTheFactsNeutralOrRaise) {
    TScratchDir Empty;
    const TMachineRun Run = ProbeMachine(Empty.Path());
    // Nothing to read anywhere: neutral facts, and the rules decide on them.
    EXPECT_EQ(Run.F.FCpuName, "");
    EXPECT_EQ(Run.F.FMemorySize, 0u);
    EXPECT_EQ(Run.F.FDiskSize, 0);
    EXPECT_EQ(Run.F.FPartType, "");
    EXPECT_EQ(Run.Codes[0], 3);
    EXPECT_EQ(Run.Codes[1], 8);
    EXPECT_EQ(Run.Codes[2], 9);
    EXPECT_EQ(Run.Codes[3], 7);
    EXPECT_EQ(Run.Codes[7], 13);

    // A processor known neither by name nor by architecture, or a TPM the machine describes only in
    // part, is not shown at all: the facts stay neutral and the rules decide, as when nothing could
    // be read.
    const std::string Own = std::string(TOLVIX_FIXTURES) + "/probes/machines/";
    THardwareFacts F;
    {
        TScopedEnv R("TOLVIX_SYSROOT", Own + "truncated-cpuinfo");
        ProbeProcessor(F);
        EXPECT_EQ(F.FCpuName, "");
        EXPECT_EQ(F.FCpuMaxSeed, 0);
        EXPECT_EQ(CheckCpu(F), 3);
    }
    {
        TScopedEnv R("TOLVIX_SYSROOT", Own + "tpm-without-files");
        ProbeTpm(F);
        EXPECT_EQ(CheckTpm(F), 13);
    }
    EXPECT_FALSE(F.FTPMActive);
}
