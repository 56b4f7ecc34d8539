#include "platform/sys/SystemInfo.h"
#include "platform/sys/support/SysTestSupport.h"
#include "support/ScopedEnv.h"
#include "support/TestFiles.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

TEST(TotalPhysicalMemory, FixtureStatesIt) {
    TScopedEnv root("TOLVIX_SYSROOT", MachineFixture("uefi-secureboot-tpm2"));
    EXPECT_EQ(TotalPhysicalMemory(), 16ull << 30);
}

TEST(TotalPhysicalMemory, BrokenMeminfoGivesZero) {
    for (const char* text : {"", "MemFree: 5 kB\n", "MemTotal: lots\n", "MemTotal: 5 MB\n"}) {
        SCOPED_TRACE(text);
        TScratchDir dir;
        WriteTestFile(dir / "proc/meminfo", text);
        TScopedEnv root("TOLVIX_SYSROOT", dir.Path());
        EXPECT_EQ(TotalPhysicalMemory(), 0u);
    }
}

TEST(TotalPhysicalMemory, ThisMachineMatchesMeminfo) {
    TScopedEnv root("TOLVIX_SYSROOT", std::nullopt);
    std::ifstream f("/proc/meminfo");
    String key;
    UInt64 kb = 0;
    f >> key >> kb;
    ASSERT_EQ(key, "MemTotal:");
    EXPECT_EQ(TotalPhysicalMemory(), kb * 1024);
}

TEST(GetDiskSpace, FixtureLinesApplyByLongestMountPoint) {
    TScopedEnv root("TOLVIX_SYSROOT", MachineFixture("uefi-secureboot-tpm2"));
    struct {
        const char* Path;
        UInt64 Total;
    } cases[] = {{"/", 512110190592ull},
                 {"/home/user", 512110190592ull},
                 {"/boot/efi", 535805952ull},
                 {"/boot/efi/EFI", 535805952ull},
                 {"/boot/efix", 512110190592ull}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.Path);
        TDiskSpace s;
        ASSERT_TRUE(GetDiskSpace(c.Path, s));
        EXPECT_EQ(s.TotalBytes, c.Total);
    }
    TDiskSpace s;
    ASSERT_TRUE(GetDiskSpace("/", s));
    EXPECT_EQ(s.FreeBytes, 300647710720ull);
    EXPECT_EQ(s.AvailableBytes, 274877906944ull);
}

TEST(GetDiskSpace, NothingApplicableLeavesTheFiguresAlone) {
    TScratchDir dir;
    WriteTestFile(dir / "tolvix/diskspace", "# only a comment\n/data 1 2 3\nnot a line\n");
    TScopedEnv root("TOLVIX_SYSROOT", dir.Path());
    TDiskSpace s;
    s.TotalBytes = 77;
    EXPECT_FALSE(GetDiskSpace("/", s));
    EXPECT_FALSE(GetDiskSpace("", s));
    EXPECT_EQ(s.TotalBytes, 77u);
    EXPECT_TRUE(GetDiskSpace("/data/x", s));
    EXPECT_EQ(s.AvailableBytes, 3u);
}

TEST(GetDiskSpace, ThisMachine) {
    TScopedEnv root("TOLVIX_SYSROOT", std::nullopt);
    TDiskSpace s;
    ASSERT_TRUE(GetDiskSpace("/", s));
    EXPECT_GT(s.TotalBytes, 0u);
    EXPECT_LE(s.FreeBytes, s.TotalBytes);
    EXPECT_LE(s.AvailableBytes, s.FreeBytes);
    EXPECT_FALSE(GetDiskSpace("/no/such/path/tolvix", s));
}
