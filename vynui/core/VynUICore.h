#pragma once
// The window-level side of the toolkit: the abstract form component that drives one window (its
// look, managers, scale factor and services to bound controls), the bases of the non-visual
// components, the skin-set bases, the small setting objects a form component publishes, and the two
// frame containers whose pictures the form component composes.

#include "platform/gfx/GR32.h"
#include "platform/ui/Forms.h"
#include "vynui/core/VynUIType.h"

#include <algorithm>
#include <functional>
#include <memory>

class TVynSkinManager;
class TVynColorManager;
class TVynCaptionHintManager;
class TVynUIBaseFrameControl;
class TVynDDFrame;

enum TVynFormShowStyle : Byte {
    VfsNone,
    VfsFade,
    VfsZoom,
    VfsZoomInOut,
    VfsWarpingLeft,
    VfsBloat,
    VfsJump,
    VfsBlendScroll,
    VfsBlendScrollRight,
    VfsSpring,
    VfsSliderLeft,
    VfsSliderTop,
    VfsSliderRight,
    VfsSliderBottom,
    VfsPushLeft,
    VfsPushTop,
    VfsPushRight,
    VfsPushBottom
};

// How a control or frame shows itself; the effects themselves live with the transfer effects.
enum TVynEffect : Byte {
    VfeNone,
    VfeUnrollLeft,
    VFeUnrollRight,
    VfeUnrollTop,
    VFeUnrollBottom,
    VfePushLeft,
    VfePushRight,
    VfePushTop,
    VfePushBottom,
    VfeSlideLeft,
    VfeSlideRight,
    VfeSlideTop,
    VfeSlideBottom,
    VfePivotTopLeft,
    VfePivotBottomLeft,
    VfePivotTopRight,
    VfePivotBottomRight,
    VfeFade,
    VfeRectShred,
    VfeClockwise,
    VfeRandomSquares,
    VfeRectRotational,
    VfeTriangleShred,
    SpeckleAppearRight,
    SpeckleAppearLeft,
    SpeckleAppearBottom,
    SpeckleAppearTop
};

using TVynUIFrameDrawEvent = std::function<void(TObject* Sender, TBitmap32* DstBmp)>;

// ---- the form component -------------------------------------------------------------------------

// One per window. The base stores its settings and answers the harmless defaults; everything that
// needs a real window frame is abstract and raises EAbstractError until a descendant provides it.
class TVynFormComponent : public TComponent {
public:
    explicit TVynFormComponent(TComponent* AOwner);
    ~TVynFormComponent() override;

    bool IsDirectUI() const { return FIsDirectUI; }
    void SetIsDirectUI(bool Value) { FIsDirectUI = Value; }
    bool Minimized() { return GetIsMinimized(); }
    bool IsLock() { return GetIsLock(); }
    HWND PopupHandle() { return GetPopupHandle(); }
    TRect CaptionRect() {
        TRect r;
        GetCaptionRect(r);
        return r;
    }
    TVynSkinManager* SkinManager() { return GetSkinManager(); }
    TVynColorManager* ColorManager() const { return FColorManager; }
    TVynCaptionHintManager* CaptionHintManager() const { return FCaptionHintManager; }
    double Dfactor() const { return FDFactor; }
    bool Sizeable() const { return FSizeable; }
    bool CanDock() const { return FCanDock; }
    void SetCanDock(bool Value) { FCanDock = Value; }
    TCustomForm* ParentForm() { return GetParentForm(); }
    bool UseSvgRes() const { return FUseSvgRes; }
    TVynFormShowStyle ShowStyle() const { return FShowStyle; }
    TVynFormShowStyle HideStyle() const { return FHideStyle; }
    Integer ShowTime() const { return FShowTime; }
    Integer HideTime() const { return FHideTime; }
    bool DitherEffect() const { return FDitherEffect; }

