#pragma once
// Scroll bars that live inside a control's own picture, and the base of the controls that scroll
// with them. The bars are laid out, hit-tested, repeated by a timer and painted by the control
// itself; the control turns their positions into the content offsets ScrollX and ScrollY.

#include "vynui/core/VynScrollRange.h"
#include "vynui/core/VynUICoreControls.h"

#include <memory>
#include <optional>

class TTimer;
class TVynUIScrollParentControl;

// The colours a control may impose on its bars instead of the colour manager's. The state colours
// serve the buttons and the slider alike.
struct TVynScrollColors {
    TColor Normal = clBtnFace;
    TColor Over = TColor(0x00F0CAA6);
    TColor Down = TColor(0x00F0CAA6);
    TColor Disable = clBtnFace;
    TColor Track = TColor(0x00FFFFFF);
    TColor Border = clNone;
    TColor Glyph = clBlack;
    TColor Grip = TColor(0x00FFFFFF);
};

// Skin item indexes of the seven parts of a bar. LT is the left or top end, RB the right or bottom
// end; the FL buttons jump to the first and the last position. The owner is the control that paints
// the bar (a scrolling control for its virtual bars, or the stand-alone bar itself): a change
// repaints it.
class TVynScrollSkinSet : public TPersistent {
public:
    explicit TVynScrollSkinSet(TVynUIParentControl* AOwner) : FOwner(AOwner) {}

    TVynSkinOrder Back() const { return FBack; }
    void SetBack(TVynSkinOrder Value) { Store(FBack, Value); }
    TVynSkinOrder Slider() const { return FSlider; }
    void SetSlider(TVynSkinOrder Value) { Store(FSlider, Value); }
    TVynSkinOrder BtnLT() const { return FBtnLT; }
    void SetBtnLT(TVynSkinOrder Value) { Store(FBtnLT, Value); }
    TVynSkinOrder BtnRB() const { return FBtnRB; }
    void SetBtnRB(TVynSkinOrder Value) { Store(FBtnRB, Value); }
    TVynSkinOrder BtnFLLT() const { return FBtnFLLT; }
    void SetBtnFLLT(TVynSkinOrder Value) { Store(FBtnFLLT, Value); }
    TVynSkinOrder BtnFLRB() const { return FBtnFLRB; }
    void SetBtnFLRB(TVynSkinOrder Value) { Store(FBtnFLRB, Value); }
    TVynSkinOrder Center() const { return FCenter; }
    void SetCenter(TVynSkinOrder Value) { Store(FCenter, Value); }

    void Assign(TPersistent* Source) override;

private:
    void Store(TVynSkinOrder& Field, TVynSkinOrder Value);

    TVynUIParentControl* FOwner;
    TVynSkinOrder FBack = VynNoSkin;
    TVynSkinOrder FSlider = VynNoSkin;
    TVynSkinOrder FBtnLT = VynNoSkin;
    TVynSkinOrder FBtnRB = VynNoSkin;
    TVynSkinOrder FBtnFLLT = VynNoSkin;
    TVynSkinOrder FBtnFLRB = VynNoSkin;
    TVynSkinOrder FCenter = VynNoSkin;
};

// How a bar is built; the owner as for the skin set: a change repaints it, and the slider's corner
// radius follows its scale.
class TVynScrollSetting : public TPersistent {
public:
    explicit TVynScrollSetting(TVynUIParentControl* AOwner) : FOwner(AOwner) {}

    bool ShowButton() const { return FShowButton; }
    void SetShowButton(bool Value) { Store(FShowButton, Value); }
    bool ShowFLButton() const { return FShowFLButton; }
    void SetShowFLButton(bool Value) { Store(FShowFLButton, Value); }
    bool ShowCenter() const { return FShowCenter; }
    void SetShowCenter(bool Value) { Store(FShowCenter, Value); }
    // Both step buttons together at the right or bottom end.
    bool Buttonjoin() const { return FButtonjoin; }
    void SetButtonjoin(bool Value) { Store(FButtonjoin, Value); }
    // How far the step buttons reach into the track.
    Integer BtnOffset() const { return FBtnOffset; }
    void SetBtnOffset(Integer Value) { Store(FBtnOffset, Value); }
    // Corner radius of the slider at the owner's scale.
    double SliderRound() const;
    void SetSliderRound(double Value) { Store(FSliderRound, Value); }

