#pragma once
// The window's side of the update check: starting the one checker and acting on its answer.

#include "update/UCheckNewThread.h"

#include <functional>

// How the answer reaches the user; empty members use the platform: a Yes/No question box and the
// desktop's opener.
struct TUpdatePrompt {
    std::function<bool(const String& Text)> Confirm;
    std::function<void(const String& Address)> Open;
};

// Starts a checker for the program's build against URL unless CheckNewThread already holds one;
// the checker is freed on the UI thread right after OnFinish, which must clear CheckNewThread
// (UpdateCheckFinished does). True when a checker was started.
bool StartUpdateCheck(TCheckUpdate*& CheckNewThread, Integer AppBuild, const String& URL,
                      TFindNewVerEvent OnFinish, const THttpOptions& Options = {});

// Before the program ends, on the UI thread: cancels every checker StartUpdateCheck started that is
// still out (its request ends at once, its answer is dropped) and waits up to TimeoutMs for their
// threads to end, freeing them. True when none is left; a checker still there after that is the
// caller's to abandon (end the process without its static destructors).
bool StopUpdateChecks(Cardinal TimeoutMs);

// On the UI thread, from OnFinish: forgets the checker; when the server's Build is newer than
// AppBuild, asks the translated "NewVer" question and, on Yes, opens DownLink if it is an http or
// https address (anything else from the server is not opened). True when the question was asked.
bool UpdateCheckFinished(TCheckUpdate*& CheckNewThread, Integer AppBuild, Integer Build,
                         const String& DownLink, const TUpdatePrompt& Prompt = {});

// An http:// or https:// address (any letter case) with a host and no blanks or control characters.
bool IsDownloadAddress(const String& Address);
