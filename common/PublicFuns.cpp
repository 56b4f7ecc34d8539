#include "common/PublicFuns.h"

#include "platform/sys/AppPaths.h"
#include "platform/sys/Process.h"
#include "platform/sys/Shell.h"
#include "platform/sys/VersionInfo.h"

#include <cctype>
// GCC 12 with sanitizers reports uninitialised members inside the library's own regex code.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop

namespace {

// Characters as the system's wide strings count them: one per UTF-16 code unit.
size_t Utf16Length(const String& S) {
    size_t n = 0;
    for (unsigned char c : S) {
        if ((c & 0xC0) != 0x80) n += c >= 0xF0 ? 2 : 1;
    }
    return n;
}

// True when the quantifier that ends at Pattern[i] is already lazy.
bool FollowedByLazyMark(const String& Pattern, size_t i) {
    return i + 1 < Pattern.size() && Pattern[i + 1] == '?';
}

// A "{n}", "{n,}" or "{n,m}" starting at i; its length, or 0 when the brace is not a quantifier.
size_t BraceQuantifierLength(const String& Pattern, size_t i) {
    size_t j = i + 1, digits = 0;
    while (j < Pattern.size() && std::isdigit(static_cast<unsigned char>(Pattern[j])))
        ++j, ++digits;
    if (digits == 0) return 0;
    if (j < Pattern.size() && Pattern[j] == ',') {
        ++j;
        while (j < Pattern.size() && std::isdigit(static_cast<unsigned char>(Pattern[j])))
            ++j;
    }
    return j < Pattern.size() && Pattern[j] == '}' ? j - i + 1 : 0;
}

// The engine has no switch for lazy repetition, so every greedy quantifier gets its lazy mark.
String MakeQuantifiersLazy(const String& Pattern) {
    String Out;
    Out.reserve(Pattern.size() + 8);
    bool InClass = false;
    for (size_t i = 0; i < Pattern.size(); ++i) {
        const char c = Pattern[i];
        if (c == '\\' && i + 1 < Pattern.size()) {
            Out += c;
            Out += Pattern[++i];
            continue;
        }
        if (InClass) {
            Out += c;
            if (c == ']') InClass = false;
            continue;
        }
        if (c == '[') {
            InClass = true;
            Out += c;
            // A ']' right after the opening bracket (or its negation) is a member, not the end.
            if (i + 1 < Pattern.size() && Pattern[i + 1] == '^') Out += Pattern[++i];
            if (i + 1 < Pattern.size() && Pattern[i + 1] == ']') Out += Pattern[++i];
            continue;
        }
        size_t QuantEnd = String::npos;
        if (c == '*' || c == '+') {
            QuantEnd = i;
        } else if (c == '?') {
            // "(?" opens a group kind, not a quantifier.
            if (!Out.empty() && Out.back() == '(') {
                Out += c;
                continue;
            }
            QuantEnd = i;
        } else if (c == '{') {
            if (size_t n = BraceQuantifierLength(Pattern, i)) QuantEnd = i + n - 1;
        }
        if (QuantEnd == String::npos) {
            Out += c;
            continue;
        }
        Out.append(Pattern, i, QuantEnd - i + 1);
        i = QuantEnd;
        if (FollowedByLazyMark(Pattern, i))
            Out += Pattern[++i];
        else
            Out += '?';
    }
    return Out;
}

} // namespace

Integer RunProcessAndWait(const String& CommandLine, Word ShowWindow, DWORD TimeoutMs) {
    // The line has to fit the buffer it is handed over in; a cut-off line could name another
    // program or file, so a longer one is not started at all.
    if (Utf16Length(CommandLine) > CommandLineBufferChars) return -1;
    const String Buffer = CommandLine;
    // A hidden window (0) stands for the separate console nobody sees: the tool's own output and
    // error text must not reach our user.
    auto Child = TChildProcess::StartCommandLine(Buffer, nullptr, ShowWindow == 0 ? coDiscard : coInherit);
    if (!Child) return -1;
    Integer ExitCode = 0;
    if (Child->Wait(TimeoutMs, ExitCode) == pwTimeout) return WaitTimeoutResult;
    return ExitCode;
}

