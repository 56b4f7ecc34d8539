#include "vynui/core/VynUICoreControls.h"

#include "platform/gfx/StateSavers.h"
#include "platform/ui/WinUser.h"
#include "vynui/core/VynUIScrollControl.h"
#include "vynui/core/VynUIUtils.h"
#include "vynui/skin/VynColorManager.h"
#include "vynui/skin/VynSkinManager.h"

#include <algorithm>
#include <random>

namespace {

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

// Lets a foreign parent paint itself under the control into Dst, then the windowless siblings that
// lie below the control, as they show through it.
void PaintParentInto(TWinControl* P, TControl* Self, TBitmap32& Dst) {
    HDC dc = &Dst.Canvas();
    auto paintAt = [dc](TPoint Origin, const TRect& Clip, auto&& Paint) {
        TDCStateSaver keep(dc);
        dc->MoveOrigin(Origin.X, Origin.Y);
        dc->IntersectClipRect(Clip);
        Paint();
    };
    {
        TControlStateSaver keep(P);
        TControlState st = keep.Saved();
        st.Include(csPaintCopy);
        P->SetControlState(st);
        paintAt({-Self->Left(), -Self->Top()}, P->ClientRect(), [&] {
            P->Perform(WM_ERASEBKGND, WPARAM(dc), 0);
            P->PaintOwn(dc);
        });
    }
    TRect b = Self->BoundsRect();
    for (Integer i = 0; i < P->ControlCount() && P->Controls(i) != Self; ++i) {
        TControl* sib = P->Controls(i);
        TRect r;
        if (dynamic_cast<TWinControl*>(sib) || !sib->Visible() || !IntersectRect(r, sib->BoundsRect(), b))
            continue;
        paintAt({sib->Left() - Self->Left(), sib->Top() - Self->Top()},
                Bounds(0, 0, sib->Width(), sib->Height()), [&] { sib->Perform(WM_PAINT, WPARAM(dc), 0); });
    }
}

// The work rectangle: the control's bounds in the coordinates of its top-level form.
TRect WorkRectOf(TControl* C) {
    TRect r = C->BoundsRect();
    TWinControl* p = C->Parent();
    if (!p) return r;
    // A container the form component composes places its children by its own position only.
    if (dynamic_cast<TVynDDFrame*>(p)) {
        OffsetRect(r, p->Left(), p->Top());
        return r;
    }
    TCustomForm* top = GetParentForm(C);
    if (p == top) return r;
    // A form docked into a toolkit control draws in its own coordinates.
    if (dynamic_cast<TCustomForm*>(p))
        if (auto* dock = dynamic_cast<TVynUIParentControl*>(p->Parent());
            dock && dock->DockState() == VdkDocked)
            return r;
    for (TWinControl* a = p; a && a != top; a = a->Parent())
        OffsetRect(r, a->Left(), a->Top());
    return r;
}

bool IsMouseMessage(UINT Msg) {
    return Msg == WM_MOUSEMOVE || (Msg >= WM_LBUTTONDOWN && Msg <= WM_MBUTTONDBLCLK);
}

// A toolkit control drawn for a snapshot draws as its frame would compose it, whatever it does
// otherwise; the flag comes down however the drawing ends.
template <class C> class TVirtualDrawSaver {
public:
    explicit TVirtualDrawSaver(C* Control) : FControl(Control), FOld(Control->VirtualDraw()) {
        Control->SetVirtualDraw(true);
    }
    ~TVirtualDrawSaver() { FControl->SetVirtualDraw(FOld); }
    TVirtualDrawSaver(const TVirtualDrawSaver&) = delete;
    TVirtualDrawSaver& operator=(const TVirtualDrawSaver&) = delete;

private:
    C* FControl;
    bool FOld;
};

template <class C> void DrawVirtual(C* Control, TBitmap32& Dst, const TRect& R, const TRect& Clip) {
    TVirtualDrawSaver<C> keep(Control);
    Control->DrawDirectControl(&Dst, R, Clip);
}

// The visible children of P at their places in Dst, P's origin at At.
bool DrawSnapshotChildren(TBitmap32& Dst, TWinControl* P, TPoint At, TVynFormComponent* Form) {
    bool sys = false;
    for (Integer i = 0; i < P->ControlCount(); ++i) {
        TControl* ch = P->Controls(i);
        if (!ch->Visible()) continue;
        TRect r = ch->BoundsRect();
        OffsetRect(r, At.X, At.Y);
        sys = DrawSnapshotControl(Dst, ch, r, r, Form) || sys;
    }
    return sys;
}

} // namespace

