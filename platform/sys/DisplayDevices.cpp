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

// The levels the vendors' last Windows 10 drivers report for a generation, as dxdiag shows them
// (DDI version, driver model). Windows 10 from version 2004 on runs current drivers at WDDM 2.7,
// its highest model, so every generation still served by its vendor reports that.
constexpr TDisplayLevel LevelDx12Wddm27 = {"12", "WDDM 2.7"};
constexpr TDisplayLevel LevelDx12Wddm23 = {"12", "WDDM 2.3"};
constexpr TDisplayLevel LevelDx12Wddm20 = {"12", "WDDM 2.0"};
constexpr TDisplayLevel LevelDx111Wddm20 = {"11.1", "WDDM 2.0"};
constexpr TDisplayLevel LevelDx11Wddm13 = {"11", "WDDM 1.3"};
constexpr TDisplayLevel LevelDx10Wddm13 = {"10", "WDDM 1.3"};
constexpr TDisplayLevel LevelDx101Wddm11 = {"10.1", "WDDM 1.1"};
constexpr TDisplayLevel LevelDx10Wddm11 = {"10", "WDDM 1.1"};
constexpr TDisplayLevel LevelDx9Wddm11 = {"9", "WDDM 1.1"};
// The basic display adapter: DDI 12 with WDDM 1.3, which is what Windows 10 and 11 report for their
// own basic display driver (a software renderer over the firmware's frame buffer); its WDDM 1.3
// never passes a WDDM 2 requirement, which is the truth for a machine without a graphics driver.
constexpr TDisplayLevel LevelBasic = {"12", "WDDM 1.3"};

struct TIdRange {
    unsigned From, To;
};

// One generation of one vendor's parts: the Linux drivers that drive it, its device ids, and the
// levels Windows reports for it. The first row that matches decides; a device no row places is
// left to the basic display adapter, never guessed up.
struct TGenerationRow {
    unsigned VendorId;
    const char* Drivers; // blank-separated
    std::vector<TIdRange> Ids; // empty: every device the drivers take
    TDisplayLevel Level;
};

