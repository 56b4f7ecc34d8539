#include "app/Assessment.h"
#include "app/Report.h"
#include "common/PublicFuns.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

LRESULT Step(TAssessment& A, WPARAM Code) {
    TMessage M;
    M.Msg = WM_CHECKSTEP;
    M.WParam = Code;
    return A.WMCheckStep(M);
}

void FillPassingFacts(THardwareFacts& F) {
    F.FCpuName = "AMD Ryzen 5 3600 6-Core Processor";
    F.FCpuArch = 9;
    F.FCpuDataWidth = 64;
    F.FCpuMaxSeed = 3600;
    F.FNumberOfCores = 6;
    F.FMemorySize = 17095188480ull;
    F.FDiskSize = 500107862016ll;
    F.FDiskFreeSize = 1099511627776ll / 4;
    F.FPartType = "GPT";
    F.FBootType = "UEFI";
    F.FSecureBoot = 0;
    F.FDirectXVersion = "12";
    F.FDirectXWDDM = "2.7";
    F.FCardName = "Example Graphics";
    F.FTPMActive = F.FTPMEnable = true;
    F.FTPMVersion = "2.0, 0, 1.38";
}

} // namespace

TEST(StepHandler, EachCodeFormatsItsRowAndAppliesItsRule) {
    TAssessment A;
    FillPassingFacts(A.Facts());
    const TFormatSettings Fs = FormatSettings();
    const struct {
        WPARAM Code;
        Integer Row;
        String Detail;
    } Cases[] = {
        {1, 0, "AMD Ryzen 5 3600 6-Core Processor 64(bit) 3600(MHz) 6(Cores)"},
        {2, 1, FormatByteSize(17095188480ll, Fs)},
        {3, 2, "/ " + FormatByteSize(274877906944ll, Fs) + "(" + FormatByteSize(500107862016ll, Fs) + ")"},
        {4, 3, "GPT"},
        {5, 4, "UEFI"},
        {6, 5, "PC boots only use trusted firmware"},
        {7, 6, "Example Graphics  DirectX 12 compatible graphics / WDDM 2.7"},
        {8, 7, "Trusted Platform Module Version 2.0"},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(A.Row(C.Row).FTag, -1);
        EXPECT_EQ(Step(A, C.Code), C.Row);
        EXPECT_EQ(A.Row(C.Row).FUserStr, C.Detail) << C.Code;
        EXPECT_EQ(A.Row(C.Row).FTag, 0) << C.Code;
    }
}

TEST(StepHandler, RowsTakeTheRuleCodeOfTheFactsAtTheirStep) {
    TAssessment A;
    THardwareFacts& F = A.Facts();
    F.FCpuMaxSeed = 999;
    F.FMemorySize = 4294967295ull;
    F.FSecureBoot = 1;
    F.FDirectXWDDM = "?";
    F.FDirectXVersion = "?";
    F.FCardName = "Unknown";
    for (WPARAM Code = 1; Code <= 8; ++Code)
        Step(A, Code);
    const Integer Expected[] = {3, 8, 9, 7, 16, 0, -5, 13};
    for (Integer i = 0; i < RequirementCount; ++i)
        EXPECT_EQ(A.Row(i).FTag, Expected[i]) << i;
    EXPECT_EQ(A.Row(0).FUserStr, " 0(bit) 999(MHz) 0(Cores)");
    EXPECT_EQ(A.Row(3).FUserStr, "");
    EXPECT_EQ(A.Row(6).FUserStr, "Unknown  DirectX ? compatible graphics / WDDM ?");
    EXPECT_EQ(ReportExitStatus(A), 1);
}

TEST(StepHandler, OtherCodesOnlyRepaintAndTheLaterLastStepFinishes) {
    for (WPARAM First : {7, 8}) {
        TAssessment A;
        int Updates = 0, Finished = 0;
        A.OnUpdate = [&] { ++Updates; };
        A.OnFinished = [&] { ++Finished; };
        EXPECT_EQ(Step(A, 0), -1);
        EXPECT_EQ(Step(A, 9), -1);
        EXPECT_EQ(Updates, 2);
        for (Integer i = 0; i < RequirementCount; ++i)
            EXPECT_EQ(A.Row(i).FTag, -1);
        Step(A, First);
        EXPECT_EQ(Finished, 0) << "one last step is not the end of the run";
        Step(A, 1);
        Step(A, First == 7 ? 8 : 7);
        EXPECT_EQ(Finished, 1);
        EXPECT_EQ(A.LastStepsHandled(), 2);
        EXPECT_EQ(Updates, 5);
    }
}

