#include "platform/rtl/IniFiles.h"

#include "support/ScratchDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const String kFixtures = TOLVIX_FIXTURES "/rtl/";

String CopyFixture(const TScratchDir& tmp, const String& name) {
    std::filesystem::copy_file(kFixtures + name, tmp / name);
    return tmp / name;
}

std::vector<String> Lines(const TStrings& l) {
    std::vector<String> r;
    for (Integer i = 0; i < l.Count(); ++i)
        r.push_back(l[i]);
    return r;
}

using V = std::vector<String>;

} // namespace

TEST(IniFile, ReadsNamesCaseInsensitivelyAndTrimsValues) {
    TScratchDir tmp;
    TIniFile ini(CopyFixture(tmp, "config-comments.ini"));
    EXPECT_EQ(ini.ReadString("general", "LANGUAGE", "x"), "English");
    EXPECT_EQ(ini.ReadString("Other", "key", "x"), "quoted value"); // blanks and the quote pair go
    EXPECT_EQ(ini.ReadString("Other", "missing", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadString("Nowhere", "Language", "dflt"), "dflt");
    // A stray byte reads as U+FFFD, so the name ReadSection hands out finds its value.
    EXPECT_EQ(ini.ReadString("Other", "raw\xEF\xBF\xBD", "x"), "bytes");
    TStringList names;
    ini.ReadSections(&names);
    EXPECT_EQ(Lines(names), (V{"General", "Other"}));
    ini.ReadSection("other", &names);
    EXPECT_EQ(names.Count(), 2);
    EXPECT_EQ(names[0], "Key");
    EXPECT_EQ(names[1], "raw\xEF\xBF\xBD"); // handed out as clean UTF-8
    EXPECT_TRUE(ini.SectionExists("GENERAL"));
    EXPECT_FALSE(ini.SectionExists("none"));
    EXPECT_TRUE(ini.ValueExists("General", "language"));
}

TEST(IniFile, EveryCallGoesToTheFile) {
    TScratchDir tmp;
    String path = tmp / "config.ini";
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("General", "Language", "English"), "English");
    WriteTestFile(tmp / "config.ini", "[General]\nLanguage=Deutsch\n");
    EXPECT_EQ(ini.ReadString("General", "Language", "English"), "Deutsch");
    TIniFile other(path);
    other.WriteString("General", "Language", "Polski");
    EXPECT_EQ(ini.ReadString("General", "Language", "English"), "Polski");
}

TEST(IniFile, WriteCreatesTheFile) {
    TScratchDir tmp;
    String path = tmp / "config.ini";
    TIniFile ini(path);
    ini.WriteString("General", "Language", "English");
    ini.WriteString("General", "checkday", "12/24/2026");
    EXPECT_EQ(ReadTestFile(tmp / "config.ini"), "[General]\nLanguage=English\ncheckday=12/24/2026\n");
    ini.WriteInteger("Window", "Left", -5);
    ini.WriteBool("Window", "Max", true);
    EXPECT_EQ(ini.ReadInteger("window", "left", 0), -5);
    EXPECT_TRUE(ini.ReadBool("Window", "Max", false));
    EXPECT_EQ(ReadTestFile(tmp / "config.ini"),
              "[General]\nLanguage=English\ncheckday=12/24/2026\n\n[Window]\nLeft=-5\nMax=1\n");
}

TEST(IniFile, WriteKeepsEveryOtherLineAsItWas) {
    TScratchDir tmp;
    String path = CopyFixture(tmp, "config-comments.ini");
    std::string before = ReadTestFile(tmp / "config-comments.ini");
    TIniFile ini(path);
    ini.WriteString("general", "language", "Deutsch");
    std::string expected = before;
    expected.replace(expected.find("Language=English"), 16, "Language=Deutsch");
    EXPECT_EQ(ReadTestFile(tmp / "config-comments.ini"), expected);

    // A new key goes after the section's last entry, not after the blank and comment lines below it.
    ini.WriteString("General", "checkday", "1/2/2026");
    expected.replace(expected.find("Language=Deutsch\n") + 17, 0, "checkday=1/2/2026\n");
    EXPECT_EQ(ReadTestFile(tmp / "config-comments.ini"), expected);
    EXPECT_EQ(ini.ReadString("General", "CheckDay", ""), "1/2/2026");
}

TEST(IniFile, KeepsCrLfAndAMissingFinalLineBreak) {
    TScratchDir tmp;
    WriteTestFile(tmp / "c.ini", "[General]\r\nLanguage=English");
    TIniFile ini(tmp / "c.ini");
    ini.WriteString("General", "checkday", "x");
    EXPECT_EQ(ReadTestFile(tmp / "c.ini"), "[General]\r\nLanguage=English\r\ncheckday=x\r\n");
}

TEST(IniFile, Utf16FileIsReadAsUnicodeAndKeepsItsEncoding) {
    TScratchDir tmp;
    String path = CopyFixture(tmp, "lang-utf16le.ini");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Lang", "NativeLanguage", ""), "Deutsch");
    EXPECT_EQ(ini.ReadString("Translation", "LangCode", ""), "0407|0c07");
    EXPECT_EQ(ini.ReadString("Translation", "cpu", ""), "Prozessor");
    EXPECT_EQ(ini.ReadString("Translation", "NewVer", ""), "Eine neue Version ist verfügbar!");
    ini.WriteString("Translation", "memory", "Speicher ä");
    std::string bytes = ReadTestFile(tmp / "lang-utf16le.ini");
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    EXPECT_NE(bytes.find(Utf16LEFileBytes(u"memory=Speicher ä\r\n").substr(2)), std::string::npos);
    EXPECT_EQ(ini.ReadString("Translation", "memory", ""), "Speicher ä");
    EXPECT_EQ(ini.ReadString("Lang", "NativeLanguage", ""), "Deutsch");
}

