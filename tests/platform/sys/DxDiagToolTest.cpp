#include "platform/sys/DisplayDevices.h"
#include "platform/sys/Process.h"
#include "platform/sys/support/SysTestSupport.h"
#include "support/ScopedEnv.h"
#include "support/TestFiles.h"

#include <csignal>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <pugixml.hpp>

namespace {

struct TDevice {
    String CardName, Manufacturer, DDIVersion, DriverModel, VendorID, DeviceKey;
    bool operator==(const TDevice&) const = default;
};

void PrintTo(const TDevice& D, std::ostream* os) {
    *os << "{" << D.CardName << " | " << D.Manufacturer << " | " << D.DDIVersion << " | " << D.DriverModel
        << " | " << D.VendorID << " | " << D.DeviceKey << "}";
}

// libxml2 without recovery stops at the first thing that is not well-formed XML (a second
// declaration, a character XML forbids, bytes that are not of the declared encoding).
bool StrictXmlParses(const String& Bytes) {
    xmlDocPtr doc = xmlReadMemory(Bytes.data(), static_cast<int>(Bytes.size()), "directx.tmp", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    const bool ok = doc != nullptr;
    xmlFreeDoc(doc);
    return ok;
}

// Runs the stand-in and reads the report as the probe does: decoded, through the XML reader.
std::vector<TDevice> Report(const TScratchDir& Dir, String* Declaration = nullptr) {
    String file = Dir / "directx.tmp";
    TRunResult r = RunCaptured({ToolPath("dxdiag"), "/whql:off", "/x", file});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    String bytes = ReadTestFile(file);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    EXPECT_TRUE(StrictXmlParses(bytes)) << "a strict XML parser refuses the report";
    String text = Utf16LEBytesToUtf8(bytes.substr(2));
    if (Declaration) *Declaration = text.substr(0, text.find('>') + 1);
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(text.c_str()));
    EXPECT_TRUE(doc.document_element().child("SystemInformation"));
    std::vector<TDevice> devices;
    for (pugi::xml_node d : doc.document_element().child("DisplayDevices").children())
        devices.push_back({d.child("CardName").text().get(), d.child("Manufacturer").text().get(),
                           d.child("DDIVersion").text().get(), d.child("DriverModel").text().get(),
                           d.child("VendorID").text().get(), d.child("DeviceKey").text().get()});
    return devices;
}

void AddCard(const String& Root, const String& Card, const char* Vendor, const char* Device,
             const char* Driver) {
    String d = Root + "/sys/class/drm/" + Card + "/device/";
    WriteTestFile(d + "vendor", String(Vendor) + "\n");
    WriteTestFile(d + "device", String(Device) + "\n");
    if (Driver) ::symlink((String("../../../../bus/pci/drivers/") + Driver).c_str(), (d + "driver").c_str());
}

const TDevice Basic = {"Basic Display Adapter", "(Standard display types)", "12", "WDDM 1.3", "", ""};

} // namespace

