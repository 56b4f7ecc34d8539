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

// What Windows shows for a value its sources do not give: 0 for a figure, empty for a name.
template <class T> Variant OrEmpty(const std::optional<T>& V) {
    return Variant(V.value_or(T{}));
}

// Windows has a processor object for every processor it knows by name or architecture, with 0 for
// the figures it cannot read (an ARM board without cpufreq has no clock). A package we know
// neither way (a truncated /proc/cpuinfo, no machine name) is left out, so a query finds nothing
// and the checks keep their neutral facts.
void ProcessorObjects(std::vector<TWmiObject>& Objects) {
    for (const TCpuPackage& p : ReadCpuPackages()) {
        if (!p.Name && !p.Architecture) continue;
        TWmiObject o;
        o["DeviceID"] = Variant("CPU" + std::to_string(Objects.size()));
        o["Name"] = OrEmpty(p.Name);
        o["Manufacturer"] = Opt(p.Manufacturer);
        o["Architecture"] = OrEmpty(p.Architecture);
        o["DataWidth"] = OrEmpty(p.DataWidth);
        o["AddressWidth"] = Opt(p.AddressWidth);
        o["MaxClockSpeed"] = OrEmpty(p.MaxClockSpeed);
        o["NumberOfCores"] = OrEmpty(p.NumberOfCores);
        o["NumberOfLogicalProcessors"] = Opt(p.NumberOfLogicalProcessors);
        Objects.push_back(std::move(o));
    }
}

// WMI describes a TPM completely or not at all: one whose folder lacks its files is left out.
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
