#include "common/PublicFuns.h"

#include "platform/rtl/Exceptions.h"
#include "support/ScopedEnv.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

// Polls for a file a detached child is expected to write.
bool WaitForFile(const std::string& Path) {
    for (int i = 0; i < 200; ++i) {
        if (std::filesystem::exists(Path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::vector<std::string> Lines(const std::string& Text) {
    std::vector<std::string> Out;
    size_t b = 0;
    while (b < Text.size()) {
        size_t e = Text.find('\n', b);
        if (e == std::string::npos) e = Text.size();
        Out.push_back(Text.substr(b, e - b));
        b = e + 1;
    }
    return Out;
}

class PublicFunsTools : public testing::Test {
protected:
    TScratchDir Tools, Runtime;
    TScopedEnv ToolPath{"TOLVIX_TOOL_PATH", Tools.Path()};
    TScopedEnv RuntimeDir{"XDG_RUNTIME_DIR", Runtime.Path()};

    // A tool that writes each argument on a line of its own into ArgsFile, then runs Tail.
    void ArgDumpTool(const std::string& Name, const std::string& Tail = "") {
        WriteScript(Tools.Path(), Name,
                    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + ArgsFile() + "'\n" + Tail);
    }
    std::string ArgsFile() const { return Tools / "args.txt"; }
};

} // namespace

TEST_F(PublicFunsTools, RunProcessAndWaitGivesExitCodeOrMinusOne) {
    WriteScript(Tools.Path(), "exits", "exit \"$1\"\n");
    EXPECT_EQ(RunProcessAndWait("exits 0", 0, 10000), 0);
    EXPECT_EQ(RunProcessAndWait("exits 7", 0, 10000), 7);
    EXPECT_EQ(RunProcessAndWait("no-such-tool-here 1", 0, 10000), -1);
    EXPECT_EQ(RunProcessAndWait("", 0, 10000), -1);
    // A line longer than the buffer is refused rather than cut.
    EXPECT_EQ(RunProcessAndWait("exits 0 " + std::string(510, 'x'), 0, 10000), -1);
    EXPECT_EQ(RunProcessAndWait("exits 0 " + std::string(504, 'x'), 0, 10000), 0);
}

TEST_F(PublicFunsTools, HiddenProcessOutputDoesNotReachOurs) {
    WriteScript(Tools.Path(), "noisy", "echo to-stdout\necho to-stderr >&2\n");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const Integer Hidden = RunProcessAndWait("noisy", 0, 10000);
    const Integer Shown = RunProcessAndWait("noisy", 1, 10000);
    const std::string Out = testing::internal::GetCapturedStdout();
    const std::string Err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Hidden, 0);
    EXPECT_EQ(Shown, 0);
    // Only the shown run writes, once to each stream.
    EXPECT_EQ(Out, "to-stdout\n");
    EXPECT_EQ(Err, "to-stderr\n");
}

TEST_F(PublicFunsTools, RunProcessAndWaitSplitsByWindowsRules) {
    ArgDumpTool("argdump");
    ASSERT_EQ(RunProcessAndWait(R"(argdump "a b" c\\"d e" f\"g "" h\i)", 0, 10000), 0);
    EXPECT_EQ(Lines(ReadTestFile(ArgsFile())),
              (std::vector<std::string>{"a b", "c\\d e", "f\"g", "", "h\\i"}));
}

TEST_F(PublicFunsTools, RunProcessAndWaitTimesOutWithoutEndingTheProcess) {
    const std::string Marker = Tools / "still-ran";
    WriteScript(Tools.Path(), "slow", "sleep 1\ntouch '" + Marker + "'\n");
    EXPECT_EQ(RunProcessAndWait("slow", 0, 50), WaitTimeoutResult);
    EXPECT_TRUE(WaitForFile(Marker)) << "the timed-out process was ended";
}

TEST_F(PublicFunsTools, RunPowerShellCommandLineAndCapture) {
    WriteTestFile(Tools / "out.bin",
                  Utf16LEFileBytes(u"\r\nPartitionStyle\r\n--------------\r\nGPT\r\n\r\n\r\n"));
    ArgDumpTool("powershell", "eval last=\\${$#}\ncp '" + (Tools / "out.bin") + "' \"$last\"\nexit 1\n");
    auto Result = RunPowerShell("Get-Partition -DriveLetter C | Get-Disk");
    ASSERT_NE(Result, nullptr);
    const String Capture = GetTempDir() + "zozuravod11.tmp";
    EXPECT_EQ(PowerShellCaptureFile(), Capture);
    EXPECT_EQ(Capture.rfind(Runtime.Path() + "/", 0), 0u);
    EXPECT_EQ(Lines(ReadTestFile(ArgsFile())),
              (std::vector<std::string>{"-Command", "Get-Partition", "-DriveLetter", "C", "|", "Get-Disk",
                                        "|", "Out-File", "-FilePath", Capture}));
    // The exit code does not matter; the capture does.
    ASSERT_EQ(Result->Count(), 6);
    EXPECT_EQ(Result->Strings(1), "PartitionStyle");
    EXPECT_EQ(Result->Strings(3), "GPT");
    String Last;
    ASSERT_TRUE(LastNonEmptyLine(*Result, Last));
    EXPECT_EQ(Last, "GPT");
}

TEST_F(PublicFunsTools, RunPowerShellFailures) {
    // Ran but left no capture file: reading it raises.
    WriteScript(Tools.Path(), "powershell", "echo oops >&2\nexit 1\n");
    EXPECT_THROW(RunPowerShell("$env:firmware_type"), Exception);
    // A capture without a byte-order mark is read as UTF-8.
    WriteScript(Tools.Path(), "powershell", "eval last=\\${$#}\nprintf 'UEFI\\n' > \"$last\"\n");
    auto Result = RunPowerShell("$env:firmware_type");
    ASSERT_NE(Result, nullptr);
    String Last;
    ASSERT_TRUE(LastNonEmptyLine(*Result, Last));
    EXPECT_EQ(Last, "UEFI");
}

TEST(PublicFuns, LastNonEmptyLine) {
    struct {
        const char* Text;
        const char* Expected; // nullptr: no answer
    } Cases[] = {
        {"PartitionStyle\n--------------\nGPT\n\n\n", "GPT"},
        {"  True \t\n \n", "True"},
        {"first\nsecond\n", "second"},
        {"", nullptr},
        {"\n \n\t\n", nullptr},
    };
    for (const auto& C : Cases) {
        TStringList L;
        L.SetText(C.Text);
        String Line = "untouched";
        EXPECT_EQ(LastNonEmptyLine(L, Line), C.Expected != nullptr) << C.Text;
        EXPECT_EQ(Line, C.Expected ? C.Expected : "untouched") << C.Text;
    }
}

TEST(PublicFuns, FormatByteSizeEnglishAndGerman) {
    const TFormatSettings En = TFormatSettings::Invariant();
    TFormatSettings De = TFormatSettings::Invariant();
    De.DecimalSeparator = ",";
    De.ThousandSeparator = ".";
    struct {
        Int64 Value;
        const char* English;
        const char* German;
    } Cases[] = {
        {-1, "-", "-"},
        {0, "0 Bytes", "0 Bytes"},
        {999, "999 Bytes", "999 Bytes"},
        {1023, "1,023 Bytes", "1.023 Bytes"}, // the pattern groups thousands here too
        {1024, "1.00 KB", "1,00 KB"},
        {1535, "1.50 KB", "1,50 KB"},
        {1048575, "1,024.00 KB", "1.024,00 KB"}, // rounds up within the KB range
        {1048576, "1.00 MB", "1,00 MB"},
        {17095188480ll, "15.92 GB", "15,92 GB"},
        {500107862016ll, "465.76 GB", "465,76 GB"},
        {1099511627776ll, "1.00 TB", "1,00 TB"},
        {-2, "-2 Bytes", "-2 Bytes"},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(FormatByteSize(C.Value, En), C.English) << C.Value;
        EXPECT_EQ(FormatByteSize(C.Value, De), C.German) << C.Value;
    }

    TFormatSettings Installed;
    if (TFormatSettings::TryCreate("de_DE.UTF-8", Installed)) {
        EXPECT_EQ(FormatByteSize(500107862016ll, Installed), "465,76 GB");
    }
}

TEST(PublicFuns, RegExprMatch) {
    struct {
        const char* Expression;
        const char* Text;
        const char* Expected;
    } Cases[] = {
        {R"((\d+\.+\d))", "WDDM 2.7", "2.7"},
        {R"((\d+\.+\d))", "WDDM 1.3", "1.3"},
        {R"((\d+\.+\d))", "WDDM 2.10", "2.1"},
        {R"((\d+\.+\d))", "Unknown", ""},
        {"(wddm)", "Driver WDDM 2", "WDDM"}, // letter case ignored
        {"(a+)", "aaa", "a"},                // repetition is lazy
        {"(a+?)", "aaa", "a"},
        {"(a{2,3})", "aaaa", "aa"},
        {"([a-z]+)", "abc", "a"},
        {"(x[+*]+)", "x+*+", "x+"}, // quantifier characters inside a class stay literal
        {R"((\+\d*))", "+123", "+"},
        {"(?:x)(y*)", "xyy", ""},
        {"a(b)?", "a", ""}, // group 1 did not take part
        {"abc", "abc", ""}, // no group
        {"(", "(", ""},     // not a valid expression
        {"(a", "a", ""},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(RegExprMatch(C.Expression, C.Text), C.Expected) << C.Expression << " on " << C.Text;
    // A huge text is searched at its start only and does not exhaust the stack.
    EXPECT_EQ(RegExprMatch(R"((\d+\.+\d))", std::string(1 << 20, '7')), "");
    EXPECT_EQ(RegExprMatch(R"((\d+\.+\d))", "WDDM 3.0" + std::string(1 << 20, ' ')), "3.0");
}

TEST(PublicFuns, SystemFolders) {
    TScratchDir Runtime;
    TScopedEnv Env("XDG_RUNTIME_DIR", Runtime.Path());
    const String Temp = GetTempDir();
    ASSERT_FALSE(Temp.empty());
    EXPECT_EQ(Temp.back(), '/');
    EXPECT_EQ(Temp.rfind(Runtime.Path() + "/", 0), 0u);
    EXPECT_EQ(ExtractFileDrive(GetWindowsDir()), "/");
    EXPECT_EQ(ExtractFileDrive("C:\\Windows"), "C:");
    EXPECT_EQ(ExtractFileDrive("relative/path"), "");
}

TEST(PublicFuns, FileExistsEx) {
    TScratchDir Dir;
    WriteTestFile(Dir / "here", "x");
    EXPECT_TRUE(FileExistsEx(Dir / "here"));
    EXPECT_TRUE(FileExistsEx(Dir.Path()));
    EXPECT_FALSE(FileExistsEx(Dir / "missing"));
    if (geteuid() == 0) GTEST_SKIP() << "access is never denied to root";
    std::filesystem::create_directory(Dir / "locked");
    WriteTestFile(Dir / "locked/inside", "x");
    std::filesystem::permissions(Dir / "locked", std::filesystem::perms::none);
    EXPECT_TRUE(FileExistsEx(Dir / "locked/inside"));
    EXPECT_TRUE(FileExistsEx(Dir / "locked/not-there-either")); // the test cannot tell
}

TEST(PublicFuns, GetAppVersionInfoReadsTheBuiltProgram) {
    const TFixedFileInfo Info = GetAppVersionInfo(std::string(TOLVIX_BIN_DIR) + "/tolvix");
    EXPECT_EQ(Info.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(Info.Major(), TOLVIX_VERSION_MAJOR);
    EXPECT_EQ(Info.Minor(), TOLVIX_VERSION_MINOR);
    EXPECT_EQ(Info.Release(), TOLVIX_VERSION_RELEASE);
    EXPECT_EQ(Info.Build(), TOLVIX_VERSION_BUILD);

    TScratchDir Dir;
    WriteTestFile(Dir / "plain.txt", "not a program");
    const TFixedFileInfo None = GetAppVersionInfo(Dir / "plain.txt");
    EXPECT_EQ(None.dwSignature, 0u);
    EXPECT_EQ(None.Major() + None.Minor() + None.Release() + None.Build(), 0);
    EXPECT_EQ(GetAppVersionInfo(Dir / "missing").dwFileVersionMS, 0u);
}

TEST_F(PublicFunsTools, OpenURLPassesOnlyWebAndFileAddresses) {
    const std::string Log = Tools / "opened.txt";
    WriteScript(Tools.Path(), "xdg-open", "printf '%s\\n' \"$1\" >> '" + Log + "'\n");
    for (const char* Dropped : {"", "   ", "mailto:someone@example.org", "javascript:alert(1)", "/etc/passwd",
                                "-h", "ftp://example.org/"})
        OpenURL(Dropped);
    OpenURL("https://example.org/help?id=3");
    ASSERT_TRUE(WaitForFile(Log));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Lines(ReadTestFile(Log)), (std::vector<std::string>{"https://example.org/help?id=3"}));
}
