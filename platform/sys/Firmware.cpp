#include "platform/sys/Firmware.h"

#include "platform/rtl/SysUtils.h"
#include "platform/sys/SysRoot.h"

#include <algorithm>
#include <blkid/blkid.h>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const SecureBootVar = "SecureBoot-8be4df61-93ca-11d2-aa0d-00e098032b8c";

// mountinfo escapes blanks and backslashes in paths as \ooo.
String Unescape(const String& s) {
    String out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3' && s[i + 2] >= '0' &&
            s[i + 2] <= '7' && s[i + 3] >= '0' && s[i + 3] <= '7') {
            out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::vector<String> ListDir(const String& LinuxPath) {
    std::vector<String> names;
    DIR* d = ::opendir(SysPath(LinuxPath).c_str());
    if (!d) return names;
    while (dirent* e = ::readdir(d)) {
        String n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// The block device whose "dev" attribute is Dev ("8:2").
String BlockNameForDev(const String& Dev) {
    for (const String& name : ListDir("/sys/class/block")) {
        String dev;
        if (ReadSysLine("/sys/class/block/" + name + "/dev", dev) && dev == Dev) return name;
    }
    return {};
}

// The folder a sysfs entry really is, so that ".." is its parent device; stays inside the sysroot
// because the links in sysfs (and in fixtures) are relative.
String ParentBlockName(const String& Name) {
    char buf[PATH_MAX];
    String p = SysPath("/sys/class/block/" + Name);
    if (!::realpath(p.c_str(), buf)) return {};
    String real = buf;
    size_t slash = real.rfind('/');
    if (slash == String::npos || slash == 0) return {};
    String parent = real.substr(0, slash);
    String base = parent.substr(parent.rfind('/') + 1);
    // A partition's folder sits inside its disk's folder; make sure it really is a block device.
    struct stat st {};
    if (::stat((parent + "/dev").c_str(), &st) != 0) return {};
    return base;
}

String UdevPartTable(const String& Dev) {
    String text;
    if (!ReadSysFile("/run/udev/data/b" + Dev, text, 256 * 1024)) return {};
    std::istringstream in(text);
    String line;
    const String key = "E:ID_PART_TABLE_TYPE=";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return Trim(line.substr(key.size()));
    return {};
}

String BlkidPartTable(const String& DiskName) {
    String path = SysPath("/dev/" + DiskName);
    if (::access(path.c_str(), R_OK) != 0) return {};
    blkid_probe pr = blkid_new_probe_from_filename(path.c_str());
    if (!pr) return {};
    String type;
    blkid_probe_enable_superblocks(pr, 0);
    blkid_probe_enable_partitions(pr, 1);
    if (blkid_do_fullprobe(pr) == 0) {
        if (blkid_partlist ls = blkid_probe_get_partitions(pr))
            if (blkid_parttable t = blkid_partlist_get_table(ls))
                if (const char* s = blkid_parttable_get_type(t)) type = s;
    }
    blkid_free_probe(pr);
    return type;
}

TPartitionStyle StyleOf(const String& Table) {
    if (Table == "gpt") return psGPT;
    if (Table == "dos") return psMBR;
    return psUnknown;
}

} // namespace

bool IsUefiFirmware() {
    return SysPathExists("/sys/firmware/efi");
}

TSecureBootState ReadSecureBoot() {
    if (!IsUefiFirmware()) return sbNoUefi;
    String data;
    if (ReadSysFile(String("/sys/firmware/efi/efivars/") + SecureBootVar, data, 64) && data.size() >= 5)
        return data[4] == 1 ? sbOn : sbOff;
    if (ReadSysFile(String("/sys/firmware/efi/vars/") + SecureBootVar + "/data", data, 64) &&
        data.size() >= 1)
        return data[0] == 1 ? sbOn : sbOff;
    return sbUndefined;
}

TPartitionStyle DiskPartitionStyle(const String& MountPoint, String& Disk, String& Error) {
    Disk.clear();
    String info;
    if (!ReadSysFile("/proc/self/mountinfo", info, 4 << 20)) {
        Error = "cannot read the mount table";
        return psUnknown;
    }
    String dev, source;
    std::istringstream in(info);
    String line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        String id, parent, majmin, root, mnt;
        if (!(ls >> id >> parent >> majmin >> root >> mnt)) continue;
        if (Unescape(mnt) != MountPoint) continue;
        String f;
        while (ls >> f && f != "-") {
        }
        String fstype, src;
        ls >> fstype >> src;
        // The last mount on a point is the one in use.
        dev = majmin;
        source = Unescape(src);
    }
    if (dev.empty()) {
        Error = "nothing is mounted at " + MountPoint;
        return psUnknown;
    }
    String name = BlockNameForDev(dev);
    // Some file systems (btrfs) show an anonymous device number; the mount source names the device.
    if (name.empty() && source.rfind("/dev/", 0) == 0) {
        String base = source.substr(source.rfind('/') + 1);
        if (SysPathExists("/sys/class/block/" + base)) name = base;
    }
    if (name.empty()) {
        Error = "the file system at " + MountPoint + " is not on a block device";
        return psUnknown;
    }
    // Device-mapper (LVM, encryption) sits on top of a partition; follow the first layer down.
    for (int depth = 0; depth < 8; ++depth) {
        std::vector<String> slaves = ListDir("/sys/class/block/" + name + "/slaves");
        if (slaves.empty()) break;
        name = slaves.front();
    }
    String disk = name;
    if (SysPathExists("/sys/class/block/" + name + "/partition")) {
        disk = ParentBlockName(name);
        if (disk.empty()) {
            Error = "cannot find the disk of partition " + name;
            return psUnknown;
        }
    }
    Disk = disk;
    String diskDev;
    if (ReadSysLine("/sys/class/block/" + disk + "/dev", diskDev)) {
        TPartitionStyle s = StyleOf(UdevPartTable(diskDev));
        if (s != psUnknown) return s;
    }
    TPartitionStyle s = StyleOf(BlkidPartTable(disk));
    if (s == psUnknown) Error = "the partition table of " + disk + " is not known";
    return s;
}
