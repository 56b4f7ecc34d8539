#include "vynui/core/VynUICoreControls.h"

#include "platform/ui/WinUser.h"
#include "vynui/core/VynUIUtils.h"
#include "vynui/skin/VynColorManager.h"
#include "vynui/skin/VynSkinManager.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace {

double StartFactor(bool Designing) {
    if (Designing || !ScreenObject()) return 1.0;
    TMonitor* m = ScreenObject()->PrimaryMonitor();
    return m ? m->PixelsPerInch() / 96.0 : 1.0;
}

// Each channel 0..254, so a design colour is never pure white.
TColor RandomDesignColor() {
    static std::mt19937 gen{std::random_device{}()};
    std::uniform_int_distribution<int> d(0, 254);
    return RGB(Byte(d(gen)), Byte(d(gen)), Byte(d(gen)));
}

std::unique_ptr<TBitmap32> NewBuffer() {
    auto b = std::make_unique<TBitmap32>();
    b->SetDrawMode(dmBlend);
    b->SetCombineMode(cmMerge);
    return b;
}

// Plain copy of SrcRect of Src to the origin of Dst, all four channels; what falls outside either
// bitmap is left alone.
bool CopyArea(TBitmap32& Dst, const TBitmap32* Src, const TRect& SrcRect) {
    if (!Src || Src->Empty() || Dst.Empty()) return false;
    for (Integer y = std::max(SrcRect.Top, 0); y < std::min(SrcRect.Bottom, Src->Height()); ++y) {
        Integer dy = y - SrcRect.Top;
        if (dy >= Dst.Height()) break;
        Integer x0 = std::max(SrcRect.Left, 0);
        Integer x1 = std::min({SrcRect.Right, Src->Width(), SrcRect.Left + Dst.Width()});
        if (x1 <= x0) continue;
        std::memcpy(Dst.PixelPtr(x0 - SrcRect.Left, dy), Src->ScanLine(y) + x0,
                    size_t(x1 - x0) * sizeof(TColor32));
    }
    return true;
}

// Whether the visible children of P leave no part of its client area uncovered.
bool ChildrenCover(TWinControl* P) {
    TRect c = P->ClientRect();
    if (c.IsEmpty()) return false;
    std::vector<TRect> rs;
    for (Integer i = 0; i < P->ControlCount(); ++i) {
        TControl* ch = P->Controls(i);
        if (!ch->Visible()) continue;
        if (ch->Align() == alClient) return true;
        TRect r;
        if (IntersectRect(r, ch->BoundsRect(), c)) rs.push_back(r);
    }
    if (rs.empty()) return false;
    std::vector<Integer> xs{c.Left, c.Right}, ys{c.Top, c.Bottom};
    for (const TRect& r : rs) {
        xs.push_back(r.Left), xs.push_back(r.Right);
        ys.push_back(r.Top), ys.push_back(r.Bottom);
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        for (size_t j = 0; j + 1 < ys.size(); ++j) {
            if (xs[i] == xs[i + 1] || ys[j] == ys[j + 1]) continue;
            TPoint p{xs[i], ys[j]};
            if (!std::any_of(rs.begin(), rs.end(), [&](const TRect& r) { return PtInRect(r, p); }))
                return false;
        }
    return true;
}

// The form frame bound to whatever a control is placed on.
TVynFormComponent* FrameOf(TWinControl* P) {
    if (auto* f = dynamic_cast<TVynUIBaseFrameControl*>(P)) return f->DDForm();
    if (auto* d = dynamic_cast<TVynDDFrame*>(P)) return d->DDForm();
    if (auto* c = dynamic_cast<TVynUIParentControl*>(P)) return c->DDForm();
    return nullptr;
}

// Lets a foreign parent paint itself under the control into Dst.
void PaintParentInto(TWinControl* P, TControl* Self, TBitmap32& Dst) {
    HDC dc = &Dst.Canvas();
    dc->SaveDC();
    dc->MoveOrigin(-Self->Left(), -Self->Top());
    dc->IntersectClipRect(P->ClientRect());
    TControlState old = P->ControlState();
    TControlState st = old;
    st.Include(csPaintCopy);
    P->SetControlState(st);
    try {
        P->Perform(WM_ERASEBKGND, WPARAM(dc), 0);
        P->Perform(WM_PAINT, WPARAM(dc), 0);
    } catch (...) {
        P->SetControlState(old);
        dc->RestoreDC(-1);
        throw;
    }
    P->SetControlState(old);
    dc->RestoreDC(-1);
}

} // namespace

// ---- TVynUIParentControl ------------------------------------------------------------------------

TVynUIParentControl::TVynUIParentControl(TComponent* AOwner)
    : TCustomControl(AOwner), FBuffer(NewBuffer()), FDesignColor(RandomDesignColor()) {
    FDfactor = StartFactor(Designing());
    FControlStyle.Include(csAcceptsControls);
    FControlStyle.Include(csCaptureMouse);
    FControlStyle.Include(csClickEvents);
    FControlStyle.Include(csDoubleClicks);
    FControlStyle.Include(csOpaque);
    FDoubleBuffered = true;
}

TVynUIParentControl::~TVynUIParentControl() = default;

void TVynUIParentControl::SetDfactor(double Value) {
    if (Value <= 0 || Value == FDfactor) return;
    FDfactor = Value;
    UpdateControlCanvas();
}

