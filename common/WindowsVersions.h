#pragma once
// Facts about the system the program runs on.

// True when this is a 32-bit process on a 64-bit system (the compatibility layer of a 64-bit
// kernel); a native process gives false. Decided once, at program start.
bool IsWindows64();
