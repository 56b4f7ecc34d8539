#pragma once
// The two bases of every visible toolkit control: a windowed one that may hold children and a
// windowless one painted on its parent. Both keep an off-screen ARGB picture of themselves and
// build it through one pipeline: parent background, own background and border, the descendant's
// content, then the copy to the screen.

#include "vynui/core/VynUICore.h"

// What both bases hold and do alike, in one place: the state every toolkit control carries, the
// accessors over it and the steps of the paint pipeline and the mouse handling they share. TSelf is
// the base built on it, TBase the framework control it extends; each base declares its own virtual
// slots, in their order, and fills them from here.
template <class TSelf, class TBase> class TVynUICommonControl : public TBase {
public:
    explicit TVynUICommonControl(TComponent* AOwner);
    ~TVynUICommonControl() override;

    // ---- properties
    Byte Alpha() { return Self().GetAlpha(); }
    // The factor the control measures by: its form frame's while bound (the frame pushes it into
    // the control's own only later), else its own.
    double Dfactor() const { return FDDForm ? FDDForm->Dfactor() : FDfactor; }
    void SetDfactor(double Value) {
        if (Value > 0) Store(FDfactor, Value);
    }
    Integer RoundValue() const { return DPIScaleSetting(FRoundValue, Dfactor()); }
    void SetRoundValue(Integer Value) { Store(FRoundValue, Value); }
    TVynFormComponent* DDForm() const { return FDDForm; }
    void SetDDForm(TVynFormComponent* Value) { Link(FDDForm, Value); }
    bool Transparent() const { return FTransparent; }
    bool IsMouseOver() const { return FMouseOver; }
    bool IsMouseDown() const { return FMouseDown; }
    void SetIsMouseDown(bool Value);
    bool MouseMoveChange() const { return FMouseMoveChange; }
    void SetMouseMoveChange(bool Value) { FMouseMoveChange = Value; }
    // False while designing, loading or reading.
    bool HaveLoaded() const { return (this->ComponentState() & (csDesigning | csLoading | csReading)) == 0; }
    TBitmap32* Buffer() const { return FBuffer.get(); }
    TBitmap32* BackBmp() const { return FBackBmp.get(); }
    bool Locked() const { return FLockCount > 0; }
    Integer LockCount() const { return FLockCount; }
    TRect CurRect() const { return FCurRect; }
    TRect CurClip() const { return FCurClip; }
    TColor DesignColor() const { return FDesignColor; }
    void SetDesignColor(TColor Value);
    bool UseSvgRes() const { return FUseSvgRes && FDDForm ? FDDForm->UseSvgRes() : FUseSvgRes; }
    void SetUseSvgRes(bool Value) { FUseSvgRes = Value; }
    TVynPopupComponent* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TVynPopupComponent* Value) { Link(FPopupMenu, Value); }
    TVynHintComponent* VynHint() const { return FVynHint; }
    void SetVynHint(TVynHintComponent* Value) { Link(FVynHint, Value); }
    bool TopLayer() const { return FTopLayer; }
    void SetTopLayer(bool Value);
    bool VirtualDraw() const { return FVirtualDraw; }
    void SetVirtualDraw(bool Value) { FVirtualDraw = Value; }
    TRect VirtualRect() const { return FVirtualRect; }
    void SetVirtualRect(const TRect& Value) { FVirtualRect = Value; }
    bool HasChanged() { return Self().GetHasChanged(); }

    // The alpha used when drawing into another bitmap.
    Byte GetCurAlpha() { return FrameDirect() ? Self().GetAlpha() : Byte(255); }

    // Design values by the control's own factor, rounded halves to even; fonts and rectangles by
    // the factor it measures by (Dfactor).
    Integer GetValueByDPI(Integer Value) const { return DPIScale(Value, FDfactor); }
    Integer GetValueByDPI(double Value) const { return DPIScale(Value, FDfactor); }
    Single GetDValueByDPI(Single Value) const { return DPIScaleF(Value, FDfactor); }
    Integer GetFontValueByDPI(Integer Value) const;
    TRect GetRectByDPI(const TRect& R) const { return DPIScaleRect(R, Dfactor()); }

    // Takes the form frame of the new parent when none is bound yet.
    void SetParent(TWinControl* AParent) override;

    TVynVirtualHintEvent OnVirtualHint;
    TVynVirtualMouseHoverEvent OnVirtualHover;
    TNotifyEvent OnVirtualCursorChange;
    TNotifyEvent OnMouseHover;
    TVynDrawModeEvent OnGetDrawMode;
    TVynFormBmpEvent OnGetFormBmp;
    TVynUpdateRectEvent OnAskUpdateRect;
    TVynPopupEvent OnPopupShow;
    TVynPopupEvent OnPopupHide;
    TNotifyEvent OnCtrlMouseDown;
    TNotifyEvent OnNeedPaint;
    TVynDrawEvent OnBeforeDraw;
    TVynDrawEvent OnAfterDraw;
    TVynColorEvent OnBorderSelect;
    TVynAlphaEvent OnGetAlpha;

