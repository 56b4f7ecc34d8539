#pragma once
// The supported processor models and how a processor name is looked up in them.

#include "platform/rtl/Types.h"
#include "probes/HardwareFacts.h"

#include <vector>

// The stored lines of each list, in their stored order; a line is a fragment of a processor name and
// may carry blanks around it.
const std::vector<String>& AmdProcessorList();
const std::vector<String>& IntelProcessorList();
const std::vector<String>& QualcommProcessorList();

// Index of the first line whose trimmed text is not empty and occurs in Text (case-sensitive), or -1.
Integer FindInList(const std::vector<String>& Lines, const String& Text);

// True when FCpuName is on the list its maker's prefix chooses.
bool MatchProcessorList(const THardwareFacts& Facts);
