#include "platform/sys/support/SysTestSupport.h"
#include "support/ScopedEnv.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const char* const SecureBootVar = "/sys/firmware/efi/efivars/SecureBoot-8be4df61-93ca-11d2-aa0d-00e098032b8c";

std::vector<String> PartitionCommand(const String& Letter) {
    return {"Get-Partition", "-DriveLetter", Letter,          "|", "Get-Disk", "|",
            "Select-Object", "-Property",    "PartitionStyle"};
}

// powershell -Command <words> | Out-File -FilePath <file>, split as the caller splits the line.
TRunResult RunToFile(const std::vector<String>& Command, const String& File) {
    std::vector<String> argv = {ToolPath("powershell"), "-Command"};
    argv.insert(argv.end(), Command.begin(), Command.end());
    for (const char* w : {"|", "Out-File", "-FilePath"})
        argv.push_back(w);
    argv.push_back(File);
    return RunCaptured(argv);
}

String Utf16File(const String& Text) {
    String out = "\xFF\xFE";
    for (char c : Text) {
        out += c;
        out += '\0';
    }
    return out;
}

const String GptTable = "\r\nPartitionStyle\r\n--------------\r\nGPT\r\n\r\n\r\n";
const String MbrTable = "\r\nPartitionStyle\r\n--------------\r\nMBR\r\n\r\n\r\n";

} // namespace

TEST(PowerShellTool, AnswersTheThreeCommandsOnEachMachine) {
    struct {
        const char* Machine;
        std::vector<String> Command;
        String Output; // decoded text; empty with Error set means the command fails
        const char* Error;
    } cases[] = {
        {"uefi-secureboot-tpm2", PartitionCommand("/"), GptTable, nullptr},
        {"uefi-secureboot-tpm2", {"$env:firmware_type"}, "UEFI\r\n", nullptr},
        {"uefi-secureboot-tpm2", {"Confirm-SecureBootUEFI"}, "True\r\n", nullptr},
        {"legacy-notpm", PartitionCommand("/"), MbrTable, nullptr},
        {"legacy-notpm", {"$env:firmware_type"}, "Legacy\r\n", nullptr},
        {"legacy-notpm", {"Confirm-SecureBootUEFI"}, "", "Cmdlet not supported on this platform"},
        {"tpm12", PartitionCommand("/"), GptTable, nullptr}, // from the disk image through libblkid
        {"tpm12", {"Confirm-SecureBootUEFI"}, "False\r\n", nullptr},
        {"arm64", PartitionCommand("/"), GptTable, nullptr},
        {"arm64", {"$ENV:Firmware_Type"}, "UEFI\r\n", nullptr},
        {"arm64", {"confirm-securebootuefi"}, "True\r\n", nullptr},
    };
    TScratchDir out;
    for (auto& c : cases) {
        SCOPED_TRACE(String(c.Machine) + ": " + c.Command[0]);
        TScopedEnv root("TOLVIX_SYSROOT", MachineFixture(c.Machine));
        String file = out / "zozuravod11.tmp";
        WriteTestFile(file, "stale answer from an earlier command");
        TRunResult r = RunToFile(c.Command, file);
        // Out-File leaves the mark alone when the command fails: no answer, and not the stale one.
        EXPECT_EQ(ReadTestFile(file), Utf16File(c.Output));
        if (c.Error) {
            EXPECT_NE(r.ExitCode, 0);
            EXPECT_NE(r.Err.find(c.Error), String::npos) << r.Err;
        } else {
            EXPECT_EQ(r.ExitCode, 0) << r.Err;
            EXPECT_EQ(r.Err, "");
        }
        EXPECT_EQ(r.Out, "") << "with Out-File nothing goes to the console";
    }
}

TEST(PowerShellTool, PartitionStyleFailsWhenTheDiskCannotBeTold) {
    struct {
        const char* What;
        void (*Change)(const String& Root);
        std::vector<String> Command;
    } cases[] = {
        {"no udev data and no readable disk",
         [](const String& r) { ::unlink((r + "/run/udev/data/b8:0").c_str()); }, PartitionCommand("/")},
        {"a table type we do not map",
         [](const String& r) { WriteTestFile(r + "/run/udev/data/b8:0", "E:ID_PART_TABLE_TYPE=atari\n"); },
         PartitionCommand("/")},
        {"nothing mounted there", [](const String&) {}, PartitionCommand("/srv")},
        {"a Windows drive letter", [](const String&) {}, PartitionCommand("C")},
        {"no mount table", [](const String& r) { ::unlink((r + "/proc/self/mountinfo").c_str()); },
         PartitionCommand("/")},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.What);
        TScratchDir dir;
        String root = CopyMachine("uefi-secureboot-tpm2", dir);
        c.Change(root);
        TScopedEnv env("TOLVIX_SYSROOT", root);
        TRunResult r = RunToFile(c.Command, dir / "out.tmp");
        EXPECT_NE(r.ExitCode, 0);
        EXPECT_NE(r.Err.find("Get-Partition"), String::npos) << r.Err;
        EXPECT_EQ(ReadTestFile(dir / "out.tmp"), "\xFF\xFE") << "never RAW or a guess";
    }
}

