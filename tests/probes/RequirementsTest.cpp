#include "probes/Requirements.h"

#include "common/Translation.h"
#include "probes/Probes.h"
#include "probes/Rules.h"
#include "support/LangFiles.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <vector>

// The step protocol and the rows are fixed: step code n reports one row with one rule, forever.
TEST(Requirements, EachStepCodeNamesOneRowAndItsRule) {
    const struct {
        UInt64 Step;
        Integer Row;
        TRuleProc Rule;
        const char* Key;
    } Cases[] = {
        {1, 0, CheckCpu, "cpu"},
        {2, 1, CheckMemory, "memory"},
        {3, 2, CheckDisk, "disk"},
        {4, 3, CheckPartitionStyle, "diskstyle"},
        {5, 4, CheckFirmware, "firmware"},
        {6, 5, CheckSecureBoot, "boot"},
        {7, 6, CheckGraphics, "graphiccard"},
        {8, 7, CheckTpm, "tpm"},
    };
    for (const auto& C : Cases) {
        const TRequirementInfo* R = RequirementOfStep(C.Step);
        ASSERT_NE(R, nullptr) << C.Step;
        EXPECT_EQ(R->Row, C.Row) << C.Step;
        EXPECT_EQ(R, &Requirements[C.Row]) << C.Step;
        EXPECT_EQ(R->Rule, C.Rule) << C.Step;
        EXPECT_STREQ(R->Key, C.Key) << C.Step;
    }
    for (UInt64 Step : {0ull, 9ull, 100ull, ~0ull})
        EXPECT_EQ(RequirementOfStep(Step), nullptr) << Step;
}

// Worker A sends 1 to 6 and then 8, worker B sends 7 alone; the run ends after each has sent its last.
TEST(Requirements, WorkersReportTheirStepsInOrderAndKnowTheirLast) {
    std::vector<Integer> Main, Graphics, Last;
    for (const TRequirementInfo& R : Requirements) {
        (R.Worker == wkMain ? Main : Graphics).push_back(R.Step);
        if (IsLastOfWorker(R)) Last.push_back(R.Step);
    }
    EXPECT_EQ(Main, (std::vector<Integer>{1, 2, 3, 4, 5, 6, 8}));
    EXPECT_EQ(Graphics, std::vector<Integer>{7});
    EXPECT_EQ(Last, (std::vector<Integer>{7, 8}));
    EXPECT_EQ(static_cast<Integer>(Last.size()), WorkerCount);
    EXPECT_EQ(Requirements[rqGraphics].Probe, static_cast<TProbeProc>(ProbeGraphics));
    EXPECT_EQ(Requirements[rqProcessor].Probe, ProbeProcessor);
}

// The detail texts that carry words are read in the language current when the step arrives; a
// translated format that does not fit its values falls back to the English one.
TEST(Requirements, DetailTextsFollowTheLanguageAndSurviveABrokenFormat) {
    TScratchDir Dir;
    WriteUtf16File(Dir / "German.ini", "[Translation]\n"
                                       "bootinfo=Nur vertrauenswürdige Firmware\n"
                                       "directxinfo=DirectX %s / WDDM %s (de)\n"
                                       "tpminfo=TPM-Modul 2.0\n");
    WriteUtf16File(Dir / "Broken.ini", "[Translation]\ndirectxinfo=DirectX %d / WDDM %s %s\n");
    THardwareFacts F;
    F.FCardName = "Card";
    F.FDirectXVersion = "12";
    F.FDirectXWDDM = "2.7";
    FreeLanguageFiles();
    SetCurrentLanguageFile(Dir / "German.ini");
    EXPECT_EQ(Requirements[rqSecureBoot].Detail(F), "Nur vertrauenswürdige Firmware");
    EXPECT_EQ(Requirements[rqGraphics].Detail(F), "Card  DirectX 12 / WDDM 2.7 (de)");
    EXPECT_EQ(Requirements[rqTpm].Detail(F), "TPM-Modul 2.0");
    FreeLanguageFiles();
    SetCurrentLanguageFile(Dir / "Broken.ini");
    EXPECT_EQ(Requirements[rqGraphics].Detail(F), "Card  DirectX 12 compatible graphics / WDDM 2.7");
    EXPECT_EQ(Requirements[rqTpm].Detail(F), "Trusted Platform Module Version 2.0");
    FreeLanguageFiles();
    SetCurrentLanguageFile("");
}
