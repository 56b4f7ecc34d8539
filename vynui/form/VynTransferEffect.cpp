#include "vynui/form/VynTransferEffect.h"

#include "platform/gfx/GR32Resamplers.h"
#include "platform/ui/WinUser.h"
#include "vynui/form/VynBMP32Effect.h"

namespace {

std::unique_ptr<TBitmap32> NewPicture() {
    auto b = std::make_unique<TBitmap32>();
    b->SetCombineMode(cmMerge);
    b->SetDrawMode(dmBlend);
    return b;
}

// Pic becomes Src stretched to the size of R (linearly), or stays empty without Src.
void ScaleInto(TBitmap32& Pic, const TBitmap32* Src, const TRect& R) {
    Pic.Delete();
    if (!Src || Src->Empty() || R.IsEmpty()) return;
    Pic.SetSize(R.Width(), R.Height());
    StretchTransfer(Pic, Pic.BoundsRect(), *Src, Src->BoundsRect(), rkLinear);
}

} // namespace

TVynTransferEffect::TVynTransferEffect(TComponent* AOwner)
    : TComponent(AOwner), FDisplay(NewPicture()), FOldPic(NewPicture()), FShowPic(NewPicture()) {
    SetAnimater(std::make_unique<TVynUIIntegerAnimation>());
}

TVynTransferEffect::~TVynTransferEffect() {
    // Freeing the animation takes it off its thread without a last frame or an end.
    FAnimater.reset();
    Link(FCtrl, static_cast<TWinControl*>(nullptr));
    Link(FDDForm, static_cast<TVynFormComponent*>(nullptr));
}

void TVynTransferEffect::SetAnimater(std::unique_ptr<TVynUIIntegerAnimation> Animater) {
    FAnimater = std::move(Animater);
    if (!FAnimater) return;
    FAnimater->SetInterpolation(VIntLinear);
    FAnimater->SetLoop(false);
    FAnimater->SetRealTime(false);
    FAnimater->SetAnimationType(FAniType);
    FAnimater->SetDuration(Single(FDuration) / 1000.0f);
    FAnimater->OnTick = [this](TObject* S) { DoFrame(S); };
    FAnimater->OnEnd = [this](TObject* S) { DoFinish(S); };
}

void TVynTransferEffect::SetAniType(TVynUIAnimationType Value) {
    FAniType = Value;
    if (!Busy()) FAnimater->SetAnimationType(Value);
}

void TVynTransferEffect::SetDuration(Integer Value) {
    FDuration = Value;
    if (!Busy()) FAnimater->SetDuration(Single(Value) / 1000.0f);
}

void TVynTransferEffect::SetStyle(TVynEffect Value) {
    FStyle = Value;
    if (!Busy() || FDstRect.IsEmpty()) return;
    // The next frame draws the new style over all of the rectangle.
    if (FDDForm)
        FDDForm->AskFormUpdateRect(FDstRect);
    else if (FWindowHandle && IsTreeWindow(FWindowHandle))
        InvalidateRect(FWindowHandle, &FDstRect, false);
}

void TVynTransferEffect::Begin(TBitmap32* NewBmp, TBitmap32* OldBmp, const TRect& Arect) {
    ScaleInto(*FOldPic, OldBmp, Arect);
    ScaleInto(*FShowPic, NewBmp, Arect);
    FDisplay->SetSize(std::max(Arect.Width(), 0), std::max(Arect.Height(), 0));
}

void TVynTransferEffect::Execute(TWinControl* Actrl, TBitmap32* NewBmp, TBitmap32* OldBmp, const TRect& Arect,
                                 bool IsSelf) {
    // A run still going ends first (and reports it), so this one starts clean.
    if (Busy()) Stop();
    FNewBmp = NewBmp;
    FOldBmp = OldBmp;
    Link(FCtrl, Actrl);
    Link(FDDForm, static_cast<TVynFormComponent*>(nullptr));
    FDstRect = Arect;
    TWinControl* painted = Actrl ? (IsSelf ? Actrl : Actrl->Parent()) : nullptr;
    FWindowHandle = painted ? painted->Handle() : nullptr;
    Begin(NewBmp, OldBmp, Arect);
    if (Actrl) {
        const TPoint at = Actrl->ClientToParent(Arect.TopLeft());
        FDstRect = Bounds(at.X, at.Y, Arect.Width(), Arect.Height());
    }
    // The window must not paint the rectangle itself while the frames go there.
    if (FWindowHandle) ValidateRect(FWindowHandle, &FDstRect);
    FAnimater->SetDuration(Single(FDuration) / 1000.0f);
    FAnimater->SetAnimationType(FAniType);
    FAnimater->SetStartValue(0);
    FAnimater->SetStopValue(100);
    FAnimater->Start();
}

