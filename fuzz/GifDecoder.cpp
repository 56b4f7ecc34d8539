// fuzz-link: tolvix_vynui
// Any byte sequence must end in a decoder or in the reader's error: never a crash, a hang or a
// runaway allocation.

#include "platform/gfx/GR32.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/Classes.h"
#include "vynui/controls/VynUIGifDecodeBase.h"
#include "vynui/controls/VynUIGifDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TMemoryStream Source;
    Source.Write(Data, Int64(Size));
    TVynUIGif Gif;
    try {
        Gif.LoadFromStream(Source);
    } catch (const EInvalidGraphicOperation&) {
        return 0;
    }
    // Strips within the limits can still be a few hundred megabytes; composing those only slows
    // the search down without reaching new code.
    if (GifStripBytes(Gif.Width(), Gif.Height(), Gif.ImageCount()) > (Int64(8) << 20)) return 0;
    TVynUIGifDecoder Decoder(Gif);
    TBitmap32 Target;
    Target.SetSize(7, 5);
    TCanvas Canvas(Target);
    for (Integer i = 0; i <= Decoder.NumFrames(); ++i) {
        Decoder.SetCurrentFrame(i);
        Decoder.Draw(Canvas, -1, 1, 9, 3);
        (void)Decoder.GetDelay(Decoder.CurrentFrame());
    }
    (void)Decoder.Bitmap();
    (void)Decoder.Mask();
    return 0;
}
