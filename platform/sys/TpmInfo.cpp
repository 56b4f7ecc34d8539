#include "platform/sys/TpmInfo.h"

#include "platform/sys/SysRoot.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <unistd.h>

namespace {

const char* const TpmDir = "/sys/class/tpm/tpm0";

// A TPM 1.2 flag: the kernel shows it as "1" or "0", in tpm0/ on current kernels and in tpm0/device/
// on older ones.
std::optional<bool> Tpm12Flag(const char* Name) {
    for (String dir : {String(TpmDir) + "/", String(TpmDir) + "/device/"}) {
        String v;
        if (ReadSysLine(dir + Name, v)) {
            if (v == "1") return true;
            if (v == "0") return false;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// "TCG version: 1.2" from the 1.2 device's caps attribute.
std::optional<String> Tpm12CapsVersion() {
    for (String dir : {String(TpmDir) + "/", String(TpmDir) + "/device/"}) {
        String caps;
        if (!ReadSysFile(dir + "caps", caps, 64 * 1024)) continue;
        std::istringstream in(caps);
        String line;
        while (std::getline(in, line)) {
            const String key = "TCG version:";
            if (line.rfind(key, 0) == 0) {
                String v = line.substr(key.size());
                while (!v.empty() && static_cast<unsigned char>(v.front()) <= ' ')
                    v.erase(0, 1);
                while (!v.empty() && static_cast<unsigned char>(v.back()) <= ' ')
                    v.pop_back();
                if (!v.empty()) return v;
            }
        }
    }
    return std::nullopt;
}

UInt64 BE(const String& s, size_t at, int bytes) {
    UInt64 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | static_cast<unsigned char>(s[at + i]);
    return v;
}

void PutBE(String& s, UInt64 v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

constexpr Cardinal TpmPtLevel = 0x101, TpmPtRevision = 0x102;

} // namespace

String Tpm2RevisionRequest() {
    String r;
    PutBE(r, 0x8001, 2);     // TPM_ST_NO_SESSIONS
    PutBE(r, 22, 4);         // command size
    PutBE(r, 0x17A, 4);      // TPM2_GetCapability
    PutBE(r, 6, 4);          // TPM_CAP_TPM_PROPERTIES
    PutBE(r, TpmPtLevel, 4); // first property: level, then revision
    PutBE(r, 2, 4);          // two properties
    return r;
}

bool ParseTpm2RevisionResponse(const String& Response, TTpm2Revision& Rev) {
    const String& r = Response;
    // tag, size, response code, moreData, capability, count, then (property, value) pairs.
    if (r.size() < 19 || BE(r, 0, 2) != 0x8001 || BE(r, 2, 4) != r.size() || BE(r, 6, 4) != 0 ||
        BE(r, 11, 4) != 6)
        return false;
    UInt64 count = BE(r, 15, 4);
    if (count > (r.size() - 19) / 8) return false;
    bool level = false, revision = false;
    TTpm2Revision out;
    for (UInt64 i = 0; i < count; ++i) {
        UInt64 prop = BE(r, 19 + i * 8, 4), value = BE(r, 23 + i * 8, 4);
        if (prop == TpmPtLevel) {
            out.Level = static_cast<Cardinal>(value);
            level = true;
        } else if (prop == TpmPtRevision) {
            out.Revision = static_cast<Cardinal>(value);
            revision = true;
        }
    }
    if (!level || !revision) return false;
    Rev = out;
    return true;
}

bool AskTpm2Revision(TTpm2Revision& Rev) {
    if (SysRootActive()) return false;
    int fd = ::open("/dev/tpmrm0", O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    String req = Tpm2RevisionRequest();
    bool ok = ::write(fd, req.data(), req.size()) == static_cast<ssize_t>(req.size());
    String resp;
    if (ok) {
        // The chip answers within milliseconds; a hung device must not hold up the caller.
        pollfd p{fd, POLLIN, 0};
        char buf[4096];
        ssize_t n = ::poll(&p, 1, 2000) == 1 ? ::read(fd, buf, sizeof buf) : -1;
        ok = n > 0;
        if (ok) resp.assign(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return ok && ParseTpm2RevisionResponse(resp, Rev);
}

bool ReadTpmInfo(TTpmInfo& Info) {
    if (!SysPathExists(TpmDir)) return false;
    Info = {};
    String major;
    if (ReadSysLine(String(TpmDir) + "/tpm_version_major", major)) {
        if (major == "2")
            Info.VersionMajor = 2;
        else if (major == "1")
            Info.VersionMajor = 1;
    }
    std::optional<String> caps12 = Tpm12CapsVersion();
    // Kernels before tpm_version_major existed: only a 1.2 device has the caps attribute.
    if (!Info.VersionMajor && caps12) Info.VersionMajor = 1;

    if (Info.VersionMajor == 2) {
        // The kernel binds a TPM 2.0 only when the firmware leaves it enabled and the chip answers
        // its start-up; a chip switched off in the firmware is not shown at all. So a tpm0 of major
        // version 2 is enabled and activated.
        Info.Enabled = true;
        Info.Activated = true;
        // The chip tells its level and revision when we may ask it. Otherwise: level 0, the only
        // level TPM 2.0 library releases use, and revision 1.38, the library revision current TPM
        // 2.0 firmware reports (sysfs does not show the chip's own). The program reads only the
        // first item, the version, which rests on tpm_version_major alone.
        TTpm2Revision rev;
        if (AskTpm2Revision(rev)) {
            char text[64];
            std::snprintf(text, sizeof text, "2.0, %u, %u.%02u", rev.Level, rev.Revision / 100,
                          rev.Revision % 100);
            Info.SpecVersion = text;
        } else {
            Info.SpecVersion = "2.0, 0, 1.38";
        }
    } else if (Info.VersionMajor == 1) {
        Info.Enabled = Tpm12Flag("enabled");
        Info.Activated = Tpm12Flag("active");
        // Level 2, revision 3 of the TPM 1.2 main standard, the one that 1.2 chips implement.
        if (!caps12 || *caps12 == "1.2")
            Info.SpecVersion = "1.2, 2, 3";
        else
            Info.SpecVersion = *caps12;
    }
    return true;
}
