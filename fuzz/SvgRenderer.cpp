// fuzz-link: tolvix_vynui
// SVG documents from skin files and forms are drawn as loaded and, when they animate, once per
// frame as the animation clock writes them: both paths must take any text without a crash, a hang
// or a runaway allocation, and never draw outside the target.
//   byte 0   target width - 1 (low 5 bits), AutoViewBox (bit 5), draw one element (bit 6)
//   byte 1   target height - 1 (low 5 bits), alignment (high 3 bits, plus 0 or 1 from bit 7 of byte 0)
//   the rest is the document.

#include "platform/gfx/GR32.h"
#include "platform/gfx/SvgRenderer.h"
#include "vynui/skin/VynSvgAnimator.h"
#include "fuzz/support/Check.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size < 2 || Size > (32 << 10)) return 0;
    const Integer W = (Data[0] & 31) + 1, H = (Data[1] & 31) + 1;
    const bool AutoViewBox = Data[0] & 32, OneElement = Data[0] & 64;
    const auto Align = static_cast<TSVGAspectRatioAlign>(((Data[1] >> 5) + (Data[0] >> 7)) % (arXMaxYMax + 1));
    const String Text(reinterpret_cast<const char*>(Data + 2), Size - 2);

    TSvgRenderer Renderer;
    if (!Renderer.Load(Text)) {
        Check(Renderer.Empty());
        return 0;
    }
    if (OneElement) Renderer.SelectElement("a");
    double IW = -1, IH = -1;
    Renderer.IntrinsicSize(IW, IH);
    Check(IW >= 0 && IH >= 0);

    TBitmap32 Bmp;
    Bmp.SetSize(W, H);
    Renderer.Render(Bmp, Align, AutoViewBox);
    Check(Bmp.Width() == W && Bmp.Height() == H);

    TVynSvgAnimator Animator;
    if (Animator.Load(Text) && Animator.Animates()) {
        for (double T : {250.0, 1500.0}) {
            if (Renderer.SetFrame(Animator.TextAt(T))) Renderer.Render(Bmp, Align, AutoViewBox);
            Check(Bmp.Width() == W && Bmp.Height() == H);
        }
        Renderer.ClearFrame();
    }
    return 0;
}
