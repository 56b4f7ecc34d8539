#include "vynui/core/VynUICore.h"

#include "platform/rtl/Exceptions.h"
#include "platform/ui/WinUser.h"
#include "vynui/core/VynUIScrollControl.h"
#include "vynui/core/VynUIUtils.h"
#include "vynui/skin/VynCaptionHintManager.h"
#include "vynui/skin/VynColorManager.h"
#include "vynui/skin/VynSkinManager.h"

#include <algorithm>

namespace {

[[noreturn]] void Abstract() {
    throw EAbstractError("Abstract Error");
}

void PrepareBitmap(TBitmap32& B) {
    B.SetDrawMode(dmBlend);
    B.SetCombineMode(cmMerge);
}

// Whether any pixel of B is not fully transparent.
bool HasVisiblePixels(const TBitmap32* B) {
    if (!B || B->Empty()) return false;
    const TColor32* p = B->ScanLine(0);
    return std::any_of(p, p + size_t(B->Width()) * size_t(B->Height()),
                       [](TColor32 c) { return (c >> 24) != 0; });
}

// The screen's own scale, for frames without a form component.
double ScreenFactor() {
    if (!Screen) return 1.0;
    Integer ppi = Screen->PixelsPerInch();
    return ppi > 0 ? ppi / 96.0 : 1.0;
}

} // namespace

// ---- TVynFormComponent ----------------------------------------------------------------------------

TVynFormComponent::TVynFormComponent(TComponent* AOwner) : TComponent(AOwner) {}

TVynFormComponent::~TVynFormComponent() {
    if (FSkinManager) FSkinManager->RemoveFreeNotification(this);
    if (FColorManager) FColorManager->RemoveFreeNotification(this);
    if (FCaptionHintManager) FCaptionHintManager->RemoveFreeNotification(this);
}

void TVynFormComponent::CtrlSnapShot(TControl*, TBitmap32*) {}
void TVynFormComponent::FormSnapShot(TControl*, TBitmap32*) {}
bool TVynFormComponent::GetIsLock() {
    return false;
}
HWND TVynFormComponent::GetPopupHandle() {
    return nullptr;
}
void TVynFormComponent::GetCaptionRect(TRect& R) {
    R = TRect();
}
void TVynFormComponent::SetUseSvgRes(bool Value) {
    if (Value != FUseSvgRes) FUseSvgRes = Value;
}
void TVynFormComponent::FrameNotify(TVynUIBaseFrameControl*) {}
void TVynFormComponent::RePaintForm() {
    Abstract();
}
void TVynFormComponent::SetGetControlBack() {
    Abstract();
}
TRect TVynFormComponent::GetClientRect(TControl*) {
    Abstract();
}
TBitmap32* TVynFormComponent::GetBuffer() {
    Abstract();
}
TRect TVynFormComponent::GetWorkRect() {
    Abstract();
}
TBitmap32* TVynFormComponent::GetImgBack() {
    Abstract();
}
void TVynFormComponent::DoFramePaint(TVynUIBaseFrameControl*) {
    Abstract();
}
TPoint TVynFormComponent::NormalizePoint(const TPoint&) {
    Abstract();
}
void TVynFormComponent::BindControl(TControl*) {
    Abstract();
}
void TVynFormComponent::UpdateCaptionBtnHint() {
    Abstract();
}
void TVynFormComponent::UpdateTopLayer(TControl*, bool) {
    Abstract();
}
TVynSkinManager* TVynFormComponent::GetSkinManager() {
    return FSkinManager;
}
TCustomForm* TVynFormComponent::GetParentForm() {
    Abstract();
}
bool TVynFormComponent::DoWithShortCut(TMessage&) {
    return false;
}
bool TVynFormComponent::DoWithMouseWhell(TMessage&) {
    return false;
}
Integer TVynFormComponent::GetValueByDPI(Integer) {
    Abstract();
}
Integer TVynFormComponent::GetValueByDPI(double) {
    Abstract();
}
Integer TVynFormComponent::GetFontValueByDPI(Integer) {
    Abstract();
}
TRect TVynFormComponent::GetRectByDPI(const TRect&) {
    Abstract();
}
void TVynFormComponent::SetSizeAble(bool Value) {
    if (Value != FSizeable) FSizeable = Value;
}

