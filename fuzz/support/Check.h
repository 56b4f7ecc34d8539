#pragma once
// A broken promise of the code under test ends the run, so libFuzzer keeps the input.

#include <cstdlib>

inline void Check(bool Ok) {
    if (!Ok) std::abort();
}