const std::vector<TGenerationRow>& GenerationTable() {
    static const std::vector<TGenerationRow> Rows = {
        // ---- Intel (8086), by device id.
        // Gen 12 and later (Tiger Lake, Rocket Lake, DG1, Alder/Raptor Lake, Arc, Meteor/Lunar Lake,
        // Battlemage), the only ones xe drives. Intel Graphics Driver 31.0.101.x for Windows 10:
        // DirectX 12, WDDM 2.7.
        {0x8086, "xe", {}, LevelDx12Wddm27},
        // Gen 9 to 11 (Skylake 19xx, Apollo Lake 5Axx, Kaby Lake 59xx, Gemini Lake 31xx, Amber/
        // Whiskey Lake 87xx, Coffee Lake 3Exx, Comet Lake 9Bxx, Ice Lake 8Axx, Elkhart Lake 45xx,
        // Jasper Lake 4Exx) and gen 12 and later on i915 (Tiger Lake 9Axx, Rocket Lake 4Cxx, DG1
        // 49xx, Alder Lake 46xx, Raptor Lake A7xx, Arc 56xx, Meteor/Arrow Lake 7Dxx, Lunar Lake 64xx,
        // Battlemage E2xx). Intel's 6th-10th gen legacy driver 31.0.101.2xxx and the current
        // 31.0.101.x for Windows 10: DirectX 12, WDDM 2.7.
        {0x8086, "i915",
         {{0x1900, 0x19FF}, {0x5A00, 0x5AFF}, {0x5900, 0x59FF}, {0x3180, 0x31FF}, {0x8700, 0x87FF},
          {0x3E00, 0x3EFF}, {0x9B00, 0x9BFF}, {0x8A00, 0x8AFF}, {0x4500, 0x45FF}, {0x4E00, 0x4EFF},
          {0x9A00, 0x9AFF}, {0x4C00, 0x4CFF}, {0x4900, 0x49FF}, {0x4600, 0x46FF}, {0xA700, 0xA7FF},
          {0x5600, 0x56FF}, {0x7D00, 0x7DFF}, {0x6400, 0x64FF}, {0xE200, 0xE2FF}},
         LevelDx12Wddm27},
        // Gen 8, Broadwell 16xx. Intel 20.19.15.x, the last driver for 5th gen Core: DirectX 12
        // (feature level 11_1), WDDM 2.0.
        {0x8086, "i915", {{0x1600, 0x16FF}}, LevelDx12Wddm20},
        // Gen 7.5, Haswell 04xx/0Axx/0Cxx/0Dxx. Intel 15.40.44.5107 and later, the last for 4th gen
        // Core, switched DirectX 12 off: DDI 11.1, WDDM 2.0.
        {0x8086, "i915", {{0x0400, 0x04FF}, {0x0A00, 0x0AFF}, {0x0C00, 0x0CFF}, {0x0D00, 0x0DFF}},
         LevelDx111Wddm20},
        // Gen 7, Ivy Bridge 015x-016x and Bay Trail 0F3x; gen 8 Cherry Trail/Braswell 22Bx, whose
        // Windows 10 driver we count no higher. Intel 15.33.x, the last for 3rd gen Core: DirectX 11
        // (feature level 11_0), WDDM 1.3.
        {0x8086, "i915", {{0x0150, 0x016F}, {0x0F30, 0x0F3F}, {0x22B0, 0x22BF}}, LevelDx11Wddm13},
        // Gen 6, Sandy Bridge 010x-012x. Intel 9.17.10.x, a Windows 7/8 driver that Windows 10 takes:
        // DirectX 10.1, WDDM 1.1.
        {0x8086, "i915", {{0x0100, 0x012F}}, LevelDx101Wddm11},
        // Gen 4 and 5, GMA X3100/X4500 (29xx, 2Axx, 2Exx) and Ironlake 004x. Intel 8.15.10.x, a
        // Windows 7 driver: DirectX 10, WDDM 1.1.
        {0x8086, "i915", {{0x2970, 0x29AF}, {0x2A00, 0x2A4F}, {0x2E00, 0x2E9F}, {0x0040, 0x004F}},
         LevelDx10Wddm11},

        // ---- AMD (1002).
        // amdgpu drives only GCN and later. AMD Adrenalin 21.5.2, the last driver for GCN 1-3 (the
        // oldest amdgpu takes), and every later one on Windows 10: DirectX 12, WDDM 2.7.
        {0x1002, "amdgpu", {}, LevelDx12Wddm27},
        // GCN 1 and 2 on radeon: Southern Islands (Oland 660x-663x, Hainan 666x-667x, Tahiti
        // 678x-679x, Pitcairn/Cape Verde 680x-683x) and Sea Islands (Kaveri 1304-131F, Bonaire
        // 664x-665x, Hawaii 67Ax-67Bx, Kabini 983x, Mullins 985x). Adrenalin 21.5.2 as above.
        {0x1002, "radeon",
         {{0x6600, 0x663F}, {0x6660, 0x667F}, {0x6780, 0x679F}, {0x6800, 0x683F}, {0x1304, 0x131F},
          {0x6640, 0x665F}, {0x67A0, 0x67BF}, {0x9830, 0x983F}, {0x9850, 0x985F}},
         LevelDx12Wddm27},
        // TeraScale 2 and 3: Evergreen (Radeon HD 5000, 688x-68Fx), Northern Islands (HD 6000,
        // 670x-677x), Sumo 964x, Palm 980x, Trinity/Richland 99xx. Radeon Software Crimson 16.2.1
        // beta, the last driver for them, on Windows 10: DirectX 11 (feature level 11_0), WDDM 1.3.
        {0x1002, "radeon",
         {{0x6700, 0x677F}, {0x6880, 0x68FF}, {0x9640, 0x964F}, {0x9800, 0x980F}, {0x9900, 0x99FF}},
         LevelDx11Wddm13},
        // TeraScale 1: Radeon HD 2000-4000 (94xx-95xx) and the RS780/RS880 chipsets (961x, 971x).
        // Catalyst 13.4 legacy, the last driver for them, a Windows 7/8 driver: DirectX 10/10.1,
        // WDDM 1.1.
        {0x1002, "radeon", {{0x9400, 0x95FF}, {0x9610, 0x961F}, {0x9710, 0x971F}}, LevelDx10Wddm11},

        // ---- NVIDIA (10DE), the same rows for nouveau and the proprietary driver.
        // Kepler and later (GK107 0FCx-0FFx, GK110 100x-103x, GK104/GK106 118x-11Fx, GK208 and
        // everything from Maxwell on, 128x-2FFF). NVIDIA R470, the last branch for Kepler, and every
        // later one on Windows 10: DirectX 12 (Kepler at feature level 11_0), WDDM 2.7.
        {0x10DE, "nouveau nvidia",
         {{0x0FC0, 0x0FFF}, {0x1000, 0x103F}, {0x1180, 0x11FF}, {0x1280, 0x2FFF}}, LevelDx12Wddm27},
        // Fermi (GF100 06Cx-06Dx, GF106/GF108 0DCx-0DFx, GF104 0E2x-0E3x, GF108 0F0x-0F3x,
        // GF119/GF110 104x-109x, GF117 114x-117x, GF114/GF116 120x-127x). NVIDIA R390 (391.35), the
        // last for Fermi: DirectX 12 (feature level 11_0), WDDM 2.3.
        {0x10DE, "nouveau nvidia",
         {{0x06C0, 0x06DF}, {0x0DC0, 0x0DFF}, {0x0E20, 0x0E3F}, {0x0F00, 0x0F3F}, {0x1040, 0x109F},
          {0x1140, 0x117F}, {0x1200, 0x127F}},
         LevelDx12Wddm23},
        // Tesla (G80 019x, G84/G86 040x-045x, GT200 05Ex-05Fx, G92/G94/G96 060x-06Bx, G98 06Ex,
        // MCP7x 084x-087x, GT216/GT218 0A2x-0A7x, GT215 0CAx-0CBx, GT218 10Cx). NVIDIA R340
        // (342.01), the last for Tesla: DirectX 10/10.1, WDDM 1.3.
        {0x10DE, "nouveau nvidia",
         {{0x0190, 0x019F}, {0x0400, 0x045F}, {0x05E0, 0x05FF}, {0x0600, 0x06BF}, {0x06E0, 0x06FF},
          {0x0840, 0x087F}, {0x0A20, 0x0A7F}, {0x0CA0, 0x0CBF}, {0x10C0, 0x10DF}},
         LevelDx10Wddm13},
        // Curie, GeForce 6 and 7 (NV40 to G73, C51/C61/C67). NVIDIA R309 (309.08), the last for
        // them, a Windows 7/8 driver: DirectX 9.0c, WDDM 1.1.
        {0x10DE, "nouveau nvidia",
         {{0x0040, 0x004F}, {0x0090, 0x009F}, {0x00C0, 0x00CF}, {0x0140, 0x016F}, {0x01D0, 0x01DF},
          {0x0210, 0x022F}, {0x0240, 0x024F}, {0x0290, 0x029F}, {0x0390, 0x039F}, {0x03D0, 0x03DF},
          {0x0530, 0x053F}},
         LevelDx9Wddm11},
    };
    return Rows;
}

bool DriverListed(const char* Drivers, const String& Driver) {
    std::istringstream in(Drivers);
    String d;
    while (in >> d)
        if (d == Driver) return true;
    return false;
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
    // A device bound to no graphics driver of its vendor (none, a virtual adapter, vfio) or of a
    // generation we cannot place is what Windows would drive with its basic display driver.
    if (KernelDriver.empty()) return LevelBasic;
    for (const TGenerationRow& Row : GenerationTable()) {
        if (Row.VendorId != VendorId || !DriverListed(Row.Drivers, KernelDriver)) continue;
        if (Row.Ids.empty()) return Row.Level;
        for (const TIdRange& R : Row.Ids)
            if (DeviceId >= R.From && DeviceId <= R.To) return Row.Level;
    }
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
