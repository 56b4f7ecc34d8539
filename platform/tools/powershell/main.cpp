// Stand-in for the PowerShell commands the probes send:
//   powershell -Command <command> | Out-File -FilePath "<file>"
// with <command> one of
//   Get-Partition -DriveLetter <letter> | Get-Disk | Select-Object -Property PartitionStyle
//   $env:firmware_type
//   Confirm-SecureBootUEFI
// It prints what PowerShell prints for them and, like Out-File, writes the file in UTF-16 LE with a
// byte-order mark and CRLF line ends. Errors go to stderr with a non-zero exit. On Linux the drive
// "letter" is a mount point: "/" is the disk holding the root file system.
//
// It reads only the machine (under TOLVIX_SYSROOT when set) and writes only the file it is given
// (or stdout without an Out-File stage). It never waits for input.

#include "platform/sys/Firmware.h"
#include "platform/sys/Utf16File.h"

#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using TStage = std::vector<String>;

bool Same(const String& A, const char* B) {
    size_t n = std::char_traits<char>::length(B);
    if (A.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(A[i])) != std::tolower(static_cast<unsigned char>(B[i])))
            return false;
    return true;
}

String StripQuotes(const String& s) {
    if (s.size() >= 2 && ((s.front() == '"' && s.back() == '"') || (s.front() == '\'' && s.back() == '\'')))
        return s.substr(1, s.size() - 2);
    return s;
}

// PowerShell sees the words after -Command as one script text; the caller's argument split may
// have kept several words in one argument, so split those again at blanks and pipes. A quoted file
// name after -FilePath stays whole.
std::vector<String> Words(const std::vector<String>& Args) {
    std::vector<String> out;
    bool keepNext = false;
    for (const String& a : Args) {
        if (keepNext) {
            out.push_back(a);
            keepNext = false;
            continue;
        }
        String cur;
        for (char c : a) {
            if (c == ' ' || c == '\t' || c == '|') {
                if (!cur.empty()) out.push_back(cur);
                cur.clear();
                if (c == '|') out.push_back("|");
            } else {
                cur += c;
            }
        }
        if (!cur.empty()) out.push_back(cur);
        if (!out.empty() && Same(out.back(), "-FilePath")) keepNext = true;
    }
    return out;
}

std::vector<TStage> Pipeline(const std::vector<String>& W) {
    std::vector<TStage> stages(1);
    for (const String& w : W) {
        if (w == "|")
            stages.emplace_back();
        else
            stages.back().push_back(w);
    }
    return stages;
}

int Fail(const String& Message) {
    std::fprintf(stderr, "%s\n", Message.c_str());
    return 1;
}

struct TResult {
    bool Ok = false;
    std::vector<String> Lines; // output lines, without line ends
    String Error;
};

TResult PartitionStyle(const String& Letter) {
    TResult r;
    String disk, why;
    String mount = StripQuotes(Letter);
    TPartitionStyle s = psUnknown;
    if (!mount.empty() && mount[0] == '/') s = DiskPartitionStyle(mount, disk, why);
    if (s == psUnknown) {
        r.Error = "Get-Partition : No MSFT_Partition objects found with property 'DriveLetter' equal to '" +
                  mount + "'. Verify the value of the property and retry." +
                  (why.empty() ? String() : " (" + why + ")");
        return r;
    }
    // Format-Table of one property: a blank line, the header, its underline, the value, two blanks.
    r.Ok = true;
    r.Lines = {"", "PartitionStyle", "--------------", s == psGPT ? "GPT" : "MBR", "", ""};
    return r;
}

TResult FirmwareType() {
    TResult r;
    r.Ok = true;
    r.Lines = {IsUefiFirmware() ? "UEFI" : "Legacy"};
    return r;
}

TResult SecureBoot() {
    TResult r;
    switch (ReadSecureBoot()) {
    case sbOn:
        r.Ok = true;
        r.Lines = {"True"};
        break;
    case sbOff:
        r.Ok = true;
        r.Lines = {"False"};
        break;
    case sbNoUefi:
        r.Error = "Confirm-SecureBootUEFI : Cmdlet not supported on this platform.";
        break;
    case sbUndefined:
        r.Error = "Confirm-SecureBootUEFI : Variable is currently undefined.";
        break;
    }
    return r;
}

std::optional<TResult> Run(const std::vector<TStage>& Stages) {
    const TStage& first = Stages[0];
    if (Stages.size() == 3 && first.size() == 3 && Same(first[0], "Get-Partition") &&
        Same(first[1], "-DriveLetter") && Stages[1].size() == 1 && Same(Stages[1][0], "Get-Disk") &&
        Stages[2].size() == 3 && Same(Stages[2][0], "Select-Object") && Same(Stages[2][1], "-Property") &&
        Same(Stages[2][2], "PartitionStyle"))
        return PartitionStyle(first[2]);
    if (Stages.size() == 1 && first.size() == 1 && Same(first[0], "$env:firmware_type"))
        return FirmwareType();
    if (Stages.size() == 1 && first.size() == 1 && Same(first[0], "Confirm-SecureBootUEFI"))
        return SecureBoot();
    return std::nullopt;
}

String Joined(const std::vector<String>& W) {
    String s;
    for (const String& w : W)
        s += (s.empty() ? "" : " ") + w;
    return s;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<String> args(argv + 1, argv + argc);
    size_t i = 0;
    // Switches PowerShell accepts before the command and that change nothing here.
    while (i < args.size() &&
           (Same(args[i], "-NoProfile") || Same(args[i], "-NonInteractive") || Same(args[i], "-NoLogo")))
        ++i;
    if (i >= args.size() || !(Same(args[i], "-Command") || Same(args[i], "-c")))
        return Fail("usage: powershell [-NoProfile] -Command <command> [| Out-File -FilePath <file>]");
    std::vector<String> words = Words({args.begin() + static_cast<long>(i) + 1, args.end()});
    if (words.empty())
        return Fail(
            "Cannot process the command because of a missing parameter. A command must follow -Command.");
    std::vector<TStage> stages = Pipeline(words);
    for (const TStage& s : stages)
        if (s.empty()) return Fail("An empty pipe element is not allowed.");

    std::optional<String> outFile;
    const TStage& last = stages.back();
    if (Same(last[0], "Out-File")) {
        if (last.size() != 3 || !Same(last[1], "-FilePath") || StripQuotes(last[2]).empty())
            return Fail("Out-File : usage: Out-File -FilePath <file>");
        outFile = StripQuotes(last[2]);
        stages.pop_back();
        if (stages.empty()) return Fail("Out-File : nothing to write.");
    }

    std::optional<TResult> r = Run(stages);
    if (!r) {
        // Not one of ours: PowerShell fails before the pipeline runs, so no file is written.
        return Fail("The term '" + stages[0][0] +
                    "' is not a command this PowerShell answers. Known: Get-Partition -DriveLetter <d> | "
                    "Get-Disk | Select-Object -Property PartitionStyle, $env:firmware_type, "
                    "Confirm-SecureBootUEFI. Got: " +
                    Joined(words));
    }

    String text;
    for (const String& l : r->Lines)
        text += l + "\r\n";
    if (outFile) {
        // Out-File has opened its file by the time the command reports an error: the file is left
        // with the mark alone and holds no answer.
        if (!WriteFileBytes(*outFile, Utf16LEWithBom(text))) {
            std::perror(("Out-File : " + *outFile).c_str());
            return 1;
        }
    } else {
        for (const String& l : r->Lines)
            std::printf("%s\n", l.c_str());
    }
    if (!r->Ok) return Fail(r->Error);
    return 0;
}
