// Program entry.
#include "app/Assessment.h"
#include "app/ProgramFiles.h"
#include "app/Report.h"
#include "app/WindowMode.h"

#include "platform/sys/VersionInfo.h"

#include <iostream>

int main(int argc, char** argv) {
    // Keeps the version note in the executable, where the version query reads it back.
    (void)OwnVersionNote();
    // A program copied or installed without some of its files still runs, and says what it lacks.
    for (const String& Missing : MissingProgramFiles())
        std::cerr << "tolvix: " << Missing << '\n';
    // Without options the program is its window, where there is a display to show it on.
    if (argc == 1) {
        String Why;
        if (OpenDisplay(Why)) return RunMainWindow();
        std::cerr << "tolvix: " << Why << "; printing the report instead\n";
    }
    const int Status = TolvixMain(argc, argv, std::cout, std::cerr);
    // Workers still out (a report that gave up on them, or ones that take longer than a moment for
    // the end of their last steps): end at once, before the program's static objects are torn down
    // under them.
    constexpr DWORD WorkersEndWaitMs = 1000;
    if (TerminalReportLeftWorkers() || !AwaitWorkersEnd(WorkersEndWaitMs)) EndProcessNow(Status);
    return Status;
}
