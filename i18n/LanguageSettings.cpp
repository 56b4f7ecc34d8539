#include "i18n/LanguageSettings.h"

#include "common/PublicFuns.h"
#include "common/Translation.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/sys/AppPaths.h"
#include "platform/sys/UILanguage.h"

#include <algorithm>
#include <cmath>

#ifndef TOLVIX_UPDATE_URL
#define TOLVIX_UPDATE_URL ""
#endif
#ifndef TOLVIX_HOME_URL
#define TOLVIX_HOME_URL ""
#endif

namespace {
const char* const kGeneral = "General";
}

TLanguageSettings::TLanguageSettings(const String& AAppPath)
    : AppPath(IncludeTrailingPathDelimiter(AAppPath.empty() ? ExeDir() : AAppPath)),
      LangPath(AppDataDir("Languages", AppPath)), UpdateURL(TOLVIX_UPDATE_URL), HomeURL(TOLVIX_HOME_URL) {
    ConfigFile = ResolveConfigFile(AppPath, FolderWritable(AppPath));
}

String TLanguageSettings::ResolveConfigFile(const String& AppPath, bool AppPathWritable) {
    if (!AppPathWritable) {
        String dir = UserConfigDir();
        if (!dir.empty()) return dir + "config.ini";
    }
    return IncludeTrailingPathDelimiter(AppPath) + "config.ini";
}

void TLanguageSettings::ScanLanguageFiles() {
    Langs.clear();
    LangPath = AppDataDir("Languages", AppPath);
    if (!DirectoryExists(LangPath)) return;
    TSearchRec sr;
    if (FindFirst(LangPath + "*.ini", faAnyFile, sr) == 0) {
        do {
            Langs.push_back(ChangeFileExt(sr.Name, ""));
        } while (FindNext(sr) == 0);
    }
    FindClose(sr);
    // Directory order here is whatever the file system's hashing gives; the selector and the
    // "last match wins" rule of DetectLanguage need a stable one, so list them by name.
    std::stable_sort(Langs.begin(), Langs.end(),
                     [](const String& a, const String& b) { return CompareText(a, b) < 0; });
}

String TLanguageSettings::DetectLanguage() {
    return DetectLanguage(GetUserDefaultUILanguage());
}

String TLanguageSettings::DetectLanguage(Word UILanguage) {
    const String id = IntToHex(UILanguage, 4);
    String found;
    try {
        for (const String& name : Langs) {
            String path = LangPath + name + ".ini";
            if (!FileExistsEx(path)) continue;
            String codes = UpperCase(TIniFile(path).ReadString("Translation", "LangCode", ""));
            // Ids are taken exactly as written: "0409 | 0809" lists neither "0409" nor "0809".
            size_t start = 0;
            while (start < codes.size()) {
                size_t bar = codes.find('|', start);
                if (bar == String::npos) bar = codes.size();
                if (codes.compare(start, bar - start, id) == 0) found = name;
                start = bar + 1;
            }
        }
    } catch (const std::exception&) {
        // An unreadable file ends the search with what was found before it.
    }
    return found;
}

String TLanguageSettings::GetNativeLanguageName(const String& Name) {
    String path = LangPath + Name + ".ini";
    if (!FileExistsEx(path)) return Name;
    return TIniFile(path).ReadString("Lang", "NativeLanguage", "");
}

void TLanguageSettings::LoadSettings() {
    if (FileExists(ConfigFile)) {
        TIniFile ini(ConfigFile);
        LangName = ini.ReadString(kGeneral, "Language", "English");
        TDateTime day = 0;
        if (!TryStrToDate(ini.ReadString(kGeneral, "checkday", ""), day, FormatSettings())) day = 0;
        CheckDay = day;
        String url = ini.ReadString(kGeneral, "UpdateURL", "");
        if (!url.empty()) UpdateURL = url;
    } else {
        LangName = DetectLanguage();
        if (LangName.empty()) LangName = "English";
    }
}

void TLanguageSettings::SaveSettings() {
    // The user config folder may not exist yet; a failure here shows up as the write's own error.
    String dir = ExtractFilePath(ConfigFile);
    if (!dir.empty() && !DirectoryExists(dir)) ForceDirectories(dir);
    TIniFile ini(ConfigFile);
    ini.WriteString(kGeneral, "Language", LangName);
    ini.WriteString(kGeneral, "checkday", DateToStr(DateOf(CheckDay), FormatSettings()));
}

void TLanguageSettings::ApplyLanguage() {
    String path = LangPath + LangName + ".ini";
    if (!FileExistsEx(path)) {
        path = LangPath + "English.ini";
        LangName = "English";
    }
    SetCurrentLanguageFile(path);
    LoadLanguageFile();
}

bool TLanguageSettings::Startup(const String& ForcedLanguage) {
    ScanLanguageFiles();
    LoadSettings();
    bool known = true;
    if (!ForcedLanguage.empty()) {
        auto it = std::find_if(Langs.begin(), Langs.end(),
                               [&](const String& n) { return SameText(n, ForcedLanguage); });
        known = it != Langs.end();
        LangName = known ? *it : ForcedLanguage;
    }
    ApplyLanguage();
    return known;
}

bool TLanguageSettings::UpdateCheckDue(TDateTime Now) const {
    TDateTime start = std::floor(CheckDay);
    return !(Now >= start && Now < start + 1);
}
