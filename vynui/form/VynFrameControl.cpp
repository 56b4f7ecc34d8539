#include "vynui/form/VynFrameControl.h"

#include "platform/gfx/StateSavers.h"

void VynDetachChildPaints(TWinControl* Parent) {
    if (!Parent) return;
    for (Integer i = 0; i < Parent->ControlCount(); ++i) {
        TControl* c = Parent->Controls(i);
        if (auto* g = dynamic_cast<TVynUIGraphicControl*>(c)) g->OnNeedPaint = nullptr;
        if (auto* p = dynamic_cast<TVynUIParentControl*>(c)) p->OnNeedPaint = nullptr;
        if (auto* w = dynamic_cast<TWinControl*>(c)) VynDetachChildPaints(w);
    }
}

TVynUIFrameControl::TVynUIFrameControl(TVynFormComponent* Aowner) : TVynUIBaseFrameControl(Aowner) {}

TVynUIFrameControl::~TVynUIFrameControl() {
    VynReleaseEffecter(this, FEffecter);
}

void TVynUIFrameControl::DoFrameEffect() {
    if (Effect() == VfeNone || Busy()) return;
    BuildBuffer();
    GetContentBmp();
    if (!VynPrepareEffecter(
            this, FEffecter, Effect(), FDuration, OnInitShowEffect, [this](TObject* S) { EffectEnd(S); },
            [this](TObject*) {
                if (Visible() && FDDForm) FDDForm->DoFramePaint(this);
            }))
        return;
    if (FDDForm && FDDForm->IsDirectUI()) {
        VynDetachChildPaints(this);
        FEffectRect = GetPosInParent();
        if (!FEffectRect.IsEmpty())
            FEffecter->ExecuteDirectUI(FDDForm, FBmpContent.get(), FBmpPrv.get(), FEffectRect);
        return;
    }
    IsClose = false;
    // Stretched for the run, the pictures are copied as they are, not blended over nothing.
    if (FBmpContent) FBmpContent->SetDrawMode(dmOpaque);
    if (FBmpPrv) FBmpPrv->SetDrawMode(dmOpaque);
    // Frames go to the parent's window at the frame's place.
    FEffecter->Execute(this, FBmpContent.get(), FBmpPrv.get(), ClientRect(), false);
}

void TVynUIFrameControl::EffectEnd(TObject* Sender) {
    if (ComponentState() & csDestroying) return;
    auto* e = dynamic_cast<TVynTransferEffect*>(Sender);
    const bool shaped = e && e->Style() > VfeFade;
    const bool direct = FDDForm && FDDForm->IsDirectUI();
    if (!direct) {
        if (FDDForm) FDDForm->Lock();
        if (!IsClose) TVynUIBaseFrameControl::SetVisible(true);
        if (FDDForm) FDDForm->UnLock();
        // The shaped effects leave gaps in their last frame: the window is painted whole again.
        if (shaped && FDDForm) FDDForm->RePaintForm();
    }
    SetEffect(VfeNone);
    if (direct) FDDForm->RePaintForm();
}

void TVynUIFrameControl::StopFrameEffect() {
    if (Busy()) FEffecter->Stop();
}

void TVynUIFrameControl::CloseFrame() {
    IsClose = true;
    StopFrameEffect();
    Hide();
}

void TVynUIFrameControl::SetVisible(bool v) {
    if (!v && Busy()) {
        // Hidden while it shows itself: the effect's end must not show it again.
        IsClose = true;
        StopFrameEffect();
    }
    TVynUIBaseFrameControl::SetVisible(v);
}

void TVynUIFrameControl::DrawEffect(TBitmap32* DstBmp, const TRect& Arect, const TRect& cliprect) {
    if (!DstBmp || DstBmp->Empty()) return;
    TRect clip;
    if (!IntersectRect(clip, cliprect, DstBmp->ClipRect())) return;
    TClipRectSaver keep(*DstBmp, clip);
    if (Busy()) FEffecter->DoDirectPaint(DstBmp, Arect, Alpha());
}

void TVynUIFrameControl::Notification(TComponent* AComponent, TOperation Operation) {
    TVynUIBaseFrameControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent && AComponent == FEffecter) FEffecter = nullptr;
}
