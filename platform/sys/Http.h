#pragma once
// A plain HTTP(S) GET for small text documents, with hard limits so a slow or hostile server cannot
// hold the caller for long or fill its memory, and a switch another thread can end it with.

#include "platform/rtl/Types.h"

#include <atomic>
#include <cstddef>
#include <mutex>

// Ends a request from another thread: the request in progress (or the next one given this switch)
// fails at once, as a time-out would. Abort is final; give every request that must be stoppable on
// its own a switch of its own.
class THttpAbort {
public:
    THttpAbort() = default;
    THttpAbort(const THttpAbort&) = delete;
    THttpAbort& operator=(const THttpAbort&) = delete;

    // Any thread.
    void Abort();
    bool Aborted() const { return FAborted.load(std::memory_order_acquire); }

private:
    friend class THttpTransfer;
    std::atomic<bool> FAborted{false};
    std::mutex FLock;         // guards FTransfer against a request ending while Abort wakes it
    void* FTransfer = nullptr; // the running request's multi handle
};

struct THttpOptions {
    long ConnectTimeoutMs = 15000;
    long TotalTimeoutMs = 60000;
    std::size_t MaxBytes = 1024 * 1024; // a longer body is a failure, not a truncated success
    THttpAbort* Abort = nullptr;        // not owned; must outlive the request
};

// Fetches Url (http or https only; redirects follow within the same schemes, and never from https
// down to http). The proxy comes from the environment (http_proxy, https_proxy, no_proxy), no cache
// is used or filled, the request carries "Accept-Charset: utf-8". On success Body holds the bytes
// received, whatever the HTTP status, and the result is true; on any failure (an abort too) Body is
// empty and the result false.
bool HttpGet(const String& Url, String& Body, const THttpOptions& Options = {});
