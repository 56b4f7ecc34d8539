#pragma once
// The program's own folders and the file-exists test.

#include "platform/rtl/Types.h"

#include <vector>

// Full path of the running executable (/proc/self/exe). Empty when it cannot be read.
String ExePath();
// Its folder, ending with '/'.
String ExeDir();

// The program's own files lie beside the executable (a portable folder, the build tree) or, when it
// was installed, in the layout around <prefix>/bin/: data under <prefix>/share/tolvix/, the helper
// programs under <prefix>/libexec/tolvix/, a folder kept off PATH because their names belong to other
// programs. AppDir is the executable's folder with a trailing '/'.

// "<prefix>/share/tolvix/" and "<prefix>/libexec/tolvix/" for a program in "<prefix>/bin/"; empty for
// a folder of another name, which is no installed layout.
String InstalledDataDir(const String& AppDir);
String InstalledToolDir(const String& AppDir);

// The folder of the data Name ("Languages", "help"), ending with '/': AppDir + Name + "/" when that
// folder exists, else the installed layout's when that one exists, else the one beside the program
// (a caller tells a missing folder by testing the answer).
String AppDataDir(const String& Name, const String& AppDir);
String AppDataDir(const String& Name); // for the running executable

// The folders a helper program is looked for in, before PATH: the installed layout's private folder
// first, since an installed bin/ is shared with programs that may bear the same names, then AppDir.
std::vector<String> AppToolDirs(const String& AppDir);

// The private per-user temp folder "<base>/tolvix-<uid>/" (ending with '/'), where <base> is
// $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp (a base must be an existing absolute folder; one where
// the folder cannot be created gives way to the next). Created with mode 0700 when missing. Refused (empty
// result, Error says why) when the name exists as a symlink or anything other than a directory, is owned by
// another user, or grants any access to group or others: the program writes fixed file names there, which
// must not be targets someone else prepared.
String PrivateTempDir(String* Error = nullptr);

// The user's config folder: $XDG_CONFIG_HOME/tolvix/, else $HOME/.config/tolvix/ (ending with '/').
// Not created here. Empty when neither variable gives an absolute path.
String UserConfigDir();

// True when Path names an existing file or folder, and also when the test is refused for lack of
// permission (the entry may well be there; the program treats it as present).
bool PathExistsOrDenied(const String& Path);

// True when this process may create files in the folder Path (false when it is missing).
bool FolderWritable(const String& Path);
