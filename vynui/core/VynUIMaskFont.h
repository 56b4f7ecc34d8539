#pragma once
// Text turned into two 8-bit coverage masks (the filled glyphs and their stroked contours),
// antialiased by drawing the text's outline path at Scale times its size and averaging down.

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/TextPath.h"
#include "platform/rtl/Classes.h"
#include "vynui/core/VynBaseCom.h"

#include <memory>
#include <vector>

class TMaskFont : public TPersistent {
public:
    // AOwner is the font the text is rendered in; it is not owned.
    explicit TMaskFont(const TFont* AOwner);
    ~TMaskFont() override;

    // Glyph mask and outline mask: one byte per pixel, 0 outside the text, 255 fully inside.
    TBitmap& MaskBmp() { return *FMaskBmp; }
    TBitmap& MaskPathBmp() { return *FMaskPathBmp; }

    TVynUITextQuality Quality() const { return FQuality; }
    // Also sets Scale: aqHighest 5, aqHigh 4, aqNormal 3, aqLow 2, aqNone 1.
    void SetQuality(TVynUITextQuality Value);

    // Renders both masks; the outline is stroked with a pen W pixels wide on the enlarged surface.
    // Left extra columns at the right and Top extra rows at the bottom stay 0.
    void DrawMask(Integer Left, Integer Top, Integer W, const String& Text);
    // Softens Mask in place; Blur 0 leaves it, 100 gives the running 5 x 5 average.
    void Blur(TBitmap& Mask, Integer Blur);
    // Scatters Mask's pixels by random offsets of up to Amount.
    void Spray(TBitmap& Mask, Integer Amount);
    // Replaces Mask by its edge strength (masks under three rows stay as they are).
    void Outline(TBitmap& Mask);

    // The glyph mask's buffer: its bottom row first, rows padded to four bytes.
    Byte* GetBits() { return FMaskBmp->Bits(); }
    // Glyph-mask byte at column x, row y from the top; both must lie inside the mask.
    void SetPixel(Integer x, Integer y, Byte color) { FMaskBmp->SetIndex(x, y, color); }
    Byte GetPixel(Integer x, Integer y) const { return FMaskBmp->Index(x, y); }

    // The work surface at Scale times the mask size.
    std::unique_ptr<TBitmap> GrayBmp;
    // Supersampling factor. Until Quality is given the masks are drawn unsupersampled.
    Integer Scale = 1;
    const TFont* AAFont = nullptr;

private:
    void DrawPass(Integer Left, Integer Top, Integer W, const String& Text, bool Outline);
    void AverageDown(TBitmap& Mask);

    std::unique_ptr<TBitmap> FMaskBmp;
    std::unique_ptr<TBitmap> FMaskPathBmp;
    TVynUITextQuality FQuality = aqHighest;
    std::vector<TFloatPoint> FPathPoints;
    std::vector<Byte> FPathTypes;
    Integer FNumber = 0;
};
