#include "ProgramWindow.h"

#include "support/TestFiles.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>


namespace {

const std::string BinDir = TOLVIX_BIN_DIR;

pid_t Spawn(const std::vector<std::string>& Argv, const std::vector<std::string>& Env, const std::string& Out) {
    std::vector<char*> A, E;
    for (const std::string& S : Argv)
        A.push_back(const_cast<char*>(S.c_str()));
    A.push_back(nullptr);
    for (const std::string& S : Env)
        E.push_back(const_cast<char*>(S.c_str()));
    E.push_back(nullptr);
    posix_spawn_file_actions_t Fa;
    posix_spawn_file_actions_init(&Fa);
    posix_spawn_file_actions_addopen(&Fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&Fa, 1, Out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&Fa, 1, 2);
    pid_t Pid = -1;
    if (posix_spawnp(&Pid, A[0], &Fa, nullptr, A.data(), E.data()) != 0) Pid = -1;
    posix_spawn_file_actions_destroy(&Fa);
    return Pid;
}

// Waits up to TimeoutMs for the child; true when it ended (its status in Status).
bool WaitChild(pid_t Pid, int TimeoutMs, int* Status) {
    const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    for (;;) {
        int St = 0;
        const pid_t R = waitpid(Pid, &St, WNOHANG);
        if (R == Pid) {
            if (Status) *Status = St;
            return true;
        }
        if (R < 0 || std::chrono::steady_clock::now() > End) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void Stop(pid_t Pid) {
    if (Pid <= 0) return;
    kill(Pid, SIGTERM);
    if (!WaitChild(Pid, 2000, nullptr)) {
        kill(Pid, SIGKILL);
        WaitChild(Pid, 2000, nullptr);
    }
}

std::string Display() {
    const char* D = std::getenv("DISPLAY");
    return D ? D : "";
}

int Field(const std::string& Info, const std::string& Name) {
    const size_t P = Info.find(Name);
    return P == std::string::npos ? -1 : std::atoi(Info.c_str() + P + Name.size());
}

} // namespace

TProgramWindow::TProgramWindow(const TProgramOptions& O) : FDir(O.Config, O.GraphicsDelaySeconds) {
    std::vector<std::string> Env = FDir.Environment(O.Machine);
    Env.push_back("DISPLAY=" + Display());
    if (O.Dpi > 0) Env.push_back("TOLVIX_DPI=" + std::to_string(O.Dpi));
    FPid = Spawn({FDir.Program()}, Env, FDir / "output");
    if (FPid <= 0) {
        ADD_FAILURE() << "the program did not start";
        return;
    }
    const std::string Search = "xdotool search --onlyvisible --pid " + std::to_string(FPid);
    for (int i = 0; i < 200 && !FWindow; ++i) {
        FWindow = std::strtoul(CommandOutput(Search).c_str(), nullptr, 10);
        if (!FWindow) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!FWindow) {
        // What there is to see, for a failure that does not come back on a second run.
        ADD_FAILURE() << "no window appeared; the program "
                      << (kill(FPid, 0) == 0 ? "still runs" : "is gone") << "; its windows, shown or not: "
                      << CommandOutput("xdotool search --pid " + std::to_string(FPid)) << "\n"
                      << Errors();
        return;
    }
    // The window manager's frame and the first frame of our own.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

TProgramWindow::~TProgramWindow() {
    if (!FEnded) Stop(FPid);
    // A sanitizer build of the program writes what it found to its output.
    const std::string Output = Errors();
    for (const char* Report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                               "WARNING: ThreadSanitizer"})
        if (Output.find(Report) != std::string::npos) ADD_FAILURE() << Output;
}

bool TProgramWindow::Running() {
    if (FEnded || FPid <= 0) return false;
    if (WaitChild(FPid, 0, nullptr)) FEnded = true;
    return !FEnded;
}

TRect TProgramWindow::Client() const {
    const std::string Info = CommandOutput("xwininfo -id " + std::to_string(FWindow));
    const int X = Field(Info, "Absolute upper-left X:"), Y = Field(Info, "Absolute upper-left Y:");
    return Bounds(X, Y, Field(Info, "Width:"), Field(Info, "Height:"));
}

TRect TProgramWindow::Frame() const {
    TRect R = Client();
    const std::string E = CommandOutput("xprop -id " + std::to_string(FWindow) + " _NET_FRAME_EXTENTS");
    int L = 0, Rt = 0, T = 0, B = 0;
    const size_t Eq = E.find('=');
    if (Eq != std::string::npos) std::sscanf(E.c_str() + Eq + 1, "%d, %d, %d, %d", &L, &Rt, &T, &B);
    return {R.Left - L, R.Top - T, R.Right + Rt, R.Bottom + B};
}

TPoint TProgramWindow::At(int X, int Y, double Scale) const {
    const TRect C = Client();
    return {C.Left + int(X * Scale + 0.5), C.Top + int(Y * Scale + 0.5)};
}

bool TProgramWindow::Close(int TimeoutMs, int* Status) {
    const std::string W = std::to_string(FWindow);
    const std::string Press = "xdotool windowactivate --sync " + W + " key --clearmodifiers alt+F4 2>/dev/null";
    // Now and then a press goes by without reaching the window (seen only on a loaded two-core
    // machine): press again every 700 ms until the time is up. A window already closing ignores
    // the next press; once it is gone the press fails harmlessly.
    const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    for (;;) {
        std::system(Press.c_str());
        const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(End - std::chrono::steady_clock::now());
        if (WaitChild(FPid, int(std::clamp<long long>(Left.count(), 0, 700)), Status)) break;
        if (std::chrono::steady_clock::now() >= End) return false;
    }
    FEnded = true;
    return true;
}

std::string TProgramWindow::Opened() const {
    return FDir.Opened();
}

std::string TProgramWindow::Config() const {
    return FDir.Config();
}

std::string TProgramWindow::Errors() const {
    return ReadTestFile(FDir / "output");
}

TRect RowRect(int Row) {
    const int Top = 50 + 2 + Row * (43 + 6);
    return {25 + 2, Top, 25 + 788 - 2, Top + 43};
}

TRect IconRect(int Row) {
    const TRect R = RowRect(Row);
    const int Top = R.Top + (43 - 24) / 2;
    return {R.Right - 13 - 24, Top, R.Right - 13, Top + 24};
}

TRect SpinnerRect(int Row) {
    const TRect R = RowRect(Row);
    const int Top = R.Top + (43 - 30) / 2;
    return {R.Right - 10 - 30, Top, R.Right - 10, Top + 30};
}
