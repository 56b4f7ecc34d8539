#include "platform/sys/DisplayDevices.h"

#include "platform/sys/SysRoot.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

// What each level means, and why a row gets it:
//  DirectX 12 class: DDI 12 on a WDDM 2.0 driver, the lowest driver model that carries DirectX 12.
//  DirectX 11 class: DDI 11 on WDDM 1.3, the last driver model before DirectX 12.
//  Basic display adapter: DDI 12 with WDDM 1.3, which is what Windows 10 and 11 report for their own
//  basic display driver (a software renderer over the firmware's frame buffer); its WDDM 1.3 never
//  passes a WDDM 2 requirement, which is the truth for a machine without a graphics driver.
constexpr TDisplayLevel LevelDx12 = {"12", "WDDM 2.0"};
constexpr TDisplayLevel LevelDx11 = {"11", "WDDM 1.3"};
constexpr TDisplayLevel LevelBasic = {"12", "WDDM 1.3"};

struct TIdRange {
    unsigned From, To;
};

// Intel graphics of generation 9 (Skylake) and later, by device id: Skylake 19xx, Apollo Lake 5Axx,
// Kaby Lake 59xx, Gemini Lake 31xx, Amber/Whiskey Lake 87xx, Coffee Lake 3Exx, Comet Lake 9Bxx,
// Ice Lake 8Axx, Elkhart Lake 45xx, Jasper Lake 4Exx, Tiger Lake 9Axx, Rocket Lake 4Cxx, DG1 49xx,
// Alder Lake 46xx, Raptor Lake A7xx, Arc 56xx, Meteor/Arrow Lake 7Dxx, Lunar Lake 64xx,
// Battlemage E2xx. All have DirectX 12 drivers on WDDM 2.x.
const TIdRange IntelGen9Plus[] = {{0x1900, 0x19FF}, {0x5A00, 0x5AFF}, {0x5900, 0x59FF}, {0x3180, 0x31FF},
                                  {0x8700, 0x87FF}, {0x3E00, 0x3EFF}, {0x9B00, 0x9BFF}, {0x8A00, 0x8AFF},
                                  {0x4500, 0x45FF}, {0x4E00, 0x4EFF}, {0x9A00, 0x9AFF}, {0x4C00, 0x4CFF},
                                  {0x4900, 0x49FF}, {0x4600, 0x46FF}, {0xA700, 0xA7FF}, {0x5600, 0x56FF},
                                  {0x7D00, 0x7DFF}, {0x6400, 0x64FF}, {0xE200, 0xE2FF}};
// Intel generations 7 to 8 (Ivy Bridge 015x-016x, Valleyview 0F3x, Haswell 04xx/0Axx/0Cxx/0Dxx,
// Broadwell 16xx, Cherryview 22Bx): DirectX 11 hardware; counted as DirectX 11 class.
const TIdRange IntelGen7To8[] = {{0x0150, 0x016F}, {0x0F30, 0x0F3F}, {0x0400, 0x04FF}, {0x0A00, 0x0AFF},
                                 {0x0C00, 0x0CFF}, {0x0D00, 0x0DFF}, {0x1600, 0x16FF}, {0x22B0, 0x22BF}};
// NVIDIA Fermi and later by device id as nouveau drives them: GF1xx 06C0-0DFF are mixed with older
// parts, so only the unambiguous ranges: Kepler GK107 0FC0-0FFF, GK110 1000-103F, GF119/GF110
// 1040-109F, and everything from GK104 (1180) on. Fermi and later have DirectX 12 drivers on WDDM 2.x.
const TIdRange NvidiaFermiPlus[] = {{0x0FC0, 0x0FFF}, {0x1000, 0x109F}, {0x1180, 0x2FFF}};

bool InRanges(unsigned Id, const TIdRange* R, size_t N) {
    for (size_t i = 0; i < N; ++i)
        if (Id >= R[i].From && Id <= R[i].To) return true;
    return false;
}

// The proprietary NVIDIA driver from series 390 on supports Fermi and later only.
bool NvidiaDriverIsModern() {
    String v;
    if (!ReadSysLine("/sys/module/nvidia/version", v)) return false;
    return std::atoi(v.c_str()) >= 390;
}

unsigned HexAttr(const String& Path, bool& Ok) {
    String s;
    Ok = false;
    if (!ReadSysLine(Path, s) || s.empty()) return 0;
    char* end = nullptr;
    unsigned long v = std::strtoul(s.c_str(), &end, 16);
    if (end == s.c_str() || *end || v > 0xFFFFFFFFul) return 0;
    Ok = true;
    return static_cast<unsigned>(v);
}