// A manager placed on the same form may be freed first; the notification lets us forget it.
void TVynFormComponent::SetSkinManager(TVynSkinManager* Value) {
    if (Value == FSkinManager) return;
    if (FSkinManager) FSkinManager->RemoveFreeNotification(this);
    FSkinManager = Value;
    if (Value) Value->FreeNotification(this);
}
void TVynFormComponent::SetColorManaer(TVynColorManager* Value) {
    if (Value == FColorManager) return;
    if (FColorManager) FColorManager->RemoveFreeNotification(this);
    FColorManager = Value;
    if (Value) Value->FreeNotification(this);
}
void TVynFormComponent::SetCaptionHintManager(TVynCaptionHintManager* Value) {
    if (Value == FCaptionHintManager) return;
    if (FCaptionHintManager) FCaptionHintManager->RemoveFreeNotification(this);
    FCaptionHintManager = Value;
    if (Value) Value->FreeNotification(this);
}
bool TVynFormComponent::GetIsMinimized() {
    return false;
}
void TVynFormComponent::DoCaptionChange() {
    Abstract();
}
void TVynFormComponent::InitFrame(TVynUIBaseFrameControl*) {
    Abstract();
}
void TVynFormComponent::ActiveCaptionHint(const TPoint&, const String&) {
    Abstract();
}
void TVynFormComponent::HideCaptionHint() {
    Abstract();
}
void TVynFormComponent::UpdateFormCaption() {
    Abstract();
}
void TVynFormComponent::Lock() {
    Abstract();
}
void TVynFormComponent::UnLock() {
    Abstract();
}
void TVynFormComponent::SetFrameControlDpi(TVynUIBaseFrameControl*) {
    Abstract();
}
bool TVynFormComponent::IsMenuShow() {
    Abstract();
}
void TVynFormComponent::MenuShow(HWND) {
    Abstract();
}
void TVynFormComponent::MenuClose(HWND) {
    Abstract();
}
void TVynFormComponent::CtrlMouseDown(TControl*) {
    Abstract();
}
void TVynFormComponent::AskFormUpdateRect(const TRect&) {
    Abstract();
}

void TVynFormComponent::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FSkinManager) FSkinManager = nullptr;
    if (AComponent == FColorManager) FColorManager = nullptr;
    if (AComponent == FCaptionHintManager) FCaptionHintManager = nullptr;
}

TVynFormComponent* FindFormComponent(TComponent* AOwner) {
    if (!AOwner) return nullptr;
    for (Integer i = 0; i < AOwner->ComponentCount(); ++i)
        if (auto* f = dynamic_cast<TVynFormComponent*>(AOwner->Components(i))) return f;
    return nullptr;
}

// ---- TVynNonVisComponent --------------------------------------------------------------------------

TVynNonVisComponent::TVynNonVisComponent(TComponent* AOwner) : TComponent(AOwner) {}

TVynNonVisComponent::~TVynNonVisComponent() {
    if (FDDForm) FDDForm->RemoveFreeNotification(this);
}

void TVynNonVisComponent::SetDDForm(TVynFormComponent* Value) {
    if (Value == FDDForm) return;
    if (FDDForm) FDDForm->RemoveFreeNotification(this);
    FDDForm = Value;
    if (Value) Value->FreeNotification(this);
}

TVynSkinManager* TVynNonVisComponent::GetSkinManager() {
    return nullptr;
}
double TVynNonVisComponent::GetDFactor() {
    return 1.0;
}
bool TVynNonVisComponent::DoWithShortCut(TMessage&) {
    return false;
}
bool TVynNonVisComponent::DoWithMouseWhell(TMessage&) {
    return false;
}
void TVynNonVisComponent::DoDPIChange(Integer, Integer) {}

void TVynNonVisComponent::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDDForm) FDDForm = nullptr;
}

// ---- popup and hint components --------------------------------------------------------------------

void TVynPopupComponent::DoPopup(TComponent* AComponent, Integer X, Integer Y) {
    if (FPopupComponent && FPopupComponent != AComponent) FPopupComponent->RemoveFreeNotification(this);
    FPopupComponent = AComponent;
    if (AComponent) AComponent->FreeNotification(this);
    Popup(X, Y, false);
}

void TVynPopupComponent::Popup(Integer, Integer, bool) {}

