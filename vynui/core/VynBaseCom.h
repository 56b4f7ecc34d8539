#pragma once
// The toolkit's shared enumerations and small value types, the persistent margin rectangle and the
// vertical split. Ordinals are stored in skin streams and compared, so the declaration order of
// every enumeration below is fixed.

#include "platform/rtl/Classes.h"
#include "platform/rtl/Types.h"
#include "platform/ui/UITypes.h"

enum TVynUIBorder : Byte { VbLeft, VbTop, VbRight, VbBottom };
using TVynUIBorders = TSet<TVynUIBorder>;

enum TVynUIScrollkind : Byte { skHor, skVer };

enum TVynUIDockState : Byte { VdkNone, VdkDockIng, VdkDocked };

enum TVynUIGradualStyle : Byte {
    gsNone,
    gsLeftToRight,
    gsRightToLeft,
    gsTopToBottom,
    gsBottomToTop,
    gsCenterToLR,
    gsCenterToTB
};

enum TVynUITextureMode : Byte { tmTiled, tmStretched, tmCenter, tmNormal };

enum TVynUIBackMode : Byte { BmNone, BmGradual, BmTexture };

enum TVynScrollBars : Byte { VSsNone, VSsBoth, VSsVert, VSsHorz };

enum TVynCbStyle : Byte { CbsSimple, CbsDropDown, CbsDropDownList };

enum TVynComBoxBtnStyle : Byte { VcsRect, VcsTriangle, VcsArrow };

enum TVynItemHintType : Byte { VihNone, VihItem, VihCaption, VihSubCation, VihUser };

// Degrees, -360..360.
using TVynUIAngle = Integer;

enum TVynUITextQuality : Byte { aqHighest, aqHigh, aqNormal, aqLow, aqNone };

// 0..100.
using TVynUIBlurStrength = Byte;

enum TVynUIImageType : Byte { VynItUnknown, VynItICON, VynItBMP, VynItJPG, VynItGIF, VynItPNG, VynItSVG };

enum TVynUIFormBtn : Byte { WbiClose, WbiMenu, WbiMinimize, WbiMaximize, WbiSkin };
using TVynUIFormBtns = TSet<TVynUIFormBtn>;

// 0..2147483647.
using TMarginInteger = Integer;

// Index of a skin item in its manager; -1 = none.
using TVynSkinOrder = Integer;
constexpr TVynSkinOrder VynNoSkin = -1;

// The scale levels a skin can carry pictures for.
enum TVynUIDPI : Byte { Vd100, Vd125, Vd150, Vd175, Vd200, vd250, Vd300, Vd350, Vd400 };
using TVynUIDPIs = TSet<TVynUIDPI>;

// 1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 3.5, 4.0 for the nine levels; 0.0 for any other ordinal.
double DPIFactorOf(Integer Ordinal);
inline double DPIFactorOf(TVynUIDPI D) {
    return DPIFactorOf(Integer(D));
}
// A level set as it is stored: 16 bits, bit n for ordinal n (ordinals past 15 cannot be stored).
Word DPISetToBits(TVynUIDPIs S);
TVynUIDPIs DPISetFromBits(Word Bits);

// ---- scaling --------------------------------------------------------------------------------------

// Design values are pixels at 96 dots per inch. Every scaled value is rounded to the nearest
// integer with halves going to the even neighbour (2.5 -> 2, 3.5 -> 4), whatever the FPU mode.
Integer VynRound(double v);
// Value x Factor, rounded.
inline Integer DPIScale(double Value, double Factor) {
    return VynRound(Value * Factor);
}
// Value x Factor, not rounded (sub-pixel geometry).
inline Single DPIScaleF(Single Value, double Factor) {
    return Single(Value * Factor);
}
// A font height or size given in design pixels, for a font measured at PixelsPerInch.
Integer DPIScaleFont(Integer Value, double Factor, Integer PixelsPerInch);
// Each coordinate x Factor, rounded; the rectangle untouched at exactly 1.0.
TRect DPIScaleRect(const TRect& R, double Factor);
// Settings kept in design pixels never shrink: unchanged at a factor <= 1.0, rounded product above.
Integer DPIScaleSetting(Integer Value, double Factor);

// ---- TVynUIRect ---------------------------------------------------------------------------------

// Four margins or cut positions (skin splits, shadows, paddings).
class TVynUIRect : public TPersistent {
public:
    TVynUIRect() = default;
    TVynUIRect(Integer vleft, Integer vtop, Integer vright, Integer vbottom);

    Integer Left() const { return FLeft; }
    void SetLeft(Integer v) { FLeft = v; }
    Integer Top() const { return FTop; }
    void SetTop(Integer v) { FTop = v; }
    Integer Right() const { return FRight; }
    void SetRight(Integer v) { FRight = v; }
    Integer Bottom() const { return FBottom; }
    void SetBottom(Integer v) { FBottom = v; }
    Integer Width() const { return FRight - FLeft; }
    Integer Height() const { return FBottom - FTop; }

    bool IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }
    bool IsValid() const { return Width() > 0 || Height() > 0; }
    TRect GetRect() const { return {FLeft, FTop, FRight, FBottom}; }
    // "Left,Top,Right,Bottom" in decimal.
    String GetStrRect() const;
    // Takes the four values from such a text. An empty text, or one that does not split into
    // exactly four parts (commas and blanks both separate), leaves the rectangle alone; a part that
    // is not an integer raises EConvertError.
    void GetRectByStr(const String& rs);
    void SetRect(Integer aleft, Integer atop, Integer aright, Integer abottom);
    void SetRect(const TRect& Arect);

    void Assign(TPersistent* Source) override;

protected:
    void AssignTo(TPersistent* Dest) override;

    Integer FLeft = 0;
    Integer FTop = 0;
    Integer FRight = 0;
    Integer FBottom = 0;
};

// ---- TVynVerSplit -------------------------------------------------------------------------------

// Two horizontal cut lines of a picture: rows above Y1 and from Y2 down keep their height.
class TVynVerSplit : public TPersistent {
public:
    TMarginInteger Y1() const { return FY1; }
    void SetY1(TMarginInteger v) { FY1 = v; }
    TMarginInteger Y2() const { return FY2; }
    void SetY2(TMarginInteger v) { FY2 = v; }

protected:
    void AssignTo(TPersistent* Dest) override;

    TMarginInteger FY1 = 0;
    TMarginInteger FY2 = 0;
};
