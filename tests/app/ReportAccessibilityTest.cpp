// The report modes leave the desktop's accessibility alone: run on a private session bus (one that
// starts the accessibility bus on demand, as a desktop's does), they leave no accessibility bus
// behind. Only the window starts one.

#include "support/ScratchDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The names on a private session bus after Script ran on it, one a line.
std::string NamesAfter(const std::string& Script) {
    TScratchDir Runtime, Io;
    const char* Display = std::getenv("DISPLAY");
    const std::string Cmd = "env -i PATH=/usr/bin:/bin LANG=C.UTF-8 XDG_RUNTIME_DIR='" + Runtime.Path() +
                            "'" + (Display ? std::string(" DISPLAY='") + Display + "'" : std::string()) +
                            " TOLVIX_SYSROOT='" + MachineFixture("uefi-secureboot-tpm2") +
                            "' TOLVIX_TOOL_PATH='" + TOLVIX_BIN_DIR + "' dbus-run-session -- sh -c '" +
                            Script +
                            " >/dev/null 2>&1; dbus-send --session --print-reply --dest=org.freedesktop.DBus"
                            " /org/freedesktop/DBus org.freedesktop.DBus.ListNames' >'" +
                            (Io / "names") + "' 2>/dev/null";
    EXPECT_EQ(std::system(Cmd.c_str()), 0) << Cmd;
    return ReadTestFile(Io / "names");
}

TEST(ReportAccessibility, TheReportModesStartNoAccessibilityBus) {
    const std::string Tolvix = std::string(TOLVIX_BIN_DIR) + "/tolvix";
    for (const char* Mode : {"--report", "--json"}) {
        SCOPED_TRACE(Mode);
        const std::string Names = NamesAfter(Tolvix + " " + Mode + " --lang English");
        EXPECT_NE(Names.find("org.freedesktop.DBus"), std::string::npos) << Names;
        EXPECT_EQ(Names.find("org.a11y"), std::string::npos) << Names;
    }
    // The bus would show had anything asked for it.
    EXPECT_NE(
        NamesAfter(
            "dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress")
            .find("\"org.a11y.Bus\""),
        std::string::npos);
}

} // namespace
