#pragma once
// For readers that take a file name: the input goes into one scratch file per fuzzing process,
// memory-backed when the machine has it, rewritten in place on every run and removed at exit.

#include "platform/rtl/Types.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

struct TScratchFile {
    String Path;
    // Tag goes into the file name, so leftovers of a crashed run say which target made them.
    explicit TScratchFile(const char* Tag) {
        Path =
            String(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/tolvix-fuzz-" + Tag + "-XXXXXX";
        int fd = mkstemp(Path.data());
        if (fd < 0) abort();
        close(fd);
    }
    ~TScratchFile() { unlink(Path.c_str()); }

    bool Write(const uint8_t* Data, size_t Size) const {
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
};
