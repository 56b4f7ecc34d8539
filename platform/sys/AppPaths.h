#pragma once
// The program's own folders and the file-exists test.

#include "platform/rtl/Types.h"

// Full path of the running executable (/proc/self/exe). Empty when it cannot be read.
String ExePath();
// Its folder, ending with '/'.
String ExeDir();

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