protected:
    TSelf& Self() { return static_cast<TSelf&>(*this); }
    const TSelf& Self() const { return static_cast<const TSelf&>(*this); }
    bool Designing() const { return (this->ComponentState() & csDesigning) != 0; }

    // Setters that store a changed value and ask for a repaint.
    template <class V> void Store(V& Field, V Value) {
        if (Value == Field) return;
        Field = Value;
        Self().UpdateControlCanvas();
    }
    // A linked component may be freed first; its removal notification lets us forget it.
    template <class T> void Link(T*& Field, T* Value) {
        if (Value == Field) return;
        if (Field) Field->RemoveFreeNotification(this);
        Field = Value;
        if (Field) Field->FreeNotification(this);
    }

    // Drawn into another bitmap: asked to, or the bound frame composes directly.
    bool FrameDirect() const { return FVirtualDraw || (FDDForm && FDDForm->IsDirectUI()); }
    // The border test: the handler sees a neutral grey, not our own border colour.
    bool BorderSelected();
    // Returns whether the hover state changed (the caller decides about the repaint).
    bool ChangeMouseOver(bool Value);
    // FAlpha as the OnGetAlpha handler leaves it.
    Byte HandlerAlpha();
    bool TakeChanged();
    void CountDownUpdate();
    // Background and border into Arect; RoundWidth is the border width of a rounded control,
    // Frame the width of a square one's frame.
    void DrawBack(TBitmap32* Dst, const TRect& Arect, Byte AAlpha, double RoundWidth, double Frame);
    // The paint once the buffer is to be rebuilt: background, content, events.
    void RebuildBuffer(bool DesignSkin);
    void DrawDirect(TBitmap32* Dst, const TRect& Arect, const TRect& cliprect);
    void TakeBackBmp(TBitmap32* BackBuffer, const TRect& R, bool CreateBmp);
    // The parent picture from a frame control or a bound plain form into the buffer; false when
    // the parent is neither and the base has to look further.
    bool CopyFrameBack();
    // The part of a press that both bases share; Drop = the control sits in a drop-down window.
    void Press(TMouseButton Button, bool Drop);
    void Release(TMouseButton Button, Integer X, Integer Y);
    void Leave();
    void Forget(TComponent* AComponent, TOperation Operation);
    // A mouse message beyond what a scrolling parent shows of the control, passed to the parent.
    bool PassBeyondClip(TMessage& Message);
    // The frame's manager at run time; while designing, the one placed on the form; else the default.
    template <class M> M* Manager(M* FromFrame, M* Default) {
        if (Designing()) {
            if (TCustomForm* form = GetParentForm(this))
                for (Integer i = 0; i < form->ComponentCount(); ++i)
                    if (auto* m = dynamic_cast<M*>(form->Components(i))) return m;
            return Default;
        }
        return FromFrame ? FromFrame : Default;
    }
    // Notifications after which only the picture is out of date.
    static bool RepaintNotification(UINT Msg) {
        return Msg == CM_ENABLEDCHANGED || Msg == CM_TEXTCHANGED || Msg == CM_FONTCHANGED ||
               Msg == CM_COLORCHANGED;
    }

    Byte FAlpha = 255;
    double FDfactor = 1.0;
    Integer FRoundValue = 0;
    TVynFormComponent* FDDForm = nullptr;
    bool FTransparent = false;
    bool FMouseOver = false;
    bool FMouseDown = false;
    bool FMouseMoveChange = true;
    std::unique_ptr<TBitmap32> FBuffer;
    std::unique_ptr<TBitmap32> FBackBmp;
    bool FTopLayer = false;
    bool FVirtualDraw = false;
    TRect FVirtualRect{-1, -1, -1, -1};
    Integer FLockCount = 0;
    TVynHintComponent* FVynHint = nullptr;
    TVynPopupComponent* FPopupMenu = nullptr;
    TRect FCurRect{-1, -1, -1, -1};
    TRect FCurClip{-1, -1, -1, -1};
    bool FUseSvgRes = true;
    bool FHasChanged = false;
    TColor FDesignColor = clNone;
};

