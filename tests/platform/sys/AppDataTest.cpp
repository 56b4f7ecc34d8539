// Where the program finds its own files: beside itself, or in the installed layout around bin/.
#include "platform/sys/AppPaths.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(AppData, TheInstalledLayoutIsTheOneAroundBin) {
    struct {
        const char* AppDir;
        const char* Data;
        const char* Tools;
    } Cases[] = {
        {"/usr/bin/", "/usr/share/tolvix/", "/usr/libexec/tolvix/"},
        {"/opt/My Tools/bin/", "/opt/My Tools/share/tolvix/", "/opt/My Tools/libexec/tolvix/"},
        {"/usr/local/bin", "/usr/local/share/tolvix/", "/usr/local/libexec/tolvix/"},
        {"/bin/", "/share/tolvix/", "/libexec/tolvix/"},
        // A folder of another name is a portable one, with nothing installed around it.
        {"/opt/tolvix/", "", ""},
        {"/usr/sbin/", "", ""},
        {"/home/me/cabin/", "", ""},
        {"", "", ""},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.AppDir);
        EXPECT_EQ(InstalledDataDir(C.AppDir), C.Data);
        EXPECT_EQ(InstalledToolDir(C.AppDir), C.Tools);
    }
}

TEST(AppData, FilesBesideTheProgramComeBeforeTheInstalledOnes) {
    TScratchDir Prefix;
    const String Bin = Prefix / "bin/";
    ::mkdir(Bin.c_str(), 0755);
    // Neither there: the place beside the program, where a caller reports it missing.
    EXPECT_EQ(AppDataDir("help", Bin), Bin + "help/");
    WriteTestFile(Prefix / "share/tolvix/help/index.html", "");
    EXPECT_EQ(AppDataDir("help", Bin), Prefix / "share/tolvix/help/");
    EXPECT_EQ(AppDataDir("Languages", Bin), Bin + "Languages/") << "each folder is looked up on its own";
    WriteTestFile(Bin + "help/index.html", "");
    EXPECT_EQ(AppDataDir("help", Bin), Bin + "help/");
    // A file of that name is no folder.
    WriteTestFile(Bin + "Languages", "");
    WriteTestFile(Prefix / "share/tolvix/Languages/English.ini", "");
    EXPECT_EQ(AppDataDir("Languages", Bin), Prefix / "share/tolvix/Languages/");

    // Outside a bin/ folder the share/ beside it means nothing.
    TScratchDir Portable;
    WriteTestFile(Portable / "share/tolvix/help/index.html", "");
    ::mkdir((Portable / "app").c_str(), 0755);
    EXPECT_EQ(AppDataDir("help", Portable / "app/"), Portable / "app/help/");
}

TEST(AppData, HelperProgramsComeFromThePrivateFolderFirst) {
    EXPECT_EQ(AppToolDirs("/usr/bin/"), (std::vector<String>{"/usr/libexec/tolvix/", "/usr/bin/"}));
    EXPECT_EQ(AppToolDirs("/opt/tolvix"), (std::vector<String>{"/opt/tolvix/"}));
    EXPECT_TRUE(AppToolDirs("").empty());
}
