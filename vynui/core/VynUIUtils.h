#pragma once
// The toolkit's drawing routines on 32-bit bitmaps: rectangle geometry, skin pictures cut into
// state cells and slices, rounded rectangles and other vector shapes, alpha-channel and pixel
// helpers, text output with alpha repair, and the text-effect composition over the mask font.
//
// Every routine takes the destination first and draws nothing on a null or empty bitmap, an empty
// rectangle or a clNone colour. UI thread only: the scratch bitmap and the product table are
// process-wide and unlocked.

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GR32.h"
#include "platform/gfx/GR32Polygons.h"
#include "platform/gfx/Graphics.h"
#include "vynui/core/VynBaseCom.h"

#include <functional>

// ---- colours ------------------------------------------------------------------------------------

// A TColor as a pixel: system colours resolved, red and blue swapped into 0xAARRGGBB, alpha 255 or,
// when Alpha is not 255, Alpha.
TColor32 VynColor32(TColor Color, Byte Alpha = 255);
// The TColor's bytes as stored (a system colour is not resolved) with the given alpha.
TColor32 ColorWithAlpha(TColor Color, Byte Alpha);

// ---- scale --------------------------------------------------------------------------------------

// A new control's own factor: 1.0 while designing, else the primary monitor's density / 96.
double VynDefaultDfactor(bool Designing);

// ---- geometry -----------------------------------------------------------------------------------

inline Integer RectWidth(const TRect& R) {
    return R.Right - R.Left;
}
inline Integer RectHeight(const TRect& R) {
    return R.Bottom - R.Top;
}
// Swaps inverted sides; with ClampToOrigin a negative left or top moves to 0 keeping the extent.
void NormalizeRect(TRect& R, bool ClampToOrigin);
bool RectsOverlap(const TRect& A, const TRect& B);
// Overlapping, and by more than half the area of A or of B.
bool RectsOverlapHalf(const TRect& A, const TRect& B);
bool UIRectHasExtent(const TVynUIRect& R);
bool UIRectHasExtent(const TRect& R);

// ---- skin pictures ------------------------------------------------------------------------------
// A state strip holds equal cells side by side. A split gives cut positions inside one cell: Left
// = width of the left slice, Right = x where the right slice begins, Top = height of the top slice,
// Bottom = y where the bottom slice begins. Sides keep their size, middles stretch.

// Every piece of a skin picture goes through here. When set (tests, diagnostics), the hook hears
// each piece before it is drawn.
using TVynSkinPieceHook = std::function<void(const TRect& DstRect, const TRect& SrcRect)>;
extern TVynSkinPieceHook VynSkinPieceHook;

void DrawStateCell(TBitmap32* Dst, TBitmap32* Src, Integer CellWidth, Integer Index, const TRect& DstRect);
void DrawStateCellFrom(TBitmap32* Dst, TBitmap32* Src, Integer CellWidth, Integer Index, const TRect& SrcArea,
                       const TRect& DstRect);
void DrawHorzSlices(TBitmap32* Dst, TBitmap32* Src, const TRect& Split, const TRect& SrcRect,
                    const TRect& DstRect);
void DrawStateHorzSlices(TBitmap32* Dst, TBitmap32* Src, Integer CellWidth, Integer Index,
                         const TRect& SrcArea, const TRect& DstRect, const TRect& Split);
void DrawVertSlices(TBitmap32* Dst, TBitmap32* Src, const TRect& Split, const TRect& SrcRect,
                    const TRect& DstRect);
void DrawVerSplit(TBitmap32* Dst, TBitmap32* Src, const TVynVerSplit& VerSplit, const TRect& DstRect);
void DrawStateVertSlices(TBitmap32* Dst, TBitmap32* Src, Integer CellWidth, Integer Index,
                         const TRect& SrcArea, const TRect& DstRect, const TRect& Split);
// False, drawing nothing, when the split is not proper (Left >= Right or Top >= Bottom).
bool DrawNineSlices(TBitmap32* Dst, TBitmap32* Src, const TRect& Split, const TRect& SrcRect,
                    const TRect& DstRect);
void DrawStateNineSlices(TBitmap32* Dst, TBitmap32* Src, const TVynUIRect& Split, Integer Index,
                         Integer StateCount, const TRect& SrcArea, const TRect& DstRect);
