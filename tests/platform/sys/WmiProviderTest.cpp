#include "platform/sys/WmiProvider.h"
#include "platform/sys/TpmInfo.h"
#include "platform/sys/support/SysTestSupport.h"
#include "support/ScopedEnv.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

const char* const TpmNamespace = "\\root\\cimv2\\Security\\MicrosoftTPM";

std::vector<TWmiObject> Objects(const String& Namespace, const String& Class) {
    std::vector<TWmiObject> objects;
    EXPECT_TRUE(WmiClassObjects(Namespace, Class, objects)) << Namespace << " " << Class;
    return objects;
}

} // namespace

TEST(WmiProvider, ProcessorOnEachFixtureMachine) {
    struct {
        const char* Machine;
        const char* Name;
        Integer Architecture, DataWidth, MaxClockSpeed, Cores, Logical;
    } cases[] = {
        // The rated clock, not the boost maximum cpufreq shows (4300, 4400, 4650, 3600).
        {"uefi-secureboot-tpm2", "Intel(R) Core(TM) i3-10100 CPU @ 3.60GHz", 9, 64, 3600, 4, 8},
        {"intel-desktop", "12th Gen Intel(R) Core(TM) i5-12400F", 9, 64, 2500, 6, 12},
        {"amd-desktop", "AMD Ryzen 5 5600X 6-Core Processor", 9, 64, 3700, 6, 12},
        {"legacy-notpm", "Intel(R) Core(TM) i5-4590 CPU @ 3.30GHz", 9, 64, 3300, 4, 4},
        {"tpm12", "Intel(R) Core(TM) i5-6500 CPU @ 3.20GHz", 9, 64, 3200, 4, 4},
        {"arm64", "Snapdragon (TM) 8cx Gen 3 @ 3.0 GHz", 12, 64, 2438, 8, 8},
        {"arm-board", "ARM Cortex-A72", 12, 64, 1500, 4, 4},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Machine);
        TScopedEnv root("TOLVIX_SYSROOT", MachineFixture(c.Machine));
        auto cpus = Objects("", "Win32_Processor");
        ASSERT_EQ(cpus.size(), 1u);
        TWmiObject& cpu = cpus[0];
        EXPECT_EQ(cpu["Name"].AsString(), c.Name);
        EXPECT_EQ(cpu["architecture"].AsInteger(), c.Architecture) << "property names ignore case";
        EXPECT_EQ(cpu["DataWidth"].AsInteger(), c.DataWidth);
        EXPECT_EQ(cpu["MaxClockSpeed"].AsInteger(), c.MaxClockSpeed);
        EXPECT_EQ(cpu["NumberOfCores"].AsInteger(), c.Cores);
        EXPECT_EQ(cpu["NumberOfLogicalProcessors"].AsInteger(), c.Logical);
        EXPECT_EQ(cpu["DeviceID"].AsString(), "CPU0");
    }
}

