#include "app/Report.h"

#include "platform/rtl/Threads.h"
#include "platform/sys/Process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <mutex>
#include <sstream>

namespace {

// Probes that fill fixed facts, in place of the machine.
TProbeSet FixedProbes() {
    TProbeSet P;
    P[rqProcessor] = [](THardwareFacts& F) {
        F.FCpuName = "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz";
        F.FCpuArch = 9;
        F.FCpuDataWidth = 64;
        F.FCpuMaxSeed = 3192;
        F.FNumberOfCores = 6;
    };
    P[rqMemory] = [](THardwareFacts& F) { F.FMemorySize = 17095188480ull; };
    P[rqStorage] = [](THardwareFacts& F) {
        F.FDiskSize = 500107862016ll;
        F.FDiskFreeSize = 250000000000ll;
    };
    P[rqPartitionStyle] = [](THardwareFacts& F) { F.FPartType = "GPT"; };
    P[rqFirmware] = [](THardwareFacts& F) { F.FBootType = "UEFI"; };
    P[rqSecureBoot] = [](THardwareFacts& F) { F.FSecureBoot = 1; };
    P[rqTpm] = [](THardwareFacts& F) {
        F.FTPMActive = F.FTPMEnable = true;
        F.FTPMVersion = "2.0, 0, 1.38";
    };
    P[rqGraphics] = [](THardwareFacts& F) {
        F.FDirectXVersion = "12";
        F.FDirectXWDDM = "3.1";
        F.FCardName = "Example Graphics";
    };
    return P;
}

TReportOptions English(bool Json = false) {
    TReportOptions O;
    O.Json = Json;
    O.Language = "English";
    O.AppPath = std::string(TOLVIX_BIN_DIR) + "/";
    return O;
}

// Where each row name first appears in the text report.
std::vector<size_t> RowPositions(const std::string& Text) {
    std::vector<size_t> Out;
    for (const char* Name : {"Processor", "Memory", "Storage", "Partition style", "System firmware",
                             "Secure boot", "Graphics card", "TPM 2.0"}) {
        size_t P = Text.find(std::string("\n") + Name);
        Out.push_back(Text.rfind(Name, 0) == 0 ? 0 : P);
    }
    return Out;
}

} // namespace

TEST(Report, PrintsEveryRowAsItsStepArrives) {
    std::ostringstream Out, Err;
    EXPECT_EQ(RunTerminalReport(English(), Out, Err, FixedProbes()), 0);
    const std::string Text = Out.str();
    const auto Pos = RowPositions(Text);
    for (size_t P : Pos)
        ASSERT_NE(P, std::string::npos) << Text;
    // The main worker's rows keep their order; the graphics row comes whenever it is done.
    const size_t MainOrder[] = {0, 1, 2, 3, 4, 5, 7};
    for (size_t i = 1; i < std::size(MainOrder); ++i)
        EXPECT_LT(Pos[MainOrder[i - 1]], Pos[MainOrder[i]]) << Text;
    EXPECT_NE(Text.find("Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz 64(bit) 3192(MHz) 6(Cores)\n"),
              std::string::npos);
    EXPECT_NE(Text.find("Example Graphics  DirectX 12 compatible graphics / WDDM 3.1\n"), std::string::npos);
    EXPECT_EQ(Text.find("Not Compatible"), std::string::npos);
    EXPECT_EQ(Err.str(), "");
}

TEST(Report, AWorkerEndedByAnErrorLeavesItsRowsUndetermined) {
    TProbeSet P = FixedProbes();
    P[rqPartitionStyle] = [](THardwareFacts&) { throw Exception("capture file missing"); };
    // The graphics worker is slow: its row must still arrive after the other worker is gone.
    P[rqGraphics] = [G = P[rqGraphics]](THardwareFacts& F) {
        Sleep(200);
        G(F);
    };
    std::ostringstream Out, Err;
    EXPECT_EQ(RunTerminalReport(English(true), Out, Err, P), 2);
    const auto Doc = nlohmann::json::parse(Out.str());
    const auto& Rows = Doc.at("rows");
    ASSERT_EQ(Rows.size(), 8u);
    const Integer Codes[] = {0, 0, 0, -1, -1, -1, 0, -1};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(Rows[i].at("index"), i);
        EXPECT_EQ(Rows[i].at("code"), Codes[i]) << i;
        EXPECT_EQ(Rows[i].at("status"), Codes[i] == -1 ? "Not determined" : "Compatible") << i;
    }
    EXPECT_EQ(Rows[6].at("detail"), "Example Graphics  DirectX 12 compatible graphics / WDDM 3.1");
    EXPECT_EQ(Rows[3].at("detail"), "");
    EXPECT_EQ(Doc.at("exitStatus"), 2);
}

