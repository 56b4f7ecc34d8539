// The window as a screen reader finds it: the test window on an X server of its own, on a private
// session bus (dbus-run-session, which brings up the accessibility bus on demand), read and worked
// through that bus by a libatspi client. The developer's desktop and its buses are never touched.

#include "support/ScratchDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string Bin = TOLVIX_BIN_DIR;

// An X server of the test's own, found a free display by itself.
class TPrivateXServer {
public:
    TPrivateXServer() {
        int Pipe[2];
        if (pipe(Pipe) != 0) return;
        FPid = fork();
        if (FPid == 0) {
            close(Pipe[0]);
            const int Null = open("/dev/null", O_WRONLY);
            dup2(Null, 1);
            dup2(Null, 2);
            const std::string Fd = std::to_string(Pipe[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", Fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(Pipe[1]);
        char Buf[16] = {};
        const ssize_t N = FPid > 0 ? read(Pipe[0], Buf, sizeof Buf - 1) : -1;
        close(Pipe[0]);
        if (N > 0) FDisplay = ":" + std::to_string(std::atoi(Buf));
    }
    ~TPrivateXServer() {
        if (FPid > 0) {
            kill(FPid, SIGTERM);
            waitpid(FPid, nullptr, 0);
        }
    }
    TPrivateXServer(const TPrivateXServer&) = delete;
    TPrivateXServer& operator=(const TPrivateXServer&) = delete;
    // ":N", empty when the server did not start.
    const std::string& Display() const { return FDisplay; }

private:
    pid_t FPid = -1;
    std::string FDisplay;
};

struct TRun {
    int Status = -1;
    std::string Out, Err;
};

class BusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GServer = new TPrivateXServer; }
    static void TearDownTestSuite() {
        delete GServer;
        GServer = nullptr;
    }
    void SetUp() override {
        if (GServer->Display().empty()) GTEST_FAIL() << "Xvfb did not start";
    }

    // Runs Command with the environment a desktop session of the test's own has: its X server, a
    // runtime folder of its own (where the bridge puts its socket), no accessibility bus address
    // inherited from outside. Leak checks stay out of the programs (the bus libraries keep what
    // they have until exit).
    TRun Run(const std::string& Command) {
        const std::string Cmd =
            "env -u AT_SPI_BUS_ADDRESS -u DBUS_SESSION_BUS_ADDRESS -u NO_AT_BRIDGE -u GTK_MODULES"
            " DISPLAY=" +
            GServer->Display() + " XDG_RUNTIME_DIR='" + FRuntime.Path() +
            "' ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " + Command + " >'" +
            (FIo / "out") + "' 2>'" + (FIo / "err") + "'";
        const int Raw = std::system(Cmd.c_str());
        TRun R;
        R.Status = WIFEXITED(Raw) ? WEXITSTATUS(Raw) : -1;
        R.Out = ReadTestFile(FIo / "out");
        R.Err = ReadTestFile(FIo / "err");
        return R;
    }

    static TPrivateXServer* GServer;
    TScratchDir FRuntime, FIo;
};

TPrivateXServer* BusTest::GServer = nullptr;

const std::string Window = "'" + Bin + "/a11y_test_window'";
const std::string Client = "'" + Bin + "/a11y_client'";
const std::string AppName = "'Tolvix accessibility test'";

TEST_F(BusTest, AScreenReaderReadsTheWindowAndWorksIt) {
    const TRun R = Run("dbus-run-session -- " + Client + " --report '" + (FIo / "report") + "' 30 " +
                       AppName + " " + Window);
    const std::string Report = ReadTestFile(FIo / "report");
    EXPECT_EQ(R.Status, 0) << Report << R.Err;
    EXPECT_EQ(Report, ReadTestFile(std::string(TOLVIX_FIXTURES) + "/a11y/test-window.txt")) << R.Err;
}

TEST_F(BusTest, NoAtBridgeKeepsTheProgramOffTheBus) {
    const TRun R = Run("NO_AT_BRIDGE=1 dbus-run-session -- " + Client + " --report '" + (FIo / "report") +
                       "' 5 " + AppName + " " + Window);
    EXPECT_EQ(R.Status, 2) << R.Err;
    EXPECT_EQ(ReadTestFile(FIo / "report"), "not found\n");
}

TEST_F(BusTest, WithoutTheBusTheProgramCarriesOnQuietly) {
    // No session bus at all, and one that cannot start the accessibility bus. The program's own
    // standard error is kept apart from the bus daemon's.
    const std::string Quit = Window + " --quit-after 1000 2>'" + (FIo / "window-err") + "'";
    const std::string Bare = std::string(TOLVIX_FIXTURES) + "/a11y/session-without-accessibility.conf";
    for (const std::string& Command :
         {Quit, "dbus-run-session --config-file='" + Bare + "' -- sh -c \"exec " + Quit + "\""}) {
        SCOPED_TRACE(Command);
        const TRun R = Run(Command);
        EXPECT_EQ(R.Status, 0);
        EXPECT_EQ(ReadTestFile(FIo / "window-err"), "");
    }
}

} // namespace