void TVynPopupComponent::Notification(TComponent* AComponent, TOperation Operation) {
    TVynNonVisComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

void TVynHintComponent::HideCtrlHint(TControl*) {
    Abstract();
}
void TVynHintComponent::ShowCtrlHint(TControl*, const String&) {
    Abstract();
}

// ---- TVynSkinSetComponent -------------------------------------------------------------------------

TVynSkinSetComponent::~TVynSkinSetComponent() {
    if (FSkinManager) FSkinManager->RemoveFreeNotification(this);
}

void TVynSkinSetComponent::SetSkinManager(TVynSkinManager* Value) {
    if (Value == FSkinManager) return;
    if (FSkinManager) FSkinManager->RemoveFreeNotification(this);
    FSkinManager = Value;
    if (Value) Value->FreeNotification(this);
}

void TVynSkinSetComponent::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FSkinManager) FSkinManager = nullptr;
}

// ---- setting objects ------------------------------------------------------------------------------

void TVynFormSkinSet::SetRepaint(TVynSkinOrder& F, TVynSkinOrder Value) {
    if (F == Value) return;
    F = Value;
    if (FOwner) FOwner->RePaintForm();
}

void TVynFormSkinSet::SetCaption(TVynSkinOrder& F, TVynSkinOrder Value) {
    if (F == Value) return;
    F = Value;
    if (FOwner) FOwner->UpdateFormCaption();
}

void TVynFormSkinSet::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TVynFormSkinSet*>(Source);
    if (!s) return TPersistent::Assign(Source);
    FBack = s->FBack;
    FForm = s->FForm;
    FBtnMin = s->FBtnMin;
    FBtnClose = s->FBtnClose;
    FBtnMax = s->FBtnMax;
    FBtnMenu = s->FBtnMenu;
    FBtnRestore = s->FBtnRestore;
    FBtnTheme = s->FBtnTheme;
    FLogo = s->FLogo;
    FCaption = s->FCaption;
}

TVynCaptionSet::TVynCaptionSet(TVynFormComponent* AOwner) : FOwner(AOwner), FFont(std::make_unique<TFont>()) {
    FFont->SetColor(clCaptionText);
}

TVynCaptionSet::~TVynCaptionSet() = default;

void TVynCaptionSet::SetFont(const TFont& Value) {
    FFont->Assign(Value);
    if (FOwner) FOwner->DoCaptionChange();
}

Integer TVynCaptionSet::Height() const {
    if (!FVisible) return 0;
    return DPIScaleSetting(FHeight, DFactor());
}

void TVynCaptionSet::SetHeight(Integer Value) {
    if (Value == FHeight) return;
    FHeight = Value;
    if (FOwner) FOwner->DoCaptionChange();
}

void TVynCaptionSet::SetOffSetX(Integer Value) {
    if (Value == FOffSetX) return;
    FOffSetX = Value;
    if (FOwner) FOwner->UpdateFormCaption();
}

void TVynCaptionSet::SetOffSetY(Integer Value) {
    if (Value == FOffSetY) return;
    FOffSetY = Value;
    if (FOwner) FOwner->UpdateFormCaption();
}

void TVynCaptionSet::SetVisible(bool Value) {
    if (Value == FVisible) return;
    FVisible = Value;
    if (FOwner) FOwner->DoCaptionChange();
}

void TVynCaptionSet::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TVynCaptionSet*>(Source);
    if (!s) return TPersistent::Assign(Source);
    FFont->Assign(*s->FFont);
    FOffSetX = s->FOffSetX;
    FOffSetY = s->FOffSetY;
    FHeight = s->FHeight;
    FVisible = s->FVisible;
}

void TVynLogoSet::SetOffSetX(Integer Value) {
    if (Value == FOffSetX) return;
    FOffSetX = Value;
    if (FOwner) FOwner->UpdateFormCaption();
}

void TVynLogoSet::SetOffSetY(Integer Value) {
    if (Value == FOffSetY) return;
    FOffSetY = Value;
    if (FOwner) FOwner->UpdateFormCaption();
}

void TVynLogoSet::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TVynLogoSet*>(Source);
    if (!s) return TPersistent::Assign(Source);
    FOffSetX = s->FOffSetX;
    FOffSetY = s->FOffSetY;
    FHint = s->FHint;
}

