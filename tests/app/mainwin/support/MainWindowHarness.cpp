#include "MainWindowHarness.h"

#include "app/HelpPages.h"
#include "common/Translation.h"
#include "platform/rtl/SysUtils.h"
#include "platform/sys/support/ElfBuilder.h"
#include "platform/ui/Application.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/WinUser.h"
#include "support/LangFiles.h"
#include "support/TestFiles.h"
#include "update/UpdateCheck.h"

#include <chrono>
#include <thread>

void TProbeGate::Open(Integer Row) {
    std::lock_guard<std::mutex> L(FState->Lock);
    FState->Open[Row] = true;
    FState->Cond.notify_all();
}

void TProbeGate::OpenAll() {
    std::lock_guard<std::mutex> L(FState->Lock);
    FState->All = true;
    FState->Cond.notify_all();
}

void TProbeGate::TState::Wait(Integer Row) {
    std::unique_lock<std::mutex> L(Lock);
    Cond.wait(L, [&] { return All || Open[Row]; });
}

bool TProbeGate::AllCalled() const {
    for (const auto& C : FState->Calls)
        if (C.load() == 0) return false;
    return true;
}

TProbeSet TProbeGate::Probes() {
    TProbeSet P;
    for (Integer Row = 0; Row < RequirementCount; ++Row)
        P.Probes[Row] = [State = FState, Row](THardwareFacts& F) {
            State->Wait(Row);
            ++State->Calls[Row];
            FillFacts(F, Row);
        };
    return P;
}

void FillFacts(THardwareFacts& F, Integer Row) {
    switch (Row) {
    case rqProcessor:
        F.FCpuName = "AMD Ryzen 5 3600 6-Core Processor";
        F.FCpuArch = 9;
        F.FCpuDataWidth = 64;
        F.FCpuMaxSeed = 3600;
        F.FNumberOfCores = 6;
        break;
    case rqMemory:
        F.FMemorySize = 8ull << 30;
        break;
    case rqStorage:
        F.FDiskSize = 32ll << 30;
        F.FDiskFreeSize = 10ll << 30;
        break;
    case rqPartitionStyle:
        F.FPartType = "GPT";
        break;
    case rqFirmware:
        F.FBootType = "Legacy";
        break;
    case rqSecureBoot:
        F.FSecureBoot = 1;
        break;
    case rqGraphics:
        F.FDirectXVersion = "12";
        F.FDirectXWDDM = "2.7";
        F.FCardName = "Example Graphics";
        break;
    case rqTpm:
        F.FTPMActive = false;
        F.FTPMEnable = true;
        F.FTPMVersion = "2.0";
        break;
    }
}

const Integer GatedCodes[RequirementCount] = {0, 0, 9, 0, 16, 0, 0, 13};

void MainWindowTest::SetUp() {
    // The translation state belongs to the program, not to one window: start each test afresh.
    FreeLanguageFiles();
    SetCurrentLanguageFile("");
    Application->ResetTerminated();
    if (THeadlessBackend* B = HeadlessBackend()) B->ClearDialogs();

    WriteUtf16File(FDir / "Languages/English.ini", "[Lang]\n"
                                                  "NativeLanguage=English\n"
                                                  "[Translation]\n"
                                                  "LangCode=0409|0809\n"
                                                  "DefaultFont=Tahoma\n"
                                                  "DefaultFontSize=8\n");
    WriteUtf16File(FDir / "Languages/German.ini", "[Lang]\n"
                                                 "NativeLanguage=Deutsch\n"
                                                 "[Translation]\n"
                                                 "LangCode=0407|0C07\n"
                                                 "DefaultFont=Tahoma\n"
                                                 "DefaultFontSize=8\n"
                                                 "cpu=Prozessor\n"
                                                 "memory=Arbeitsspeicher\n"
                                                 "bootinfo=Startet nur vertrauenswürdige Firmware\n"
                                                 "tpminfo=Trusted Platform Module Version 2.0 (de)\n"
                                                 "lblinfo.Caption=Erfüllt dieser PC die Anforderungen?\n"
                                                 "lbllang.Caption=Sprache:\n");
    // The bundled help pages, one file per row's page.
    for (Integer Row = 0; Row < RequirementCount; ++Row)
        WriteTestFile(FDir.Path() + "/help" + HelpPagePath(Row), "<html><body>help</body></html>\n");
    TVersionNoteInfo Note;
    Note.dwSignature = VersionNoteSignature;
    Note.dwStrucVersion = VersionNoteStrucVersion;
    Note.dwFileVersionMS = Note.dwProductVersionMS = (1u << 16) | 0u;
    Note.dwFileVersionLS = Note.dwProductVersionLS = (6u << 16) | 24u;
    Note.dwFileType = 1;
    WriteTestFile(FDir / "tolvix",
                  BuildElfWithNotes(true, false, enSectionHeaders, {TolvixNote(Note, false)}));
    Server.Serve(R"({"stopped":1})");
}

void MainWindowTest::TearDown() {
    // The workers of a shown window use the gate until their last probe is over.
    Gate.OpenAll();
    if (Form && !Form->FirstRun()) {
        EXPECT_TRUE(PumpUntil([&] { return Gate.AllCalled(); }));
    }
    Destroy();
    Pump();
    // As the program's end does: no update check outlives the test into the process's exit.
    EXPECT_TRUE(StopUpdateChecks(10000));
    FreeLanguageFiles();
    SetCurrentLanguageFile("");
    Application->ResetTerminated();
}

void MainWindowTest::WriteConfig(const std::string& Text) {
    WriteTestFile(ConfigFile(), Text);
}

std::string MainWindowTest::Config() const {
    return ReadTestFile(ConfigFile());
}

void MainWindowTest::WriteSettings(const std::string& Language, TDateTime CheckDay) {
    WriteConfig("[General]\nLanguage=" + Language + "\ncheckday=" + DateToStr(CheckDay, FormatSettings()) + "\n");
}

TDateTime MainWindowTest::Noon() {
    return EncodeDate(2024, 5, 17) + 0.5;
}

TMainFormSetup MainWindowTest::Defaults() {
    TMainFormSetup S;
    S.AppPath = AppPath();
    S.VersionFile = FDir / "tolvix";
    S.Probes = Gate.Probes();
    S.Clock = [] { return Noon(); };
    S.UpdateURL = Server.Url();
    S.UpdateHttp.ConnectTimeoutMs = 500;
    S.UpdateHttp.TotalTimeoutMs = 1000;
    return S;
}

TForm1* MainWindowTest::Create(TMainFormSetup S) {
    Form = new TForm1(nullptr, std::move(S));
    Form->AfterConstruction();
    return Form;
}

void MainWindowTest::Make() {
    TMainFormSetup S = Defaults();
    S.Open = [this](const String& Address) { Opened.push_back(Address); };
    Create(std::move(S));
    Form->Show();
    Pump();
}

void MainWindowTest::Destroy() {
    delete Form;
    Form = nullptr;
}

void MainWindowTest::Pump() {
    for (int i = 0; i < 20; ++i) {
        Application->ProcessMessages();
        if (!HasPendingPaint()) break;
    }
    PaintPendingWindows();
}

bool MainWindowTest::PumpUntil(const std::function<bool()>& Cond, int TimeoutMs) {
    const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    while (!Cond()) {
        if (std::chrono::steady_clock::now() > End) return false;
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
