#pragma once
// A desktop session of a test's own, for the accessibility bus tests: an X server that found a
// free display by itself, a window manager on it where focus and activation matter, and commands
// run with that session's environment: its display, a runtime folder of its own (where the bridge
// puts its socket), no session or accessibility bus inherited from outside. Each command brings up
// its own buses (dbus-run-session); the developer's desktop and its buses are never touched.

#include "support/ScratchDir.h"

#include <string>
#include <sys/types.h>

struct TSessionRun {
    int Status = -1; // the exit status; -1 when the command did not end by itself
    std::string Out, Err;
};

class TPrivateDesktop {
public:
    // Starts the X server, and openbox on it with WindowManager (waiting, within a deadline, until
    // it manages the screen).
    explicit TPrivateDesktop(bool WindowManager = false);
    ~TPrivateDesktop();
    TPrivateDesktop(const TPrivateDesktop&) = delete;
    TPrivateDesktop& operator=(const TPrivateDesktop&) = delete;

    // ":N", empty when the server (or the window manager asked for) did not start.
    const std::string& Display() const { return FDisplay; }

    // Runs the shell command Command in the session, with Environment ("NAME=value" words, quoted
    // for the shell) beside the session's own; its output is kept. Leak checks stay out of the programs (the bus
    // libraries keep what they have until exit).
    TSessionRun Run(const std::string& Command, const std::string& Environment = {}) const;
    // A file of the run's own: "out" and "err" are taken.
    std::string operator/(const std::string& Name) const { return FIo / Name; }

private:
    pid_t FServer = -1, FWindowManager = -1;
    std::string FDisplay;
    TScratchDir FRuntime, FIo;
};
