// fuzz-link: tolvix_sys
// The version note is read from whatever file the program is pointed at: any byte sequence must
// give a note or "none", never a crash, a hang or an allocation the file does not pay for.

#include "platform/sys/VersionInfo.h"

#include "fuzz/support/ScratchFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static TScratchFile scratch("elf");
    if (!scratch.Write(Data, Size)) return 0;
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
