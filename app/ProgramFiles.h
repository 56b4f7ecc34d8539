#pragma once
// The files the program brings with it: the language files, the help pages and the helper programs
// that answer the probes. A program copied or installed without some of them still runs; it says
// what it lacks.

#include "platform/rtl/Types.h"

#include <vector>

// One line per missing part, naming where it was looked for and what the run does without it; empty
// when everything is there.
std::vector<String> MissingProgramFiles();
