#include "update/UpdateCheck.h"

#include "common/PublicFuns.h"
#include "common/Translation.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

bool StartUpdateCheck(TCheckUpdate*& CheckNewThread, Integer AppBuild, const String& URL,
                      TFindNewVerEvent OnFinish, const THttpOptions& Options) {
    if (CheckNewThread) return false;
    auto* t = new TCheckUpdate(AppBuild, URL);
    t->SetPriority(tpIdle);
    t->SetFreeOnTerminate(true);
    t->SetHttpOptions(Options);
    t->OnFinish = std::move(OnFinish);
    CheckNewThread = t;
    t->Start();
    return true;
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
