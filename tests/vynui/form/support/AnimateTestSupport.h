#pragma once
// Helpers for the animation tests: an event recorder, a thread whose frames the test steps by hand,
// and pumping the UI thread's calls until something holds.

#include "vynui/form/VynAnimate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

// What an animation reported, in order: the Percent of every tick, and where the end came.
struct TAnimLog {
    std::vector<float> Ticks;
    std::vector<bool> TickRunning; // Running as the tick handler saw it
    Integer Ends = 0;
    size_t TicksAtEnd = 0; // ticks delivered before the (last) end

    void Attach(TVynUIAnimation& A) {
        A.OnTick = [this](TObject* S) {
            auto* Anim = static_cast<TVynUIAnimation*>(S);
            Ticks.push_back(Anim->Percent());
            TickRunning.push_back(Anim->Running());
        };
        A.OnEnd = [this](TObject*) {
            ++Ends;
            TicksAtEnd = Ticks.size();
        };
    }
};

// A thread that never runs: the test calls its frame step with the delta it chooses.
class TManualThread : public TVynUIAnimateThread {
public:
    TManualThread() : TVynUIAnimateThread(false, true) {}
    void Frame(double Seconds) {
        FDeltaTime = Seconds * 1000.0;
        ProcessFrame();
    }
    bool WaitingForNewMission() const { return FWaitForNewMission; }
};

// An animation that runs on the test's manual thread (or on none) and lets the test set its
// position.
template <class TBase = TVynUIAnimation> class TSteppedAnimation : public TBase {
public:
    explicit TSteppedAnimation(TVynUIAnimateThread* T = nullptr) : Thread(T) {}
    TVynUIAnimateThread* GetAnimateThread(bool ACreate) override { return Thread; }
    void SetTime(Single T) { this->FTime = T; }
    Single Time() const { return this->FTime; }
    TVynUIAnimateThread* Thread;
};

// An animation on the real threads whose position the test can set (for Percent and Value).
template <class TBase = TVynUIAnimation> class TPositioned : public TBase {
public:
    void SetTime(Single T) { this->FTime = T; }
};

// Serves the UI thread's calls (the animation threads' frames) until Done holds or the time is up.
inline bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs = 20000) {
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    while (!Done()) {
        if (std::chrono::steady_clock::now() > Deadline) return false;
        CheckSynchronize(5);
    }
    return true;
}

// Waits (without serving anything) until some thread has a call waiting for the UI thread.
inline bool WaitForPendingCall(int TimeoutMs = 20000) {
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    while (!HasPendingCalls()) {
        if (std::chrono::steady_clock::now() > Deadline) return false;
        ::Sleep(1);
    }
    return true;
}

// Whether the system still lists the thread with that id in this process.
inline bool ThreadAlive(TThreadID Tid) {
    const String Path = "/proc/self/task/" + std::to_string(Tid);
    return ::access(Path.c_str(), F_OK) == 0;
}
