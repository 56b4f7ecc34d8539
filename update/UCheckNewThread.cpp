#include "update/UCheckNewThread.h"

#include "common/FetchUrl.h"
#include "common/PublicFuns.h"
#include "platform/rtl/SysUtils.h"
#include "update/UpdateResponse.h"

#include <random>

namespace {

String RandomLetters(int Count) {
    std::random_device rd;
    std::mt19937 gen(rd());
    std::uniform_int_distribution<int> letter('a', 'z');
    String s;
    for (int i = 0; i < Count; ++i)
        s += char(letter(gen));
    return s;
}

} // namespace

TCheckUpdate::TCheckUpdate(Integer BuildNumber, const String& URL)
    : TThread(true), FCurBuild(BuildNumber), FCheckURL(URL), FVerInfo(std::make_unique<TStringList>()) {
    SetFreeOnTerminate(true);
    SetPriority(tpIdle);
}

TCheckUpdate::~TCheckUpdate() {
    // A checker that frees itself is past Execute here; one a caller deletes early must stop first,
    // since Execute works on the members about to go.
    if (Started() && !Finished() && !FreeOnTerminate()) {
        Terminate();
        WaitFor();
    }
}

void TCheckUpdate::Cancel() {
    Terminate();
    FAbort.Abort();
}

void TCheckUpdate::Execute() {
    FBusy = true;
    if (OnBegin && !Terminated()) Synchronize([this] { OnBegin(this); });
    CheckNewVersion();
    if (OnFinish && !Terminated())
        Synchronize([this] {
            OnFinish(this, FInfoData, FVerInfo.get(), FDownLoadUrl, FCurBuild, FBlogUrl, fForceUpdate,
                     nullptr);
        });
    FBusy = false;
}

void TCheckUpdate::CheckNewVersion() {
    THttpOptions Options = FHttpOptions;
    Options.Abort = &FAbort;
    FInfoData = FetchUrlText(FCheckURL, Options);
    if (FInfoData.empty()) return;
    try {
        TStringList lines;
        lines.SetText(FInfoData);
        TUpdateResponse r;
        r.CurBuild = FCurBuild;
        r.ForceUpdate = fForceUpdate;
        r.BlogUrl = FBlogUrl;
        r.DownLoadUrl = FDownLoadUrl;
        bool complete = ReadUpdateResponse(FInfoData, r);
        FCurBuild = r.CurBuild;
        fForceUpdate = r.ForceUpdate;
        FBlogUrl = r.BlogUrl;
        FDownLoadUrl = r.DownLoadUrl;
        if (!complete) return;
        FVerInfo->SetText(r.UpdateInfo);

        // The copy goes only into the user's private temp folder, never a shared fallback.
        FInfoData = FTempDirSet ? IncludeTrailingPathDelimiter(FTempDir) : GetTempDir();
        if (!FInfoData.empty() && DirectoryExists(FInfoData)) {
            FInfoData += RandomLetters(8) + ".ini";
            try {
                lines.SaveToFile(FInfoData);
            } catch (const std::exception&) {
                // The copy is a convenience; the answer has been read already.
            }
        }
    } catch (const std::exception&) {
        // A failure ends the check quietly with what was taken so far; the window decides on that.
    }
}
