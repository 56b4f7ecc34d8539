#include "platform/rtl/Classes.h"

#include "support/ScratchDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

std::vector<String> Lines(const TStrings& l) {
    std::vector<String> r;
    for (Integer i = 0; i < l.Count(); ++i)
        r.push_back(l[i]);
    return r;
}

using V = std::vector<String>;

} // namespace

TEST(StringList, EditingAndLookup) {
    TStringList l;
    EXPECT_EQ(l.Add("Memory"), 0);
    EXPECT_EQ(l.Add("Storage"), 1);
    l.Insert(0, "Processor");
    l.Insert(3, "TPM");
    EXPECT_EQ(Lines(l), (V{"Processor", "Memory", "Storage", "TPM"}));
    l.Delete(1);
    EXPECT_EQ(Lines(l), (V{"Processor", "Storage", "TPM"}));
    EXPECT_EQ(l.IndexOf("storage"), 1); // case-insensitive unless asked
    EXPECT_EQ(l.IndexOf("Missing"), -1);
    l.SetCaseSensitive(true);
    EXPECT_EQ(l.IndexOf("storage"), -1);
    l.Move(0, 2);
    EXPECT_EQ(Lines(l), (V{"Storage", "TPM", "Processor"}));
    EXPECT_THROW(l.Delete(3), EListError);
    EXPECT_THROW(l.Insert(5, "x"), EListError);
    EXPECT_THROW(l.Strings(-1), EListError);
    l.Clear();
    EXPECT_EQ(l.Count(), 0);
}

TEST(StringList, SortedListsKeepOrderAndHandleDuplicates) {
    TStringList l;
    l.SetSorted(true);
    for (const char* s : {"delta", "Alpha", "charlie", "bravo", "alpha"})
        l.Add(s);
    EXPECT_EQ(Lines(l), (V{"Alpha", "bravo", "charlie", "delta"})); // dupIgnore, case-insensitive
    Integer at;
    EXPECT_TRUE(l.Find("CHARLIE", at));
    EXPECT_EQ(at, 2);
    EXPECT_FALSE(l.Find("beta", at));
    EXPECT_EQ(at, 1);
    EXPECT_THROW(l.Insert(0, "x"), EListError);
    l.SetDuplicates(dupError);
    EXPECT_THROW(l.Add("Bravo"), EListError);
    l.SetDuplicates(dupAccept);
    l.Add("Bravo");
    EXPECT_EQ(l.Count(), 5);
}

TEST(StringList, TextJoinsAndSplitsLines) {
    TStringList l;
    l.SetText("one\r\ntwo\nthree\rfour\n\nsix\r\n");
    EXPECT_EQ(Lines(l), (V{"one", "two", "three", "four", "", "six"}));
    EXPECT_EQ(l.Text(), "one\ntwo\nthree\nfour\n\nsix\n");
    l.SetLineBreak("\r\n");
    l.SetText("a\nb");
    EXPECT_EQ(l.Text(), "a\r\nb\r\n");
    l.SetTrailingLineBreak(false);
    EXPECT_EQ(l.Text(), "a\r\nb");
    l.SetText("");
    EXPECT_EQ(l.Count(), 0);
    l.SetText("\n");
    EXPECT_EQ(Lines(l), (V{""}));
}

TEST(StringList, DelimitedTextSplitsLikeTheFramework) {
    struct Case {
        const char* text;
        char delimiter;
        bool strict;
        V want;
    } cases[] = {
        {"a,b c,,d", ',', false, {"a", "b", "c", "", "d"}},
        {"  a , b  ", ',', false, {"a", "b"}},
        {"\"x y\",\"say \"\"hi\"\"\",z", ',', false, {"x y", "say \"hi\"", "z"}},
        {"a,", ',', false, {"a", ""}},
        {"0409|0809", '|', false, {"0409", "0809"}},
        {"a b|c d| e", '|', true, {"a b", "c d", " e"}},
        {"a,,b", ',', true, {"a", "", "b"}},
        {"\"q|r\"|s", '|', true, {"q|r", "s"}},
        {"\"open", ',', false, {"open"}},
        {"", ',', false, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        TStringList l;
        l.SetDelimiter(c.delimiter);
        l.SetStrictDelimiter(c.strict);
        l.SetDelimitedText(c.text);
        EXPECT_EQ(Lines(l), c.want);
    }
}

TEST(StringList, DelimitedTextQuotesWhatWouldNotSurviveASplit) {
    TStringList l;
    for (const char* s : {"plain", "with space", "say \"hi\"", "a,b", ""})
        l.Add(s);
    EXPECT_EQ(l.CommaText(), "plain,\"with space\",\"say \"\"hi\"\"\",\"a,b\",");
    TStringList back;
    back.SetCommaText(l.CommaText());
    // The empty last piece comes back through the trailing delimiter.
    EXPECT_EQ(Lines(back), Lines(l));
    l.SetStrictDelimiter(true);
    l.SetDelimiter('|');
    EXPECT_EQ(l.DelimitedText(), "plain|with space|\"say \"\"hi\"\"\"|a,b|");
}

TEST(StringList, NamesAndValues) {
    TStringList l;
    l.SetText("Language=English\nchecktag\ncheckday=1/2/2026\n");
    EXPECT_EQ(l.Names(0), "Language");
    EXPECT_EQ(l.Names(1), "");
    EXPECT_EQ(l.Values("LANGUAGE"), "English");
    EXPECT_EQ(l.ValueFromIndex(2), "1/2/2026");
    l.SetValues("Language", "Deutsch");
    l.SetValues("new", "1");
    EXPECT_EQ(Lines(l), (V{"Language=Deutsch", "checktag", "checkday=1/2/2026", "new=1"}));
    l.SetValues("checkday", "");
    EXPECT_EQ(l.IndexOfName("checkday"), -1);
}

TEST(StringList, ChangeEventsAreBatchedByUpdates) {
    TStringList l;
    int changes = 0;
    l.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &l);
        ++changes;
    };
    l.Add("a");
    EXPECT_EQ(changes, 1);
    l.BeginUpdate();
    l.Add("b");
    l.Add("c");
    l.Delete(0);
    EXPECT_EQ(changes, 1);
    l.EndUpdate();
    EXPECT_EQ(changes, 2);
    l.SetText("x\ny");
    EXPECT_EQ(changes, 3);
}

