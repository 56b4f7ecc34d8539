// The built program, run as a user runs it, against fixture machines.
#include "support/ProcessTable.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <sstream>
#include <sys/wait.h>

namespace {

struct TResult {
    int Status = -1;
    std::string Out, Err;
};

// Runs Program with Args under a clean environment of our choosing.
TResult RunProgram(const std::string& Program, const std::string& Args, const std::string& Env) {
    TScratchDir Io;
    const std::string Cmd = "env -i PATH=/usr/bin:/bin LANG=C.UTF-8 XDG_RUNTIME_DIR='" + Io.Path() + "' " +
                            Env + " '" + Program + "' " + Args + " >'" + (Io / "out") + "' 2>'" +
                            (Io / "err") + "'";
    const int Raw = std::system(Cmd.c_str());
    TResult R;
    R.Status = WIFEXITED(Raw) ? WEXITSTATUS(Raw) : -1;
    R.Out = ReadTestFile(Io / "out");
    R.Err = ReadTestFile(Io / "err");
    return R;
}

const std::string Tolvix = std::string(TOLVIX_BIN_DIR) + "/tolvix";

std::string Machine(const std::string& Name) {
    return "TOLVIX_SYSROOT='" + MachineFixture(Name) + "' TOLVIX_TOOL_PATH='" + TOLVIX_BIN_DIR + "'";
}

std::vector<std::string> SortedLines(const std::string& Text) {
    std::vector<std::string> Out;
    std::istringstream In(Text);
    for (std::string L; std::getline(In, L);)
        Out.push_back(L);
    std::sort(Out.begin(), Out.end());
    return Out;
}

std::vector<int> Codes(const std::string& Json) {
    std::vector<int> Out;
    const auto Doc = nlohmann::json::parse(Json);
    for (const auto& Row : Doc.at("rows"))
        Out.push_back(Row.at("code"));
    return Out;
}

} // namespace

TEST(Program, JudgesFixtureMachines) {
    struct {
        const char* Machine;
        int Status;
        std::vector<int> Codes;
    } Cases[] = {
        {"uefi-secureboot-tpm2", 0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"legacy-notpm", 1, {-2, 0, 0, 7, 16, 10, 0, 13}},
        {"tpm12", 1, {-2, 0, 0, 0, 0, 0, 12, 15}},
        // Graphics cards whose last Windows drivers stop at DirectX 10 and 11.
        {"intel-desktop", 1, {0, 0, 0, 0, 0, 0, 11, 0}},
        {"amd-desktop", 1, {0, 0, 0, 0, 0, 0, 11, 0}},
        {"arm-board", 1, {-3, 0, 0, 0, 0, 0, 12, 13}},
    };
    for (const auto& C : Cases) {
        const TResult R = RunProgram(Tolvix, "--json --lang English", Machine(C.Machine));
        EXPECT_EQ(R.Status, C.Status) << C.Machine << "\n" << R.Err;
        EXPECT_EQ(Codes(R.Out), C.Codes) << C.Machine;
    }
}

TEST(Program, TextReportOfAMachine) {
    const TResult R = RunProgram(Tolvix, "--report --lang English", Machine("uefi-secureboot-tpm2"));
    EXPECT_EQ(R.Status, 0) << R.Err;
    EXPECT_NE(R.Out.find("Intel(R) Core(TM) i3-10100 CPU @ 3.60GHz 64(bit)"), std::string::npos) << R.Out;
    EXPECT_NE(R.Out.find("/ 256.00 GB(476.94 GB)"), std::string::npos) << R.Out;
    EXPECT_NE(R.Out.find("16.00 GB"), std::string::npos) << R.Out;
    // Without options it does the same; only the graphics row may come at another place.
    EXPECT_EQ(SortedLines(RunProgram(Tolvix, "--lang English", Machine("uefi-secureboot-tpm2")).Out),
              SortedLines(R.Out));
}

