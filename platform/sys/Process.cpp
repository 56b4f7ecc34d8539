#include "platform/sys/Process.h"

#include "platform/sys/AppPaths.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

struct TProcessState {
    std::mutex Lock;
    std::condition_variable Changed;
    bool Exited = false;
    int Status = 0;
    bool Reaper = false; // a thread waits for the child; otherwise Wait polls
};

namespace {

// The children that may still run, by pid (each leads its own process group), and whether new ones
// may start. Starting and ending hold the lock, so no child slips in after EndChildProcesses. Never
// destroyed: reaper threads may still use it while the program's statics are torn down.
struct TChildren {
    std::mutex Lock;
    std::set<pid_t> Live;
    bool Ended = false;
};

TChildren& Children() {
    static TChildren* const C = new TChildren;
    return *C;
}

bool IsExecutableFile(const String& Path) {
    struct stat st {};
    return ::stat(Path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(Path.c_str(), X_OK) == 0;
}

String JoinPath(const String& Dir, const String& Name) {
    if (Dir.empty()) return Name;
    return Dir.back() == '/' ? Dir + Name : Dir + "/" + Name;
}

Integer ExitCodeOf(int Status) {
    if (WIFEXITED(Status)) return WEXITSTATUS(Status);
    if (WIFSIGNALED(Status)) return 128 + WTERMSIG(Status);
    return -1;
}

// Waits for the child in the background for as long as it runs, so a child that outlives its
// caller's time limit is still reaped and never stays behind as a zombie.
void ReapInBackground(pid_t Pid, std::shared_ptr<TProcessState> State) {
    // Wait for the end without reaping, then reap and forget the pid in one step under the lock: a
    // reaped pid may be reused at once, and EndChildProcesses must never see it then.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(Pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    int status = 0;
    pid_t r;
    {
        std::lock_guard<std::mutex> g(Children().Lock);
        do {
            r = ::waitpid(Pid, &status, 0);
        } while (r < 0 && errno == EINTR);
        Children().Live.erase(Pid);
    }
    std::lock_guard<std::mutex> g(State->Lock);
    State->Exited = true;
    State->Status = r == Pid ? status : 0;
    State->Changed.notify_all();
}

// Without a reaper thread (none could be created) the state is refreshed by polling.
void PollChild(pid_t Pid, TProcessState& State) {
    if (State.Exited) return;
    int status = 0;
    std::lock_guard<std::mutex> g(Children().Lock);
    pid_t r = ::waitpid(Pid, &status, WNOHANG);
    if (r == Pid || (r < 0 && errno == ECHILD)) {
        Children().Live.erase(Pid);
        State.Exited = true;
        State.Status = r == Pid ? status : 0;
    }
}

} // namespace

std::vector<String> CommandLineToArgv(const String& CommandLine) {
    std::vector<String> argv;
    const String& s = CommandLine;
    size_t i = 0, n = s.size();
    auto blank = [&](size_t k) { return k < n && (s[k] == ' ' || s[k] == '\t'); };
    while (blank(i))
        ++i;
    if (i >= n) return argv;
    // The program name: quotes group, backslashes are plain characters.
    String prog;
    if (s[i] == '"') {
        size_t close = s.find('"', i + 1);
        if (close == String::npos) close = n;
        prog = s.substr(i + 1, close - i - 1);
        i = close < n ? close + 1 : n;
    } else {
        while (i < n && !blank(i))
            prog += s[i++];
    }
    argv.push_back(prog);
    for (;;) {
        while (blank(i))
            ++i;
        if (i >= n) break;
        String arg;
        bool quoted = false;
        while (i < n) {
            char c = s[i];
            if (!quoted && (c == ' ' || c == '\t')) break;
            if (c == '\\') {
                size_t k = 0;
                while (i < n && s[i] == '\\') {
                    ++k;
                    ++i;
                }
                if (i < n && s[i] == '"') {
                    arg.append(k / 2, '\\');
                    if (k % 2) {
                        arg += '"';
                        ++i;
                    }
                } else {
                    arg.append(k, '\\');
                }
            } else if (c == '"') {
                if (quoted && i + 1 < n && s[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                arg += c;
                ++i;
            }
        }
        argv.push_back(arg);
    }
    return argv;
}

String FindTool(const String& Name) {
    if (Name.empty()) return {};
    if (Name.find('/') != String::npos) return IsExecutableFile(Name) ? Name : String();
    if (const char* tp = std::getenv("TOLVIX_TOOL_PATH"); tp && *tp) {
        String p = JoinPath(tp, Name);
        if (IsExecutableFile(p)) return p;
    }
    for (const String& dir : AppToolDirs(ExeDir())) {
        String p = JoinPath(dir, Name);
        if (IsExecutableFile(p)) return p;
    }
    const char* path = std::getenv("PATH");
    String list = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t b = 0;
    while (b <= list.size()) {
        size_t e = list.find(':', b);
        if (e == String::npos) e = list.size();
        String dir = list.substr(b, e - b);
        // Empty and relative entries would make the lookup depend on the current folder.
        if (!dir.empty() && dir[0] == '/') {
            String p = JoinPath(dir, Name);
            if (IsExecutableFile(p)) return p;
        }
        b = e + 1;
    }
    return {};
}

TChildProcess::TChildProcess(pid_t Pid, std::shared_ptr<TProcessState> State)
    : FPid(Pid), FState(std::move(State)) {}

TChildProcess::~TChildProcess() {
    if (!FState->Reaper) {
        // Nobody waits for it yet; one last chance to hand it to a reaper.
        std::lock_guard<std::mutex> g(FState->Lock);
        PollChild(FPid, *FState);
        if (!FState->Exited) {
            try {
                std::thread(ReapInBackground, FPid, FState).detach();
            } catch (...) {
                // No thread to spare: the child stays a zombie until the program ends, which is harmless.
            }
        }
    }
}

std::unique_ptr<TChildProcess> TChildProcess::Start(const std::vector<String>& Argv, String* Error,
                                                    TChildOutput Output) {
    auto fail = [&](const String& why) -> std::unique_ptr<TChildProcess> {
        if (Error) *Error = why;
        return nullptr;
    };
    if (Argv.empty() || Argv[0].empty()) return fail("no program given");
    String exe = FindTool(Argv[0]);
    if (exe.empty()) return fail(Argv[0] + ": program not found");

    std::vector<char*> args;
    args.reserve(Argv.size() + 1);
    for (const String& a : Argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&fa);
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    if (Output == coDiscard) {
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
    }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Our own descriptors (files, sockets, pipes) are not the child's business.
    posix_spawn_file_actions_addclosefrom_np(&fa, 3);
#endif
    // A group of its own stands for the separate console: signals sent to our group (a terminal's
    // Ctrl+C) do not reach it. It starts with a clean signal state, whatever we ignore or block.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    int rc = 0;
    {
        std::lock_guard<std::mutex> g(Children().Lock);
        if (Children().Ended) {
            rc = ECANCELED;
        } else {
            // glibc reports a failed exec here (not as exit code 127), so a program that cannot run
            // is a start failure.
            rc = posix_spawn(&pid, exe.c_str(), &fa, &attr, args.data(), environ);
            if (rc == 0) Children().Live.insert(pid);
        }
    }
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    if (rc == ECANCELED) return fail(exe + ": not started, the program is ending its child processes");
    if (rc != 0) return fail(exe + ": " + std::strerror(rc));

    auto state = std::make_shared<TProcessState>();
    try {
        std::thread(ReapInBackground, pid, state).detach();
        state->Reaper = true;
    } catch (...) {
        state->Reaper = false;
    }
    return std::unique_ptr<TChildProcess>(new TChildProcess(pid, state));
}

std::unique_ptr<TChildProcess> TChildProcess::StartCommandLine(const String& CommandLine, String* Error,
                                                               TChildOutput Output) {
    return Start(CommandLineToArgv(CommandLine), Error, Output);
}

TProcessWait TChildProcess::Wait(DWORD TimeoutMs, Integer& ExitCode) {
    std::unique_lock<std::mutex> g(FState->Lock);
    if (FState->Reaper) {
        auto done = [&] { return FState->Exited; };
        if (TimeoutMs == WaitInfinite)
            FState->Changed.wait(g, done);
        else if (!FState->Changed.wait_for(g, std::chrono::milliseconds(TimeoutMs), done))
            return pwTimeout;
    } else {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
        for (;;) {
            PollChild(FPid, *FState);
            if (FState->Exited) break;
            if (TimeoutMs != WaitInfinite && std::chrono::steady_clock::now() >= until) return pwTimeout;
            g.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            g.lock();
        }
    }
    ExitCode = ExitCodeOf(FState->Status);
    return pwExited;
}

bool TChildProcess::Running() {
    std::lock_guard<std::mutex> g(FState->Lock);
    if (!FState->Reaper) PollChild(FPid, *FState);
    return !FState->Exited;
}

void EndChildProcesses() {
    std::lock_guard<std::mutex> g(Children().Lock);
    Children().Ended = true;
    // The pids stay ours until they are reaped, which removes them here first: no stranger is hit.
    for (pid_t Pid : Children().Live)
        ::kill(-Pid, SIGKILL);
}

void AllowChildProcesses() {
    std::lock_guard<std::mutex> g(Children().Lock);
    Children().Ended = false;
}
