// The run behind the window: the first show starts both workers and the busy animation, each step
// decides its row, the animation stops after the later of the two last steps, the update check runs
// once a day, and the window can go while a worker is still out.
#include "support/MainWindowHarness.h"

#include "app/WindowMode.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/WinUser.h"
#include "vynui/skin/VynSvg.h"

#include <chrono>
#include <thread>
#include <vector>

namespace {

// Worker A's rows in the order it reports them; worker B reports the graphics row alone.
const std::vector<Integer> MainRows = {rqProcessor, rqMemory,   rqStorage, rqPartitionStyle,
                                       rqFirmware,  rqSecureBoot, rqTpm};

} // namespace

TEST_F(MainWindowTest, StepsInEveryOrderDecideTheirRowsAndTheLaterLastStepStopsTheSpinner) {
    // Steps 1 to 6 and 8 come in their order; the graphics step anywhere among them.
    for (size_t At = 0; At <= MainRows.size(); ++At) {
        SCOPED_TRACE("graphics step at " + std::to_string(At));
        std::vector<Integer> Order = MainRows;
        Order.insert(Order.begin() + std::ptrdiff_t(At), rqGraphics);
        TProbeGate G;
        TMainFormSetup S = Defaults();
        S.Probes = G.Probes();
        Create(std::move(S));
        Form->Show();
        ASSERT_TRUE(Form->VynSVG1->IsAnimate());
        std::vector<bool> Decided(RequirementCount, false);
        for (size_t i = 0; i < Order.size(); ++i) {
            const Integer Row = Order[i];
            G.Open(Row);
            ASSERT_TRUE(WaitRow(Row)) << Row;
            Decided[size_t(Row)] = true;
            for (Integer r = 0; r < RequirementCount; ++r)
                EXPECT_EQ(Form->Run().Row(r).FTag, Decided[size_t(r)] ? GatedCodes[r] : rcWaiting) << r;
            const bool BothLast = Decided[rqGraphics] && Decided[rqTpm];
            EXPECT_EQ(Form->VynSVG1->IsAnimate(), !BothLast) << "after row " << Row;
            EXPECT_EQ(Form->VynSVG1->Tag(), Integer(Decided[rqGraphics]) + Integer(Decided[rqTpm]));
        }
        EXPECT_EQ(Form->Run().Row(rqProcessor).FUserStr, "AMD Ryzen 5 3600 6-Core Processor 64(bit) 3600(MHz) 6(Cores)");
        EXPECT_EQ(Form->Run().Row(rqGraphics).FUserStr, "Example Graphics  DirectX 12 compatible graphics / WDDM 2.7");
        for (Integer r = 0; r < RequirementCount; ++r)
            EXPECT_EQ(G.Calls(r), 1) << r;
        Destroy();
    }
}

TEST_F(MainWindowTest, StepCodesThatNameNoRowOnlyRepaint) {
    Create();
    Form->Show();
    Pump();
    for (WPARAM Code : {WPARAM(0), WPARAM(9)}) {
        ASSERT_FALSE(HasPendingPaint());
        SendMessage(Form->Handle(), WM_CHECKSTEP, Code, 0);
        EXPECT_TRUE(HasPendingPaint()) << Code;
        for (Integer r = 0; r < RequirementCount; ++r)
            EXPECT_EQ(Form->Run().Row(r).FTag, rcWaiting);
        EXPECT_EQ(Form->VynSVG1->Tag(), 0);
        EXPECT_TRUE(Form->VynSVG1->IsAnimate());
        Pump();
    }
}

TEST_F(MainWindowTest, ASecondShowStartsNothing) {
    Create();
    Form->Show();
    Gate.OpenAll();
    ASSERT_TRUE(PumpUntil([&] { return Form->Run().LastStepsHandled() == WorkerCount; }));
    ASSERT_TRUE(PumpUntil([&] { return Server.RequestCount() == 1 && !Form->CheckNewThread(); }));
    Form->Hide();
    Pump();
    Form->Show();
    Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Pump();
    EXPECT_FALSE(Form->FirstRun());
    for (Integer r = 0; r < RequirementCount; ++r)
        EXPECT_EQ(Gate.Calls(r), 1) << r;
    EXPECT_EQ(Form->UpdateChecksStarted(), 1);
    EXPECT_EQ(Server.RequestCount(), 1);
}

