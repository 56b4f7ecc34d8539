#include "platform/sys/SystemInfo.h"

#include "platform/sys/SysRoot.h"

#include <sstream>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>

namespace {

// Whole path components: "/home" is a prefix of "/home/x" but not of "/homes".
bool IsPathPrefix(const String& Prefix, const String& Path) {
    if (Prefix == "/") return !Path.empty() && Path[0] == '/';
    if (Path.compare(0, Prefix.size(), Prefix) != 0) return false;
    return Path.size() == Prefix.size() || Path[Prefix.size()] == '/';
}

} // namespace

UInt64 TotalPhysicalMemory() {
    if (!SysRootActive()) {
        struct sysinfo si {};
        if (::sysinfo(&si) != 0) return 0;
        return static_cast<UInt64>(si.totalram) * si.mem_unit;
    }
    String text;
    if (!ReadSysFile("/proc/meminfo", text)) return 0;
    std::istringstream in(text);
    String line;
    while (std::getline(in, line)) {
        if (line.rfind("MemTotal:", 0) != 0) continue;
        std::istringstream ls(line.substr(9));
        UInt64 value = 0;
        String unit;
        if (!(ls >> value)) return 0;
        ls >> unit;
        if (unit == "kB") return value * 1024;
        return unit.empty() ? value : 0;
    }
    return 0;
}

bool GetDiskSpace(const String& Path, TDiskSpace& Space) {
    if (Path.empty()) return false;
    if (!SysRootActive()) {
        struct statvfs v {};
        if (::statvfs(Path.c_str(), &v) != 0) return false;
        UInt64 unit = v.f_frsize ? v.f_frsize : v.f_bsize;
        Space.TotalBytes = static_cast<UInt64>(v.f_blocks) * unit;
        Space.FreeBytes = static_cast<UInt64>(v.f_bfree) * unit;
        Space.AvailableBytes = static_cast<UInt64>(v.f_bavail) * unit;
        return true;
    }
    String text;
    if (!ReadSysFile("/tolvix/diskspace", text)) return false;
    std::istringstream in(text);
    String line, best;
    TDiskSpace found;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        String mount;
        TDiskSpace s;
        if (!(ls >> mount >> s.TotalBytes >> s.FreeBytes >> s.AvailableBytes) || mount[0] != '/') continue;
        while (mount.size() > 1 && mount.back() == '/')
            mount.pop_back();
        if (IsPathPrefix(mount, Path) && (best.empty() || mount.size() > best.size())) {
            best = mount;
            found = s;
        }
    }
    if (best.empty()) return false;
    Space = found;
    return true;
}
