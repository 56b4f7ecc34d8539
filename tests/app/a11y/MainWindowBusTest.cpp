// The program's window as a screen reader finds it: the real program against a fixture machine, on
// an X server of its own with a window manager (focus and activation are the window manager's), on
// a private session bus (dbus-run-session, which brings up the accessibility bus on demand), read
// and worked through that bus by the libatspi client, by keyboard as a blind user works it. The
// developer's desktop and its buses are never touched.
//
// What the reader finds is kept in tests/fixtures/app/a11y-e2e (a report .txt beside the script
// that produced it); run with TOLVIX_WRITE_FIXTURES=1 to write them anew after a deliberate change.

#include "app/gui/support/ProgramFolder.h"
#include "platform/ui/a11y/bus/support/PrivateDesktop.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

const std::string Client = "'" + std::string(TOLVIX_BIN_DIR) + "/a11y_client'";
const std::string Fixtures = std::string(TOLVIX_FIXTURES) + "/app/a11y-e2e/";

// The program's environment as shell words.
std::string Words(const std::vector<std::string>& Environment) {
    std::string S;
    for (const std::string& E : Environment)
        S += "'" + E + "' ";
    return S;
}

// What the opener was given, once it has been given Want (the program opens it beside its loop).
std::string OpenedOnce(const TProgramFolder& Folder, const std::string& Want) {
    const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string Opened;
    while ((Opened = Folder.Opened()).find(Want) == std::string::npos && std::chrono::steady_clock::now() < End)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return Opened;
}

// Runs the client's Script (tests/fixtures/app/a11y-e2e/Script.script) against the program in
// Folder, and compares its report with Script.txt.
void RunScript(const TPrivateDesktop& Desktop, const TProgramFolder& Folder, const std::string& Script) {
    // A slow machine runs the probes, a sanitizer build and the bus in tens of seconds.
    const TSessionRun R = Desktop.Run("dbus-run-session -- " + Client + " --report '" + (Desktop / "report") + "' '" +
                                          Fixtures + Script + ".script' 120 '*' '" + Folder.Program() + "'",
                                      Words(Folder.Environment("legacy-notpm")));
    const std::string Report = ReadTestFile(Desktop / "report");
    if (std::getenv("TOLVIX_WRITE_FIXTURES")) WriteTestFile(Fixtures + Script + ".txt", Report);
    EXPECT_EQ(R.Status, 0) << Report << R.Err;
    EXPECT_EQ(Report, ReadTestFile(Fixtures + Script + ".txt")) << R.Err;
    for (const char* Found : {"ERROR: AddressSanitizer", "runtime error:"})
        EXPECT_EQ(R.Err.find(Found), std::string::npos) << R.Err;
}

TEST(MainWindowBus, AScreenReaderReadsTheWindowAndWorksItByKeyboard) {
    TPrivateDesktop Desktop(true);
    ASSERT_FALSE(Desktop.Display().empty()) << "Xvfb or openbox did not start";
    TProgramFolder Folder;
    RunScript(Desktop, Folder, "main-window");
    // Enter on the first row, on the link and on the second row, in that order.
    const std::string Help = "file://" + Folder.Path() + "/help/think-tank/";
    EXPECT_EQ(OpenedOnce(Folder, "311-"), Help + "305-Windows-11-Supported-Processors.html\nhttps://www.tolvix.example/\n" +
                                              Help + "311-How-to-check-the-compatibility-for-your-PC-and-Windows-11.html\n");
}

TEST(MainWindowBus, TheRowTheUserIsOnSaysItsVerdictWhenItDecides) {
    TPrivateDesktop Desktop(true);
    ASSERT_FALSE(Desktop.Display().empty()) << "Xvfb or openbox did not start";
    // Long enough for the keys to reach the graphics row first, on a slow machine as well (the
    // script fails, rather than passes, when the row decided before).
    TProgramFolder Folder({}, 20);
    RunScript(Desktop, Folder, "deciding-row");
}

} // namespace
