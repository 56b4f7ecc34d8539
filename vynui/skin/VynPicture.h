#pragma once
// A toolkit picture: the platform's pixels together with what the toolkit keeps about them, how
// many cells of a strip the picture holds and the SVG text it was rendered from. Skin items keep
// their picture in one.

#include "platform/gfx/GR32.h"
#include "platform/rtl/Types.h"

class TVynPicture {
public:
    // An empty bitmap that blends (dmBlend, cmMerge), as every bitmap the toolkit makes.
    TVynPicture();
    TVynPicture(const TVynPicture&) = delete;
    TVynPicture& operator=(const TVynPicture&) = delete;

    TBitmap32* Bitmap() { return &FBitmap; }
    const TBitmap32* Bitmap() const { return &FBitmap; }
    // Cells of the strip, side by side (1: a single picture).
    Integer FrameCount() const { return FFrameCount; }
    void SetFrameCount(Integer Value) { FFrameCount = Value; }
    // The SVG text the picture was rendered from; empty for other pictures.
    const String& SvgSource() const { return FSvgSource; }
    void SetSvgSource(const String& Value) { FSvgSource = Value; }

    // Copies the pixels as the bitmap's Assign does, the cell count and the SVG text.
    void Assign(const TVynPicture& Source);
    // Takes plain pixels: one cell, no SVG text.
    void Assign(const TBitmap32& Source);

private:
    TBitmap32 FBitmap;
    Integer FFrameCount = 1;
    String FSvgSource;
};