TEST(PowerShellTool, SecureBootVariableStates) {
    struct {
        const char* What;
        std::optional<String> Var;
        const char* Output;
    } cases[] = {{"on", String("\x06\0\0\0\x01", 5), "True\r\n"},
                 {"off", String("\x06\0\0\0\x00", 5), "False\r\n"},
                 {"cut short", String("\x06\0\0\0", 4), nullptr},
                 {"missing", std::nullopt, nullptr}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.What);
        TScratchDir dir;
        String root = CopyMachine("uefi-secureboot-tpm2", dir);
        if (c.Var)
            WriteTestFile(root + SecureBootVar, *c.Var);
        else
            ::unlink((root + SecureBootVar).c_str());
        TScopedEnv env("TOLVIX_SYSROOT", root);
        TRunResult r = RunToFile({"Confirm-SecureBootUEFI"}, dir / "out.tmp");
        if (c.Output) {
            EXPECT_EQ(r.ExitCode, 0);
            EXPECT_EQ(ReadTestFile(dir / "out.tmp"), Utf16File(c.Output));
        } else {
            EXPECT_NE(r.ExitCode, 0);
            EXPECT_NE(r.Err.find("Variable is currently undefined"), String::npos) << r.Err;
        }
    }
}

TEST(PowerShellTool, AnythingElseIsRefusedWithoutWritingAFile) {
    std::vector<std::vector<String>> argvs = {
        {},
        {"-Command"},
        {"-Command", "Get-Process", "|", "Out-File", "-FilePath", "F"},
        {"-Command", "Remove-Item", "-Recurse", "/", "|", "Out-File", "-FilePath", "F"},
        {"-Command", "Get-Partition", "-DriveLetter", "/", "|", "Out-File", "-FilePath", "F"},
        {"-Command", "$env:firmware_type;", "Get-Process", "|", "Out-File", "-FilePath", "F"},
        {"-Command", "$env:PATH", "|", "Out-File", "-FilePath", "F"},
        {"-Command", "|", "Out-File", "-FilePath", "F"},
        {"-File", "script.ps1"},
        {"-Command", "$env:firmware_type", "|", "Out-File"},
        {"-Command", "$env:firmware_type", "|", "Set-Content", "F"},
    };
    TScopedEnv root("TOLVIX_SYSROOT", MachineFixture("uefi-secureboot-tpm2"));
    for (auto& a : argvs) {
        TScratchDir dir;
        std::vector<String> argv = {ToolPath("powershell")};
        for (const String& w : a)
            argv.push_back(w == "F" ? dir / "out.tmp" : w);
        SCOPED_TRACE(testing::PrintToString(a));
        TRunResult r = RunCaptured(argv);
        EXPECT_NE(r.ExitCode, 0);
        EXPECT_FALSE(r.Err.empty());
        EXPECT_EQ(r.Out, "");
        EXPECT_FALSE(Exists(dir / "out.tmp"));
    }
}

TEST(PowerShellTool, CommandGivenAsOneArgumentAndPrintedWithoutOutFile) {
    TScopedEnv root("TOLVIX_SYSROOT", MachineFixture("legacy-notpm"));
    TRunResult r =
        RunCaptured({ToolPath("powershell"), "-NoProfile", "-Command",
                     "Get-Partition -DriveLetter / | Get-Disk | Select-Object -Property PartitionStyle"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, "\nPartitionStyle\n--------------\nMBR\n\n\n");
}

TEST(PowerShellTool, ThisMachinesFirmwareType) {
    TScopedEnv root("TOLVIX_SYSROOT", std::nullopt);
    TRunResult r = RunCaptured({ToolPath("powershell"), "-Command", "$env:firmware_type"});
    EXPECT_EQ(r.ExitCode, 0);
    struct stat st {};
    EXPECT_EQ(r.Out, ::stat("/sys/firmware/efi", &st) == 0 ? "UEFI\n" : "Legacy\n");
}
