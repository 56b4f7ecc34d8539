#pragma once
// Helpers the whole program shares: running a tool and capturing its output, the temp and system
// folders, the file test, the executable's version block, opening web addresses, the one-group
// regular-expression match and the byte-size texts. The translation lookup and the page fetch are
// reachable through this header too.

#include "common/FetchUrl.h"
#include "common/Translation.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Types.h"

#include <memory>

// Exit code RunProcessAndWait gives when the time limit passed (WAIT_TIMEOUT).
constexpr Integer WaitTimeoutResult = 258;
// The longest command line RunProcessAndWait takes, in characters.
constexpr size_t CommandLineBufferChars = 512;

// Starts CommandLine (split by the Windows rules into the program and its arguments; the program is
// looked up as a tool and started without a shell, in a new process group) and waits up to
// TimeoutMs. The exit code when it ended; 258 when the limit passed (the process keeps running); -1
// when it could not be started. ShowWindow is accepted for the callers' sake; there is no console
// window to hide here.
Integer RunProcessAndWait(const String& CommandLine, Word ShowWindow, DWORD TimeoutMs);

// Runs a PowerShell command with its normal output captured in the temp file "zozuravod11.tmp" and
// returns the file's lines (the byte-order mark decides the encoding); nullptr when PowerShell could
// not be started. A missing capture file raises, as loading it does.
std::unique_ptr<TStringList> RunPowerShell(const String& Command);

// The capture file RunPowerShell reads.
String PowerShellCaptureFile();

// The trimmed text of the last line whose trimmed text is not empty; false when there is none
// (Line is then untouched).
bool LastNonEmptyLine(const TStrings& Lines, String& Line);

// The user's private temp folder, ending with the path delimiter; empty when it cannot be used.
String GetTempDir();
// The folder the system runs from. Its drive part is the system drive: "/" here.
String GetWindowsDir();
// The drive part of a path: "C:" of "C:\Windows", "/" of an absolute Linux path, empty otherwise.
String ExtractFileDrive(const String& Path);

// True when Path exists, also when the test is refused for lack of permission.
bool FileExistsEx(const String& Path);

// The first 44 bytes of an executable's fixed version block.
struct TFixedFileInfo {
    DWORD dwSignature = 0;
    DWORD dwStrucVersion = 0;
    DWORD dwFileVersionMS = 0;
    DWORD dwFileVersionLS = 0;
    DWORD dwProductVersionMS = 0;
    DWORD dwProductVersionLS = 0;
    DWORD dwFileFlagsMask = 0;
    DWORD dwFileFlags = 0;
    DWORD dwFileOS = 0;
    DWORD dwFileType = 0;
    DWORD dwFileSubtype = 0;

    Integer Major() const { return Integer(dwFileVersionMS >> 16); }
    Integer Minor() const { return Integer(dwFileVersionMS & 0xFFFF); }
    Integer Release() const { return Integer(dwFileVersionLS >> 16); }
    Integer Build() const { return Integer(dwFileVersionLS & 0xFFFF); }
};
static_assert(sizeof(TFixedFileInfo) == 44);

// The version block of the executable FileName; all zero when it carries none.
TFixedFileInfo GetAppVersionInfo(const String& FileName);

// Opens a web address or a file: address with the desktop's opener. Other addresses are dropped.
void OpenURL(const String& Address);

// Capture group 1 of the first match of Expression in Text, matched case-insensitively with lazy
// repetition; empty when nothing matches or the expression is not valid. Only the first
// RegExprMaxText bytes of Text are searched.
constexpr size_t RegExprMaxText = 4096;
String RegExprMatch(const String& Expression, const String& Text);

// The byte count as "1023 Bytes", "1.00 KB", ..., "1.00 TB" in the user's number format (or the
// given one); -1 gives "-".
String FormatByteSize(Int64 Value);
String FormatByteSize(Int64 Value, const TFormatSettings& Settings);
