#pragma once
// The stand-alone scroll bar: a track with a slider, step buttons at both ends (or together at the
// far end), a grip on the slider, page areas on either side of it, auto-repeat while a button or
// an area is held, keys and wheel, skinned or flat. Another control may draw it into its own
// picture ("bound"): the drop-down list of a combo box does.
//
// Setting Position in code tells OnScroll but does not repaint: the owner repaints. What the bar's
// own input moves, the bar repaints.

#include "vynui/core/VynScrollRange.h"
#include "vynui/core/VynUIScrollControl.h"

#include <memory>

class TVynTimer;

class TVynScrollBar : public TVynUIParentControl {
public:
    explicit TVynScrollBar(TComponent* AOwner);
    ~TVynScrollBar() override;

    // ---- values
    Integer Min() const { return FMin; }
    void SetMin(Integer Value);
    Integer Max() const { return FMax; }
    void SetMax(Integer Value);
    Integer PageSize() const { return FPageSize; }
    void SetPageSize(Integer Value);
    // The wheel's step.
    Integer SmallChange() const { return FSmallChange; }
    void SetSmallChange(Integer Value) { FSmallChange = Value; }
    // The arrow keys' and step buttons' step.
    Integer LargeChange() const { return FLargeChange; }
    void SetLargeChange(Integer Value) { FLargeChange = Value; }
    Integer Position() const { return FPosition; }
    void SetPosition(Integer Value);
    TVynUIScrollkind Kind() const { return FKind; }
    void SetKind(TVynUIScrollkind Value);
    // The highest position: the last page starts there.
    Integer MaxPos() const { return FMax - FPageSize + 1; }
    bool IsPositionMax() const { return FPosition >= MaxPos(); }

    // A change of either repaints the bar.
    TVynScrollSkinSet* SkinSet() const { return FSkinSet.get(); }
    TVynScrollSetting* Setting() const { return FSetting.get(); }
    // Take the track's background from the toolkit parent's picture.
    bool IsBind() const { return FIsBind; }
    void SetIsBind(bool Value);

    // ---- the layout of the last paint, in its coordinates
    TRect BtnLTRect() const { return FBtnLTRect; }
    TRect BtnRBRect() const { return FBtnRBRect; }
    TRect BackRect() const { return FBackRect; }
    TRect SliderRect() const { return FSliderRect; }
    TRect LTArea() const { return FLTArea; }
    TRect RBArea() const { return FRBArea; }
    bool MouseOnBtnLT() const { return FMouseOnBtnLT; }
    bool MouseDownBtnLT() const { return FMouseDownBtnLT; }
    bool MouseOnBtnRB() const { return FMouseOnBtnRB; }
    bool MouseDownBtnRB() const { return FMouseDownBtnRB; }
    bool MouseOnSlider() const { return FMouseOnSlider; }
    bool MouseDownSlider() const { return FMouseDownSlider; }
    bool MouseOnLTArea() const { return FMouseOnLTArea; }
    bool MouseDownLTArea() const { return FMouseDownLTArea; }
    bool MouseOnRBArea() const { return FMouseOnRBArea; }
    bool MouseDownRBArea() const { return FMouseDownRBArea; }
    // The auto-repeat timer (null before the first held part).
    TVynTimer* RepeatTimer() const { return FRepeatTimer.get(); }

    // Draws the bar into Dstbmp at its own bounds, as its owner composes it; the mouse is then
    // taken in those coordinates.
    void DirectDrawCanvas(TBitmap32* Dstbmp);
    // One wheel turn: SmallChange against its direction (its own delta when SmallChange is 0).
    void MouseWheel(Integer WheelDelta);

    // The track is the bar's background: the base draws none.
    bool DrawSkinBack(TBitmap32* DstBmp, const TRect& Rect, Byte Alpha) override;
    void DrawBackAndBorder() override;
    void DrawControlRect(TBitmap32* DstBmp, const TRect& Arect, Byte alphavalue) override;
    void FocusChanged() override;

    // Sender, var ScrollPos.
    TVynScrollEvent OnScroll;
    TNotifyEvent OnLostFocus;
    TNotifyEvent OnPageMaxChange;
    // The grip's colour without a grip skin (grey to begin with); clNone draws no grip.
    TVynColorEvent OnCenterColorSelect;

protected:
    void WndProc(TMessage& Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void CMMouseLeave(TMessage& Message) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void WMMouseWheel(TMessage& Message) override;

private:
    bool Vertical() const { return FKind == skVer; }
    TVynScrollRange Range() const { return {FMin, FMax, FPageSize, FPosition}; }
    Integer Along(const TPoint& P) const { return Vertical() ? P.Y : P.X; }
    Integer TrackStart() const { return Vertical() ? FBackRect.Top : FBackRect.Left; }
    Integer TrackLength() const { return Vertical() ? FBackRect.Height() : FBackRect.Width(); }
    // The rectangle the bar was last drawn into (its client area before any paint).
    TRect DrawArea() const;
    // A client point in the coordinates of the last paint.
    TPoint ToDrawing(Integer X, Integer Y) const;
    void CalcLayout(const TRect& Arect);
    // Hover flags for the point; true when any changed.
    bool UpdateHover(const TPoint& P);
    bool AnyPressed() const;
    // Through OnScroll (which may change it) to the position; repaints when it moved.
    void ScrollTo(Integer Pos);
    bool StepKey(Word Key);
    void StartRepeat();
    void RepeatTick(TObject* Sender);
    void RepeatStep();

    void DrawTrack(TBitmap32* Dst, const TRect& Arect, Byte Alpha);
    void DrawButtons(TBitmap32* Dst, Byte Alpha);
    void DrawSlider(TBitmap32* Dst, Byte Alpha);
    void DrawGrip(TBitmap32* Dst, Byte Alpha);

    Integer FMin = 0;
    Integer FMax = 100;
    Integer FPageSize = 1;
    Integer FSmallChange = 1;
    Integer FLargeChange = 1;
    Integer FPosition = 0;
    TVynUIScrollkind FKind = skVer;
    std::unique_ptr<TVynTimer> FRepeatTimer;
    Integer FLastMouseX = 0;
    Integer FLastMouseY = 0;
    Integer FSliderCatchCoord = -1;
    TRect FBtnLTRect{-1, -1, -1, -1};
    TRect FBtnRBRect{-1, -1, -1, -1};
    TRect FBackRect{-1, -1, -1, -1};
    TRect FSliderRect{-1, -1, -1, -1};
    TRect FLTArea{-1, -1, -1, -1};
    TRect FRBArea{-1, -1, -1, -1};
    bool FMouseOnBtnLT = false, FMouseDownBtnLT = false;
    bool FMouseOnBtnRB = false, FMouseDownBtnRB = false;
    bool FMouseOnSlider = false, FMouseDownSlider = false;
    bool FMouseOnLTArea = false, FMouseDownLTArea = false;
    bool FMouseOnRBArea = false, FMouseDownRBArea = false;
    Integer FLTWidth = 0, FLTHeight = 0;
    Integer FRBWidth = 0, FRBHeight = 0;
    Integer FBackWidth = 0, FBackHeight = 0;
    Integer FSliderWidth = 0, FSliderHeight = 0;
    Integer FCenterWidth = 0, FCenterHeight = 0;
    TRect FLastArect;            // where the last paint put the bar
    bool FRepeatWaiting = false; // the repeat still waits out the keyboard delay
    std::unique_ptr<TVynScrollSetting> FSetting;
    std::unique_ptr<TVynScrollSkinSet> FSkinSet;
    bool FIsBind = false;
};