String PowerShellCaptureFile() {
    return GetTempDir() + "zozuravod11.tmp";
}

std::unique_ptr<TStringList> RunPowerShell(const String& Command) {
    const String CaptureFile = PowerShellCaptureFile();
    const String Line = Format("powershell -Command %s | Out-File -FilePath \"%s\"", {Command, CaptureFile});
    // Whatever PowerShell's exit code, the capture file tells what it printed.
    if (RunProcessAndWait(Line, 0, WaitInfinite) == -1) return nullptr;
    auto Lines = std::make_unique<TStringList>();
    Lines->LoadFromFile(CaptureFile);
    return Lines;
}

bool LastNonEmptyLine(const TStrings& Lines, String& Line) {
    for (Integer i = Lines.Count() - 1; i >= 0; --i) {
        String S = Trim(Lines.Strings(i));
        if (!S.empty()) {
            Line = S;
            return true;
        }
    }
    return false;
}

String GetTempDir() {
    return PrivateTempDir();
}

String GetWindowsDir() {
    return "/";
}

String ExtractFileDrive(const String& Path) {
    if (Path.size() >= 2 && Path[1] == ':' && std::isalpha(static_cast<unsigned char>(Path[0])))
        return Path.substr(0, 2);
    if (!Path.empty() && Path[0] == '/') return "/";
    return String();
}

bool FileExistsEx(const String& Path) {
    return PathExistsOrDenied(Path);
}

TFixedFileInfo GetAppVersionInfo(const String& FileName) {
    TFixedFileInfo Info;
    TVersionNoteInfo Note;
    if (!ReadVersionNote(FileName, Note)) return Info;
    Info.dwSignature = Note.dwSignature;
    Info.dwStrucVersion = Note.dwStrucVersion;
    Info.dwFileVersionMS = Note.dwFileVersionMS;
    Info.dwFileVersionLS = Note.dwFileVersionLS;
    Info.dwProductVersionMS = Note.dwProductVersionMS;
    Info.dwProductVersionLS = Note.dwProductVersionLS;
    Info.dwFileFlagsMask = Note.dwFileFlagsMask;
    Info.dwFileFlags = Note.dwFileFlags;
    Info.dwFileOS = Note.dwFileOS;
    Info.dwFileType = Note.dwFileType;
    Info.dwFileSubtype = Note.dwFileSubtype;
    return Info;
}

void OpenURL(const String& Address) {
    if (Trim(Address).empty()) return;
    // Only web and file addresses go to the opener; there is no second browser to fall back to.
    ShellOpenURL(Address);
}

String RegExprMatch(const String& Expression, const String& Text) {
    // The engine recurses per character, so an endless text from a tool's report could exhaust the
    // stack; the texts we match are a few words long.
    const String Input = Text.size() > RegExprMaxText ? Text.substr(0, RegExprMaxText) : Text;
    try {
        const std::regex Re(MakeQuantifiersLazy(Expression), std::regex::ECMAScript | std::regex::icase);
        std::smatch M;
        if (std::regex_search(Input, M, Re) && M.size() > 1 && M[1].matched) return M[1].str();
    } catch (const std::exception&) {
        // An expression the engine refuses matches nothing.
    }
    return String();
}

String FormatByteSize(Int64 Value) {
    return FormatByteSize(Value, FormatSettings());
}

String FormatByteSize(Int64 Value, const TFormatSettings& Settings) {
    const double V = static_cast<double>(Value);
    if (Value == -1) return "-";
    if (Value < 1024) return FormatFloat("#,##0 Bytes", V, Settings);
    if (Value < 1048576) return FormatFloat("#,##0.00 KB", V / 1024.0, Settings);
    if (Value < 1073741824) return FormatFloat("#,##0.00 MB", V / 1048576.0, Settings);
    if (Value < 1099511627776ll) return FormatFloat("#,##0.00 GB", V / 1073741824.0, Settings);
    return FormatFloat("#,##0.00 TB", V / 1099511627776.0, Settings);
}