// The update check runs when the last one was not today; a day in the future (the clock was set
// back) counts as another day. The day of the check is saved at exit.
TEST_F(MainWindowTest, TheUpdateCheckRunsOnceADay) {
    const TDateTime Today = Noon();
    struct {
        const char* Name;
        double CheckDay; // < 0: no settings file
        bool Checks;
    } Cases[] = {
        {"earlier today", Today - 0.49, false},
        {"late today", Today + 0.49, false},
        {"yesterday", Today - 1, true},
        {"tomorrow", Today + 1, true},
        {"never", 0, true},
        {"no settings file", -1, true},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        if (C.CheckDay >= 0)
            WriteSettings("English", C.CheckDay);
        else
            std::remove(ConfigFile().c_str());
        const int Requests = Server.RequestCount();
        TProbeGate G;
        G.OpenAll();
        TMainFormSetup S = Defaults();
        S.Probes = G.Probes();
        Create(std::move(S));
        Form->Show();
        EXPECT_EQ(Form->UpdateChecksStarted(), C.Checks ? 1 : 0);
        if (C.Checks) {
            EXPECT_TRUE(PumpUntil([&] { return Server.RequestCount() == Requests + 1; }));
        }
        ASSERT_TRUE(PumpUntil([&] { return !Form->CheckNewThread() && Form->Run().LastStepsHandled() == 2; }));
        Destroy();
        const String Saved = DateToStr(C.Checks ? Today : C.CheckDay, FormatSettings());
        EXPECT_NE(Config().find("checkday=" + Saved), std::string::npos) << Config();
    }
}

TEST_F(MainWindowTest, ANewerBuildIsOfferedAndOnlyAWebAddressOpens) {
    struct {
        const char* Answer;
        bool Asked;
        const char* Opened; // nullptr: nothing
    } Cases[] = {
        {R"({"stopped":0,"build":25,"url":"https://dl.example.org/tolvix.deb","blog_url":"","update_info":""})", true,
         "https://dl.example.org/tolvix.deb"},
        {R"({"stopped":0,"build":24,"url":"https://dl.example.org/tolvix.deb","blog_url":"","update_info":""})", false,
         nullptr},
        {R"({"stopped":0,"build":99,"url":"file:///etc/passwd","blog_url":"","update_info":""})", true, nullptr},
        {R"({"stopped":1,"build":99})", false, nullptr},
        {"<html>Service unavailable</html>", false, nullptr},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Answer);
        Server.Serve(C.Answer);
        std::remove(ConfigFile().c_str()); // the last window saved today as the day of the check
        std::vector<String> Asked, Opened;
        TMainFormSetup S = Defaults();
        S.UpdatePrompt.Confirm = [&](const String& Text) {
            Asked.push_back(Text);
            return true;
        };
        S.UpdatePrompt.Open = [&](const String& Address) { Opened.push_back(Address); };
        TProbeGate G;
        G.OpenAll();
        S.Probes = G.Probes();
        Create(std::move(S));
        Form->Show();
        ASSERT_TRUE(PumpUntil([&] { return Form->UpdateChecksStarted() == 1 && !Form->CheckNewThread(); }));
        EXPECT_EQ(Asked, C.Asked ? std::vector<String>{"A new version is available! Do you want upgrade it now?"}
                                 : std::vector<String>{});
        EXPECT_EQ(Opened, C.Opened ? std::vector<String>{C.Opened} : std::vector<String>{});
        ASSERT_TRUE(PumpUntil([&] { return G.AllCalled(); }));
        Destroy();
    }
}

