#include "platform/sys/Process.h"
#include "platform/sys/AppPaths.h"
#include "platform/sys/support/SysTestSupport.h"
#include "support/ProcessTable.h"
#include "support/ScopedEnv.h"
#include "support/TestFiles.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

Integer RunAndWait(const std::vector<String>& Argv) {
    auto p = TChildProcess::Start(Argv);
    EXPECT_NE(p, nullptr);
    if (!p) return -1000;
    Integer code = -1000;
    EXPECT_EQ(p->Wait(WaitInfinite, code), pwExited);
    return code;
}

} // namespace

TEST(ProcessStart, ProgramsThatCannotRunFailAtStartNotAsExitCodes) {
    TScratchDir dir;
    WriteTestFile(dir / "not-executable", "#!/bin/sh\nexit 0\n");
    WriteExecutable(dir / "bad-interpreter", "#!/nonexistent/interpreter\n");
    ::mkdir((dir / "a-folder").c_str(), 0755);
    ::chmod((dir / "a-folder").c_str(), 0755);
    for (const String& prog : {String("tolvix-no-such-program-xyz"), dir / "missing", dir / "not-executable",
                               dir / "bad-interpreter", dir / "a-folder", String()}) {
        SCOPED_TRACE(prog);
        String error;
        EXPECT_EQ(TChildProcess::Start({prog}, &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(TChildProcess::Start({}), nullptr);
}

TEST(ProcessStart, ExitCodesAndSignalsAreReported) {
    struct {
        const char* Script;
        Integer Expected;
    } cases[] = {{"exit 0", 0}, {"exit 3", 3}, {"exit 255", 255}, {"kill -TERM $$", 128 + SIGTERM}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.Script);
        EXPECT_EQ(RunAndWait({"/bin/sh", "-c", c.Script}), c.Expected);
    }
}

TEST(ProcessStart, TimeOutLeavesTheChildRunning) {
    auto p = TChildProcess::Start({"sleep", "30"});
    ASSERT_NE(p, nullptr);
    Integer code = -1;
    EXPECT_EQ(p->Wait(50, code), pwTimeout);
    EXPECT_EQ(p->Wait(0, code), pwTimeout);
    EXPECT_TRUE(p->Running());
    EXPECT_EQ(::kill(p->Pid(), 0), 0) << "the child must still be alive after the time limit";
    ::kill(p->Pid(), SIGKILL);
    EXPECT_EQ(p->Wait(WaitInfinite, code), pwExited);
    EXPECT_EQ(code, 128 + SIGKILL);
    EXPECT_FALSE(p->Running());
}

TEST(ProcessStart, ChildLeadsItsOwnProcessGroup) {
    auto p = TChildProcess::Start({"sleep", "30"});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(::getpgid(p->Pid()), p->Pid());
    EXPECT_NE(::getpgid(p->Pid()), ::getpgrp());
    EXPECT_EQ(p->ProcessGroup(), p->Pid());
    ::kill(p->Pid(), SIGKILL);
    Integer code;
    p->Wait(WaitInfinite, code);
}

TEST(ProcessStart, EndingChildrenEndsTheirGroupsAndStartsNoMore) {
    // The child's own child sits in its group; both go.
    auto p = TChildProcess::Start({"/bin/sh", "-c", "sleep 30 & wait"});
    ASSERT_NE(p, nullptr);
    auto done = TChildProcess::Start({"true"});
    ASSERT_NE(done, nullptr);
    Integer code = -1;
    ASSERT_EQ(done->Wait(WaitInfinite, code), pwExited);
    EndChildProcesses();
    EXPECT_EQ(p->Wait(WaitInfinite, code), pwExited);
    EXPECT_EQ(code, 128 + SIGKILL);
    EXPECT_TRUE(GoneWithin(p->Pid(), 2000)) << "a member of the child's group outlived it";
    String error;
    EXPECT_EQ(TChildProcess::Start({"true"}, &error), nullptr);
    EXPECT_NE(error.find("not started"), String::npos) << error;
    AllowChildProcesses();
    auto again = TChildProcess::Start({"true"});
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Wait(WaitInfinite, code), pwExited);
}

TEST(ProcessStart, DroppedChildIsReapedWhenItEnds) {
    pid_t pid;
    {
        auto p = TChildProcess::Start({"/bin/sh", "-c", "sleep 0.2"});
        ASSERT_NE(p, nullptr);
        pid = p->Pid();
    }
    // A zombie still answers kill(pid, 0); a reaped child does not. Bounded wait, no timing claim.
    bool gone = false;
    for (int i = 0; i < 1000 && !gone; ++i) {
        gone = ::kill(pid, 0) != 0 && errno == ESRCH;
        if (!gone) ::usleep(10000);
    }
    EXPECT_TRUE(gone) << "the ended child was not reaped";
}

TEST(ProcessStart, ChildGetsNullStdinOurEnvironmentAndFolderButNotOurDescriptors) {
    TScratchDir dir;
    int leaked = ::open((dir / "open-file").c_str(), O_CREAT | O_WRONLY, 0600); // no close-on-exec
    ASSERT_GE(leaked, 3);
    TScopedEnv env("TOLVIX_PROCESS_TEST", String("from the parent"));
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    String script = "[ \"$(readlink /proc/self/fd/0)\" = /dev/null ] || exit 1; "
                    "[ \"$TOLVIX_PROCESS_TEST\" = 'from the parent' ] || exit 2; "
                    "[ \"$(pwd -P)\" = \"$(cd '" +
                    dir.Path() + "' && pwd -P)\" ] || exit 3; [ -e /proc/self/fd/" + std::to_string(leaked) +
                    " ] && exit 4; exit 0";
    Integer code = RunAndWait({"/bin/sh", "-c", script});
    ASSERT_EQ(::chdir(cwd), 0);
    ::close(leaked);
    EXPECT_EQ(code, 0) << "1 stdin, 2 environment, 3 folder, 4 descriptor leaked";
}

TEST(CommandLine, SplitsByTheWindowsRules) {
    struct {
        const char* Line;
        std::vector<String> Args;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"prog", {"prog"}},
        {"  prog   a  b ", {"prog", "a", "b"}},
        {"\"C:\\Program Files\\x.exe\" a", {"C:\\Program Files\\x.exe", "a"}},
        {"prog \"a b\" c", {"prog", "a b", "c"}},
        {"prog a\"b c\"d", {"prog", "ab cd"}},
        {"prog \"\"", {"prog", ""}},
        {"prog a\\\\b", {"prog", "a\\\\b"}},
        {"prog a\\\"b", {"prog", "a\"b"}},
        {"prog a\\\\\"b c\"", {"prog", "a\\b c"}},
        {"prog \"a\"\"b\"", {"prog", "a\"b"}},
        {"prog \"unterminated arg", {"prog", "unterminated arg"}},
        {"prog\ta\tb", {"prog", "a", "b"}},
        {"powershell -Command $env:firmware_type | Out-File -FilePath \"/tmp/x y/f.tmp\"",
         {"powershell", "-Command", "$env:firmware_type", "|", "Out-File", "-FilePath", "/tmp/x y/f.tmp"}},
        {"dxdiag /whql:off /x \"/run/user/1000/tolvix-1000/directx.tmp\"",
         {"dxdiag", "/whql:off", "/x", "/run/user/1000/tolvix-1000/directx.tmp"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Line);
        EXPECT_EQ(CommandLineToArgv(c.Line), c.Args);
    }
}

TEST(CommandLine, StartCommandLineRunsTheSplitArguments) {
    TScratchDir dir;
    auto p = TChildProcess::StartCommandLine("/bin/sh -c \"printf '%s' \\\"$0\\\" > '" + dir.Path() +
                                             "/out'\" \"two words\"");
    ASSERT_NE(p, nullptr);
    Integer code = -1;
    ASSERT_EQ(p->Wait(WaitInfinite, code), pwExited);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadTestFile(dir / "out"), "two words");
}

