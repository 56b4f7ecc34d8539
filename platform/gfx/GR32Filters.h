#pragma once
// Whole-bitmap filters: blur and per-pixel operations by scan line.

#include "platform/gfx/GR32.h"

#include <cstddef>

// A gaussian-looking blur of the given radius (three box passes), colours averaged by alpha so
// transparent pixels do not bleed black. Only Bounds (clipped to the bitmap) changes; pixels beyond
// it are not read.
void GaussianBlur(TBitmap32& Bmp, float Radius);
void GaussianBlur(TBitmap32& Bmp, float Radius, const TRect& Bounds);
// The same for an 8-bit mask (Stride bytes per row).
void GaussianBlurMask(Byte* Data, Integer Width, Integer Height, Integer Stride, float Radius);

// Applies Op to every pixel of Rect (clipped to the bitmap), row by row.
template <class TOp> void ForEachPixel(TBitmap32& Bmp, const TRect& Rect, TOp Op) {
    TRect R;
    if (!IntersectRect(R, Rect, Bmp.BoundsRect())) return;
    for (Integer y = R.Top; y < R.Bottom; ++y) {
        TColor32* p = Bmp.ScanLine(y);
        for (Integer x = R.Left; x < R.Right; ++x)
            p[x] = Op(p[x]);
    }
}
template <class TOp> void ForEachPixel(TBitmap32& Bmp, TOp Op) {
    ForEachPixel(Bmp, Bmp.BoundsRect(), Op);
}

// Red, green and blue times alpha/255 (truncated); alpha kept.
void PremultiplyBitmap(TBitmap32& Bmp);
// Sets the alpha of every pixel in Rect.
void SetAlphaRect(TBitmap32& Bmp, const TRect& Rect, Byte Alpha);
