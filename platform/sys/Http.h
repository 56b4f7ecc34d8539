#pragma once
// A plain HTTP(S) GET for small text documents, with hard limits so a slow or hostile server cannot
// hold the caller for long or fill its memory.

#include "platform/rtl/Types.h"

#include <cstddef>

struct THttpOptions {
    long ConnectTimeoutMs = 15000;
    long TotalTimeoutMs = 60000;
    std::size_t MaxBytes = 1024 * 1024; // a longer body is a failure, not a truncated success
};

// Fetches Url (http or https only; redirects follow within the same schemes, and never from https
// down to http). The proxy comes from the environment (http_proxy, https_proxy, no_proxy), no cache
// is used or filled, the request carries "Accept-Charset: utf-8". On success Body holds the bytes
// received, whatever the HTTP status, and the result is true; on any failure Body is empty and the
// result false.
bool HttpGet(const String& Url, String& Body, const THttpOptions& Options = {});