String LinkBaseName(const String& LinuxPath) {
    char buf[PATH_MAX];
    ssize_t n = ::readlink(SysPath(LinuxPath).c_str(), buf, sizeof buf - 1);
    if (n <= 0) return {};
    String t(buf, static_cast<size_t>(n));
    return t.substr(t.rfind('/') + 1);
}

String Hex(unsigned V, int Digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", Digits, V);
    return buf;
}

TDisplayAdapter BasicAdapter() {
    TDisplayAdapter a;
    a.CardName = "Basic Display Adapter";
    a.Manufacturer = "(Standard display types)";
    a.ChipType = "Basic Display Adapter";
    a.DDIVersion = LevelBasic.DDIVersion;
    a.DriverModel = LevelBasic.DriverModel;
    a.Basic = true;
    return a;
}

// Drivers of the firmware's frame buffer: no graphics driver of their own.
bool IsFirmwareFramebuffer(const String& Driver) {
    return Driver == "simpledrm" || Driver == "simple-framebuffer" || Driver == "efifb" ||
           Driver == "vesafb" || Driver == "ofdrm";
}

} // namespace

TDisplayLevel DisplayLevelFor(const String& KernelDriver, unsigned VendorId, unsigned DeviceId) {
    const String& d = KernelDriver;
    // amdgpu drives only GCN and later Radeon parts, all of which have DirectX 12 drivers.
    if (d == "amdgpu" && VendorId == 0x1002) return LevelDx12;
    // radeon drives TeraScale (DirectX 11 at most) and the first GCN parts: the lower of the two.
    if (d == "radeon" && VendorId == 0x1002) return LevelDx11;
    // xe drives Intel generation 12 (Tiger Lake) and later only.
    if (d == "xe" && VendorId == 0x8086) return LevelDx12;
    if (d == "i915" && VendorId == 0x8086) {
        if (InRanges(DeviceId, IntelGen9Plus, std::size(IntelGen9Plus))) return LevelDx12;
        if (InRanges(DeviceId, IntelGen7To8, std::size(IntelGen7To8))) return LevelDx11;
    }
    if (d == "nouveau" && VendorId == 0x10DE &&
        InRanges(DeviceId, NvidiaFermiPlus, std::size(NvidiaFermiPlus)))
        return LevelDx12;
    if (d == "nvidia" && VendorId == 0x10DE && NvidiaDriverIsModern()) return LevelDx12;
    // Anything else (no driver, a virtual adapter, a generation we cannot place) is what Windows
    // would drive with its basic display driver.
    return LevelBasic;
}

namespace {

// A name ends at the line's end; a control character inside a line (a stray carriage return, a
// zero) ends it too, so no name carries one into a report or a terminal.
String PciName(const String& Line, size_t From) {
    size_t b = Line.find_first_not_of(' ', From);
    if (b == String::npos) return {};
    size_t e = b;
    while (e < Line.size() && static_cast<unsigned char>(Line[e]) >= 0x20)
        ++e;
    while (e > b && Line[e - 1] == ' ')
        --e;
    return Line.substr(b, e - b);
}

} // namespace

TPciNames LookUpPciIds(const String& PciIdsText, unsigned VendorId, unsigned DeviceId) {
    TPciNames r;
    const String ven = Hex(VendorId, 4), dev = Hex(DeviceId, 4);
    auto lower = [](String s) {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const String venL = lower(ven), devL = lower(dev);
    std::istringstream in(PciIdsText);
    String line;
    bool inVendor = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line[0] != '\t') {
            if (inVendor) break;
            // "C 03  Display controller" starts the class list after all vendors.
            if (line.size() > 1 && line[0] == 'C' && line[1] == ' ') break;
            if (line.size() > 6 && lower(line.substr(0, 4)) == venL && line[4] == ' ') {
                inVendor = true;
                r.Vendor = PciName(line, 4);
            }
            continue;
        }
        if (!inVendor || line.size() < 2 || line[1] == '\t') continue; // subsystem lines
        if (line.size() > 7 && lower(line.substr(1, 4)) == devL && line[5] == ' ') {
            r.Device = PciName(line, 5);
            break;
        }
    }
    return r;
}

