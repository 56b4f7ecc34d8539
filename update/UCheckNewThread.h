#pragma once
// The once-a-day update check: a thread that asks the update server whether a newer build exists
// and reports the answer on the UI thread. It frees itself when done.

#include "platform/rtl/Classes.h"
#include "platform/rtl/Threads.h"
#include "platform/sys/Http.h"

#include <atomic>
#include <functional>
#include <memory>

using TFindNewVerEvent =
    std::function<void(TObject* Sender, const String& InfoFile, TStringList* VerInfo, const String& DownLink,
                       Integer Build, const String& BlogURL, bool forceupdate, void* FeatureInfo)>;

class TCheckUpdate : public TThread {
public:
    // Created suspended, free-on-terminate, at idle priority; set OnFinish, then Start.
    TCheckUpdate(Integer BuildNumber, const String& URL);
    ~TCheckUpdate() override;

    bool Busy() const { return FBusy.load(); }
    const String& CheckURL() const { return FCheckURL; }
    // Limits of the request; set before Start (tests shorten the time-outs).
    void SetHttpOptions(const THttpOptions& Value) { FHttpOptions = Value; }
    // Folder for the saved copy of the answer; the private temp folder unless set before Start.
    void SetTempDir(const String& Value) {
        FTempDir = Value;
        FTempDirSet = true;
    }

    // Any thread: ends the request at once and drops the events still to come (nobody waits for
    // the answer any more). The thread then ends as soon as it can.
    void Cancel();

    TNotifyEvent OnBegin;
    TFindNewVerEvent OnFinish;

protected:
    void Execute() override;
    void CheckNewVersion();

private:
    Integer FCurBuild;
    std::atomic<bool> FBusy{false};
    bool fForceUpdate = false;
    String FCheckURL;
    String FDownLoadUrl;
    String FBlogUrl;
    String FInfoData;
    std::unique_ptr<TStringList> FVerInfo;
    THttpOptions FHttpOptions;
    THttpAbort FAbort;
    String FTempDir;
    bool FTempDirSet = false;
};