TEST(WmiProvider, RatedClockSourcesInTheirOrder) {
    const String Named = "model name\t: Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz\n";
    const String Plain = "model name\t: AMD EPYC 7763 64-Core Processor\n";
    const String Cpu = "sys/devices/system/cpu/cpu0/";
    struct TCase {
        const char* What;
        String CpuInfo;
        std::vector<std::pair<String, String>> Files;
        Integer Mhz;
    };
    const TCase cases[] = {
        {"intel_pstate's base clock before all else", Named + "cpu MHz\t\t: 1200.0\n",
         {{"cpufreq/base_frequency", "2100000"}, {"acpi_cppc/nominal_freq", "2000"},
          {"cpufreq/cpuinfo_max_freq", "3300000"}},
         2100},
        {"the CPPC nominal clock next", Named, {{"acpi_cppc/nominal_freq", "2000"}}, 2000},
        {"a CPPC figure of 0 is none", Named, {{"acpi_cppc/nominal_freq", "0"}}, 2400},
        {"the name's clock before cpufreq", Named,
         {{"cpufreq/cpuinfo_max_freq", "3300000"}, {"cpufreq/scaling_driver", "acpi-cpufreq"}}, 2400},
        {"cpufreq where its maximum is the base clock", Plain + "cpu MHz\t\t: 1500.0\n",
         {{"cpufreq/cpuinfo_max_freq", "2450000"}, {"cpufreq/scaling_driver", "acpi-cpufreq"}}, 2450},
        {"not where it is the boost clock", Plain + "cpu MHz\t\t: 1500.0\n",
         {{"cpufreq/cpuinfo_max_freq", "3500000"}, {"cpufreq/scaling_driver", "amd-pstate"}}, 1500},
        {"the device tree last", Plain, {{"of_node/clock-frequency", String("\0\0\0\0\x59\x68\x2f\x00", 8)}}, 1500},
        {"a device tree cell of the wrong size is none", Plain, {{"of_node/clock-frequency", "\x59\x68"}}, 0},
        {"no source at all", Plain, {}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TScratchDir dir;
        WriteTestFile(dir / "proc/cpuinfo", "processor\t: 0\nflags\t\t: fpu lm\n" + c.CpuInfo + "\n");
        WriteTestFile(dir / "proc/sys/kernel/arch", "x86_64\n");
        for (const auto& [file, text] : c.Files)
            WriteTestFile(dir / (Cpu + file), text);
        TScopedEnv root("TOLVIX_SYSROOT", dir.Path());
        auto cpus = Objects("", "Win32_Processor");
        ASSERT_EQ(cpus.size(), 1u);
        EXPECT_EQ(cpus[0]["MaxClockSpeed"].AsInteger(), c.Mhz);
    }
}

TEST(WmiProvider, TpmOnEachFixtureMachine) {
    struct {
        const char* Machine;
        bool Present;
        const char* SpecVersion;
    } cases[] = {{"uefi-secureboot-tpm2", true, "2.0, 0, 1.38"},
                 {"legacy-notpm", false, nullptr},
                 {"amd-desktop", true, "2.0, 0, 1.38"},
                 {"arm-board", false, nullptr},
                 {"tpm12", true, "1.2, 2, 3"},
                 {"arm64", true, "2.0, 0, 1.38"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.Machine);
        TScopedEnv root("TOLVIX_SYSROOT", MachineFixture(c.Machine));
        EXPECT_EQ(WmiNamespaceExists(TpmNamespace), c.Present);
        std::vector<TWmiObject> tpms;
        EXPECT_EQ(WmiClassObjects(TpmNamespace, "Win32_TPM", tpms), c.Present);
        if (!c.Present) {
            EXPECT_TRUE(tpms.empty());
            continue;
        }
        ASSERT_EQ(tpms.size(), 1u);
        EXPECT_EQ(tpms[0]["IsActivated_InitialValue"], Variant(true));
        EXPECT_EQ(tpms[0]["IsEnabled_InitialValue"], Variant(true));
        EXPECT_EQ(tpms[0]["SpecVersion"].AsString(), c.SpecVersion);
    }
}

TEST(WmiProvider, Tpm12FlagsComeFromTheDevice) {
    struct {
        const char* Enabled;
        const char* Active;
        Variant WantEnabled, WantActive;
    } cases[] = {{"0\n", "1\n", Variant(false), Variant(true)},
                 {"1\n", "0\n", Variant(true), Variant(false)},
                 // Unreadable flags: the TPM is not described, so there is no object.
                 {"garbage\n", nullptr, Variant::MakeNull(), Variant::MakeNull()}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.Enabled);
        TScratchDir dir;
        String root = CopyMachine("tpm12", dir);
        String tpm = root + "/sys/class/tpm/tpm0/";
        WriteTestFile(tpm + "enabled", c.Enabled);
        if (c.Active)
            WriteTestFile(tpm + "active", c.Active);
        else
            ::unlink((tpm + "active").c_str());
        TScopedEnv env("TOLVIX_SYSROOT", root);
        auto tpms = Objects(TpmNamespace, "Win32_Tpm");
        if (VarIsNull(c.WantEnabled)) {
            EXPECT_TRUE(tpms.empty());
            continue;
        }
        ASSERT_EQ(tpms.size(), 1u);
        EXPECT_EQ(tpms[0]["IsEnabled_InitialValue"], c.WantEnabled);
        EXPECT_EQ(tpms[0]["IsActivated_InitialValue"], c.WantActive);
    }
}

