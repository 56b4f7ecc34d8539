#pragma once
// The framework's colour, font, brush and pen objects and the device-context canvas that draws on
// a 32-bit bitmap. The canvas keeps the Windows GDI contract the toolkit was written for: text and
// GDI-style drawing write colour and leave the alpha byte alone.

#include "platform/rtl/Types.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class TBitmap32;
class TBitmap;

// ---------------------------------------------------------------------------------------------
// Colours: 0x00BBGGRR, or a system colour (high byte 0xFF, index in the low byte). The older high
// byte 0x80 is accepted as a system colour too.
using TColor = Integer;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;

constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
constexpr TColor SystemColor(Integer index) {
    return clSystemColor | index;
}
constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);
constexpr TColor clHotLight = SystemColor(26);
constexpr TColor clGradientActiveCaption = SystemColor(27);
constexpr TColor clGradientInactiveCaption = SystemColor(28);
constexpr TColor clMenuHighlight = SystemColor(29);
constexpr TColor clMenuBar = SystemColor(30);

// A plain colour unchanged; a system colour resolved to the Windows default scheme's value.
// clNone and clDefault come back as they are.
TColor ColorToRGB(TColor Color);
constexpr Byte GetRValue(TColor c) {
    return Byte(c & 0xFF);
}
constexpr Byte GetGValue(TColor c) {
    return Byte((c >> 8) & 0xFF);
}
constexpr Byte GetBValue(TColor c) {
    return Byte((c >> 16) & 0xFF);
}
constexpr TColor RGB(Byte r, Byte g, Byte b) {
    return TColor(r | (g << 8) | (b << 16));
}

// ---------------------------------------------------------------------------------------------
// Fonts

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// A Delphi set of TFontStyle.
class TFontStyles {
public:
    constexpr TFontStyles() = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> s) {
        for (TFontStyle f : s)
            FBits |= Byte(1u << f);
    }
    constexpr bool Contains(TFontStyle s) const { return (FBits >> s) & 1u; }
    constexpr TFontStyles& Include(TFontStyle s) {
        FBits |= Byte(1u << s);
        return *this;
    }
    constexpr TFontStyles& Exclude(TFontStyle s) {
        FBits &= Byte(~(1u << s));
        return *this;
    }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr TFontStyles operator+(TFontStyles o) const { return FromBits(Byte(FBits | o.FBits)); }
    constexpr TFontStyles operator-(TFontStyles o) const { return FromBits(Byte(FBits & ~o.FBits)); }
    constexpr TFontStyles operator*(TFontStyles o) const { return FromBits(Byte(FBits & o.FBits)); }
    constexpr bool operator==(const TFontStyles&) const = default;
    constexpr Byte Bits() const { return FBits; }
    static constexpr TFontStyles FromBits(Byte b) {
        TFontStyles s;
        s.FBits = Byte(b & 0x0F);
        return s;
    }

private:
    Byte FBits = 0;
};

using TFontCharset = Byte;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
constexpr TFontCharset MAC_CHARSET = 77;
constexpr TFontCharset SHIFTJIS_CHARSET = 128;
constexpr TFontCharset HANGEUL_CHARSET = 129;
constexpr TFontCharset JOHAB_CHARSET = 130;
constexpr TFontCharset GB2312_CHARSET = 134;
constexpr TFontCharset CHINESEBIG5_CHARSET = 136;
constexpr TFontCharset GREEK_CHARSET = 161;
constexpr TFontCharset TURKISH_CHARSET = 162;
constexpr TFontCharset VIETNAMESE_CHARSET = 163;
constexpr TFontCharset HEBREW_CHARSET = 177;
constexpr TFontCharset ARABIC_CHARSET = 178;
constexpr TFontCharset BALTIC_CHARSET = 186;
constexpr TFontCharset RUSSIAN_CHARSET = 204;
constexpr TFontCharset THAI_CHARSET = 222;
constexpr TFontCharset EASTEUROPE_CHARSET = 238;
constexpr TFontCharset OEM_CHARSET = 255;

enum TFontPitch { fpDefault, fpVariable, fpFixed };

using TGraphicsNotify = std::function<void(TObject* Sender)>;

// Height < 0: the character height (em size) in pixels; Height > 0: the cell height (ascent plus
// descent) in pixels. Size is points at PixelsPerInch, kept as Height like the VCL does.
class TFont : public TObject {
public:
    TFont();
    void Assign(const TFont& Source);