class TVynUIParentControl : public TVynUICommonControl<TVynUIParentControl, TCustomControl> {
public:
    explicit TVynUIParentControl(TComponent* AOwner);
    ~TVynUIParentControl() override;

    // ---- properties of the windowed base only
    bool KeepMouseOver() const { return FKeepMouseOver; }
    void SetKeepMouseOver(bool Value) { FKeepMouseOver = Value; }
    TBitmap32* BmpContent() const { return FBmpContent.get(); }
    bool HaveBorder() { return HasBorder(); }
    TVynUIDockState DockState() const { return FDockState; }
    TRect WorkRect() { return GetWorkRect(); }
    bool InNcArea() { return GetInNcArea(); }
    TRect EffectRect() const { return FEffectRect; }
    TVynEffect Effect() const { return FEffect; }
    void SetEffect(TVynEffect Value);
    TVynSkinManager* SkinManager() { return GetSkinManager(); }
    TVynColorManager* ColorManager() { return GetColorManager(); }
    bool NoActiveDropFormShowing() { return GetNoActiveDropFormShowing(); }
    bool ForcePaint() const { return FForcePaint; }

    // True when the control is drawn by its frame (or owner) into another bitmap.
    bool IsDirectDraw();

    // Slots added, in order.
    virtual void SetAlpha(Byte Value);
    virtual void SetDockState(TVynUIDockState Value);
    virtual void SetIsMouseOver(bool Value);
    virtual void SetTransparent(bool Value);
    virtual bool DrawSkinBack(TBitmap32* DstBmp, const TRect& Rect, Byte Alpha);
    virtual TRect GetWorkRect();
    virtual TVynSkinManager* GetSkinManager();
    virtual TVynColorManager* GetColorManager();
    virtual bool IsInDropForm();
    virtual Byte GetAlpha();
    virtual TColor GetBorderColor();
    virtual bool HasBorder();
    virtual void DrawBackAndBorder();
    virtual bool GetHasChanged();
    virtual void FocusChanged();
    virtual void CopyParentBack();
    virtual bool GetInNcArea();
    virtual bool GetNoActiveDropFormShowing();
    virtual void GetBackBmp(TBitmap32* BackBuffer, const TRect& R, bool CreateBmp);
    virtual void UpdateControlCanvas();
    virtual TBitmap32* GetContentBmp();
    virtual void DoHasChanged();
    virtual void CancelHasChanged();
    virtual void ShowEffect();
    virtual void StopEffect();
    virtual bool DoWithMouseWhell(TMessage& Msg);
    virtual void Restore();
    virtual void BeginUpdate();
    virtual void EndUpdate();
    virtual void DrawDirectControl(TBitmap32* DstBmp, const TRect& Arect, const TRect& cliprect);
    virtual void DrawEffectDirectControl(TBitmap32* DstBmp, const TRect& Arect, const TRect& cliprect);
    virtual void DrawControlRect(TBitmap32* DstBmp, const TRect& Arect, Byte alphavalue);

