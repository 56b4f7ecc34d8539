#include "platform/sys/AppPaths.h"
#include "platform/sys/support/SysTestSupport.h"
#include "support/ScopedEnv.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

mode_t ModeOf(const String& Path) {
    struct stat st {};
    EXPECT_EQ(::lstat(Path.c_str(), &st), 0) << Path;
    return st.st_mode;
}

String Mine(const TScratchDir& Base) {
    return Base / ("tolvix-" + std::to_string(::geteuid()));
}

// Root passes every permission check, so such a check runs in a child that gave up root. Succeeds
// when Check holds there.
testing::AssertionResult WithoutRoot(const std::function<bool()>& Check) {
    pid_t pid = ::fork();
    if (pid < 0) return testing::AssertionFailure() << "fork failed";
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
        ::_exit(Check() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return testing::AssertionFailure() << "the child did not exit";
    if (WEXITSTATUS(status) == 10) return testing::AssertionFailure() << "could not give up root";
    if (WEXITSTATUS(status) != 0) return testing::AssertionFailure() << "the check failed without root";
    return testing::AssertionSuccess();
}

} // namespace

TEST(AppPaths, ExecutablePathAndFolder) {
    EXPECT_EQ(ExePath(), ExeDir() + "test_sys");
    EXPECT_EQ(ExeDir(), String(TOLVIX_BIN_DIR) + "/");
}

TEST(PrivateTempDir, IsCreatedPrivateUnderTheRuntimeFolderAndReused) {
    TScratchDir base;
    TScopedEnv xdg("XDG_RUNTIME_DIR", base.Path());
    mode_t old = ::umask(0277); // would leave the owner without write and search rights
    String error;
    String dir = PrivateTempDir(&error);
    ::umask(old);
    EXPECT_EQ(dir, Mine(base) + "/") << error;
    EXPECT_TRUE(S_ISDIR(ModeOf(Mine(base))));
    EXPECT_EQ(ModeOf(Mine(base)) & 07777, 0700u);
    EXPECT_EQ(PrivateTempDir(), dir) << "an existing private folder is used again";
}

TEST(PrivateTempDir, FallsBackToTmpdirThenTmp) {
    TScratchDir base;
    TScopedEnv xdg("XDG_RUNTIME_DIR", String("relative/not/used"));
    {
        TScopedEnv tmp("TMPDIR", base.Path() + "/");
        EXPECT_EQ(PrivateTempDir(), Mine(base) + "/");
    }
    TScopedEnv noXdg("XDG_RUNTIME_DIR", std::nullopt);
    TScopedEnv noTmp("TMPDIR", base.Path() + "/does-not-exist");
    EXPECT_EQ(PrivateTempDir(), "/tmp/tolvix-" + std::to_string(::geteuid()) + "/");
}

TEST(PrivateTempDir, ABaseWeCannotWriteGivesWayToTheNext) {
    TScratchDir xdg, tmp;
    ::chmod(xdg.Path().c_str(), 0555);
    ::chmod(tmp.Path().c_str(), 01777);
    EXPECT_TRUE(WithoutRoot([&] {
        TScopedEnv Xdg("XDG_RUNTIME_DIR", xdg.Path());
        TScopedEnv Tmp("TMPDIR", tmp.Path());
        return PrivateTempDir() == tmp / ("tolvix-" + std::to_string(::geteuid())) + "/";
    }));
}

TEST(PrivateTempDir, RefusesWhatSomeoneElseCouldHavePrepared) {
    struct {
        const char* What;
        void (*Prepare)(const String& Name, const String& Other);
        bool NeedsRoot;
    } cases[] = {
        {"a symlink to a private folder",
         [](const String& n, const String& o) {
             ::mkdir(o.c_str(), 0700);
             ::symlink(o.c_str(), n.c_str());
         },
         false},
        {"a folder open to others",
         [](const String& n, const String&) { ::mkdir(n.c_str(), 0700), ::chmod(n.c_str(), 0777); }, false},
        {"a folder open to the group",
         [](const String& n, const String&) { ::mkdir(n.c_str(), 0700), ::chmod(n.c_str(), 0750); }, false},
        {"a plain file", [](const String& n, const String&) { WriteTestFile(n, "x"); }, false},
        {"a folder of another user",
         [](const String& n, const String&) {
             ::mkdir(n.c_str(), 0700);
             EXPECT_EQ(::chown(n.c_str(), 65534, 65534), 0);
         },
         true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.What);
        if (c.NeedsRoot && ::geteuid() != 0) {
            std::printf("skipped '%s': needs root to give a folder away\n", c.What);
            continue;
        }
        TScratchDir base;
        TScopedEnv xdg("XDG_RUNTIME_DIR", base.Path());
        c.Prepare(Mine(base), base / "elsewhere");
        String error;
        EXPECT_EQ(PrivateTempDir(&error), "");
        EXPECT_FALSE(error.empty());
    }
}

TEST(UserConfigDir, FollowsXdgThenHome) {
    {
        TScopedEnv x("XDG_CONFIG_HOME", String("/cfg/base/"));
        EXPECT_EQ(UserConfigDir(), "/cfg/base/tolvix/");
    }
    TScopedEnv x("XDG_CONFIG_HOME", String("relative"));
    TScopedEnv h("HOME", String("/home/someone"));
    EXPECT_EQ(UserConfigDir(), "/home/someone/.config/tolvix/");
}

TEST(PathExistsOrDenied, FilesFoldersMissingAndDenied) {
    TScratchDir dir;
    WriteTestFile(dir / "locked/inside", "x");
    EXPECT_TRUE(PathExistsOrDenied(dir / "locked/inside"));
    EXPECT_TRUE(PathExistsOrDenied(dir / "locked"));
    EXPECT_FALSE(PathExistsOrDenied(dir / "missing"));
    EXPECT_FALSE(PathExistsOrDenied(""));
    ASSERT_EQ(::chmod((dir / "locked").c_str(), 0), 0);
    ::chmod(dir.Path().c_str(), 0755);
    EXPECT_TRUE(WithoutRoot([&] {
        bool denied = PathExistsOrDenied(dir / "locked/inside");
        bool missing = PathExistsOrDenied(dir / "locked/never-there"); // also denied: cannot tell
        bool absent = PathExistsOrDenied(dir / "absent");
        return denied && missing && !absent;
    }));
}

TEST(FolderWritable, OwnFoldersYesMissingAndReadOnlyNo) {
    TScratchDir dir;
    EXPECT_TRUE(FolderWritable(dir.Path()));
    EXPECT_TRUE(FolderWritable(dir.Path() + "/"));
    EXPECT_FALSE(FolderWritable(dir / "missing"));
    EXPECT_FALSE(FolderWritable(""));
    WriteTestFile(dir / "ro/file", "x");
    ASSERT_EQ(::chmod((dir / "ro").c_str(), 0555), 0);
    ::chmod(dir.Path().c_str(), 0755);
    EXPECT_TRUE(WithoutRoot([&] { return !FolderWritable(dir / "ro") && FolderWritable("/tmp"); }));
}
