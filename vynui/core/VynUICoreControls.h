#pragma once
// The two bases of every visible toolkit control: a windowed one that may hold children and a
// windowless one painted on its parent. Both keep an off-screen ARGB picture of themselves and
// build it through one pipeline: parent background, own background and border, the descendant's
// content, then the copy to the screen.

#include "vynui/core/VynUICore.h"

struct TVynControlOps;

class TVynUIParentControl : public TCustomControl {
    friend struct TVynControlOps;

public:
    explicit TVynUIParentControl(TComponent* AOwner);
    ~TVynUIParentControl() override;

    // ---- properties
    Byte Alpha() { return GetAlpha(); }
    double Dfactor() const { return FDfactor; }
    void SetDfactor(double Value);
    Integer RoundValue() const { return DPIScaleSetting(FRoundValue, FDfactor); }
    void SetRoundValue(Integer Value);
    TVynFormComponent* DDForm() const { return FDDForm; }
    void SetDDForm(TVynFormComponent* Value);
    bool Transparent() const { return FTransparent; }
    bool KeepMouseOver() const { return FKeepMouseOver; }
    void SetKeepMouseOver(bool Value) { FKeepMouseOver = Value; }
    bool IsMouseOver() const { return FMouseOver; }
    bool IsMouseDown() const { return FMouseDown; }
    void SetIsMouseDown(bool Value);
    bool MouseMoveChange() const { return FMouseMoveChange; }
    void SetMouseMoveChange(bool Value) { FMouseMoveChange = Value; }
    bool HaveLoaded() const;
    TBitmap32* Buffer() const { return FBuffer.get(); }
    TBitmap32* BackBmp() const { return FBackBmp.get(); }
    TBitmap32* BmpContent() const { return FBmpContent.get(); }
    bool Locked() const { return FLockCount > 0; }
    Integer LockCount() const { return FLockCount; }
    bool HaveBorder() { return HasBorder(); }
    TVynUIDockState DockState() const { return FDockState; }
    TRect WorkRect() { return GetWorkRect(); }
    TRect CurRect() const { return FCurRect; }
    TRect CurClip() const { return FCurClip; }
    bool InNcArea() { return GetInNcArea(); }
    TRect EffectRect() const { return FEffectRect; }
    TRect VirtualRect() const { return FVirtualRect; }
    void SetVirtualRect(const TRect& Value) { FVirtualRect = Value; }
    TVynEffect Effect() const { return FEffect; }
    void SetEffect(TVynEffect Value);
    bool HasChanged() { return GetHasChanged(); }
    bool TopLayer() const { return FTopLayer; }
    void SetTopLayer(bool Value);
    TVynSkinManager* SkinManager() { return GetSkinManager(); }
    TVynColorManager* ColorManager() { return GetColorManager(); }
    bool VirtualDraw() const { return FVirtualDraw; }
    void SetVirtualDraw(bool Value) { FVirtualDraw = Value; }
    bool NoActiveDropFormShowing() { return GetNoActiveDropFormShowing(); }
    TColor DesignColor() const { return FDesignColor; }
    void SetDesignColor(TColor Value);
    TVynHintComponent* VynHint() const { return FVynHint; }
    void SetVynHint(TVynHintComponent* Value);
    TVynPopupComponent* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TVynPopupComponent* Value);
    bool UseSvgRes() const { return FUseSvgRes && FDDForm ? FDDForm->UseSvgRes() : FUseSvgRes; }
    void SetUseSvgRes(bool Value) { FUseSvgRes = Value; }
    bool ForcePaint() const { return FForcePaint; }

    // True when the control is drawn by its frame (or owner) into another bitmap.
    bool IsDirectDraw();
    // The alpha used when drawing into another bitmap.
    Byte GetCurAlpha();

    Integer GetValueByDPI(Integer Value) const { return DPIScaleSetting(Value, FDfactor); }
    double GetDValueByDPI(double Value) const { return FDfactor <= 1.0 ? Value : Value * FDfactor; }
    Integer GetFontValueByDPI(Integer Value) const;
    TRect GetRectByDPI(const TRect& R) const { return DPIScaleRect(R, FDfactor); }

    void SetParent(TWinControl* AParent) override;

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

    TNotifyEvent OnMouseHover;
    TNotifyEvent OnNeedPaint;
    TNotifyEvent OnEffectPaint;
    TVynDrawEvent OnBeforeDraw;
    TVynDrawEvent OnAfterDraw;
    TVynColorEvent OnBorderSelect;
    TVynVirtualHintEvent OnVirtualHint;
    TVynVirtualTabEvent OnVirtualTab;
    TVynVirtualMouseHoverEvent OnVirtualHover;
    TNotifyEvent OnVirtualCursorChange;
    TVynFormBmpEvent OnGetFormBmp;
    TVynUpdateRectEvent OnAskUpdateRect;
    TVynCanFocusEvent OnCanSetFocus;
    TVynPopupEvent OnPopupShow;
    TVynPopupEvent OnPopupHide;
    TNotifyEvent OnCtrlMouseDown;
    TVynAlphaEvent OnGetAlpha;
    TVynDrawModeEvent OnGetDrawMode;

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
    bool Designing() const { return (ComponentState() & csDesigning) != 0; }
    // Fills FBuffer with this control's own picture when it is missing (parents asked by children).
    void BuildOwnBuffer();

    Byte FAlpha = 255;
    double FDfactor = 1.0;
    Integer FRoundValue = 0;
    TVynFormComponent* FDDForm = nullptr;
    bool FTransparent = false;
    bool FKeepMouseOver = false;
    bool FMouseOver = false;
    bool FMouseDown = false;
    bool FMouseMoveChange = true;
    std::unique_ptr<TBitmap32> FBuffer;
    std::unique_ptr<TBitmap32> FBackBmp;
    std::unique_ptr<TBitmap32> FBmpContent;
    TVynEffect FEffect = VfeNone;
    TVynUIDockState FDockState = VdkNone;
    TRect FUpdateRect;
    bool FTopLayer = false;
    bool FVirtualDraw = false;
    TRect FVirtualRect{-1, -1, -1, -1};
    Integer FLockCount = 0;
    TVynHintComponent* FVynHint = nullptr;
    TVynPopupComponent* FPopupMenu = nullptr;
    bool FForcePaint = false;
    TRect FCurRect{-1, -1, -1, -1};
    TRect FCurClip{-1, -1, -1, -1};
    bool FUseSvgRes = true;
    TRect FEffectRect{-1, -1, -1, -1};
    bool FHasChanged = false;
    TColor FDesignColor = clNone;
};