TEST(Program, APartlyDescribedMachineLeavesNeutralFactsForTheRules) {
    const std::string Env = "TOLVIX_SYSROOT='" + std::string(TOLVIX_FIXTURES) +
                            "/probes/machines/truncated-cpuinfo' TOLVIX_TOOL_PATH='" + TOLVIX_BIN_DIR + "'";
    const TResult R = RunProgram(Tolvix, "--json --lang English", Env);
    // Every row is decided, by its rule on the neutral facts; none is left waiting.
    EXPECT_EQ(R.Status, 1) << R.Err;
    EXPECT_EQ(Codes(R.Out), (std::vector<int>{3, 8, 9, 7, 16, 10, 12, 13}));
}

TEST(Program, MissingToolsLeaveTheirRowsNeutral) {
    // A copy of the program in a folder of its own, so no stand-in tool lies beside it or on PATH.
    TScratchDir Alone, NoTools;
    std::filesystem::copy_file(Tolvix, Alone / "tolvix");
    std::filesystem::permissions(Alone / "tolvix", std::filesystem::perms::owner_all);
    const std::string Env = "TOLVIX_SYSROOT='" + MachineFixture("uefi-secureboot-tpm2") +
                            "' TOLVIX_TOOL_PATH='" + NoTools.Path() + "'";
    const TResult R = RunProgram(Alone / "tolvix", "--json", Env);
    EXPECT_EQ(R.Status, 1) << R.Err;
    // Partition style and firmware empty, Secure Boot undecided, no report: time-out's fallback.
    EXPECT_EQ(Codes(R.Out), (std::vector<int>{0, 0, 0, 7, 16, 10, -5, 0}));
    const auto Rows = nlohmann::json::parse(R.Out).at("rows");
    EXPECT_EQ(Rows[6].at("detail"), "Unknown  DirectX ? compatible graphics / WDDM ?");
}

TEST(Program, OptionsAsUsersExpect) {
    const TResult Version = RunProgram(Tolvix, "--version", "");
    EXPECT_EQ(Version.Status, 0);
    EXPECT_EQ(Version.Out, "Tolvix - " TOLVIX_VERSION_STRING "\n");

    const TResult Help = RunProgram(Tolvix, "--help", "");
    EXPECT_EQ(Help.Status, 0);
    EXPECT_EQ(Help.Out.rfind("Usage: tolvix", 0), 0u);

    const TResult Bad = RunProgram(Tolvix, "--frobnicate", "");
    EXPECT_EQ(Bad.Status, 64);
    EXPECT_EQ(Bad.Out, "");
    EXPECT_NE(Bad.Err.find("--frobnicate"), std::string::npos);
    EXPECT_NE(Bad.Err.find("Usage: tolvix"), std::string::npos);
}

TEST(Program, TheDeadlineEndsAReportWhoseHelperNeverReturnsAndLeavesNoProcess) {
    // A PowerShell that never answers, which starts a child of its own; the real dxdiag stand-in.
    TScratchDir Tools;
    const std::string Pids = Tools / "pids";
    WriteScript(Tools.Path(), "powershell",
                "echo $$ >> '" + Pids + "'\nsleep 600 &\necho $! >> '" + Pids + "'\nwait\n");
    std::filesystem::create_symlink(std::string(TOLVIX_BIN_DIR) + "/dxdiag", Tools / "dxdiag");
    const std::string Env = "TOLVIX_SYSROOT='" + MachineFixture("uefi-secureboot-tpm2") + "' TOLVIX_TOOL_PATH='" +
                            Tools.Path() + "'";
    const auto Start = std::chrono::steady_clock::now();
    const TResult R = RunProgram(Tolvix, "--json --lang English --timeout 2", Env);
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    EXPECT_EQ(R.Status, 2) << R.Err;
    EXPECT_GE(Seconds, 2.0);
    EXPECT_LT(Seconds, 3.0) << "within the deadline and a second";
    EXPECT_NE(R.Err.find("gave up waiting after 2 seconds"), std::string::npos) << R.Err;
    // Partition style waited for the helper; the rows after it on the same worker never came.
    EXPECT_EQ(Codes(R.Out), (std::vector<int>{0, 0, 0, -1, -1, -1, 0, -1}));

    std::istringstream In(ReadTestFile(Pids));
    std::vector<int> Started;
    for (int Pid; In >> Pid;)
        Started.push_back(Pid);
    ASSERT_EQ(Started.size(), 2u) << "the helper and its child both ran";
    for (int Pid : Started)
        EXPECT_TRUE(GoneWithin(Pid, 2000)) << Pid;
}

