#pragma once
// Where the machine's own description is read from. Every Linux source the probes and the stand-in
// tools read (/proc, /sys, /dev, /run/udev, the EFI variables, pci.ids) goes through SysPath, so
// that TOLVIX_SYSROOT can point the whole program at a fixture tree that describes another machine.
// Users never set it.

#include "platform/rtl/Types.h"

// The root named by TOLVIX_SYSROOT without a trailing '/', or empty when the variable is unset or
// empty (the real machine). Read at every call so tests can switch machines.
String SysRoot();

// True when TOLVIX_SYSROOT names a root: the sources are a fixture, not this machine.
bool SysRootActive();

// An absolute Linux path as it is found under the root: SysPath("/proc/cpuinfo") is
// "<root>/proc/cpuinfo", or "/proc/cpuinfo" itself without a root.
String SysPath(const String& LinuxPath);

// Small readers under the root. They never throw; a missing or unreadable file gives false.
// ReadSysFile reads at most MaxBytes (sysfs attributes and /proc files are small).
bool ReadSysFile(const String& LinuxPath, String& Contents, size_t MaxBytes = 1 << 20);
// The first line of a sysfs attribute with surrounding blanks and the line break removed.
bool ReadSysLine(const String& LinuxPath, String& Line);
bool SysPathExists(const String& LinuxPath);
