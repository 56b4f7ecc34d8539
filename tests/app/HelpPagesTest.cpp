// The help pages behind the rows' status icons: where a click goes, and what the pages say.
#include "app/HelpPages.h"
#include "app/support/InstallSupport.h"
#include "platform/rtl/SysUtils.h"
#include "probes/ProcessorLists.h"
#include "probes/Requirements.h"
#include "probes/Rules.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <set>

using namespace installtest;

namespace {

const std::string BuiltHelp = std::string(TOLVIX_BIN_DIR) + "/help";

// The codes each requirement's rule can give besides rcCompatible.
const struct {
    TRequirement Row;
    std::vector<TRuleCode> Codes;
} RowReasons[] = {
    {rqProcessor, {rcCpuTooSlow, rcCpuX86, rcCpu32Bit, rcCpuNotListed, rcCpuUnrecognized}},
    {rqMemory, {rcMemoryTooSmall}},
    {rqStorage, {rcDiskTooSmall}},
    {rqPartitionStyle, {rcPartitionNotGpt}},
    {rqFirmware, {rcNoUefi}},
    {rqSecureBoot, {rcNoSecureBoot}},
    {rqGraphics, {rcNoDirectX12, rcWddmTooOld, rcGraphicsTimeOut}},
    {rqTpm, {rcTpmNotActive, rcTpmDisabled, rcTpmTooOld}},
};

} // namespace

TEST(HelpPages, EveryRowHasItsPageInTheProgramsHelpFolder) {
    // The tests run beside the built program, so its help folder is the built one.
    EXPECT_EQ(HelpFolder(), BuiltHelp + "/");
    for (Integer Row = 0; Row < RequirementCount; ++Row) {
        SCOPED_TRACE(Row);
        const String Path = HelpPagePath(Row);
        ASSERT_EQ(Path.rfind("/think-tank/", 0), 0u) << Path;
        EXPECT_EQ(HelpPageFile(Row), BuiltHelp + Path);
    }
    EXPECT_EQ(HelpPagePath(rqMemory), HelpPagePath(rqStorage)) << "Memory and Storage share a page";
    EXPECT_EQ(HelpPagePath(rqTpm), "/think-tank/308-How-to-enable-TPM.html");
    for (Integer Row : {-1, RequirementCount}) {
        EXPECT_EQ(HelpPagePath(Row), "");
        EXPECT_EQ(HelpPageFile(Row), "");
        EXPECT_EQ(HelpPageURL(Row, ""), "");
        EXPECT_EQ(HelpPageURL(Row, "https://help.example.org"), "");
    }
}

TEST(HelpPages, AClickOpensTheLocalPageOrTheSameOnTheHelpSite) {
    TScratchDir Dir;
    const std::string Help = Dir / "My Help ü";
    std::filesystem::create_directories(Help + "/think-tank");
    WriteTestFile(Help + HelpPagePath(3), "<html/>");

    EXPECT_EQ(HelpPageURL(3, "", Help + "/"), FileURL(Help + HelpPagePath(3)));
    EXPECT_EQ(HelpPageURL(3, "https://help.example.org", Help),
              "https://help.example.org/think-tank/309-How-to-convert-MBR-to-GPT.html");
    // Without a site, a page that is not there gives nothing to open; with one, the site serves it.
    EXPECT_EQ(HelpPageURL(4, "", Help), "");
    EXPECT_EQ(HelpPageURL(4, "https://help.example.org", Help), "https://help.example.org/think-tank/310-What-is-UEFI.html");
    EXPECT_EQ(HelpPageURL(3, "", Dir / "missing"), "");

    EXPECT_EQ(FileURL("/opt/My Help ü/a#b?c%d.html"), "file:///opt/My%20Help%20%C3%BC/a%23b%3Fc%25d.html");
    EXPECT_EQ(FileURL("/usr/share/tolvix/help/think-tank/308-How-to-enable-TPM.html"),
              "file:///usr/share/tolvix/help/think-tank/308-How-to-enable-TPM.html");
}

TEST(HelpPages, OnlyAnHttpsSiteInTheSettingsCounts) {
    struct {
        const char* Setting;
        const char* Site;
    } Cases[] = {
        {"HelpURL=https://help.example.org/", "https://help.example.org"},
        {"HelpURL=HTTPS://Help.Example.org/tolvix", "HTTPS://Help.Example.org/tolvix"},
        {"HelpURL=http://help.example.org", ""},
        {"HelpURL=file:///etc/passwd", ""},
        {"HelpURL=javascript:alert(1)", ""},
        {"HelpURL=https://", ""},
        {"HelpURL=https:///etc", ""},
        {"HelpURL=https://help.example.org/a b", ""},
        {"HelpURL=https://help.exa\x01mple.org/", ""},
        {"UpdateURL=https://update.example.org", ""},
    };
    TScratchDir Dir;
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Setting);
        WriteTestFile(Dir / "config.ini", std::string("[General]\n") + C.Setting + "\n");
        EXPECT_EQ(HelpSiteURL(Dir / "config.ini"), C.Site);
    }
    EXPECT_EQ(HelpSiteURL(Dir / "no-such.ini"), "");
}

TEST(HelpPages, PagesWorkOfflineAndReadWellWithoutSight) {
    for (const std::string& P : HelpFolderProblems(BuiltHelp))
        ADD_FAILURE() << P;
    // The overview leads to every row's page.
    const std::string Index = ReadTestFile(BuiltHelp + "/index.html");
    for (Integer Row = 0; Row < RequirementCount; ++Row)
        EXPECT_NE(Index.find("href=\"" + HelpPagePath(Row).substr(1)), std::string::npos) << Row;
}

TEST(HelpPages, EachPageGivesTheReasonsItsRowCanShow) {
    for (const auto& R : RowReasons) {
        const std::string Text = PageText(BuiltHelp + HelpPagePath(R.Row));
        ASSERT_FALSE(Text.empty()) << R.Row;
        for (TRuleCode Code : R.Codes)
            EXPECT_NE(Text.find(ReasonOfCode(Code).English), std::string::npos)
                << "row " << R.Row << " does not explain code " << Code;
    }
}

TEST(HelpPages, TheProcessorPageListsExactlyTheModelsTheProgramAccepts) {
    pugi::xml_document Doc;
    ASSERT_TRUE(Doc.load_file((BuiltHelp + HelpPagePath(0)).c_str()));
    struct {
        const char* Id;
        const std::vector<String>& Lines;
    } Lists[] = {{"amd", AmdProcessorList()}, {"intel", IntelProcessorList()}, {"qualcomm", QualcommProcessorList()}};
    for (const auto& L : Lists) {
        SCOPED_TRACE(L.Id);
        std::set<std::string> Expected;
        for (const String& Line : L.Lines) {
            const std::string T = Trim(Line);
            if (!T.empty()) Expected.insert(T);
        }
        std::set<std::string> Shown;
        const pugi::xml_node Heading = Doc.select_node(("//h3[@id='" + std::string(L.Id) + "']").c_str()).node();
        ASSERT_TRUE(Heading);
        const pugi::xml_node List = Heading.next_sibling("ul");
        size_t Items = 0;
        for (pugi::xml_node Li : List.children("li")) {
            Shown.insert(Li.child_value());
            ++Items;
        }
        EXPECT_EQ(Shown, Expected);
        EXPECT_EQ(Items, Expected.size()) << "an entry shown twice";
    }
}
