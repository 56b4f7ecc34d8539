#pragma once
// Helpers for the tests of the installed program: running shell commands with their output
// captured, installing the build into a scratch prefix, and checking a help folder the way a browser
// without a network would use it.

#include <string>
#include <vector>

namespace installtest {

struct TCommandResult {
    int Status = -1; // exit status; -1 when the command did not exit normally
    std::string Out, Err;
};

// Runs Command through /bin/sh with stdout and stderr captured.
TCommandResult RunCommand(const std::string& Command);

// S in single quotes for the shell.
std::string Quoted(const std::string& S);

// `cmake --install` of this build tree into Prefix.
TCommandResult InstallInto(const std::string& Prefix);

// Runs an installed or unpacked tolvix with Args on the fixture machine Machine, in a clean
// environment whose PATH is only /usr/bin:/bin and that names no helper-program folder, so the
// program must find its own files.
TCommandResult RunInstalledProgram(const std::string& Program, const std::string& Args, const std::string& Machine);

// Every problem found in the help folder Dir: a page that is not well-formed, lacks a title, a
// language or a single h1, skips a heading level, has a script, an event handler, an embedded object,
// an image without alt text, a link or source that is not a relative path to a file inside Dir, or
// a fragment that names no id of its target; a stylesheet that loads anything. Empty when all is
// well.
std::vector<std::string> HelpFolderProblems(const std::string& Dir);

// The text of a page with runs of white space made single blanks.
std::string PageText(const std::string& File);

} // namespace installtest
