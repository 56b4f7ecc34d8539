#include "probes/Probes.h"
#include "probes/Rules.h"
#include "support/ScopedEnv.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

class PowerShellProbes : public testing::Test {
protected:
    TScratchDir Tools, Runtime;
    TScopedEnv ToolPath{"TOLVIX_TOOL_PATH", Tools.Path()};
    TScopedEnv RuntimeDir{"XDG_RUNTIME_DIR", Runtime.Path()};

    // A powershell that logs its arguments and answers Output (UTF-16 with a mark) in the capture
    // file named by its last argument.
    void FakePowerShell(const std::string& Output) {
        // The answers are ASCII: widening each byte encodes them.
        WriteTestFile(Tools / "answer.bin", Utf16LEFileBytes(std::u16string(Output.begin(), Output.end())));
        WriteScript(Tools.Path(), "powershell",
                    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + (Tools / "args.txt") +
                        "'\neval last=\\${$#}\ncp '" + (Tools / "answer.bin") + "' \"$last\"\n");
    }
    // The command as PowerShell got it: the arguments between -Command and the Out-File pipe.
    std::string Command() {
        std::string Args = ReadTestFile(Tools / "args.txt");
        std::string Out;
        size_t b = Args.find('\n') + 1;
        const size_t e = Args.rfind("|\nOut-File\n");
        while (b < e) {
            size_t n = Args.find('\n', b);
            Out += (Out.empty() ? "" : " ") + Args.substr(b, n - b);
            b = n + 1;
        }
        return Out;
    }
};

} // namespace

TEST_F(PowerShellProbes, CommandsSent) {
    FakePowerShell("x\r\n");
    THardwareFacts F;
    ProbePartitionStyle(F);
    EXPECT_EQ(Command(), "Get-Partition -DriveLetter / | Get-Disk | Select-Object -Property PartitionStyle");
    ProbeFirmwareType(F);
    EXPECT_EQ(Command(), "$env:firmware_type");
    ProbeSecureBoot(F);
    EXPECT_EQ(Command(), "Confirm-SecureBootUEFI");
    EXPECT_EQ(PartitionStyleCommand("D"),
              "Get-Partition -DriveLetter D | Get-Disk | Select-Object -Property PartitionStyle");
}

TEST_F(PowerShellProbes, PartitionStyleAndFirmwareTakeTheLastLineWithText) {
    struct {
        const char* Output;
        const char* Expected;
    } Cases[] = {
        {"\r\nPartitionStyle\r\n--------------\r\nGPT\r\n\r\n\r\n", "GPT"},
        {"MBR", "MBR"},
        {"  Legacy  \r\n", "Legacy"},
        {"", ""},
        {"\r\n\r\n", ""},
    };
    for (const auto& C : Cases) {
        FakePowerShell(C.Output);
        THardwareFacts F;
        ProbePartitionStyle(F);
        EXPECT_EQ(F.FPartType, C.Expected) << C.Output;
        ProbeFirmwareType(F);
        EXPECT_EQ(F.FBootType, C.Expected) << C.Output;
    }
}

TEST_F(PowerShellProbes, SecureBootState) {
    struct {
        const char* Output;
        Integer State;
    } Cases[] = {
        {"True\r\n", 0},
        {"TRUE", 0},
        {"false\r\n\r\n", 1},
        {"False", 1},
        {"", 2},
        {"Cmdlet not supported", 2},
        {"True\r\nFalse\r\n", 1},
    };
    for (const auto& C : Cases) {
        FakePowerShell(C.Output);
        THardwareFacts F;
        ProbeSecureBoot(F);
        EXPECT_EQ(F.FSecureBoot, C.State) << C.Output;
    }
}

TEST_F(PowerShellProbes, NoCaptureFileRaises) {
    WriteScript(Tools.Path(), "powershell", "exit 1\n");
    THardwareFacts F;
    EXPECT_ANY_THROW(ProbePartitionStyle(F));
}
