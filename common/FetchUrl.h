#pragma once
// Fetching a small text document from a web address.

#include "platform/rtl/Types.h"
#include "platform/sys/Http.h"

// The body of a GET of Address as text: the bytes before the first zero byte, as UTF-8 (a byte that
// is not valid UTF-8 becomes U+FFFD). Empty on any failure: no network, a time-out, a body over the
// size limit, an address that is not http or https.
String FetchUrlText(const String& Address);
// The same with other limits (the tests' short time-outs).
String FetchUrlText(const String& Address, const THttpOptions& Options);
