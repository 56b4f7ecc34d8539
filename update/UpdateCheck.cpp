#include "update/UpdateCheck.h"

#include "common/PublicFuns.h"
#include "common/Translation.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <map>

namespace {

// The checkers StartUpdateCheck started and nobody has freed yet, by serial (a queued free names
// its checker by serial, never by an address that may be in use again). UI thread only; never
// destroyed, as a free may still be queued when the program ends.
struct TCheckers {
    UInt64 Next = 0;
    std::map<UInt64, TCheckUpdate*> Live;
};

TCheckers& Checkers() {
    static auto* C = new TCheckers;
    return *C;
}

// Frees a checker past its answer: its destructor waits for the thread's last steps and joins it.
void FreeChecker(UInt64 Serial) {
    auto& Live = Checkers().Live;
    auto It = Live.find(Serial);
    if (It == Live.end()) return;
    TCheckUpdate* T = It->second;
    Live.erase(It);
    delete T;
}

// Queues the free of the checker whose answer is being handled, however the handler ends. Queued,
// not done here: the checker waits for this very handler to return.
struct TFreeAfterAnswer {
    UInt64 Serial;
    ~TFreeAfterAnswer() {
        const UInt64 S = Serial;
        TThread::ForceQueue(nullptr, [S] { FreeChecker(S); });
    }
};

} // namespace

bool StartUpdateCheck(TCheckUpdate*& CheckNewThread, Integer AppBuild, const String& URL,
                      TFindNewVerEvent OnFinish, const THttpOptions& Options) {
    if (CheckNewThread) return false;
    auto* t = new TCheckUpdate(AppBuild, URL);
    t->SetPriority(tpIdle);
    // The UI thread frees it once its answer is handled, instead of the thread freeing itself: a
    // thread that frees itself cannot be waited for, and the program's end waits for this one.
    t->SetFreeOnTerminate(false);
    t->SetHttpOptions(Options);
    const UInt64 Serial = ++Checkers().Next;
    t->OnFinish = [Serial, Handler = std::move(OnFinish)](TObject* Sender, const String& InfoFile,
                                                          TStringList* VerInfo, const String& DownLink,
                                                          Integer Build, const String& BlogURL,
                                                          bool forceupdate, void* FeatureInfo) {
        TFreeAfterAnswer Free{Serial};
        if (Handler) Handler(Sender, InfoFile, VerInfo, DownLink, Build, BlogURL, forceupdate, FeatureInfo);
    };
    Checkers().Live[Serial] = t;
    CheckNewThread = t;
    t->Start();
    return true;
}

bool StopUpdateChecks(Cardinal TimeoutMs) {
    auto& Live = Checkers().Live;
    for (auto& [Serial, T] : Live)
        T->Cancel();
    const UInt64 Deadline = GetTickCount64() + TimeoutMs;
    for (;;) {
        for (auto It = Live.begin(); It != Live.end();) {
            TCheckUpdate* T = It->second;
            if (!T->Finished()) {
                ++It;
                continue;
            }
            It = Live.erase(It);
            delete T;
        }
        if (Live.empty()) return true;
        if (GetTickCount64() >= Deadline) return false;
        // A checker may be waiting for the UI thread (its first event was under way).
        CheckSynchronize(10);
    }
}

bool IsDownloadAddress(const String& Address) {
    String lower = LowerCase(Address);
    size_t rest;
    if (lower.rfind("https://", 0) == 0)
        rest = 8;
    else if (lower.rfind("http://", 0) == 0)
        rest = 7;
    else
        return false;
    if (rest >= Address.size() || Address[rest] == '/') return false;
    for (unsigned char c : Address)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

bool UpdateCheckFinished(TCheckUpdate*& CheckNewThread, Integer AppBuild, Integer Build,
                         const String& DownLink, const TUpdatePrompt& Prompt) {
    CheckNewThread = nullptr;
    if (!(AppBuild < Build)) return false;
    String text =
        GetTranslation("Translation", "NewVer", "A new version is available! Do you want upgrade it now?");
    bool yes =
        Prompt.Confirm ? Prompt.Confirm(text) : MessageDlg(text, mtConfirmation, {mbYes, mbNo}) == mrYes;
    if (yes && IsDownloadAddress(DownLink)) {
        if (Prompt.Open)
            Prompt.Open(DownLink);
        else
            OpenURL(DownLink);
    }
    return true;
}
