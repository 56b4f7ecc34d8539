#include "app/Report.h"

#include "common/PublicFuns.h"
#include "common/Translation.h"
#include "i18n/LanguageSettings.h"
#include "platform/sys/AppPaths.h"
#include "platform/sys/Process.h"
#include "platform/ui/Application.h"
#include "probes/Rules.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <memory>
#include <ostream>

namespace {

// The status word of a code; a row still waiting when the run is over was never decided.
String StatusText(Integer Code) {
    return Code == rcWaiting ? GetTranslation("Translation", "undetermined", "Not determined")
                             : StatusWord(Code);
}

// Texts from the machine (a processor name, a card name) may carry control characters; a terminal
// must not take them as commands.
String TerminalSafe(const String& S) {
    const std::u32string U = Utf8ToUtf32(SanitizeUtf8(S.data(), S.size()));
    std::u32string Out;
    Out.reserve(U.size());
    for (char32_t C : U)
        Out += (C < 0x20 || (C >= 0x7F && C < 0xA0)) ? U'?' : C;
    return Utf32ToUtf8(Out);
}

// Terminal columns a text takes: East Asian wide and full-width characters take two, combining
// marks none, so Chinese and Japanese row names line up with the others.
size_t TerminalWidth(const String& S) {
    size_t W = 0;
    for (char32_t C : Utf8ToUtf32(S)) {
        if ((C >= 0x0300 && C <= 0x036F) || (C >= 0x200B && C <= 0x200F)) continue;
        const bool Wide =
            (C >= 0x1100 && C <= 0x115F) || (C >= 0x2E80 && C <= 0x303E) || (C >= 0x3041 && C <= 0x33FF) ||
            (C >= 0x3400 && C <= 0x4DBF) || (C >= 0x4E00 && C <= 0x9FFF) || (C >= 0xA000 && C <= 0xA4CF) ||
            (C >= 0xAC00 && C <= 0xD7A3) || (C >= 0xF900 && C <= 0xFAFF) || (C >= 0xFE30 && C <= 0xFE4F) ||
            (C >= 0xFF00 && C <= 0xFF60) || (C >= 0xFFE0 && C <= 0xFFE6) || (C >= 0x20000 && C <= 0x3FFFD);
        W += Wide ? 2 : 1;
    }
    return W;
}

String PadRight(const String& S, size_t Width) {
    const size_t N = TerminalWidth(S);
    return N >= Width ? S : S + String(Width - N, ' ');
}

class TReportPrinter {
public:
    explicit TReportPrinter(std::ostream& Out) : FOut(Out) {
        for (const TRequirementInfo& R : Requirements)
            FWidth = std::max(FWidth, TerminalWidth(TerminalSafe(RowCaption(R.Row))));
        FWidth += 2;
    }

    void PrintRow(const TAssessment& Run, Integer Index) {
        const TResultRow& Row = Run.Row(Index);
        String Status = StatusText(Row.FTag);
        const String Reason = ReasonText(Row.FTag);
        if (!Reason.empty()) Status += " - " + Reason;
        FOut << PadRight(TerminalSafe(RowCaption(Index)), FWidth) << TerminalSafe(Row.FUserStr) << '\n'
             << String(FWidth, ' ') << TerminalSafe(Status) << '\n';
        FOut.flush();
    }

private:
    std::ostream& FOut;
    size_t FWidth = 0;
};

// Keys in the documented order, which scripts and people reading the document rely on.
void PrintJson(const TAssessment& Run, int ExitStatus, std::ostream& Out) {
    nlohmann::ordered_json Rows = nlohmann::ordered_json::array();
    for (const TRequirementInfo& R : Requirements) {
        const TResultRow& Row = Run.Row(R.Row);
        nlohmann::ordered_json Item;
        Item["index"] = R.Row;
        Item["requirement"] = R.Key;
        Item["name"] = RowCaption(R.Row);
        Item["detail"] = Row.FUserStr;
        Item["code"] = Row.FTag;
        Item["status"] = StatusText(Row.FTag);
        Item["reason"] = ReasonText(Row.FTag);
        Rows.push_back(std::move(Item));
    }
    nlohmann::ordered_json Doc;
    Doc["version"] = TOLVIX_VERSION_STRING;
    Doc["rows"] = std::move(Rows);
    Doc["exitStatus"] = ExitStatus;
    // Invalid UTF-8 from the machine is replaced rather than refused.
    Out << Doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    Out.flush();
}

void PrintUsage(std::ostream& S) {
    S << "Usage: tolvix [--report] [--json] [--lang NAME] [--timeout SECONDS]\n"
         "       tolvix --help | --version\n"
         "\n"
         "Checks whether this PC meets the Windows 11 system requirements and prints one row per\n"
         "requirement: what was found, the verdict, and the reason when it is not met.\n"
         "\n"
         "  --report           print the rows as each check finishes (the default)\n"
         "  --json             print one JSON document when all checks are done\n"
         "  --lang NAME        use the language file NAME (e.g. English) for this run\n"
         "  --timeout SECONDS  give up after SECONDS (default 300, 0 for no limit): the checks still\n"
         "                     running are printed as not determined and their helpers ended\n"
         "  --help             show this help\n"
         "  --version          show the program's version\n"
         "\n"
         "Exit status: 0 every requirement met, 1 one or more not met, 2 some could not be decided\n"
         "(also when the time ran out), 64 a usage error.\n";
}

// The largest deadline a timer takes, in seconds (about 24 days).
constexpr long MaxTimeoutSeconds = 2147483;

bool ParseTimeout(const String& Text, Integer& Seconds) {
    if (Text.empty() || Text.size() > 7 || Text.find_first_not_of("0123456789") != String::npos) return false;
    const long V = std::stol(Text);
    if (V > MaxTimeoutSeconds) return false;
    Seconds = static_cast<Integer>(V);
    return true;
}

int UsageError(const String& Message, std::ostream& Err) {
    Err << "tolvix: " << Message << "\n";
    PrintUsage(Err);
    return ExitUsage;
}

constexpr UINT_PTR DeadlineTimer = 1;

std::atomic<bool> GLeftWorkers{false};

} // namespace