    // Slots, in order.
    virtual void CtrlSnapShot(TControl* ACtrl, TBitmap32* Snapshot);
    virtual void FormSnapShot(TControl* control, TBitmap32* bitmap);
    virtual bool GetIsLock();
    virtual HWND GetPopupHandle();
    virtual void GetCaptionRect(TRect& R);
    virtual void SetUseSvgRes(bool Value);
    virtual void FrameNotify(TVynUIBaseFrameControl* AFrame);
    virtual void RePaintForm();
    virtual void SetGetControlBack();
    virtual TRect GetClientRect(TControl* ACtrl);
    virtual TBitmap32* GetBuffer();
    virtual TRect GetWorkRect();
    virtual TBitmap32* GetImgBack();
    virtual void DoFramePaint(TVynUIBaseFrameControl* AFrame);
    virtual TPoint NormalizePoint(const TPoint& Pt);
    virtual void BindControl(TControl* AControl);
    virtual void UpdateCaptionBtnHint();
    virtual void UpdateTopLayer(TControl* ACtrl, bool IsTop);
    virtual TVynSkinManager* GetSkinManager();
    virtual TCustomForm* GetParentForm();
    virtual bool DoWithShortCut(TMessage& msg);
    virtual bool DoWithMouseWhell(TMessage& msg);
    virtual Integer GetValueByDPI(Integer Value);
    // Fractional design values scale before rounding (1.5 at 1.5 gives 2, not 1).
    virtual Integer GetValueByDPI(double Value);
    virtual Integer GetFontValueByDPI(Integer Value);
    virtual TRect GetRectByDPI(const TRect& R);
    virtual void SetSizeAble(bool Value);
    virtual void SetSkinManager(TVynSkinManager* Value);
    virtual void SetColorManaer(TVynColorManager* Value);
    virtual void SetCaptionHintManager(TVynCaptionHintManager* Value);
    virtual bool GetIsMinimized();
    virtual void DoCaptionChange();
    virtual void InitFrame(TVynUIBaseFrameControl* AForm);
    virtual void ActiveCaptionHint(const TPoint& Pt, const String& Hinfo);
    virtual void HideCaptionHint();
    virtual void UpdateFormCaption();
    virtual void Lock();
    virtual void UnLock();
    virtual void SetFrameControlDpi(TVynUIBaseFrameControl* AForm);
    virtual bool IsMenuShow();
    virtual void MenuShow(HWND MHandle);
    virtual void MenuClose(HWND Mhandle);
    virtual void CtrlMouseDown(TControl* Actrl);
    virtual void AskFormUpdateRect(const TRect& ARect);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

    TVynSkinManager* FSkinManager = nullptr;
    TVynColorManager* FColorManager = nullptr;
    TVynCaptionHintManager* FCaptionHintManager = nullptr;
    bool FIsDirectUI = false;
    bool FSizeable = false;
    bool FCanDock = false;
    double FDFactor = 1.0;
    TVynFormShowStyle FShowStyle = VfsNone;
    TVynFormShowStyle FHideStyle = VfsNone;
    Integer FShowTime = 300;
    Integer FHideTime = 300;
    bool FDitherEffect = false;
    bool FUseSvgRes = true;
};

// ---- non-visual components ------------------------------------------------------------------------

// Base of the popup menu, the hint component and the SVG control: what a form component binds
// besides its controls.
class TVynNonVisComponent : public TComponent {
public:
    explicit TVynNonVisComponent(TComponent* AOwner);
    ~TVynNonVisComponent() override;

    TVynFormComponent* DDForm() const { return FDDForm; }
    // The form component sets itself here when it starts; null unbinds.
    void SetDDForm(TVynFormComponent* Value);
    TVynFormShowStyle ShowStyle() const { return FShowStyle; }
    void SetShowStyle(TVynFormShowStyle Value) { FShowStyle = Value; }
    TVynFormShowStyle HideStyle() const { return FHideStyle; }
    void SetHideStyle(TVynFormShowStyle Value) { FHideStyle = Value; }
    Integer ShowTime() const { return FShowTime; }
    void SetShowTime(Integer Value) { FShowTime = Value; }
    Integer HideTime() const { return FHideTime; }
    void SetHideTime(Integer Value) { FHideTime = Value; }
    // The bound form component's choice wins over our own.
    bool UseSvgRes() const { return FDDForm ? FDDForm->UseSvgRes() : FUseSvgRes; }
    void SetUseSvgRes(bool Value) { FUseSvgRes = Value; }

    // Slots, in order.
    virtual TVynSkinManager* GetSkinManager();
    virtual double GetDFactor();
    virtual bool DoWithShortCut(TMessage& msg);
    virtual bool DoWithMouseWhell(TMessage& Msg);
    virtual void DoDPIChange(Integer olddpi, Integer newdpi);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