void TVynUIParentControl::SetRoundValue(Integer Value) {
    if (Value == FRoundValue) return;
    FRoundValue = Value;
    UpdateControlCanvas();
}

void TVynUIParentControl::SetDDForm(TVynFormComponent* Value) {
    if (Value == FDDForm) return;
    if (FDDForm) FDDForm->RemoveFreeNotification(this);
    FDDForm = Value;
    if (FDDForm) FDDForm->FreeNotification(this);
}

void TVynUIParentControl::SetIsMouseDown(bool Value) {
    if (Value == FMouseDown) return;
    FMouseDown = Value;
    if (FMouseMoveChange) UpdateControlCanvas();
}

bool TVynUIParentControl::HaveLoaded() const {
    return (ComponentState() & (csDesigning | csLoading | csReading)) == 0;
}

void TVynUIParentControl::SetEffect(TVynEffect Value) {
    FEffect = Value;
    ShowEffect();
}

void TVynUIParentControl::SetTopLayer(bool Value) {
    if (Value == FTopLayer) return;
    FTopLayer = Value;
    if (FDDForm && FDDForm->IsDirectUI()) FDDForm->UpdateTopLayer(this, Value);
}

void TVynUIParentControl::SetDesignColor(TColor Value) {
    if (Value == FDesignColor) return;
    FDesignColor = Value;
    if (Designing()) Invalidate();
}

void TVynUIParentControl::SetVynHint(TVynHintComponent* Value) {
    if (Value == FVynHint) return;
    if (FVynHint) FVynHint->RemoveFreeNotification(this);
    FVynHint = Value;
    if (FVynHint) FVynHint->FreeNotification(this);
}