bool DrawSnapshotControl(TBitmap32& Dst, TControl* C, const TRect& R, const TRect& Clip,
                         TVynFormComponent* Form) {
    if (auto* g = dynamic_cast<TVynUIGraphicControl*>(C)) {
        DrawVirtual(g, Dst, R, Clip);
        return false;
    }
    if (auto* pc = dynamic_cast<TVynUIParentControl*>(C)) {
        // A control in the middle of an effect shows the effect's own picture, not this one.
        if (pc->Effect() != VfeNone && !pc->EffectRect().IsEmpty()) return false;
        DrawVirtual(pc, Dst, R, Clip);
        return DrawSnapshotChildren(Dst, pc, R.TopLeft(), Form);
    }
    if (auto* w = dynamic_cast<TWinControl*>(C)) {
        if (dynamic_cast<TCustomForm*>(w)) return DrawSnapshotChildren(Dst, w, R.TopLeft(), Form);
        if (R.IsEmpty()) return false;
        // A control the system draws: print it on white, it has no alpha of its own.
        TBitmap32 tmp(R.Width(), R.Height());
        tmp.SetDrawMode(dmOpaque);
        tmp.Clear(clWhite32);
        const bool hooks = Form && !Form->IsDirectUI();
        if (hooks) Form->FormSnapShot(w, &tmp);
        w->PaintTo(&tmp.Canvas(), 0, 0);
        if (hooks) Form->CtrlSnapShot(w, &tmp);
        tmp.DrawTo(Dst, R.Left, R.Top);
        DrawSnapshotChildren(Dst, w, R.TopLeft(), Form);
        return true;
    }
    HDC dc = &Dst.Canvas();
    TDCStateSaver keep(dc);
    dc->MoveOrigin(R.Left, R.Top);
    dc->IntersectClipRect(Bounds(0, 0, R.Width(), R.Height()));
    C->Perform(WM_PAINT, WPARAM(dc), 0);
    return true;
}

// ---- TVynUICommonControl ------------------------------------------------------------------------

template <class TSelf, class TBase>
TVynUICommonControl<TSelf, TBase>::TVynUICommonControl(TComponent* AOwner)
    : TBase(AOwner), FBuffer(NewBuffer()), FDesignColor(RandomDesignColor()) {
    FDfactor = VynDefaultDfactor(Designing());
}

template <class TSelf, class TBase> TVynUICommonControl<TSelf, TBase>::~TVynUICommonControl() = default;

template <class TSelf, class TBase> void TVynUICommonControl<TSelf, TBase>::SetIsMouseDown(bool Value) {
    if (Value == FMouseDown) return;
    FMouseDown = Value;
    if (FMouseMoveChange) Self().UpdateControlCanvas();
}

template <class TSelf, class TBase> void TVynUICommonControl<TSelf, TBase>::SetDesignColor(TColor Value) {
    if (Value == FDesignColor) return;
    FDesignColor = Value;
    if (Designing()) this->Invalidate();
}

template <class TSelf, class TBase> void TVynUICommonControl<TSelf, TBase>::SetTopLayer(bool Value) {
    if (Value == FTopLayer) return;
    FTopLayer = Value;
    if (FDDForm && FDDForm->IsDirectUI()) FDDForm->UpdateTopLayer(this, Value);
}

template <class TSelf, class TBase>
Integer TVynUICommonControl<TSelf, TBase>::GetFontValueByDPI(Integer Value) const {
    return DPIScaleFont(Value, Dfactor(), this->Font() ? this->Font()->PixelsPerInch() : 96);
}

template <class TSelf, class TBase> void TVynUICommonControl<TSelf, TBase>::SetParent(TWinControl* AParent) {
    TBase::SetParent(AParent);
    if (!FDDForm && AParent) SetDDForm(FrameOf(AParent));
}

