#include "common/WindowsVersions.h"

#include <cstring>
#include <initializer_list>
#include <sys/utsname.h>

namespace {

bool DetectCompatibilityProcess() {
    if (sizeof(void*) >= 8) return false;
    utsname U{};
    if (uname(&U) != 0) return false;
    // The kernel reports its own machine even to a 32-bit process.
    for (const char* Machine : {"x86_64", "aarch64", "arm64", "ia64"}) {
        if (std::strcmp(U.machine, Machine) == 0) return true;
    }
    return false;
}

const bool Windows64 = DetectCompatibilityProcess();

} // namespace

bool IsWindows64() {
    return Windows64;
}