void TFormBtnConfig::Set(Integer& F, Integer Value) {
    if (F == Value) return;
    F = Value;
    if (FOwner) FOwner->UpdateFormCaption();
}
void TFormBtnConfig::SetMargin(Integer Value) {
    Set(FMargin, Value);
}
void TFormBtnConfig::SetTopFix(Integer Value) {
    Set(FTopFix, Value);
}
void TFormBtnConfig::SetRightFix(Integer Value) {
    Set(FRightFix, Value);
}

void TFormBtnConfig::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TFormBtnConfig*>(Source);
    if (!s) return TPersistent::Assign(Source);
    FMargin = s->FMargin;
    FTopFix = s->FTopFix;
    FRightFix = s->FRightFix;
}

void TVynSizeFixer::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TVynSizeFixer*>(Source);
    if (!s) return TPersistent::Assign(Source);
    FMinWidth = s->FMinWidth;
    FMinHeight = s->FMinHeight;
    FMaxWidth = s->FMaxWidth;
    FMaxHeight = s->FMaxHeight;
}

// ---- TVynUIBaseFrameControl -----------------------------------------------------------------------

TVynUIBaseFrameControl::TVynUIBaseFrameControl(TVynFormComponent* Aowner)
    : TForm(Aowner), FDDForm(Aowner), FBuffer(std::make_unique<TBitmap32>()) {
    PrepareBitmap(*FBuffer);
    FBorderStyle = bsNone;
    SetDoubleBuffered(true);
    // Another form component may drive the frame later: the one given is linked like any other.
    if (FDDForm) FDDForm->FreeNotification(this);
    Create();
}

TVynUIBaseFrameControl::~TVynUIBaseFrameControl() {
    if (FDDForm) FDDForm->RemoveFreeNotification(this);
}

void TVynUIBaseFrameControl::SetDDForm(TVynFormComponent* Value) {
    if (Value == FDDForm) return;
    if (FDDForm) FDDForm->RemoveFreeNotification(this);
    FDDForm = Value;
    if (FDDForm) FDDForm->FreeNotification(this);
}

void TVynUIBaseFrameControl::Notification(TComponent* AComponent, TOperation Operation) {
    TForm::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent && AComponent == FDDForm) FDDForm = nullptr;
}

// The constructor's own slot: what every frame does once it exists.
void TVynUIBaseFrameControl::Create() {
    if (FDDForm) FDDForm->InitFrame(this);
}

void TVynUIBaseFrameControl::CreateParams(TCreateParams& Params) {
    TForm::CreateParams(Params);
    Params.Style &= ~(WS_CAPTION | WS_BORDER | WS_THICKFRAME);
    // Placed on a form or container, the frame is a child window of it.
    if (Parent()) {
        Params.Style = (Params.Style & ~WS_POPUP) | WS_CHILD;
        Params.WndParent = Parent()->Handle();
    }
}

double TVynUIBaseFrameControl::Dfactor() const {
    if (IsDesigning()) return 1.0;
    if (FDDForm) return FDDForm->Dfactor();
    return ScreenFactor();
}

Integer TVynUIBaseFrameControl::GetFontValueByDPI(Integer Value) const {
    return DPIScaleFont(Value, Dfactor(), Font()->PixelsPerInch());
}

void TVynUIBaseFrameControl::SetTransparent(bool Value) {
    FTransparent = Value;
    Invalidate();
}

void TVynUIBaseFrameControl::SetTopLayer(bool Value) {
    if (Value == FTopLayer) return;
    FTopLayer = Value;
    if (FDDForm && FDDForm->IsDirectUI()) FDDForm->UpdateTopLayer(this, Value);
}

bool TVynUIBaseFrameControl::GetCanDraw() {
    return true;
}
void TVynUIBaseFrameControl::SetEffect(TVynEffect Value) {
    FEffect = Value;
}

TRect TVynUIBaseFrameControl::GetWorkRect() {
    TRect r = BoundsRect();
    for (TWinControl* p = Parent(); p && p->Parent(); p = p->Parent())
        OffsetRect(r, p->Left(), p->Top());
    return r;
}

TRect TVynUIBaseFrameControl::GetCurClip() {
    return GetWorkRect();
}

