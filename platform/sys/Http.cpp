#include "platform/sys/Http.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

struct TSink {
    String* Body;
    std::size_t Max;
    bool TooLong = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<TSink*>(user);
    size_t n = size * count;
    if (sink->Body->size() + n > sink->Max) {
        sink->TooLong = true;
        return 0; // makes curl stop with a write error
    }
    sink->Body->append(data, n);
    return n;
}

bool StartsWithNoCase(const String& s, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= s.size()) return false;
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

// Ties a running request to its abort switch, so Abort can wake the request's wait.
class THttpTransfer {
public:
    // False when the switch was thrown already: the request does not start.
    static bool Attach(THttpAbort* A, CURLM* Multi) {
        if (!A) return true;
        std::lock_guard<std::mutex> g(A->FLock);
        if (A->Aborted()) return false;
        A->FTransfer = Multi;
        return true;
    }
    static void Detach(THttpAbort* A) {
        if (!A) return;
        std::lock_guard<std::mutex> g(A->FLock);
        A->FTransfer = nullptr;
    }
};

void THttpAbort::Abort() {
    FAborted.store(true, std::memory_order_release);
    std::lock_guard<std::mutex> g(FLock);
    if (FTransfer) curl_multi_wakeup(static_cast<CURLM*>(FTransfer));
}

bool HttpGet(const String& Url, String& Body, const THttpOptions& Options) {
    Body.clear();
    bool https = StartsWithNoCase(Url, "https://");
    if (!https && !StartsWithNoCase(Url, "http://")) return false;
    GlobalInit();

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return false;
    struct curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Accept-Charset: utf-8");
    // Neither a local nor a proxy cache may answer for the server.
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers, curl_slist_free_all);

    TSink sink{&Body, Options.MaxBytes};
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, Url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L); // runs on worker threads
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, Options.ConnectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, Options.TotalTimeoutMs);
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(Options.MaxBytes));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);

    // A request that can be aborted does not wait for a name lookup still in progress either.
    if (Options.Abort) curl_easy_setopt(h, CURLOPT_QUICK_EXIT, 1L);

    // The multi interface waits in one place that another thread can wake: the abort switch.
    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), curl_multi_cleanup);
    if (!multi || curl_multi_add_handle(multi.get(), h) != CURLM_OK) return false;
    bool ok = false;
    if (THttpTransfer::Attach(Options.Abort, multi.get())) {
        auto aborted = [&] { return Options.Abort && Options.Abort->Aborted(); };
        for (;;) {
            int running = 0;
            if (aborted() || curl_multi_perform(multi.get(), &running) != CURLM_OK) break;
            int left = 0;
            CURLMsg* msg = nullptr;
            bool done = false;
            while ((msg = curl_multi_info_read(multi.get(), &left)))
                if (msg->msg == CURLMSG_DONE && msg->easy_handle == h) {
                    done = true;
                    ok = msg->data.result == CURLE_OK;
                }
            if (done || running == 0) break;
            // curl's own time-outs bound this wait; an abort cuts it short.
            if (curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr) != CURLM_OK) break;
        }
        THttpTransfer::Detach(Options.Abort);
    }
    curl_multi_remove_handle(multi.get(), h);
    if (!ok || sink.TooLong || (Options.Abort && Options.Abort->Aborted())) {
        Body.clear();
        return false;
    }
    return true;
}
