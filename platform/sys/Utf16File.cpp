#include "platform/sys/Utf16File.h"

#include "platform/rtl/Classes.h"

#include <fcntl.h>
#include <unistd.h>

String Utf16LEWithBom(const String& Utf8Text) {
    const TBytes bytes = EncodeText(Utf8Text, TEncoding::Unicode);
    return String(bytes.begin(), bytes.end());
}

bool WriteFileBytes(const String& Path, const String& Bytes) {
    int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < Bytes.size()) {
        ssize_t n = ::write(fd, Bytes.data() + done, Bytes.size() - done);
        if (n < 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return ::close(fd) == 0;
}
