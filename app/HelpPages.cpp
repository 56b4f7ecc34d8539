#include "app/HelpPages.h"

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/sys/AppPaths.h"
#include "probes/Requirements.h"

#include <cstdio>

namespace {

// One path per requirement, in row order.
const char* const RowPages[RequirementCount] = {
    "/think-tank/305-Windows-11-Supported-Processors.html",
    "/think-tank/311-How-to-check-the-compatibility-for-your-PC-and-Windows-11.html",
    "/think-tank/311-How-to-check-the-compatibility-for-your-PC-and-Windows-11.html",
    "/think-tank/309-How-to-convert-MBR-to-GPT.html",
    "/think-tank/310-What-is-UEFI.html",
    "/think-tank/312-How-to-enable-Secure-Boot-in-BIOS-settings.html",
    "/think-tank/313-What-are-DirectX-12-compatible-graphics-and-WDDM-2x.html",
    "/think-tank/308-How-to-enable-TPM.html",
};

} // namespace

String HelpPagePath(Integer Row) {
    if (Row < 0 || Row >= RequirementCount) return {};
    return RowPages[Row];
}

String HelpFolder() {
    return AppDataDir("help");
}

String HelpPageFile(Integer Row) {
    return HelpPageFile(Row, HelpFolder());
}

String HelpPageFile(Integer Row, const String& HelpDir) {
    const String Path = HelpPagePath(Row);
    if (Path.empty() || HelpDir.empty()) return {};
    String Dir = HelpDir;
    while (!Dir.empty() && Dir.back() == '/')
        Dir.pop_back();
    const String File = Dir + Path;
    return FileExists(File) ? File : String();
}

String FileURL(const String& Path) {
    String Url = "file://";
    for (unsigned char c : Path) {
        const bool Plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (Plain) {
            Url += static_cast<char>(c);
        } else {
            char Hex[4];
            std::snprintf(Hex, sizeof Hex, "%%%02X", c);
            Url += Hex;
        }
    }
    return Url;
}

String HelpSiteURL(const String& ConfigFile) {
    String Site;
    try {
        Site = TIniFile(ConfigFile).ReadString("General", "HelpURL", "");
    } catch (const std::exception&) {
        return {};
    }
    if (!StartsText("https://", Site)) return {};
    for (unsigned char c : Site)
        if (c <= ' ' || c == 0x7F) return {};
    while (!Site.empty() && Site.back() == '/')
        Site.pop_back();
    // "https://" alone, or a path without a host, names no site.
    if (Site.size() <= 8 || Site[8] == '/') return {};
    return Site;
}

String HelpPageURL(Integer Row, const String& Site) {
    return HelpPageURL(Row, Site, HelpFolder());
}

String HelpPageURL(Integer Row, const String& Site, const String& HelpDir) {
    const String Path = HelpPagePath(Row);
    if (Path.empty()) return {};
    if (!Site.empty()) return Site + Path;
    const String File = HelpPageFile(Row, HelpDir);
    return File.empty() ? String() : FileURL(File);
}
