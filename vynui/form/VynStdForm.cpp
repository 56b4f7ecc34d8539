#include "vynui/form/VynStdForm.h"

#include "platform/gfx/GR32Filters.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/WinUser.h"
#include "vynui/core/VynUIScrollControl.h"
#include "vynui/core/VynUIUtils.h"
#include "vynui/form/VynFormEffect.h"
#include "vynui/form/VynStdCaptionBar.h"
#include "vynui/skin/VynCaptionHintManager.h"
#include "vynui/skin/VynColorManager.h"
#include "vynui/skin/VynSkinManager.h"
#include "vynui/skin/VynUISvgRes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr Integer GripDepth = 5;

std::unique_ptr<TBitmap32> NewBuffer() {
    auto b = std::make_unique<TBitmap32>();
    b->SetDrawMode(dmBlend);
    b->SetCombineMode(cmMerge);
    return b;
}

bool IsButtonCode(LRESULT Code) {
    return Code >= VynBtnCodeSkin && Code <= VynBtnCodeClose;
}

bool IsElementCode(LRESULT Code) {
    return Code >= VynBtnCodeSkin && Code <= VynCodeTitle;
}

bool IsGripCode(LRESULT Code) {
    return Code >= HTLEFT && Code <= HTBOTTOMRIGHT;
}

} // namespace

// ---- TVynCaptionBtn ---------------------------------------------------------------------------------

TVynCaptionBtn::TVynCaptionBtn(TVynStdForm* AOwner) : FOwner(AOwner) {}

String TVynCaptionBtn::Hint() const {
    TVynCaptionHintManager* m = FOwner ? FOwner->CaptionHintManager() : nullptr;
    return m ? m->FormBtnHintSet()->HintOfButton(FBtnResult) : String();
}

TVynSkinItem* TVynCaptionBtn::SkinItem() const {
    if (!FOwner) return nullptr;
    const TVynFormSkinSet* s = FOwner->SkinSet();
    switch (FBtnResult) {
    case VynBtnCodeSkin:
        return FOwner->SkinItemAt(s->BtnTheme());
    case VynBtnCodeMenu:
        return FOwner->SkinItemAt(s->BtnMenu());
    case VynBtnCodeMin:
        return FOwner->SkinItemAt(s->BtnMin());
    case VynBtnCodeMax:
        return FOwner->SkinItemAt(s->BtnMax());
    case VynBtnCodeRestore:
        return FOwner->SkinItemAt(s->BtnRestore());
    case VynBtnCodeClose:
        return FOwner->SkinItemAt(s->BtnClose());
    default:
        return nullptr;
    }
}

TBitmap32* TVynCaptionBtn::BuiltinImage() const {
    TVynSvgResManager* r = SvgResManager();
    switch (FBtnResult) {
    case VynBtnCodeSkin:
        return r->BtnSkin();
    case VynBtnCodeMenu:
        return r->BtnMenu();
    case VynBtnCodeMin:
        return r->BtnMin();
    case VynBtnCodeMax:
        return r->BtnMax();
    case VynBtnCodeRestore:
        return r->BtnRestore();
    case VynBtnCodeClose:
        return r->BtnClose();
    default:
        return nullptr;
    }
}

Integer TVynCaptionBtn::BtnWidth() {
    Integer w = 46;
    if (TVynSkinItem* item = SkinItem())
        w = Integer(item->DefWidth());
    else
        FBtnStateCount = 4;
    return DPIScaleSetting(w, FOwner ? FOwner->Dfactor() : 1.0);
}

Integer TVynCaptionBtn::BtnHeight() const {
    Integer h = 30;
    if (TVynSkinItem* item = SkinItem(); item && item->DefHeight() > 0) h = Integer(item->DefHeight());
    return DPIScaleSetting(h, FOwner ? FOwner->Dfactor() : 1.0);
}

// ---- TVynBorderSetting ------------------------------------------------------------------------------

TVynBorderSetting::TVynBorderSetting(TVynStdForm* AOwner)
    : FOwner(AOwner), FBorder(std::make_unique<TVynUIRect>()) {}

TVynBorderSetting::~TVynBorderSetting() = default;

TRect TVynBorderSetting::GetBorderSize() const {
    TRect r = FBorder->GetRect();
    const double f = FOwner ? FOwner->Dfactor() : 1.0;
    if (f <= 1.0) return r;
    return {Integer(r.Left * f), Integer(r.Top * f), Integer(r.Right * f), Integer(r.Bottom * f)};
}

void TVynBorderSetting::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TVynBorderSetting*>(Source);
    if (!s) return TPersistent::Assign(Source);
    FBorder->Assign(s->FBorder.get());
    FShowNotDWM = s->FShowNotDWM;
}

// ---- TVynNcHintWnd ----------------------------------------------------------------------------------

TVynNcHintWnd::TVynNcHintWnd(TComponent* AOwner)
    : THintWindow(AOwner), FShowTimer(std::make_unique<TTimer>(nullptr)),
      FHideTimer(std::make_unique<TTimer>(nullptr)) {
    SetColor(TColor(0x00E1FFFF));
    FShowTimer->SetEnabled(false);
    FShowTimer->SetInterval(500);
    FHideTimer->SetEnabled(false);
    FHideTimer->SetInterval(1500);
    FShowTimer->OnTimer = [this](TObject*) {
        FShowTimer->SetEnabled(false);
        ActivateHint(FRect, FString);
        FHideTimer->SetEnabled(true);
    };
    FHideTimer->OnTimer = [this](TObject*) {
        FHideTimer->SetEnabled(false);
        ReleaseHandle();
    };
}

TVynNcHintWnd::~TVynNcHintWnd() {
    FShowTimer->SetEnabled(false);
    FHideTimer->SetEnabled(false);
}

void TVynNcHintWnd::ActivateHint_(const TPoint& pt, const String& AHint) {
    HideHint();
    FString = AHint;
    FRect = CalcHintRect(100, AHint);
    OffsetRect(FRect, pt.X - FRect.Width() / 2, pt.Y);
    FShowTimer->SetEnabled(true);
}

void TVynNcHintWnd::HideHint() {
    FShowTimer->SetEnabled(false);
    FHideTimer->SetEnabled(false);
    ReleaseHandle();
}

// ---- TVynStdForm: life ------------------------------------------------------------------------------

TVynStdForm::TVynStdForm(TComponent* AOwner) : TVynFormComponent(AOwner), FAlive(std::make_shared<bool>(true)) {
    FParentForm = dynamic_cast<TCustomForm*>(AOwner);
    if (!FParentForm) {
        // Nothing of us may stay with the owner the failed constructor leaves behind.
        if (AOwner) AOwner->RemoveComponent(this);
        throw EInvalidOperation("A parent control must TForm");
    }
    FSizeable = true;
    FDitherEffect = true;
    FShowTime = 200;
    FHideTime = 200;
    FCaptionSet = std::make_unique<TVynCaptionSet>(this);
    // A font made on this screen carries its density, as the caption font of a loaded form does.
    FCaptionSet->Font()->SetPixelsPerInch(Screen ? Screen->PixelsPerInch() : 96);
    FLogoSet = std::make_unique<TVynLogoSet>(this);
    FBtnConfig = std::make_unique<TFormBtnConfig>(this);
    FFixSize = std::make_unique<TVynSizeFixer>();
    FSkinSet = std::make_unique<TVynFormSkinSet>(this);
    FBorderSet = std::make_unique<TVynBorderSetting>(this);
    CreateCaptionBtns();
    FBackNC = NewBuffer();
    FBackClient = NewBuffer();
    SetEffecter(std::make_unique<TVynFormEffecter>(nullptr));
    // Windows keeps a drawn frame's shadow through desktop composition; the X display has nothing
    // of the kind, so the frame never asks for the native caption.
    FCanShadow = false;
    FoldSytle = FParentForm->BorderStyle();
    if (!IsDesigning()) {
        FFormWindowProc = FParentForm->WindowProc;
        FParentForm->WindowProc = [this](TMessage& m) { EarlyWndProc(m); };
        FHook = THook::Early;
    }
}