    TNotifyEvent OnEffectPaint;
    TVynVirtualTabEvent OnVirtualTab;
    TVynCanFocusEvent OnCanSetFocus;

protected:
    void Paint() override;
    void WndProc(TMessage& Message) override;
    void WMPaint(TMessage& Message) override;
    void WMEraseBkgnd(TMessage& Message) override;
    void WMNCHitTest(TMessage& Message) override;
    void CNKeyDown(TMessage& Message) override;
    void CreateParams(TCreateParams& Params) override;
    void CMCursorChanged(TMessage& Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void CMMouseEnter(TMessage& Message) override;
    void CMMouseLeave(TMessage& Message) override;
    void CMVisibleChanged(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Fills FBuffer with this control's own picture when it is missing (parents asked by children).
    void BuildOwnBuffer();

    bool FKeepMouseOver = false;
    std::unique_ptr<TBitmap32> FBmpContent;
    TVynEffect FEffect = VfeNone;
    TVynUIDockState FDockState = VdkNone;
    TRect FUpdateRect;
    bool FForcePaint = false;
    TRect FEffectRect{-1, -1, -1, -1};
};

class TVynUIGraphicControl : public TVynUICommonControl<TVynUIGraphicControl, TGraphicControl> {
public:
    explicit TVynUIGraphicControl(TComponent* AOwner);
    ~TVynUIGraphicControl() override;

    // ---- properties of the windowless base only
    bool AutoFit() const { return FAutoFit; }
    bool InCaptionArea() const { return FInCaptionRect; }
    bool HaveBorder() { return BorderSelected(); }
    TRect WorkRect();
    TVynSkinManager* SkinManager();
    TVynColorManager* ColorManager();

    bool IsDirectDraw();
    // The parent's picture under the control into the buffer.
    void CopyParentBack();

    // Slots added, in order.
    virtual void SetAlpha(Byte Value);
    virtual void SetTransparent(bool Value);
    virtual void SetAutoFit(bool Value);
    virtual void SetIsMouseOver(bool Value);
    virtual bool GetHasChanged();
    virtual Byte GetAlpha();
    virtual bool IsInDropForm();
    virtual void DrawBackAndBorder();
    virtual bool DrawSkinBack(TBitmap32* DstBmp, const TRect& Rect, Byte Alpha);
    virtual TColor GetBorderColor();
    virtual void UpdateControlCanvas();
    virtual void BeginUpdate();
    virtual void DoHasChanged();
    virtual void CancelHasChanged();
    virtual void Restore();
    virtual void EndUpdate();
    virtual void GetBackBmp(TBitmap32* BackBuffer, const TRect& R, bool CreateBmp);
    virtual void DrawDirectControl(TBitmap32* DstBmp, const TRect& Arect, const TRect& cliprect);
    virtual void DrawControlRect(TBitmap32* DstBmp, const TRect& Arect, Byte alphavalue);

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void CMMouseEnter(TMessage& Message) override;
    void CMMouseLeave(TMessage& Message) override;
    void WndProc(TMessage& Message) override;
    void CMVisibleChanged(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    bool FAutoFit = false;
    bool FInCaptionRect = false;
};

// One control of a content snapshot into Dst: R is its place there, Clip what of it may show.
// Toolkit controls draw themselves directly (their children after them); foreign ones are painted
// or printed by the system, Form's snapshot hooks around a print unless Form composes directly.
// True when the system drew into Dst: those pixels carry no alpha of their own.
bool DrawSnapshotControl(TBitmap32& Dst, TControl* C, const TRect& R, const TRect& Clip,
                         TVynFormComponent* Form);
