#pragma once
// The standard form frame: the component a form drops on itself to get the toolkit's look. It is
// the form's host for the toolkit (the controls' DDForm, the DPI factor and the scaling rules, the
// client background the controls copy, the one popup open on the form). Active, it also takes the
// form's frame over: the window loses its native caption and border, and the component draws the
// caption bar (logo, title, caption buttons), the border and the background itself, hit-tests the
// frame with 5-pixel grips and shows the caption hints.
//
// The pictures are drawn in VynStdFormPaint.cpp, everything else in VynStdForm.cpp.
//
// Build the form between BeginLoading and EndLoading: the frame starts in Loaded (the DPI factor,
// the takeover when Active, the binding of the controls). The popup messages the frame posts to
// the popup open on the form are VYN_CLOSEPOPUP1, VYN_CLOSEPOPUP2, VYN_CLOSEPOPUPMOUSE and
// VYN_CLOSEPOPUP4 (vynui/core/VynUIType.h).

#include "vynui/core/VynUICore.h"
#include "vynui/form/VynAnimate.h"

#include <memory>
#include <vector>

class TVynStdForm;
class TVynStdCaptionBar;
class TVynFormEffecter;
class TVynSkinItem;
class TTimer;

// ---- caption buttons ----------------------------------------------------------------------------

// Caption element codes besides the buttons' own (101 to 106, VynCaptionHintManager.h).
constexpr Integer VynCodeLogo = 107;
constexpr Integer VynCodeTitle = 108;

class TVynCaptionBtn : public TPersistent {
public:
    explicit TVynCaptionBtn(TVynStdForm* AOwner);

    // From the owner's caption hint manager; empty without one.
    String Hint() const;
    Integer BtnStateCount() const { return FBtnStateCount; }
    void SetBtnStateCount(Integer Value) { FBtnStateCount = Value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    TVynUIFormBtn BtnType() const { return FBtnType; }
    void SetBtnType(TVynUIFormBtn Value) { FBtnType = Value; }
    // Window coordinates, as last laid out.
    const TRect& BtnRect() const { return FBtnRect; }
    void SetBtnRect(const TRect& Value) { FBtnRect = Value; }
    Integer BtnResult() const { return FBtnResult; }
    void SetBtnResult(Integer Value) { FBtnResult = Value; }
    // The skin item's design size, 46 x 30 for the built-in picture (which has four states), both
    // scaled above a factor of 1.0.
    Integer BtnWidth();
    Integer BtnHeight() const;
    // The skin item the button draws, or null for the built-in picture.
    TVynSkinItem* SkinItem() const;
    // The built-in picture strip of this button.
    TBitmap32* BuiltinImage() const;

private:
    TVynStdForm* FOwner;
    Integer FBtnStateCount = 3;
    TRect FBtnRect;
    bool FVisible = true;
    bool FEnabled = true;
    Integer FBtnResult = -1;
    TVynUIFormBtn FBtnType = WbiClose;
};

// ---- border and caption hint --------------------------------------------------------------------

class TVynBorderSetting : public TPersistent {
public:
    explicit TVynBorderSetting(TVynStdForm* AOwner);
    ~TVynBorderSetting() override;

    // The four widths in design pixels.
    TVynUIRect* Border() const { return FBorder.get(); }
    bool ShowNotDWM() const { return FShowNotDWM; }
    void SetShowNotDWM(bool Value) { FShowNotDWM = Value; }
    // Each width x the owner's factor, truncated, above a factor of 1.0; as stored otherwise.
    TRect GetBorderSize() const;

    void Assign(TPersistent* Source) override;

private:
    TVynStdForm* FOwner;
    std::unique_ptr<TVynUIRect> FBorder;
    bool FShowNotDWM = true;
};

// The caption's hint: it appears 500 ms after it was asked for and goes 1500 ms after it appeared.
class TVynNcHintWnd : public THintWindow {
public:
    explicit TVynNcHintWnd(TComponent* AOwner);
    ~TVynNcHintWnd() override;