TVynStdForm::~TVynStdForm() {
    *FAlive = false;
    // A running effect ends here in silence: nothing of it calls back into us.
    FEffecter.reset();
    if (FParentForm) {
        if (FHook == THook::Frame)
            GiveBackFrame();
        else if (FHook == THook::Early)
            FParentForm->WindowProc = FFormWindowProc;
        FHook = THook::None;
    }
    // The animations leave their threads as they are freed with us, reporting no end.
    if (FHintWnd) FHintWnd->HideHint();
    if (FBtnPopupMenu) FBtnPopupMenu->RemoveFreeNotification(this);
    if (FCaptionBar) FCaptionBar->RemoveFreeNotification(this);
}

bool TVynStdForm::Working() const {
    return (ComponentState() & (csDesigning | csLoading | csReading)) == 0;
}

HWND TVynStdForm::FormHandle() const {
    return FParentForm && FParentForm->HandleAllocated() ? FParentForm->Handle() : nullptr;
}

void TVynStdForm::CreateCaptionBtns() {
    static const TVynUIFormBtn types[6] = {WbiSkin, WbiMenu, WbiMinimize, WbiMaximize, WbiMaximize, WbiClose};
    FBtnList.clear();
    for (size_t i = 0; i < 6; ++i) {
        auto b = std::make_unique<TVynCaptionBtn>(this);
        b->SetBtnResult(CodeOf(i));
        b->SetBtnType(types[i]);
        FBtnList.push_back(std::move(b));
    }
}

TVynCaptionBtn* TVynStdForm::BtnOfCode(Integer Code) const {
    if (!IsButtonCode(Code)) return nullptr;
    return FBtnList[size_t(Code - VynBtnCodeSkin)].get();
}

TVynSkinItem* TVynStdForm::SkinItemAt(TVynSkinOrder Index) const {
    TVynSkinManager* m = FSkinManager;
    if (!m || !m->ValidSkinIndex(Index)) return nullptr;
    return m->Skins()->Items(Index);
}

void TVynStdForm::Loaded() {
    TVynFormComponent::Loaded();
    if (!Working() || !FParentForm) return;
    // The factor, once: the primary monitor's density.
    double f = 1.0;
    if (FParentForm->Scaled() && !IsDesigning()) {
        Integer ppi = Screen ? Screen->PixelsPerInch() : 96;
        f = std::max(1.0, ppi / 96.0);
    }
    FDFactor = f;
    TFont* cf = FCaptionSet->Font();
    const double fontRatio = cf->PixelsPerInch() / 96.0;
    if (f > 1.0 && fontRatio > 1.0) cf->SetSize(VynRound(cf->Size() * fontRatio));
    SvgResManager()->SetDfactor(f);
    CreateCaptionBtns();
    FoldSytle = FParentForm->BorderStyle();
    if (FActive) TakeOverFrame(true);
    BindControls(FParentForm);
    PushFactorToComponents(FParentForm, f, f);
    PushFactor(FParentForm, f);
    if (FTopMost) SetTopMost(true);
}

void TVynStdForm::Notification(TComponent* AComponent, TOperation Operation) {
    TVynFormComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FBtnPopupMenu) FBtnPopupMenu = nullptr;
    if (AComponent == FCaptionBar) FCaptionBar = nullptr;
    if (AComponent == FDockCtrl) FDockCtrl = nullptr;
    if (AComponent == FMaskForm) FMaskForm = nullptr;
}

// ---- taking the frame over and giving it back ------------------------------------------------------

void TVynStdForm::SetActive(bool Value) {
    if (Value == FActive) return;
    FActive = Value;
    if (IsDesigning() || !FParentForm) return;
    if (ComponentState() & (csLoading | csReading)) {
        // A form loaded without the frame keeps its own procedure; Loaded takes an active one over.
        if (!Value && FHook == THook::Early) {
            FParentForm->WindowProc = FFormWindowProc;
            FHook = THook::None;
        }
        return;
    }
    if (Value)
        TakeOverFrame(false);
    else
        GiveBackFrame();
}

void TVynStdForm::ApplyFrameStyle() {
    HWND h = FormHandle();
    if (!h) return;
    DWORD style = GetWindowLong(h, GWL_STYLE);
    if (FDesktopApp)
        style = (style & ~(WS_CAPTION | WS_THICKFRAME | WS_SYSMENU)) | WS_MINIMIZEBOX;
    else if (FCanShadow)
        style = (style & ~WS_SYSMENU) | WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX;
    else
        style = (style & ~(WS_CAPTION | WS_BORDER | WS_SYSMENU)) | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
    if (FSizeable)
        style |= WS_MAXIMIZEBOX;
    else
        style &= ~WS_MAXIMIZEBOX;
    FApplyingStyle = true;
    SetWindowLong(h, GWL_STYLE, style);
    FApplyingStyle = false;
}

