#pragma once
// The machine's display adapters as the kernel shows them (/sys/class/drm/card*/device), named from
// pci.ids, with the DirectX DDI and WDDM driver-model levels that the hardware and its kernel driver
// back (see DisplayLevelFor). Read under the sysroot.

#include "platform/rtl/Types.h"

#include <vector>

struct TDisplayAdapter {
    String CardName;     // "Intel Iris Xe Graphics"
    String Manufacturer; // "Intel"
    String ChipType;     // pci.ids device name ("TigerLake-LP GT2 [Iris Xe Graphics]")
    String DeviceKey;    // "Enum\PCI\VEN_8086&DEV_9A49&SUBSYS_...&REV_01"; empty for non-PCI devices
    unsigned VendorId = 0, DeviceId = 0, SubsystemVendorId = 0, SubsystemId = 0, Revision = 0;
    bool Pci = false;
    String KernelDriver; // "i915"; empty when no driver is bound
    String DDIVersion;   // "12"
    String DriverModel;  // "WDDM 2.0"
    bool Basic = false;  // the firmware's frame buffer: the basic display adapter
};

// Every adapter in the order of the card numbers; without one, the basic display adapter alone (the
// display a machine without a graphics driver shows through its firmware's frame buffer).
std::vector<TDisplayAdapter> ReadDisplayAdapters();

struct TDisplayLevel {
    const char* DDIVersion;
    const char* DriverModel;
};

// The levels for a device: see the table in DisplayDevices.cpp for what each row rests on.
TDisplayLevel DisplayLevelFor(const String& KernelDriver, unsigned VendorId, unsigned DeviceId);

// Vendor and device names from a pci.ids text; empty when not listed.
struct TPciNames {
    String Vendor;
    String Device;
};
TPciNames LookUpPciIds(const String& PciIdsText, unsigned VendorId, unsigned DeviceId);

// The adapter name a PCI device gets: the short vendor name and the marketing name that pci.ids keeps
// in brackets ("Intel" + "Iris Xe Graphics"), else the vendor and device names as listed.
String DisplayCardName(unsigned VendorId, const TPciNames& Names);
String ShortVendorName(unsigned VendorId, const String& PciIdsVendor);