    // Pt: the screen point the hint hangs from (its top centre).
    void ActivateHint_(const TPoint& pt, const String& AHint);
    void HideHint();
    const TRect& HintRect() const { return FRect; }
    const String& HintText() const { return FString; }

private:
    TRect FRect;
    String FString;
    std::unique_ptr<TTimer> FShowTimer;
    std::unique_ptr<TTimer> FHideTimer;
};

// ---- the standard form ----------------------------------------------------------------------------

using TVynStdFormCaptionBtnDrawEvent = std::function<void(TObject* Sender, TBitmap32* DstBmp, TVynCaptionBtn* Btn)>;

class TVynStdForm : public TVynFormComponent {
public:
    // AOwner must be a form: EInvalidOperation otherwise.
    explicit TVynStdForm(TComponent* AOwner);
    ~TVynStdForm() override;

    // ---- published
    bool Active() const { return FActive; }
    // Takes the frame over or gives it back at once (while loading, Loaded takes it over).
    void SetActive(bool Value);
    bool TopMost() const { return FTopMost; }
    void SetTopMost(bool Value);
    TVynPopupComponent* BtnPopupMenu() const { return FBtnPopupMenu; }
    void SetBtnPopupMenu(TVynPopupComponent* Value);
    const String& Caption() const { return FCaption; }
    void SetCaption(const String& Value);
    TFormBtnConfig* BtnConfig() const { return FBtnConfig.get(); }
    TVynBorderSetting* BorderSet() const { return FBorderSet.get(); }
    TVynFormSkinSet* SkinSet() const { return FSkinSet.get(); }
    TVynCaptionSet* CaptionSet() const { return FCaptionSet.get(); }
    TVynLogoSet* LogoSet() const { return FLogoSet.get(); }
    TVynSizeFixer* FixSize() const { return FFixSize.get(); }
    TVynUIFormBtns FormBtns() const { return FFormBtns; }
    void SetFormBtns(TVynUIFormBtns Value);
    TVynStdCaptionBar* CaptionBar() const { return FCaptionBar; }
    void SetCaptionBar(TVynStdCaptionBar* Value);
    void SetDitherEffect(bool Value) { FDitherEffect = Value; }
    void SetShowStyle(TVynFormShowStyle Value) { FShowStyle = Value; }
    void SetHideStyle(TVynFormShowStyle Value) { FHideStyle = Value; }
    void SetShowTime(Integer Value) { FShowTime = Value; }
    void SetHideTime(Integer Value) { FHideTime = Value; }

    // ---- public
    bool NeedReDraw() const { return FNeedReDraw; }
    void SetNeedReDraw(bool Value) { FNeedReDraw = Value; }
    const TRect& LogoRect() const { return FLogoRect; }
    const TRect& TitleRect() const { return FTitleRect; }
    bool FullScreen() const { return FFullScreen; }
    void SetFullScreen(bool Value);
    bool DesktopApp() const { return FDesktopApp; }
    void SetDesktopApp(bool Value);

    // What the frame last laid out and tracks (window coordinates).
    const std::vector<std::unique_ptr<TVynCaptionBtn>>& BtnList() const { return FBtnList; }
    TVynCaptionBtn* BtnOfCode(Integer Code) const;
    Integer CaptionBtnLeft() const { return FCaptionBtnLeft; }
    Integer NcMoveAt() const { return FNcMoveAt; }
    Integer NcMouseDownAt() const { return FNcMouseDownAt; }
    bool NeedShowCaptionHint() const { return FNeedShowCaptionHint; }
    bool CaptionActive() const { return FCaptionActive; }
    const TRect& BorderSize() const { return FBorderSize; }
    TVynNcHintWnd* HintWnd() const { return FHintWnd.get(); }
    TBitmap32* BackNC() const { return FBackNC.get(); }
    TVynNoActiveForm* MaskForm() const { return FMaskForm; }
    TVynUIParentControl* DockCtrl() const { return FDockCtrl; }
    // The frame's hit test of a window point: the hit code, and in Element the caption element
    // under it (101 to 108) or -1.
    LRESULT HitTest(TPoint WindowPt, Integer& Element);

