#include "vynui/controls/VynPanel.h"

#include "platform/gfx/StateSavers.h"
#include "vynui/core/VynUIUtils.h"
#include "vynui/form/VynFrameControl.h"
#include "vynui/skin/VynColorManager.h"
#include "vynui/skin/VynSkinManager.h"

// ---- TVynPanelSkinSet -----------------------------------------------------------------------------

void TVynPanelSkinSet::SetBack(TVynSkinOrder Value) {
    if (Value == FBack) return;
    FBack = Value;
    if (auto* c = dynamic_cast<TVynUIParentControl*>(FOwner)) c->UpdateControlCanvas();
}

void TVynPanelSkinSet::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TVynPanelSkinSet*>(Source);
    if (!s) return TPersistent::Assign(Source);
    SetBack(s->FBack);
}

// ---- TVynPanel ------------------------------------------------------------------------------------

TVynPanel::TVynPanel(TComponent* AOwner)
    : TVynUIParentControl(AOwner), FSkinSet(std::make_unique<TVynPanelSkinSet>(this)) {
    SetBounds(Left(), Top(), 300, 200);
    FColor = clBtnFace;
    SetParentColor(false);
    FDoubleBuffered = true;
    FMouseMoveChange = false;
    FControlStyle =
        TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents,  csDoubleClicks, csSetCaption,
                      csOpaque,          csReplicatable, csActionClient, csGestures};
}

TVynPanel::~TVynPanel() {
    if (FTimer) FTimer->OnTimer = nullptr;
    VynReleaseEffecter(this, FEffecter);
}

void TVynPanel::SetBorders(TVynUIBorders Value) {
    if (Value == FBorders) return;
    FBorders = Value;
    UpdateControlCanvas();
}

void TVynPanel::SetBackIndex(Integer Value) {
    if (Value == FBackIndex) return;
    FBackIndex = Value;
    UpdateControlCanvas();
}

TColor TVynPanel::GetBorderColor() {
    TVynColorManager* cm = ColorManager();
    if (!cm) return TColor(0);
    if (!Enabled()) return cm->Border()->Disable();
    return Focused() ? cm->Border()->Active() : cm->Border()->Normal();
}

bool TVynPanel::DrawSkinBack(TBitmap32* DstBmp, const TRect& Rect, Byte Alpha) {
    TVynSkinManager* sm = SkinManager();
    if (!DstBmp || !sm || !sm->ValidSkinIndex(FSkinSet->Back())) return false;
    TVynSkinItem* item = sm->Skins()->Items(FSkinSet->Back());
    item->SetAlpha(Alpha);
    TBitmap32* bmp = item->GetBmp();
    const TRect src = item->GetDPIRect(); // read once: a one-shot source rectangle is used up
    if (FBackIndex < 0 || item->StateCount() < 2)
        DrawSkinImage(DstBmp, bmp, item->DPISplit(), 0, src, Rect);
    else
        DrawStateCellFrom(DstBmp, bmp, src.Width() / item->StateCount(), FBackIndex, src, Rect);
    return true;
}

void TVynPanel::DrawSides(TBitmap32* Dst, const TRect& R, TColor Color) {
    if (Color == clNone || R.IsEmpty()) return;
    const TColor32 c = VynColor32(Color);
    if (FBorders.Contains(VbLeft)) Dst->VertLineS(R.Left, R.Top, R.Bottom - 1, c);
    if (FBorders.Contains(VbTop)) Dst->HorzLineS(R.Left, R.Top, R.Right - 1, c);
    if (FBorders.Contains(VbRight)) Dst->VertLineS(R.Right - 1, R.Top, R.Bottom - 1, c);
    if (FBorders.Contains(VbBottom)) Dst->HorzLineS(R.Left, R.Bottom - 1, R.Right - 1, c);
}

