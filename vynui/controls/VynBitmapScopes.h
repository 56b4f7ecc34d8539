#pragma once
// Scopes for drawing with a bitmap: a skin picture drawn at a control's opacity, and a run of
// changes that its change handler hears of as one (or not at all).

#include "platform/gfx/GR32.h"
#include "vynui/core/VynUIUtils.h"

// For as long as the scope lives, the picture's own opacity times the paint alpha, then as it was.
// Several controls share one item's picture, so none may leave its alpha changed; and an opacity
// for one paint is no change of the picture, so its change handler hears nothing.
class TMasterAlphaScope {
public:
    TMasterAlphaScope(TBitmap32& B, Byte PaintAlpha) : FBitmap(B), FSaved(B.MasterAlpha()) {
        B.BeginUpdate();
        B.SetMasterAlpha(VynMulDiv255(FSaved, PaintAlpha));
    }
    ~TMasterAlphaScope() {
        FBitmap.SetMasterAlpha(FSaved);
        FBitmap.EndUpdate();
    }
    TMasterAlphaScope(const TMasterAlphaScope&) = delete;
    TMasterAlphaScope& operator=(const TMasterAlphaScope&) = delete;

private:
    TBitmap32& FBitmap;
    Byte FSaved;
};

// Holds the bitmap's change notification back while the scope lives; nothing is announced at its
// end, so the owner says Changed() once when the run was a real change of the picture.
class TBitmapUpdateScope {
public:
    explicit TBitmapUpdateScope(TBitmap32& B) : FBitmap(B) { B.BeginUpdate(); }
    ~TBitmapUpdateScope() { FBitmap.EndUpdate(); }
    TBitmapUpdateScope(const TBitmapUpdateScope&) = delete;
    TBitmapUpdateScope& operator=(const TBitmapUpdateScope&) = delete;

private:
    TBitmap32& FBitmap;
};
