#pragma once
// The built program in a folder of its own, as a user runs it: its settings file, its languages and
// help pages, helper tools that may be slowed down, and a stand-in for the desktop's opener that
// notes every address. No update server answers.

#include "support/ScratchDir.h"

#include <string>
#include <vector>

class TProgramFolder {
public:
    // Config: config.ini's text (empty: none but the unreachable update server); the diagnostic
    // tool waits GraphicsDelaySeconds before it answers.
    explicit TProgramFolder(const std::string& Config = {}, int GraphicsDelaySeconds = 0);
    // A slowed-down tool outlives the program that started it; it goes here.
    ~TProgramFolder();
    TProgramFolder(const TProgramFolder&) = delete;
    TProgramFolder& operator=(const TProgramFolder&) = delete;

    const std::string& Path() const { return FDir.Path(); }
    std::string operator/(const std::string& Name) const { return FDir / Name; }
    // The program's copy.
    std::string Program() const { return FDir / "tolvix"; }
    // The environment it runs in, against the fixture machine Machine: its own home, the helper
    // tools and the opener, an English locale, the sanitizers' options of the tests. No display.
    std::vector<std::string> Environment(const std::string& Machine) const;

    // What the opener stand-in was given, one address a line.
    std::string Opened() const;
    std::string Config() const;

private:
    TScratchDir FDir;
};
