// fuzz-link: tolvix_vynui
// Skin items and SVG controls hand us documents from skin files and forms: the animation clock must
// take any text without a crash, a hang or a runaway allocation, and what it gives for a moment
// must again be a document it takes.

#include "vynui/skin/VynSvgAnimator.h"
#include "fuzz/support/Check.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size > (64 << 10)) return 0;
    const String Text(reinterpret_cast<const char*>(Data), Size);
    TVynSvgAnimator Animator;
    if (!Animator.Load(Text)) {
        Check(!Animator.HasAnimations() && !Animator.Animates() && Animator.TextAt(0).empty());
        return 0;
    }
    // Played animations are animations the document has.
    Check(!Animator.Animates() || Animator.HasAnimations());
    // Moments as the timer asks for them, a late one, and times no timer gives.
    for (double T : {0.0, 125.0, 1000.5, 3600000.0, -1.0, 1e300}) {
        const String Frame = Animator.TextAt(T);
        TVynSvgAnimator Again;
        Check(Again.Load(Frame));
        Check(Animator.TextAt(T) == Frame);
    }
    return 0;
}
