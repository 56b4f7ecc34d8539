// fuzz-link: tolvix_gfx
// BMP files reach us inside skin streams and as framework bitmaps: any byte sequence must end in a
// picture or in the readers' error, never in a crash, a hang or an allocation the bytes do not pay
// for. The stream reader and the memory reader must agree, and what we decode must survive being
// written and read again.

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/BmpStream.h"
#include "platform/gfx/GR32.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void Check(bool ok) {
    if (!ok) abort();
}

bool SamePixels(const TBitmap32& A, const TBitmap32& B) {
    return A.Width() == B.Width() && A.Height() == B.Height() &&
           (A.Empty() || std::memcmp(A.Bits(), B.Bits(), size_t(A.Width()) * A.Height() * 4) == 0);
}

// Round trips cost a copy per pixel; big pictures only slow the search down.
constexpr Int64 RoundTripPixels = 1 << 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    // The memory reader: the framework bitmap in its own pixel format.
    TBitmap framework;
    bool frameworkOk = false;
    try {
        framework.LoadFromMemory(Data, Size);
        frameworkOk = true;
    } catch (const Exception&) {
    }

    // The 32-bit reader over the same bytes.
    TBitmap32 decoded;
    bool decodedOk = false;
    try {
        DecodeBmp(decoded, Data, Size);
        decodedOk = true;
    } catch (const Exception&) {
    }
    Check(decodedOk == frameworkOk);

    // The skin stream's reader takes the file's length from its headers and reads only that much;
    // a picture it accepts is one the memory reader accepts too, with the same pixels.
    TBitmap32 streamed;
    {
        TMemoryStream s;
        s.Write(Data, Int64(Size));
        s.SetPosition(0);
        try {
            streamed.LoadFromStream(s);
            Check(decodedOk && SamePixels(streamed, decoded));
            Check(s.Position() <= Int64(Size));
        } catch (const Exception&) {
        }
    }

    if (frameworkOk && Int64(framework.Width()) * framework.Height() <= RoundTripPixels) {
        // The framework bitmap writes its own format and reads back unchanged.
        const std::vector<Byte> saved = framework.SaveToMemory();
        TBitmap back;
        back.LoadFromMemory(saved.data(), saved.size());
        Check(back.Width() == framework.Width() && back.Height() == framework.Height() &&
              back.PixelFormat() == framework.PixelFormat());
        for (Integer y = 0; y < back.Height(); ++y)
            for (Integer x = 0; x < back.Width(); ++x)
                Check(back.Pixels(x, y) == framework.Pixels(x, y));

        // The 32-bit file form keeps every byte of every pixel, alpha included.
        const std::vector<Byte> file = EncodeBmp32(decoded);
        TBitmap32 again;
        DecodeBmp(again, file.data(), file.size());
        Check(SamePixels(again, decoded));
        TMemoryStream s;
        decoded.SaveToStream(s);
        s.SetPosition(0);
        TBitmap32 reread;
        reread.LoadFromStream(s);
        Check(SamePixels(reread, decoded) && s.Position() == s.Size());
    }
    return 0;
}
