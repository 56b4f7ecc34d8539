#include "platform/sys/AppPaths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool IsAbsoluteDir(const char* p) {
    if (!p || p[0] != '/') return false;
    struct stat st {};
    return ::stat(p, &st) == 0 && S_ISDIR(st.st_mode);
}

String WithSlash(String s) {
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

} // namespace

String ExePath() {
    char buf[PATH_MAX + 1];
    ssize_t n = ::readlink("/proc/self/exe", buf, PATH_MAX);
    if (n <= 0) return {};
    return String(buf, static_cast<size_t>(n));
}

String ExeDir() {
    String p = ExePath();
    size_t slash = p.rfind('/');
    return slash == String::npos ? String() : p.substr(0, slash + 1);
}

namespace {

// The installed layout relative to the prefix; the install rules put the files there.
#ifndef TOLVIX_INSTALL_DATADIR
#define TOLVIX_INSTALL_DATADIR "share/tolvix"
#endif
#ifndef TOLVIX_INSTALL_TOOLDIR
#define TOLVIX_INSTALL_TOOLDIR "libexec/tolvix"
#endif

bool IsDir(const String& Path) {
    struct stat st {};
    return !Path.empty() && ::stat(Path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "<prefix>/" for "<prefix>/bin/", else empty.
String InstallPrefix(const String& AppDir) {
    String d = AppDir;
    while (d.size() > 1 && d.back() == '/')
        d.pop_back();
    const size_t slash = d.rfind('/');
    if (slash == String::npos || d.compare(slash + 1, String::npos, "bin") != 0) return {};
    return d.substr(0, slash + 1);
}

String InstalledDir(const String& AppDir, const char* Sub) {
    const String prefix = InstallPrefix(AppDir);
    return prefix.empty() ? String() : prefix + Sub + "/";
}

} // namespace

String InstalledDataDir(const String& AppDir) {
    return InstalledDir(AppDir, TOLVIX_INSTALL_DATADIR);
}

String InstalledToolDir(const String& AppDir) {
    return InstalledDir(AppDir, TOLVIX_INSTALL_TOOLDIR);
}

String AppDataDir(const String& Name, const String& AppDir) {
    const String beside = WithSlash(AppDir) + Name + "/";
    if (IsDir(beside)) return beside;
    if (const String installed = InstalledDataDir(AppDir); !installed.empty() && IsDir(installed + Name))
        return installed + Name + "/";
    return beside;
}

String AppDataDir(const String& Name) {
    return AppDataDir(Name, ExeDir());
}

std::vector<String> AppToolDirs(const String& AppDir) {
    std::vector<String> dirs;
    if (String installed = InstalledToolDir(AppDir); !installed.empty()) dirs.push_back(installed);
    if (!AppDir.empty()) dirs.push_back(WithSlash(AppDir));
    return dirs;
}

String PrivateTempDir(String* Error) {
    auto fail = [&](const String& why) {
        if (Error) *Error = why;
        return String();
    };
    std::vector<String> bases;
    if (const char* x = std::getenv("XDG_RUNTIME_DIR"); IsAbsoluteDir(x)) bases.push_back(x);
    if (const char* t = std::getenv("TMPDIR"); IsAbsoluteDir(t)) bases.push_back(t);
    bases.push_back("/tmp");
    uid_t uid = ::geteuid();
    String dir;
    bool created = false;
    String lastError;
    // A base we cannot create our folder in (someone else's runtime folder after su, a read-only
    // TMPDIR) gives way to the next; an existing entry is judged below and never skipped.
    for (String base : bases) {
        while (base.size() > 1 && base.back() == '/')
            base.pop_back();
        String candidate = (base == "/" ? String() : base) + "/tolvix-" + std::to_string(uid);
        if (::mkdir(candidate.c_str(), 0700) == 0) {
            dir = candidate;
            created = true;
            break;
        }
        if (errno == EEXIST) {
            dir = candidate;
            break;
        }
        lastError = candidate + ": " + std::strerror(errno);
    }
    if (dir.empty()) return fail(lastError);
    // Judge what is there now through a descriptor that refuses symlinks, so the checks and the
    // repair below apply to the very folder and not to whatever a name points at.
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return fail(dir + (errno == ELOOP || errno == ENOTDIR ? ": not a folder of our own (symlink or file)"
                                                              : String(": ") + std::strerror(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return fail(dir + ": " + std::strerror(errno));
    }
    if (st.st_uid != uid) {
        ::close(fd);
        return fail(dir + ": owned by another user");
    }
    if (created && (st.st_mode & 07777) != 0700) {
        // The umask may have taken bits from the owner; the folder is ours, give them back.
        ::fchmod(fd, 0700);
        ::fstat(fd, &st);
    }
    ::close(fd);
    if ((st.st_mode & 077) != 0) return fail(dir + ": open to other users (mode must be 0700)");
    if ((st.st_mode & 0700) != 0700) return fail(dir + ": not usable by its owner (mode must be 0700)");
    return dir + "/";
}

String UserConfigDir() {
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && x[0] == '/') return WithSlash(x) + "tolvix/";
    String home;
    if (const char* h = std::getenv("HOME"); h && h[0] == '/')
        home = h;
    else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        home = pw->pw_dir;
    if (home.empty()) return {};
    return WithSlash(home) + ".config/tolvix/";
}

bool PathExistsOrDenied(const String& Path) {
    if (Path.empty()) return false;
    struct stat st {};
    if (::stat(Path.c_str(), &st) == 0) return true;
    return errno == EACCES;
}

bool FolderWritable(const String& Path) {
    return !Path.empty() && ::access(Path.c_str(), W_OK) == 0;
}