TRect TVynUIBaseFrameControl::GetPosInParent() {
    TRect r = BoundsRect();
    if (auto* dd = dynamic_cast<TVynDDFrame*>(Parent())) {
        OffsetRect(r, dd->Left(), dd->Top());
    } else if (auto* pc = dynamic_cast<TVynUIParentControl*>(Parent())) {
        // Where the control was last drawn; until then it has no place of its own to add.
        const TRect at = pc->CurRect();
        if (!at.IsEmpty()) OffsetRect(r, at.Left, at.Top);
    }
    return r;
}

TRect TVynUIBaseFrameControl::GetClipRect() {
    return ClientRect();
}

void TVynUIBaseFrameControl::CapturePrevious() {
    if (!FBmpPrv) {
        FBmpPrv = std::make_unique<TBitmap32>();
        PrepareBitmap(*FBmpPrv);
    }
    TRect r = GetPosInParent();
    FBmpPrv->SetSize(r.Width(), r.Height());
    if (!FDDForm) return;
    TBitmap32* back = FDDForm->GetBuffer();
    if (!back || back->Empty()) return;
    back->DrawTo(*FBmpPrv, 0, 0, GetWorkRect());
}

TBitmap32* TVynUIBaseFrameControl::GetContentBmp() {
    if (!FBmpContent) {
        FBmpContent = std::make_unique<TBitmap32>();
        PrepareBitmap(*FBmpContent);
    } else {
        FBmpContent->Delete();
    }
    BuildBuffer();
    FBmpContent->SetSize(Width(), Height());
    if (FBmpContent->Empty()) return FBmpContent.get();
    FBmpContent->Clear(0);
    CopyBitmapArea(*FBmpContent, FBuffer.get(), FBuffer->BoundsRect());
    const TRect client = ClientRect();
    bool systemPixels = false;
    for (Integer i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (!c->Visible()) continue;
        const TRect r = c->BoundsRect();
        TRect clip = r;
        const bool toolkit = dynamic_cast<TVynUIGraphicControl*>(c) || dynamic_cast<TVynUIParentControl*>(c);
        // Toolkit controls show only what of them lies on the frame.
        if (toolkit && !IntersectRect(clip, r, client)) continue;
        // A list's bars and page follow its current size and content before it is pictured.
        if (auto* sc = dynamic_cast<TVynUIScrollParentControl*>(c);
            sc && !(sc->Effect() != VfeNone && !sc->EffectRect().IsEmpty()))
            sc->UpdateScrollRanges();
        systemPixels = DrawSnapshotControl(*FBmpContent, c, r, clip, FDDForm) || systemPixels;
    }
    if (systemPixels) SetRectAlpha(FBmpContent.get(), FBmpContent->BoundsRect(), 255);
    return FBmpContent.get();
}

void TVynUIBaseFrameControl::BuildBuffer() {
    FBuffer->SetSize(Width(), Height());
    if (FBuffer->Empty()) return;
    if (FTransparent || FAlpha < 255) {
        FBuffer->Clear(0);
        if (!CopyPictureUnder()) {
            if (Parent()) Parent()->PaintTo(&FBuffer->Canvas(), -Left(), -Top());
        }
    }
    if (Color() != clNone && !FTransparent) {
        TColor32 c = Color32(Color());
        if (FAlpha == 255)
            FBuffer->FillRectS(FBuffer->BoundsRect(), c);
        else
            FBuffer->FillRectTS(FBuffer->BoundsRect(), ::SetAlpha(c, FAlpha));
    }
}

bool TVynUIBaseFrameControl::CopyPictureUnder() {
    TWinControl* p = Parent();
    if (!p) return false;
    TBitmap32* back = FDDForm ? FDDForm->GetBuffer() : nullptr;
    if (auto* pc = dynamic_cast<TVynUIParentControl*>(p)) {
        // A see-through control's empty picture says nothing: what shows is the window beneath.
        if (HasVisiblePixels(pc->Buffer())) return CopyBitmapArea(*FBuffer, pc->Buffer(), BoundsRect());
        return CopyBitmapArea(*FBuffer, back, GetWorkRect());
    }
    if (dynamic_cast<TCustomForm*>(p) || dynamic_cast<TVynDDFrame*>(p))
        return CopyBitmapArea(*FBuffer, back, GetWorkRect());
    return false;
}

bool TVynUIBaseFrameControl::GetVirtualFrame() {
    return false;
}

