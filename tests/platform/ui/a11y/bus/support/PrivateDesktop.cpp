#include "PrivateDesktop.h"

#include "support/TestFiles.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#undef Status // Xlib's; the name is a run's field here

namespace {

// Runs Argv with its output gone; the child's id, -1 when it did not start.
pid_t Start(const char* const* Argv, const std::string& Display) {
    const pid_t Pid = fork();
    if (Pid == 0) {
        const int Null = open("/dev/null", O_RDWR);
        dup2(Null, 0);
        dup2(Null, 1);
        dup2(Null, 2);
        if (!Display.empty()) setenv("DISPLAY", Display.c_str(), 1);
        execvp(Argv[0], const_cast<char* const*>(Argv));
        _exit(127);
    }
    return Pid;
}

void Stop(pid_t Pid) {
    if (Pid <= 0) return;
    kill(Pid, SIGTERM);
    waitpid(Pid, nullptr, 0);
}

// A window manager that follows the desktop's conventions names its check window on the root.
bool Managed(const std::string& Name) {
    ::Display* D = XOpenDisplay(Name.c_str());
    if (!D) return false;
    bool Found = false;
    if (const Atom Check = XInternAtom(D, "_NET_SUPPORTING_WM_CHECK", True); Check != None) {
        Atom Type;
        int Format;
        unsigned long Count, After;
        unsigned char* Data = nullptr;
        Found = XGetWindowProperty(D, DefaultRootWindow(D), Check, 0, 1, False, XA_WINDOW, &Type, &Format, &Count,
                                   &After, &Data) == Success &&
                Count == 1;
        if (Data) XFree(Data);
    }
    XCloseDisplay(D);
    return Found;
}

} // namespace

TPrivateDesktop::TPrivateDesktop(bool WindowManager) {
    int Pipe[2];
    if (pipe(Pipe) != 0) return;
    const std::string Fd = std::to_string(Pipe[1]);
    const char* Server[] = {"Xvfb", "-displayfd", Fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                            nullptr};
    FServer = Start(Server, {});
    close(Pipe[1]);
    char Buf[16] = {};
    const ssize_t N = FServer > 0 ? read(Pipe[0], Buf, sizeof Buf - 1) : -1;
    close(Pipe[0]);
    if (N <= 0) return;
    const std::string Display = ":" + std::to_string(std::atoi(Buf));
    if (WindowManager) {
        const char* Wm[] = {"openbox", nullptr};
        FWindowManager = Start(Wm, Display);
        const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!Managed(Display)) {
            if (std::chrono::steady_clock::now() > End || waitpid(FWindowManager, nullptr, WNOHANG) != 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    FDisplay = Display;
}

TPrivateDesktop::~TPrivateDesktop() {
    Stop(FWindowManager);
    Stop(FServer);
}

TSessionRun TPrivateDesktop::Run(const std::string& Command, const std::string& Environment) const {
    const std::string Cmd = "env -u AT_SPI_BUS_ADDRESS -u DBUS_SESSION_BUS_ADDRESS -u NO_AT_BRIDGE -u GTK_MODULES " +
                            Environment + " DISPLAY=" + FDisplay + " XDG_RUNTIME_DIR='" + FRuntime.Path() +
                            "' ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " + Command + " >'" + (FIo / "out") + "' 2>'" + (FIo / "err") + "'";
    const int Raw = std::system(Cmd.c_str());
    TSessionRun R;
    R.Status = WIFEXITED(Raw) ? WEXITSTATUS(Raw) : -1;
    R.Out = ReadTestFile(FIo / "out");
    R.Err = ReadTestFile(FIo / "err");
    return R;
}
