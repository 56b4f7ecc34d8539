#include "app/ProgramFiles.h"

#include "app/HelpPages.h"
#include "platform/rtl/SysUtils.h"
#include "platform/sys/AppPaths.h"
#include "platform/sys/Process.h"

namespace {

// Where a data folder was looked for: beside the program, then in the installed layout.
String Places(const String& Name) {
    const String Dir = ExeDir();
    String Out = Dir + Name + "/";
    if (const String Installed = InstalledDataDir(Dir); !Installed.empty()) Out += " and " + Installed + Name + "/";
    return Out;
}

} // namespace

std::vector<String> MissingProgramFiles() {
    std::vector<String> Missing;
    if (!DirectoryExists(AppDataDir("Languages")))
        Missing.push_back("no language files in " + Places("Languages") + "; the texts are English");
    if (!DirectoryExists(HelpFolder()))
        Missing.push_back("no help pages in " + Places("help") + "; the help links have nothing to open");
    const struct {
        const char* Name;
        const char* Reads;
    } Tools[] = {{"powershell", "the partition style, the firmware and Secure Boot"}, {"dxdiag", "the graphics card"}};
    for (const auto& Tool : Tools) {
        if (FindTool(Tool.Name).empty())
            Missing.push_back(String("helper program ") + Tool.Name + " not found; " + Tool.Reads +
                              " cannot be read");
    }
    return Missing;
}
