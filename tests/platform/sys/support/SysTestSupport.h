#pragma once
// Helpers for the platform/sys tests: copies of fixture machines, running a tool with its output
// captured, and UTF-16 decoding of tool output.

#include "platform/rtl/Types.h"
#include "support/ScratchDir.h"

#include <vector>

// Copies a fixture machine (links kept) into Dir/<Name> and returns that path.
String CopyMachine(const String& Name, const TScratchDir& Dir);

bool Exists(const String& Path); // also a dangling link

struct TRunResult {
    int ExitCode = -1;
    String Out, Err;
};
// Runs Argv[0] (a path) with stdout and stderr captured; stdin is /dev/null.
TRunResult RunCaptured(const std::vector<String>& Argv);

String ToolPath(const char* Name); // a stand-in tool in the build's bin folder

// UTF-16 LE bytes (without a mark) to UTF-8.
String Utf16LEBytesToUtf8(const String& Bytes);