void TVynUIParentControl::SetPopupMenu(TVynPopupComponent* Value) {
    if (Value == FPopupMenu) return;
    if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = Value;
    if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

bool TVynUIParentControl::IsDirectDraw() {
    if (Designing()) return false;
    bool direct = FVirtualDraw || (FDDForm && FDDForm->IsDirectUI());
    if (OnGetDrawMode) OnGetDrawMode(this, direct);
    return direct;
}

Byte TVynUIParentControl::GetCurAlpha() {
    return FVirtualDraw || (FDDForm && FDDForm->IsDirectUI()) ? GetAlpha() : Byte(255);
}

Integer TVynUIParentControl::GetFontValueByDPI(Integer Value) const {
    return DPIScaleFont(Value, FDfactor, Font() ? Font()->PixelsPerInch() : 96);
}

void TVynUIParentControl::SetParent(TWinControl* AParent) {
    TCustomControl::SetParent(AParent);
    if (!FDDForm && AParent) SetDDForm(FrameOf(AParent));
}

void TVynUIParentControl::SetAlpha(Byte Value) {
    if (Value == FAlpha) return;
    FAlpha = Value;
    UpdateControlCanvas();
}

void TVynUIParentControl::SetDockState(TVynUIDockState Value) {
    FDockState = Value;
}

void TVynUIParentControl::SetIsMouseOver(bool Value) {
    if (Value == FMouseOver) return;
    FMouseOver = Value;
    if (OnMouseHover) OnMouseHover(this);
    if (FVirtualDraw && OnVirtualHover) OnVirtualHover(this, Value);
    if (FMouseMoveChange) UpdateControlCanvas();
}

void TVynUIParentControl::SetTransparent(bool Value) {
    if (Value == FTransparent) return;
    FTransparent = Value;
    UpdateControlCanvas();
}

bool TVynUIParentControl::DrawSkinBack(TBitmap32*, const TRect&, Byte) {
    return false;
}

TRect TVynUIParentControl::GetWorkRect() {
    TRect r = BoundsRect();
    TWinControl* p = Parent();
    if (!p) return r;
    if (auto* f = dynamic_cast<TVynUIBaseFrameControl*>(p)) {
        TRect fr = f->WorkRect();
        OffsetRect(r, fr.Left, fr.Top);
        return r;
    }
    TCustomForm* top = GetParentForm(this);
    if (p == top) return r;
    if (auto* pf = dynamic_cast<TVynUIParentControl*>(p); pf && pf->DockState() == VdkDocked) return r;
    for (TWinControl* a = p; a && a != top; a = a->Parent()) {
        if (dynamic_cast<TCustomForm*>(a) && a->Parent() && dynamic_cast<TVynUIParentControl*>(a->Parent()) &&
            static_cast<TVynUIParentControl*>(a->Parent())->DockState() == VdkDocked)
            return r;
        OffsetRect(r, a->Left(), a->Top());
    }
    return r;
}

TVynSkinManager* TVynUIParentControl::GetSkinManager() {
    if (FDDForm && FDDForm->SkinManager()) return FDDForm->SkinManager();
    return DefaultSkinManager();
}

TVynColorManager* TVynUIParentControl::GetColorManager() {
    if (FDDForm && FDDForm->ColorManager()) return FDDForm->ColorManager();
    return DefaultColorManager();
}

bool TVynUIParentControl::IsInDropForm() {
    if (!dynamic_cast<TVynNoActiveForm*>(Owner())) return false;
    bool can = false;
    if (OnCanSetFocus) OnCanSetFocus(this, can);
    return !can;
}

Byte TVynUIParentControl::GetAlpha() {
    Byte a = FAlpha;
    if (OnGetAlpha) OnGetAlpha(this, a);
    return a;
}

TColor TVynUIParentControl::GetBorderColor() {
    return clNone;
}

bool TVynUIParentControl::HasBorder() {
    // A handler sees a neutral grey, not our own border colour, and says what it wants.
    TColor c = TColor(0x00C0C0C0);
    if (OnBorderSelect)
        OnBorderSelect(this, c);
    else
        c = GetBorderColor();
    return c != clNone;
}

void TVynUIParentControl::DrawBack(TBitmap32* DstBmp, const TRect& Arect, Byte AAlpha, bool PixelFrame) {
    TColor border = GetBorderColor();
    if (OnBorderSelect) OnBorderSelect(this, border);
    Integer radius = RoundValue();
    if (radius != 0) {
        DrawRoundRect(DstBmp, Arect, border, 1, AAlpha, Color(), float(radius));
        return;
    }
    if (Color() != clNone) DrawRectangle(DstBmp, Arect, Color(), 1, AAlpha, true);
    if (border != clNone) DrawRectangle(DstBmp, Arect, border, PixelFrame ? 0.5 : 1.0, 255, false);
}

void TVynUIParentControl::DrawBackAndBorder() {
    if (DrawSkinBack(FBuffer.get(), ClientRect(), GetAlpha()) || FTransparent) return;
    DrawBack(FBuffer.get(), ClientRect(), GetAlpha(), true);
}

bool TVynUIParentControl::GetHasChanged() {
    bool r = FHasChanged;
    FHasChanged = false;
    return r;
}

void TVynUIParentControl::FocusChanged() {
    if (Visible()) UpdateControlCanvas();
}

void TVynUIParentControl::BuildOwnBuffer() {
    if (Width() <= 0 || Height() <= 0) return;
    FBuffer->SetSize(Width(), Height());
    FBuffer->Clear(0);
    if (FTransparent || GetAlpha() != 255) CopyParentBack();
    if (Color() != clNone && !FTransparent) {
        if (GetAlpha() == 255)
            FBuffer->FillRectS(ClientRect(), Color32(Color()));
        else
            DrawRectangle(FBuffer.get(), ClientRect(), Color(), 1, GetAlpha(), true);
    }
}

void TVynUIParentControl::CopyParentBack() {
    TWinControl* p = Parent();
    if (!p || FBuffer->Empty()) return;
    TRect b = BoundsRect();
    if (auto* f = dynamic_cast<TVynUIBaseFrameControl*>(p)) {
        TBitmap32* fb = f->Buffer();
        if (fb && !fb->Empty()) {
            CopyArea(*FBuffer, fb, b);
            return;
        }
        if (f->DDForm() && CopyArea(*FBuffer, f->DDForm()->GetBuffer(), GetWorkRect())) return;
        return;
    }
    if (dynamic_cast<TCustomForm*>(p) && FDDForm) {
        CopyArea(*FBuffer, FDDForm->GetBuffer(), b);
        return;
    }
    if (auto* pc = dynamic_cast<TVynUIParentControl*>(p)) {
        if (ChildrenCover(pc) && pc->Width() > 0 && pc->Height() > 0) {
            // Nothing of the parent's own paint is on screen, so its buffer may be stale.
            pc->FBuffer->SetSize(pc->Width(), pc->Height());
            pc->FBuffer->Clear(0);
            if (pc->FTransparent) pc->CopyParentBack();
            pc->DrawDirectControl(pc->FBuffer.get(), pc->ClientRect(), pc->ClientRect());
        }
        if (pc->FBuffer->Empty()) pc->BuildOwnBuffer();
        if (CopyArea(*FBuffer, pc->FBuffer.get(), b)) return;
    }
    if (auto* form = dynamic_cast<TCustomForm*>(p); form && form->HandleAllocated()) {
        TCustomForm* topForm = GetParentForm(form);
        if (const TBitmap32* s = topForm ? WindowSurface(topForm->Handle()) : nullptr) {
            TPoint o = ClientToParent({0, 0}, topForm);
            CopyArea(*FBuffer, s, Bounds(o.X, o.Y, Width(), Height()));
        }
    }
    PaintParentInto(p, this, *FBuffer);
}

bool TVynUIParentControl::GetInNcArea() {
    return false;
}
bool TVynUIParentControl::GetNoActiveDropFormShowing() {
    return false;
}

void TVynUIParentControl::GetBackBmp(TBitmap32* BackBuffer, const TRect& R, bool CreateBmp) {
    if (!Visible() || !BackBuffer) return;
    FCurRect = FDDForm && FDDForm->IsDirectUI() ? GetWorkRect() : BoundsRect();
    FCurClip = R;
    if (FBackBmp && !CreateBmp) return;
    if (!FBackBmp) {
        FBackBmp = std::make_unique<TBitmap32>();
        FBackBmp->SetDrawMode(dmOpaque);
        FBackBmp->SetCombineMode(cmMerge);
    }
    FBackBmp->SetSize(std::max(R.Width(), 0), std::max(R.Height(), 0));
    FBackBmp->Clear(0);
    if (!R.IsEmpty()) CopyArea(*FBackBmp, BackBuffer, R);
}

void TVynUIParentControl::UpdateControlCanvas() {
    if (Designing()) {
        Invalidate();
        return;
    }
    if (!Parent() || !HaveLoaded() || Locked() || !Visible()) return;
    if (OnNeedPaint) {
        OnNeedPaint(this);
        return;
    }
    if (FDDForm && !FDDForm->IsLock()) {
        FForcePaint = true;
        Invalidate();
    }
}

TBitmap32* TVynUIParentControl::GetContentBmp() {
    if (!FBmpContent) {
        FBmpContent = std::make_unique<TBitmap32>();
        FBmpContent->SetCombineMode(cmMerge);
        FBmpContent->SetDrawMode(dmBlend);
    }
    FBmpContent->SetSize(std::max(Width(), 0), std::max(Height(), 0));
    if (FBmpContent->Empty()) return FBmpContent.get();
    FBmpContent->Clear(0);
    bool direct = IsDirectDraw();
    if (!direct && (FTransparent || GetAlpha() != 255)) {
        FBuffer->SetSize(Width(), Height());
        FBuffer->Clear(0);
        CopyParentBack();
        CopyArea(*FBmpContent, FBuffer.get(), FBuffer->BoundsRect());
    }
    auto drawVirtual = [](auto* C, TBitmap32* Dst, const TRect& R) {
        bool old = C->VirtualDraw();
        C->SetVirtualDraw(true);
        C->DrawDirectControl(Dst, R, R);
        C->SetVirtualDraw(old);
    };
    bool sysPixels = false;
    TRect client = ClientRect();
    drawVirtual(this, FBmpContent.get(), client);
    // Children are drawn at their place inside us, and theirs inside them.
    std::function<void(TWinControl*, TPoint)> children = [&](TWinControl* P, TPoint At) {
        for (Integer i = 0; i < P->ControlCount(); ++i) {
            TControl* ch = P->Controls(i);
            if (!ch->Visible()) continue;
            TRect r = ch->BoundsRect();
            OffsetRect(r, At.X, At.Y);
            if (auto* g = dynamic_cast<TVynUIGraphicControl*>(ch)) {
                drawVirtual(g, FBmpContent.get(), r);
            } else if (auto* pc = dynamic_cast<TVynUIParentControl*>(ch)) {
                if (pc->Effect() != VfeNone && !pc->EffectRect().IsEmpty()) continue;
                drawVirtual(pc, FBmpContent.get(), r);
                children(pc, r.TopLeft());
            } else if (auto* w = dynamic_cast<TWinControl*>(ch)) {
                if (dynamic_cast<TCustomForm*>(w)) {
                    children(w, r.TopLeft());
                    continue;
                }
                if (r.IsEmpty()) continue;
                // A control the system draws: print it on white, it has no alpha of its own.
                TBitmap32 tmp(r.Width(), r.Height());
                tmp.SetDrawMode(dmOpaque);
                tmp.Clear(clWhite32);
                if (FDDForm && !FDDForm->IsDirectUI()) FDDForm->FormSnapShot(w, &tmp);
                w->PaintTo(&tmp.Canvas(), 0, 0);
                if (FDDForm && !FDDForm->IsDirectUI()) FDDForm->CtrlSnapShot(w, &tmp);
                tmp.DrawTo(*FBmpContent, r.Left, r.Top);
                children(w, r.TopLeft());
                sysPixels = true;
            } else {
                HDC dc = &FBmpContent->Canvas();
                dc->SaveDC();
                dc->MoveOrigin(r.Left, r.Top);
                dc->IntersectClipRect(Bounds(0, 0, r.Width(), r.Height()));
                ch->Perform(WM_PAINT, WPARAM(dc), 0);
                dc->RestoreDC(-1);
                sysPixels = true;
            }
        }
    };
    children(this, {0, 0});
    if (sysPixels && !direct && !FTransparent)
        SetRectAlpha(FBmpContent.get(), FBmpContent->BoundsRect(), 255);
    return FBmpContent.get();
}

void TVynUIParentControl::DoHasChanged() {
    FHasChanged = true;
}
void TVynUIParentControl::CancelHasChanged() {
    FHasChanged = false;
}

// The effect engine drives the animation; the base only shows the result.
void TVynUIParentControl::ShowEffect() {
    UpdateControlCanvas();
}
void TVynUIParentControl::StopEffect() {
    FEffectRect = TRect{-1, -1, -1, -1};
}

bool TVynUIParentControl::DoWithMouseWhell(TMessage&) {
    return false;
}

void TVynUIParentControl::Restore() {
    UpdateControlCanvas();
}

void TVynUIParentControl::BeginUpdate() {
    ++FLockCount;
}

void TVynUIParentControl::EndUpdate() {
    if (FLockCount > 0) --FLockCount;
    UpdateControlCanvas();
}

void TVynUIParentControl::DrawDirectControl(TBitmap32* DstBmp, const TRect& Arect, const TRect& cliprect) {
    if (!DstBmp || DstBmp->Empty() || Arect.IsEmpty() || Arect.Width() > Width() || Arect.Height() > Height())
        return;
    Byte alpha = GetCurAlpha();
    FCurClip = cliprect;
    TRect clip;
    if (!IntersectRect(clip, cliprect, DstBmp->ClipRect())) return;
    TRect oldClip = DstBmp->ClipRect();
    DstBmp->SetClipRect(clip);
    try {
        if (Designing()) {
            if (!DrawSkinBack(DstBmp, Arect, alpha)) DrawRectangle(DstBmp, Arect, FDesignColor, 1, 255, true);
        } else if (!DrawSkinBack(DstBmp, Arect, alpha) && !FTransparent) {
            DrawBack(DstBmp, Arect, alpha, true);
        }
        if (OnBeforeDraw) OnBeforeDraw(this, DstBmp, Arect);
        DrawControlRect(DstBmp, Arect, alpha);
        if (OnAfterDraw) OnAfterDraw(this, DstBmp, Arect);
    } catch (...) {
        DstBmp->SetClipRect(oldClip);
        throw;
    }
    DstBmp->SetClipRect(oldClip);
}

void TVynUIParentControl::DrawEffectDirectControl(TBitmap32*, const TRect&, const TRect&) {
    throw EAbstractError("Abstract Error");
}

void TVynUIParentControl::DrawControlRect(TBitmap32*, const TRect&, Byte) {}

void TVynUIParentControl::WMPaint(TMessage& Message) {
    if (HandleAllocated() && !GetUpdateRect(Handle(), FUpdateRect)) FUpdateRect = ClientRect();
    TCustomControl::WMPaint(Message);
}

void TVynUIParentControl::WMEraseBkgnd(TMessage& Message) {
    if (Designing())
        TCustomControl::WMEraseBkgnd(Message);
    else
        Message.Result = 1;
}

void TVynUIParentControl::Paint() {
    if (IsDirectDraw() || Locked() || Width() <= 0 || Height() <= 0) return;
    TRect client = ClientRect();
    if (!Designing() && !FForcePaint && !FBuffer->Empty() && FUpdateRect != client &&
        !FUpdateRect.IsEmpty()) {
        BitBltToDC(Canvas(), FUpdateRect.Left, FUpdateRect.Top, *FBuffer, &FUpdateRect);
        return;
    }
    FForcePaint = false;
    FBuffer->SetSize(Width(), Height());
    FBuffer->Clear(0);
    if (Designing()) {
        if (!DrawSkinBack(FBuffer.get(), client, GetAlpha()))
            FBuffer->FillRectS(client, Color32(FDesignColor));
    } else {
        if (FTransparent || GetAlpha() != 255 || RoundValue() != 0) CopyParentBack();
        DrawBackAndBorder();
    }
    if (OnBeforeDraw) OnBeforeDraw(this, FBuffer.get(), client);
    DrawControlRect(FBuffer.get(), client, GetAlpha());
    if (OnAfterDraw) OnAfterDraw(this, FBuffer.get(), client);
    BitBltToDC(Canvas(), 0, 0, *FBuffer);
}

void TVynUIParentControl::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_NCPAINT:
        if (IsDirectDraw()) return;
        break;
    case WM_WINDOWPOSCHANGED:
        TCustomControl::WndProc(Message);
        if (Designing() || !IsDirectDraw()) Invalidate();
        return;
    case CM_HINTSHOW:
        if (FVynHint && FVynHint->Active()) {
            FVynHint->ShowCtrlHint(this, Hint());
            Message.Result = 1;
            return;
        }
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        TCustomControl::WndProc(Message);
        FocusChanged();
        if (Message.Msg == WM_SETFOCUS && FPopupMenu && FPopupMenu->MenuShowing() && FDDForm)
            FDDForm->CtrlMouseDown(this);
        return;
    default:
        break;
    }
    TCustomControl::WndProc(Message);
}

void TVynUIParentControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    bool drop = IsInDropForm();
    if (!drop && !Focused() && CanFocus()) SetFocus();
    if (Button == mbLeft) {
        SetIsMouseDown(true);
        if (!drop) {
            if (FDDForm)
                FDDForm->CtrlMouseDown(this);
            else if (OnCtrlMouseDown)
                OnCtrlMouseDown(this);
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TVynUIParentControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (Button == mbLeft) SetIsMouseDown(false);
    if (Button == mbRight && FPopupMenu) {
        TPoint p = ClientToScreen({X, Y});
        FPopupMenu->DoPopup(this, p.X, p.Y);
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TVynUIParentControl::CMMouseEnter(TMessage& Message) {
    TCustomControl::CMMouseEnter(Message);
    SetIsMouseOver(true);
}

void TVynUIParentControl::CMMouseLeave(TMessage& Message) {
    TCustomControl::CMMouseLeave(Message);
    if (FVynHint) FVynHint->HideCtrlHint(this);
    SetIsMouseOver(false);
}

void TVynUIParentControl::CMEnabledChanged(TMessage& Message) {
    TCustomControl::CMEnabledChanged(Message);
    UpdateControlCanvas();
}

void TVynUIParentControl::CMTextChanged(TMessage& Message) {
    TCustomControl::CMTextChanged(Message);
    UpdateControlCanvas();
}

void TVynUIParentControl::CMFontChanged(TMessage& Message) {
    TCustomControl::CMFontChanged(Message);
    UpdateControlCanvas();
}

void TVynUIParentControl::CMColorChanged(TMessage& Message) {
    TCustomControl::CMColorChanged(Message);
    UpdateControlCanvas();
}

void TVynUIParentControl::CMVisibleChanged(TMessage& Message) {
    TCustomControl::CMVisibleChanged(Message);
    if (Visible() || IsDirectDraw()) UpdateControlCanvas();
}

void TVynUIParentControl::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FDDForm) {
        FDDForm = nullptr;
        UpdateControlCanvas();
    }
    if (AComponent == FVynHint) FVynHint = nullptr;
    if (AComponent == FPopupMenu) FPopupMenu = nullptr;
}

// ---- TVynUIGraphicControl -----------------------------------------------------------------------

TVynUIGraphicControl::TVynUIGraphicControl(TComponent* AOwner)
    : TGraphicControl(AOwner), FBuffer(NewBuffer()), FDesignColor(RandomDesignColor()) {
    FDFactor = StartFactor(Designing());
    FColor = clBtnFace;
}

TVynUIGraphicControl::~TVynUIGraphicControl() = default;

void TVynUIGraphicControl::SetDfactor(double Value) {
    if (Value <= 0 || Value == FDFactor) return;
    FDFactor = Value;
    UpdateControlCanvas();
}

void TVynUIGraphicControl::SetRoundValue(Integer Value) {
    if (Value == FRoundValue) return;
    FRoundValue = Value;
    UpdateControlCanvas();
}

void TVynUIGraphicControl::SetIsMouseDown(bool Value) {
    if (Value == FMouseDown) return;
    FMouseDown = Value;
    if (FMouseMoveChange) UpdateControlCanvas();
}

bool TVynUIGraphicControl::HaveBorder() {
    TColor c = TColor(0x00C0C0C0);
    if (OnBorderSelect)
        OnBorderSelect(this, c);
    else
        c = GetBorderColor();
    return c != clNone;
}

void TVynUIGraphicControl::SetDesignColor(TColor Value) {
    if (Value == FDesignColor) return;
    FDesignColor = Value;
    if (Designing()) Invalidate();
}

void TVynUIGraphicControl::SetDDForm(TVynFormComponent* Value) {
    if (Value == FDDForm) return;
    if (FDDForm) FDDForm->RemoveFreeNotification(this);
    FDDForm = Value;
    if (FDDForm) FDDForm->FreeNotification(this);
}

void TVynUIGraphicControl::SetPopupMenu(TVynPopupComponent* Value) {
    if (Value == FPopupMenu) return;
    if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = Value;
    if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

void TVynUIGraphicControl::SetVynHint(TVynHintComponent* Value) {
    if (Value == FVynHint) return;
    if (FVynHint) FVynHint->RemoveFreeNotification(this);
    FVynHint = Value;
    if (FVynHint) FVynHint->FreeNotification(this);
}

void TVynUIGraphicControl::SetTopLayer(bool Value) {
    if (Value == FTopLayer) return;
    FTopLayer = Value;
    if (FDDForm && FDDForm->IsDirectUI()) FDDForm->UpdateTopLayer(this, Value);
}

bool TVynUIGraphicControl::HaveLoaded() const {
    return (ComponentState() & (csDesigning | csLoading | csReading)) == 0;
}

TRect TVynUIGraphicControl::WorkRect() {
    TRect r = BoundsRect();
    TWinControl* p = Parent();
    if (!p) return r;
    if (auto* f = dynamic_cast<TVynUIBaseFrameControl*>(p)) {
        TRect fr = f->WorkRect();
        OffsetRect(r, fr.Left, fr.Top);
        return r;
    }
    TCustomForm* top = GetParentForm(this);
    for (TWinControl* a = p; a && a != top; a = a->Parent())
        OffsetRect(r, a->Left(), a->Top());
    return r;
}

TVynSkinManager* TVynUIGraphicControl::SkinManager() {
    if (FDDForm && FDDForm->SkinManager()) return FDDForm->SkinManager();
    return DefaultSkinManager();
}

TVynColorManager* TVynUIGraphicControl::ColorManager() {
    if (FDDForm && FDDForm->ColorManager()) return FDDForm->ColorManager();
    return DefaultColorManager();
}

bool TVynUIGraphicControl::IsDirectDraw() {
    if (Designing()) return false;
    return FVirtualDraw || (FDDForm && FDDForm->IsDirectUI());
}

Byte TVynUIGraphicControl::GetCurAlpha() {
    return FVirtualDraw || (FDDForm && FDDForm->IsDirectUI()) ? GetAlpha() : Byte(255);
}

Integer TVynUIGraphicControl::GetFontValueByDPI(Integer Value) const {
    return DPIScaleFont(Value, FDFactor, Font() ? Font()->PixelsPerInch() : 96);
}

void TVynUIGraphicControl::SetParent(TWinControl* AParent) {
    TGraphicControl::SetParent(AParent);
    if (!FDDForm && AParent) SetDDForm(FrameOf(AParent));
}

void TVynUIGraphicControl::SetAlpha(Byte Value) {
    if (Value == FAlpha) return;
    FAlpha = Value;
    UpdateControlCanvas();
}

void TVynUIGraphicControl::SetTransparent(bool Value) {
    if (Value == FTransparent) return;
    FTransparent = Value;
    UpdateControlCanvas();
}

void TVynUIGraphicControl::SetAutoFit(bool Value) {
    if (Value == FAutoFit) return;
    FAutoFit = Value;
    UpdateControlCanvas();
}

void TVynUIGraphicControl::SetIsMouseOver(bool Value) {
    if (Value == FMouseOver) return;
    FMouseOver = Value;
    if (OnMouseHover) OnMouseHover(this);
    if (FVirtualDraw && OnVirtualHover) OnVirtualHover(this, Value);
    if (FMouseMoveChange || IsDirectDraw() || OnMouseEnter) UpdateControlCanvas();
}

bool TVynUIGraphicControl::GetHasChanged() {
    bool r = FHasChanged;
    FHasChanged = false;
    return r;
}

Byte TVynUIGraphicControl::GetAlpha() {
    Byte a = FAlpha;
    if (OnGetAlpha) OnGetAlpha(this, a);
    return a;
}

bool TVynUIGraphicControl::IsInDropForm() {
    return dynamic_cast<TVynNoActiveForm*>(Owner()) != nullptr;
}

void TVynUIGraphicControl::DrawBack(TBitmap32* DstBmp, const TRect& Arect, Byte AAlpha, double RoundBorder,
                                    double Frame) {
    TColor border = GetBorderColor();
    if (OnBorderSelect) OnBorderSelect(this, border);
    Integer radius = RoundValue();
    if (radius != 0) {
        DrawRoundRect(DstBmp, Arect, border, RoundBorder, AAlpha, Color(), float(radius));
        return;
    }
    if (Color() != clNone) DrawRectangle(DstBmp, Arect, Color(), 1, AAlpha, true);
    if (border != clNone) DrawRectangle(DstBmp, Arect, border, Frame, 255, false);
}

void TVynUIGraphicControl::DrawBackAndBorder() {
    if (DrawSkinBack(FBuffer.get(), ClientRect(), GetAlpha()) || FTransparent) return;
    DrawBack(FBuffer.get(), ClientRect(), GetAlpha(), 2, 1);
}

bool TVynUIGraphicControl::DrawSkinBack(TBitmap32*, const TRect&, Byte) {
    return false;
}

TColor TVynUIGraphicControl::GetBorderColor() {
    return clNone;
}

void TVynUIGraphicControl::UpdateControlCanvas() {
    if (Designing()) {
        Invalidate();
        return;
    }
    if (Locked() || !Visible()) return;
    if (OnNeedPaint) {
        OnNeedPaint(this);
        return;
    }
    if (FDDForm && !FDDForm->IsLock()) Invalidate();
}

void TVynUIGraphicControl::BeginUpdate() {
    ++FLockCount;
}
void TVynUIGraphicControl::DoHasChanged() {
    FHasChanged = true;
}
void TVynUIGraphicControl::CancelHasChanged() {
    FHasChanged = false;
}
void TVynUIGraphicControl::Restore() {
    UpdateControlCanvas();
}

void TVynUIGraphicControl::EndUpdate() {
    if (FLockCount > 0) --FLockCount;
    UpdateControlCanvas();
}

void TVynUIGraphicControl::GetBackBmp(TBitmap32* BackBuffer, const TRect& R, bool CreateBmp) {
    if (!Visible() || !BackBuffer) return;
    FCurRect = FDDForm && FDDForm->IsDirectUI() ? WorkRect() : BoundsRect();
    FCurClip = R;
    if (FBackBmp && !CreateBmp) return;
    if (!FBackBmp) {
        FBackBmp = std::make_unique<TBitmap32>();
        FBackBmp->SetDrawMode(dmOpaque);
        FBackBmp->SetCombineMode(cmMerge);
    }
    FBackBmp->SetSize(std::max(R.Width(), 0), std::max(R.Height(), 0));
    FBackBmp->Clear(0);
    if (!R.IsEmpty()) CopyArea(*FBackBmp, BackBuffer, R);
}

void TVynUIGraphicControl::DrawDirectControl(TBitmap32* DstBmp, const TRect& Arect, const TRect& cliprect) {
    if (!DstBmp || DstBmp->Empty() || Arect.IsEmpty() || Arect.Width() > Width() || Arect.Height() > Height())
        return;
    Byte alpha = GetCurAlpha();
    FCurClip = cliprect;
    TRect clip;
    if (!IntersectRect(clip, cliprect, DstBmp->ClipRect())) return;
    TRect oldClip = DstBmp->ClipRect();
    DstBmp->SetClipRect(clip);
    try {
        if (Designing()) {
            if (!DrawSkinBack(DstBmp, Arect, alpha)) DrawRectangle(DstBmp, Arect, FDesignColor, 1, 255, true);
        } else if (!DrawSkinBack(DstBmp, Arect, alpha) && !FTransparent) {
            DrawBack(DstBmp, Arect, alpha, 1, 0.5);
        }
        if (OnBeforeDraw) OnBeforeDraw(this, DstBmp, Arect);
        DrawControlRect(DstBmp, Arect, alpha);
        if (OnAfterDraw) OnAfterDraw(this, DstBmp, Arect);
    } catch (...) {
        DstBmp->SetClipRect(oldClip);
        throw;
    }
    DstBmp->SetClipRect(oldClip);
}

void TVynUIGraphicControl::DrawControlRect(TBitmap32*, const TRect&, Byte) {}

void TVynUIGraphicControl::CopyParentBack() {
    TWinControl* p = Parent();
    if (!p || FBuffer->Empty()) return;
    TRect b = BoundsRect();
    if (auto* f = dynamic_cast<TVynUIBaseFrameControl*>(p)) {
        TBitmap32* fb = f->Buffer();
        if (fb && !fb->Empty())
            CopyArea(*FBuffer, fb, b);
        else if (f->DDForm())
            CopyArea(*FBuffer, f->DDForm()->GetBuffer(), WorkRect());
        return;
    }
    if (dynamic_cast<TCustomForm*>(p) && FDDForm) {
        CopyArea(*FBuffer, FDDForm->GetBuffer(), b);
        return;
    }
    if (auto* pc = dynamic_cast<TVynUIParentControl*>(p); pc && CopyArea(*FBuffer, pc->Buffer(), b)) return;
    // The parent paints its windowless children too, ourselves among them: skip that round.
    FCopying = true;
    try {
        PaintParentInto(p, this, *FBuffer);
    } catch (...) {
        FCopying = false;
        throw;
    }
    FCopying = false;
}

void TVynUIGraphicControl::Paint() {
    if (FCopying || IsDirectDraw() || Locked() || Width() <= 0 || Height() <= 0) return;
    TRect client = ClientRect();
    FBuffer->SetSize(Width(), Height());
    FBuffer->Clear(0);
    if (Designing()) {
        FBuffer->FillRectS(client, Color32(FDesignColor));
    } else {
        if (FTransparent || GetAlpha() != 255 || RoundValue() != 0) CopyParentBack();
        DrawBackAndBorder();
    }
    if (OnBeforeDraw) OnBeforeDraw(this, FBuffer.get(), client);
    DrawControlRect(FBuffer.get(), client, GetAlpha());
    if (OnAfterDraw) OnAfterDraw(this, FBuffer.get(), client);
    BitBltToDC(Canvas(), 0, 0, *FBuffer);
}

void TVynUIGraphicControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (Button == mbLeft) {
        SetIsMouseDown(true);
        if (!IsInDropForm()) {
            if (FDDForm)
                FDDForm->CtrlMouseDown(this);
            else if (OnCtrlMouseDown)
                OnCtrlMouseDown(this);
        }
    }
    TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TVynUIGraphicControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (Button == mbLeft) SetIsMouseDown(false);
    if (Button == mbRight && FPopupMenu) {
        TPoint p = ClientToScreen({X, Y});
        FPopupMenu->DoPopup(this, p.X, p.Y);
    }
    TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TVynUIGraphicControl::CMMouseEnter(TMessage& Message) {
    TGraphicControl::CMMouseEnter(Message);
    SetIsMouseOver(true);
}

void TVynUIGraphicControl::CMMouseLeave(TMessage& Message) {
    TGraphicControl::CMMouseLeave(Message);
    if (FVynHint) FVynHint->HideCtrlHint(this);
    SetIsMouseOver(false);
}

void TVynUIGraphicControl::CMEnabledChanged(TMessage& Message) {
    TGraphicControl::CMEnabledChanged(Message);
    UpdateControlCanvas();
}

void TVynUIGraphicControl::CMTextChanged(TMessage& Message) {
    TGraphicControl::CMTextChanged(Message);
    UpdateControlCanvas();
}

void TVynUIGraphicControl::CMFontChanged(TMessage& Message) {
    TGraphicControl::CMFontChanged(Message);
    UpdateControlCanvas();
}

void TVynUIGraphicControl::CMColorChanged(TMessage& Message) {
    TGraphicControl::CMColorChanged(Message);
    UpdateControlCanvas();
}

void TVynUIGraphicControl::CMVisibleChanged(TMessage& Message) {
    TGraphicControl::CMVisibleChanged(Message);
    if (Visible())
        UpdateControlCanvas();
    else if (OnNeedPaint)
        OnNeedPaint(this);
}

void TVynUIGraphicControl::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FDDForm) {
        FDDForm = nullptr;
        UpdateControlCanvas();
    }
    if (AComponent == FVynHint) FVynHint = nullptr;
    if (AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TVynUIParentControl::WMNCHitTest(TMessage& Message) {
    TCustomControl::WMNCHitTest(Message);
    if (!FDDForm || !FDDForm->Sizeable() || IsDirectDraw()) return;
    TCustomForm* form = GetParentForm(this);
    if (!form) return;
    // Keep the form's sizing border usable where we cover it.
    constexpr Integer Grip = 5;
    TPoint p = ScreenToClient(LParamToPoint(Message.LParam));
    TPoint o = ClientToParent({0, 0}, form);
    TRect fc = form->ClientRect();
    bool hit = (o.X <= fc.Left && p.X < Grip) || (o.X + Width() >= fc.Right && p.X >= Width() - Grip) ||
               (o.Y + Height() >= fc.Bottom && p.Y >= Height() - Grip);
    if (hit) Message.Result = HTTRANSPARENT;
}

void TVynUIParentControl::CNKeyDown(TMessage& Message) {
    // The form's shortcuts win over whatever the control would do with the key.
    if (FDDForm && FDDForm->DoWithShortCut(Message)) {
        Message.Result = 1;
        return;
    }
    TCustomControl::CNKeyDown(Message);
}

void TVynUIParentControl::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    Params.Style |= WS_CLIPCHILDREN;
    // An opaque control repaints its buffer itself; a full redraw on resize only flickers.
    if (!FTransparent && FAlpha == 255) {
        Params.WindowClassStyle &= ~(CS_HREDRAW | CS_VREDRAW);
        Params.WindowClassStyle |= CS_DBLCLKS;
    }
}

void TVynUIParentControl::CMCursorChanged(TMessage& Message) {
    TCustomControl::CMCursorChanged(Message);
    if (FVirtualDraw && OnVirtualCursorChange) OnVirtualCursorChange(this);
}
