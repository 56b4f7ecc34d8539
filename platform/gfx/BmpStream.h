#pragma once
// Windows bitmap files as byte blocks: the 32-bit form the skin stream stores, and the masked
// stretch copy of a framework bitmap onto a 32-bit one.

#include "platform/gfx/GR32.h"

#include <cstddef>
#include <vector>

class TBitmap;

// The 32-bit bitmap file: 14-byte file header ("BM", size, reserved words 0x5247 and 0x3233, data
// offset 54), 40-byte info header (positive height, 32 bits, no compression, image size), then the
// rows bottom-up as B G R A.
std::vector<Byte> EncodeBmp32(const TBitmap32& Src);
// Reads a BMP file of 1, 4, 8, 24 or 32 bits (24-bit and indexed pixels become opaque); raises
// EInvalidGraphic on a truncated or unsupported file.
void DecodeBmp(TBitmap32& Dst, const void* Data, size_t Size);

// Nearest-neighbour stretch of SrcRect of Src into DstRect of Dst (within Dst's ClipRect and Clip,
// when given: a row-major coverage over ClipArea, non-zero = drawable). Where Mask (same size as
// Src) is white, the target is untouched. Only colour is written; the alpha byte stays. A DstRect
// with Right < Left or Bottom < Top is drawn mirrored.
void MaskedStretchCopy(TBitmap32& Dst, const TRect& DstRect, const TBitmap& Src, const TRect& SrcRect,
                       const TBitmap* Mask, const Byte* Clip = nullptr, const TRect* ClipArea = nullptr);
