#pragma once
// Child processes: start a program with an argument vector (never through a shell), in a process
// group of its own, and wait for it with a time limit without ending it.

#include "platform/rtl/Types.h"

#include <memory>
#include <sys/types.h>
#include <vector>

// A time limit of this many ms waits without end.
constexpr DWORD WaitInfinite = 0xFFFFFFFF;

enum TProcessWait { pwExited, pwTimeout };

// Where the child's stdout and stderr go: ours, or nowhere (as a hidden console swallows them).
enum TChildOutput { coInherit, coDiscard };

struct TProcessState; // shared with the thread that reaps the child

class TChildProcess {
public:
    // Starts the program Argv[0] with Argv as its argument vector. A bare name (no '/') is looked
    // up with FindTool; a name with '/' is used as given. The child gets its own process group, the
    // parent's environment and current directory, stdin from /dev/null, stdout and stderr of the
    // parent (or /dev/null with coDiscard), and no other open descriptors. Returns nullptr when the
    // program could not be started (not found, not executable, exec failed); Error then holds the
    // reason.
    static std::unique_ptr<TChildProcess> Start(const std::vector<String>& Argv, String* Error = nullptr,
                                                TChildOutput Output = coInherit);

    // Parses a command line by the Windows rules (as a program's C runtime splits it) and starts it.
    static std::unique_ptr<TChildProcess> StartCommandLine(const String& CommandLine, String* Error = nullptr,
                                                           TChildOutput Output = coInherit);

    // Dropping the object never ends the child: a background thread still reaps it when it exits.
    ~TChildProcess();
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    pid_t Pid() const { return FPid; }
    // The child's process group (its own pid: it leads a new group).
    pid_t ProcessGroup() const { return FPid; }

    // Waits up to TimeoutMs (WaitInfinite: no limit). pwExited sets ExitCode: the exit status, or
    // 128 + the signal number when a signal ended the child. pwTimeout leaves the child running;
    // Wait may be called again.
    TProcessWait Wait(DWORD TimeoutMs, Integer& ExitCode);
    bool Running();

private:
    TChildProcess(pid_t Pid, std::shared_ptr<TProcessState> State);
    pid_t FPid = -1;
    std::shared_ptr<TProcessState> FState;
};

// Ends every child this program started that still runs, with its process group, and refuses to
// start new ones from then on (Start fails), so a program that gives up waiting leaves nothing
// behind. AllowChildProcesses lets children start again (a second run in the same process, tests).
void EndChildProcesses();
void AllowChildProcesses();

// Splits a command line the way a Windows program's runtime does: blanks separate arguments,
// double quotes group them, 2n backslashes before a quote give n backslashes and a quote that
// toggles grouping, 2n+1 give n backslashes and a literal quote, "" inside a group gives a literal
// quote, other backslashes are literal. The first argument (the program) ends at the first blank
// outside quotes and takes no backslash rules.
std::vector<String> CommandLineToArgv(const String& CommandLine);

// Full path of an executable for a bare program name: the folder named by TOLVIX_TOOL_PATH (tests),
// then the program's own helper folders (AppToolDirs), then each PATH entry. A name containing '/' is returned
// as it is when it names an executable file. Empty when nothing is found.
String FindTool(const String& Name);
