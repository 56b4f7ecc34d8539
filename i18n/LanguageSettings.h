#pragma once
// Choosing the window's language and keeping the user's settings between runs: the list of shipped
// language files, the first-start guess from the user's locale, the settings file and the update
// addresses. The window (and the terminal report) own one of these and call it on the UI thread.

#include "platform/rtl/Types.h"

#include <vector>

class TLanguageSettings {
public:
    // AppPath: the program's folder with a trailing '/' (the executable's folder when empty).
    explicit TLanguageSettings(const String& AppPath = String());

    String AppPath;
    String LangPath;           // AppPath + "Languages/", or the installed layout's (AppDataDir)
    std::vector<String> Langs; // language file names without ".ini", in the order the folder lists them
    String LangName = "English";
    TDateTime CheckDay = 0; // day of the last update check; 0 = never
    // Where the settings live: beside the program when its folder is writable (portable use), else
    // in the user's config folder. Set by the constructor; a caller may point it elsewhere.
    String ConfigFile;
    // Addresses of the update information and of the publisher's site: built-in defaults, the first
    // one overridable by [General] UpdateURL in the settings file.
    String UpdateURL;
    String HomeURL;

    // Fills Langs from LangPath's *.ini; empty when the folder is missing.
    void ScanLanguageFiles();
    // The last language in Langs whose [Translation] LangCode lists the user's UI language id (or
    // the one given); empty when none does.
    String DetectLanguage();
    String DetectLanguage(Word UILanguage);
    // [Lang] NativeLanguage of that language's file; empty when the key is missing, Name itself when
    // the file is missing.
    String GetNativeLanguageName(const String& Name);

    // Reads LangName, CheckDay and UpdateURL from ConfigFile; without the file, LangName comes from
    // DetectLanguage (English when nothing matches) and CheckDay stays 0.
    void LoadSettings();
    // Writes [General] Language and checkday, keeping everything else in the file. Raises
    // EIniFileException "Unable to write to <file>" at the first write that fails.
    void SaveSettings();

    // Makes LangName's file the one translations come from (English, and LangName "English", when
    // the file is missing) and loads it. The window then sets its fonts from GetLanguageFontName,
    // GetLanguageFontSize and GetLanguageCharset.
    void ApplyLanguage();

    // The terminal's way in: scan, load the settings, take ForcedLanguage (a file name from Langs,
    // any letter case) when given, apply. Saves nothing. False when ForcedLanguage names no file
    // (English is used then).
    bool Startup(const String& ForcedLanguage = String());

    // True when Now is not on CheckDay's calendar day (a CheckDay in the future counts as another
    // day), so the update check should run.
    bool UpdateCheckDue(TDateTime Now) const;

    // The settings file for a program folder: AppPath + "config.ini" when AppPath is writable, else
    // <user config folder>/config.ini.
    static String ResolveConfigFile(const String& AppPath, bool AppPathWritable);
};
