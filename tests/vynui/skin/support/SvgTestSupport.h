#pragma once
// Helpers for the SVG tests: a stepped timer clock, a screen density for the run of one test, a
// form component whose factor a test sets, and small documents.

#include "platform/ui/Application.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Windows.h"
#include "vynui/core/VynUICore.h"

#include <gtest/gtest.h>

#include <utility>

// Timers run on a test clock while this lives; Step moves it and lets the due timers fire.
class TSteppedClock {
public:
    TSteppedClock() : FOld(SetTimerClock(&FClock)) {}
    ~TSteppedClock() { SetTimerClock(FOld); }
    void Step(UInt64 Ms) {
        FClock.Advance(Ms);
        Application->ProcessMessages();
    }

private:
    TTestTimerClock FClock{10000};
    TTimerClock* FOld;
};

// The primary monitor at the given density while this lives.
class TScreenDensity {
public:
    explicit TScreenDensity(int PixelsPerInch) {
        THeadlessBackend* b = HeadlessBackend();
        if (!b) return;
        FOld = b->Monitors();
        auto m = FOld;
        for (auto& s : m)
            s.PixelsPerInch = PixelsPerInch;
        b->SetMonitors(m);
    }
    ~TScreenDensity() {
        if (THeadlessBackend* b = HeadlessBackend()) b->SetMonitors(FOld);
    }

private:
    decltype(std::declval<THeadlessBackend&>().Monitors()) FOld;
};

// A form component that only carries a factor, as a bound SVG control reads it.
class TFactorFormComponent : public TVynFormComponent {
public:
    explicit TFactorFormComponent(double Factor) : TVynFormComponent(nullptr) { FDFactor = Factor; }
};

// A W x H document filled with one colour, optionally without a size of its own.
inline String SolidSvg(const char* Fill, double W = 10, double H = 10) {
    char buf[256];
    std::snprintf(
        buf, sizeof buf,
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%g\" height=\"%g\" viewBox=\"0 0 %g %g\">"
        "<rect width=\"%g\" height=\"%g\" fill=\"%s\"/></svg>",
        W, H, W, H, W, H, Fill);
    return buf;
}

inline Byte Alpha(TColor32 C) {
    return Byte(C >> 24);
}
inline uint32_t Rgb(TColor32 C) {
    return C & 0xFFFFFFu;
}
