#pragma once
// The largest single heap request made while a probe is alive. This test program replaces the
// global operator new for it; outside a probe the replacement only forwards to malloc.

#include <cstddef>

class TAllocationProbe {
public:
    TAllocationProbe();
    ~TAllocationProbe();
    TAllocationProbe(const TAllocationProbe&) = delete;
    TAllocationProbe& operator=(const TAllocationProbe&) = delete;
    size_t Largest() const;
};
