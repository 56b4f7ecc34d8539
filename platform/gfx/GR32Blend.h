#pragma once
// Pixel arithmetic on straight-alpha 0xAARRGGBB colours. Every routine is exact at alpha 0 (the
// target stays as it was) and at alpha 255 (the source replaces the target).

#include "platform/gfx/GR32.h"

#include <cstddef>

// (x + 127) / 255 rounded to nearest for x in 0..65025.
constexpr Cardinal Div255(Cardinal x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// F over an opaque B with F's alpha; result alpha is F's alpha united with B's.
TColor32 BlendReg(TColor32 F, TColor32 B);
// F over B, both translucent: result alpha = Fa + Ba - Fa*Ba/255, colour weighted accordingly.
TColor32 MergeReg(TColor32 F, TColor32 B);
// The same with F's alpha scaled by M/255 first.
TColor32 BlendRegEx(TColor32 F, TColor32 B, Cardinal M);
TColor32 MergeRegEx(TColor32 F, TColor32 B, Cardinal M);
// Mixes two colours: W/255 of F and (255-W)/255 of B, all four channels.
TColor32 CombineReg(TColor32 F, TColor32 B, Cardinal W);
// Scales the alpha of C by M/255.
constexpr TColor32 ScaleAlpha(TColor32 C, Cardinal M) {
    return (C & 0x00FFFFFFu) | (TColor32(Div255((C >> 24) * M)) << 24);
}

// The processor runs AVX2 code (the row routines pick their fastest form by it).
bool HasAvx2();

// Count copies of Value from Dst on.
void FillLongword(TColor32* Dst, size_t Count, TColor32 Value);

// Row routines: compose Count source pixels onto Dst with master alpha M.
void BlendLine(const TColor32* Src, TColor32* Dst, size_t Count, Cardinal M = 255);
void MergeLine(const TColor32* Src, TColor32* Dst, size_t Count, Cardinal M = 255);
void CombineLine(const TColor32* Src, TColor32* Dst, size_t Count, TCombineMode Mode, Cardinal M);
// One colour composed onto Count pixels, optionally scaled per pixel by an 8-bit coverage.
void BlendColorLine(TColor32 C, TColor32* Dst, size_t Count, TCombineMode Mode);
void BlendColorCoverage(TColor32 C, const Byte* Coverage, TColor32* Dst, size_t Count, TCombineMode Mode);
// GDI-style: colour mixed into the pixel by coverage, the alpha byte left as it was.
void MixColorKeepAlpha(TColor32 C, const Byte* Coverage, TColor32* Dst, size_t Count);

// Count pixels of Src with OrMask set into each and its alpha then scaled by M/255 (ScaleAlpha),
// written to Dst (which may be Src itself).
void ScaleAlphaLine(const TColor32* Src, TColor32* Dst, size_t Count, Cardinal M, TColor32 OrMask = 0);

// Straight alpha to premultiplied and back (for filters that must average colours by alpha).
TColor32 Premultiply32(TColor32 C);
TColor32 Unpremultiply32(TColor32 C);
// Premultiply32 on Count pixels of Src into Dst (which may be Src itself).
void PremultiplyLine(const TColor32* Src, TColor32* Dst, size_t Count);