void TVynPanel::Paint() {
    if (Locked() || Width() < 1 || Height() < 1) return;
    if (FEffect != VfeNone && !Designing()) {
        ShowEffect();
        return;
    }
    // Composed by the form component, the panel paints no window of its own.
    if (IsDirectDraw()) return;
    FBuffer->SetSize(Width(), Height());
    FBuffer->Clear(0);
    const TRect R = ClientRect();
    const Byte alpha = GetAlpha();
    if (Designing()) {
        if (!DrawSkinBack(FBuffer.get(), R, alpha)) FBuffer->FillRectS(R, Color32(FDesignColor));
    } else {
        if (FTransparent || alpha < 255 || RoundValue() != 0) CopyParentBack();
        if (!DrawSkinBack(FBuffer.get(), R, alpha)) {
            TColor fill = Color();
            if (OnColorSelect) OnColorSelect(this, fill);
            if (fill != clNone && !FTransparent) {
                TColor border = GetBorderColor();
                if (OnBorderSelect) OnBorderSelect(this, border);
                if (RoundValue() != 0) {
                    DrawRoundRect(FBuffer.get(), R, border, 2, alpha, fill, float(RoundValue()));
                } else {
                    DrawRectangle(FBuffer.get(), R, fill, 1, alpha, true);
                    DrawSides(FBuffer.get(), R, border);
                }
            }
        }
    }
    if (OnBeforeDraw) OnBeforeDraw(this, FBuffer.get(), R);
    DrawControlRect(FBuffer.get(), R, alpha);
    if (OnAfterDraw) OnAfterDraw(this, FBuffer.get(), R);
    FForcePaint = false;
    BitBltToDC(Canvas(), 0, 0, *FBuffer);
}

void TVynPanel::DrawDirectControl(TBitmap32* Dstbmp, const TRect& Arect, const TRect& cliprect) {
    if (!Dstbmp || Dstbmp->Empty()) return;
    const Byte alpha = GetCurAlpha();
    if (alpha == 0) return;
    FCurClip = cliprect;
    TRect clip;
    if (!IntersectRect(clip, cliprect, Dstbmp->ClipRect())) return;
    TClipRectSaver keep(*Dstbmp, clip);
    if (Designing()) {
        if (!DrawSkinBack(Dstbmp, Arect, alpha)) DrawRectangle(Dstbmp, Arect, FDesignColor, 1, 255, true);
    } else if (!DrawSkinBack(Dstbmp, Arect, alpha) && !FTransparent) {
        // Here the border is chosen before the fill.
        TColor border = GetBorderColor();
        if (OnBorderSelect) OnBorderSelect(this, border);
        TColor fill = Color();
        if (OnColorSelect) OnColorSelect(this, fill);
        if (RoundValue() != 0) {
            DrawRoundRect(Dstbmp, Arect, border, 2, alpha, fill, float(RoundValue()));
        } else {
            if (fill != clNone) {
                if (alpha == 255)
                    Dstbmp->FillRectS(Arect, VynColor32(fill));
                else
                    Dstbmp->FillRectTS(Arect, VynColor32(fill, alpha));
            }
            DrawSides(Dstbmp, Arect, border);
        }
    }
    if (OnBeforeDraw) OnBeforeDraw(this, Dstbmp, Arect);
    DrawControlRect(Dstbmp, Arect, alpha);
    if (OnAfterDraw) OnAfterDraw(this, Dstbmp, Arect);
}

void TVynPanel::DrawControlRect(TBitmap32* Dstbmp, const TRect& Arect, Byte alphavalue) {
    if (!Dstbmp) return;
    const String caption = Caption();
    if (!caption.empty()) {
        TFont font;
        font.Assign(*Font());
        if (!Enabled()) font.SetColor(clGrayText);
        if (OnFontSelect) OnFontSelect(this, &font);
        if (IsDirectDraw()) {
            DrawTextTo(Dstbmp, &font, Arect, DT_CENTER | DT_VCENTER | DT_SINGLELINE, caption);
        } else {
            Dstbmp->SetFont(font);
            Dstbmp->Textout(Arect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS, caption);
        }
    }
    if (FDockSite && FDockState == VdkDockIng) {
        if (OnDockDraw) {
            OnDockDraw(this, Dstbmp, Arect);
        } else if (FTimer) {
            TRect r = Arect;
            InflateRect(r, -FDockStep, -FDockStep);
            if (!r.IsEmpty()) Dstbmp->FrameRectS(r, 0xFFFF0000u);
        }
    }
}

