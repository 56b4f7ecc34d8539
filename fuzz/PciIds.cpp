// fuzz-link: tolvix_sys
// The display adapters are named from pci.ids, a text file of the system that any package may
// replace: any text must give names or nothing, never a crash, a hang or a runaway allocation.
//   bytes 0-1  vendor id, bytes 2-3 device id (little-endian); the rest is the file.

#include "platform/sys/DisplayDevices.h"
#include "fuzz/support/Check.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size < 4 || Size > (1 << 20)) return 0;
    const unsigned Vendor = Data[0] | Data[1] << 8, Device = Data[2] | Data[3] << 8;
    const String Text(reinterpret_cast<const char*>(Data + 4), Size - 4);
    const TPciNames Names = LookUpPciIds(Text, Vendor, Device);
    // A name is what one line holds, without control characters.
    for (const String& N : {Names.Vendor, Names.Device})
        for (char C : N)
            Check(static_cast<unsigned char>(C) >= 0x20);
    const String Card = DisplayCardName(Vendor, Names);
    Check(!Card.empty() && Card.find('\n') == String::npos);
    return 0;
}