TEST(DxDiagTool, ReportsEachMachinesAdapters) {
    struct {
        const char* Machine;
        std::vector<TDevice> Devices;
    } cases[] = {
        {"uefi-secureboot-tpm2",
         {{"Intel UHD Graphics 630", "Intel", "12", "WDDM 2.7", "0x8086",
           "Enum\\PCI\\VEN_8086&DEV_9BC8&SUBSYS_22128086&REV_03"}}},
        {"legacy-notpm",
         {{"Intel Xeon E3-1200 v3/4th Gen Core Processor Integrated Graphics Controller", "Intel", "11.1",
           "WDDM 2.0", "0x8086", "Enum\\PCI\\VEN_8086&DEV_0412&SUBSYS_05D21028&REV_06"},
          {"NVIDIA GeForce GTX 960", "NVIDIA", "12", "WDDM 2.7", "0x10DE",
           "Enum\\PCI\\VEN_10DE&DEV_1401&SUBSYS_85201043&REV_A1"}}},
        {"intel-desktop",
         {{"NVIDIA GeForce 8800 GT", "NVIDIA", "10", "WDDM 1.3", "0x10DE",
           "Enum\\PCI\\VEN_10DE&DEV_0611&SUBSYS_82711043&REV_A2"}}},
        {"amd-desktop",
         {{"AMD Radeon HD 5770", "AMD", "11", "WDDM 1.3", "0x1002",
           "Enum\\PCI\\VEN_1002&DEV_68B8&SUBSYS_0B001002&REV_00"}}},
        {"tpm12", {Basic}},
        {"arm64", {{"msm_dpu display adapter", "Unknown", "12", "WDDM 1.3", "", ""}}},
        {"arm-board", {{"vc4 display adapter", "Unknown", "12", "WDDM 1.3", "", ""}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Machine);
        TScopedEnv root("TOLVIX_SYSROOT", MachineFixture(c.Machine));
        TScratchDir dir;
        String decl;
        EXPECT_EQ(Report(dir, &decl), c.Devices);
        EXPECT_EQ(decl, "<?xml version=\"1.0\" encoding=\"UTF-16\"?>");
    }
}

TEST(DxDiagTool, LevelsFollowTheDriverAndGeneration) {
    struct {
        const char* Vendor;
        const char* Device;
        const char* Driver;
        const char* DDI;
        const char* Model;
    } cases[] = {
        {"0x1002", "0x73df", "amdgpu", "12", "WDDM 2.7"},
        {"0x1002", "0x6798", "radeon", "12", "WDDM 2.7"}, // Tahiti, GCN 1, on radeon
        {"0x1002", "0x6779", "radeon", "11", "WDDM 1.3"}, // Caicos, TeraScale 2
        {"0x1002", "0x9440", "radeon", "10", "WDDM 1.1"}, // RV770, TeraScale 1
        {"0x1002", "0x4150", "radeon", "12", "WDDM 1.3"}, // R300: no Windows 10 driver at all
        {"0x8086", "0x56a0", "xe", "12", "WDDM 2.7"},
        {"0x8086", "0x9a49", "i915", "12", "WDDM 2.7"},
        {"0x8086", "0x1616", "i915", "12", "WDDM 2.0"},   // Broadwell
        {"0x8086", "0x0412", "i915", "11.1", "WDDM 2.0"}, // Haswell
        {"0x8086", "0x0166", "i915", "11", "WDDM 1.3"},   // Ivy Bridge
        {"0x8086", "0x0126", "i915", "10.1", "WDDM 1.1"}, // Sandy Bridge
        {"0x8086", "0x2a42", "i915", "10", "WDDM 1.1"},   // GMA 4500MHD
        {"0x8086", "0x27a2", "i915", "12", "WDDM 1.3"},   // GMA 950: the basic adapter
        {"0x10de", "0x2504", "nouveau", "12", "WDDM 2.7"},
        {"0x10de", "0x2504", "nvidia", "12", "WDDM 2.7"},
        {"0x10de", "0x1244", "nouveau", "12", "WDDM 2.3"}, // Fermi GF116
        {"0x10de", "0x0640", "nouveau", "10", "WDDM 1.3"}, // Tesla G96
        {"0x10de", "0x0391", "nouveau", "9", "WDDM 1.1"},  // Curie G73
        {"0x10de", "0x0020", "nouveau", "12", "WDDM 1.3"}, // Riva TNT: the basic adapter
        {"0x10de", "0x2504", "radeon", "12", "WDDM 1.3"},  // a driver of another vendor places nothing
        {"0x1af4", "0x1050", "virtio-pci", "12", "WDDM 1.3"},
        {"0x1234", "0x1111", nullptr, "12", "WDDM 1.3"},
        {"0x8086", "0x9a49", "vfio-pci", "12", "WDDM 1.3"}, // bound to no graphics driver
    };
    for (auto& c : cases) {
        SCOPED_TRACE(String(c.Device) + " " + (c.Driver ? c.Driver : "(none)"));
        TScratchDir dir;
        String root = dir / "m";
        AddCard(root, "card0", c.Vendor, c.Device, c.Driver);
        TScopedEnv env("TOLVIX_SYSROOT", root);
        auto devices = Report(dir);
        ASSERT_EQ(devices.size(), 1u);
        EXPECT_EQ(devices[0].DDIVersion, c.DDI);
        EXPECT_EQ(devices[0].DriverModel, c.Model);
        EXPECT_NE(devices[0].CardName, "") << "named even without pci.ids";
    }
}

TEST(DxDiagTool, FirmwareFramebufferIsTheBasicAdapter) {
    TScratchDir dir;
    String root = dir / "m";
    ::mkdir(root.c_str(), 0755);
    WriteTestFile(root + "/sys/class/drm/card0/dev", "226:0\n");
    ::mkdir((root + "/sys/class/drm/card0/device").c_str(), 0755);
    ::symlink("../../../../bus/platform/drivers/simple-framebuffer",
              (root + "/sys/class/drm/card0/device/driver").c_str());
    TScopedEnv env("TOLVIX_SYSROOT", root);
    EXPECT_EQ(Report(dir), std::vector<TDevice>{Basic});
}

TEST(DxDiagTool, CardNamesFromPciIds) {
    const String ids =
        "# comment\n1002  Advanced Micro Devices, Inc. [AMD/ATI]\n\t73df  Navi 22 [Radeon RX 6700 XT]\n"
        "1b36  Red Hat, Inc.\n\t0100  QXL paravirtual graphic card\n\t\t1af4 1100  QEMU\n"
        "C 03  Display controller\n\t73df  not a device\n";
    struct {
        unsigned Vendor, Device;
        const char* Name;
    } cases[] = {{0x1002, 0x73df, "AMD Radeon RX 6700 XT"},
                 {0x1b36, 0x0100, "Red Hat, Inc. QXL paravirtual graphic card"},
                 {0x1b36, 0x1100, "Red Hat, Inc. display adapter"},
                 {0x9999, 0x73df, "Unknown display adapter"}};
    for (auto& c : cases)
        EXPECT_EQ(DisplayCardName(c.Vendor, LookUpPciIds(ids, c.Vendor, c.Device)), c.Name);
}

TEST(DxDiagTool, TextFromTheMachineKeepsTheReportWellFormed) {
    TScratchDir dir;
    String root = dir / "m";
    AddCard(root, "card0", "0x1002", "0x73df", "amdgpu");
    WriteTestFile(root + "/usr/share/misc/pci.ids",
                  "1002  Advanced Micro Devices\n\t73df  Navi <22> & \xff\xfe [Radeon]]>\n");
    WriteTestFile(root + "/proc/sys/kernel/hostname", "box\x02<&>\n");
    TScopedEnv env("TOLVIX_SYSROOT", root);
    auto devices = Report(dir);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].CardName, "AMD Radeon]");
}