TEST(WmiProvider, ArmNameFromFirmwareTableElseFromTheCoreType) {
    const String dmi = "/sys/firmware/dmi/tables/DMI";
    String table = ReadTestFile(MachineFixture("arm64") + dmi);
    ASSERT_FALSE(table.empty());
    String unpopulated = table;
    size_t cpu = unpopulated.find(String("\x04\x30", 2));
    ASSERT_NE(cpu, String::npos);
    unpopulated[cpu + 0x18] = 0; // socket not populated
    struct {
        const char* What;
        std::optional<String> Table;
        const char* Name;
        const char* Manufacturer;
    } cases[] = {
        {"no table", std::nullopt, "ARM Cortex-A78C", "ARM"},
        {"cut inside the processor entry", table.substr(0, cpu + 0x20), "ARM Cortex-A78C", "ARM"},
        {"cut inside its strings", table.substr(0, table.find("Snapdragon") + 4), "ARM Cortex-A78C", "ARM"},
        {"socket not populated", unpopulated, "ARM Cortex-A78C", "ARM"},
        {"complete", table, "Snapdragon (TM) 8cx Gen 3 @ 3.0 GHz", "Qualcomm Technologies Inc"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.What);
        TScratchDir dir;
        String root = CopyMachine("arm64", dir);
        if (c.Table)
            WriteTestFile(root + dmi, *c.Table);
        else
            ::unlink((root + dmi).c_str());
        TScopedEnv env("TOLVIX_SYSROOT", root);
        auto cpus = Objects("", "Win32_Processor");
        ASSERT_EQ(cpus.size(), 1u);
        EXPECT_EQ(cpus[0]["Name"].AsString(), c.Name);
        EXPECT_EQ(cpus[0]["Manufacturer"].AsString(), c.Manufacturer);
    }
}

TEST(WmiProvider, OneObjectPerPackageWithItsOwnCores) {
    TScratchDir dir;
    String cpuinfo;
    // Two packages: 2 cores with 2 threads each in package 0, 3 single-thread cores in package 1.
    int n = 0;
    for (auto [pkg, core] :
         std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}})
        cpuinfo += "processor\t: " + std::to_string(n++) +
                   "\nvendor_id\t: AuthenticAMD\nmodel name\t: AMD EPYC 7" + std::to_string(pkg) +
                   "02\nphysical id\t: " + std::to_string(pkg) + "\ncore id\t: " + std::to_string(core) +
                   "\ncpu MHz\t\t: 2999.6\nflags\t\t: fpu lm sse2\n\n";
    WriteTestFile(dir / "proc/cpuinfo", cpuinfo);
    WriteTestFile(dir / "proc/sys/kernel/arch", "x86_64\n");
    TScopedEnv root("TOLVIX_SYSROOT", dir.Path());
    auto cpus = Objects("ROOT\\CIMV2", "win32_processor");
    ASSERT_EQ(cpus.size(), 2u);
    EXPECT_EQ(cpus[0]["Name"].AsString(), "AMD EPYC 7002");
    EXPECT_EQ(cpus[0]["NumberOfCores"].AsInteger(), 2);
    EXPECT_EQ(cpus[0]["NumberOfLogicalProcessors"].AsInteger(), 4);
    EXPECT_EQ(cpus[0]["MaxClockSpeed"].AsInteger(), 3000) << "cpu MHz, rounded, without cpufreq";
    EXPECT_EQ(cpus[1]["Name"].AsString(), "AMD EPYC 7102");
    EXPECT_EQ(cpus[1]["NumberOfCores"].AsInteger(), 3);
    EXPECT_EQ(cpus[1]["DeviceID"].AsString(), "CPU1");
}