void TVynTransferEffect::ExecuteDirectUI(TVynFormComponent* DstForm, TBitmap32* NewBmp, TBitmap32* OldBmp,
                                         const TRect& Arect) {
    if (Busy()) Stop();
    FNewBmp = NewBmp;
    FOldBmp = OldBmp;
    Link(FCtrl, static_cast<TWinControl*>(nullptr));
    Link(FDDForm, DstForm);
    FWindowHandle = nullptr;
    FDstRect = Arect;
    Begin(NewBmp, OldBmp, Arect);
    FAnimater->SetDuration(Single(FDuration) / 1000.0f);
    FAnimater->SetAnimationType(FAniType);
    FAnimater->SetStartValue(0);
    FAnimater->SetStopValue(100);
    FAnimater->Start();
}

void TVynTransferEffect::DoFrame(TObject*) {
    if (Destroying()) return;
    TBitmap32& d = *FDisplay;
    if (!FOldPic->Empty()) {
        // Every frame starts from the old picture itself, whatever the last frame left.
        const TDrawMode mode = FOldPic->DrawMode();
        FOldPic->SetDrawMode(dmOpaque);
        FOldPic->DrawTo(d);
        FOldPic->SetDrawMode(mode);
    }
    if (FNewBmp && !FNewBmp->Empty() && FStyle != VfeNone)
        if (const TVynEffectEntry* e = VynEffectEntry(FStyle))
            e->Proc(&d, FShowPic.get(), d.BoundsRect(), FStep, Progress());
    if (OnCustomDraw) OnCustomDraw(this, FShowPic.get(), &d);
    if (FDDForm) {
        if (OnNeedPaint) OnNeedPaint(this);
        if (OnProgress) OnProgress(this);
        return;
    }
    // Frames for a control without a window are skipped.
    if (!FCtrl || !FWindowHandle || !IsTreeWindow(FWindowHandle)) return;
    if (HDC dc = GetDC(FWindowHandle)) {
        BitBltToDC(dc, FDstRect.Left, FDstRect.Top, d);
        ReleaseDC(FWindowHandle, dc);
    }
    ValidateRect(FWindowHandle, &FDstRect);
    if (OnProgress) OnProgress(this);
}

void TVynTransferEffect::DoFinish(TObject*) {
    // A component being freed reports to nobody: its owner is going too.
    if (AppClosing || Destroying()) return;
    if (OnEnd) OnEnd(this);
    Clear();
}

void TVynTransferEffect::Stop() {
    FAnimater->Stop(false);
}

void TVynTransferEffect::Clear() {
    if (Busy()) return;
    FDisplay->Delete();
    FOldPic->Delete();
    FShowPic->Delete();
    FDstRect = TRect();
    FNewBmp = nullptr;
    FOldBmp = nullptr;
    Link(FDDForm, static_cast<TVynFormComponent*>(nullptr));
    Link(FCtrl, static_cast<TWinControl*>(nullptr));
    FWindowHandle = nullptr;
}

void TVynTransferEffect::DoDirectPaint(TBitmap32* dstbmp, const TRect&, Byte AlphaValue) {
    if (Destroying() || !dstbmp || FDisplay->Empty()) return;
    FDisplay->SetMasterAlpha(AlphaValue);
    FDisplay->DrawTo(*dstbmp, FDstRect.Left, FDstRect.Top);
}

void TVynTransferEffect::Abandon() {
    FAnimater->OnEnd = nullptr;
    FAnimater->Stop(false);
    FAnimater->OnEnd = [this](TObject* S) { DoFinish(S); };
    Clear();
}

void TVynTransferEffect::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove || !AComponent) return;
    if (AComponent != FCtrl && AComponent != FDDForm) return;
    // What the frames go to is being freed: end in silence and forget it.
    if (AComponent == FCtrl) FCtrl = nullptr, FWindowHandle = nullptr;
    if (AComponent == FDDForm) FDDForm = nullptr;
    if (Busy()) Abandon();
}

TVynTransferEffect* VynPrepareEffecter(TComponent* Control, TVynTransferEffect*& Effecter, TVynEffect Style,
                                       Integer Duration, const TVynEffectEvent& OnInit, TNotifyEvent OnEnd,
                                       TNotifyEvent OnNeedPaint) {
    if (!Effecter) {
        Effecter = new TVynTransferEffect(Control);
        Effecter->SetStep(4);
        Effecter->SetDuration(Duration);
        Effecter->OnEnd = std::move(OnEnd);
        Effecter->OnNeedPaint = std::move(OnNeedPaint);
    }
    Effecter->SetStyle(Style);
    if (!OnInit) return Effecter;
    TVynTransferEffect* e = Effecter;
    OnInit(Control, e);
    if (e != Effecter) {
        if (Effecter->Owner() != Control) Effecter->RemoveFreeNotification(Control);
        Effecter = e;
        if (e && e->Owner() != Control) e->FreeNotification(Control);
    }
    return Effecter;
}

void VynReleaseEffecter(TComponent* Control, TVynTransferEffect*& Effecter) {
    if (!Effecter) return;
    Effecter->OnEnd = nullptr;
    Effecter->OnNeedPaint = nullptr;
    if (Effecter->Busy()) Effecter->Stop();
    if (Effecter->Owner() != Control) Effecter->RemoveFreeNotification(Control);
    Effecter = nullptr;
}