// Backgrounds and frames: optional rounded corners, then a plain stretch, three or nine slices.
void DrawSkinImage(TBitmap32* Dst, TBitmap32* Src, const TRect& Split, Integer Radius, const TRect& SrcRect,
                   const TRect& DstRect);
// Gives Bmp (over Rect) the alpha of a rounded rectangle of the radius: corners transparent,
// edges antialiased.
void RoundImageCorners(TBitmap32* Bmp, TColor Color, const TRect& Rect, Integer Radius);
// The eight border pieces of Src (no centre) to the eight border areas of Dst; Margins are the
// source widths, scaled by Factor (truncated) on the destination.
void DrawShadowFrame(TBitmap32* Dst, TBitmap32* Src, const TRect& Margins, double Factor);
void DrawShadowFrame(TBitmap32* Dst, TBitmap32* Src, const TRect& Margins, double Factor,
                     const TRect& SrcArea);
void DrawShadowFrame(TBitmap32* Dst, TBitmap32* Src, const TRect& Margins, double Factor,
                     const TRect& SrcArea, const TRect& DstArea);

// ---- shapes -------------------------------------------------------------------------------------

// Corners: 0 the two left, 1 the two top, 2 the two right, 3 the two bottom, 4 all four. The outline
// runs bottom-left, bottom-right, top-right, top-left.
TArrayOfFloatPoint BuildRoundRectPath(Integer Corners, const TFloatRect& Rect, float RadiusX, float RadiusY);
// All four corners, the radius limited to half the height.
TArrayOfFloatPoint BuildRoundRectPathClamped(const TFloatRect& Rect, float Radius);
void DrawRoundRect(TBitmap32* Dst, const TRect& Rect, TColor BorderColor, double BorderWidth, Byte Alpha,
                   TColor FillColor, float Radius);
void FillRoundRectWithBorder(TBitmap32* Dst, const TRect& Rect, TColor FillColor, double BorderWidth,
                             Byte Alpha, TColor BorderColor, float Radius);
// Width 0.5 at alpha 255 is the pixel-exact rectangle; anything else a float polygon.
void DrawRectangle(TBitmap32* Dst, const TRect& Rect, TColor Color, double Width, Byte Alpha, bool Fill);
void DrawHorzLine(TBitmap32* Dst, Integer X1, Integer Y, double Width, Byte Alpha, TColor Color, Integer X2);
void DrawVertLine(TBitmap32* Dst, Integer X, Integer Y1, double Width, Byte Alpha, TColor Color, Integer Y2);
void DrawEllipse(TBitmap32* Dst, const TRect& Rect, TColor Color, double Width, Byte Alpha, bool Fill);
// Direction 0 left, 1 up, 2 right, 3 down.
void DrawChevron(TBitmap32* Dst, Integer Direction, Integer Size, double Width, Byte Alpha, TColor Color,
                 const TRect& Rect);
void DrawTriangle(TBitmap32* Dst, Integer Direction, const TRect& Rect, Integer Size, TColor Color, bool Fill,
                  Byte Alpha, double LineWidth);
// Direction 0 right, 1 up, 2 left, 3 down; the triangle spans the whole of Rect.
void DrawRectTriangle(TBitmap32* Dst, Integer Direction, const TRect& Rect, TColor Color, bool Fill,
                      Byte Alpha, double LineWidth);
void DrawCheckMark(TBitmap32* Dst, const TRect& Rect, TColor Color, Byte Alpha, double Factor);

// Corner points of the shapes above, for callers that stroke or hit-test them themselves.
TArrayOfFloatPoint ChevronPoints(Integer Direction, Integer Size, const TRect& Rect);
TArrayOfFloatPoint TrianglePoints(Integer Direction, const TRect& Rect, Integer Size);
TArrayOfFloatPoint RectTrianglePoints(Integer Direction, const TRect& Rect);
TArrayOfFloatPoint CheckMarkPoints(const TRect& Rect, double Factor);

// ---- alpha and pixels ---------------------------------------------------------------------------

// The product table: [i][j] = i x j div 255.
Byte VynMulDiv255(Byte i, Byte j);