void TVynUIBaseFrameControl::NotifyFormComponent() {
    if (FDDForm) FDDForm->FrameNotify(this);
}

void TVynUIBaseFrameControl::DoFrameEffect() {}
void TVynUIBaseFrameControl::StopFrameEffect() {}

TBitmap32* TVynUIBaseFrameControl::GetBuffer() {
    BuildBuffer();
    return FBuffer.get();
}

void TVynUIBaseFrameControl::ShowByEffect(TVynEffect Aeffect, TBitmap32* AprvBmp) {
    if (Visible()) return;
    const bool direct = FDDForm && FDDForm->IsDirectUI();
    if (!direct && !AprvBmp) {
        // Without the picture behind it there is nothing to change from: the frame just shows.
        SetVisible(true);
        return;
    }
    if (direct)
        SetVisible(true);
    else
        SetBounds(Left(), Top(), AprvBmp->Width(), AprvBmp->Height());
    SetEffect(Aeffect);
    if (Aeffect != VfeNone) {
        if (FBmpPrv)
            FBmpPrv->Delete();
        else {
            FBmpPrv = std::make_unique<TBitmap32>();
            PrepareBitmap(*FBmpPrv);
        }
        if (direct)
            CapturePrevious();
        else if (AprvBmp)
            FBmpPrv->Assign(*AprvBmp);
        DoFrameEffect();
    } else {
        SetVisible(true);
    }
}

void TVynUIBaseFrameControl::SetParent(TWinControl* AParent) {
    const bool changed = AParent != Parent();
    TForm::SetParent(AParent);
    if (changed && AParent && !IsDesigning() && FDDForm) FDDForm->SetFrameControlDpi(this);
}

void TVynUIBaseFrameControl::Paint() {
    FBuffer->SetSize(Width(), Height());
    if (OnBeforeDraw) OnBeforeDraw(this, FBuffer.get());
    BuildBuffer();
    if (OnAfterDraw) OnAfterDraw(this, FBuffer.get());
    if (TCanvas* c = Canvas()) c->Draw(0, 0, *FBuffer);
}

void TVynUIBaseFrameControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (FDDForm) FDDForm->CtrlMouseDown(this);
    TForm::MouseDown(Button, Shift, X, Y);
}

void TVynUIBaseFrameControl::WndProc(TMessage& Message) {
    if (!IsDesigning()) {
        if (Message.Msg == WM_ERASEBKGND) {
            Message.Result = 1;
            return;
        }
        // The frame never takes the mouse itself; its controls do.
        if (Message.Msg == WM_NCHITTEST) {
            Message.Result = HTTRANSPARENT;
            return;
        }
    }
    if (Message.Msg == WM_SIZE && !(FDDForm && FDDForm->IsDirectUI())) Invalidate();
    TForm::WndProc(Message);
}

// ---- TVynDDFrame ----------------------------------------------------------------------------------

TVynDDFrame::TVynDDFrame(TComponent* AOwner)
    : TCustomControl(AOwner), FBuffer(std::make_unique<TBitmap32>()), FImgMask(std::make_unique<TBitmap32>()),
      FMaskPadding(std::make_unique<TVynUIRect>()) {
    PrepareBitmap(*FBuffer);
    PrepareBitmap(*FImgMask);
    FDDForm = FindFormComponent(AOwner);
}

TVynDDFrame::~TVynDDFrame() = default;

void TVynDDFrame::SetColor(TColor Value) {
    if (Value == FColor) return;
    FColor = Value;
    Invalidate();
}

void TVynDDFrame::SetAlpha(Byte Value) {
    if (Value == FAlpha) return;
    FAlpha = Value;
    Invalidate();
}

void TVynDDFrame::SetImgMask(const TBitmap32* Value) {
    if (Value == FImgMask.get()) return;
    if (Value)
        FImgMask->Assign(*Value);
    else
        FImgMask->Delete();
    PrepareBitmap(*FImgMask);
    Invalidate();
}

void TVynDDFrame::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_ERASEBKGND:
        Message.Result = 1;
        return;
    case WM_NCPAINT:
        Message.Result = 0;
        return;
    case WM_NCHITTEST:
        if (!IsDesigning()) {
            Message.Result = HTTRANSPARENT;
            return;
        }
        break;
    default:
        break;
    }
    TCustomControl::WndProc(Message);
}