    // ---- operations
    void HideForm();
    // The close button's action.
    void CloseForm();
    void CloseForm(TVynFormShowStyle AHideStyle);
    // The runner of the show and hide effects. A host may hand the form one of its own (another
    // clock, say); the form sets its handlers.
    TVynFormEffecter* Effecter() const { return FEffecter.get(); }
    void SetEffecter(std::unique_ptr<TVynFormEffecter> Value);
    // A show or hide effect runs.
    bool EffectRunning() const;
    void UpdateCaptionBtn(TVynUIFormBtn BtnType);
    void UpdateFrameControls();
    bool DockForm(TVynUIParentControl* DstControl);
    // ARect empty: back to the bounds the window had before it docked.
    void UnDockForm(const TRect& ARect);
    void ShowMaskForm(TColor Acolor, Integer Alpha);
    void CloseMaskForm();
    // The form as the screen shows it, into ABmp (resized to the form).
    void GetFormSnapShot(TBitmap32* ABmp);

    // ---- the form component's slots
    void CtrlSnapShot(TControl* ACtrl, TBitmap32* Snapshot) override;
    void FormSnapShot(TControl* control, TBitmap32* bitmap) override;
    bool GetIsLock() override { return FWinLock; }
    HWND GetPopupHandle() override { return FMenuHandle; }
    void GetCaptionRect(TRect& R) override { R = FCaptionRect; }
    void RePaintForm() override;
    void SetGetControlBack() override {}
    TRect GetClientRect(TControl* ACtrl) override;
    TBitmap32* GetBuffer() override;
    TRect GetWorkRect() override;
    TBitmap32* GetImgBack() override { return FBackClient.get(); }
    void DoFramePaint(TVynUIBaseFrameControl* AFrame) override {}
    TPoint NormalizePoint(const TPoint& Pt) override { return Pt; }
    void BindControl(TControl* AControl) override {}
    void UpdateCaptionBtnHint() override {}
    void UpdateTopLayer(TControl* ACtrl, bool IsTop) override {}
    TCustomForm* GetParentForm() override { return FParentForm; }
    bool DoWithShortCut(TMessage& msg) override;
    bool DoWithMouseWhell(TMessage& msg) override;
    // Value x DFactor, rounded halves to even.
    Integer GetValueByDPI(Integer Value) override;
    Integer GetValueByDPI(double Value) override;
    Integer GetFontValueByDPI(Integer Value) override;
    TRect GetRectByDPI(const TRect& R) override;
    void SetSizeAble(bool Value) override;
    void SetSkinManager(TVynSkinManager* Value) override;
    bool GetIsMinimized() override;
    void DoCaptionChange() override;
    void InitFrame(TVynUIBaseFrameControl* AForm) override;
    // Pt in window coordinates less the borders; (-1, -1) hangs the hint under the pointer.
    void ActiveCaptionHint(const TPoint& Pt, const String& Hinfo) override;
    void HideCaptionHint() override;
    void UpdateFormCaption() override;
    void Lock() override;
    void UnLock() override;
    void SetFrameControlDpi(TVynUIBaseFrameControl* AForm) override;
    bool IsMenuShow() override { return FMenuHandle != nullptr; }
    void MenuShow(HWND MHandle) override;
    void MenuClose(HWND Mhandle) override;
    void CtrlMouseDown(TControl* Actrl) override;
    void AskFormUpdateRect(const TRect& ARect) override;
    // The non-client paint.
    virtual void DoNcPaint();
    // A paint request while a show or hide effect draws the window as a layered picture.
    virtual void DoPaint();