template <class TSelf, class TBase> bool TVynUICommonControl<TSelf, TBase>::BorderSelected() {
    TColor c = TColor(0x00C0C0C0);
    if (OnBorderSelect)
        OnBorderSelect(this, c);
    else
        c = Self().GetBorderColor();
    return c != clNone;
}

template <class TSelf, class TBase> bool TVynUICommonControl<TSelf, TBase>::ChangeMouseOver(bool Value) {
    if (Value == FMouseOver) return false;
    FMouseOver = Value;
    if (OnMouseHover) OnMouseHover(this);
    if (FVirtualDraw && OnVirtualHover) OnVirtualHover(this, Value);
    return true;
}

template <class TSelf, class TBase> Byte TVynUICommonControl<TSelf, TBase>::HandlerAlpha() {
    Byte a = FAlpha;
    if (OnGetAlpha) OnGetAlpha(this, a);
    return a;
}

template <class TSelf, class TBase> bool TVynUICommonControl<TSelf, TBase>::TakeChanged() {
    bool r = FHasChanged;
    FHasChanged = false;
    return r;
}

template <class TSelf, class TBase> void TVynUICommonControl<TSelf, TBase>::CountDownUpdate() {
    if (FLockCount > 0) --FLockCount;
    Self().UpdateControlCanvas();
}

template <class TSelf, class TBase>
void TVynUICommonControl<TSelf, TBase>::DrawBack(TBitmap32* Dst, const TRect& Arect, Byte AAlpha,
                                                 double RoundWidth, double Frame) {
    TColor border = Self().GetBorderColor();
    if (OnBorderSelect) OnBorderSelect(this, border);
    const TColor color = this->Color();
    Integer radius = RoundValue();
    if (radius != 0) {
        DrawRoundRect(Dst, Arect, border, RoundWidth, AAlpha, color, float(radius));
        return;
    }
    if (color != clNone) DrawRectangle(Dst, Arect, color, 1, AAlpha, true);
    if (border != clNone) DrawRectangle(Dst, Arect, border, Frame, 255, false);
}

template <class TSelf, class TBase> void TVynUICommonControl<TSelf, TBase>::RebuildBuffer(bool DesignSkin) {
    TSelf& self = Self();
    TRect client = this->ClientRect();
    TBitmap32* buf = FBuffer.get();
    buf->SetSize(this->Width(), this->Height());
    buf->Clear(0);
    if (Designing()) {
        if (!DesignSkin || !self.DrawSkinBack(buf, client, self.GetAlpha()))
            buf->FillRectS(client, Color32(FDesignColor));
    } else {
        if (FTransparent || self.GetAlpha() != 255 || RoundValue() != 0) self.CopyParentBack();
        self.DrawBackAndBorder();
    }
    if (OnBeforeDraw) OnBeforeDraw(this, buf, client);
    self.DrawControlRect(buf, client, self.GetAlpha());
    if (OnAfterDraw) OnAfterDraw(this, buf, client);
}

template <class TSelf, class TBase>
void TVynUICommonControl<TSelf, TBase>::DrawDirect(TBitmap32* Dst, const TRect& Arect,
                                                   const TRect& cliprect) {
    if (!Dst || Dst->Empty() || Arect.IsEmpty() || Arect.Width() > this->Width() ||
        Arect.Height() > this->Height())
        return;
    TSelf& self = Self();
    Byte alpha = GetCurAlpha();
    FCurClip = cliprect;
    TRect clip;
    if (!IntersectRect(clip, cliprect, Dst->ClipRect())) return;
    TClipRectSaver keep(*Dst, clip);
    if (Designing()) {
        if (!self.DrawSkinBack(Dst, Arect, alpha)) DrawRectangle(Dst, Arect, FDesignColor, 1, 255, true);
    } else if (!self.DrawSkinBack(Dst, Arect, alpha) && !FTransparent) {
        DrawBack(Dst, Arect, alpha, 1, 0.5);
    }
    if (OnBeforeDraw) OnBeforeDraw(this, Dst, Arect);
    self.DrawControlRect(Dst, Arect, alpha);
    if (OnAfterDraw) OnAfterDraw(this, Dst, Arect);
}

