#include "platform/sys/Shell.h"

#include "platform/sys/Process.h"

#include <cctype>

namespace {

bool StartsWithNoCase(const String& s, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

} // namespace

bool IsOpenableAddress(const String& Address) {
    if (Address.empty()) return false;
    for (unsigned char c : Address)
        if (c < 0x20 || c == 0x7F) return false;
    return StartsWithNoCase(Address, "http://") || StartsWithNoCase(Address, "https://") ||
           StartsWithNoCase(Address, "file:");
}

bool ShellOpenURL(const String& Address) {
    if (!IsOpenableAddress(Address)) return false;
    // The opener may stay for as long as the browser runs; it is never waited for, and dropping the
    // process object leaves it to the background reaper.
    auto child = TChildProcess::Start({"xdg-open", Address});
    return child != nullptr;
}