    TVynFormComponent* FDDForm = nullptr;
    TVynFormShowStyle FHideStyle = VfsNone;
    TVynFormShowStyle FShowStyle = VfsNone;
    Integer FShowTime = 300;
    Integer FHideTime = 300;
    bool FUseSvgRes = true;
};

class TVynPopupComponent : public TVynNonVisComponent {
public:
    explicit TVynPopupComponent(TComponent* AOwner) : TVynNonVisComponent(AOwner) {}

    TComponent* PopupComponent() const { return FPopupComponent; }
    bool MenuShowing() const { return FMenuShowing; }
    // Remembers who asked and pops up at the screen point without taking the focus.
    void DoPopup(TComponent* AComponent, Integer X, Integer Y);
    virtual void Popup(Integer x, Integer y, bool GetFocus);

    TVynPopupEvent OnPopupShow;
    TVynPopupEvent OnPopupHide;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

    TComponent* FPopupComponent = nullptr;
    bool FMenuShowing = false;
};

class TVynHintComponent : public TVynNonVisComponent {
public:
    explicit TVynHintComponent(TComponent* AOwner) : TVynNonVisComponent(AOwner) {}

    bool Active() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }
    virtual void HideCtrlHint(TControl* control);
    virtual void ShowCtrlHint(TControl* control, const String& hint);

protected:
    bool FActive = true;
};

// Where designing controls find their skin manager.
class TVynSkinSetComponent : public TComponent {
public:
    explicit TVynSkinSetComponent(TComponent* AOwner) : TComponent(AOwner) {}
    ~TVynSkinSetComponent() override;

    TVynSkinManager* SkinManager() const { return FSkinManager; }
    void SetSkinManager(TVynSkinManager* Value);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

    TVynSkinManager* FSkinManager = nullptr;
};

// ---- skin-set bases -----------------------------------------------------------------------------

class TVynBaseSkinSet : public TPersistent {
public:
    explicit TVynBaseSkinSet(TControl* AOwner) : FOwner(AOwner) {}
    TControl* Owner() const { return FOwner; }

protected:
    TControl* FOwner;
};

class TVynBaseNoVisSkinSet : public TPersistent {
public:
    explicit TVynBaseNoVisSkinSet(TComponent* AOwner) : FOwner(AOwner) {}
    TComponent* Owner() const { return FOwner; }

protected:
    TComponent* FOwner;
};

// ---- setting objects of the form component ------------------------------------------------------

class TVynFormSkinSet : public TPersistent {
public:
    explicit TVynFormSkinSet(TVynFormComponent* AOwner) : FOwner(AOwner) {}

    TVynSkinOrder Back() const { return FBack; }
    void SetBack(TVynSkinOrder Value) { SetRepaint(FBack, Value); }
    TVynSkinOrder Form() const { return FForm; }
    void SetForm(TVynSkinOrder Value) { SetRepaint(FForm, Value); }
    TVynSkinOrder Logo() const { return FLogo; }
    void SetLogo(TVynSkinOrder Value) { SetCaption(FLogo, Value); }
    TVynSkinOrder Caption() const { return FCaption; }
    void SetCaption(TVynSkinOrder Value) { SetCaption(FCaption, Value); }
    TVynSkinOrder BtnMin() const { return FBtnMin; }
    void SetBtnMin(TVynSkinOrder Value) { SetCaption(FBtnMin, Value); }
    TVynSkinOrder BtnMax() const { return FBtnMax; }
    void SetBtnMax(TVynSkinOrder Value) { SetCaption(FBtnMax, Value); }
    TVynSkinOrder BtnRestore() const { return FBtnRestore; }
    void SetBtnRestore(TVynSkinOrder Value) { SetCaption(FBtnRestore, Value); }
    TVynSkinOrder BtnClose() const { return FBtnClose; }
    void SetBtnClose(TVynSkinOrder Value) { SetCaption(FBtnClose, Value); }
    TVynSkinOrder BtnMenu() const { return FBtnMenu; }
    void SetBtnMenu(TVynSkinOrder Value) { SetCaption(FBtnMenu, Value); }
    TVynSkinOrder BtnTheme() const { return FBtnTheme; }
    void SetBtnTheme(TVynSkinOrder Value) { SetCaption(FBtnTheme, Value); }

    void Assign(TPersistent* Source) override;

private:
    void SetRepaint(TVynSkinOrder& F, TVynSkinOrder Value);
    void SetCaption(TVynSkinOrder& F, TVynSkinOrder Value);

