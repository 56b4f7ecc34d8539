// fuzz-link: tolvix_sys
// The TPM's answer to our capability question comes from a device: any bytes must give a level
// and revision or "no answer", never a crash or a read past the answer.

#include "platform/sys/TpmInfo.h"
#include "fuzz/support/Check.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const String Answer(reinterpret_cast<const char*>(Data), Size);
    TTpm2Revision Rev{7, 7};
    if (!ParseTpm2RevisionResponse(Answer, Rev)) {
        Check(Rev.Level == 7 && Rev.Revision == 7); // a refused answer changes nothing
        return 0;
    }
    // An accepted answer is a success answer of at least its header and its declared size.
    Check(Size >= 19 && static_cast<unsigned char>(Data[0]) == 0x80 && Data[1] == 0x01);
    Check((size_t(Data[2]) << 24 | size_t(Data[3]) << 16 | size_t(Data[4]) << 8 | Data[5]) == Size);
    return 0;
}