TEST(IniFile, FailedWriteRaisesWithThePath) {
    TScratchDir tmp;
    for (String path : {tmp / "missing/dir/config.ini", tmp.Path()}) {
        SCOPED_TRACE(path);
        TIniFile ini(path);
        try {
            ini.WriteString("General", "Language", "Deutsch");
            ADD_FAILURE() << "no exception";
        } catch (const EIniFileException& e) {
            EXPECT_EQ(e.Message(), "Unable to write to " + path);
        }
    }
    EXPECT_FALSE(DirectoryExists(tmp / "missing"));
}

TEST(IniFile, ReadOnlyFileIsLeftAsItWas) {
    TScratchDir tmp;
    String path = tmp / "config.ini";
    WriteTestFile(tmp / "config.ini", "[General]\nLanguage=English\n");
    chmod(path.c_str(), 0444);
    if (access(path.c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights that ignore file modes";
    TIniFile ini(path);
    EXPECT_THROW(ini.WriteString("General", "Language", "Deutsch"), EIniFileException);
    EXPECT_EQ(ReadTestFile(tmp / "config.ini"), "[General]\nLanguage=English\n");
}

TEST(IniFile, RefusesTextThatWouldBecomeOtherEntries) {
    TScratchDir tmp;
    TIniFile ini(tmp / "c.ini");
    ini.WriteString("General", "Language", "English");
    for (auto [sec, key, val] :
         {std::tuple{"General", "Language", "x\n[Evil]\nk=v"}, std::tuple{"Gen]eral", "k", "v"},
          std::tuple{"General", "a=b", "v"}, std::tuple{"General", "", "v"}}) {
        SCOPED_TRACE(key);
        EXPECT_THROW(ini.WriteString(sec, key, val), EIniFileException);
    }
    EXPECT_EQ(ReadTestFile(tmp / "c.ini"), "[General]\nLanguage=English\n");
}

TEST(IniFile, EraseSectionAndDeleteKey) {
    TScratchDir tmp;
    WriteTestFile(tmp / "c.ini", "[A]\nx=1\ny=2\n[B]\nz=3\n[a]\nx=4\n");
    TIniFile ini(tmp / "c.ini");
    ini.DeleteKey("a", "X");
    EXPECT_EQ(ReadTestFile(tmp / "c.ini"), "[A]\ny=2\n[B]\nz=3\n[a]\n");
    ini.EraseSection("A");
    EXPECT_EQ(ReadTestFile(tmp / "c.ini"), "[B]\nz=3\n");
    ini.DeleteKey("B", "none"); // nothing to do, nothing written
    EXPECT_EQ(ini.ReadString("B", "z", ""), "3");
}

TEST(IniFile, IntegersAndBooleansReadLikeTheFramework) {
    TScratchDir tmp;
    WriteTestFile(tmp / "c.ini", "[T]\nhex=0x1F\ndollar=$10\nbad=12a\nsize= 9 \nyes=True\none=1\nzero=0\n");
    TIniFile ini(tmp / "c.ini");
    EXPECT_EQ(ini.ReadInteger("T", "hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("T", "dollar", 0), 16);
    EXPECT_EQ(ini.ReadInteger("T", "bad", 8), 8);
    EXPECT_EQ(ini.ReadInteger("T", "size", 8), 9);
    EXPECT_EQ(ini.ReadInteger("T", "missing", 8), 8);
    EXPECT_TRUE(ini.ReadBool("T", "yes", true)); // not a number: the default
    EXPECT_FALSE(ini.ReadBool("T", "yes", false));
    EXPECT_TRUE(ini.ReadBool("T", "one", false));
    EXPECT_FALSE(ini.ReadBool("T", "zero", true));
}

TEST(MemIniFile, Utf16LanguageFileLookups) {
    TMemIniFile ini(kFixtures + "lang-utf16le.ini", TEncoding::Unicode);
    EXPECT_EQ(ini.ReadString("TRANSLATION", "CPU", ""), "Prozessor");
    EXPECT_EQ(ini.ReadString("translation", "newver", ""), "Eine neue Version ist verfügbar!");
    EXPECT_EQ(ini.ReadString("Translation", "; Zeilen der Ergebnisliste", "none"), "none");
    EXPECT_EQ(ini.ReadString("Translation", "tpm", "TPM 2.0"), "TPM 2.0");
    TStringList keys;
    ini.ReadSection("Translation", &keys);
    EXPECT_EQ(Lines(keys), (V{"LangCode", "cpu", "memory", "NewVer"}));
}

TEST(MemIniFile, MissingFileIsEmptyAndUpdateFileWritesIt) {
    TScratchDir tmp;
    String path = tmp / "new.ini";
    TMemIniFile ini(path, TEncoding::Unicode);
    EXPECT_EQ(ini.ReadString("A", "b", "d"), "d");
    ini.WriteString("A", "b", "ä");
    ini.WriteString("a", "B", "ö"); // same key
    EXPECT_FALSE(FileExists(path));
    ini.UpdateFile();
    EXPECT_EQ(ReadTestFile(tmp / "new.ini"), Utf16LEFileBytes(u"[A]\nb=ö\n\n"));
    TMemIniFile back(path);
    EXPECT_EQ(back.ReadString("A", "b", ""), "ö");
    TMemIniFile bad(tmp / "no/dir.ini");
    bad.WriteString("A", "b", "c");
    EXPECT_THROW(bad.UpdateFile(), EIniFileException);
}
