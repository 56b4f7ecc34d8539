#include "common/FetchUrl.h"

#include "platform/rtl/SysUtils.h"

String FetchUrlText(const String& Address, const THttpOptions& Options) {
    String body;
    if (!HttpGet(Address, body, Options)) return String();
    // A server may pad its answer with a terminator; the text ends there.
    if (auto zero = body.find('\0'); zero != String::npos) body.resize(zero);
    return SanitizeUtf8(body.data(), body.size());
}

String FetchUrlText(const String& Address) {
    return FetchUrlText(Address, THttpOptions{});
}
