// The window as a screen reader finds it: the test window on an X server of its own, on a private
// session bus (dbus-run-session, which brings up the accessibility bus on demand), read and worked
// through that bus by a libatspi client. The developer's desktop and its buses are never touched.

#include "platform/ui/a11y/bus/support/PrivateDesktop.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string Bin = TOLVIX_BIN_DIR;

class BusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GDesktop = new TPrivateDesktop; }
    static void TearDownTestSuite() {
        delete GDesktop;
        GDesktop = nullptr;
    }
    void SetUp() override {
        if (GDesktop->Display().empty()) GTEST_FAIL() << "Xvfb did not start";
    }
    TSessionRun Run(const std::string& Command) { return GDesktop->Run(Command); }
    std::string File(const std::string& Name) { return (*GDesktop) / Name; }

    static TPrivateDesktop* GDesktop;
};

TPrivateDesktop* BusTest::GDesktop = nullptr;

const std::string Window = "'" + Bin + "/a11y_test_window'";
const std::string Client = "'" + Bin + "/a11y_client'";
const std::string AppName = "'Tolvix accessibility test'";
const std::string Script = "'" + std::string(TOLVIX_FIXTURES) + "/a11y/test-window.script'";

TEST_F(BusTest, AScreenReaderReadsTheWindowAndWorksIt) {
    const TSessionRun R = Run("dbus-run-session -- " + Client + " --report '" + File("report") + "' " + Script + " 30 " +
                       AppName + " " + Window);
    const std::string Report = ReadTestFile(File("report"));
    EXPECT_EQ(R.Status, 0) << Report << R.Err;
    EXPECT_EQ(Report, ReadTestFile(std::string(TOLVIX_FIXTURES) + "/a11y/test-window.txt")) << R.Err;
}

TEST_F(BusTest, NoAtBridgeKeepsTheProgramOffTheBus) {
    const TSessionRun R = Run("NO_AT_BRIDGE=1 dbus-run-session -- " + Client + " --report '" + File("report") +
                       "' " + Script + " 5 " + AppName + " " + Window);
    EXPECT_EQ(R.Status, 2) << R.Err;
    EXPECT_EQ(ReadTestFile(File("report")), "not found\n");
}

TEST_F(BusTest, WithoutTheBusTheProgramCarriesOnQuietly) {
    // No session bus at all, and one that cannot start the accessibility bus. The program's own
    // standard error is kept apart from the bus daemon's.
    const std::string Quit = Window + " --quit-after 1000 2>'" + File("window-err") + "'";
    const std::string Bare = std::string(TOLVIX_FIXTURES) + "/a11y/session-without-accessibility.conf";
    for (const std::string& Command :
         {Quit, "dbus-run-session --config-file='" + Bare + "' -- sh -c \"exec " + Quit + "\""}) {
        SCOPED_TRACE(Command);
        const TSessionRun R = Run(Command);
        EXPECT_EQ(R.Status, 0);
        EXPECT_EQ(ReadTestFile(File("window-err")), "");
    }
}

} // namespace