template <class TSelf, class TBase>
void TVynUICommonControl<TSelf, TBase>::TakeBackBmp(TBitmap32* BackBuffer, const TRect& R, bool CreateBmp) {
    if (!this->Visible() || !BackBuffer) return;
    FCurRect = FDDForm && FDDForm->IsDirectUI() ? WorkRectOf(this) : this->BoundsRect();
    FCurClip = R;
    if (FBackBmp && !CreateBmp) return;
    if (!FBackBmp) {
        FBackBmp = std::make_unique<TBitmap32>();
        FBackBmp->SetDrawMode(dmOpaque);
        FBackBmp->SetCombineMode(cmMerge);
    }
    FBackBmp->SetSize(std::max(R.Width(), 0), std::max(R.Height(), 0));
    FBackBmp->Clear(0);
    if (!R.IsEmpty()) CopyBitmapArea(*FBackBmp, BackBuffer, R);
}

template <class TSelf, class TBase> bool TVynUICommonControl<TSelf, TBase>::CopyFrameBack() {
    TWinControl* p = this->Parent();
    if (auto* f = dynamic_cast<TVynUIBaseFrameControl*>(p)) {
        TBitmap32* fb = f->Buffer();
        if (fb && !fb->Empty())
            CopyBitmapArea(*FBuffer, fb, this->BoundsRect());
        else if (f->DDForm())
            CopyBitmapArea(*FBuffer, f->DDForm()->GetBuffer(), Self().WorkRect());
        return true;
    }
    if (dynamic_cast<TCustomForm*>(p) && FDDForm) {
        CopyBitmapArea(*FBuffer, FDDForm->GetBuffer(), this->BoundsRect());
        return true;
    }
    return false;
}

template <class TSelf, class TBase>
void TVynUICommonControl<TSelf, TBase>::Press(TMouseButton Button, bool Drop) {
    if (Button != mbLeft) return;
    SetIsMouseDown(true);
    if (Drop) return;
    if (FDDForm)
        FDDForm->CtrlMouseDown(this);
    else if (OnCtrlMouseDown)
        OnCtrlMouseDown(this);
}

template <class TSelf, class TBase>
void TVynUICommonControl<TSelf, TBase>::Release(TMouseButton Button, Integer X, Integer Y) {
    if (Button == mbLeft) SetIsMouseDown(false);
    if (Button == mbRight && FPopupMenu) {
        TPoint p = this->ClientToScreen({X, Y});
        FPopupMenu->DoPopup(this, p.X, p.Y);
    }
}

template <class TSelf, class TBase> void TVynUICommonControl<TSelf, TBase>::Leave() {
    if (FVynHint) FVynHint->HideCtrlHint(this);
    Self().SetIsMouseOver(false);
}

template <class TSelf, class TBase>
void TVynUICommonControl<TSelf, TBase>::Forget(TComponent* AComponent, TOperation Operation) {
    if (Operation != opRemove) return;
    if (AComponent == FDDForm) {
        FDDForm = nullptr;
        Self().UpdateControlCanvas();
    }
    if (AComponent == FVynHint) FVynHint = nullptr;
    if (AComponent == FPopupMenu) FPopupMenu = nullptr;
}

// The control's hidden part must not take clicks: they belong to the scrolling parent.
template <class TSelf, class TBase>
bool TVynUICommonControl<TSelf, TBase>::PassBeyondClip(TMessage& Message) {
    if (!IsMouseMessage(Message.Msg) || FCurClip.IsEmpty()) return false;
    auto* p = dynamic_cast<TVynUIScrollParentControl*>(this->Parent());
    if (!p) return false;
    TPoint pt = LParamToPoint(Message.LParam);
    if (pt.X <= FCurClip.Width() && pt.Y <= FCurClip.Height()) return false;
    Message.Result =
        p->Perform(Message.Msg, Message.WParam, PointToLParam({pt.X + this->Left(), pt.Y + this->Top()}));
    return true;
}

template class TVynUICommonControl<TVynUIParentControl, TCustomControl>;
template class TVynUICommonControl<TVynUIGraphicControl, TGraphicControl>;

// ---- TVynUIParentControl ------------------------------------------------------------------------

TVynUIParentControl::TVynUIParentControl(TComponent* AOwner) : TVynUICommonControl(AOwner) {
    FControlStyle.Include(csAcceptsControls);
    FControlStyle.Include(csCaptureMouse);
    FControlStyle.Include(csClickEvents);
    FControlStyle.Include(csDoubleClicks);
    FControlStyle.Include(csOpaque);
    FDoubleBuffered = true;
}

