#pragma once
// The main window on the headless window system: a program folder of its own with two language
// files, the help pages and an executable of version 1.0.6.24, probes a test opens one at a time, a local update
// server, and pumping the loop until something is true.

#include "app/uMain.h"
#include "support/LocalHttpServer.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Probes that wait until the test lets them run, then write the facts of their row. The probes
// share the gate's state, so a worker that outlives its window and its test still finds it.
class TProbeGate {
public:
    // Lets the probe of Row run (once).
    void Open(Integer Row);
    // Lets every probe run, now and later.
    void OpenAll();
    // The probe set: each probe waits for its row, counts its call and fills the row's facts with
    // FillFacts.
    TProbeSet Probes();
    Integer Calls(Integer Row) const { return FState->Calls[Row].load(); }
    bool AllCalled() const;

private:
    struct TState {
        std::mutex Lock;
        std::condition_variable Cond;
        bool Open[RequirementCount] = {};
        bool All = false;
        std::atomic<Integer> Calls[RequirementCount] = {};
        void Wait(Integer Row);
    };
    std::shared_ptr<TState> FState = std::make_shared<TState>();
};

// The facts every gated probe writes for its row: a processor on the lists, 8 GiB, a 32 GiB disk,
// GPT, Legacy firmware, Secure Boot off, DirectX 12 / WDDM 2.7, a TPM that is not activated.
void FillFacts(THardwareFacts& Facts, Integer Row);
// The codes those facts give, by row.
extern const Integer GatedCodes[RequirementCount];

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The program folder, with a trailing '/'.
    std::string AppPath() const { return FDir.Path() + "/"; }
    std::string ConfigFile() const { return FDir / "config.ini"; }
    void WriteConfig(const std::string& Text);
    std::string Config() const;
    // A config.ini with Language and checkday (a day as TDateTime, written in the user's format).
    void WriteSettings(const std::string& Language, TDateTime CheckDay);

    // The setup a test starts from: this folder, the 1.0.6.24 executable, the gated probes, a fixed
    // clock (noon on 17 May 2024), the local update server with short limits.
    TMainFormSetup Defaults();
    // Makes the window as the application does (OnCreate runs).
    TForm1* Create(TMainFormSetup S);
    TForm1* Create() { return Create(Defaults()); }
    // Makes the window with an opener that notes the addresses in Opened, and shows it.
    void Make();
    // Frees the window now, as closing the program does.
    void Destroy();

    // Handles what is waiting, then paints.
    void Pump();
    // Pumps until Cond holds or TimeoutMs passed; answers Cond.
    bool PumpUntil(const std::function<bool()>& Cond, int TimeoutMs = 5000);
    // Pumps until the worker's step for Row arrived.
    bool WaitRow(Integer Row) {
        return PumpUntil([&] { return Form->Run().Row(Row).FTag != rcWaiting; });
    }

    static TDateTime Noon(); // 17 May 2024, 12:00
    TScratchDir FDir;
    TProbeGate Gate;
    TLocalHttpServer Server;
    TForm1* Form = nullptr;
    std::vector<String> Opened;
};