TEST(WmiProvider, ProcessorsKnownByNameOrArchitectureHaveObjectsWithZeroForWhatIsUnknown) {
    TScratchDir dir;
    TScopedEnv root("TOLVIX_SYSROOT", dir.Path());
    // Neither a name nor a machine name: no processor object at all.
    WriteTestFile(dir / "proc/cpuinfo", "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel na");
    EXPECT_TRUE(Objects("", "Win32_Processor").empty());

    // A virtual machine's cpuinfo without topology, cut off in the middle of a line, no arch file:
    // the name is known, the figures nobody could read are 0 as Windows shows them.
    const String cut = "processor\t: 0\nmodel name\t: QEMU Virtual CPU version 2.5+\n\n"
                       "processor\t: 1\nmodel name\t: QEMU Virtual CPU version 2.5+\ncpu MH";
    WriteTestFile(dir / "proc/cpuinfo", cut);
    {
        auto cpus = Objects("", "Win32_Processor");
        ASSERT_EQ(cpus.size(), 1u);
        EXPECT_EQ(cpus[0]["Name"].AsString(), "QEMU Virtual CPU version 2.5+");
        for (const char* figure : {"Architecture", "DataWidth", "MaxClockSpeed"})
            EXPECT_EQ(cpus[0][figure].AsInteger(), 0) << figure;
        EXPECT_EQ(cpus[0]["NumberOfCores"].AsInteger(), 2);
    }
    // Only the machine name: an ARM board whose cores are in no table, without cpufreq.
    WriteTestFile(dir / "proc/cpuinfo", "processor\t: 0\nCPU implementer\t: 0x99\nCPU part\t: 0x1\n");
    WriteTestFile(dir / "proc/sys/kernel/arch", "aarch64\n");
    {
        auto cpus = Objects("", "Win32_Processor");
        ASSERT_EQ(cpus.size(), 1u);
        EXPECT_EQ(cpus[0]["Name"].AsString(), "");
        EXPECT_EQ(cpus[0]["Architecture"].AsInteger(), 12);
        EXPECT_EQ(cpus[0]["DataWidth"].AsInteger(), 64);
        EXPECT_EQ(cpus[0]["MaxClockSpeed"].AsInteger(), 0);
    }

    // The same machine once its clock and architecture are known.
    const String whole = "model name\t: QEMU Virtual CPU version 2.5+\ncpu MHz\t\t: 2095.1\n"
                         "flags\t\t: fpu lm sse2\n\n";
    WriteTestFile(dir / "proc/cpuinfo", "processor\t: 0\n" + whole + "processor\t: 1\n" + whole);
    WriteTestFile(dir / "proc/sys/kernel/arch", "x86_64\n");
    auto cpus = Objects("", "Win32_Processor");
    ASSERT_EQ(cpus.size(), 1u);
    TWmiObject& cpu = cpus[0];
    EXPECT_EQ(cpu["Name"].AsString(), "QEMU Virtual CPU version 2.5+");
    EXPECT_EQ(cpu["Architecture"].AsInteger(), 9);
    EXPECT_TRUE(VarIsNull(cpu["Manufacturer"])) << "what nobody reads stays unknown, not guessed";
    EXPECT_EQ(cpu["NumberOfCores"].AsInteger(), 2) << "without topology each logical processor counts";

    // No cpuinfo at all: the class exists, with no objects.
    TScratchDir empty;
    TScopedEnv root2("TOLVIX_SYSROOT", empty.Path());
    EXPECT_TRUE(Objects("", "Win32_Processor").empty());
    EXPECT_FALSE(WmiNamespaceExists(TpmNamespace));
}

TEST(WmiProvider, NamespacesAndClasses) {
    struct {
        const char* In;
        const char* Out;
    } names[] = {{"", "ROOT\\CIMV2"},
                 {"root/cimv2", "ROOT\\CIMV2"},
                 {"\\\\root\\cimv2\\", "ROOT\\CIMV2"},
                 {"\\root\\cimv2\\Security\\MicrosoftTPM", "ROOT\\CIMV2\\SECURITY\\MICROSOFTTPM"}};
    for (auto& n : names)
        EXPECT_EQ(WmiNormalizeNamespace(n.In), n.Out) << n.In;

    TScopedEnv root("TOLVIX_SYSROOT", MachineFixture("uefi-secureboot-tpm2"));
    std::vector<TWmiObject> objects;
    EXPECT_FALSE(WmiClassObjects("", "Win32_NoSuchClass", objects));
    EXPECT_FALSE(WmiClassObjects("ROOT\\NOSUCH", "Win32_Processor", objects));
    EXPECT_FALSE(WmiClassObjects(TpmNamespace, "Win32_Processor", objects));
    EXPECT_FALSE(WmiNamespaceExists("root\\nosuch"));
    EXPECT_TRUE(WmiNamespaceExists("root\\CIMV2"));
}

