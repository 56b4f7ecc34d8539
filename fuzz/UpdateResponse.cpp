// fuzz-link: tolvix_update
// Feeds arbitrary bytes to the update-response reader, raw and as the fetcher would pass them on.

#include "update/UpdateResponse.h"
#include "platform/rtl/SysUtils.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    String raw(reinterpret_cast<const char*>(Data), Size);
    TUpdateResponse r;
    r.CurBuild = 24;
    ReadUpdateResponse(raw, r);
    TUpdateResponse s;
    ReadUpdateResponse(SanitizeUtf8(Data, Size), s);
    return 0;
}
