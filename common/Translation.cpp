#include "common/Translation.h"

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

#include <memory>

namespace {

// UI-thread state for the program's life.
String GLanguageFile;
std::unique_ptr<TMemIniFile> GLanguage;
std::unique_ptr<TMemIniFile> GEnglish;

constexpr Byte kDefaultCharset = 1; // DEFAULT_CHARSET: what the desktop's GUI font reports here

struct TCharsetName {
    const char* Name;
    Byte Value;
};
constexpr TCharsetName kCharsets[] = {
    {"ANSI_CHARSET", 0},          {"DEFAULT_CHARSET", 1},   {"SYMBOL_CHARSET", 2},    {"MAC_CHARSET", 77},
    {"SHIFTJIS_CHARSET", 128},    {"HANGEUL_CHARSET", 129}, {"JOHAB_CHARSET", 130},   {"GB2312_CHARSET", 134},
    {"CHINESEBIG5_CHARSET", 136}, {"GREEK_CHARSET", 161},   {"TURKISH_CHARSET", 162}, {"HEBREW_CHARSET", 177},
    {"ARABIC_CHARSET", 178},      {"BALTIC_CHARSET", 186},  {"RUSSIAN_CHARSET", 204}, {"THAI_CHARSET", 222},
    {"EASTEUROPE_CHARSET", 238},  {"OEM_CHARSET", 255},
};

} // namespace

String CurrentLanguageFile() {
    return GLanguageFile;
}
void SetCurrentLanguageFile(const String& Path) {
    GLanguageFile = Path;
}

void LoadLanguageFile() {
    GLanguage.reset();
    if (!GLanguageFile.empty() && FileExists(GLanguageFile))
        GLanguage = std::make_unique<TMemIniFile>(GLanguageFile, TEncoding::Unicode);
}

void LoadEnglishFallback() {
    if (GEnglish) return;
    String path = ExtractFilePath(GLanguageFile) + "English.ini";
    if (FileExists(path)) GEnglish = std::make_unique<TMemIniFile>(path, TEncoding::Unicode);
}

void FreeLanguageFiles() {
    GLanguage.reset();
    GEnglish.reset();
}

String GetTranslation(const String& Section, const String& Key, const String& Default) {
    String result;
    if (!GLanguage) LoadLanguageFile();
    if (GLanguage) result = GLanguage->ReadString(Section, Key, String());
    if (result.empty()) {
        LoadEnglishFallback();
        if (GEnglish) result = GEnglish->ReadString(Section, Key, String());
    }
    if (result.empty()) result = Default;
    return result;
}

bool CharsetFromName(const String& Name, Byte& Charset) {
    for (const auto& c : kCharsets)
        if (Name == c.Name) {
            Charset = c.Value;
            return true;
        }
    return false;
}

Byte GetLanguageCharset() {
    if (GLanguageFile.empty() || !FileExists(GLanguageFile)) return kDefaultCharset;
    TIniFile ini(GLanguageFile);
    String name = ini.ReadString("Translation", "DefaultCharSet", "ANSI_CHARSET");
    if (Trim(name).empty()) return kDefaultCharset;
    Byte value = 0;
    return CharsetFromName(name, value) ? value : Byte(0);
}

String GetLanguageFontName() {
    if (GLanguageFile.empty() || !FileExists(GLanguageFile)) return "Tahoma";
    return TIniFile(GLanguageFile).ReadString("Translation", "DefaultFont", "Tahoma");
}

Integer GetLanguageFontSize() {
    if (GLanguageFile.empty() || !FileExists(GLanguageFile)) return 8;
    return TIniFile(GLanguageFile).ReadInteger("Translation", "DefaultFontSize", 8);
}