    const String& Name() const { return FName; }
    void SetName(const String& v);
    Integer Height() const { return FHeight; }
    void SetHeight(Integer v);
    Integer Size() const;
    void SetSize(Integer v);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles v);
    TFontCharset Charset() const { return FCharset; }
    void SetCharset(TFontCharset v);
    TColor Color() const { return FColor; }
    void SetColor(TColor v);
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch v);
    Integer PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(Integer v); // keeps Height, so Size follows
    // Rotation of the text base line in tenths of a degree, counter-clockwise.
    Integer Orientation() const { return FOrientation; }
    void SetOrientation(Integer v);

    bool SameAs(const TFont& o) const;

    TGraphicsNotify OnChange;

protected:
    void Changed();

private:
    String FName = "Tahoma";
    Integer FHeight = -11;
    TFontStyles FStyle;
    TFontCharset FCharset = DEFAULT_CHARSET;
    TColor FColor = clWindowText;
    TFontPitch FPitch = fpDefault;
    Integer FPixelsPerInch = 96;
    Integer FOrientation = 0;
};

// Font files and families the text engine really uses for a font name (fontconfig's choice after
// the metric-compatible aliases and our own font folders).
struct TResolvedFont {
    String Family;
    String Style;
    String FileName;
};
TResolvedFont ResolveFont(const String& Name, TFontStyles Style = {});

// A font to have ready before the first text: a name, styles and an em height in pixels.
struct TTextWarmUpFont {
    String Name;
    TFontStyles Style;
    Integer EmPixels = 0;
};
// Sets the text engine up (the font configuration, the font map) and loads the given fonts on a
// thread of its own, so that a program can do other start-up work meanwhile; Fonts go in the order
// they are wanted. The first use of text from any other thread waits for the set-up and the font
// being loaded then (the rest load when used); nothing of the engine is ever used from two threads
// at once. Only a first call made before any other text starts anything.
void StartTextEngine(std::vector<TTextWarmUpFont> Fonts);
// Waits for the set-up StartTextEngine began, if any (the first text does so by itself).
void AwaitTextEngine();

enum TBrushStyle { bsSolid, bsClear };
class TBrush : public TObject {
public:
    void Assign(const TBrush& Source);
    TColor Color() const { return FColor; }
    void SetColor(TColor v);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle v);
    TGraphicsNotify OnChange;

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

enum TPenStyle { psSolid, psClear };
class TPen : public TObject {
public:
    void Assign(const TPen& Source);
    TColor Color() const { return FColor; }
    void SetColor(TColor v);
    Integer Width() const { return FWidth; }
    void SetWidth(Integer v);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle v);
    TGraphicsNotify OnChange;

private:
    TColor FColor = clBlack;
    Integer FWidth = 1;
    TPenStyle FStyle = psSolid;
};

// ---------------------------------------------------------------------------------------------
// Regions: a union of rectangles and polygons in device pixels (GDI's region, enough for clipping).

class TRegion {
public:
    TRegion() = default;
    static TRegion FromRect(const TRect& R);
    static TRegion FromPolygon(const std::vector<TPoint>& Points); // alternate fill
    void Add(const TRect& R);
    void AddPolygon(const std::vector<TPoint>& Points);
    void Add(const TRegion& Other); // union
    void Offset(Integer dx, Integer dy);
    bool Empty() const { return FRects.empty() && FPolygons.empty(); }
    TRect BoundsRect() const;
    bool IsRectangle() const { return FPolygons.empty() && FRects.size() == 1; }
    // Coverage 0 or 255 for every pixel of Area (row-major, Area.Width() bytes per row).
    std::vector<Byte> Rasterize(const TRect& Area) const;

    const std::vector<TRect>& Rects() const { return FRects; }
    const std::vector<std::vector<TPoint>>& Polygons() const { return FPolygons; }

private:
    std::vector<TRect> FRects;
    std::vector<std::vector<TPoint>> FPolygons;
};

// ---------------------------------------------------------------------------------------------
// DrawText flags (the Windows values).
constexpr Cardinal DT_TOP = 0x00000000;
constexpr Cardinal DT_LEFT = 0x00000000;
constexpr Cardinal DT_CENTER = 0x00000001;
constexpr Cardinal DT_RIGHT = 0x00000002;
constexpr Cardinal DT_VCENTER = 0x00000004;
constexpr Cardinal DT_BOTTOM = 0x00000008;
constexpr Cardinal DT_WORDBREAK = 0x00000010;
constexpr Cardinal DT_SINGLELINE = 0x00000020;
constexpr Cardinal DT_EXPANDTABS = 0x00000040;
constexpr Cardinal DT_NOCLIP = 0x00000100;
constexpr Cardinal DT_CALCRECT = 0x00000400;
constexpr Cardinal DT_NOPREFIX = 0x00000800;
// Wrap as a multi-line edit control does: a word longer than the line is broken inside it.
constexpr Cardinal DT_EDITCONTROL = 0x00002000;
constexpr Cardinal DT_END_ELLIPSIS = 0x00008000;