TVynUIParentControl::~TVynUIParentControl() = default;

void TVynUIParentControl::SetEffect(TVynEffect Value) {
    FEffect = Value;
    ShowEffect();
}

bool TVynUIParentControl::IsDirectDraw() {
    if (Designing()) return false;
    bool direct = FrameDirect();
    if (OnGetDrawMode) OnGetDrawMode(this, direct);
    return direct;
}

void TVynUIParentControl::SetAlpha(Byte Value) {
    Store(FAlpha, Value);
}

void TVynUIParentControl::SetDockState(TVynUIDockState Value) {
    FDockState = Value;
}

void TVynUIParentControl::SetIsMouseOver(bool Value) {
    if (ChangeMouseOver(Value) && FMouseMoveChange) UpdateControlCanvas();
}

void TVynUIParentControl::SetTransparent(bool Value) {
    Store(FTransparent, Value);
}

bool TVynUIParentControl::DrawSkinBack(TBitmap32*, const TRect&, Byte) {
    return false;
}

TRect TVynUIParentControl::GetWorkRect() {
    return WorkRectOf(this);
}

TVynSkinManager* TVynUIParentControl::GetSkinManager() {
    return Manager(FDDForm ? FDDForm->SkinManager() : nullptr, DefaultSkinManager());
}

TVynColorManager* TVynUIParentControl::GetColorManager() {
    return Manager(FDDForm ? FDDForm->ColorManager() : nullptr, DefaultColorManager());
}

bool TVynUIParentControl::IsInDropForm() {
    if (!dynamic_cast<TVynNoActiveForm*>(Owner())) return false;
    bool can = false;
    if (OnCanSetFocus) OnCanSetFocus(this, can);
    return !can;
}

Byte TVynUIParentControl::GetAlpha() {
    return HandlerAlpha();
}

TColor TVynUIParentControl::GetBorderColor() {
    return clNone;
}

bool TVynUIParentControl::HasBorder() {
    return BorderSelected();
}

void TVynUIParentControl::DrawBackAndBorder() {
    if (DrawSkinBack(FBuffer.get(), ClientRect(), GetAlpha()) || FTransparent) return;
    DrawBack(FBuffer.get(), ClientRect(), GetAlpha(), 1, 0.5);
}