    // ---- events
    TVynDrawEvent OnVynFormPaint;
    TVynDrawEvent OnVynCaptionPaint;
    TVynDrawEvent OnVynAfterCaptionPaint;
    TVynStdFormCaptionBtnDrawEvent OnCaptionBtnAfterDraw;
    TNotifyEvent OnBtnMenuClick;
    TNotifyEvent OnBtnSkinClick;
    TVynColorEvent OnFormGetColor;
    TVynColorEvent OnCaptionGetColor;
    TVynColorEvent OnBorderGetColor;
    TVynFontEvent OnCaptionFontSelect;
    TNotifyEvent OnDpiChange;
    TVynFormDockEvent OnDockForm;
    TVynFormDockEvent OnUnDockForm;
    TNotifyEvent OnStartDock;
    TVynStdCtrlSnapShotEvent OnAfterCtrlSnapShot;
    TVynStdCtrlSnapShotEvent OnBeforeCtrlSnapShot;

protected:
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    // The light procedure installed at creation, until the frame is taken over or given back.
    void EarlyWndProc(TMessage& M);
    // The procedure of a taken-over frame.
    void FrameWndProc(TMessage& M);

    bool FCallOld = true;

private:
    friend class TVynCaptionBtn;
    friend class TVynStdCaptionBar;

    bool Working() const; // outside design and loading
    HWND FormHandle() const;
    void CreateCaptionBtns();
    void TakeOverFrame(bool AdjustHeight);
    void GiveBackFrame();
    void ApplyFrameStyle();
    void RecalcFrame();
    void NcRepaint();
    bool IsMaximized() const;
    TRect ClientInWindow() const;
    TPoint ScreenToWindow(TPoint Screen) const;
    TRect WindowRectOnScreen() const;
    // The caption buttons' codes, by list index.
    static Integer CodeOf(size_t Index) { return Integer(101 + Index); }
    TVynSkinItem* SkinItemAt(TVynSkinOrder Index) const;

    // Non-client handling.
    void CalcNcSize(TNCCalcSizeParams& P);
    LRESULT NcHitTestMessage(TPoint Screen);
    void GetMinMaxInfo(TMinMaxInfo& MM);
    void NcMouseMove(TMessage& M);
    void NcLButtonDown(TMessage& M);
    void NcLButtonUp(TMessage& M);
    void NcLButtonDblClk(TMessage& M);
    void NcRButton(TMessage& M, bool Down);
    void NcMouseLeave();
    void ButtonAction(Integer Code);
    void ChooseHint(Integer Element, TPoint WindowPt);
    TShiftState NcShift() const;
    void Activated(bool Active);
    void NcActivate(bool Active);
    void DpiChanged(Integer Dpi);
    void SetFactor(double NewFactor);

    // Painting.
    void DrawCaption();
    void DrawCaptionBack();
    void DrawLogo();
    void DrawCaptionBtns();
    void DrawTitle();
    void DrawBorder();
    void BuildClientBack();
    bool EraseBackground(HDC DC);

    // Binding and scaling.
    void BindControls(TWinControl* Parent);
    void PushFactor(TWinControl* Parent, double Factor);
    void PushFactorToComponents(TComponent* Owner, double OldFactor, double NewFactor);

    // Effects, docking.
    bool LayerWindow() const;
    void StartEntrance();
    // The hide effect for a hide (Closing false) or a close; false when the caller is to hide or
    // close at once.
    bool StartExit(bool Closing);
    void ComposeFormPicture(TBitmap32& FormBmp);
    void EntranceEnded();
    // The form's containers with an effect of their own around the form's: At the entrance's
    // start the visible ones are hidden and unbound (Leave), at its end the hidden unbound ones
    // come back (Return) and play theirs; an exit stops the running ones (Stop).
    enum class TCtrlEffects { Leave, Return, Stop };
    void EffectControls(TWinControl* Parent, TCtrlEffects What);
    // The same for a frame control: hidden and unbound, bound again and shown with its effect.
    void EffectFrame(TVynUIBaseFrameControl* Frame, TCtrlEffects What);
    // The non-client picture into FBackNC at window size.
    void BuildNcBack();
    void StartShake();
    void StopShake();
    void DockingMove();
    void CompleteDock();
    bool IsDocked() const;
    bool PointOnDockEdge(TPoint Screen);

