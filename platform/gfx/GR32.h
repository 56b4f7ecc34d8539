#pragma once
// The 32-bit drawing surface of the whole toolkit: straight (not premultiplied) 0xAARRGGBB pixels,
// rows top to bottom, with the blending, stretching and simple fills the toolkit draws with.

#include "platform/gfx/Graphics.h"
#include "platform/rtl/Types.h"

#include <functional>
#include <memory>
#include <vector>

class TStream;

using TColor32 = uint32_t;

constexpr TColor32 Color32(Byte R, Byte G, Byte B, Byte A = 0xFF) {
    return (TColor32(A) << 24) | (TColor32(R) << 16) | (TColor32(G) << 8) | TColor32(B);
}
// A TColor (system colours resolved) as an opaque pixel; clNone gives 0 (transparent black).
TColor32 Color32(TColor WinColor);
// The pixel's colour as a TColor, alpha dropped.
TColor WinColor(TColor32 Color32);
constexpr Byte AlphaComponent(TColor32 c) {
    return Byte(c >> 24);
}
constexpr Byte RedComponent(TColor32 c) {
    return Byte(c >> 16);
}
constexpr Byte GreenComponent(TColor32 c) {
    return Byte(c >> 8);
}
constexpr Byte BlueComponent(TColor32 c) {
    return Byte(c);
}
constexpr TColor32 SetAlpha(TColor32 c, Byte a) {
    return (c & 0x00FFFFFFu) | (TColor32(a) << 24);
}

constexpr TColor32 clBlack32 = 0xFF000000u;
constexpr TColor32 clWhite32 = 0xFFFFFFFFu;
constexpr TColor32 clRed32 = 0xFFFF0000u;
constexpr TColor32 clLime32 = 0xFF00FF00u;
constexpr TColor32 clBlue32 = 0xFF0000FFu;
constexpr TColor32 clGray32 = 0xFF7F7F7Fu;
constexpr TColor32 clTransparent32 = 0x00000000u;

// How a bitmap is drawn as a source: dmOpaque copies it (master alpha ignored), dmBlend composes
// it by its combine mode and master alpha.
enum TDrawMode { dmOpaque, dmBlend };
// cmBlend: source over an opaque target. cmMerge: source over a translucent target, the result's
// alpha being the union of both.
enum TCombineMode { cmBlend, cmMerge };

class TCustomResampler;

class TBitmap32 : public TObject {
public:
    TBitmap32();
    TBitmap32(Integer W, Integer H);
    ~TBitmap32() override;

    // Copies pixels, size, modes, master alpha, outer colour, resampler and font; not the handlers.
    virtual void Assign(const TBitmap32& Source);

    // A new size starts all transparent black (0); the same size keeps the pixels.
    void SetSize(Integer NewWidth, Integer NewHeight);
    Integer Width() const { return FWidth; }
    Integer Height() const { return FHeight; }
    bool Empty() const { return FWidth == 0 || FHeight == 0; }
    TRect BoundsRect() const { return {0, 0, FWidth, FHeight}; }
    void Delete() { SetSize(0, 0); }

    void Clear() { Clear(clBlack32); } // opaque black, as Graphics32 clears
    void Clear(TColor32 FillColor);

    TColor32* Bits() { return FBits.data(); }
    const TColor32* Bits() const { return FBits.data(); }
    TColor32* ScanLine(Integer Y) { return FBits.data() + size_t(Y) * size_t(FWidth); }
    const TColor32* ScanLine(Integer Y) const { return FBits.data() + size_t(Y) * size_t(FWidth); }
    TColor32* PixelPtr(Integer X, Integer Y) { return ScanLine(Y) + X; }
    // Unchecked access.
    TColor32 Pixel(Integer X, Integer Y) const { return ScanLine(Y)[X]; }
    void SetPixel(Integer X, Integer Y, TColor32 C) { ScanLine(Y)[X] = C; }
    // Checked access: reads outside the bitmap give OuterColor, writes outside ClipRect are dropped.
    TColor32 PixelS(Integer X, Integer Y) const;
    void SetPixelS(Integer X, Integer Y, TColor32 C);
    // Composes C over the pixel with the combine mode (checked against ClipRect).
    void SetPixelTS(Integer X, Integer Y, TColor32 C);

    // Drawing onto this bitmap stays inside ClipRect (always within the bounds).
    TRect ClipRect() const { return FClipRect; }
    void SetClipRect(const TRect& R);
    void ResetClipRect() { FClipRect = BoundsRect(); }
    TColor32 OuterColor() const { return FOuterColor; }
    void SetOuterColor(TColor32 C) { FOuterColor = C; }
    TDrawMode DrawMode() const { return FDrawMode; }
    void SetDrawMode(TDrawMode M);
    TCombineMode CombineMode() const { return FCombineMode; }
    void SetCombineMode(TCombineMode M);
    Byte MasterAlpha() const { return FMasterAlpha; }
    void SetMasterAlpha(Byte A);

