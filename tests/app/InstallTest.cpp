// The program as it is installed: `cmake --install` into a scratch prefix and the Debian package,
// each run from where it landed, as a user runs it.
#include "app/HelpPages.h"
#include "app/support/InstallSupport.h"
#include "probes/Requirements.h"
#include "probes/Rules.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;
using namespace installtest;

namespace {

const std::string DataDir = TOLVIX_INSTALL_DATADIR;
const std::string ToolDir = TOLVIX_INSTALL_TOOLDIR;
const std::string AppId = TOLVIX_APP_ID;

std::vector<int> Codes(const std::string& Json) {
    std::vector<int> Out;
    const auto Doc = nlohmann::json::parse(Json);
    for (const auto& Row : Doc.at("rows"))
        Out.push_back(Row.at("code"));
    return Out;
}

size_t LineCount(const std::string& Text) {
    return static_cast<size_t>(std::count(Text.begin(), Text.end(), '\n'));
}

std::vector<std::string> Names(const std::string& Dir) {
    std::vector<std::string> Out;
    for (const auto& E : fs::directory_iterator(Dir))
        Out.push_back(E.path().filename().string());
    std::sort(Out.begin(), Out.end());
    return Out;
}

// Width and height from a PNG's header.
std::pair<unsigned, unsigned> PngSize(const std::string& File) {
    const std::string B = ReadTestFile(File);
    if (B.size() < 24 || B.compare(1, 3, "PNG") != 0) return {0, 0};
    auto Be32 = [&](size_t At) {
        unsigned V = 0;
        for (size_t i = 0; i < 4; ++i)
            V = V << 8 | static_cast<unsigned char>(B[At + i]);
        return V;
    };
    return {Be32(16), Be32(20)};
}

// The report of a fixture machine whose rows all pass, in text and as JSON.
void ExpectTheEightRows(const std::string& Program) {
    const TCommandResult Text = RunInstalledProgram(Program, "--report --lang English", "uefi-secureboot-tpm2");
    EXPECT_EQ(Text.Status, 0) << Text.Err;
    EXPECT_EQ(LineCount(Text.Out), 16u) << Text.Out; // a caption line and a status line per row
    EXPECT_EQ(Text.Err, "") << "the program misses some of its files";
    // The helper programs answered (partition style, firmware, Secure Boot, graphics are decided) and
    // the language files were found (German row names).
    const TCommandResult Json = RunInstalledProgram(Program, "--json --lang German", "uefi-secureboot-tpm2");
    ASSERT_EQ(Json.Status, 0) << Json.Err;
    EXPECT_EQ(Codes(Json.Out), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(nlohmann::json::parse(Json.Out).at("rows")[0].at("name"), "Prozessor");
}

} // namespace

TEST(Install, PutsEachFileInItsPlaceAndTheReportRunsFromThere) {
    TScratchDir Tmp;
    const std::string Prefix = Tmp / "prefix";
    const TCommandResult Install = InstallInto(Prefix);
    ASSERT_EQ(Install.Status, 0) << Install.Out << Install.Err;

    // Only the program on PATH; its helpers in their private folder.
    EXPECT_EQ(Names(Prefix + "/bin"), (std::vector<std::string>{"tolvix"}));
    EXPECT_EQ(Names(Prefix + "/" + ToolDir), (std::vector<std::string>{"dxdiag", "powershell"}));
    EXPECT_EQ(Names(Prefix + "/" + DataDir), (std::vector<std::string>{"Languages", "help"}));
    std::vector<std::string> Shipped = Names(std::string(TOLVIX_SOURCE_DIR) + "/languages");
    Shipped.erase(std::remove_if(Shipped.begin(), Shipped.end(),
                                 [](const std::string& N) { return fs::path(N).extension() != ".ini"; }),
                  Shipped.end());
    EXPECT_EQ(Names(Prefix + "/" + DataDir + "/Languages"), Shipped);
    for (Integer Row = 0; Row < RequirementCount; ++Row)
        EXPECT_TRUE(fs::is_regular_file(Prefix + "/" + DataDir + "/help" + HelpPagePath(Row))) << Row;
    for (const std::string& P : HelpFolderProblems(Prefix + "/" + DataDir + "/help"))
        ADD_FAILURE() << P;
    for (unsigned Size : {16u, 22u, 24u, 32u, 48u, 64u, 128u, 256u}) {
        const std::string Png = Prefix + "/share/icons/hicolor/" + std::to_string(Size) + "x" + std::to_string(Size) +
                                "/apps/" + AppId + ".png";
        EXPECT_EQ(PngSize(Png), std::make_pair(Size, Size)) << Png;
    }
    EXPECT_TRUE(fs::is_regular_file(Prefix + "/share/icons/hicolor/scalable/apps/" + AppId + ".svg"));

    // A program of the same name as a helper in the shared bin/ must not be taken for it.
    WriteScript(Prefix + "/bin", "powershell", "echo 'MBR'\nexit 0\n");
    ExpectTheEightRows(Prefix + "/bin/tolvix");
}

TEST(Install, TheDesktopEntryMetainfoAndManualPagePassTheirCheckers) {
    TScratchDir Tmp;
    const std::string Prefix = Tmp / "prefix";
    ASSERT_EQ(InstallInto(Prefix).Status, 0);
    const std::string Desktop = Prefix + "/share/applications/" + AppId + ".desktop";
    const std::string Metainfo = Prefix + "/share/metainfo/" + AppId + ".metainfo.xml";
    const std::string Man = Prefix + "/share/man/man1/tolvix.1";

    const TCommandResult D = RunCommand("desktop-file-validate " + Quoted(Desktop));
    EXPECT_EQ(D.Status, 0) << D.Out << D.Err;
    EXPECT_EQ((D.Out + D.Err).find("error:"), std::string::npos) << D.Out << D.Err;
    const std::string Entry = ReadTestFile(Desktop);
    EXPECT_NE(Entry.find("\nExec=tolvix\n"), std::string::npos);
    EXPECT_NE(Entry.find("\nIcon=" + AppId + "\n"), std::string::npos);
    EXPECT_NE(Entry.find("\nCategories=System;Utility;\n"), std::string::npos);

    const TCommandResult A = RunCommand("appstreamcli validate --no-net " + Quoted(Metainfo));
    EXPECT_EQ(A.Status, 0) << A.Out << A.Err;
    const std::string Meta = ReadTestFile(Metainfo);
    EXPECT_NE(Meta.find("<release version=\"" TOLVIX_VERSION_STRING "\""), std::string::npos) << Meta;
    EXPECT_NE(Meta.find("<launchable type=\"desktop-id\">" + AppId + ".desktop</launchable>"), std::string::npos);

    const TCommandResult M = RunCommand("MANWIDTH=80 man --warnings -l " + Quoted(Man));
    EXPECT_EQ(M.Status, 0) << M.Err;
    EXPECT_EQ(M.Err, "") << "man page warnings";
    for (const char* Option : {"--report", "--json", "--lang", "--help", "--version", "share/tolvix/help/"})
        EXPECT_NE(M.Out.find(Option), std::string::npos) << Option;
}

TEST(Install, AHalfInstalledProgramStillReportsAndSaysWhatIsMissing) {
    TScratchDir Tmp;
    const std::string Prefix = Tmp / "prefix";
    ASSERT_EQ(InstallInto(Prefix).Status, 0);
    fs::remove_all(Prefix + "/" + DataDir + "/help");
    fs::remove_all(Prefix + "/" + DataDir + "/Languages");

    const TCommandResult R = RunInstalledProgram(Prefix + "/bin/tolvix", "--report", "legacy-notpm");
    EXPECT_EQ(R.Status, 1) << R.Err;
    EXPECT_EQ(LineCount(R.Out), 16u) << R.Out;
    EXPECT_NE(R.Out.find("The Disk partition style is not GPT."), std::string::npos) << "English from the built-in texts";
    EXPECT_NE(R.Err.find("no help pages in " + Prefix + "/bin/help/ and " + Prefix + "/" + DataDir + "/help/"),
              std::string::npos)
        << R.Err;
    EXPECT_NE(R.Err.find("no language files in"), std::string::npos) << R.Err;
    EXPECT_EQ(R.Err.find("helper program"), std::string::npos) << R.Err;

    fs::remove(Prefix + "/" + ToolDir + "/dxdiag");
    const TCommandResult NoDx = RunInstalledProgram(Prefix + "/bin/tolvix", "--json", "uefi-secureboot-tpm2");
    EXPECT_EQ(Codes(NoDx.Out)[rqGraphics], rcGraphicsTimeOut) << NoDx.Out;
    EXPECT_NE(NoDx.Err.find("helper program dxdiag not found"), std::string::npos) << NoDx.Err;
}

TEST(Install, APrefixThatCannotBeWrittenFailsTheInstall) {
    TScratchDir Tmp;
    // Under a plain file no folder can be made, not even by root.
    WriteTestFile(Tmp / "file", "");
    const TCommandResult R = InstallInto(Tmp / "file/prefix");
    EXPECT_NE(R.Status, 0);
    EXPECT_NE((R.Out + R.Err).find("file/prefix"), std::string::npos) << R.Out << R.Err;
}

TEST(Package, TheDebianPackageHoldsTheLayoutAndRunsUnpacked) {
    TScratchDir Tmp;
    const TCommandResult Pack = RunCommand(Quoted(TOLVIX_CPACK_COMMAND) + " -G DEB --config " +
                                           Quoted(std::string(TOLVIX_BUILD_DIR) + "/CPackConfig.cmake") + " -B " +
                                           Quoted(Tmp / "out"));
    ASSERT_EQ(Pack.Status, 0) << Pack.Out << Pack.Err;
    std::vector<std::string> Debs;
    for (const std::string& N : Names(Tmp / "out"))
        if (fs::path(N).extension() == ".deb") Debs.push_back(N);
    ASSERT_EQ(Debs.size(), 1u) << Pack.Out;
    EXPECT_EQ(Debs[0].rfind("tolvix_" TOLVIX_VERSION_STRING "_", 0), 0u) << Debs[0];
    const std::string Deb = Tmp / ("out/" + Debs[0]);

    const TCommandResult List = RunCommand("dpkg-deb -c " + Quoted(Deb));
    ASSERT_EQ(List.Status, 0) << List.Err;
    for (const std::string& F :
         {std::string("./usr/bin/tolvix"), "./usr/" + ToolDir + "/powershell", "./usr/" + ToolDir + "/dxdiag",
          "./usr/" + DataDir + "/Languages/English.ini", "./usr/" + DataDir + "/help/index.html",
          "./usr/share/applications/" + AppId + ".desktop", "./usr/share/metainfo/" + AppId + ".metainfo.xml",
          std::string("./usr/share/man/man1/tolvix.1"), "./usr/share/icons/hicolor/scalable/apps/" + AppId + ".svg"})
        EXPECT_NE(List.Out.find(" " + F + "\n"), std::string::npos) << F;
    EXPECT_EQ(List.Out.find("./usr/bin/powershell"), std::string::npos);

    const TCommandResult Control = RunCommand("dpkg-deb -f " + Quoted(Deb) + " Version Depends");
    EXPECT_NE(Control.Out.find("Version: " TOLVIX_VERSION_STRING "\n"), std::string::npos) << Control.Out;
    // The library dependencies are computed from the binaries.
    EXPECT_NE(Control.Out.find("libc6 (>="), std::string::npos) << Control.Out;
    EXPECT_NE(Control.Out.find("libcairo2"), std::string::npos) << Control.Out;

    ASSERT_EQ(RunCommand("dpkg-deb -x " + Quoted(Deb) + " " + Quoted(Tmp / "root")).Status, 0);
    ExpectTheEightRows(Tmp / "root/usr/bin/tolvix");
}