    TVynFormComponent* FOwner;
    TVynSkinOrder FBack = -1, FForm = -1, FBtnMin = -1, FBtnClose = -1, FBtnMax = -1, FBtnMenu = -1,
                  FBtnRestore = -1, FBtnTheme = -1, FLogo = -1, FCaption = -1;
};

class TVynCaptionSet : public TPersistent {
public:
    explicit TVynCaptionSet(TVynFormComponent* AOwner);
    ~TVynCaptionSet() override;

    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont& Value);
    // 0 while hidden; scaled only above a factor of 1.0.
    Integer Height() const;
    void SetHeight(Integer Value);
    Integer DefHeight() const { return FHeight; }
    Integer OffSetX() const { return DPIScaleSetting(FOffSetX, DFactor()); }
    void SetOffSetX(Integer Value);
    Integer OffSetY() const { return DPIScaleSetting(FOffSetY, DFactor()); }
    void SetOffSetY(Integer Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    double DFactor() const { return FOwner ? FOwner->Dfactor() : 1.0; }

    void Assign(TPersistent* Source) override;

private:
    TVynFormComponent* FOwner;
    std::unique_ptr<TFont> FFont;
    Integer FOffSetX = 4;
    Integer FOffSetY = 0;
    Integer FHeight = 32;
    bool FVisible = true;
};

class TVynLogoSet : public TPersistent {
public:
    explicit TVynLogoSet(TVynFormComponent* AOwner) : FOwner(AOwner) {}

    const String& Hint() const { return FHint; }
    void SetHint(const String& Value) { FHint = Value; }
    Integer OffSetX() const { return DPIScaleSetting(FOffSetX, Dfactor()); }
    void SetOffSetX(Integer Value);
    Integer OffSetY() const { return DPIScaleSetting(FOffSetY, Dfactor()); }
    void SetOffSetY(Integer Value);
    double Dfactor() const { return FOwner ? FOwner->Dfactor() : 1.0; }

    void Assign(TPersistent* Source) override;

private:
    TVynFormComponent* FOwner;
    Integer FOffSetX = 4;
    Integer FOffSetY = 0;
    String FHint;
};

class TFormBtnConfig : public TPersistent {
public:
    explicit TFormBtnConfig(TVynFormComponent* AOwner) : FOwner(AOwner) {}

    Integer Margin() const { return DPIScaleSetting(FMargin, DFactor()); }
    void SetMargin(Integer Value);
    Integer TopFix() const { return DPIScaleSetting(FTopFix, DFactor()); }
    void SetTopFix(Integer Value);
    Integer RightFix() const { return DPIScaleSetting(FRightFix, DFactor()); }
    void SetRightFix(Integer Value);
    double DFactor() const { return FOwner ? FOwner->Dfactor() : 1.0; }

    void Assign(TPersistent* Source) override;

private:
    void Set(Integer& F, Integer Value);

    TVynFormComponent* FOwner;
    Integer FMargin = 4;
    Integer FTopFix = 0;
    Integer FRightFix = 2;
};

class TVynSizeFixer : public TPersistent {
public:
    Integer MinWidth() const { return FMinWidth; }
    void SetMinWidth(Integer Value) { FMinWidth = Value; }
    Integer MinHeight() const { return FMinHeight; }
    void SetMinHeight(Integer Value) { FMinHeight = Value; }
    Integer MaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(Integer Value) { FMaxWidth = Value; }
    Integer MaxHeight() const { return FMaxHeight; }
    void SetMaxHeight(Integer Value) { FMaxHeight = Value; }
    bool Vaild() const { return FMinWidth > 0 || FMinHeight > 0 || FMaxWidth > 0 || FMaxHeight > 0; }

    void Assign(TPersistent* Source) override;

private:
    Integer FMinWidth = 0, FMinHeight = 0, FMaxWidth = 0, FMaxHeight = 0;
};

// ---- frames -------------------------------------------------------------------------------------

// A borderless child form hosting toolkit controls; its form component composes it.
class TVynUIBaseFrameControl : public TForm {
public:
    explicit TVynUIBaseFrameControl(TVynFormComponent* Aowner);
    ~TVynUIBaseFrameControl() override;

