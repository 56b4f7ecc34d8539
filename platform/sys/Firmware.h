#pragma once
// Boot firmware facts: UEFI or legacy BIOS, the Secure Boot state, and the partition table of the
// disk that holds a mounted file system. Read under the sysroot.

#include "platform/rtl/Types.h"

// True when the kernel was started by UEFI firmware (/sys/firmware/efi exists).
bool IsUefiFirmware();

enum TSecureBootState { sbOff, sbOn, sbNoUefi, sbUndefined };

// The SecureBoot variable of the EFI global namespace: efivarfs gives 4 attribute bytes and then the
// value byte (1 = on); the older sysfs interface gives the value byte alone in .../data.
// sbNoUefi without UEFI firmware, sbUndefined when the variable is missing or unreadable.
TSecureBootState ReadSecureBoot();

enum TPartitionStyle { psUnknown, psGPT, psMBR };

// The partition table of the whole disk holding the file system mounted at MountPoint ("/" for the
// root), found through <root>/proc/self/mountinfo and <root>/sys/class/block: the mount's device,
// through device-mapper layers to the partition beneath, then the partition's disk. The style comes
// from udev's ID_PART_TABLE_TYPE in <root>/run/udev/data/b<major>:<minor> ("gpt", "dos"), else from
// libblkid probing <root>/dev/<disk> when that can be read. psUnknown with Error set when any step
// fails; Disk receives the disk's name when one was found.
TPartitionStyle DiskPartitionStyle(const String& MountPoint, String& Disk, String& Error);
