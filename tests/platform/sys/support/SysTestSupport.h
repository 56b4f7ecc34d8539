#pragma once
// Helpers for the platform/sys tests: temporary folders, environment overrides, fixture machines,
// running a tool with its output captured, and UTF-16 decoding of tool output.

#include "platform/rtl/Types.h"

#include <optional>
#include <vector>

// A fresh folder under the system temp folder, removed with everything in it at the end.
class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    const String& Path() const { return FPath; }
    String operator/(const String& Name) const { return FPath + "/" + Name; }

private:
    String FPath;
};

// Sets (or with nullopt unsets) an environment variable for the scope, restoring it afterwards.
class TScopedEnv {
public:
    TScopedEnv(const char* Name, std::optional<String> Value);
    ~TScopedEnv();
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    String FName;
    std::optional<String> FOld;
};

String MachineFixture(const String& Name); // tests/fixtures/machines/<Name>
// Copies a fixture machine (links kept) into Dir/<Name> and returns that path.
String CopyMachine(const String& Name, const TTempDir& Dir);

void WriteText(const String& Path, const String& Text); // creates the folders on the way
String ReadBytes(const String& Path);                   // empty when missing
bool Exists(const String& Path);
void MakeExecutable(const String& Path, const String& Script);

struct TRunResult {
    int ExitCode = -1;
    String Out, Err;
};
// Runs Argv[0] (a path) with stdout and stderr captured; stdin is /dev/null.
TRunResult RunCaptured(const std::vector<String>& Argv);

String ToolPath(const char* Name); // a stand-in tool in the build's bin folder

// UTF-16 LE bytes (without a mark) to UTF-8.
String Utf16LEBytesToUtf8(const String& Bytes);
