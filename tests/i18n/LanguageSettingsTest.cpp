// Finding the language files, the first-start guess, and the settings file.

#include "i18n/LanguageSettings.h"
#include "common/Translation.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "support/LangFiles.h"
#include "support/ScopedEnv.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

class LanguageSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreeLanguageFiles();
        S.ConfigFile = Dir / "config.ini";
    }
    void TearDown() override {
        FreeLanguageFiles();
        SetCurrentLanguageFile("");
    }
    void Lang(const std::string& Name, const std::string& Body) {
        WriteUtf16File(Dir / "Languages/" + Name + ".ini", Body);
    }
    TScratchDir Dir;
    TLanguageSettings S{Dir.Path()};
};

TEST_F(LanguageSettingsTest, ScansLanguageFilesByName) {
    S.ScanLanguageFiles();
    EXPECT_TRUE(S.Langs.empty()); // no folder

    Lang("German", "");
    Lang("English", "");
    WriteTestFile(Dir / "Languages/readme.txt", "");
    S.ScanLanguageFiles();
    EXPECT_EQ(S.LangPath, Dir / "Languages/");
    EXPECT_EQ(S.Langs, (std::vector<String>{"English", "German"}));
}

TEST_F(LanguageSettingsTest, DetectLanguageMatchesLangCodeIds) {
    struct {
        const char* Codes; // LangCode of "A.ini"; "B.ini" always lists 0407
        Word UI;
        const char* Expected;
    } cases[] = {
        {"0409|0809", 0x0809, "A"}, // bar-joined ids
        {"0409|0809", 0x0409, "A"},
        {"0409 | 0809", 0x0809, ""}, // blanks around a bar spoil both neighbours
        {"0409 | 0809", 0x0409, ""},
        {"0c0a|080a", 0x0C0A, "A"}, // any letter case
        {"0409|", 0x0409, "A"},     // an empty last piece
        {"0407", 0x0407, "B"},      // listed twice: the later file in Langs wins
        {"", 0x0409, ""},
        {"0409", 0x0419, ""},
    };
    for (const auto& c : cases) {
        Lang("A", std::string("[Translation]\nLangCode=") + c.Codes + "\n");
        Lang("B", "[Translation]\nLangCode=0407\n");
        S.ScanLanguageFiles();
        EXPECT_EQ(S.DetectLanguage(c.UI), c.Expected) << c.Codes << " / " << c.UI;
    }
}

TEST_F(LanguageSettingsTest, NativeLanguageName) {
    Lang("Russian", "[Lang]\nNativeLanguage=Русский\n");
    Lang("Nameless", "[Translation]\ncpu=x\n");
    EXPECT_EQ(S.GetNativeLanguageName("Russian"), "Русский");
    EXPECT_EQ(S.GetNativeLanguageName("Nameless"), ""); // file without the key
    EXPECT_EQ(S.GetNativeLanguageName("Missing"), "Missing");
}

TEST_F(LanguageSettingsTest, FirstStartGuessesTheLanguageAndSavesBothKeys) {
    Lang("German", "[Translation]\nLangCode=0407|0807\ncpu=Prozessor\n");
    S.ScanLanguageFiles();

    {
        TLocaleEnv env("de_CH.UTF-8");
        S.LoadSettings();
    }
    EXPECT_EQ(S.LangName, "German");
    EXPECT_EQ(S.CheckDay, 0);

    TLanguageSettings other{Dir.Path()};
    other.ConfigFile = S.ConfigFile;
    other.ScanLanguageFiles();
    {
        TLocaleEnv env("ja_JP.UTF-8");
        other.LoadSettings();
    }
    EXPECT_EQ(other.LangName, "English"); // no file serves 0411
    EXPECT_TRUE(other.UpdateCheckDue(Now()));

    other.SaveSettings();
    std::string text = ReadTestFile(S.ConfigFile);
    EXPECT_NE(text.find("[General]"), std::string::npos) << text;
    EXPECT_NE(text.find("Language=English"), std::string::npos) << text;
    EXPECT_NE(text.find("checkday=" + DateToStr(0, FormatSettings())), std::string::npos) << text;
}

TEST_F(LanguageSettingsTest, SettingsRoundTripAndTheDailyCheck) {
    TDateTime today = Date();
    struct {
        const char* Name;
        std::string Config;
        const char* Language;
        TDateTime CheckDay;
        bool Due;
    } cases[] = {
        {"only Language", "[General]\nLanguage=French\n", "French", 0, true},
        {"checked today", "[General]\nLanguage=Polish\ncheckday=" + DateToStr(today, FormatSettings()) + "\n",
         "Polish", today, false},
        {"checked in the future", "[General]\ncheckday=" + DateToStr(today + 3, FormatSettings()) + "\n",
         "English", today + 3, true},
        {"written under another format", "[General]\nLanguage=Polish\ncheckday=31.12.99999\n", "Polish", 0,
         true},
    };
    for (const auto& c : cases) {
        WriteTestFile(S.ConfigFile, c.Config);
        TLanguageSettings s{Dir.Path()};
        s.ConfigFile = S.ConfigFile;
        s.LoadSettings();
        EXPECT_EQ(s.LangName, c.Language) << c.Name;
        EXPECT_EQ(s.CheckDay, c.CheckDay) << c.Name;
        EXPECT_EQ(s.UpdateCheckDue(today + 0.5), c.Due) << c.Name;
    }

    // A check started now is not due again later today, after a save and a new start.
    S.CheckDay = Now();
    S.LangName = "Italian";
    S.SaveSettings();
    TLanguageSettings next{Dir.Path()};
    next.ConfigFile = S.ConfigFile;
    next.LoadSettings();
    EXPECT_EQ(next.LangName, "Italian");
    EXPECT_EQ(next.CheckDay, DateOf(S.CheckDay)); // the time of day is not kept
    EXPECT_FALSE(next.UpdateCheckDue(Now()));
    EXPECT_TRUE(next.UpdateCheckDue(Now() + 1));
}