class TVynUIGraphicControl : public TGraphicControl {
    friend struct TVynControlOps;

public:
    explicit TVynUIGraphicControl(TComponent* AOwner);
    ~TVynUIGraphicControl() override;

    Byte Alpha() { return GetAlpha(); }
    bool AutoFit() const { return FAutoFit; }
    double Dfactor() const { return FDFactor; }
    void SetDfactor(double Value);
    Integer RoundValue() const { return DPIScaleSetting(FRoundValue, FDFactor); }
    void SetRoundValue(Integer Value);
    bool Transparent() const { return FTransparent; }
    bool IsMouseOver() const { return FMouseOver; }
    bool IsMouseDown() const { return FMouseDown; }
    void SetIsMouseDown(bool Value);
    bool MouseMoveChange() const { return FMouseMoveChange; }
    void SetMouseMoveChange(bool Value) { FMouseMoveChange = Value; }
    TBitmap32* Buffer() const { return FBuffer.get(); }
    TBitmap32* BackBmp() const { return FBackBmp.get(); }
    bool InCaptionArea() const { return FInCaptionRect; }
    bool Locked() const { return FLockCount > 0; }
    Integer LockCount() const { return FLockCount; }
    bool HaveBorder();
    TRect CurRect() const { return FCurRect; }
    TRect CurClip() const { return FCurClip; }
    TColor DesignColor() const { return FDesignColor; }
    void SetDesignColor(TColor Value);
    TVynFormComponent* DDForm() const { return FDDForm; }
    void SetDDForm(TVynFormComponent* Value);
    bool UseSvgRes() const { return FUseSvgRes && FDDForm ? FDDForm->UseSvgRes() : FUseSvgRes; }
    void SetUseSvgRes(bool Value) { FUseSvgRes = Value; }
    TVynPopupComponent* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TVynPopupComponent* Value);
    TVynHintComponent* VynHint() const { return FVynHint; }
    void SetVynHint(TVynHintComponent* Value);
    bool TopLayer() const { return FTopLayer; }
    void SetTopLayer(bool Value);
    bool VirtualDraw() const { return FVirtualDraw; }
    void SetVirtualDraw(bool Value) { FVirtualDraw = Value; }
    TRect VirtualRect() const { return FVirtualRect; }
    void SetVirtualRect(const TRect& Value) { FVirtualRect = Value; }
    bool HasChanged() { return GetHasChanged(); }
    bool HaveLoaded() const;
    TRect WorkRect();
    TVynSkinManager* SkinManager();
    TVynColorManager* ColorManager();

    bool IsDirectDraw();
    Byte GetCurAlpha();
    Integer GetValueByDPI(Integer Value) const { return DPIScaleSetting(Value, FDFactor); }
    Integer GetFontValueByDPI(Integer Value) const;
    TRect GetRectByDPI(const TRect& R) const { return DPIScaleRect(R, FDFactor); }

    void SetParent(TWinControl* AParent) override;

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
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void CMMouseEnter(TMessage& Message) override;
    void CMMouseLeave(TMessage& Message) override;
    void WndProc(TMessage& Message) override;
    void CMVisibleChanged(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    bool Designing() const { return (ComponentState() & csDesigning) != 0; }
    void CopyParentBack();

    Byte FAlpha = 255;
    bool FAutoFit = false;
    double FDFactor = 1.0;
    Integer FRoundValue = 0;
    bool FTransparent = false;
    bool FMouseOver = false;
    bool FMouseDown = false;
    bool FMouseMoveChange = true;
    std::unique_ptr<TBitmap32> FBuffer;
    std::unique_ptr<TBitmap32> FBackBmp;
    bool FInCaptionRect = false;
    Integer FLockCount = 0;
    TRect FCurRect{-1, -1, -1, -1};
    TRect FCurClip{-1, -1, -1, -1};
    TColor FDesignColor = clNone;
    TVynFormComponent* FDDForm = nullptr;
    bool FUseSvgRes = true;
    TVynPopupComponent* FPopupMenu = nullptr;
    TVynHintComponent* FVynHint = nullptr;
    bool FTopLayer = false;
    bool FVirtualDraw = false;
    TRect FVirtualRect{-1, -1, -1, -1};
    bool FHasChanged = false;
};