void TVynStdForm::RecalcFrame() {
    if (HWND h = FormHandle())
        SetWindowPos(h, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TVynStdForm::TakeOverFrame(bool AdjustHeight) {
    if (!FParentForm) return;
    FParentForm->Handle();
    FNcMouseDownAt = -1;
    FNcMoveAt = -1;
    if (FHook == THook::None) FFormWindowProc = FParentForm->WindowProc;
    // Taken over again (the window was made anew): the procedure in place is ours already.
    if (FHook != THook::Frame) FParentForm->WindowProc = [this](TMessage& m) { FrameWndProc(m); };
    FHook = THook::Frame;
    ApplyFrameStyle();
    if (AdjustHeight && FCaptionSet->Visible())
        FParentForm->SetHeight(FParentForm->ClientHeight() + FCaptionSet->Height());
    const bool first = !FTakenOver;
    FTakenOver = true;
    // Our frame sizes count from now on, shown or not.
    RecalcFrame();
    if (first && !FParentForm->Visible()) {
        FFirst = true;
        FEntrancePending = true;
    } else
        RePaintForm();
}

void TVynStdForm::GiveBackFrame() {
    if (!FParentForm || FHook != THook::Frame) return;
    FParentForm->WindowProc = FFormWindowProc;
    FHook = THook::None;
    HideCaptionHint();
    if (ComponentState() & csDestroying) return;
    if (FParentForm->ComponentState() & csDestroying) return;
    // Through another style and back: the form's own styles and frame come back.
    FParentForm->SetBorderStyle(FoldSytle == bsNone ? bsSingle : bsNone);
    FParentForm->SetBorderStyle(FoldSytle);
    RecalcFrame();
}

// ---- properties --------------------------------------------------------------------------------------

void TVynStdForm::SetTopMost(bool Value) {
    FTopMost = Value;
    if (HWND h = FormHandle())
        SetWindowPos(h, Value ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TVynStdForm::SetBtnPopupMenu(TVynPopupComponent* Value) {
    if (Value == FBtnPopupMenu) return;
    if (FBtnPopupMenu) FBtnPopupMenu->RemoveFreeNotification(this);
    FBtnPopupMenu = Value;
    if (Value) Value->FreeNotification(this);
}

void TVynStdForm::SetCaption(const String& Value) {
    if (Value == FCaption) return;
    FCaption = Value;
    if (Working()) NcRepaint();
}

void TVynStdForm::SetFormBtns(TVynUIFormBtns Value) {
    FFormBtns = Value;
    NcRepaint();
}

void TVynStdForm::SetCaptionBar(TVynStdCaptionBar* Value) {
    if (Value == FCaptionBar) return;
    if (FCaptionBar) FCaptionBar->RemoveFreeNotification(this);
    FCaptionBar = Value;
    if (Value) Value->FreeNotification(this);
    // The bar shows in the caption only, never in the client area.
    if (Value && !IsDesigning()) Value->SetVisible(false);
    UpdateFormCaption();
}

void TVynStdForm::SetSizeAble(bool Value) {
    if (Value == FSizeable) return;
    FSizeable = Value;
    if (FHook == THook::Frame) ApplyFrameStyle();
}

void TVynStdForm::SetSkinManager(TVynSkinManager* Value) {
    TVynFormComponent::SetSkinManager(Value);
    if (Value && Working()) Value->SetDfactor(FDFactor);
}

void TVynStdForm::SetDesktopApp(bool Value) {
    if (Value == FDesktopApp) return;
    FDesktopApp = Value;
    if (FHook == THook::Frame) {
        ApplyFrameStyle();
        RecalcFrame();
    }
}

void TVynStdForm::SetFullScreen(bool Value) {
    if (Value == FFullScreen || !FParentForm) return;
    FFullScreen = Value;
    if (Value) {
        FOldBorderStyle = FParentForm->BorderStyle();
        FOldLeft = FParentForm->Left();
        FOldTop = FParentForm->Top();
        FOldWidth = FParentForm->Width();
        FOldHeight = FParentForm->Height();
        FParentForm->SetBorderStyle(bsNone);
        FParentForm->SetBounds(0, 0, Screen->Width(), Screen->Height());
    } else {
        FParentForm->SetBorderStyle(FOldBorderStyle);
        FParentForm->SetBounds(FOldLeft, FOldTop, FOldWidth, FOldHeight);
    }
    RePaintForm();
}

bool TVynStdForm::GetIsMinimized() {
    HWND h = FormHandle();
    return h && IsIconic(h);
}

bool TVynStdForm::IsMaximized() const {
    HWND h = FormHandle();
    return h && IsZoomed(h);
}

// ---- scaling -------------------------------------------------------------------------------------------

Integer TVynStdForm::GetValueByDPI(Integer Value) {
    return DPIScale(Value, FDFactor);
}

Integer TVynStdForm::GetValueByDPI(double Value) {
    return DPIScale(Value, FDFactor);
}

Integer TVynStdForm::GetFontValueByDPI(Integer Value) {
    return DPIScaleFont(Value, FDFactor, FParentForm ? FParentForm->Font()->PixelsPerInch() : 96);
}

TRect TVynStdForm::GetRectByDPI(const TRect& R) {
    return DPIScaleRect(R, FDFactor);
}

// ---- services to the controls ----------------------------------------------------------------------

TRect TVynStdForm::GetClientRect(TControl* ACtrl) {
    return FParentForm ? FParentForm->ClientRect() : TRect{};
}

TRect TVynStdForm::GetWorkRect() {
    return FParentForm ? FParentForm->ClientRect() : TRect{};
}

TBitmap32* TVynStdForm::GetBuffer() {
    if (!FParentForm) return FBackClient.get();
    if (FActive && FHook == THook::Frame) {
        // The controls may paint before the form's first background: build it for them.
        TRect c = FParentForm->ClientRect();
        if (FNeedReDraw || FBackClientFor != c || FBackClient->Empty()) BuildClientBack();
        return FBackClient.get();
    }
    // Without the frame: the form's outer size in the form's colour.
    FBackClient->SetSize(FParentForm->Width(), FParentForm->Height());
    FBackClient->Clear(VynColor32(FParentForm->Color()));
    return FBackClient.get();
}

void TVynStdForm::RePaintForm() {
    if (!Working()) return;
    HWND h = FormHandle();
    if (!h) return;
    FNeedReDraw = true;
    if (FHook == THook::Frame) {
        SendMessage(h, WM_NCPAINT, 1, 0);
        BuildClientBack();
    }
    RedrawWindow(h, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void TVynStdForm::AskFormUpdateRect(const TRect& ARect) {
    if (FWinLock || ARect.IsEmpty()) return;
    if (HWND h = FormHandle()) InvalidateRect(h, &ARect, true);
}

void TVynStdForm::Lock() {
    FWinLock = true;
    if (HWND h = FormHandle()) SendMessage(h, WM_SETREDRAW, 0, 0);
}

void TVynStdForm::UnLock() {
    FWinLock = false;
    if (HWND h = FormHandle()) SendMessage(h, WM_SETREDRAW, 1, 0);
}

void TVynStdForm::UpdateCaptionBtn(TVynUIFormBtn BtnType) {
    if (FFormBtns.Contains(BtnType)) NcRepaint();
}

void TVynStdForm::UpdateFrameControls() {
    if (FParentForm) BindControls(FParentForm);
}

void TVynStdForm::DoCaptionChange() {
    if (!Working()) return;
    // The caption's height is part of the frame.
    if (FHook == THook::Frame) RecalcFrame();
    if (HWND h = FormHandle()) InvalidateRect(h, nullptr, true);
    NcRepaint();
}

void TVynStdForm::UpdateFormCaption() {
    if (Working()) NcRepaint();
}

void TVynStdForm::NcRepaint() {
    if (FHook != THook::Frame || !Working()) return;
    if (HWND h = FormHandle()) SendMessage(h, WM_NCPAINT, 1, 0);
}

void TVynStdForm::InitFrame(TVynUIBaseFrameControl* AForm) {
    if (!AForm) return;
    for (Integer i = 0; i < AForm->ComponentCount(); ++i)
        if (auto* c = dynamic_cast<TVynNonVisComponent*>(AForm->Components(i))) c->SetDDForm(this);
}

void TVynStdForm::SetFrameControlDpi(TVynUIBaseFrameControl* AForm) {
    if (!AForm) return;
    for (Integer i = 0; i < AForm->ComponentCount(); ++i) {
        TComponent* c = AForm->Components(i);
        if (auto* m = dynamic_cast<TVynSkinManager*>(c)) m->SetDfactor(FDFactor);
        if (auto* l = dynamic_cast<TVynUIImgList*>(c)) l->SetDfactor(FDFactor);
    }
    BindControls(AForm);
    PushFactor(AForm, FDFactor);
}

void TVynStdForm::MenuShow(HWND MHandle) {
    if (FMenuHandle && FMenuHandle != MHandle) PostMessage(FMenuHandle, VYN_CLOSEPOPUP2, 0, 0);
    FMenuHandle = MHandle;
}

void TVynStdForm::MenuClose(HWND Mhandle) {
    if (Mhandle == FMenuHandle) FMenuHandle = nullptr;
}

void TVynStdForm::CtrlMouseDown(TControl* Actrl) {
    if (FMenuHandle && Actrl)
        PostMessage(FMenuHandle, VYN_CLOSEPOPUPMOUSE, reinterpret_cast<WPARAM>(Actrl->Name().c_str()), 0);
}

void TVynStdForm::CtrlSnapShot(TControl* ACtrl, TBitmap32* Snapshot) {
    if (OnAfterCtrlSnapShot) OnAfterCtrlSnapShot(this, ACtrl, Snapshot);
}

void TVynStdForm::FormSnapShot(TControl* control, TBitmap32* bitmap) {
    if (OnBeforeCtrlSnapShot) OnBeforeCtrlSnapShot(this, control, bitmap);
}

namespace {
// Offers M to the toolkit's non-visual components of Owner, in order, until one takes it.
template <class F> bool OfferToComponents(TComponent* Owner, TMessage& M, F&& Offer) {
    if (!Owner) return false;
    for (Integer i = 0; i < Owner->ComponentCount(); ++i)
        if (auto* c = dynamic_cast<TVynNonVisComponent*>(Owner->Components(i))) {
            TMessage copy = M;
            if (Offer(c, copy)) return true;
        }
    return false;
}
} // namespace

bool TVynStdForm::DoWithShortCut(TMessage& msg) {
    auto offer = [](TVynNonVisComponent* c, TMessage& m) { return c->DoWithShortCut(m); };
    if (OfferToComponents(FParentForm, msg, offer)) return true;
    TCustomForm* main = ApplicationMainForm();
    return main && main != FParentForm && OfferToComponents(main, msg, offer);
}

bool TVynStdForm::DoWithMouseWhell(TMessage& msg) {
    auto offer = [](TVynNonVisComponent* c, TMessage& m) { return c->DoWithMouseWhell(m); };
    if (OfferToComponents(FParentForm, msg, offer)) return true;
    TCustomForm* main = ApplicationMainForm();
    return main && main != FParentForm && OfferToComponents(main, msg, offer);
}

// ---- binding and scaling ---------------------------------------------------------------------------

void TVynStdForm::BindControls(TWinControl* Parent) {
    if (Parent == FParentForm || dynamic_cast<TVynUIBaseFrameControl*>(Parent))
        for (Integer i = 0; i < Parent->ComponentCount(); ++i) {
            TComponent* c = Parent->Components(i);
            if (auto* n = dynamic_cast<TVynNonVisComponent*>(c)) n->SetDDForm(this);
            if (auto* l = dynamic_cast<TVynUIImgList*>(c)) l->SetDfactor(FDFactor);
        }
    for (Integer i = Parent->ControlCount() - 1; i >= 0; --i) {
        TControl* c = Parent->Controls(i);
        if (auto* g = dynamic_cast<TVynUIGraphicControl*>(c)) {
            g->SetDDForm(this);
        } else if (auto* p = dynamic_cast<TVynUIParentControl*>(c)) {
            p->SetDDForm(this);
            if (auto* s = dynamic_cast<TVynUIScrollParentControl*>(p)) s->DoUpdateScroll();
            BindControls(p);
        } else if (auto* f = dynamic_cast<TVynUIBaseFrameControl*>(c)) {
            f->SetDDForm(this);
            BindControls(f);
        } else if (auto* w = dynamic_cast<TWinControl*>(c)) {
            BindControls(w);
        }
    }
}

void TVynStdForm::PushFactor(TWinControl* Parent, double Factor) {
    for (Integer i = 0; i < Parent->ControlCount(); ++i) {
        TControl* c = Parent->Controls(i);
        if (auto* g = dynamic_cast<TVynUIGraphicControl*>(c)) {
            g->SetDfactor(Factor);
        } else if (auto* p = dynamic_cast<TVynUIParentControl*>(c)) {
            p->SetDfactor(Factor);
            PushFactor(p, Factor);
            if (auto* s = dynamic_cast<TVynUIScrollParentControl*>(p)) s->DoUpdateScroll();
        } else if (auto* w = dynamic_cast<TWinControl*>(c)) {
            PushFactor(w, Factor);
        }
    }
}

void TVynStdForm::PushFactorToComponents(TComponent* Owner, double OldFactor, double NewFactor) {
    for (Integer i = 0; i < Owner->ComponentCount(); ++i) {
        TComponent* c = Owner->Components(i);
        if (auto* m = dynamic_cast<TVynSkinManager*>(c)) m->SetDfactor(NewFactor);
        if (auto* l = dynamic_cast<TVynUIImgList*>(c)) l->SetDfactor(NewFactor);
        if (auto* n = dynamic_cast<TVynNonVisComponent*>(c); n && OldFactor != NewFactor)
            n->DoDPIChange(VynRound(OldFactor * 96), VynRound(NewFactor * 96));
    }
}

void TVynStdForm::SetFactor(double NewFactor) {
    const double old = FDFactor;
    if (NewFactor == old) return;
    SvgResManager()->SetDfactor(NewFactor);
    TFont* cf = FCaptionSet->Font();
    cf->SetSize(VynRound(cf->Size() * NewFactor / old));
    PushFactorToComponents(FParentForm, old, NewFactor);
    PushFactor(FParentForm, NewFactor);
    FDFactor = NewFactor;
    if (OnDpiChange) OnDpiChange(this);
}

void TVynStdForm::DpiChanged(Integer Dpi) {
    double f = std::max(1.0, Dpi / 96.0);
    if (!FParentForm->Scaled()) f = 1.0;
    if (f == FDFactor) return;
    SetFactor(f);
    // The caption and the buttons follow the new factor; the window keeps its size.
    RecalcFrame();
    RePaintForm();
}

// ---- coordinates -------------------------------------------------------------------------------------

TRect TVynStdForm::WindowRectOnScreen() const {
    TRect r;
    if (HWND h = FormHandle()) GetWindowRect(h, r);
    return r;
}

TPoint TVynStdForm::ScreenToWindow(TPoint Screen) const {
    TRect r = WindowRectOnScreen();
    return {Screen.X - r.Left, Screen.Y - r.Top};
}

TRect TVynStdForm::ClientInWindow() const {
    HWND h = FormHandle();
    if (!h) return {};
    TRect c;
    ::GetClientRect(h, c);
    TPoint o{0, 0};
    ClientToScreen(h, o);
    TRect w = WindowRectOnScreen();
    OffsetRect(c, o.X - w.Left, o.Y - w.Top);
    return c;
}

// ---- hit testing ---------------------------------------------------------------------------------------

LRESULT TVynStdForm::HitTest(TPoint Pt, Integer& Element) {
    Element = -1;
    const TRect client = ClientInWindow();
    TRect inner = client;
    InflateRect(inner, -GripDepth, -GripDepth);
    if (PtInRect(inner, Pt)) return HTCLIENT;
    const TRect whole = WindowRectOnScreen();
    const Integer W = whole.Width(), H = whole.Height();
    if (Pt.X < 0 || Pt.Y < 0 || Pt.X >= W || Pt.Y >= H) return HTNOWHERE;
    const bool maxed = IsMaximized();
    LRESULT result = HTNOWHERE;
    bool closeUnderGrips = false;
    if (PtInRect(FCaptionRect, Pt)) {
        result = HTCAPTION;
        if (!FLogoRect.IsEmpty() && PtInRect(FLogoRect, Pt))
            Element = VynCodeLogo;
        else if (!FTitleRect.IsEmpty() && PtInRect(FTitleRect, Pt))
            Element = VynCodeTitle;
        else
            for (size_t i = 0; i < FBtnList.size(); ++i)
                if (FBtnList[i]->Visible() && PtInRect(FBtnList[i]->BtnRect(), Pt)) {
                    Element = CodeOf(i);
                    break;
                }
        if (Element == VynCodeLogo || Element == VynCodeTitle) return HTCAPTION;
        // The close button sits in the corner: the top and right grips stay usable over it.
        if (Element == VynBtnCodeClose && FSizeable && !maxed)
            closeUnderGrips = true;
        else if (Element != -1)
            return Element;
    }
    if (FFullScreen && result == HTCAPTION) result = HTNOWHERE;
    // What is neither caption nor grip inside the client area stays client (the 5-pixel band under
    // the caption is no grip).
    if (result == HTNOWHERE && PtInRect(client, Pt)) result = HTCLIENT;
    if (maxed) return closeUnderGrips ? VynBtnCodeClose : result;
    if (IsDocked()) {
        if (closeUnderGrips) return VynBtnCodeClose;
        if (PtInRect(FCaptionRect, Pt)) return HTCAPTION;
        FNcMoveAt = -1;
        return result;
    }
    const Integer L = client.Left, R = client.Right, T = FBorderSize.Top, B = FBorderSize.Bottom;
    const Integer d = GripDepth, x = Pt.X, y = Pt.Y;
    auto within = [](Integer v, Integer lo, Integer hi) { return v >= lo && v < hi; };
    LRESULT grip = HTNOWHERE;
    if (within(x, L + d, R - d) && within(y, 0, T + d))
        grip = HTTOP;
    else if (x < L + d && y < T + d)
        grip = HTTOPLEFT;
    else if (x < L + d && within(y, T + d, H - B - d))
        grip = HTLEFT;
    else if (x < L + d && y >= H - B - d)
        grip = HTBOTTOMLEFT;
    else if (within(x, L + d, R - d) && y >= H - B - d)
        grip = HTBOTTOM;
    else if (x >= R - d && y >= H - B - d)
        grip = HTBOTTOMRIGHT;
    else if (x >= R - d && within(y, T + d, H - B - d))
        grip = HTRIGHT;
    else if (x >= R - d && y < T + d)
        grip = HTTOPRIGHT;
    if (closeUnderGrips)
        return (grip == HTTOP || grip == HTRIGHT || grip == HTTOPRIGHT) ? grip : LRESULT(VynBtnCodeClose);
    return grip != HTNOWHERE ? grip : result;
}

bool TVynStdForm::PointOnDockEdge(TPoint Screen) {
    TVynFormComponent* host = FDockCtrl ? FDockCtrl->DDForm() : nullptr;
    if (!host || !host->Sizeable() || host->IsDirectUI()) return false;
    const TPoint p = FDockCtrl->ScreenToClient(Screen);
    TRect site = FDockCtrl->WorkRect();
    const TRect work = host->GetWorkRect();
    const Integer w = FDockCtrl->Width(), h = FDockCtrl->Height();
    return (p.X < GripDepth && site.Left <= work.Left) || (p.X > w - GripDepth && site.Right >= work.Right) ||
           (p.Y > h - GripDepth && site.Bottom >= work.Bottom);
}

LRESULT TVynStdForm::NcHitTestMessage(TPoint Screen) {
    if (IsDocked() && PointOnDockEdge(Screen)) return HTTRANSPARENT;
    Integer element = -1;
    const TPoint pt = ScreenToWindow(Screen);
    LRESULT hit = HitTest(pt, element);
    if (!FSizeable && IsGripCode(hit)) return HTNOWHERE;
    // A caption-bar control under the pointer takes the press itself: the display must not start
    // dragging the window there.
    if (hit == HTCAPTION && element == -1 && FCaptionBar && !IsDesigning()) {
        const TPoint b{pt.X - FCaptionBar->Left(), pt.Y - FCaptionBar->Top()};
        for (TControl* c : FCaptionBar->VisibleChildren())
            if (PtInRect(c->BoundsRect(), b)) return HTBORDER;
    }
    return hit;
}

void TVynStdForm::CalcNcSize(TNCCalcSizeParams& P) {
    TRect& r = P.rgrc[0];
    r.Top += FCaptionSet->Height();
    const bool maxed = IsMaximized();
    FFramSize = maxed ? std::abs(r.Left) : GetSystemMetrics(SM_CXFRAME);
    TRect b;
    if (maxed) {
        if (FCanShadow && FSizeable) b = {FFramSize, FFramSize, FFramSize, FFramSize};
    } else if (!GetIsMinimized() && FShowBorder) {
        b = FBorderSet->GetBorderSize();
    }
    FBorderSize = b;
    r.Left += b.Left;
    r.Top += b.Top;
    r.Right -= b.Right;
    r.Bottom -= b.Bottom;
}

void TVynStdForm::GetMinMaxInfo(TMinMaxInfo& MM) {
    TMonitorInfo mi;
    HWND h = FormHandle();
    if (!h || !GetMonitorInfo(MonitorFromWindow(h), mi)) return;
    const double f = FDFactor;
    if (FFixSize->MinWidth() != 0) MM.ptMinTrackSize.X = Integer(FFixSize->MinWidth() * f);
    if (FFixSize->MinHeight() != 0) MM.ptMinTrackSize.Y = Integer(FFixSize->MinHeight() * f);
    MM.ptMaxTrackSize.X = FFixSize->MaxWidth() != 0 ? Integer(FFixSize->MaxWidth() * f) : mi.rcWork.Width();
    MM.ptMaxTrackSize.Y = FFixSize->MaxHeight() != 0 ? Integer(FFixSize->MaxHeight() * f) : mi.rcWork.Height();
    MM.ptMaxPosition = {0, 0};
}

// ---- the window procedures -----------------------------------------------------------------------------

void TVynStdForm::EarlyWndProc(TMessage& M) {
    auto alive = FAlive;
    switch (M.Msg) {
    case WM_ERASEBKGND:
        M.Result = EraseBackground(reinterpret_cast<HDC>(M.WParam)) ? 1 : 0;
        return;
    case WM_GETMINMAXINFO:
        if (M.LParam) GetMinMaxInfo(*reinterpret_cast<TMinMaxInfo*>(M.LParam));
        return;
    case WM_NCPAINT:
        if (FCanShadow) FFormWindowProc(M);
        if (*alive) DoNcPaint();
        return;
    default:
        break;
    }
    FFormWindowProc(M);
    if (!*alive) return;
    if (M.Msg == WM_SIZE)
        if (HWND h = FormHandle()) InvalidateRect(h, nullptr, true);
}

void TVynStdForm::FrameWndProc(TMessage& M) {
    auto alive = FAlive;
    FCallOld = true;
    HWND h = FormHandle();
    switch (M.Msg) {
    case WM_NCCALCSIZE:
        if (M.WParam && M.LParam) {
            CalcNcSize(*reinterpret_cast<TNCCalcSizeParams*>(M.LParam));
            M.Result = 0;
            return;
        }
        break;
    case WM_NCHITTEST:
        M.Result = NcHitTestMessage(LParamToPoint(M.LParam));
        return;
    case WM_NCPAINT:
        DoNcPaint();
        M.Result = 0;
        return;
    case WM_ERASEBKGND:
        M.Result = EraseBackground(reinterpret_cast<HDC>(M.WParam)) ? 1 : 0;
        return;
    case WM_NCACTIVATE:
        NcActivate(M.WParam != 0);
        M.Result = 1;
        return;
    case WM_GETMINMAXINFO:
        if (M.LParam) GetMinMaxInfo(*reinterpret_cast<TMinMaxInfo*>(M.LParam));
        return;
    case WM_NCMOUSEMOVE:
        NcMouseMove(M);
        break;
    case WM_NCLBUTTONDOWN:
        NcLButtonDown(M);
        break;
    case WM_NCLBUTTONUP:
        NcLButtonUp(M);
        break;
    case WM_NCLBUTTONDBLCLK:
        NcLButtonDblClk(M);
        break;
    case WM_NCRBUTTONDOWN:
        NcRButton(M, true);
        break;
    case WM_NCRBUTTONUP:
        NcRButton(M, false);
        break;
    case WM_NCMOUSELEAVE:
        NcMouseLeave();
        break;
    case WM_MOVE:
    case WM_MOVING:
        if (LayerWindow()) {
            if (h) ValidateRect(h, nullptr);
            M.Result = 0;
            return;
        }
        if (FMenuHandle) PostMessage(FMenuHandle, VYN_CLOSEPOPUP4, 0, 0);
        break;
    case WM_SIZE:
    case WM_SIZING:
        if (LayerWindow()) {
            if (h) ValidateRect(h, nullptr);
            M.Result = 0;
            return;
        }
        break;
    case WM_PAINT:
        if (LayerWindow()) {
            DoPaint();
            M.Result = 0;
            return;
        }
        break;
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
        if (LayerWindow()) {
            M.Result = 0;
            return;
        }
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (DoWithShortCut(M)) {
            M.Result = 0;
            return;
        }
        break;
    case WM_MOUSEWHEEL:
        if (DoWithMouseWhell(M)) {
            M.Result = 1;
            return;
        }
        break;
    case WM_PRINTCLIENT:
        if (LayerWindow()) {
            if (M.WParam && !FEffecter->FormBmp().Empty())
                BitBltToDC(reinterpret_cast<HDC>(M.WParam), 0, 0, FEffecter->FormBmp());
            return;
        }
        break;
    case 0xAE: // the system's own caption and frame drawing: never over ours
    case 0xAF:
        M.Result = 0;
        return;
    case WM_DPICHANGED:
        // The window keeps its size; only the factor follows the monitor.
        DpiChanged(HIWORD(M.WParam));
        M.Result = 0;
        return;
    default:
        break;
    }
    if (!*alive) return;
    if (FCallOld && FFormWindowProc) FFormWindowProc(M);
    if (!*alive) return;
    h = FormHandle();
    switch (M.Msg) {
    case WM_MOVE:
        DockingMove();
        break;
    case WM_SIZE:
        if (!LayerWindow() && h && IsWindowVisible(h)) {
            NcRepaint();
            BuildClientBack();
            RedrawWindow(h, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        }
        break;
    case WM_WINDOWPOSCHANGED:
        if (FOverScreen && h) {
            const TRect r = WindowRectOnScreen(), wa = Screen->WorkAreaRect();
            if (r.Left >= wa.Left && r.Top >= wa.Top && r.Right <= wa.Right && r.Bottom <= wa.Bottom) {
                FOverScreen = false;
                RedrawWindow(h, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
            }
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (FMenuHandle) PostMessage(FMenuHandle, VYN_CLOSEPOPUP1, 0, 0);
        break;
    case WM_CLOSE:
        if (IsDocked()) UnDockForm(TRect{});
        break;
    case WM_ACTIVATE:
        Activated(LOWORD(M.WParam) != WA_INACTIVE);
        M.Result = 1;
        break;
    case CM_RECREATEWND:
        TakeOverFrame(false);
        break;
    case CM_SHOWINGCHANGED:
        // The first showing after a hidden takeover plays the entrance, once the window is up.
        if (FEntrancePending && FParentForm->IsShowing() && h && IsWindowVisible(h)) {
            FEntrancePending = false;
            StartEntrance();
        }
        break;
    case WM_STYLECHANGED:
        // The form put its own caption back (a border style set anew): the frame stays ours.
        if (!FApplyingStyle && M.WParam == static_cast<WPARAM>(GWL_STYLE) && h &&
            (GetWindowLong(h, GWL_STYLE) & WS_CAPTION) == WS_CAPTION) {
            ApplyFrameStyle();
            RecalcFrame();
        }
        break;
    default:
        break;
    }
}

// ---- activation ----------------------------------------------------------------------------------------

void TVynStdForm::Activated(bool Active) {
    FCaptionActive = Active;
    if (FFirst) {
        FFirst = false;
        if (!LayerWindow()) {
            RecalcFrame();
            RePaintForm();
        }
    } else if (FUseCaptionColor) {
        NcRepaint();
    }
}

void TVynStdForm::NcActivate(bool Active) {
    if (!FDitherEffect || !FParentForm->Modal()) return;
    if (Active)
        StopShake();
    else if (FParentForm->Enabled() && FParentForm->Visible() && ApplicationActive())
        StartShake();
}

void TVynStdForm::StartShake() {
    if (EffectRunning() || (FFlashAnimater && FFlashAnimater->Running())) return;
    FFlashAnimater = std::make_unique<TVynUIIntegerAnimation>();
    TVynUIIntegerAnimation* a = FFlashAnimater.get();
    a->SetDuration(0.05f);
    a->SetInterpolation(VIntBack);
    a->SetAnimationType(VAniInOut);
    a->SetLoop(true);
    a->SetLoopTimes(1);
    a->SetAutoReverse(true);
    a->SetRealTime(false);
    const Integer left = FParentForm->Left();
    a->SetStartValue(left);
    a->SetStopValue(left - 2);
    a->OnTick = [this](TObject* S) { FParentForm->SetLeft(static_cast<TVynUIIntegerAnimation*>(S)->Value()); };
    // The animation hands its handlers copies, so it may be freed from its own end.
    a->OnEnd = [this](TObject*) { FFlashAnimater.reset(); };
    a->Start();
}

void TVynStdForm::StopShake() {
    if (FFlashAnimater && FFlashAnimater->Running()) FFlashAnimater->Stop(true);
}

// ---- the mouse over the frame ---------------------------------------------------------------------

TShiftState TVynStdForm::NcShift() const {
    // The caption bar hears of the left button, Shift and Control only.
    return KeyboardStateToShiftState() & (ssLeft | ssShift | ssCtrl);
}

void TVynStdForm::NcMouseMove(TMessage& M) {
    const TPoint pt = ScreenToWindow(LParamToPoint(M.LParam));
    if (FCaptionBar && !IsDesigning() &&
        FCaptionBar->DoMouseMove(NcShift(), pt.X - FCaptionBar->Left(), pt.Y - FCaptionBar->Top())) {
        NcRepaint();
        M.WParam = 0;
        return;
    }
    Integer element = -1;
    const LRESULT hit = HitTest(pt, element);
    if (hit == HTCAPTION && FCanDock && !FIsAutoUnDock && GetKeyState(VK_LBUTTON) >= 0) CompleteDock();
    if (element != FNcMoveAt) {
        FNcMoveAt = element;
        NcRepaint();
        ChooseHint(element, pt);
    }
    if (IsDocked()) {
        TTrackMouseEvent track;
        track.dwFlags = TME_LEAVE | TME_NONCLIENT;
        track.hwndTrack = FormHandle();
        TrackMouseEvent(track);
    }
}

void TVynStdForm::ChooseHint(Integer Element, TPoint WindowPt) {
    String text;
    TPoint at{-1, -1};
    if (Element == VynCodeTitle) {
        if (FNeedShowCaptionHint) text = FCaption;
    } else if (Element == VynCodeLogo) {
        text = FLogoSet->Hint();
    } else if (TVynCaptionBtn* b = BtnOfCode(Element); b && b->Visible()) {
        text = b->Hint();
        const TRect& r = b->BtnRect();
        at = {(r.Left + r.Right) / 2 - FBorderSize.Left, r.Bottom - FBorderSize.Top};
    }
    if (!text.empty())
        ActiveCaptionHint(at, text);
    else
        HideCaptionHint();
}

void TVynStdForm::NcLButtonDown(TMessage& M) {
    FIsAutoUnDock = false;
    const TPoint pt = ScreenToWindow(LParamToPoint(M.LParam));
    if (FCaptionBar && !IsDesigning() &&
        FCaptionBar->DoMouseDown(mbLeft, NcShift(), pt.X - FCaptionBar->Left(), pt.Y - FCaptionBar->Top())) {
        NcRepaint();
        FCallOld = false;
        return;
    }
    if (FMenuHandle) PostMessage(FMenuHandle, VYN_CLOSEPOPUP1, 0, 0);
    HideCaptionHint();
    Integer element = -1;
    const LRESULT hit = HitTest(pt, element);
    M.WParam = WPARAM(hit);
    FNcMouseDownAt = element;
    const TRect r = WindowRectOnScreen(), wa = Screen->WorkAreaRect();
    FOverScreen = r.Left < wa.Left || r.Top < wa.Top || r.Right > wa.Right || r.Bottom > wa.Bottom;
    if (!FSizeable && IsGripCode(hit)) {
        FCallOld = false;
        return;
    }
    // Buttons act on their release; the title and the logo drag the window like the caption.
    if (IsButtonCode(hit)) {
        NcRepaint();
        FCallOld = false;
    }
}

void TVynStdForm::NcLButtonUp(TMessage& M) {
    const TPoint pt = ScreenToWindow(LParamToPoint(M.LParam));
    if (FCaptionBar && !IsDesigning() &&
        FCaptionBar->DoMouseUp(mbLeft, NcShift(), pt.X - FCaptionBar->Left(), pt.Y - FCaptionBar->Top())) {
        NcRepaint();
        FCallOld = false;
        return;
    }
    HideCaptionHint();
    Integer element = -1;
    const LRESULT hit = HitTest(pt, element);
    M.WParam = WPARAM(hit);
    const Integer pressed = FNcMouseDownAt;
    FNcMouseDownAt = -1;
    if (!IsElementCode(hit) && !IsElementCode(element)) return;
    if (IsButtonCode(hit)) FCallOld = false;
    if (element != pressed || pressed == -1) {
        if (IsElementCode(pressed)) NcRepaint();
        return;
    }
    NcRepaint();
    if (TVynCaptionBtn* b = BtnOfCode(element); b && b->Visible() && b->Enabled()) ButtonAction(element);
}

void TVynStdForm::ButtonAction(Integer Code) {
    HWND h = FormHandle();
    TVynCaptionBtn* b = BtnOfCode(Code);
    if (!h || !b) return;
    switch (Code) {
    case VynBtnCodeSkin:
        if (OnBtnSkinClick) OnBtnSkinClick(b);
        break;
    case VynBtnCodeMenu:
        if (OnBtnMenuClick) {
            OnBtnMenuClick(b);
        } else if (FBtnPopupMenu) {
            // Under the button. (Windows before 8 would also give the menu the keyboard.)
            TPoint p{b->BtnRect().Left - FBorderSize.Left,
                     b->BtnRect().Top + b->BtnRect().Height() - FCaptionSet->Height() - FBorderSize.Top};
            p = FParentForm->ClientToScreen(p);
            FBtnPopupMenu->DoPopup(this, p.X, p.Y);
        }
        break;
    case VynBtnCodeMin:
        SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        break;
    case VynBtnCodeMax:
        if (!FFullScreen) SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        break;
    case VynBtnCodeRestore:
        if (IsMaximized()) SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
        break;
    case VynBtnCodeClose:
        CloseForm();
        break;
    default:
        break;
    }
}

void TVynStdForm::NcLButtonDblClk(TMessage& M) {
    FIsNcdbClick = true;
    const TPoint pt = ScreenToWindow(LParamToPoint(M.LParam));
    if (FCaptionBar && !IsDesigning() &&
        FCaptionBar->DoDoubleClickMsg({pt.X - FCaptionBar->Left(), pt.Y - FCaptionBar->Top()})) {
        NcRepaint();
        FCallOld = false;
        return;
    }
    if (IsDocked()) {
        bool undock = true;
        if (OnUnDockForm) OnUnDockForm(this, FDockCtrl, undock);
        if (undock) {
            FIsAutoUnDock = true;
            UnDockForm(TRect{});
        }
        FCallOld = false;
        return;
    }
    Integer element = -1;
    const LRESULT hit = HitTest(pt, element);
    M.WParam = WPARAM(hit);
    if (IsElementCode(hit)) FCallOld = false;
}

void TVynStdForm::NcRButton(TMessage& M, bool Down) {
    const TPoint pt = ScreenToWindow(LParamToPoint(M.LParam));
    if (Down && FMenuHandle) PostMessage(FMenuHandle, VYN_CLOSEPOPUP1, 0, 0);
    if (!FCaptionBar || IsDesigning()) return;
    const Integer x = pt.X - FCaptionBar->Left(), y = pt.Y - FCaptionBar->Top();
    if (Down)
        FCaptionBar->DoMouseDown(mbRight, NcShift(), x, y);
    else
        FCaptionBar->DoMouseUp(mbRight, NcShift(), x, y);
}

void TVynStdForm::NcMouseLeave() {
    FIsNcdbClick = false;
    FNcMoveAt = -1;
    FNcMouseDownAt = -1;
    HideCaptionHint();
    if (FCaptionBar) FCaptionBar->DoMouseLeave();
    NcRepaint();
}

// ---- caption hints -----------------------------------------------------------------------------------

void TVynStdForm::ActiveCaptionHint(const TPoint& Pt, const String& Hinfo) {
    if (!FParentForm) return;
    if (!FHintWnd)
        FHintWnd = std::make_unique<TVynNcHintWnd>(nullptr);
    else
        FHintWnd->HideHint();
    TPoint screen;
    if (Pt == TPoint{-1, -1}) {
        // The logo and the title: under the pointer, as a hint shows.
        GetCursorPos(screen);
        screen.Y += 20;
    } else {
        screen = FParentForm->ClientToScreen({Pt.X, Pt.Y - FCaptionSet->Height()});
    }
    FHintWnd->ActivateHint_(screen, Hinfo);
}

void TVynStdForm::HideCaptionHint() {
    if (FHintWnd) FHintWnd->HideHint();
}

// ---- closing, hiding, full screen -----------------------------------------------------------------------

void TVynStdForm::HideForm() {
    if (FHideStyle == VfsNone) {
        FParentForm->Hide();
        return;
    }
    // While an effect runs a new one is ignored.
    if (EffectRunning()) return;
    Fhiding = true;
    if (!StartExit(false)) {
        Fhiding = false;
        FParentForm->Hide();
    }
}

void TVynStdForm::CloseForm() {
    HWND h = FormHandle();
    if (!h) return;
    if (FHideStyle != VfsNone && !FFullScreen) {
        if (EffectRunning()) return;
        Fcloseing = true;
        if (StartExit(true)) return;
        Fcloseing = false;
    }
    SendMessage(h, WM_CLOSE, 0, 0);
}

void TVynStdForm::CloseForm(TVynFormShowStyle AHideStyle) {
    if (AHideStyle != VfsNone) FHideStyle = AHideStyle;
    CloseForm();
}

// ---- show and hide effects -----------------------------------------------------------------------------

void TVynStdForm::SetEffecter(std::unique_ptr<TVynFormEffecter> Value) {
    FEffecter = Value ? std::move(Value) : std::make_unique<TVynFormEffecter>(nullptr);
    FEffecter->SetForm(FParentForm);
    FEffecter->OnCompose = [this](TBitmap32& B) { ComposeFormPicture(B); };
    FEffecter->OnScale = [this](Integer V) { return GetValueByDPI(V); };
    FEffecter->OnPaintLock = [this](bool Locked) { FWinLock = Locked; };
    FEffecter->OnEntranceEnd = [this](TObject*) { EntranceEnded(); };
    FEffecter->OnExitEnd = [this](TObject*) {
        Fcloseing = false;
        Fhiding = false;
        // The controls were drawn into the client buffer for the picture: a later showing
        // builds both buffers anew.
        FBackNC->Delete();
        FBackClient->Delete();
        FBackClientFor = {};
    };
}

bool TVynStdForm::EffectRunning() const {
    return FEffecter && FEffecter->Busy();
}

bool TVynStdForm::LayerWindow() const {
    return FEffecter && FEffecter->LayerWindow();
}

void TVynStdForm::StartEntrance() {
    if (FShowStyle == VfsNone || !Working() || EffectRunning()) return;
    EffectControls(FParentForm, TCtrlEffects::Leave);
    if (!FEffecter->Entrance(FShowStyle, FShowTime)) EffectControls(FParentForm, TCtrlEffects::Return);
}

bool TVynStdForm::StartExit(bool Closing) {
    if (!Working() || !FormHandle()) return false;
    EffectControls(FParentForm, TCtrlEffects::Stop);
    return FEffecter->Exit(FHideStyle, FHideTime, Closing);
}

void TVynStdForm::EffectControls(TWinControl* Parent, TCtrlEffects What) {
    for (Integer i = 0; i < Parent->ControlCount(); ++i) {
        TControl* c = Parent->Controls(i);
        if (auto* f = dynamic_cast<TVynUIBaseFrameControl*>(c)) {
            EffectFrame(f, What);
            continue;
        }
        auto* p = dynamic_cast<TVynUIParentControl*>(c);
        if (!p) continue;
        if (p->Effect() == VfeNone) {
            EffectControls(p, What);
            continue;
        }
        switch (What) {
        case TCtrlEffects::Leave:
            if (p->Visible()) {
                p->Hide();
                p->SetDDForm(nullptr);
            }
            break;
        case TCtrlEffects::Return:
            if (!p->Visible() && !p->DDForm()) {
                p->SetDDForm(this);
                p->Show();
                p->ShowEffect();
            }
            break;
        case TCtrlEffects::Stop:
            if (!p->EffectRect().IsEmpty()) p->StopEffect();
            EffectControls(p, What);
            break;
        }
    }
}

void TVynStdForm::EffectFrame(TVynUIBaseFrameControl* Frame, TCtrlEffects What) {
    if (What == TCtrlEffects::Stop) {
        Frame->StopFrameEffect();
        EffectControls(Frame, What);
        return;
    }
    if (Frame->Effect() == VfeNone) {
        EffectControls(Frame, What);
        return;
    }
    if (What == TCtrlEffects::Leave) {
        if (Frame->Visible()) {
            Frame->Hide();
            Frame->SetDDForm(nullptr);
        }
        return;
    }
    if (Frame->Visible() || Frame->DDForm()) return;
    Frame->SetDDForm(this);
    // Its effect changes from what lies behind it on the form, taken from our background buffer
    // (a copy: the frame empties its own picture before it takes the one given).
    Frame->CapturePrevious();
    TBitmap32 behind;
    if (Frame->BmpPrv()) behind.Assign(*Frame->BmpPrv());
    Frame->ShowByEffect(Frame->Effect(), &behind);
}

void TVynStdForm::ComposeFormPicture(TBitmap32& FormBmp) {
    // Both buffers exactly as the next paint would draw them, then the controls over the client.
    BuildClientBack();
    BuildNcBack();
    VynComposeFormPicture(FormBmp, *FBackNC, ClientInWindow(), *FBackClient, FParentForm, this);
}

void TVynStdForm::EntranceEnded() {
    FBackNC->Delete();
    FBackClient->Delete();
    FBackClientFor = {};
    RePaintForm();
    EffectControls(FParentForm, TCtrlEffects::Return);
}

void TVynStdForm::GetFormSnapShot(TBitmap32* ABmp) {
    HWND h = FormHandle();
    if (!ABmp || !h) return;
    const TRect r = WindowRectOnScreen();
    TMonitorInfo mi;
    if (!GetMonitorInfo(MonitorFromWindow(h), mi)) return;
    TBitmap32 screen;
    CaptureScreenArea(mi.rcMonitor, screen);
    ABmp->SetSize(r.Width(), r.Height());
    ABmp->Clear(0xFF000000u);
    TRect from = r;
    OffsetRect(from, -mi.rcMonitor.Left, -mi.rcMonitor.Top);
    CopyBitmapArea(*ABmp, &screen, from);
}

// ---- the mask window -----------------------------------------------------------------------------------

namespace {
// A see-through shadow over the form that takes no activation.
class TVynShadowMaskForm : public TVynNoActiveForm {
public:
    explicit TVynShadowMaskForm(TComponent* AOwner) : TVynNoActiveForm(AOwner) {}

protected:
    void CreateParams(TCreateParams& Params) override {
        TVynNoActiveForm::CreateParams(Params);
        Params.ExStyle |= WS_EX_LAYERED | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    }
};
} // namespace

void TVynStdForm::ShowMaskForm(TColor Acolor, Integer Alpha) {
    if (!FParentForm) return;
    if (!FMaskForm) {
        FMaskForm = new TVynShadowMaskForm(FParentForm);
        FMaskForm->FreeNotification(this);
    }
    const Integer d = GetValueByDPI(5);
    TRect r = WindowRectOnScreen();
    InflateRect(r, d, d);
    TBitmap32 shade;
    shade.SetSize(r.Width(), r.Height());
    shade.Clear(0);
    TRect inner = shade.BoundsRect();
    InflateRect(inner, -d, -d);
    DrawRoundRect(&shade, inner, clNone, 1, Byte(std::clamp(Alpha, 0, 255)), Acolor, float(d));
    GaussianBlur(shade, 5.0f);
    HWND mh = FMaskForm->Handle();
    FMaskForm->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    const TPoint at = r.TopLeft(), from{0, 0};
    const TSize size{r.Width(), r.Height()};
    UpdateLayeredWindow(mh, &at, &size, &shade, &from, 255, ULW_ALPHA);
    SetWindowPos(mh, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TVynStdForm::CloseMaskForm() {
    if (FMaskForm && FMaskForm->HandleAllocated()) ShowWindow(FMaskForm->Handle(), SW_HIDE);
}

// ---- docking ---------------------------------------------------------------------------------------------

bool TVynStdForm::IsDocked() const {
    return FDockCtrl && FDockCtrl->DockState() == VdkDocked;
}

void TVynStdForm::DockingMove() {
    if (!FCanDock || GetKeyState(VK_LBUTTON) >= 0 || FIsAutoUnDock || FIsNcdbClick || IsDocked()) return;
    if (!FParentForm->AlphaBlend()) {
        if (OnStartDock) OnStartDock(this);
        FParentForm->SetAlphaBlendValue(128);
        FParentForm->SetAlphaBlend(true);
    }
    TCustomForm* main = ApplicationMainForm();
    if (!main || main == FParentForm) return;
    const TRect mine = WindowRectOnScreen();
    const TPoint origin = main->ClientOrigin();
    for (Integer i = 0; i < main->ComponentCount(); ++i) {
        auto* site = dynamic_cast<TVynUIParentControl*>(main->Components(i));
        if (!site || !site->Visible() || !site->DockSite()) continue;
        TRect r = site->WorkRect();
        OffsetRect(r, origin.X, origin.Y);
        if (RectsOverlap(r, mine)) {
            if (FDockCtrl && FDockCtrl != site && FDockCtrl->DockState() == VdkDockIng)
                FDockCtrl->SetDockState(VdkNone);
            if (site->DockState() == VdkNone) site->SetDockState(VdkDockIng);
            if (FDockCtrl != site) {
                if (FDockCtrl) FDockCtrl->RemoveFreeNotification(this);
                FDockCtrl = site;
                site->FreeNotification(this);
            }
            return;
        }
        if (site->DockState() == VdkDockIng) {
            site->SetDockState(VdkNone);
            if (FDockCtrl == site) {
                site->RemoveFreeNotification(this);
                FDockCtrl = nullptr;
            }
        }
    }
}

void TVynStdForm::CompleteDock() {
    if (FParentForm->AlphaBlend()) {
        FParentForm->SetAlphaBlendValue(255);
        FParentForm->SetAlphaBlend(false);
    }
    if (!FDockCtrl || FDockCtrl->DockState() != VdkDockIng) return;
    TVynUIParentControl* site = FDockCtrl;
    bool dock = true;
    if (OnDockForm) OnDockForm(this, site, dock);
    if (!dock) {
        site->SetDockState(VdkNone);
        site->RemoveFreeNotification(this);
        FDockCtrl = nullptr;
        return;
    }
    FOldFormBtns = FFormBtns;
    FFormBtns = TVynUIFormBtns{WbiClose};
    site->SetDockState(VdkDocked);
    FOldLeft = FParentForm->Left();
    FOldTop = FParentForm->Top();
    FOldWidth = FParentForm->Width();
    FOldHeight = FParentForm->Height();
    FParentForm->SetParent(site);
    FParentForm->SetAlign(alClient);
    FParentForm->Show();
    RePaintForm();
}

bool TVynStdForm::DockForm(TVynUIParentControl* DstControl) {
    if (FDockCtrl || !DstControl || !DstControl->DockSite() || DstControl->DockState() != VdkNone) return false;
    FDockCtrl = DstControl;
    DstControl->FreeNotification(this);
    DstControl->SetDockState(VdkDockIng);
    CompleteDock();
    return true;
}

void TVynStdForm::UnDockForm(const TRect& ARect) {
    if (!IsDocked()) return;
    TVynUIParentControl* site = FDockCtrl;
    site->SetDockState(VdkNone);
    site->RemoveFreeNotification(this);
    FDockCtrl = nullptr;
    SetActive(false);
    FFormBtns = FOldFormBtns;
    FParentForm->SetAlign(alNone);
    // Floating again: a window of its own, framed by us before it shows where it goes.
    FParentForm->Hide();
    FParentForm->SetParent(nullptr);
    const TRect to = ARect.IsEmpty() ? Bounds(FOldLeft, FOldTop, FOldWidth, FOldHeight) : ARect;
    FParentForm->SetBounds(to.Left, to.Top, to.Width(), to.Height());
    SetActive(true);
    FParentForm->Show();
}