    void Assign(TPersistent* Source) override;

private:
    template <class V> void Store(V& Field, V Value) {
        if (Field == Value) return;
        Field = Value;
        Changed();
    }
    void Changed();

    TVynUIParentControl* FOwner;
    bool FShowButton = false;
    bool FShowFLButton = false;
    bool FShowCenter = false;
    bool FButtonjoin = false;
    Integer FBtnOffset = 0;
    double FSliderRound = 0.0;
};

class TVynVirtualScroll : public TPersistent {
public:
    TVynVirtualScroll(TVynUIScrollParentControl* AOwner, TVynUIScrollkind AKind);
    ~TVynVirtualScroll() override;

    // ---- published
    bool AutoHide() const { return FAutoHide; }
    void SetAutoHide(bool Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    Integer Min() const { return FMin; }
    void SetMin(Integer Value);
    Integer Max() const { return FMax; }
    void SetMax(Integer Value);
    Integer PageSize() const { return FPageSize; }
    void SetPageSize(Integer Value);
    Integer SmallChange() const { return FSmallChange; }
    void SetSmallChange(Integer Value);
    Integer LargeChange() const { return FLargeChange; }
    void SetLargeChange(Integer Value);
    Integer Position() const { return FPosition; }
    void SetPosition(Integer Value);
    Integer Width() const { return FWidth; }
    void SetWidth(Integer Value) { FWidth = Value; }
    Integer Height() const { return FHeight; }
    void SetHeight(Integer Value) { FHeight = Value; }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    TVynScrollSkinSet* SkinSet() const { return FSkinSet.get(); }
    TVynScrollSetting* Setting() const { return FSetting.get(); }

    // ---- public
    Integer Left() const { return FLeft; }
    void SetLeft(Integer Value) { FLeft = Value; }
    Integer Top() const { return FTop; }
    void SetTop(Integer Value) { FTop = Value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    TVynUIScrollkind Kind() const { return FKind; }
    TVynUIScrollParentControl* Owner() const { return FOwner; }
    TVynSkinManager* SkinManager() const;
    TRect BoundRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    bool MouseCapture() const { return FMouseCapture; }
    bool IsFocused() const { return FIsFocused; }
    void SetIsFocused(bool Value) { FIsFocused = Value; }
    Integer OldPos() const { return FOldPos; }
    bool IsScrollIng() const { return FIsScrollIng; }
    bool ScrollValid() const { return FPageSize < FMax; }
    bool PosLast() const { return FPosition == MaxPos(); }
    Integer MaxPos() const { return Range().MaxPos(); }
    TVynScrollRange Range() const { return {FMin, FMax, FPageSize, FPosition}; }
    TRect SliderRect() const { return FSliderRect; }
    TRect BackRect() const { return FBackRect; }
    TRect BtnLTRect() const { return FBtnLTRect; }
    TRect BtnRBRect() const { return FBtnRBRect; }
    TRect BtnFLLTRect() const { return FBtnFLLTRect; }
    TRect BtnFLRBRect() const { return FBtnFLRBRect; }
    TRect LTArea() const { return FLTArea; }
    TRect RBArea() const { return FRBArea; }

    bool MouseOnBtnLT() const { return FMouseOnBtnLT; }
    bool MouseOnBtnRB() const { return FMouseOnBtnRB; }
    bool MouseOnBtnFLLT() const { return FMouseOnBtnFLLT; }
    bool MouseOnBtnFLRB() const { return FMouseOnBtnFLRB; }
    bool MouseOnSlider() const { return FMouseOnSlider; }
    bool MouseOnLTArea() const { return FMouseOnLTArea; }
    bool MouseOnRBArea() const { return FMouseOnRBArea; }
    bool MouseDownBtnLT() const { return FMouseDownBtnLT; }
    bool MouseDownBtnRB() const { return FMouseDownBtnRB; }
    bool MouseDownBtnFLLT() const { return FMouseDownBtnFLLT; }
    bool MouseDownBtnFLRB() const { return FMouseDownBtnFLRB; }
    bool MouseDownSlider() const { return FMouseDownSlider; }
    bool MouseDownLTArea() const { return FMouseDownLTArea; }
    bool MouseDownRBArea() const { return FMouseDownRBArea; }

    void GotoLast() { SetPosition(MaxPos()); }
    void GotoFirst() { SetPosition(FMin); }

    // Lays the bar out and paints it into DstBmp; Arect is the control's place in DstBmp.
    void Draw(TBitmap32* DstBmp, const TRect& Arect, Byte AlphaValue);

    // Geometry of the slider along the bar for the current values (in control coordinates).
    Integer SliderLength(Integer TrackLength) const { return Range().SliderLength(TrackLength); }
    Integer SliderStart(Integer TrackStart, Integer TrackLength, Integer Length) const {
        return Range().SliderStart(TrackStart, TrackLength, Length);
    }
    Integer PositionOfCoord(Integer Coord, Integer TrackStart, Integer TrackLength, Integer Length) const {
        return Range().PositionOfCoord(Coord, TrackStart, TrackLength, Length);
    }
    // Recomputes every layout rectangle from the bar rectangle, the setting and the values.
    void CalcLayout();

    // Input offered by the owner in control coordinates; True when the bar takes it.
    bool MouseMove(TShiftState Shift, Integer X, Integer Y);
    bool MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    bool MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    // Clears the hover flags; True when any was set.
    bool MouseLeave();
    // Ends a press without acting on it and forgets the hover: the bar hides, or the control
    // lost the mouse, so no release will come. True when anything was set.
    bool CancelMouse();
    // Page, Home, End and arrow keys; True when the key is one of them.
    bool DoKeyDown(Word Key);
    // True when the position changed.
    bool DoMouseWheel(Integer WheelDelta);

private:
    bool Vertical() const { return FKind == skVer; }
    // Coordinate along the bar of a point.
    Integer Along(Integer X, Integer Y) const { return Vertical() ? Y : X; }
    Integer TrackStart() const { return Vertical() ? FBackRect.Top : FBackRect.Left; }
    Integer TrackLength() const { return Vertical() ? FBackRect.Height() : FBackRect.Width(); }
    void Report(Integer Pos);
    void Changed();
    // Clears the pressed parts and the repeat; True when a part was pressed.
    bool EndPress();
    // Hover flags for the point; True when any changed.
    bool UpdateHover(Integer X, Integer Y);
    void RepeatStep();
    void OnRepeatTimer(TObject* Sender);
    Integer Clamp(Integer Pos) const { return Range().Clamp(Pos); }
    void DrawSkin(TBitmap32* Dst, const TPoint& At, Byte Alpha);
    void DrawColors(TBitmap32* Dst, const TPoint& At, Byte Alpha);

    TVynUIScrollParentControl* FOwner;
    bool FVisible = false;
    TColor FColor = TColor(0x00FFFFFF);
    Integer FMin = 0;
    Integer FMax = 100;
    Integer FPageSize = 1;
    Integer FSmallChange = 1;
    Integer FLargeChange = 10;
    Integer FPosition = 0;
    Integer FOldPos = 0;
    Integer FLeft = 0;
    Integer FTop = 0;
    Integer FWidth = 15;
    Integer FHeight = 200;
    TVynUIScrollkind FKind = skVer;
    bool FTransparent = false;
    bool FIsScrollIng = false;
    std::unique_ptr<TVynScrollSkinSet> FSkinSet;
    std::unique_ptr<TVynScrollSetting> FSetting;
    Integer FLTWidth = 0, FLTHeight = 0;
    Integer FRBWidth = 0, FRBHeight = 0;
    Integer FFLLTWidth = 0, FFLLTHeight = 0;
    Integer FFLRBWidth = 0, FFLRBHeight = 0;
    Integer FBackWidth = 0, FBackHeight = 0;
    Integer FSliderWidth = 0, FSliderHeight = 0;
    Integer FCenterWidth = 0, FCenterHeight = 0;
    bool FMouseOnBtnLT = false, FMouseOnBtnRB = false, FMouseOnBtnFLLT = false, FMouseOnBtnFLRB = false;
    bool FMouseOnSlider = false, FMouseOnLTArea = false, FMouseOnRBArea = false;
    bool FMouseDownBtnLT = false, FMouseDownBtnRB = false, FMouseDownBtnFLLT = false,
         FMouseDownBtnFLRB = false;
    bool FMouseDownSlider = false, FMouseDownLTArea = false, FMouseDownRBArea = false;
    TRect FBtnLTRect, FBtnRBRect, FBtnFLLTRect, FBtnFLRBRect, FBackRect, FSliderRect, FLTArea, FRBArea;
    bool FIsFocused = false;
    std::unique_ptr<TTimer> FRepeatTimer;
    bool FAutoHide = false;
    Integer FLastMouseX = 0;
    Integer FLastMouseY = 0;
    Integer FSliderCatchCoord = 0;
    bool FMouseCapture = false;
    bool FRepeatWaiting = false; // the timer still waits out the keyboard delay
};

class TVynUIScrollParentControl : public TVynUIParentControl {
public:
    explicit TVynUIScrollParentControl(TComponent* AOwner);
    ~TVynUIScrollParentControl() override;

    TVynVirtualScroll* HorzScrollBar() const { return FHorzScrollBar.get(); }
    TVynVirtualScroll* VertScrollBar() const { return FVertScrollBar.get(); }
    Integer ScrollX() const { return FScrollX; }
    void SetScrollX(Integer Value) { FScrollX = Value; }
    Integer ScrollY() const { return FScrollY; }
    void SetScrollY(Integer Value) { FScrollY = Value; }
    Integer VertPageSize() { return GetVertPageSize(); }
    Integer HorzPageSize() { return GetHorzPageSize(); }
    bool HasHortScrollBar() { return GetHasHortScrollBar(); }
    TVynScrollBars ScrollBars() const { return FScrollBars; }

    void DoUpdateScroll();
    TRect GetScrollCurClip();
    TRect GetNcClip();

    // Slots added, in order.
    virtual void HorzScrolled(Integer Pos);
    virtual void VertScrolled(Integer Pos);
    virtual Integer GetVertPageSize();
    virtual Integer GetHorzPageSize();
    virtual std::optional<TVynScrollColors> GetScrollColors();
    virtual void ScrollReserved();
    virtual void VertBarChanged();
    virtual void HorzBarChanged();
    virtual bool GetHasHortScrollBar();
    virtual void UpdateScrollRanges();
    virtual Integer VertBarTop();
    virtual Integer HorzBarLeft();
    virtual Integer HorzBarTop();

    TColor GetBorderColor() override;
    void DrawControlRect(TBitmap32* DstBmp, const TRect& Arect, Byte alphavalue) override;
    bool DoWithMouseWhell(TMessage& Msg) override;

    TVynScrollEvent OnScroll;
    TVynColorEvent OnScrollSiderBorderColorSelect;
    TVynAlphaEvent OnHorzScrollGetAlpha;
    TVynAlphaEvent OnVertScrollGetAlpha;
    TVynIntEvent OnHorzScrollGetSmallChange;
    TVynIntEvent OnVertScrollGetSmallChange;
    TVynIntEvent OnHorzScrollGetLargeChange;
    TVynIntEvent OnVertScrollGetLargeChange;

protected:
    void SetScrollBars(TVynScrollBars Value);
    void Loaded() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void CMMouseLeave(TMessage& Message) override;
    void WndProc(TMessage& Message) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void WMMouseWheel(TMessage& Message) override;
    // b in the page and bar rules: 1 when the control draws a border.
    Integer BorderWidth() { return HasBorder() ? 1 : 0; }
    // The bar a press is held on; it alone hears the moves and the release until then.
    TVynVirtualScroll* HeldBar() const;
    void BarChanged(TVynVirtualScroll* Bar);
    // Both bars let go of a press the control can no longer see the end of.
    void CancelBarsMouse();

    std::unique_ptr<TVynVirtualScroll> FHorzScrollBar;
    std::unique_ptr<TVynVirtualScroll> FVertScrollBar;
    Integer FScrollY = 0;
    Integer FScrollX = 0;
    TVynScrollBars FScrollBars = VSsBoth;
    bool FNeedCheckAutoHead = false;
};