void FadeRect(TBitmap32* Bmp, const TRect& Rect, Byte Opacity);
void BlackToTransparent(TBitmap32* Bmp);
void SetRectAlpha(TBitmap32* Bmp, const TRect& Rect, Byte Alpha);
// Only when both rectangles have the same size.
void CopyAlpha(TBitmap32* Dst, TBitmap32* Src, const TRect& DstRect, const TRect& SrcRect);
// Every non-zero pixel p (a mask value in its lowest byte) becomes Color + (p shl 24).
void MaskToColor(TBitmap32* Bmp, TColor32 Color);
void Premultiply(TBitmap32* Bmp);
// Pixels of Dst in Rect that differ from Saved (Saved's (0, 0) at Rect's top-left) become opaque.
void MarkChangedOpaque(TBitmap32* Dst, TBitmap32* Saved, const TRect& Rect);
// SrcRect of Src copied to Dst's origin, all four channels, no composing; what falls outside either
// bitmap is left alone. False when either bitmap is missing or empty.
bool CopyBitmapArea(TBitmap32& Dst, const TBitmap32* Src, const TRect& SrcRect);

// ---- text ---------------------------------------------------------------------------------------

// Text through the device context, with the alpha repaired where the text changed pixels. Draws
// nothing when the clipped area is empty or larger than the screen's work area.
void DrawTextTo(TBitmap32* Dst, const TFont* Font, const TRect& Rect, Cardinal Flags, const String& Text);
Integer GetTextWidth(TBitmap32* Bmp, const String& Text);
void GetTextSize(TBitmap32* Bmp, const String& Text, TSize& Size);
// The process-wide scratch bitmap of the text output.
TBitmap32& VynScratchBitmap();

// ---- pictures for texture fills -----------------------------------------------------------------

// A picture a texture fill places: a 32-bit image drawn with its alpha. An icon's transparent parts
// take a background colour when it is stretched.
class TVynGraphic : public TObject {
public:
    TVynGraphic();
    TBitmap32& Bitmap() { return FBitmap; }
    const TBitmap32& Bitmap() const { return FBitmap; }
    bool IsIcon() const { return FIsIcon; }
    void SetIsIcon(bool v) { FIsIcon = v; }
    Integer Width() const { return FBitmap.Width(); }
    Integer Height() const { return FBitmap.Height(); }
    bool Empty() const { return FBitmap.Empty(); }
    // Stretched into Dest (logical coordinates of the canvas), composed over what is there.
    void Draw(TCanvas& Canvas, const TRect& Dest) const;

private:
    TBitmap32 FBitmap;
    bool FIsIcon = false;
};

void TileGraphic(TCanvas& Canvas, const TRect& Rect, const TVynGraphic* Graphic);
void StretchGraphic(TCanvas& Canvas, const TRect& Rect, const TVynGraphic* Graphic, TColor BackColor);
void FillTexture(TBitmap32* Bmp, TVynUITextureMode Mode, const TVynGraphic* Graphic, TColor Color);

// ---- masks and text effects ---------------------------------------------------------------------

// Alpha of every pixel inside Bmp's clip rectangle := the mask byte at the same place (0 where
// the mask is smaller).
void SetAlphaFromMask(TBitmap32* Bmp, const TBitmap* Mask);
// An opaque linear gradient over the whole bitmap. Vertical styles count rows from the bottom.
void FillGradient(TBitmap32* Bmp, TVynUIGradualStyle Style, TColor StartColor, TColor EndColor);

struct TVynTextEffectParams {
    String Text;
    const TFont* Font = nullptr; // its colour is the fill colour
    TVynUITextQuality Quality = aqNormal;
    TColor OutlineColor = clNone;
    Integer OutlineWidth = 1; // pen width on the supersampled surface
    TColor ShadowColor = clNone;
    TVynUIBlurStrength BlurStrength = 0;
    TVynUIBackMode FillMode = BmNone;
    TVynUIGradualStyle GradualStyle = gsNone;
    TColor StartColor = clWhite;
    TColor EndColor = clBlack;
    TVynUITextureMode TextureMode = tmTiled;
    const TVynGraphic* Texture = nullptr;
};

// The effect image (the caller owns it): shadow under outline and fill.
TBitmap32* MakeTextEffectBitmap(const TVynTextEffectParams& P);
// The same image drawn onto Dst with its top-left at (Rect.Left, Rect.Top).
void DrawTextEffect(const TRect& Rect, TBitmap32* Dst, const TVynTextEffectParams& P);
// Text turned by Angle degrees counter-clockwise from (X, Y), in the font colour at opacity 200.
// Dst keeps the turned font.
void RotatedTextOut(TBitmap32* Dst, const TFont* Font, Integer X, Integer Y, const String& Text,
                    TVynUIAngle Angle);
