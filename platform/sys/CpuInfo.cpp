#include "platform/sys/CpuInfo.h"

#include "platform/rtl/SysUtils.h"
#include "platform/sys/SysRoot.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <sys/utsname.h>

namespace {

bool ParseLong(const String& s, long& v, int base = 10) {
    String t = Trim(s);
    if (t.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long r = std::strtol(t.c_str(), &end, base);
    if (errno || end == t.c_str() || *end) return false;
    v = r;
    return true;
}

bool ParseDouble(const String& s, double& v) {
    String t = Trim(s);
    if (t.empty()) return false;
    char* end = nullptr;
    double r = std::strtod(t.c_str(), &end);
    if (end == t.c_str() || *end || !std::isfinite(r)) return false;
    v = r;
    return true;
}

// One "processor" block of /proc/cpuinfo.
using TCpuBlock = std::map<String, String>;

std::vector<TCpuBlock> ReadBlocks() {
    std::vector<TCpuBlock> blocks;
    String text;
    if (!ReadSysFile("/proc/cpuinfo", text, 4 << 20)) return blocks;
    std::istringstream in(text);
    String line;
    TCpuBlock cur, shared;
    auto flush = [&] {
        if (cur.count("processor"))
            blocks.push_back(cur);
        else
            // Lines outside a processor block (ARM's "Hardware", "Revision") hold for all.
            for (auto& kv : cur)
                shared.insert(kv);
        cur.clear();
    };
    while (std::getline(in, line)) {
        size_t colon = line.find(':');
        if (Trim(line).empty()) {
            flush();
            continue;
        }
        if (colon == String::npos) continue;
        String key = Trim(line.substr(0, colon));
        String value = Trim(line.substr(colon + 1));
        // A new "processor" line without a blank line before it starts a new block.
        if (key == "processor" && cur.count("processor")) flush();
        cur[key] = value;
    }
    flush();
    for (auto& b : blocks)
        for (auto& kv : shared)
            b.insert(kv);
    return blocks;
}

std::optional<long> SysLong(const String& path) {
    String line;
    long v;
    if (ReadSysLine(path, line) && ParseLong(line, v)) return v;
    return std::nullopt;
}

struct TArmPart {
    unsigned Implementer, Part;
    const char* Name;
};

// MIDR codes as the CPU vendors publish them in their technical reference manuals.
const TArmPart ArmParts[] = {
    {0x41, 0xd03, "Cortex-A53"},      {0x41, 0xd04, "Cortex-A35"},      {0x41, 0xd05, "Cortex-A55"},
    {0x41, 0xd07, "Cortex-A57"},      {0x41, 0xd08, "Cortex-A72"},      {0x41, 0xd09, "Cortex-A73"},
    {0x41, 0xd0a, "Cortex-A75"},      {0x41, 0xd0b, "Cortex-A76"},      {0x41, 0xd0c, "Neoverse-N1"},
    {0x41, 0xd0d, "Cortex-A77"},      {0x41, 0xd40, "Neoverse-V1"},     {0x41, 0xd41, "Cortex-A78"},
    {0x41, 0xd44, "Cortex-X1"},       {0x41, 0xd46, "Cortex-A510"},     {0x41, 0xd47, "Cortex-A710"},
    {0x41, 0xd48, "Cortex-X2"},       {0x41, 0xd49, "Neoverse-N2"},     {0x41, 0xd4b, "Cortex-A78C"},
    {0x41, 0xd4d, "Cortex-A715"},     {0x41, 0xd4e, "Cortex-X3"},       {0x41, 0xd4f, "Neoverse-V2"},
    {0x41, 0xd80, "Cortex-A520"},     {0x41, 0xd81, "Cortex-A720"},     {0x41, 0xd82, "Cortex-X4"},
    {0x41, 0xc07, "Cortex-A7"},       {0x41, 0xc09, "Cortex-A9"},       {0x41, 0xc0f, "Cortex-A15"},
    {0x51, 0x800, "Kryo 2XX Gold"},   {0x51, 0x801, "Kryo 2XX Silver"}, {0x51, 0x802, "Kryo 3XX Gold"},
    {0x51, 0x803, "Kryo 3XX Silver"}, {0x51, 0x804, "Kryo 4XX Gold"},   {0x51, 0x805, "Kryo 4XX Silver"},
    {0x51, 0x001, "Oryon"},           {0x61, 0x022, "M1 Icestorm"},     {0x61, 0x023, "M1 Firestorm"},
    {0x48, 0xd01, "TaiShan v110"},    {0x46, 0x001, "A64FX"},           {0xc0, 0xac3, "Ampere-1"},
};

// The processor entries (type 4) of the firmware's SMBIOS table: on ARM machines the firmware names
// the processor there ("Snapdragon ..."), which is the name Windows shows for it; the kernel's
// cpuinfo has no name for ARM cores at all. Only sockets marked as populated count.
struct TSmbiosProcessor {
    String Manufacturer, Version;
};

std::vector<TSmbiosProcessor> ReadSmbiosProcessors() {
    std::vector<TSmbiosProcessor> out;
    String t;
    if (!ReadSysFile("/sys/firmware/dmi/tables/DMI", t, 1 << 20)) return out;
    size_t pos = 0;
    while (pos + 4 <= t.size()) {
        unsigned type = static_cast<unsigned char>(t[pos]);
        size_t len = static_cast<unsigned char>(t[pos + 1]);
        if (len < 4 || pos + len > t.size()) break;
        // The strings follow the formatted area, each ended by a zero, the set by a second zero.
        std::vector<String> strings;
        size_t p = pos + len;
        bool ended = false;
        while (p < t.size()) {
            size_t z = t.find('\0', p);
            if (z == String::npos) break;
            if (z == p) {
                ended = true;
                p = z + 1;
                if (strings.empty() && p < t.size() && t[p] == '\0') ++p; // no strings: the set is two zeros
                break;
            }
            strings.push_back(t.substr(p, z - p));
            p = z + 1;
        }
        if (!ended) break;
        auto str = [&](size_t off) -> String {
            if (off >= len) return {};
            unsigned i = static_cast<unsigned char>(t[pos + off]);
            return i >= 1 && i <= strings.size() ? Trim(strings[i - 1]) : String();
        };
        if (type == 4 && len > 0x18 && (static_cast<unsigned char>(t[pos + 0x18]) & 0x40))
            out.push_back({str(0x07), str(0x10)});
        if (type == 127) break;
        pos = p;
    }
    return out;
}

// A clock in MHz from a figure in the given unit (1 kHz, 1000 Hz...), rounded to the nearest MHz
// without adding to the figure: an attribute may hold anything, and one that does not fit an
// Integer (no processor is that fast) is unusable.
std::optional<Integer> ClockMhz(double Value, double PerMhz) {
    if (!(Value > 0)) return std::nullopt;
    const double mhz = std::floor(Value / PerMhz + 0.5);
    if (!(mhz >= 1 && mhz < INT_MAX)) return std::nullopt;
    return static_cast<Integer>(mhz);
}

std::optional<Integer> SysClock(const String& Path, double PerMhz) {
    auto v = SysLong(Path);
    return v ? ClockMhz(static_cast<double>(*v), PerMhz) : std::nullopt;
}

// The rated clock Intel and others print in the name: "... CPU @ 3.60GHz", "... @ 800MHz".
std::optional<Integer> NameClock(const String& Name) {
    size_t at = Name.rfind('@');
    if (at == String::npos) return std::nullopt;
    const char* p = Name.c_str() + at + 1;
    while (*p == ' ')
        ++p;
    if (!(*p >= '0' && *p <= '9')) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    while (*end == ' ')
        ++end;
    if (std::strncmp(end, "GHz", 3) == 0) return ClockMhz(v, 0.001);
    if (std::strncmp(end, "MHz", 3) == 0) return ClockMhz(v, 1);
    return std::nullopt;
}

// Drivers whose cpuinfo_max_freq is the highest boost clock rather than the rated one.
bool DriverMaxIsBoost(const String& Driver) {
    return Driver == "intel_pstate" || Driver == "intel_cpufreq" || Driver.rfind("amd-pstate", 0) == 0 ||
           Driver.rfind("amd_pstate", 0) == 0 || Driver == "cppc_cpufreq";
}

// The device tree's clock-frequency of the processor's node: one or two big-endian cells, in Hz.
std::optional<Integer> DeviceTreeClock(const String& CpuDir) {
    String cells;
    if (!ReadSysFile(CpuDir + "of_node/clock-frequency", cells, 64) || (cells.size() != 4 && cells.size() != 8))
        return std::nullopt;
    UInt64 hz = 0;
    for (char c : cells)
        hz = hz << 8 | static_cast<unsigned char>(c);
    return ClockMhz(static_cast<double>(hz), 1e6);
}

// MaxClockSpeed as Windows shows it: the processor's rated (base) clock, not its boost maximum.
// The sources, in this order, the first that gives a figure wins:
//  1. intel_pstate's base_frequency (kHz): the rated clock Intel's firmware reports.
//  2. ACPI CPPC's nominal_freq (MHz): the rated clock of AMD's and ARM servers' firmware.
//  3. the rated clock in the model name ("@ 3.60GHz").
//  4. cpufreq's cpuinfo_max_freq (kHz), unless the driver is one whose maximum is the boost clock.
//  5. /proc/cpuinfo's "cpu MHz": the clock now, which is what virtual machines show.
//  6. the device tree's clock-frequency (Hz) of the processor's node, on boards without cpufreq.
std::optional<Integer> RatedClock(const TCpuBlock& Block, long Cpu) {
    const String dir = "/sys/devices/system/cpu/cpu" + std::to_string(Cpu) + "/";
    if (auto mhz = SysClock(dir + "cpufreq/base_frequency", 1000)) return mhz;
    if (auto mhz = SysClock(dir + "acpi_cppc/nominal_freq", 1)) return mhz;
    if (auto it = Block.find("model name"); it != Block.end())
        if (auto mhz = NameClock(it->second)) return mhz;
    String driver;
    ReadSysLine(dir + "cpufreq/scaling_driver", driver);
    if (!DriverMaxIsBoost(driver))
        if (auto mhz = SysClock(dir + "cpufreq/cpuinfo_max_freq", 1000)) return mhz;
    if (double mhz = 0; Block.count("cpu MHz") && ParseDouble(Block.at("cpu MHz"), mhz))
        if (auto r = ClockMhz(mhz, 1)) return r;
    return DeviceTreeClock(dir);
}

bool Meaningful(const String& s) {
    return !s.empty() && s != "Not Specified" && s != "Unknown" && s != "To Be Filled By O.E.M.";
}

} // namespace

String ArmImplementerName(unsigned Implementer) {
    switch (Implementer) {
    case 0x41:
        return "ARM";
    case 0x42:
        return "Broadcom";
    case 0x43:
        return "Cavium";
    case 0x46:
        return "Fujitsu";
    case 0x48:
        return "HiSilicon";
    case 0x4e:
        return "NVIDIA";
    case 0x50:
        return "APM";
    case 0x51:
        return "Qualcomm";
    case 0x53:
        return "Samsung";
    case 0x61:
        return "Apple";
    case 0x6d:
        return "Microsoft";
    case 0xc0:
        return "Ampere";
    default:
        return {};
    }
}

String ArmCpuName(unsigned Implementer, unsigned Part) {
    for (const TArmPart& p : ArmParts)
        if (p.Implementer == Implementer && p.Part == Part)
            return ArmImplementerName(Implementer) + " " + p.Name;
    return {};
}

Integer WmiArchitectureFromMachine(const String& Machine) {
    const String& m = Machine;
    if (m == "x86_64" || m == "amd64") return WmiArchX64;
    if (m == "aarch64" || m == "arm64" || m == "aarch64_be") return WmiArchARM64;
    if (m == "ia64") return WmiArchIA64;
    if (m.size() == 4 && m[0] == 'i' && m[2] == '8' && m[3] == '6') return WmiArchX86;
    if (m.rfind("arm", 0) == 0) return WmiArchARM;
    if (m.rfind("ppc", 0) == 0 || m.rfind("powerpc", 0) == 0) return WmiArchPowerPC;
    if (m.rfind("mips", 0) == 0) return WmiArchMips;
    if (m == "alpha") return WmiArchAlpha;
    return -1;
}

String MachineName() {
    if (SysRootActive()) {
        String m;
        return ReadSysLine("/proc/sys/kernel/arch", m) ? m : String();
    }
    struct utsname u {};
    if (::uname(&u) != 0) return {};
    return u.machine;
}

std::vector<TCpuPackage> ReadCpuPackages() {
    std::vector<TCpuPackage> result;
    std::vector<TCpuBlock> blocks = ReadBlocks();
    if (blocks.empty()) return result;

    String machine = MachineName();
    std::optional<Integer> arch;
    std::optional<Integer> kernelWidth;
    if (!machine.empty()) {
        Integer a = WmiArchitectureFromMachine(machine);
        if (a >= 0) arch = a;
        bool wide = machine == "x86_64" || machine == "aarch64" || machine == "arm64" || machine == "ia64" ||
                    machine.rfind("ppc64", 0) == 0 || machine == "riscv64" || machine == "s390x" ||
                    machine == "mips64" || machine == "loongarch64";
        kernelWidth = wide ? 64 : 32;
    }

    struct TCpu {
        long Index = 0;
        long Package = 0;
        std::optional<String> CoreKey;
        const TCpuBlock* Block = nullptr;
    };
    std::vector<TCpu> cpus;
    for (const TCpuBlock& b : blocks) {
        TCpu c;
        c.Block = &b;
        long idx = 0;
        if (!ParseLong(b.at("processor"), idx)) continue;
        c.Index = idx;
        String base = "/sys/devices/system/cpu/cpu" + std::to_string(idx) + "/topology/";
        long v;
        if (auto it = b.find("physical id"); it != b.end() && ParseLong(it->second, v))
            c.Package = v;
        else if (auto p = SysLong(base + "physical_package_id"))
            c.Package = *p < 0 ? 0 : *p; // older arm64 kernels say -1 for "not known"
        if (auto it = b.find("core id"); it != b.end() && ParseLong(it->second, v)) {
            c.CoreKey = std::to_string(v);
        } else if (auto core = SysLong(base + "core_id")) {
            // Core ids repeat across clusters on some ARM systems; the cluster tells them apart.
            auto cluster = SysLong(base + "cluster_id");
            c.CoreKey = std::to_string(cluster.value_or(0)) + "/" + std::to_string(*core);
        }
        cpus.push_back(c);
    }

    std::map<long, std::vector<const TCpu*>> packages;
    bool armFamily = arch && (*arch == WmiArchARM || *arch == WmiArchARM64);
    std::vector<TSmbiosProcessor> smbios =
        armFamily ? ReadSmbiosProcessors() : std::vector<TSmbiosProcessor>{};
    for (const TCpu& c : cpus)
        packages[c.Package].push_back(&c);

    for (auto& [pkg, members] : packages) {
        TCpuPackage out;
        out.PackageId = static_cast<Integer>(pkg);
        const TCpu& first = *members.front();
        const TCpuBlock& b = *first.Block;
        out.Architecture = arch;
        out.AddressWidth = kernelWidth;
        out.NumberOfLogicalProcessors = static_cast<Integer>(members.size());

        if (result.size() < smbios.size()) {
            if (Meaningful(smbios[result.size()].Version)) out.Name = smbios[result.size()].Version;
            if (Meaningful(smbios[result.size()].Manufacturer))
                out.Manufacturer = smbios[result.size()].Manufacturer;
        }
        if (auto it = b.find("model name"); !out.Name && it != b.end() && !it->second.empty())
            out.Name = it->second;
        if (auto it = b.find("vendor_id"); !out.Manufacturer && it != b.end() && !it->second.empty())
            out.Manufacturer = it->second;
        long impl = 0, part = 0;
        bool arm = b.count("CPU implementer") && ParseLong(b.at("CPU implementer"), impl, 16) &&
                   b.count("CPU part") && ParseLong(b.at("CPU part"), part, 16);
        if (arm) {
            if (!out.Name) {
                String n = ArmCpuName(static_cast<unsigned>(impl), static_cast<unsigned>(part));
                if (!n.empty()) out.Name = n;
            }
            if (!out.Manufacturer) {
                String m = ArmImplementerName(static_cast<unsigned>(impl));
                if (!m.empty()) out.Manufacturer = m;
            }
        }

        // The processor's own width: x86 says so in its flags ("lm" = long mode), ARMv8 and later
        // are 64-bit; otherwise the running kernel's width is all we know.
        if (auto it = b.find("flags"); it != b.end()) {
            std::istringstream fl(" " + it->second + " ");
            String f;
            bool lm = false;
            while (fl >> f)
                lm = lm || f == "lm";
            out.DataWidth = lm ? 64 : 32;
        } else if (long a = 0; b.count("CPU architecture") && ParseLong(b.at("CPU architecture"), a)) {
            out.DataWidth = a >= 8 ? 64 : 32;
        } else {
            out.DataWidth = kernelWidth;
        }

        out.MaxClockSpeed = RatedClock(b, first.Index);

        std::set<String> cores;
        bool allKeyed = true;
        for (const TCpu* c : members) {
            if (c->CoreKey)
                cores.insert(*c->CoreKey);
            else
                allKeyed = false;
        }
        long cc = 0;
        if (allKeyed && !cores.empty())
            out.NumberOfCores = static_cast<Integer>(cores.size());
        else if (b.count("cpu cores") && ParseLong(b.at("cpu cores"), cc) && cc > 0)
            out.NumberOfCores = static_cast<Integer>(cc);
        else
            // No topology at all (some virtual machines): each logical processor counts as a core.
            out.NumberOfCores = static_cast<Integer>(members.size());
        result.push_back(out);
    }
    return result;
}