TEST(WmiProvider, ArchitectureCodes) {
    struct {
        const char* Machine;
        Integer Code;
    } cases[] = {{"x86_64", 9}, {"i686", 0}, {"i386", 0},     {"aarch64", 12},
                 {"armv7l", 5}, {"ia64", 6}, {"riscv64", -1}, {"", -1}};
    for (auto& c : cases)
        EXPECT_EQ(WmiArchitectureFromMachine(c.Machine), c.Code) << c.Machine;
}

TEST(WmiProvider, ThisMachinesProcessor) {
    TScopedEnv root("TOLVIX_SYSROOT", std::nullopt);
    auto cpus = Objects("", "Win32_Processor");
    ASSERT_FALSE(cpus.empty());
    Integer logical = 0;
    for (auto& c : cpus)
        logical += c["NumberOfLogicalProcessors"].AsInteger();
    EXPECT_EQ(logical, Integer(sysconf(_SC_NPROCESSORS_CONF)));
#if defined(__x86_64__)
    EXPECT_EQ(cpus[0]["Architecture"].AsInteger(), 9);
    EXPECT_EQ(cpus[0]["DataWidth"].AsInteger(), 64);
#elif defined(__aarch64__)
    EXPECT_EQ(cpus[0]["Architecture"].AsInteger(), 12);
#endif
}

TEST(Tpm2Revision, RequestAndAnswerOnTheWire) {
    EXPECT_EQ(Tpm2RevisionRequest(), String("\x80\x01\x00\x00\x00\x16\x00\x00\x01\x7A\x00\x00\x00\x06"
                                            "\x00\x00\x01\x01\x00\x00\x00\x02",
                                            22));
    auto answer = [](const String& Code, const String& Count, const String& Pairs, int SizeDelta = 0) {
        String body = Code + String("\x00", 1) + String("\x00\x00\x00\x06", 4) + Count + Pairs;
        size_t size = 6 + body.size() + SizeDelta;
        String r = String("\x80\x01", 2);
        for (int i = 3; i >= 0; --i)
            r += static_cast<char>((size >> (8 * i)) & 0xFF);
        return r + body;
    };
    const String ok(4, '\0');
    const String two("\x00\x00\x00\x02", 4);
    const String pairs("\x00\x00\x01\x01\x00\x00\x00\x00"
                       "\x00\x00\x01\x02\x00\x00\x00\x9F",
                       16); // level 0, revision 159
    TTpm2Revision rev;
    ASSERT_TRUE(ParseTpm2RevisionResponse(answer(ok, two, pairs), rev));
    EXPECT_EQ(rev.Level, 0u);
    EXPECT_EQ(rev.Revision, 159u);
    struct {
        const char* What;
        String Bytes;
    } bad[] = {{"error code", answer(String("\x00\x00\x01\x01", 4), two, pairs)},
               {"count beyond the data", answer(ok, String("\x00\x00\x00\x03", 4), pairs)},
               {"size field wrong", answer(ok, two, pairs, 1)},
               {"revision missing", answer(ok, String("\x00\x00\x00\x01", 4), pairs.substr(0, 8))},
               {"cut short", answer(ok, two, pairs).substr(0, 12)},
               {"empty", ""}};
    for (auto& b : bad) {
        TTpm2Revision untouched;
        untouched.Revision = 7;
        EXPECT_FALSE(ParseTpm2RevisionResponse(b.Bytes, untouched)) << b.What;
        EXPECT_EQ(untouched.Revision, 7u) << b.What;
    }
}