bool TerminalReportLeftWorkers() {
    return GLeftWorkers.load();
}

int ReportExitStatus(const TAssessment& Run) {
    bool AllCompatible = true;
    for (const TRequirementInfo& R : Requirements) {
        const TCodeStatus S = StatusOfCode(Run.Row(R.Row).FTag);
        if (S == csNotCompatible) return 1;
        AllCompatible = AllCompatible && S == csCompatible;
    }
    return AllCompatible ? 0 : 2;
}

int RunTerminalReport(const TReportOptions& Options, std::ostream& Out, std::ostream& Err, TProbeSet Probes) {
    TLanguageSettings Language(Options.AppPath);
    if (!Language.Startup(Options.Language))
        Err << "tolvix: no language file named \"" << Options.Language << "\"; using English\n";

    // The workers write into the run until they end; a run given up on is left to them.
    auto Owned = std::make_unique<TAssessment>(std::move(Probes));
    TAssessment& Run = *Owned;
    TReportPrinter Printer(Out);
    Integer WorkersEnded = 0;
    bool TimedOut = false;
    HWND Wnd = AllocateHWnd([&](TMessage& Message) {
        if (Message.Msg == WM_CHECKSTEP) {
            const Integer Row = Run.WMCheckStep(Message);
            if (Row >= 0 && !Options.Json) Printer.PrintRow(Run, Row);
        } else if (Message.Msg == WM_WORKERENDED) {
            // A worker that ended early sends no more steps; once both are over nothing will come.
            if (++WorkersEnded == WorkerCount) Application->Terminate();
        } else if (Message.Msg == WM_TIMER && Message.WParam == DeadlineTimer && WorkersEnded < WorkerCount) {
            TimedOut = true;
            Application->Terminate();
        }
    });
    const DWORD LimitMs = Options.TimeoutMs > 0 ? Options.TimeoutMs
                                                : static_cast<DWORD>(Options.TimeoutSeconds) * 1000u;
    if (LimitMs > 0) SetTimer(Wnd, DeadlineTimer, LimitMs);
    Run.StartWorkers(Wnd);
    Application->ResetTerminated();
    Application->Run();
    // Destroying the window also releases a worker blocked in its send: it goes on, but its steps
    // reach nobody.
    DeallocateHWnd(Wnd);

    int Status = ReportExitStatus(Run);
    if (TimedOut) {
        // A helper that never returns must not outlive the report, nor a new one start after it.
        EndChildProcesses();
        GLeftWorkers = true;
        (void)Owned.release();
        Err << "tolvix: gave up waiting after " << LimitMs / 1000.0 << " seconds\n";
        for (const TRequirementInfo& R : Requirements)
            if (Run.Row(R.Row).FTag == rcWaiting) Status = 2;
    }
    if (Options.Json) {
        PrintJson(Run, Status, Out);
    } else {
        for (const TRequirementInfo& R : Requirements) {
            if (Run.Row(R.Row).FTag == rcWaiting) Printer.PrintRow(Run, R.Row);
        }
    }
    return Status;
}

int TolvixMain(int Argc, const char* const* Argv, std::ostream& Out, std::ostream& Err) {
    TReportOptions Options;
    bool Help = false, Version = false;
    for (int i = 1; i < Argc; ++i) {
        const String A = Argv[i];
        if (A == "--report") {
        } else if (A == "--json") {
            Options.Json = true;
        } else if (A == "--lang" && i + 1 < Argc) {
            Options.Language = Argv[++i];
        } else if (A.rfind("--lang=", 0) == 0) {
            Options.Language = A.substr(7);
        } else if (A == "--timeout" || A.rfind("--timeout=", 0) == 0) {
            const bool Separate = A == "--timeout";
            if ((Separate && i + 1 >= Argc) ||
                !ParseTimeout(Separate ? String(Argv[++i]) : A.substr(10), Options.TimeoutSeconds))
                return UsageError("--timeout needs a number of seconds from 0 to " +
                                      std::to_string(MaxTimeoutSeconds),
                                  Err);
        } else if (A == "--help" || A == "-h") {
            Help = true;
        } else if (A == "--version") {
            Version = true;
        } else {
            return UsageError(A == "--lang" ? "--lang needs a language name" : "unknown option " + A, Err);
        }
    }
    if (Help) {
        PrintUsage(Out);
        return 0;
    }
    if (Version) {
        const TFixedFileInfo Info = GetAppVersionInfo(ExePath());
        Out << WindowTitle(Info.Major(), Info.Minor(), Info.Release(), Info.Build()) << '\n';
        return 0;
    }
    // Until the window exists, the report is what the program does.
    return RunTerminalReport(Options, Out, Err);
}