// The device context of a 32-bit bitmap. Coordinates are logical: device = logical + Origin().
// The clip is kept in device pixels; SaveDC/RestoreDC save and restore clip and origin.
class TCanvas : public TObject {
public:
    explicit TCanvas(TBitmap32& Target);
    ~TCanvas() override;

    TBitmap32& Bitmap() const { return FTarget; }
    TFont& Font() { return *FFont; }
    const TFont& Font() const { return *FFont; }
    void SetFont(const TFont& v) { FFont->Assign(v); }
    TBrush& Brush() { return *FBrush; }
    TPen& Pen() { return *FPen; }

    // Origin (the viewport origin): where logical (0, 0) lies on the bitmap.
    TPoint Origin() const { return FOrigin; }
    void SetOrigin(const TPoint& p) { FOrigin = p; }
    void MoveOrigin(Integer dx, Integer dy) { FOrigin = {FOrigin.X + dx, FOrigin.Y + dy}; }

    // Clip box in logical coordinates (the bitmap's bounds when no clip is set).
    TRect ClipRect() const;
    bool HasClipRegion() const { return FHasClip; }
    // The clip region in device pixels (meaningful while HasClipRegion()).
    const TRegion& ClipRegion() const { return FClip; }
    void SetClipRegion(const TRegion& DeviceRegion);
    void SetClipRect(const TRect& LogicalRect); // replaces the clip
    void IntersectClipRect(const TRect& LogicalRect);
    void RemoveClip();
    Integer SaveDC();
    void RestoreDC(Integer Saved); // Saved < 0: relative (-1 = the last save)

    // Text (through the canvas font; colour = Font().Color(), alpha of the bitmap untouched).
    void TextOut(Integer X, Integer Y, const String& Text);
    void TextRect(const TRect& R, Integer X, Integer Y, const String& Text);
    Integer TextWidth(const String& Text);
    Integer TextHeight(const String& Text);
    TSize TextExtent(const String& Text);
    // Returns the height of the drawn text; with DT_CALCRECT measures only and adjusts Rect.
    Integer DrawText(TRect& Rect, Cardinal Flags, const String& Text);
    Integer DrawText(const TRect& Rect, Cardinal Flags, const String& Text);

    // GDI-style shapes: colour only, not antialiased.
    void FillRect(const TRect& R);  // Brush colour
    void FrameRect(const TRect& R); // Brush colour, 1 pixel
    void Rectangle(const TRect& R); // Pen outline, Brush inside
    void MoveTo(Integer X, Integer Y) { FPenPos = {X, Y}; }
    void LineTo(Integer X, Integer Y);         // Pen, last pixel excluded
    TColor Pixels(Integer X, Integer Y) const; // clNone outside
    void SetPixels(Integer X, Integer Y, TColor C);

    // Block transfers through the clip. A destination with Right < Left (or Bottom < Top) is drawn
    // mirrored. Copies from a 32-bit bitmap copy all four channels (like BitBlt from a 32-bit DIB);
    // copies from a framework bitmap write colour only.
    void Draw(Integer X, Integer Y, const TBitmap32& Src);
    void CopyRect(const TRect& Dest, const TBitmap32& Src, const TRect& Source);
    void CopyRect(const TRect& Dest, const TBitmap& Src, const TRect& Source);
    // Nearest-neighbour stretch of Source; where Mask (same size as Src) is white the target stays
    // untouched. A null Mask copies everything.
    void StretchDrawMasked(const TRect& Dest, const TBitmap& Src, const TRect& Source, const TBitmap* Mask);

    TGraphicsNotify OnChange;

private:
    struct TState {
        TPoint Origin;
        bool HasClip;
        TRegion Clip;
    };
    TRect DeviceClipBox() const;
    friend class TTextRenderer;

    TBitmap32& FTarget;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TBrush> FBrush;
    std::unique_ptr<TPen> FPen;
    TPoint FOrigin;
    TPoint FPenPos;
    bool FHasClip = false;
    TRegion FClip;
    std::vector<TState> FSaved;
};