TEST_F(LanguageSettingsTest, SavingKeepsWhatTheUserWrote) {
    WriteTestFile(S.ConfigFile, "; my notes\n[General]\nLanguage=German\nUpdateURL=https://mirror.example/u\n"
                                "[Mine]\nkeep=1\n");
    S.LoadSettings();
    EXPECT_EQ(S.UpdateURL, "https://mirror.example/u");
    S.LangName = "Spanish";
    S.SaveSettings();
    std::string text = ReadTestFile(S.ConfigFile);
    for (const char* kept :
         {"; my notes", "UpdateURL=https://mirror.example/u", "[Mine]", "keep=1", "Language=Spanish"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << " in\n" << text;
    EXPECT_EQ(text.find("Language=German"), std::string::npos);
}

TEST_F(LanguageSettingsTest, DefaultUpdateAddressIsHttps) {
    EXPECT_EQ(S.UpdateURL.rfind("https://", 0), 0u) << S.UpdateURL;
    EXPECT_EQ(S.HomeURL.rfind("https://", 0), 0u) << S.HomeURL;
}

TEST_F(LanguageSettingsTest, UnwritableSettingsFileRaisesWithItsPath) {
    // A regular file where the folder should be: no user (root included) can write below it.
    WriteTestFile(Dir / "blocked", "");
    S.ConfigFile = Dir / "blocked/config.ini";
    try {
        S.SaveSettings();
        FAIL() << "no error";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message(), "Unable to write to " + S.ConfigFile);
    }
}

TEST_F(LanguageSettingsTest, SettingsFileBesideTheProgramOnlyWhenItsFolderIsWritable) {
    TScopedEnv xdg("XDG_CONFIG_HOME", Dir / "xdg");
    EXPECT_EQ(TLanguageSettings(Dir.Path()).ConfigFile, Dir / "config.ini") << "our own folder is writable";
    EXPECT_EQ(TLanguageSettings::ResolveConfigFile("/opt/tolvix/", true), "/opt/tolvix/config.ini");
    EXPECT_EQ(TLanguageSettings::ResolveConfigFile("/opt/tolvix/", false), Dir / "xdg/tolvix/config.ini");

    // The user's folder is created on the first save.
    S.ConfigFile = TLanguageSettings::ResolveConfigFile("/opt/tolvix/", false);
    S.SaveSettings();
    EXPECT_TRUE(FileExists(Dir / "xdg/tolvix/config.ini"));
}

TEST_F(LanguageSettingsTest, ApplyLanguageFallsBackToEnglish) {
    Lang("English", "[Translation]\ncpu=Processor\n");
    Lang("German", "[Translation]\ncpu=Prozessor\n");
    S.LangName = "German";
    S.ApplyLanguage();
    EXPECT_EQ(CurrentLanguageFile(), S.LangPath + "German.ini");
    EXPECT_EQ(GetTranslation("Translation", "cpu", "x"), "Prozessor");

    S.LangName = "Vulcan";
    S.ApplyLanguage();
    EXPECT_EQ(S.LangName, "English");
    EXPECT_EQ(GetTranslation("Translation", "cpu", "x"), "Processor");
}

// The terminal report's path: the shipped files, no settings file, the locale decides.
TEST_F(LanguageSettingsTest, StartupWithShippedFilesFollowsTheLocale) {
    for (const char* n : {"English", "German", "Japanese"})
        WriteTestFile(S.LangPath + n + ".ini",
                      ReadTestFile(std::string(TOLVIX_SOURCE_DIR) + "/languages/" + n + ".ini"));
    {
        TLocaleEnv env("de_DE.UTF-8");
        EXPECT_TRUE(S.Startup());
    }
    EXPECT_EQ(S.LangName, "German");
    EXPECT_EQ(GetTranslation("Translation", "cpu", "Processor"), "Prozessor");

    EXPECT_TRUE(S.Startup("japanese"));
    EXPECT_EQ(S.LangName, "Japanese");
    EXPECT_EQ(GetTranslation("Translation", "memory", "Memory"), "メモリ");

    EXPECT_FALSE(S.Startup("Vulcan"));
    EXPECT_EQ(S.LangName, "English");
    EXPECT_FALSE(FileExists(S.ConfigFile)); // the report saves nothing
}

} // namespace