    void* Data() const { return FData; }
    void SetData(void* Value) { FData = Value; }
    TVynEffect Effect() const { return FEffect; }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    Byte Alpha() const { return FAlpha; }
    void SetAlpha(Byte Value) { FAlpha = Value; }
    TBitmap32* Buffer() { return GetBuffer(); }
    TBitmap32* BmpContent() const { return FBmpContent.get(); }
    TBitmap32* BmpPrv() const { return FBmpPrv.get(); }
    double Dfactor() const;
    TVynFormComponent* DDForm() const { return FDDForm; }
    // The form component that drives the frame; it is forgotten when it goes first.
    void SetDDForm(TVynFormComponent* Value);
    bool TopLayer() const { return FTopLayer; }
    void SetTopLayer(bool Value);
    TRect WorkRect() { return GetWorkRect(); }
    TRect CurClip() { return GetCurClip(); }
    TRect ClipRect() { return GetClipRect(); }
    bool CanDraw() { return GetCanDraw(); }
    bool VirtualFrame() { return GetVirtualFrame(); }

    TBitmap32* GetBuffer();
    // Values are left alone up to a factor of 1.0; above it scaled and rounded halves to even.
    Integer GetValueByDPI(Integer Value) const { return DPIScaleSetting(Value, Dfactor()); }
    Integer GetValueByDPI(double Value) const { return DPIScale(Value, std::max(Dfactor(), 1.0)); }
    Integer GetFontValueByDPI(Integer Value) const;
    TRect GetRectByDPI(const TRect& R) const { return DPIScaleRect(R, Dfactor()); }
    // Shows the frame, through an effect when one is given.
    void ShowByEffect(TVynEffect Aeffect, TBitmap32* AprvBmp);
    void SetParent(TWinControl* AParent) override;
    bool TopLevelWindow() const override { return Parent() == nullptr; }

    // Slots added, in order.
    virtual bool GetCanDraw();
    virtual void SetEffect(TVynEffect Value);
    virtual TRect GetWorkRect();
    virtual TRect GetCurClip();
    virtual TRect GetPosInParent();
    virtual TRect GetClipRect();
    virtual void CapturePrevious();
    virtual TBitmap32* GetContentBmp();
    virtual void BuildBuffer();
    virtual bool GetVirtualFrame();
    virtual void NotifyFormComponent();
    virtual void Create();
    virtual void DoFrameEffect();
    virtual void StopFrameEffect();

    TVynUIFrameDrawEvent OnBeforeDraw;
    TVynUIFrameDrawEvent OnAfterDraw;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Paint() override;
    void WndProc(TMessage& Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void CreateParams(TCreateParams& Params) override;
    // The picture under the frame from its parent's or the form component's buffer; false when
    // neither has one, and the parent must paint itself.
    bool CopyPictureUnder();

    TVynFormComponent* FDDForm;
    std::unique_ptr<TBitmap32> FBuffer;
    bool FTopLayer = false;
    Byte FAlpha = 255;
    void* FData = nullptr;
    bool FTransparent = true;
    TVynEffect FEffect = VfeNone;
    std::unique_ptr<TBitmap32> FBmpPrv;
    std::unique_ptr<TBitmap32> FBmpContent;
};

// A windowed container whose painting the form component does.
class TVynDDFrame : public TCustomControl {
public:
    explicit TVynDDFrame(TComponent* AOwner);
    ~TVynDDFrame() override;

    TVynFormComponent* DDForm() const { return FDDForm; }
    void SetDDForm(TVynFormComponent* Value) { FDDForm = Value; }
    TBitmap32* Buffer() const { return FBuffer.get(); }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    Byte Alpha() const { return FAlpha; }
    void SetAlpha(Byte Value);
    TBitmap32* ImgMask() const { return FImgMask.get(); }
    // Copies the picture.
    void SetImgMask(const TBitmap32* Value);
    TVynUIRect* MaskPadding() const { return FMaskPadding.get(); }

protected:
    void WndProc(TMessage& Message) override;

    TVynFormComponent* FDDForm = nullptr;
    std::unique_ptr<TBitmap32> FBuffer;
    TColor FColor = clNone;
    Byte FAlpha = 255;
    std::unique_ptr<TBitmap32> FImgMask;
    std::unique_ptr<TVynUIRect> FMaskPadding;
};

// The form component that binds the components of AOwner's form, when there is one.
TVynFormComponent* FindFormComponent(TComponent* AOwner);

#include "vynui/core/VynUICoreControls.h"