TEST(StepHandler, ExitStatusOfTheRows) {
    struct {
        void (*Spoil)(THardwareFacts&);
        int Status;
    } Cases[] = {
        {[](THardwareFacts&) {}, 0},
        {[](THardwareFacts& F) { F.FPartType = "MBR"; }, 1},
        {[](THardwareFacts& F) { F.FCpuName = "AMD Phenom II"; }, 2}, // Unknow
        {[](THardwareFacts& F) { F.FDirectXWDDM = "?"; }, 2},         // time-out
        {[](THardwareFacts& F) {
             F.FCpuName = "AMD Phenom II";
             F.FTPMActive = false;
         },
         1},
    };
    for (const auto& C : Cases) {
        TAssessment A;
        FillPassingFacts(A.Facts());
        C.Spoil(A.Facts());
        for (WPARAM Code = 1; Code <= 8; ++Code)
            Step(A, Code);
        EXPECT_EQ(ReportExitStatus(A), C.Status);
    }
    // A row that never got its step cannot be called compatible.
    TAssessment A;
    FillPassingFacts(A.Facts());
    for (WPARAM Code = 1; Code <= 7; ++Code)
        Step(A, Code);
    EXPECT_EQ(ReportExitStatus(A), 2);
}

TEST(StepHandler, WordsAndTitle) {
    EXPECT_EQ(RowCaption(0), "Processor");
    EXPECT_EQ(RowCaption(7), "TPM 2.0");
    EXPECT_EQ(StatusWord(0), "Compatible");
    EXPECT_EQ(StatusWord(16), "Not Compatible");
    EXPECT_EQ(StatusWord(-5), "Unknow");
    EXPECT_EQ(StatusWord(-1), "");
    EXPECT_EQ(ReasonText(-2), "The processor is not on the compatible list.");
    EXPECT_EQ(ReasonText(0), "");
    EXPECT_EQ(WindowTitle(1, 0, 6, 24), "Tolvix - 1.0.6.24");
}

TEST(StepHandler, EachWorkerRunsItsProbesInRowOrderAndSendsTheirSteps) {
    std::vector<String> Probed;
    TProbeSet P;
    const char* Names[] = {"cpu", "memory", "disk", "style", "firmware", "secureboot", "graphics", "tpm"};
    for (Integer i = 0; i < RequirementCount; ++i)
        P.Probes[i] = [&Probed, Name = Names[i]](THardwareFacts&) { Probed.push_back(Name); };
    TAssessment A(P);
    std::vector<WPARAM> Steps;
    std::vector<Integer> Rows;
    // Sent from the UI thread itself, each step is handled before the next probe runs.
    HWND Wnd = AllocateHWnd([&](TMessage& M) {
        if (M.Msg != WM_CHECKSTEP) return;
        Steps.push_back(M.WParam);
        Rows.push_back(A.WMCheckStep(M));
        Probed.push_back("step");
    });
    A.RunMainProbes(Wnd);
    EXPECT_EQ(Steps, (std::vector<WPARAM>{1, 2, 3, 4, 5, 6, 8}));
    EXPECT_EQ(Rows, (std::vector<Integer>{0, 1, 2, 3, 4, 5, 7}));
    EXPECT_EQ(Probed, (std::vector<String>{"cpu", "step", "memory", "step", "disk", "step", "style", "step",
                                           "firmware", "step", "secureboot", "step", "tpm", "step"}));
    EXPECT_EQ(A.LastStepsHandled(), 1);
    Steps.clear();
    Probed.clear();
    A.RunGraphicsProbe(Wnd);
    EXPECT_EQ(Steps, std::vector<WPARAM>{7});
    EXPECT_EQ(Probed, (std::vector<String>{"graphics", "step"}));
    EXPECT_EQ(A.LastStepsHandled(), 2);
    DeallocateHWnd(Wnd);
}

// The program's end never waits for a worker still in its probes (it may sit in a helper tool for
// minutes), and once both workers have sent their last steps it knows when they are gone.
TEST(StepHandler, TheProgramsEndWaitsOnlyForWorkersPastTheirProbes) {
    std::mutex Lock;
    std::condition_variable Cond;
    bool Open = false;
    TProbeSet P;
    for (Integer i = 0; i < RequirementCount; ++i)
        P.Probes[i] = [](THardwareFacts&) {};
    P.Probes[rqGraphics] = [&](THardwareFacts&) {
        std::unique_lock<std::mutex> L(Lock);
        Cond.wait(L, [&] { return Open; });
    };
    TAssessment A(P);
    Integer Ended = 0;
    HWND Wnd = AllocateHWnd([&](TMessage& M) {
        if (M.Msg == WM_CHECKSTEP) A.WMCheckStep(M);
        if (M.Msg == WM_WORKERENDED) ++Ended;
    });
    A.StartWorkers(Wnd);
    auto PumpUntil = [](const std::function<bool()>& Cond) {
        for (int i = 0; i < 2000 && !Cond(); ++i)
            Application->ProcessMessages(), CheckSynchronize(10);
        return Cond();
    };
    ASSERT_TRUE(PumpUntil([&] { return Ended == 1; }));
    const auto Start = std::chrono::steady_clock::now();
    EXPECT_FALSE(AwaitWorkersEnd(10000));
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(2));
    {
        std::lock_guard<std::mutex> L(Lock);
        Open = true;
    }
    Cond.notify_all();
    ASSERT_TRUE(PumpUntil([&] { return Ended == 2; }));
    EXPECT_EQ(A.LastStepsHandled(), 2);
    EXPECT_TRUE(AwaitWorkersEnd(10000));
    DeallocateHWnd(Wnd);
}
