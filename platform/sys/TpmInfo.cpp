#include "platform/sys/TpmInfo.h"

#include "platform/sys/SysRoot.h"

#include <sstream>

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

} // namespace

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
        // Level 0 is the only level TPM 2.0 library releases use; the revision is the library
        // revision that current TPM 2.0 firmware reports (sysfs does not show the chip's own).
        Info.SpecVersion = "2.0, 0, 1.38";
    } else if (Info.VersionMajor == 1) {
        Info.Enabled = Tpm12Flag("enabled");
        Info.Activated = Tpm12Flag("active");
        // Level 2, revision 3 of the 1.2 main specification, the one that 1.2 chips implement.
        if (!caps12 || *caps12 == "1.2")
            Info.SpecVersion = "1.2, 2, 3";
        else
            Info.SpecVersion = *caps12;
    }
    return true;
}