TEST(FindTool, LooksInTheToolFolderThenOurFolderThenPath) {
    TScratchDir a, b;
    const char* script = "#!/bin/sh\nexit 0\n";
    WriteExecutable(a / "powershell", script);
    WriteExecutable(b / "powershell", script);
    WriteExecutable(b / "tolvix-only-on-path", script);
    WriteTestFile(a / "tolvix-not-executable", script);
    WriteExecutable(b / "tolvix-not-executable", script);
    TScopedEnv path("PATH", "relative/dir::" + b.Path());
    {
        TScopedEnv tools("TOLVIX_TOOL_PATH", a.Path());
        EXPECT_EQ(FindTool("powershell"), a / "powershell");
        EXPECT_EQ(FindTool("tolvix-only-on-path"), b / "tolvix-only-on-path");
        EXPECT_EQ(FindTool("tolvix-not-executable"), b / "tolvix-not-executable");
    }
    TScopedEnv tools("TOLVIX_TOOL_PATH", std::nullopt);
    // The stand-in tools are built beside the test program.
    EXPECT_EQ(FindTool("powershell"), ExeDir() + "powershell");
    EXPECT_EQ(FindTool("tolvix-only-on-path"), b / "tolvix-only-on-path");
    EXPECT_EQ(FindTool("tolvix-nowhere-xyz"), "");
    EXPECT_EQ(FindTool(b / "powershell"), b / "powershell");
    EXPECT_EQ(FindTool(a / "tolvix-not-executable"), "");
}
