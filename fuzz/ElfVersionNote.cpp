// fuzz-link: tolvix_sys
// The version note is read from whatever file the program is pointed at: any byte sequence must
// give a note or "none", never a crash, a hang or an allocation the file does not pay for.

#include "platform/sys/VersionInfo.h"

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
            access("/dev/shm", W_OK) == 0 ? "/dev/shm/tolvix-fuzz-elf-XXXXXX" : "/tmp/tolvix-fuzz-elf-XXXXXX";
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static TScratch scratch;
    if (!WriteScratch(scratch.Path, Data, Size)) return 0;
    TVersionNoteInfo info;
    info.dwFileType = 0x5A5A5A5A;
    if (ReadVersionNote(scratch.Path, info)) {
        // Only a note with our signature counts.
        if (info.dwSignature != VersionNoteSignature) abort();
    } else if (info.dwFileType != 0x5A5A5A5A) {
        // "None" leaves the caller's record as it was.
        abort();
    }
    return 0;
}