TEST(Program, TheReadmesAnsibleFactPrintsTheReport) {
    // The example as README shows it, with the program's path of this build.
    const std::string Readme = ReadTestFile(std::string(TOLVIX_SOURCE_DIR) + "/README.md");
    const size_t From = Readme.find("    #!/bin/sh\n    # /etc/ansible/facts.d/tolvix.fact");
    ASSERT_NE(From, std::string::npos);
    std::string Script;
    std::istringstream In(Readme.substr(From));
    for (std::string L; std::getline(In, L) && L.rfind("    ", 0) == 0;)
        Script += L.substr(4) + "\n";
    const std::string Installed = "/usr/local/bin/tolvix";
    ASSERT_NE(Script.find(Installed), std::string::npos) << Script;
    Script.replace(Script.find(Installed), Installed.size(), Tolvix);
    TScratchDir Dir;
    WriteExecutable(Dir / "tolvix.fact", Script);
    // Ansible takes the fact only from a script that succeeds, whatever the verdict.
    const TResult R = RunProgram(Dir / "tolvix.fact", "", Machine("legacy-notpm"));
    EXPECT_EQ(R.Status, 0) << R.Err;
    const auto Doc = nlohmann::json::parse(R.Out);
    EXPECT_EQ(Doc.at("exitStatus"), 1);
    EXPECT_EQ(Doc.at("rows").size(), 8u);
}

TEST(Program, WideRowNamesKeepTheColumnsAligned) {
    // Chinese and Japanese characters take two terminal columns each.
    auto Columns = [](const std::string& S) {
        size_t W = 0;
        for (size_t i = 0; i < S.size(); ++i) {
            const unsigned char C = S[i];
            if ((C & 0xC0) == 0x80) continue;
            W += C >= 0xE3 && C <= 0xE9 ? 2 : 1; // lead bytes of U+3000..U+9FFF
        }
        return W;
    };
    for (const char* Lang : {"ChineseSimplified", "Japanese", "English"}) {
        SCOPED_TRACE(Lang);
        const std::string Env = Machine("uefi-secureboot-tpm2");
        const auto Rows =
            nlohmann::json::parse(RunProgram(Tolvix, std::string("--json --lang ") + Lang, Env).Out)
                .at("rows");
        std::istringstream Text(RunProgram(Tolvix, std::string("--lang ") + Lang, Env).Out);
        std::string Caption, Status;
        size_t Checked = 0;
        while (std::getline(Text, Caption) && std::getline(Text, Status)) {
            const size_t Indent = Status.find_first_not_of(' ');
            ASSERT_NE(Indent, std::string::npos);
            bool Found = false;
            for (const auto& Row : Rows) {
                const std::string Detail = Row.at("detail");
                if (Detail.empty() || Caption.size() < Detail.size() ||
                    Caption.compare(Caption.size() - Detail.size(), Detail.size(), Detail) != 0)
                    continue;
                EXPECT_EQ(Columns(Caption.substr(0, Caption.size() - Detail.size())), Indent) << Caption;
                Found = true;
                break;
            }
            Checked += Found;
        }
        EXPECT_GE(Checked, 6u);
    }
}