bool TVynUIParentControl::GetHasChanged() {
    return TakeChanged();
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
    if (!p || FBuffer->Empty() || CopyFrameBack()) return;
    TRect b = BoundsRect();
    if (auto* pc = dynamic_cast<TVynUIParentControl*>(p)) {
        if (ChildrenCover(pc) && pc->Width() > 0 && pc->Height() > 0) {
            // Nothing of the parent's own paint is on screen, so its buffer may be stale.
            pc->FBuffer->SetSize(pc->Width(), pc->Height());
            pc->FBuffer->Clear(0);
            if (pc->FTransparent) pc->CopyParentBack();
            pc->DrawDirectControl(pc->FBuffer.get(), pc->ClientRect(), pc->ClientRect());
        }
        if (pc->FBuffer->Empty()) pc->BuildOwnBuffer();
        if (CopyBitmapArea(*FBuffer, pc->FBuffer.get(), b)) return;
    }
    if (auto* form = dynamic_cast<TCustomForm*>(p); form && form->HandleAllocated()) {
        TCustomForm* topForm = GetParentForm(form);
        if (const TBitmap32* s = topForm ? WindowSurface(topForm->Handle()) : nullptr) {
            TPoint o = ClientToParent({0, 0}, topForm);
            CopyBitmapArea(*FBuffer, s, Bounds(o.X, o.Y, Width(), Height()));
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
    TakeBackBmp(BackBuffer, R, CreateBmp);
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
        CopyBitmapArea(*FBmpContent, FBuffer.get(), FBuffer->BoundsRect());
    }
    const TRect client = ClientRect();
    DrawVirtual(this, *FBmpContent, client, client);
    // Children are drawn at their place inside us, and theirs inside them.
    const bool sysPixels = DrawSnapshotChildren(*FBmpContent, this, {0, 0}, FDDForm);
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

// The base's share of showing with an effect: the picture behind the control, which the effect
// starts from, goes into BackBmp (the form component's picture under the control while the form
// composes directly, else the parent's). Running the effect over it is the descendant's (the panel
// runs a transfer effect); without an effect the control just repaints.
void TVynUIParentControl::ShowEffect() {
    if (FEffect == VfeNone || Designing() || !FDDForm || Width() <= 0 || Height() <= 0) {
        UpdateControlCanvas();
        return;
    }
    if (IsDirectDraw()) {
        GetBackBmp(FDDForm->GetBuffer(), GetWorkRect(), true);
        return;
    }
    FBuffer->SetSize(Width(), Height());
    FBuffer->Clear(0);
    CopyParentBack();
    if (!FBackBmp) {
        FBackBmp = std::make_unique<TBitmap32>();
        FBackBmp->SetDrawMode(dmOpaque);
        FBackBmp->SetCombineMode(cmMerge);
    }
    FBackBmp->Assign(*FBuffer);
    FBackBmp->SetDrawMode(dmOpaque);
    FBackBmp->SetCombineMode(cmMerge);
    // The buffer holds only the background now: the next paint rebuilds it.
    FForcePaint = true;
}

// Ends whatever the effect was doing and shows the control's own picture again.
void TVynUIParentControl::StopEffect() {
    FEffectRect = TRect{-1, -1, -1, -1};
    UpdateControlCanvas();
}

bool TVynUIParentControl::DoWithMouseWhell(TMessage&) {
    return false;
}

// Back to the normal picture: an effect in progress ends first.
void TVynUIParentControl::Restore() {
    if (!FEffectRect.IsEmpty())
        StopEffect();
    else
        UpdateControlCanvas();
}

void TVynUIParentControl::BeginUpdate() {
    ++FLockCount;
}

void TVynUIParentControl::EndUpdate() {
    CountDownUpdate();
}

void TVynUIParentControl::DrawDirectControl(TBitmap32* DstBmp, const TRect& Arect, const TRect& cliprect) {
    DrawDirect(DstBmp, Arect, cliprect);
}

// A control without an effect of its own is drawn as it is; a descendant that runs one lets it paint
// its current frame here.
void TVynUIParentControl::DrawEffectDirectControl(TBitmap32* DstBmp, const TRect& Arect, const TRect& cliprect) {
    DrawDirectControl(DstBmp, Arect, cliprect);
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
    RebuildBuffer(true);
    BitBltToDC(Canvas(), 0, 0, *FBuffer);
}

void TVynUIParentControl::WndProc(TMessage& Message) {
    if (PassBeyondClip(Message)) return;
    if (RepaintNotification(Message.Msg)) {
        TCustomControl::WndProc(Message);
        UpdateControlCanvas();
        return;
    }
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
    Press(Button, drop);
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TVynUIParentControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    Release(Button, X, Y);
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TVynUIParentControl::CMMouseEnter(TMessage& Message) {
    TCustomControl::CMMouseEnter(Message);
    SetIsMouseOver(true);
}

void TVynUIParentControl::CMMouseLeave(TMessage& Message) {
    TCustomControl::CMMouseLeave(Message);
    Leave();
}

void TVynUIParentControl::CMVisibleChanged(TMessage& Message) {
    TCustomControl::CMVisibleChanged(Message);
    if (Visible() || IsDirectDraw()) UpdateControlCanvas();
}

void TVynUIParentControl::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    Forget(AComponent, Operation);
}

void TVynUIParentControl::WMNCHitTest(TMessage& Message) {
    TCustomControl::WMNCHitTest(Message);
    TPoint p = ScreenToClient(LParamToPoint(Message.LParam));
    // Inside a frame that shows only part of its area, what lies outside that part is not ours.
    for (TWinControl* a = Parent(); a; a = a->Parent()) {
        auto* f = dynamic_cast<TVynUIBaseFrameControl*>(a);
        if (!f || !f->VirtualFrame()) continue;
        TPoint o = ClientToParent({0, 0}, f);
        TRect visible;
        if (!IntersectRect(visible, f->ClipRect(), Bounds(o.X, o.Y, Width(), Height())) ||
            !PtInRect(visible, TPoint{p.X + o.X, p.Y + o.Y})) {
            Message.Result = HTTRANSPARENT;
            return;
        }
        break;
    }
    if (!FDDForm || !FDDForm->Sizeable() || IsDirectDraw()) return;
    TCustomForm* form = GetParentForm(this);
    if (!form) return;
    // Keep the form's sizing border usable where we cover it.
    constexpr Integer Grip = 5;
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

// ---- TVynUIGraphicControl -----------------------------------------------------------------------

TVynUIGraphicControl::TVynUIGraphicControl(TComponent* AOwner) : TVynUICommonControl(AOwner) {
    FColor = clBtnFace;
}

TVynUIGraphicControl::~TVynUIGraphicControl() = default;

TRect TVynUIGraphicControl::WorkRect() {
    return WorkRectOf(this);
}

TVynSkinManager* TVynUIGraphicControl::SkinManager() {
    return Manager(FDDForm ? FDDForm->SkinManager() : nullptr, DefaultSkinManager());
}

TVynColorManager* TVynUIGraphicControl::ColorManager() {
    return Manager(FDDForm ? FDDForm->ColorManager() : nullptr, DefaultColorManager());
}

bool TVynUIGraphicControl::IsDirectDraw() {
    return !Designing() && FrameDirect();
}

void TVynUIGraphicControl::SetAlpha(Byte Value) {
    Store(FAlpha, Value);
}

void TVynUIGraphicControl::SetTransparent(bool Value) {
    Store(FTransparent, Value);
}

void TVynUIGraphicControl::SetAutoFit(bool Value) {
    Store(FAutoFit, Value);
}

void TVynUIGraphicControl::SetIsMouseOver(bool Value) {
    if (ChangeMouseOver(Value) && (FMouseMoveChange || IsDirectDraw() || OnMouseEnter)) UpdateControlCanvas();
}

bool TVynUIGraphicControl::GetHasChanged() {
    return TakeChanged();
}

Byte TVynUIGraphicControl::GetAlpha() {
    return HandlerAlpha();
}

bool TVynUIGraphicControl::IsInDropForm() {
    return dynamic_cast<TVynNoActiveForm*>(Owner()) != nullptr;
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
    CountDownUpdate();
}

void TVynUIGraphicControl::GetBackBmp(TBitmap32* BackBuffer, const TRect& R, bool CreateBmp) {
    TakeBackBmp(BackBuffer, R, CreateBmp);
}

void TVynUIGraphicControl::DrawDirectControl(TBitmap32* DstBmp, const TRect& Arect, const TRect& cliprect) {
    DrawDirect(DstBmp, Arect, cliprect);
}

void TVynUIGraphicControl::DrawControlRect(TBitmap32*, const TRect&, Byte) {}

void TVynUIGraphicControl::CopyParentBack() {
    TWinControl* p = Parent();
    if (!p || FBuffer->Empty() || CopyFrameBack()) return;
    if (auto* pc = dynamic_cast<TVynUIParentControl*>(p);
        pc && CopyBitmapArea(*FBuffer, pc->Buffer(), BoundsRect()))
        return;
    PaintParentInto(p, this, *FBuffer);
}

void TVynUIGraphicControl::Paint() {
    if (IsDirectDraw() || Locked() || Width() <= 0 || Height() <= 0) return;
    RebuildBuffer(false);
    BitBltToDC(Canvas(), 0, 0, *FBuffer);
}

void TVynUIGraphicControl::WndProc(TMessage& Message) {
    if (PassBeyondClip(Message)) return;
    if (Message.Msg == CM_CHANGED) {
        // Our parent keeps the books on its children's changes.
        if (Parent()) Parent()->WindowProc(Message);
        return;
    }
    TGraphicControl::WndProc(Message);
    if (RepaintNotification(Message.Msg)) UpdateControlCanvas();
}

void TVynUIGraphicControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    Press(Button, IsInDropForm());
    TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TVynUIGraphicControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    Release(Button, X, Y);
    TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TVynUIGraphicControl::CMMouseEnter(TMessage& Message) {
    TGraphicControl::CMMouseEnter(Message);
    SetIsMouseOver(true);
}

void TVynUIGraphicControl::CMMouseLeave(TMessage& Message) {
    TGraphicControl::CMMouseLeave(Message);
    Leave();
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
    Forget(AComponent, Operation);
}