    // The resampler DrawTo stretches with (TNearestResampler by default).
    TCustomResampler& Resampler() const { return *FResampler; }
    void SetResampler(std::unique_ptr<TCustomResampler> R);
    String ResamplerClassName() const;
    // "TNearestResampler", "TLinearResampler", "TDraftResampler"; false (unchanged) for others.
    bool SetResamplerClassName(const String& ClassName);

    // Draws this bitmap (SrcRect of it) into Dst (DstRect), stretching with the resampler and
    // composing by this bitmap's draw mode, combine mode and master alpha; clipped by Dst's ClipRect.
    void DrawTo(TBitmap32& Dst) const;
    void DrawTo(TBitmap32& Dst, Integer DstX, Integer DstY) const;
    void DrawTo(TBitmap32& Dst, Integer DstX, Integer DstY, const TRect& SrcRect) const;
    void DrawTo(TBitmap32& Dst, const TRect& DstRect) const;
    void DrawTo(TBitmap32& Dst, const TRect& DstRect, const TRect& SrcRect) const;
    // Draws Src onto this bitmap (Src's modes apply).
    void Draw(Integer DstX, Integer DstY, const TBitmap32& Src);
    void Draw(const TRect& DstRect, const TRect& SrcRect, const TBitmap32& Src);

    // Rectangles: "S" = clipped to ClipRect, "T" = composed by the combine mode (translucent).
    // Coordinates x2, y2 are exclusive.
    void FillRect(Integer X1, Integer Y1, Integer X2, Integer Y2, TColor32 Value); // unchecked
    void FillRectS(Integer X1, Integer Y1, Integer X2, Integer Y2, TColor32 Value);
    void FillRectS(const TRect& R, TColor32 Value);
    void FillRectTS(Integer X1, Integer Y1, Integer X2, Integer Y2, TColor32 Value);
    void FillRectTS(const TRect& R, TColor32 Value);
    void FrameRectS(Integer X1, Integer Y1, Integer X2, Integer Y2, TColor32 Value);
    void FrameRectS(const TRect& R, TColor32 Value);
    void FrameRectTS(const TRect& R, TColor32 Value);

    // Lines: HorzLine from X1 to X2 inclusive on row Y, VertLine likewise.
    void HorzLineS(Integer X1, Integer Y, Integer X2, TColor32 Value);
    void HorzLineTS(Integer X1, Integer Y, Integer X2, TColor32 Value);
    void VertLineS(Integer X, Integer Y1, Integer Y2, TColor32 Value);
    void VertLineTS(Integer X, Integer Y1, Integer Y2, TColor32 Value);
    // A one-pixel line through the centres of pixels (X1, Y1) and (X2, Y2): LineS is aliased and
    // opaque-written; LineFS is antialiased and composed. L includes the last pixel.
    void LineS(Integer X1, Integer Y1, Integer X2, Integer Y2, TColor32 Value, bool L = false);
    void LineFS(float X1, float Y1, float X2, float Y2, TColor32 Value, bool L = false);
    void LineAS(Integer X1, Integer Y1, Integer X2, Integer Y2, TColor32 Value, bool L = false);

    // The 32-bit Windows bitmap file (rows bottom-up, B G R A).
    void SaveToStream(TStream& S) const;
    void LoadFromStream(TStream& S);
    // By extension: ".png" as PNG, anything else as a 32-bit BMP file.
    void SaveToFile(const String& FileName) const;
    void LoadFromFile(const String& FileName);

    // The device context and its font (created on first use).
    TCanvas& Canvas();
    TFont& Font() { return Canvas().Font(); }
    void SetFont(const TFont& F) { Canvas().SetFont(F); }
    void Textout(Integer X, Integer Y, const String& Text) { Canvas().TextOut(X, Y, Text); }
    void Textout(TRect& DstRect, Cardinal Flags, const String& Text) {
        Canvas().DrawText(DstRect, Flags, Text);
    }
    void Textout(const TRect& DstRect, Cardinal Flags, const String& Text) {
        Canvas().DrawText(DstRect, Flags, Text);
    }
    Integer TextWidth(const String& Text) { return Canvas().TextWidth(Text); }
    Integer TextHeight(const String& Text) { return Canvas().TextHeight(Text); }
    TSize TextExtent(const String& Text) { return Canvas().TextExtent(Text); }

    // Change notification: Changed() fires OnChange unless an update is in progress.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    void Changed();
    std::function<void(TObject* Sender)> OnChange;

private:
    Integer FWidth = 0;
    Integer FHeight = 0;
    std::vector<TColor32> FBits;
    TRect FClipRect;
    TColor32 FOuterColor = 0;
    TDrawMode FDrawMode = dmOpaque;
    TCombineMode FCombineMode = cmBlend;
    Byte FMasterAlpha = 255;
    Integer FUpdateCount = 0;
    std::unique_ptr<TCustomResampler> FResampler;
    std::unique_ptr<TCanvas> FCanvas;
};
