#pragma once
// PNG pictures read into and written from 32-bit bitmaps (straight alpha) through libpng.

#include "platform/gfx/GR32.h"

#include <cstddef>
#include <vector>

// Raise EInvalidGraphic on data that is not a readable PNG.
void LoadPngFromMemory(TBitmap32& Dst, const void* Data, size_t Size);
void LoadPngFromFile(TBitmap32& Dst, const String& FileName);
std::vector<Byte> SavePngToMemory(const TBitmap32& Src);
void SavePngToFile(const TBitmap32& Src, const String& FileName); // EFCreateError when unwritable

// The picture object the image control loads a ".png" into.
class TPortableNetworkGraphic32 : public TObject {
public:
    void LoadFromFile(const String& FileName) { LoadPngFromFile(FBitmap, FileName); }
    void LoadFromMemory(const void* Data, size_t Size) { LoadPngFromMemory(FBitmap, Data, Size); }
    void LoadFromStream(TStream& S);
    void SaveToFile(const String& FileName) const { SavePngToFile(FBitmap, FileName); }
    Integer Width() const { return FBitmap.Width(); }
    Integer Height() const { return FBitmap.Height(); }
    bool Empty() const { return FBitmap.Empty(); }
    // Copies the pixels into Dst at its own size (Dst is resized).
    void DrawToBitmap32(TBitmap32& Dst) const;
    const TBitmap32& Bitmap() const { return FBitmap; }

private:
    TBitmap32 FBitmap;
};
