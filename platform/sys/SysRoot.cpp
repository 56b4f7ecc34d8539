#include "platform/sys/SysRoot.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

String SysRoot() {
    const char* root = std::getenv("TOLVIX_SYSROOT");
    if (!root || !*root) return {};
    String r = root;
    while (r.size() > 1 && r.back() == '/')
        r.pop_back();
    return r == "/" ? String() : r;
}

bool SysRootActive() {
    return !SysRoot().empty();
}

String SysPath(const String& LinuxPath) {
    String root = SysRoot();
    if (root.empty()) return LinuxPath;
    if (LinuxPath.empty() || LinuxPath[0] != '/') return root + "/" + LinuxPath;
    return root + LinuxPath;
}

bool ReadSysFile(const String& LinuxPath, String& Contents, size_t MaxBytes) {
    // O_NONBLOCK: a fixture or a stray path naming a FIFO must not hang the caller.
    int fd = ::open(SysPath(LinuxPath).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return false;
    }
    String out;
    char buf[4096];
    bool ok = true;
    while (out.size() < MaxBytes) {
        ssize_t n = ::read(fd, buf, std::min(sizeof buf, MaxBytes - out.size()));
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (ok) Contents = std::move(out);
    return ok;
}

bool ReadSysLine(const String& LinuxPath, String& Line) {
    String s;
    if (!ReadSysFile(LinuxPath, s, 64 * 1024)) return false;
    size_t nl = s.find('\n');
    if (nl != String::npos) s.resize(nl);
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    Line = s.substr(b, e - b);
    return true;
}

bool SysPathExists(const String& LinuxPath) {
    struct stat st {};
    return ::stat(SysPath(LinuxPath).c_str(), &st) == 0;
}