void TVynPanel::SetDockState(TVynUIDockState Value) {
    TVynUIParentControl::SetDockState(Value);
    if (Value == VdkDockIng) {
        if (!FTimer) {
            FTimer = std::make_unique<TTimer>(nullptr);
            FTimer->SetEnabled(false);
            FTimer->SetInterval(33);
            FTimer->OnTimer = [this](TObject* S) { DockTick(S); };
        }
        FChangeValue = std::max(1, std::min(Width(), Height()) / 30);
        FDockStep = 0;
        FTimer->SetEnabled(true);
    } else if (FTimer) {
        FTimer->SetEnabled(false);
    }
    UpdateControlCanvas();
}

void TVynPanel::DockTick(TObject*) {
    FDockStep += FChangeValue;
    // Shrinks inward, and starts over from the edge once past the panel's size.
    if (FDockStep > Width() || FDockStep > Height()) FDockStep = 0;
    UpdateControlCanvas();
}

void TVynPanel::ShowEffect() {
    TVynUIParentControl::ShowEffect();
    if (FEffect == VfeNone || !FDDForm || EffectBusy()) return;
    if (!VynPrepareEffecter(
            this, FEffecter, FEffect, 500, OnInitShowEffect, [this](TObject* S) { EffectEnd(S); },
            [this](TObject* S) { EffectNeedPaint(S); }))
        return;
    if (IsDirectDraw()) {
        GetContentBmp();
        VynDetachChildPaints(this);
        FEffectRect = GetWorkRect();
        FEffecter->ExecuteDirectUI(FDDForm, FBmpContent.get(), FBackBmp.get(), FEffectRect);
        return;
    }
    GetContentBmp();
    if (!FbmpBack) {
        FbmpBack = std::make_unique<TBitmap32>();
        FbmpBack->SetCombineMode(cmMerge);
        FbmpBack->SetDrawMode(dmOpaque);
    }
    // What the base found behind the panel is where the effect starts from.
    FbmpBack->SetSize(Width(), Height());
    FbmpBack->Clear(0);
    if (FBackBmp) CopyBitmapArea(*FbmpBack, FBackBmp.get(), FBackBmp->BoundsRect());
    Hide();
    // The frames go straight to a window: the content is laid over what is behind the panel, so
    // that see-through parts and rounded corners show it rather than black.
    if (FBmpContent && !FBmpContent->Empty()) {
        TBitmap32 opaque;
        opaque.Assign(*FbmpBack);
        FBmpContent->SetDrawMode(dmBlend);
        FBmpContent->DrawTo(opaque);
        FBmpContent->Assign(opaque);
        SetRectAlpha(FBmpContent.get(), FBmpContent->BoundsRect(), 255);
        FBmpContent->SetDrawMode(dmOpaque);
    }
    FEffecter->Execute(this, FBmpContent.get(), FbmpBack.get(), ClientRect(), false);
}

void TVynPanel::EffectEnd(TObject*) {
    if (ComponentState() & csDestroying) return;
    FEffect = VfeNone;
    FEffectRect = TRect{-1, -1, -1, -1};
    if (!(FDDForm && FDDForm->IsDirectUI())) TVynUIParentControl::SetVisible(true);
    if (FDDForm) FDDForm->RePaintForm();
}

void TVynPanel::EffectNeedPaint(TObject*) {
    if (!IsDirectDraw()) return;
    if (OnEffectPaint)
        OnEffectPaint(this);
    else if (FDDForm)
        FDDForm->AskFormUpdateRect(FEffectRect);
}

void TVynPanel::DrawEffectDirectControl(TBitmap32* DstBmp, const TRect& Arect, const TRect& cliprect) {
    if (!DstBmp || DstBmp->Empty() || !Visible()) return;
    TRect clip;
    if (!IntersectRect(clip, cliprect, DstBmp->ClipRect())) return;
    TClipRectSaver keep(*DstBmp, clip);
    if (EffectBusy()) FEffecter->DoDirectPaint(DstBmp, Arect, GetCurAlpha());
}

void TVynPanel::StopEffect() {
    if (EffectBusy()) FEffecter->Stop();
    TVynUIParentControl::StopEffect();
}

void TVynPanel::SetVisible(bool v) {
    if (!v && EffectBusy()) FEffecter->Stop();
    TVynUIParentControl::SetVisible(v);
}

void TVynPanel::Notification(TComponent* AComponent, TOperation Operation) {
    TVynUIParentControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent && AComponent == FEffecter) FEffecter = nullptr;
}
