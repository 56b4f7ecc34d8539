#pragma once
// The framework's device-independent bitmap: 1, 8, 24 or 32 bits per pixel, rows stored bottom-up
// and padded to 4 bytes as in a Windows DIB. The GIF strips (24-bit colour plus a monochrome mask)
// and the 8-bit grey masks of the mask font live in it.

#include "platform/gfx/Graphics.h"
#include "platform/rtl/Types.h"

#include <array>
#include <cstddef>
#include <vector>

class TStream;
class TBitmap32;

enum TPixelFormat { pf1bit, pf8bit, pf24bit, pf32bit };

class TBitmap : public TObject {
public:
    TBitmap() = default;
    TBitmap(Integer W, Integer H, TPixelFormat Format);
    void Assign(const TBitmap& Source);

    TPixelFormat PixelFormat() const { return FFormat; }
    void SetPixelFormat(TPixelFormat F); // converts the content
    void SetSize(Integer W, Integer H);  // new content zeroed
    Integer Width() const { return FWidth; }
    Integer Height() const { return FHeight; }
    bool Empty() const { return FWidth == 0 || FHeight == 0; }
    Integer BytesPerRow() const;

    // Row Y counted from the top; memory runs bottom-up, so ScanLine(Height-1) is the lowest address.
    Byte* ScanLine(Integer Y) { return FData.data() + size_t(FHeight - 1 - Y) * size_t(BytesPerRow()); }
    const Byte* ScanLine(Integer Y) const {
        return FData.data() + size_t(FHeight - 1 - Y) * size_t(BytesPerRow());
    }
    // The first byte of the bottom row.
    Byte* Bits() { return FData.data(); }

    // Palette for pf1bit (2 entries) and pf8bit (256 entries), as TColor. A new 1-bit bitmap has
    // black and white, a new 8-bit one the grey ramp (entry i = grey i).
    const std::vector<TColor>& Palette() const { return FPalette; }
    void SetPalette(const std::vector<TColor>& P);

    // Pixel as a colour (palette resolved); clNone outside. SetPixels picks the nearest palette
    // entry for indexed formats (1-bit: white when the grey level is 128 or more).
    TColor Pixels(Integer X, Integer Y) const;
    void SetPixels(Integer X, Integer Y, TColor C);
    // The palette index or grey level of indexed formats.
    Byte Index(Integer X, Integer Y) const;
    void SetIndex(Integer X, Integer Y, Byte V);
    void Fill(TColor C);

    // BMP streams: reads 1, 4, 8, 24 and 32 bits per pixel, uncompressed, bottom-up or top-down
    // (EInvalidGraphic otherwise); writes the bitmap's own format, bottom-up.
    void LoadFromMemory(const void* Data, size_t Size);
    std::vector<Byte> SaveToMemory() const;
    void LoadFromStream(TStream& S);
    void SaveToStream(TStream& S) const;

    // Into a 32-bit bitmap (resized): colour with alpha 255; a 32-bit bitmap keeps its alpha.
    void AssignTo(TBitmap32& Dst) const;

private:
    TPixelFormat FFormat = pf24bit;
    Integer FWidth = 0;
    Integer FHeight = 0;
    std::vector<Byte> FData;
    std::vector<TColor> FPalette;
};