// A slow, silent or flooding update server never holds the window up; its late answer finds the
// window gone and is dropped.
TEST_F(MainWindowTest, TheUpdateServerNeverDelaysTheWindow) {
    for (TLocalHttpServer::TMode Mode : {TLocalHttpServer::hmSilent, TLocalHttpServer::hmHuge}) {
        SCOPED_TRACE(int(Mode));
        Server.SetMode(Mode);
        TProbeGate G;
        G.OpenAll();
        TMainFormSetup S = Defaults();
        S.Probes = G.Probes();
        // A limit well beyond what the window needs even on a loaded machine under a sanitizer:
        // a window that waited for the server would take at least this long.
        const auto Limit = std::chrono::milliseconds(4000);
        S.UpdateHttp.ConnectTimeoutMs = Integer(Limit.count());
        S.UpdateHttp.TotalTimeoutMs = Integer(Limit.count());
        Create(std::move(S));
        const auto Start = std::chrono::steady_clock::now();
        Form->Show();
        ASSERT_TRUE(PumpUntil([&] { return Form->Run().LastStepsHandled() == WorkerCount; }, 3000));
        const bool StillChecking = Form->CheckNewThread() != nullptr;
        Destroy();
        EXPECT_LT(std::chrono::steady_clock::now() - Start, Limit * 3 / 4);
        if (Mode == TLocalHttpServer::hmSilent) {
            EXPECT_TRUE(StillChecking);
        }
        // Past the request's limit the checker answers and ends.
        std::this_thread::sleep_for(Limit + std::chrono::milliseconds(200));
        Pump();
    }
}

// Closing while a probe hangs: the window goes at once and its run stays for the worker, which
// later finds nobody to report to.
TEST_F(MainWindowTest, TheWindowCanCloseWhileAWorkerIsStillOut) {
    Create();
    Form->Show();
    for (Integer Row : {rqProcessor, rqMemory, rqGraphics}) {
        Gate.Open(Row);
        ASSERT_TRUE(WaitRow(Row));
    }
    ASSERT_TRUE(PumpUntil([&] { return Gate.Calls(rqGraphics) == 1; }));
    const auto Start = std::chrono::steady_clock::now();
    Destroy();
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::milliseconds(500));
    EXPECT_TRUE(WorkersOutlivedTheirWindow());
    // The hung probe comes back: the worker writes its facts and sends its steps into the void.
    Gate.OpenAll();
    ASSERT_TRUE(PumpUntil([&] { return Gate.AllCalled(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Pump();
    for (Integer r = 0; r < RequirementCount; ++r)
        EXPECT_EQ(Gate.Calls(r), 1) << r;
}

// Closing the window while the update server holds the check up, in the middle of its TLS
// handshake: the program's end cancels the check and waits for its thread, and for the workers that
// are only finishing, so this process's exit (OpenSSL's cleanup, the static destructors) runs with
// none of them left.
TEST_F(MainWindowTest, ClosingDuringTheUpdateCheckEndsTheProgramsThreadsFirst) {
    // A server of its own that holds the connection until the process is gone, as a remote one
    // would; the fixture's goes with the fixture and would end the check itself.
    static auto* Holding = new TLocalHttpServer;
    Holding->SetMode(TLocalHttpServer::hmSilent);
    TMainFormSetup S = Defaults();
    S.UpdateURL = "https" + Holding->Url().substr(4);
    S.UpdateHttp.ConnectTimeoutMs = 60000;
    S.UpdateHttp.TotalTimeoutMs = 60000;
    Create(std::move(S));
    Form->Show();
    Gate.OpenAll();
    // Idle priority: on a busy machine the checker may take a while to get going.
    ASSERT_TRUE(PumpUntil([&] { return Holding->ConnectionCount() > 0; }, 20000));
    ASSERT_TRUE(PumpUntil([&] { return Form->Run().LastStepsHandled() == WorkerCount; }));
    ASSERT_NE(Form->CheckNewThread(), nullptr);
    Destroy();
    const auto Start = std::chrono::steady_clock::now();
    EXPECT_TRUE(EndProgramThreads());
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(3));
}
