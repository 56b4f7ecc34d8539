// The translation lookup's fallback chain and the font settings a language file gives the window.

#include "common/Translation.h"
#include "support/LangFiles.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

namespace {

class TranslationTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        FreeLanguageFiles();
        SetCurrentLanguageFile("");
    }
    TScratchDir Dir;
};

TEST_F(TranslationTest, FallsBackFromLanguageFileToEnglishFileToBuiltInText) {
    WriteUtf16File(Dir / "English.ini", "[Translation]\n"
                                        "cpu=Processor (file)\n"
                                        "memory=Memory (file)\n"
                                        "firmware=System firmware (file)\n"
                                        "boot=\n");
    WriteUtf16File(Dir / "German.ini", "[Translation]\n"
                                       "cpu=Prozessor\n"
                                       "memory=\n");
    SetCurrentLanguageFile(Dir / "German.ini");

    struct {
        const char* Key;
        const char* Expected;
    } cases[] = {
        {"cpu", "Prozessor"},                   // the language file has it
        {"memory", "Memory (file)"},            // empty there counts as missing
        {"firmware", "System firmware (file)"}, // missing there
        {"disk", "built-in"},                   // in neither file
        {"boot", "built-in"},                   // empty in both
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetTranslation("Translation", c.Key, "built-in"), c.Expected) << c.Key;
    // Sections are looked up too, not just keys.
    EXPECT_EQ(GetTranslation("Lang", "cpu", "built-in"), "built-in");
}

TEST_F(TranslationTest, DecodesUtf16AndReloadsOnlyWhenAsked) {
    WriteUtf16File(Dir / "Russian.ini", "[Translation]\ncpu=Процессор\n");
    SetCurrentLanguageFile(Dir / "Russian.ini");
    EXPECT_EQ(GetTranslation("Translation", "cpu", "x"), "Процессор");

    // The open copy answers until the file is loaded again.
    WriteUtf16File(Dir / "Russian.ini", "[Translation]\ncpu=ЦП\n");
    EXPECT_EQ(GetTranslation("Translation", "cpu", "x"), "Процессор");
    LoadLanguageFile();
    EXPECT_EQ(GetTranslation("Translation", "cpu", "x"), "ЦП");
}

TEST_F(TranslationTest, EnglishFallbackIsOpenedOnceForTheProgramsLife) {
    TScratchDir other;
    WriteUtf16File(Dir / "English.ini", "[Translation]\ncpu=first English\n");
    WriteUtf16File(Dir / "Polish.ini", "[Translation]\n");
    WriteUtf16File(other / "English.ini", "[Translation]\ncpu=second English\n");
    WriteUtf16File(other / "Polish.ini", "[Translation]\n");

    SetCurrentLanguageFile(Dir / "Polish.ini");
    LoadLanguageFile();
    EXPECT_EQ(GetTranslation("Translation", "cpu", "x"), "first English");
    SetCurrentLanguageFile(other / "Polish.ini");
    LoadLanguageFile();
    EXPECT_EQ(GetTranslation("Translation", "cpu", "x"), "first English");
}

TEST_F(TranslationTest, MissingFilesGiveTheBuiltInTexts) {
    SetCurrentLanguageFile(Dir / "Klingon.ini");
    EXPECT_EQ(GetTranslation("Translation", "cpu", "Processor"), "Processor");
    SetCurrentLanguageFile("");
    EXPECT_EQ(GetTranslation("Translation", "cpu", "Processor"), "Processor");
}

TEST_F(TranslationTest, FontSettingsOfTheLanguageFile) {
    struct {
        const char* Lines;
        int Charset;
        const char* Font;
        int Size;
    } cases[] = {
        {"", 0, "Tahoma", 8}, // the keys' defaults: ANSI_CHARSET, Tahoma, 8
        {"DefaultCharSet=RUSSIAN_CHARSET\nDefaultFont=Segoe UI\nDefaultFontSize=9\n", 204, "Segoe UI", 9},
        {"DefaultCharSet=GB2312_CHARSET\n", 134, "Tahoma", 8},
        {"DefaultCharSet=OEM_CHARSET\n", 255, "Tahoma", 8},
        {"DefaultCharSet=NO_SUCH_CHARSET\nDefaultFontSize=big\n", 0, "Tahoma", 8},
        {"DefaultCharSet=russian_charset\n", 0, "Tahoma", 8}, // names are exact
        {"DefaultCharSet=\n", 1, "Tahoma", 8},                // blank: the desktop's default
    };
    for (const auto& c : cases) {
        WriteUtf16File(Dir / "L.ini", std::string("[Translation]\n") + c.Lines);
        SetCurrentLanguageFile(Dir / "L.ini");
        EXPECT_EQ(GetLanguageCharset(), c.Charset) << c.Lines;
        EXPECT_EQ(GetLanguageFontName(), c.Font) << c.Lines;
        EXPECT_EQ(GetLanguageFontSize(), c.Size) << c.Lines;
    }
    SetCurrentLanguageFile(Dir / "Missing.ini");
    EXPECT_EQ(GetLanguageCharset(), 1); // DEFAULT_CHARSET
    EXPECT_EQ(GetLanguageFontName(), "Tahoma");
    EXPECT_EQ(GetLanguageFontSize(), 8);
}

} // namespace