    String FCaption;
    bool FActive = true;
    bool FCanShadow = false;
    std::unique_ptr<TVynCaptionSet> FCaptionSet;
    std::unique_ptr<TVynLogoSet> FLogoSet;
    std::unique_ptr<TFormBtnConfig> FBtnConfig;
    std::unique_ptr<TVynSizeFixer> FFixSize;
    bool FWinLock = false;
    std::unique_ptr<TVynFormSkinSet> FSkinSet;
    HWND FMenuHandle = nullptr;
    TVynPopupComponent* FBtnPopupMenu = nullptr;
    bool FCaptionActive = false;
    TVynUIFormBtns FFormBtns{WbiClose, WbiMinimize, WbiMaximize};
    TRect FCaptionRect{-1, -1, -1, -1};
    TRect FLogoRect;
    TRect FTitleRect;
    TCustomForm* FParentForm = nullptr;
    TVynStdCaptionBar* FCaptionBar = nullptr;
    bool FShowBorder = true;
    bool FShowClient = true;
    TWndMethod FFormWindowProc;
    std::vector<std::unique_ptr<TVynCaptionBtn>> FBtnList;
    TRect FBorderSize;
    std::unique_ptr<TVynBorderSetting> FBorderSet;
    Integer FFramSize = 0;
    Integer FFixFrame = 0;
    std::unique_ptr<TBitmap32> FBackNC;
    std::unique_ptr<TBitmap32> FBackClient;
    TVynNoActiveForm* FMaskForm = nullptr; // owned by the form
    bool FFullScreen = false;
    Integer FOldLeft = 0, FOldTop = 0, FOldWidth = 0, FOldHeight = 0;
    Integer FOldCaptionHeight = 0;
    TFormBorderStyle FOldBorderStyle = bsSizeable;
    Integer FNcMouseDownAt = -1;
    Integer FNcMoveAt = -1;
    bool FNeedShowCaptionHint = false;
    bool FUseCaptionColor = false;
    bool FNeedReDraw = false;
    std::unique_ptr<TVynNcHintWnd> FHintWnd;
    bool FOverScreen = false;
    bool FTopMost = false;
    Integer FCaptionBtnLeft = 0;
    bool FDesktopApp = false;
    bool FFirst = false;
    TFormBorderStyle FoldSytle = bsSizeable;
    // The effects' animations, the form picture, the frame bitmap, the layer and the saved bounds.
    std::unique_ptr<TVynFormEffecter> FEffecter;
    bool Fcloseing = false, Fhiding = false;
    std::unique_ptr<TVynUIIntegerAnimation> FFlashAnimater;
    TVynUIParentControl* FDockCtrl = nullptr;
    TVynUIFormBtns FOldFormBtns;
    bool FIsAutoUnDock = false;
    bool FIsNcdbClick = false;

    // Our own bookkeeping besides the frame's fields.
    enum class THook { None, Early, Frame };
    THook FHook = THook::None;
    bool FTakenOver = false;      // the frame was taken over once
    bool FEntrancePending = false; // taken over hidden: the first showing plays the entrance
    bool FApplyingStyle = false;  // our own style change is under way
    bool FDockPending = false;    // a caption drag made the form half transparent
    TRect FBackClientFor;         // the client size FBackClient was built for
    std::shared_ptr<bool> FAlive; // cleared by the destructor (a handler may free us)
};
