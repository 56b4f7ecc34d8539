#pragma once
// The toolkit's container: a windowed control that paints a skinned or flat background with a
// border on chosen sides, optional rounded corners, a centred caption and a dock-target highlight,
// and shows itself through a transfer effect when it has one.

#include "platform/ui/ExtCtrls.h"
#include "vynui/core/VynUICore.h"
#include "vynui/form/VynTransferEffect.h"

#include <memory>

class TVynPanelSkinSet : public TVynBaseSkinSet {
public:
    using TVynBaseSkinSet::TVynBaseSkinSet;
    TVynSkinOrder Back() const { return FBack; }
    void SetBack(TVynSkinOrder Value);
    void Assign(TPersistent* Source) override;

private:
    TVynSkinOrder FBack = -1;
};

class TVynPanel : public TVynUIParentControl {
public:
    explicit TVynPanel(TComponent* AOwner);
    // A running effect is stopped first: its frames read this panel's pictures.
    ~TVynPanel() override;

    TVynUIBorders Borders() const { return FBorders; }
    void SetBorders(TVynUIBorders Value);
    Integer BackIndex() const { return FBackIndex; }
    void SetBackIndex(Integer Value);
    TVynPanelSkinSet* SkinSet() const { return FSkinSet.get(); }
    bool DockSite() const { return FDockSite; }
    void SetDockSite(bool Value) { FDockSite = Value; }
    // Pixels the dock highlight moves inward per step.
    Integer ChangeValue() const { return FChangeValue; }
    // The effecter in use (created on the first effect); nullptr before.
    TVynTransferEffect* Effecter() const { return FEffecter; }
    TTimer* DockTimer() const { return FTimer.get(); }
    bool EffectBusy() const { return FEffecter && FEffecter->Busy(); }

    void DrawDirectControl(TBitmap32* Dstbmp, const TRect& Arect, const TRect& cliprect) override;
    void DrawControlRect(TBitmap32* Dstbmp, const TRect& Arect, Byte alphavalue) override;
    void ShowEffect() override;
    void StopEffect() override;
    void DrawEffectDirectControl(TBitmap32* DstBmp, const TRect& Arect, const TRect& cliprect) override;
    bool DrawSkinBack(TBitmap32* DstBmp, const TRect& Rect, Byte Alpha) override;
    TColor GetBorderColor() override;
    void SetDockState(TVynUIDockState Value) override;
    // Hiding stops a running effect.
    void SetVisible(bool v) override;

    TVynColorEvent OnColorSelect;
    TVynFontEvent OnFontSelect;
    TVynEffectEvent OnInitShowEffect;
    // Draws the dock highlight in place of the red frame (not published).
    TVynDrawEvent OnDockDraw;

protected:
    void Paint() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void DockTick(TObject* Sender);
    void EffectEnd(TObject* Sender);
    void EffectNeedPaint(TObject* Sender);

    std::unique_ptr<TBitmap32> FbmpBack;
    TVynUIBorders FBorders{VbLeft, VbTop, VbRight, VbBottom};
    std::unique_ptr<TVynPanelSkinSet> FSkinSet;
    TVynTransferEffect* FEffecter = nullptr;
    Integer FBackIndex = -1;
    std::unique_ptr<TTimer> FTimer;
    Integer FChangeValue = 10;
    Integer FDockStep = 0;
    bool FDockSite = false;

private:
    // The side lines of Borders around R in Color (one pixel, opaque).
    void DrawSides(TBitmap32* Dst, const TRect& R, TColor Color);
};
