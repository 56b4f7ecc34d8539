#include "platform/rtl/SysUtils.h"

#include "support/ScratchDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(Trim, RemovesBlanksAndControlCharactersOnly) {
    EXPECT_EQ(Trim(" \t\r\n\x01 GPT \x1f\x7f"), "GPT \x1f\x7f");
    EXPECT_EQ(Trim("\x1F\x20x\x01"), "x");
    EXPECT_EQ(TrimLeft("  a b  "), "a b  ");
    EXPECT_EQ(TrimRight("  a b \n"), "  a b");
    EXPECT_EQ(Trim(" \t "), "");
    // A non-breaking space (UTF-8 C2 A0) is text, not blank.
    EXPECT_EQ(Trim("\xC2\xA0x"), "\xC2\xA0x");
}

TEST(CaseFunctions, AsciiOnlyVersusUnicode) {
    EXPECT_EQ(UpperCase("gpt-ä"), "GPT-ä");
    EXPECT_EQ(LowerCase("MBR-Ä"), "mbr-Ä");
    EXPECT_TRUE(SameText("Translation", "TRANSLATION"));
    EXPECT_FALSE(SameText("Ä", "ä"));
    EXPECT_TRUE(AnsiSameText("Ärger", "äRGER"));
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    EXPECT_GT(CompareText("abcd", "ABC"), 0);
    EXPECT_EQ(CompareText("", ""), 0);
}

TEST(StringReplace, FlagsDecideHowManyAndCase) {
    EXPECT_EQ(StringReplace("a-b-c", "-", "+"), "a+b-c");
    EXPECT_EQ(StringReplace("a-b-c", "-", "+", rfReplaceAll), "a+b+c");
    EXPECT_EQ(StringReplace("xAx", "a", "bb", rfReplaceAll), "xAx");
    EXPECT_EQ(StringReplace("xAxa", "a", "bb", rfReplaceAll | rfIgnoreCase), "xbbxbb");
    EXPECT_EQ(StringReplace("aaa", "aa", "a", rfReplaceAll), "aa"); // no rescanning of the output
    EXPECT_EQ(StringReplace("abc", "", "x", rfReplaceAll), "abc");
}

TEST(IntConversion, ValidTexts) {
    struct Case {
        const char* text;
        Integer value;
    } cases[] = {{"0", 0},
                 {"-12", -12},
                 {"+7", 7},
                 {"  42", 42},
                 {"$FF", 255},
                 {"0x1f", 31},
                 {"2147483647", INT32_MAX},
                 {"-2147483648", INT32_MIN},
                 {"$FFFFFFFF", -1}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToInt(c.text), c.value);
    }
}

TEST(IntConversion, InvalidTextsRaiseWithTheText) {
    for (const char* bad :
         {"", " ", "12 ", "1.5", "abc", "2147483648", "-2147483649", "$", "0x", "--1", "1e3"}) {
        SCOPED_TRACE(bad);
        try {
            StrToInt(bad);
            ADD_FAILURE() << "no exception";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), String("'") + bad + "' is not a valid integer value");
        }
        EXPECT_EQ(StrToIntDef(bad, -99), -99);
    }
    EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
    EXPECT_EQ(StrToInt64Def("x", 5), 5);
}

TEST(IntConversion, ToText) {
    EXPECT_EQ(IntToStr(-1234567890123LL), "-1234567890123");
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(0x12345, 2), "12345");
    EXPECT_EQ(IntToHex(-1, 1), "FFFFFFFF");
    EXPECT_EQ(IntToHex(Int64(-1), 1), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(IntToHex(Word(0x409), 4), "0409");
}

