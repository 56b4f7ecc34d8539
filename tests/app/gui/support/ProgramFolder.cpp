#include "ProgramFolder.h"

#include "support/TestFiles.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

const std::string BinDir = TOLVIX_BIN_DIR;

} // namespace

TProgramFolder::TProgramFolder(const std::string& Config, int GraphicsDelaySeconds) {
    namespace fs = std::filesystem;
    // The program, its languages and help pages: a portable folder of its own.
    fs::copy_file(BinDir + "/tolvix", FDir / "tolvix");
    fs::permissions(FDir / "tolvix", fs::perms::owner_all);
    fs::create_directory_symlink(BinDir + "/Languages", FDir / "Languages");
    fs::create_directory_symlink(BinDir + "/help", FDir / "help");
    // The helper tools; the diagnostic tool may take its time.
    fs::create_directories(FDir / "tools");
    fs::create_symlink(BinDir + "/powershell", FDir / "tools/powershell");
    if (GraphicsDelaySeconds > 0)
        WriteScript(FDir / "tools", "dxdiag",
                    "echo $$ > '" + (FDir / "dxdiag.pid") + "'\nsleep " + std::to_string(GraphicsDelaySeconds) +
                        "\nexec '" + BinDir + "/dxdiag' \"$@\"\n");
    else
        fs::create_symlink(BinDir + "/dxdiag", FDir / "tools/dxdiag");
    // The desktop's opener, noting what it is asked to open.
    fs::create_directories(FDir / "opener");
    WriteScript(FDir / "opener", "xdg-open", "printf '%s\\n' \"$1\" >> '" + (FDir / "opened") + "'\n");
    // No update server is reachable: the check fails at once, without a prompt.
    std::string Text = Config;
    if (Text.find("UpdateURL=") == std::string::npos) {
        if (Text.find("[General]") == std::string::npos) Text = "[General]\n" + Text;
        Text.insert(Text.find("[General]") + 10, "UpdateURL=http://127.0.0.1:9/getinfo.php\n");
    }
    WriteTestFile(FDir / "config.ini", Text);
}

TProgramFolder::~TProgramFolder() {
    // The program gave the slowed-down tool a process group of its own.
    const pid_t Tool = std::atoi(ReadTestFile(FDir / "dxdiag.pid").c_str());
    if (Tool > 0 && getpgid(Tool) == Tool && Tool != getpgrp()) kill(-Tool, SIGKILL);
}

std::vector<std::string> TProgramFolder::Environment(const std::string& Machine) const {
    std::vector<std::string> Env = {
        "PATH=" + (FDir / "opener") + ":/usr/bin:/bin",
        "HOME=" + FDir.Path(),
        "XDG_RUNTIME_DIR=" + FDir.Path(),
        "XDG_CONFIG_HOME=" + (FDir / "xdg"),
        "LANG=C.UTF-8",
        "TOLVIX_SYSROOT=" + MachineFixture(Machine),
        "TOLVIX_TOOL_PATH=" + (FDir / "tools"),
    };
    // A sanitizer build of the program reports as the tests' own executable does.
    for (const char* Name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
        if (const char* V = std::getenv(Name)) Env.push_back(std::string(Name) + "=" + V);
    return Env;
}

std::string TProgramFolder::Opened() const {
    return ReadTestFile(FDir / "opened");
}

std::string TProgramFolder::Config() const {
    return ReadTestFile(FDir / "config.ini");
}
