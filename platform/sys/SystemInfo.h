#pragma once
// Memory and disk figures of the machine.

#include "platform/rtl/Types.h"

// Total physical memory in bytes as the kernel counts it (the RAM it manages, a little below the
// installed size, as on Windows). On the real machine this is sysinfo(); under TOLVIX_SYSROOT it is
// MemTotal of <root>/proc/meminfo so a fixture can state it. 0 when it cannot be read.
UInt64 TotalPhysicalMemory();

struct TDiskSpace {
    UInt64 TotalBytes = 0;
    UInt64 FreeBytes = 0;      // free on the file system, root's reserve included
    UInt64 AvailableBytes = 0; // free to the calling user
};

// The disk figures of the file system holding Path (statvfs). Under TOLVIX_SYSROOT the figures come
// from the fixture file <root>/tolvix/diskspace instead: one line per mount point,
// "<mount point> <total> <free> <available>" in bytes; the longest mount point that is a prefix
// of Path (by whole path components) applies. False when nothing applies or the call fails; Space
// is then untouched.
bool GetDiskSpace(const String& Path, TDiskSpace& Space);