TEST(StringList, OwnedObjectsAreFreedWithTheirLines) {
    struct TCounted : TObject {
        int* alive;
        explicit TCounted(int* a) : alive(a) { ++*alive; }
        ~TCounted() override { --*alive; }
    };
    int alive = 0;
    {
        TStringList l(true);
        l.AddObject("a", new TCounted(&alive));
        l.AddObject("b", new TCounted(&alive));
        l.AddObject("c", new TCounted(&alive));
        l.Delete(0);
        EXPECT_EQ(alive, 2);
        l.SetObjects(0, new TCounted(&alive));
        EXPECT_EQ(alive, 2);
    }
    EXPECT_EQ(alive, 0);
}

TEST(StringList, AssignCopiesAndRefusesForeignClasses) {
    TStringList a, b;
    a.SetText("x\ny");
    b.Assign(&a);
    EXPECT_EQ(Lines(b), (V{"x", "y"}));
    struct TOther : TPersistent {};
    TOther other;
    try {
        b.Assign(&other);
        ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TOther to a TStringList");
    }
}

// ---- loading and saving -------------------------------------------------------------------------

TEST(StringListFiles, ByteOrderMarkDecidesTheEncoding) {
    TScratchDir tmp;
    struct Case {
        const char* name;
        std::string bytes;
        TEncoding detected;
    } cases[] = {
        {"le.txt",
         std::string("\xFF\xFE"
                     "A\0\xE4\0\r\0\n\0B\0",
                     12),
         TEncoding::Unicode},
        {"be.txt", std::string("\xFE\xFF\0A\0\xE4\0\n\0B", 10), TEncoding::BigEndianUnicode},
        {"bom8.txt",
         "\xEF\xBB\xBF"
         "A\xC3\xA4\rB",
         TEncoding::UTF8},
        {"plain.txt", "A\xC3\xA4\nB\n", TEncoding::Default},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTestFile(tmp / c.name, c.bytes);
        TStringList l;
        l.LoadFromFile(tmp / c.name);
        EXPECT_EQ(Lines(l), (V{"Aä", "B"}));
        EXPECT_EQ(l.Encoding(), c.detected);
    }
}

TEST(StringListFiles, ExplicitEncodingOverridesDetectionAndSkipsOwnMark) {
    TScratchDir tmp;
    WriteTestFile(tmp / "nobom.txt", std::string("H\0i\0", 4));
    WriteTestFile(tmp / "bom.txt", std::string("\xFF\xFEH\0i\0", 6));
    for (const char* n : {"nobom.txt", "bom.txt"}) {
        TStringList l;
        l.LoadFromFile(tmp / n, TEncoding::Unicode);
        EXPECT_EQ(Lines(l), (V{"Hi"})) << n;
    }
}

TEST(StringListFiles, SaveWritesTheChosenEncodingAndRoundTrips) {
    TScratchDir tmp;
    TStringList l;
    l.SetLineBreak("\r\n");
    l.Add("[Translation]");
    l.Add("cpu=Prozessor ä");
    l.SaveToFile(tmp / "u16.ini", TEncoding::Unicode);
    std::string bytes = ReadTestFile(tmp / "u16.ini");
    EXPECT_EQ(bytes, Utf16LEFileBytes(u"[Translation]\r\ncpu=Prozessor ä\r\n"));
    l.SaveToFile(tmp / "u8.ini");
    EXPECT_EQ(ReadTestFile(tmp / "u8.ini"), "[Translation]\r\ncpu=Prozessor \xC3\xA4\r\n");
    l.SaveToFile(tmp / "u8bom.ini", TEncoding::UTF8);
    EXPECT_EQ(ReadTestFile(tmp / "u8bom.ini").substr(0, 3), "\xEF\xBB\xBF");

    TStringList back;
    back.LoadFromFile(tmp / "u16.ini");
    EXPECT_EQ(Lines(back), Lines(l));
    back.Add("more");
    back.SaveToFile(tmp / "u16.ini"); // keeps the encoding it was read with
    EXPECT_EQ(ReadTestFile(tmp / "u16.ini").substr(0, 2), "\xFF\xFE");
}

TEST(StringListFiles, MissingFileRaises) {
    TStringList l;
    EXPECT_THROW(l.LoadFromFile("/nonexistent/dir/file.txt"), EFOpenError);
    EXPECT_THROW(l.SaveToFile("/nonexistent/dir/file.txt"), EFCreateError);
}