String ShortVendorName(unsigned VendorId, const String& PciIdsVendor) {
    switch (VendorId) {
    case 0x1002:
        return "AMD";
    case 0x10DE:
        return "NVIDIA";
    case 0x8086:
        return "Intel";
    case 0x1414:
        return "Microsoft";
    case 0x5143:
        return "Qualcomm";
    case 0x1A03:
        return "ASPEED";
    case 0x102B:
        return "Matrox";
    case 0x15AD:
        return "VMware";
    case 0x1AF4:
        return "Red Hat";
    case 0x1234:
        return "QEMU";
    case 0x80EE:
        return "VirtualBox";
    default:
        break;
    }
    return PciIdsVendor.empty() ? "Unknown" : PciIdsVendor;
}

String DisplayCardName(unsigned VendorId, const TPciNames& Names) {
    String vendor = ShortVendorName(VendorId, Names.Vendor);
    if (Names.Device.empty()) return vendor + " display adapter";
    size_t open = Names.Device.find('[');
    size_t close = Names.Device.rfind(']');
    if (open != String::npos && close != String::npos && close > open + 1)
        return vendor + " " + Names.Device.substr(open + 1, close - open - 1);
    return vendor + " " + Names.Device;
}

std::vector<TDisplayAdapter> ReadDisplayAdapters() {
    std::vector<TDisplayAdapter> result;
    std::vector<std::pair<int, String>> cards;
    if (DIR* d = ::opendir(SysPath("/sys/class/drm").c_str())) {
        while (dirent* e = ::readdir(d)) {
            String n = e->d_name;
            // card0, card1, ...; connectors (card0-HDMI-A-1) and render nodes are not adapters.
            if (n.size() > 4 && n.compare(0, 4, "card") == 0 &&
                n.find_first_not_of("0123456789", 4) == String::npos)
                cards.emplace_back(std::atoi(n.c_str() + 4), n);
        }
        ::closedir(d);
    }
    std::sort(cards.begin(), cards.end());

    String pciIds;
    bool havePciIds = ReadSysFile("/usr/share/misc/pci.ids", pciIds, 16 << 20);
    std::set<String> seen;
    for (auto& [num, card] : cards) {
        const String dev = "/sys/class/drm/" + card + "/device";
        char real[PATH_MAX];
        String key = ::realpath(SysPath(dev).c_str(), real) ? String(real) : SysPath(dev);
        if (!seen.insert(key).second) continue;
        TDisplayAdapter a;
        a.KernelDriver = LinkBaseName(dev + "/driver");
        bool okV = false, okD = false, ok = false;
        a.VendorId = HexAttr(dev + "/vendor", okV);
        a.DeviceId = HexAttr(dev + "/device", okD);
        a.Pci = okV && okD;
        if (IsFirmwareFramebuffer(a.KernelDriver) && !a.Pci) {
            result.push_back(BasicAdapter());
            continue;
        }
        if (a.Pci) {
            a.SubsystemVendorId = HexAttr(dev + "/subsystem_vendor", ok);
            a.SubsystemId = HexAttr(dev + "/subsystem_device", ok);
            a.Revision = HexAttr(dev + "/revision", ok);
            TPciNames names = havePciIds ? LookUpPciIds(pciIds, a.VendorId, a.DeviceId) : TPciNames{};
            a.Manufacturer = ShortVendorName(a.VendorId, names.Vendor);
            a.CardName = names.Device.empty() ? a.Manufacturer + " display adapter " + Hex(a.VendorId, 4) +
                                                    ":" + Hex(a.DeviceId, 4)
                                              : DisplayCardName(a.VendorId, names);
            a.ChipType = names.Device.empty() ? String("Unknown") : names.Device;
            a.DeviceKey = "Enum\\PCI\\VEN_" + Hex(a.VendorId, 4) + "&DEV_" + Hex(a.DeviceId, 4) + "&SUBSYS_" +
                          Hex(a.SubsystemId, 4) + Hex(a.SubsystemVendorId, 4) + "&REV_" + Hex(a.Revision, 2);
        } else {
            // A device of a system-on-chip: the kernel driver is all the name there is.
            a.Manufacturer = "Unknown";
            a.CardName =
                a.KernelDriver.empty() ? String("Display adapter") : a.KernelDriver + " display adapter";
            a.ChipType = "Unknown";
        }
        TDisplayLevel level = DisplayLevelFor(a.KernelDriver, a.VendorId, a.DeviceId);
        a.DDIVersion = level.DDIVersion;
        a.DriverModel = level.DriverModel;
        result.push_back(a);
    }
    if (result.empty()) result.push_back(BasicAdapter());
    return result;
}
