// fuzz-link: tolvix_probes
// The graphics probe reads the report the diagnostic tool leaves in the temp folder: any byte
// sequence there must give facts or "unusable", never a crash, a hang or a runaway allocation.

#include "probes/HardwareFacts.h"
#include "probes/Probes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The reader takes a file name, so the input goes into one scratch file per fuzzing process,
// memory-backed when the machine has it, rewritten in place on every run and removed at exit.
struct TScratch {
    String Path;
    TScratch() {
        Path =
            access("/dev/shm", W_OK) == 0 ? "/dev/shm/tolvix-fuzz-dx-XXXXXX" : "/tmp/tolvix-fuzz-dx-XXXXXX";
        int fd = mkstemp(Path.data());
        if (fd < 0) abort();
        close(fd);
    }
    ~TScratch() { unlink(Path.c_str()); }
};

bool WriteScratch(const String& Path, const uint8_t* Data, size_t Size) {
    int fd = open(Path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < Size) {
        ssize_t n = write(fd, Data + done, Size - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    close(fd);
    return done == Size;
}

void Check(bool ok) {
    if (!ok) abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static TScratch scratch;
    if (!WriteScratch(scratch.Path, Data, Size)) return 0;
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
