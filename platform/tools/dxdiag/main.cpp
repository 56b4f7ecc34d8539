// Stand-in for the DirectX diagnostic tool's report:  dxdiag [/whql:off|/whql:on] /x <file>
// writes the XML report the probes read (UTF-16 LE with a byte-order mark, declared as UTF-16):
// a DxDiag root with SystemInformation and one DisplayDevice per adapter under DisplayDevices.
// The adapters and their DirectX levels come from platform/sys (DisplayDevices), read under
// TOLVIX_SYSROOT when set.
//
// For tests only: TOLVIX_DXDIAG_DELAY_MS makes it wait that long before writing, as the real tool
// takes its time, so a caller's time limit can be tried with a short limit.

#include "platform/rtl/SysUtils.h"
#include "platform/sys/CpuInfo.h"
#include "platform/sys/DisplayDevices.h"
#include "platform/sys/SysRoot.h"
#include "platform/sys/SystemInfo.h"
#include "platform/sys/Utf16File.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <pugixml.hpp>
#include <sstream>
#include <thread>

namespace {

bool Same(const String& A, const char* B) {
    String a, b = B;
    for (char c : A)
        a += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : b)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return a == b;
}

int Usage() {
    std::fprintf(stderr, "usage: dxdiag [/whql:off|/whql:on] /x <file>\n");
    return 2;
}

// Text from the machine (pci.ids, the host name, /etc/os-release) may hold bytes that are not
// UTF-8 or characters XML 1.0 does not allow; either would make the whole report unreadable to a
// strict parser. Broken bytes become U+FFFD, forbidden characters '?'.
String XmlSafe(const String& Text) {
    std::u32string Chars = Utf8ToUtf32(SanitizeUtf8(Text.data(), Text.size()));
    for (char32_t& C : Chars) {
        const bool Allowed = C == 0x9 || C == 0xA || C == 0xD || (C >= 0x20 && C <= 0xD7FF) ||
                             (C >= 0xE000 && C <= 0xFFFD) || (C >= 0x10000 && C <= 0x10FFFF);
        if (!Allowed) C = U'?';
    }
    return Utf32ToUtf8(Chars);
}

void Add(pugi::xml_node Parent, const char* Name, const String& Text) {
    Parent.append_child(Name).text().set(XmlSafe(Text).c_str());
}

String Hex4(unsigned v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04X", v);
    return buf;
}

String OsName() {
    String text;
    if (ReadSysFile("/etc/os-release", text, 64 * 1024)) {
        std::istringstream in(text);
        String line;
        while (std::getline(in, line))
            if (line.rfind("PRETTY_NAME=", 0) == 0) {
                String v = line.substr(12);
                if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
                return v;
            }
    }
    return "Linux";
}

void SystemInformation(pugi::xml_node Root) {
    pugi::xml_node si = Root.append_child("SystemInformation");
    std::time_t now = std::time(nullptr);
    char when[64] = "";
    std::tm tmv{};
    if (localtime_r(&now, &tmv)) std::strftime(when, sizeof when, "%m/%d/%Y, %H:%M:%S", &tmv);
    Add(si, "Time", when);
    String host;
    Add(si, "MachineName", ReadSysLine("/proc/sys/kernel/hostname", host) ? host : String("Unknown"));
    Add(si, "OperatingSystem", OsName());
    std::vector<TCpuPackage> cpus = ReadCpuPackages();
    Add(si, "Processor", !cpus.empty() && cpus[0].Name ? *cpus[0].Name : String("Unknown"));
    UInt64 mem = TotalPhysicalMemory();
    Add(si, "Memory", std::to_string(mem / (1024 * 1024)) + "MB RAM");
}

void DisplayDevices(pugi::xml_node Root) {
    pugi::xml_node list = Root.append_child("DisplayDevices");
    for (const TDisplayAdapter& a : ReadDisplayAdapters()) {
        pugi::xml_node d = list.append_child("DisplayDevice");
        Add(d, "CardName", a.CardName);
        Add(d, "Manufacturer", a.Manufacturer);
        Add(d, "ChipType", a.ChipType);
        Add(d, "DeviceType", "Full Device");
        if (a.Pci) {
            Add(d, "DeviceKey", a.DeviceKey);
            Add(d, "VendorID", Hex4(a.VendorId));
            Add(d, "DeviceID", Hex4(a.DeviceId));
            char sub[32];
            std::snprintf(sub, sizeof sub, "0x%04X%04X", a.SubsystemId, a.SubsystemVendorId);
            Add(d, "SubSysID", sub);
            char rev[16];
            std::snprintf(rev, sizeof rev, "0x%04X", a.Revision);
            Add(d, "RevisionID", rev);
        }
        Add(d, "DriverName", a.KernelDriver.empty() ? String("Unknown") : a.KernelDriver);
        Add(d, "DDIVersion", a.DDIVersion);
        Add(d, "DriverModel", a.DriverModel);
    }
}

} // namespace

int main(int argc, char** argv) {
    String file;
    bool haveFile = false;
    for (int i = 1; i < argc; ++i) {
        String a = argv[i];
        if (Same(a, "/whql:off") || Same(a, "/whql:on")) continue;
        if (Same(a, "/x") && i + 1 < argc && !haveFile) {
            file = argv[++i];
            haveFile = !file.empty();
            if (!haveFile) return Usage();
            continue;
        }
        return Usage();
    }
    if (!haveFile) return Usage();

    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("DxDiag");
    SystemInformation(root);
    DisplayDevices(root);

    // The tree is saved as UTF-8 without a declaration of its own and turned into UTF-16 below, so
    // the one declaration is ours and names the encoding the file really has.
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
    String xml = String("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n") + out.str();

    if (const char* delay = std::getenv("TOLVIX_DXDIAG_DELAY_MS"); delay && *delay) {
        long ms = std::strtol(delay, nullptr, 10);
        if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    if (!WriteFileBytes(file, Utf16LEWithBom(xml))) {
        std::perror(("dxdiag: " + file).c_str());
        return 1;
    }
    return 0;
}
