#include "common/PublicFuns.h"
#include "probes/Probes.h"
#include "probes/Rules.h"
#include "support/ScopedEnv.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

const std::string Reports = std::string(TOLVIX_FIXTURES) + "/probes/dxdiag/";

class GraphicsProbe : public testing::Test {
protected:
    TScratchDir Tools, Runtime;
    TScopedEnv ToolPath{"TOLVIX_TOOL_PATH", Tools.Path()};
    TScopedEnv RuntimeDir{"XDG_RUNTIME_DIR", Runtime.Path()};

    // A dxdiag that logs its arguments and writes Report where "/x" points.
    void FakeDxdiag(const std::string& Report, const std::string& Before = "") {
        WriteScript(Tools.Path(), "dxdiag",
                    Before + "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + (Tools / "args.txt") +
                        "'\ncp '" + Report + "' \"$3\"\n");
    }
};

} // namespace

TEST_F(GraphicsProbe, RunsTheReportCommandLine) {
    FakeDxdiag(Reports + "one-device.xml");
    THardwareFacts F;
    ProbeGraphics(F);
    const String ReportFile = GetTempDir() + "directx.tmp";
    EXPECT_EQ(GraphicsReportCommandLine(ReportFile), "dxdiag /whql:off /x \"" + ReportFile + "\"");
    EXPECT_EQ(ReadTestFile(Tools / "args.txt"), "/whql:off\n/x\n" + ReportFile + "\n");
}

TEST_F(GraphicsProbe, ReadsDisplayDevicesUntilOnePasses) {
    struct {
        const char* Report;
        const char* Card;
        const char* DirectX;
        const char* Wddm;
        Integer Code;
    } Cases[] = {
        {"one-device.xml", "Example Graphics 630", "12", "2.7", 0},
        // The second device lacks a driver model and keeps the first one's.
        {"second-passes.xml", "New Card", "12", "2.6", 0},
        {"first-passes.xml", "Integrated", "12", "3.0", 0},
        {"old-driver.xml", "Legacy Card", "12", "1.3", 12},
        {"no-devices.xml", "", "", "", 11},
        {"no-display-devices.xml", "Unknown", "?", "?", -5},
        {"not-xml.txt", "Unknown", "?", "?", -5},
    };
    for (const auto& C : Cases) {
        FakeDxdiag(Reports + C.Report);
        THardwareFacts F;
        ProbeGraphics(F);
        EXPECT_EQ(F.FCardName, C.Card) << C.Report;
        EXPECT_EQ(F.FDirectXVersion, C.DirectX) << C.Report;
        EXPECT_EQ(F.FDirectXWDDM, C.Wddm) << C.Report;
        EXPECT_EQ(CheckGraphics(F), C.Code) << C.Report;
    }
}

TEST_F(GraphicsProbe, ToolFailures) {
    // A tool that fails after writing its report: the report still counts.
    WriteScript(Tools.Path(), "dxdiag", "cp '" + Reports + "one-device.xml' \"$3\"\nexit 3\n");
    THardwareFacts F;
    ProbeGraphics(F);
    EXPECT_EQ(F.FCardName, "Example Graphics 630");

    // One that fails before writing: the earlier run's report is read.
    WriteScript(Tools.Path(), "dxdiag", "exit 1\n");
    F = THardwareFacts{};
    ProbeGraphics(F);
    EXPECT_EQ(F.FDirectXWDDM, "2.7");
}

TEST_F(GraphicsProbe, TimeOutSetsTheFallback) {
    // The report it would write passes, so only the time-out can give the fallback.
    FakeDxdiag(Reports + "one-device.xml", "exec 2>/dev/null\nsleep 3\n");
    THardwareFacts F;
    ProbeGraphics(F, 100);
    EXPECT_EQ(F.FCardName, "Unknown");
    EXPECT_EQ(F.FDirectXVersion, "?");
    EXPECT_EQ(F.FDirectXWDDM, "?");
    EXPECT_EQ(CheckGraphics(F), -5);
}