TEST(Format, SpecifiersWidthsAndPrecision) {
    const auto fs = TFormatSettings::Invariant();
    struct Case {
        String got, want;
    } cases[] = {
        {Format("%s %d(bit) %d(MHz) %d(Cores)", {"Ryzen", 64, 3600, 8}, fs),
         "Ryzen 64(bit) 3600(MHz) 8(Cores)"},
        {Format("Tolvix - %d.%d.%d.%d", {1, 0, 0, 1}, fs), "Tolvix - 1.0.0.1"},
        {Format("[%5d|%-5d|%.3d|%5.3d]", {42, 42, 7, -7}, fs), "[   42|42   |007| -007]"},
        {Format("%x %X %.4x", {255, 255, 26}, fs), "FF FF 001A"},
        {Format("%u", {-1}, fs), "4294967295"},
        {Format("[%6s|%-6s|%.2s]", {"ab", "ab", "xyz"}, fs), "[    ab|ab    |xy]"},
        {Format("%.2f %f %.0f", {2.675, 1.5, 2.5}, fs), "2.68 1.50 3"},
        {Format("%n", {1234567.891}, fs), "1,234,567.89"},
        {Format("100%% %s", {String("done")}, fs), "100% done"},
        {Format("%1:s %0:s", {"a", "b"}, fs), "b a"},
        {Format("%*d", {4, 7}, fs), "   7"},
        {Format("%s %s", {true, 12}, fs), "True 12"},
        {Format("%.1s", {"äb"}, fs), "ä"}, // precision counts characters, not bytes
    };
    for (auto& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(Format, FloatsFollowTheGivenSettings) {
    TFormatSettings de;
    de.DecimalSeparator = ",";
    de.ThousandSeparator = ".";
    EXPECT_EQ(Format("%.2f / %n", {1.5, 12345.0}, de), "1,50 / 12.345,00");
}

TEST(Format, BadSpecifiersAndMissingArgumentsRaise) {
    EXPECT_THROW(Format("%d", {"text"}), EConvertError);
    EXPECT_THROW(Format("%f", {3}), EConvertError);
    EXPECT_THROW(Format("%s %s", {"one"}), EConvertError);
    EXPECT_THROW(Format("%q", {1}), EConvertError);
    EXPECT_THROW(Format("50%", {}), EConvertError);
}

TEST(Utf16, DecodesBothByteOrdersAndReplacesBrokenInput) {
    // "Aä€😀" in UTF-16 LE and BE
    const unsigned char le[] = {0x41, 0, 0xE4, 0, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE};
    const unsigned char be[] = {0, 0x41, 0, 0xE4, 0x20, 0xAC, 0xD8, 0x3D, 0xDE, 0x00};
    EXPECT_EQ(Utf16LEToUtf8(le, sizeof le), "Aä€😀");
    EXPECT_EQ(Utf16BEToUtf8(be, sizeof be), "Aä€😀");
    const unsigned char lone[] = {0x3D, 0xD8, 0x41, 0x00, 0x42}; // high surrogate, 'A', odd byte
    EXPECT_EQ(Utf16LEToUtf8(lone, sizeof lone), "\xEF\xBF\xBD"
                                                "A\xEF\xBF\xBD");
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16LE("Aä€😀")), "Aä€😀");
    EXPECT_EQ(Utf8ToUtf16LE("😀").size(), 2u);
}

TEST(Utf8, CountsCodePointsAndCleansMalformedBytes) {
    EXPECT_EQ(Utf8Length("Aä€😀"), 4u);
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF", 2));     // overlong '/'
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80", 3)); // encoded surrogate
    EXPECT_TRUE(IsValidUtf8("\xEF\xBF\xBD", 3));
    EXPECT_EQ(SanitizeUtf8("a\xFF"
                           "b",
                           3),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(Utf32ToUtf8(Utf8ToUtf32("x😀y")), "x😀y");
}

TEST(Paths, SplittingAndJoining) {
    EXPECT_EQ(ExtractFilePath("/opt/tolvix/Languages/English.ini"), "/opt/tolvix/Languages/");
    EXPECT_EQ(ExtractFileDir("/opt/tolvix/config.ini"), "/opt/tolvix");
    EXPECT_EQ(ExtractFileDir("/config.ini"), "/");
    EXPECT_EQ(ExtractFileName("/opt/tolvix/config.ini"), "config.ini");
    EXPECT_EQ(ExtractFileExt("/a.b/c"), "");
    EXPECT_EQ(ExtractFileExt("English.ini"), ".ini");
    EXPECT_EQ(ChangeFileExt("/a.b/c", ".ini"), "/a.b/c.ini");
    EXPECT_EQ(ChangeFileExt("skin.qvd", ""), "skin");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp"), "/tmp/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp/"), "/tmp/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/tmp/"), "/tmp");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
    EXPECT_EQ(ExpandFileName("/a/b/../c/./d"), "/a/c/d");
}

TEST(Files, ExistenceCreationDeletionAndListing) {
    TScratchDir tmp;
    String deep = tmp / "x/y/z";
    EXPECT_FALSE(DirectoryExists(deep));
    EXPECT_TRUE(ForceDirectories(deep));
    EXPECT_TRUE(DirectoryExists(deep));
    EXPECT_FALSE(FileExists(deep)); // a folder is no file
    WriteTestFile(tmp / "x/English.ini", "a");
    WriteTestFile(tmp / "x/Deutsch.ini", "bb");
    WriteTestFile(tmp / "x/notes.txt", "c");
    WriteTestFile(tmp / "x/.hidden.ini", "h");
    std::filesystem::create_symlink("English.ini", tmp / "x/Link.ini");
    ASSERT_TRUE(ForceDirectories(tmp / "x/folder.ini"));
    EXPECT_TRUE(FileExists(tmp / "x/English.ini"));
    EXPECT_EQ(FileSizeOf(tmp / "x/Deutsch.ini"), 2);

    auto list = [&](Integer attr) {
        std::vector<String> names;
        TSearchRec sr;
        if (FindFirst(tmp / "x/*.ini", attr, sr) == 0) {
            do
                names.push_back(sr.Name);
            while (FindNext(sr) == 0);
        }
        FindClose(sr);
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(list(faAnyFile),
              (std::vector<String>{".hidden.ini", "Deutsch.ini", "English.ini", "Link.ini", "folder.ini"}));
    EXPECT_EQ(list(0), (std::vector<String>{"Deutsch.ini", "English.ini", "Link.ini"}));

    EXPECT_TRUE(DeleteFile(tmp / "x/notes.txt"));
    EXPECT_FALSE(DeleteFile(tmp / "x/notes.txt"));
    EXPECT_FALSE(DeleteFile(deep)); // folders are not deleted as files
}
