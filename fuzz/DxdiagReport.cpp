// fuzz-link: tolvix_probes
// The graphics probe reads the report the diagnostic tool leaves in the temp folder: any byte
// sequence there must give facts or "unusable", never a crash, a hang or a runaway allocation.

#include "probes/HardwareFacts.h"
#include "probes/Probes.h"

#include "fuzz/support/ScratchFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool ok) {
    if (!ok) abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static TScratchFile scratch("dx");
    if (!scratch.Write(Data, Size)) return 0;
    THardwareFacts facts;
    facts.FDirectXVersion = "unset";
    facts.FDirectXWDDM = "unset";
    facts.FCardName = "unset";
    if (!ReadGraphicsReport(scratch.Path, facts)) {
        // An unusable report leaves the facts to the caller's fallback.
        Check(facts.FDirectXVersion == "unset" && facts.FDirectXWDDM == "unset" &&
              facts.FCardName == "unset");
        return 0;
    }
    // The driver model keeps only the version digits the report shows, or nothing.
    if (facts.FDirectXWDDM != "unset")
        for (char c : facts.FDirectXWDDM)
            Check((c >= '0' && c <= '9') || c == '.');
    return 0;
}
