#include "platform/sys/WmiProvider.h"

#include "platform/sys/TpmInfo.h"

#include <cctype>

namespace {

const char* const NsCimV2 = "ROOT\\CIMV2";
const char* const NsTpm = "ROOT\\CIMV2\\SECURITY\\MICROSOFTTPM";

bool SameName(const String& A, const String& B) {
    return !TWmiNameLess()(A, B) && !TWmiNameLess()(B, A);
}

template <class T> Variant Opt(const std::optional<T>& V) {
    return V ? Variant(*V) : Variant::MakeNull();
}

// WMI describes a device completely or not at all. A package whose sources are cut short (a
// truncated /proc/cpuinfo, a TPM folder without its files) is left out, so a query finds nothing
// and the checks keep their neutral facts instead of failing on a value nobody could read.
void ProcessorObjects(std::vector<TWmiObject>& Objects) {
    for (const TCpuPackage& p : ReadCpuPackages()) {
        if (!p.Name || !p.Architecture || !p.DataWidth || !p.MaxClockSpeed || !p.NumberOfCores) continue;
        TWmiObject o;
        o["DeviceID"] = Variant("CPU" + std::to_string(Objects.size()));
        o["Name"] = Opt(p.Name);
        o["Manufacturer"] = Opt(p.Manufacturer);
        o["Architecture"] = Opt(p.Architecture);
        o["DataWidth"] = Opt(p.DataWidth);
        o["AddressWidth"] = Opt(p.AddressWidth);
        o["MaxClockSpeed"] = Opt(p.MaxClockSpeed);
        o["NumberOfCores"] = Opt(p.NumberOfCores);
        o["NumberOfLogicalProcessors"] = Opt(p.NumberOfLogicalProcessors);
        Objects.push_back(std::move(o));
    }
}

void TpmObjects(const TTpmInfo& Tpm, std::vector<TWmiObject>& Objects) {
    if (!Tpm.Activated || !Tpm.Enabled || !Tpm.SpecVersion) return;
    TWmiObject o;
    o["IsActivated_InitialValue"] = Opt(Tpm.Activated);
    o["IsEnabled_InitialValue"] = Opt(Tpm.Enabled);
    o["SpecVersion"] = Opt(Tpm.SpecVersion);
    Objects.push_back(std::move(o));
}

} // namespace

bool TWmiNameLess::operator()(const String& A, const String& B) const {
    size_t n = std::min(A.size(), B.size());
    for (size_t i = 0; i < n; ++i) {
        int a = std::toupper(static_cast<unsigned char>(A[i]));
        int b = std::toupper(static_cast<unsigned char>(B[i]));
        if (a != b) return a < b;
    }
    return A.size() < B.size();
}

String WmiNormalizeNamespace(const String& Namespace) {
    String out;
    bool sep = false;
    for (char c : Namespace) {
        if (c == '\\' || c == '/') {
            sep = true;
            continue;
        }
        if (sep && !out.empty()) out += '\\';
        sep = false;
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out.empty() ? String(NsCimV2) : out;
}

bool WmiNamespaceExists(const String& Namespace) {
    String ns = WmiNormalizeNamespace(Namespace);
    if (ns == "ROOT" || ns == NsCimV2 || ns == "ROOT\\CIMV2\\SECURITY") return true;
    if (ns == NsTpm) {
        // Without a TPM device there is no provider and so no namespace.
        TTpmInfo tpm;
        return ReadTpmInfo(tpm);
    }
    return false;
}

bool WmiClassObjects(const String& Namespace, const String& ClassName, std::vector<TWmiObject>& Objects) {
    Objects.clear();
    String ns = WmiNormalizeNamespace(Namespace);
    if (ns == NsCimV2) {
        if (SameName(ClassName, "Win32_Processor")) {
            ProcessorObjects(Objects);
            return true;
        }
        return false;
    }
    if (ns == NsTpm) {
        TTpmInfo tpm;
        if (!ReadTpmInfo(tpm) || !SameName(ClassName, "Win32_Tpm")) return false;
        TpmObjects(tpm, Objects);
        return true;
    }
    return false;
}
