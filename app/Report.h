#pragma once
// The terminal report: the same two workers and step protocol as the window, against a window of
// the framework that has no screen, with every row printed as its step arrives.

#include "app/Assessment.h"

#include <iosfwd>

constexpr int DefaultReportTimeout = 300; // seconds

struct TReportOptions {
    bool Json = false; // one JSON document once both workers are done, instead of the rows
    String Language;   // a language file name to use instead of the saved or detected one
    String AppPath;    // the program's folder (Languages/ lies beside it); empty: the executable's
    // The report's deadline in seconds; 0 waits for the workers however long they take.
    Integer TimeoutSeconds = DefaultReportTimeout;
    // The same in ms, for tests that cannot wait seconds; used when above 0.
    DWORD TimeoutMs = 0;
};

// Runs the assessment and prints it to Out (notes about the options to Err). Answers the exit
// status: 0 when every row is Compatible, 1 when any row is Not Compatible, 2 otherwise. When the
// deadline passes first, the rows still waiting are printed as not determined, every child process
// still running is ended (and no new one starts), and the answer is 2; the workers are left to
// themselves, so the caller should end the program soon (see TerminalReportLeftWorkers).
int RunTerminalReport(const TReportOptions& Options, std::ostream& Out, std::ostream& Err,
                      TProbeSet Probes = TProbeSet::Machine());

// True once a report gave up on its workers: they may still run, so the program ends without
// running static destructors under them.
bool TerminalReportLeftWorkers();

// The exit status the rows of a finished run give.
int ReportExitStatus(const TAssessment& Run);

// The program's command line: --report, --json, --lang NAME, --timeout SECONDS, --help, --version.
// Without options the report runs. An unknown option prints the usage to Err and answers 64.
int TolvixMain(int Argc, const char* const* Argv, std::ostream& Out, std::ostream& Err);

constexpr int ExitUsage = 64;
