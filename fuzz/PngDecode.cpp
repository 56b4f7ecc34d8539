// fuzz-link: tolvix_gfx
// PNG pictures come from skin files and from the image control: any byte sequence must end in a
// picture or in the reader's error, and a picture we read must come back unchanged from our own
// writer.

#include "platform/gfx/GR32.h"
#include "platform/gfx/PngImage.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace {

void Check(bool ok) {
    if (!ok) abort();
}

bool SamePixels(const TBitmap32& A, const TBitmap32& B) {
    return A.Width() == B.Width() && A.Height() == B.Height() &&
           (A.Empty() || std::memcmp(A.Bits(), B.Bits(), size_t(A.Width()) * A.Height() * 4) == 0);
}

// libpng rejects a chunk whose checksum does not match, so mutated bytes would almost never get past
// the first chunk: give every whole chunk its right checksum before reading.
std::vector<Byte> WithChunkChecksums(const uint8_t* Data, size_t Size) {
    std::vector<Byte> v(Data, Data + Size);
    size_t at = 8;
    while (at + 12 <= v.size()) {
        const size_t len = size_t(v[at]) << 24 | size_t(v[at + 1]) << 16 | size_t(v[at + 2]) << 8 | v[at + 3];
        if (len > v.size() - at - 12) break;
        const uLong crc = crc32(0, v.data() + at + 4, uInt(len + 4));
        Byte* c = v.data() + at + 8 + len;
        c[0] = Byte(crc >> 24);
        c[1] = Byte(crc >> 16);
        c[2] = Byte(crc >> 8);
        c[3] = Byte(crc);
        at += len + 12;
    }
    return v;
}

// Encoding is slow next to decoding; big pictures only slow the search down.
constexpr Int64 RoundTripPixels = 1 << 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Bytes, size_t Length) {
    const std::vector<Byte> input = WithChunkChecksums(Bytes, Length);
    const Byte* Data = input.data();
    const size_t Size = input.size();
    TBitmap32 decoded;
    try {
        LoadPngFromMemory(decoded, Data, Size);
    } catch (const Exception&) {
        return 0;
    }
    Check(!decoded.Empty());

    // The picture object reads the same bytes from a stream to the same pixels.
    {
        TMemoryStream s;
        s.Write(Data, Int64(Size));
        s.SetPosition(0);
        TPortableNetworkGraphic32 picture;
        picture.LoadFromStream(s);
        Check(SamePixels(picture.Bitmap(), decoded));
    }

    if (Int64(decoded.Width()) * decoded.Height() <= RoundTripPixels) {
        const std::vector<Byte> saved = SavePngToMemory(decoded);
        TBitmap32 back;
        LoadPngFromMemory(back, saved.data(), saved.size());
        Check(SamePixels(back, decoded));
    }
    return 0;
}