TEST(DxDiagTool, UsageErrorsWriteNothing) {
    TScratchDir dir;
    String f = dir / "out.tmp";
    std::vector<std::vector<String>> cases = {{},
                                              {"/whql:off"},
                                              {"/x"},
                                              {"/x", ""},
                                              {"/t", f},
                                              {"/whql:off", "/x", f, "/x", f},
                                              {"/x", f, "extra"}};
    for (auto& a : cases) {
        SCOPED_TRACE(testing::PrintToString(a));
        std::vector<String> argv = {ToolPath("dxdiag")};
        argv.insert(argv.end(), a.begin(), a.end());
        TRunResult r = RunCaptured(argv);
        EXPECT_NE(r.ExitCode, 0);
        EXPECT_NE(r.Err.find("usage"), String::npos);
        EXPECT_FALSE(Exists(f));
    }
}

TEST(DxDiagTool, TestDelayLetsACallerTimeOut) {
    TScopedEnv root("TOLVIX_SYSROOT", MachineFixture("uefi-secureboot-tpm2"));
    TScopedEnv delay("TOLVIX_DXDIAG_DELAY_MS", String("60000"));
    TScratchDir dir;
    auto p = TChildProcess::Start({ToolPath("dxdiag"), "/whql:off", "/x", dir / "directx.tmp"});
    ASSERT_NE(p, nullptr);
    Integer code = -1;
    EXPECT_EQ(p->Wait(100, code), pwTimeout);
    EXPECT_TRUE(p->Running());
    EXPECT_FALSE(Exists(dir / "directx.tmp")) << "the report is written only after the delay";
    ::kill(p->Pid(), SIGKILL);
    EXPECT_EQ(p->Wait(WaitInfinite, code), pwExited);
}

TEST(DxDiagTool, ThisMachine) {
    TScopedEnv root("TOLVIX_SYSROOT", std::nullopt);
    TScratchDir dir;
    auto devices = Report(dir);
    ASSERT_FALSE(devices.empty());
    // This machine's kernel shows no display adapter at all: then it has the basic one only.
    if (!Exists("/sys/class/drm/card0")) {
        EXPECT_EQ(devices, std::vector<TDevice>{Basic});
    }
    for (auto& d : devices)
        EXPECT_TRUE(d.DriverModel == "WDDM 2.0" || d.DriverModel == "WDDM 1.3") << d.DriverModel;
}