TEST(Report, JsonRowsCarryKeysCodesAndReasons) {
    TProbeSet P = FixedProbes();
    P[rqFirmware] = [](THardwareFacts& F) { F.FBootType = "Legacy"; };
    P[rqProcessor] = [](THardwareFacts& F) {
        // Text from the machine may carry anything; the document stays valid.
        F.FCpuName = "Odd \x01 name \"quoted\" \xff";
        F.FCpuArch = 9;
        F.FCpuMaxSeed = 3000;
    };
    std::ostringstream Out, Err;
    EXPECT_EQ(RunTerminalReport(English(true), Out, Err, P), 1);
    const auto Doc = nlohmann::json::parse(Out.str());
    const auto& Rows = Doc.at("rows");
    const char* Keys[] = {"cpu", "memory", "disk", "diskstyle", "firmware", "boot", "graphiccard", "tpm"};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(Rows[i].at("requirement"), Keys[i]);
    EXPECT_EQ(Rows[4].at("code"), 16);
    EXPECT_EQ(Rows[4].at("status"), "Not Compatible");
    EXPECT_EQ(Rows[4].at("reason"), "The system firmware does not support UEFI.");
    EXPECT_EQ(Rows[0].at("code"), -2);
    EXPECT_EQ(Rows[0].at("status"), "Unknow");
    EXPECT_EQ(Rows[0].at("reason"), "The processor is not on the compatible list.");
    EXPECT_EQ(Rows[1].at("reason"), "");
    EXPECT_EQ(Rows[0].at("detail").get<std::string>().rfind("Odd \x01 name \"quoted\" ", 0), 0u);
}

TEST(Report, JsonKeysInTheDocumentedOrderWithTheVersion) {
    std::ostringstream Out, Err;
    RunTerminalReport(English(true), Out, Err, FixedProbes());
    const auto Doc = nlohmann::ordered_json::parse(Out.str());
    auto KeysOf = [](const nlohmann::ordered_json& J) {
        std::vector<std::string> Keys;
        for (const auto& [K, V] : J.items())
            Keys.push_back(K);
        return Keys;
    };
    EXPECT_EQ(KeysOf(Doc), (std::vector<std::string>{"version", "rows", "exitStatus"}));
    EXPECT_EQ(Doc.at("version"), TOLVIX_VERSION_STRING);
    for (const auto& Row : Doc.at("rows"))
        EXPECT_EQ(KeysOf(Row), (std::vector<std::string>{"index", "requirement", "name", "detail", "code",
                                                          "status", "reason"}));
}

TEST(Report, ADeadlineEndsAReportWhoseProbesNeverReturn) {
    TProbeSet P = FixedProbes();
    const auto Hang = [](THardwareFacts&) {
        for (;;)
            Sleep(60000);
    };
    P[rqSecureBoot] = Hang;
    P[rqGraphics] = Hang;
    TReportOptions O = English(true);
    O.TimeoutMs = 300;
    std::ostringstream Out, Err;
    const auto Start = std::chrono::steady_clock::now();
    EXPECT_EQ(RunTerminalReport(O, Out, Err, P), 2);
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    AllowChildProcesses();
    EXPECT_LT(Seconds, 1.3);
    EXPECT_TRUE(TerminalReportLeftWorkers());
    EXPECT_NE(Err.str().find("gave up waiting"), std::string::npos) << Err.str();
    const auto Doc = nlohmann::json::parse(Out.str());
    // The rows decided before the deadline keep their verdicts; the rest were never decided.
    const Integer Codes[] = {0, 0, 0, 0, 0, -1, -1, -1};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(Doc.at("rows")[i].at("code"), Codes[i]) << i;
        EXPECT_EQ(Doc.at("rows")[i].at("status"), Codes[i] == -1 ? "Not determined" : "Compatible") << i;
    }
    EXPECT_EQ(Doc.at("exitStatus"), 2);
}

TEST(Report, TerminalTextHasNoControlCharactersFromTheMachine) {
    TProbeSet P = FixedProbes();
    P[rqGraphics] = [](THardwareFacts& F) {
        F.FCardName = "Evil\x1b]0;title\x07 Card\r";
        F.FDirectXVersion = "12";
        F.FDirectXWDDM = "2.0";
    };
    std::ostringstream Out, Err;
    RunTerminalReport(English(), Out, Err, P);
    const std::string Text = Out.str();
    EXPECT_EQ(Text.find('\x1b'), std::string::npos);
    EXPECT_EQ(Text.find('\x07'), std::string::npos);
    EXPECT_EQ(Text.find('\r'), std::string::npos);
    EXPECT_NE(Text.find("Evil?]0;title? Card?  DirectX 12"), std::string::npos) << Text;
}

TEST(Report, CommandLine) {
    struct {
        std::vector<const char*> Args;
        int Status;
        bool UsageOnErr;
    } Cases[] = {
        {{"tolvix", "--help"}, 0, false},
        {{"tolvix", "--bogus"}, ExitUsage, true},
        {{"tolvix", "--report", "-x"}, ExitUsage, true},
        {{"tolvix", "extra"}, ExitUsage, true},
        {{"tolvix", "--lang"}, ExitUsage, true},
        {{"tolvix", "--timeout"}, ExitUsage, true},
        {{"tolvix", "--timeout", "soon"}, ExitUsage, true},
        {{"tolvix", "--timeout=-1"}, ExitUsage, true},
        {{"tolvix", "--timeout", "99999999"}, ExitUsage, true},
        {{"tolvix", "--timeout=30", "--help"}, 0, false},
        {{"tolvix", "--timeout", "0", "--help"}, 0, false},
    };
    for (const auto& C : Cases) {
        std::ostringstream Out, Err;
        EXPECT_EQ(TolvixMain(static_cast<int>(C.Args.size()), C.Args.data(), Out, Err), C.Status)
            << C.Args[1];
        EXPECT_EQ(Err.str().find("Usage: tolvix") != std::string::npos, C.UsageOnErr) << C.Args[1];
        if (C.UsageOnErr) {
            EXPECT_EQ(Out.str(), "") << C.Args[1];
        } else {
            EXPECT_EQ(Out.str().rfind("Usage: tolvix", 0), 0u) << C.Args[1];
        }
    }
}
