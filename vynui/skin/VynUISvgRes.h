#pragma once
// The toolkit's built-in pictures (caption buttons, check and radio boxes, marks, arrows), each a
// horizontal strip of state cells rendered from an SVG text compiled into the toolkit, once per
// scale factor. One process-wide instance serves all toolkit code.

#include "platform/gfx/GR32.h"
#include "platform/rtl/Types.h"

#include <memory>
#include <vector>

class TVynSvgResManager {
public:
    TVynSvgResManager();
    ~TVynSvgResManager();

    double Dfactor() const { return FDfactor; }
    // A new factor empties every picture; each is rendered again on its next use.
    void SetDfactor(double Value);

    TBitmap32* BtnClose() { return Get(rBtnClose); }
    TBitmap32* BtnMin() { return Get(rBtnMin); }
    TBitmap32* BtnMax() { return Get(rBtnMax); }
    TBitmap32* BtnRestore() { return Get(rBtnRestore); }
    TBitmap32* BtnMenu() { return Get(rBtnMenu); }
    TBitmap32* BtnSkin() { return Get(rBtnSkin); }
    TBitmap32* CheckBox() { return Get(rCheckBox); }
    TBitmap32* RadioBox() { return Get(rRadioBox); }
    TBitmap32* HalfCheck() { return Get(rHalfCheck); }
    TBitmap32* Check() { return Get(rCheck); }
    TBitmap32* Radio() { return Get(rRadio); }
    TBitmap32* ArrowDown() { return Get(rArrowDown); }
    TBitmap32* ArrowUp() { return Get(rArrowUp); }
    TBitmap32* ArrowRight() { return Get(rArrowRight); }
    TBitmap32* ArrowLeft() { return Get(rArrowLeft); }
    TBitmap32* ArrowDownSmall() { return Get(rArrowDownSmall); }
    TBitmap32* ArrowUpSmall() { return Get(rArrowUpSmall); }

private:
    enum TRes {
        rBtnClose,
        rBtnMin,
        rBtnMax,
        rBtnRestore,
        rBtnMenu,
        rBtnSkin,
        rCheckBox,
        rRadioBox,
        rHalfCheck,
        rCheck,
        rRadio,
        rArrowDown,
        rArrowUp,
        rArrowRight,
        rArrowLeft,
        rArrowDownSmall,
        rArrowUpSmall,
        rCount
    };
    TBitmap32* Get(TRes R);

    double FDfactor = 1.0;
    std::unique_ptr<TBitmap32> FBmps[rCount];
};

// The instance made when the toolkit starts.
TVynSvgResManager* SvgResManager();

// The SVG texts compiled into the toolkit, by their asset name under assets/svg ("res/check.svg",
// "skin/ani.svg"): the built-in pictures above and the main window's skin pictures. Empty for an
// unknown name.
String VynBuiltinSvg(const String& AssetName);
std::vector<String> VynBuiltinSvgNames();
