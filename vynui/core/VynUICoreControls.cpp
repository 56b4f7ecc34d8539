#include "vynui/core/VynUICoreControls.h"

#include "platform/ui/WinUser.h"
#include "vynui/core/VynUIScrollControl.h"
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

// Lets a foreign parent paint itself under the control into Dst, then the windowless siblings that
// lie below the control, as they show through it.
void PaintParentInto(TWinControl* P, TControl* Self, TBitmap32& Dst) {
    HDC dc = &Dst.Canvas();
    auto paintAt = [dc](TPoint Origin, const TRect& Clip, auto&& Paint) {
        dc->SaveDC();
        try {
            dc->MoveOrigin(Origin.X, Origin.Y);
            dc->IntersectClipRect(Clip);
            Paint();
        } catch (...) {
            dc->RestoreDC(-1);
            throw;
        }
        dc->RestoreDC(-1);
    };
    TControlState old = P->ControlState();
    TControlState st = old;
    st.Include(csPaintCopy);
    P->SetControlState(st);
    try {
        paintAt({-Self->Left(), -Self->Top()}, P->ClientRect(), [&] {
            P->Perform(WM_ERASEBKGND, WPARAM(dc), 0);
            P->PaintOwn(dc);
        });
    } catch (...) {
        P->SetControlState(old);
        throw;
    }
    P->SetControlState(old);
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

} // namespace

// What the windowed and the windowless base do alike; both let these reach their fields.
struct TVynControlOps {
    template <class C, class T> static void Link(C* Self, T*& Field, T* Value) {
        if (Value == Field) return;
        if (Field) Field->RemoveFreeNotification(Self);
        Field = Value;
        if (Field) Field->FreeNotification(Self);
    }

    // Setters that store a changed value and ask for a repaint.
    template <class C, class V> static void Store(C* Self, V& Field, V Value) {
        if (Value == Field) return;
        Field = Value;
        Self->UpdateControlCanvas();
    }

    template <class C> static bool HaveLoaded(const C* Self) {
        return (Self->ComponentState() & (csDesigning | csLoading | csReading)) == 0;
    }

    template <class C> static bool FrameDirect(const C* Self) {
        return Self->FVirtualDraw || (Self->FDDForm && Self->FDDForm->IsDirectUI());
    }

    template <class C> static bool HaveBorder(C* Self) {
        // A handler sees a neutral grey, not our own border colour, and says what it wants.
        TColor c = TColor(0x00C0C0C0);
        if (Self->OnBorderSelect)
            Self->OnBorderSelect(Self, c);
        else
            c = Self->GetBorderColor();
        return c != clNone;
    }

    template <class C> static void SetIsMouseDown(C* Self, bool Value) {
        if (Value == Self->FMouseDown) return;
        Self->FMouseDown = Value;
        if (Self->FMouseMoveChange) Self->UpdateControlCanvas();
    }

    template <class C> static void SetTopLayer(C* Self, bool Value) {
        if (Value == Self->FTopLayer) return;
        Self->FTopLayer = Value;
        if (Self->FDDForm && Self->FDDForm->IsDirectUI()) Self->FDDForm->UpdateTopLayer(Self, Value);
    }

    template <class C> static void SetDesignColor(C* Self, TColor Value) {
        if (Value == Self->FDesignColor) return;
        Self->FDesignColor = Value;
        if (Self->Designing()) Self->Invalidate();
    }

    // Returns whether the hover state changed (the caller decides about the repaint).
    template <class C> static bool SetIsMouseOver(C* Self, bool Value) {
        if (Value == Self->FMouseOver) return false;
        Self->FMouseOver = Value;
        if (Self->OnMouseHover) Self->OnMouseHover(Self);
        if (Self->FVirtualDraw && Self->OnVirtualHover) Self->OnVirtualHover(Self, Value);
        return true;
    }

    template <class C> static Byte Alpha(C* Self) {
        Byte a = Self->FAlpha;
        if (Self->OnGetAlpha) Self->OnGetAlpha(Self, a);
        return a;
    }

    template <class C> static bool TakeChanged(C* Self) {
        bool r = Self->FHasChanged;
        Self->FHasChanged = false;
        return r;
    }

    template <class C> static void EndUpdate(C* Self) {
        if (Self->FLockCount > 0) --Self->FLockCount;
        Self->UpdateControlCanvas();
    }

    // Background and border into Arect; RoundWidth is the border width of a rounded control,
    // Frame the width of a square one's frame.
    template <class C>
    static void DrawBack(C* Self, TBitmap32* Dst, const TRect& Arect, Byte AAlpha, double RoundWidth,
                         double Frame) {
        TColor border = Self->GetBorderColor();
        if (Self->OnBorderSelect) Self->OnBorderSelect(Self, border);
        Integer radius = Self->RoundValue();
        if (radius != 0) {
            DrawRoundRect(Dst, Arect, border, RoundWidth, AAlpha, Self->Color(), float(radius));
            return;
        }
        if (Self->Color() != clNone) DrawRectangle(Dst, Arect, Self->Color(), 1, AAlpha, true);
        if (border != clNone) DrawRectangle(Dst, Arect, border, Frame, 255, false);
    }

    // Steps shared by both paints once the buffer is to be rebuilt: background, content, events.
    template <class C> static void BuildBuffer(C* Self, bool DesignSkin) {
        TRect client = Self->ClientRect();
        TBitmap32* buf = Self->FBuffer.get();
        buf->SetSize(Self->Width(), Self->Height());
        buf->Clear(0);
        if (Self->Designing()) {
            if (!DesignSkin || !Self->DrawSkinBack(buf, client, Self->GetAlpha()))
                buf->FillRectS(client, Color32(Self->FDesignColor));
        } else {
            if (Self->FTransparent || Self->GetAlpha() != 255 || Self->RoundValue() != 0)
                Self->CopyParentBack();
            Self->DrawBackAndBorder();
        }
        if (Self->OnBeforeDraw) Self->OnBeforeDraw(Self, buf, client);
        Self->DrawControlRect(buf, client, Self->GetAlpha());
        if (Self->OnAfterDraw) Self->OnAfterDraw(Self, buf, client);
    }

    template <class C>
    static void DrawDirect(C* Self, TBitmap32* Dst, const TRect& Arect, const TRect& cliprect) {
        if (!Dst || Dst->Empty() || Arect.IsEmpty() || Arect.Width() > Self->Width() ||
            Arect.Height() > Self->Height())
            return;
        Byte alpha = Self->GetCurAlpha();
        Self->FCurClip = cliprect;
        TRect clip;
        if (!IntersectRect(clip, cliprect, Dst->ClipRect())) return;
        TRect oldClip = Dst->ClipRect();
        Dst->SetClipRect(clip);
        try {
            if (Self->Designing()) {
                if (!Self->DrawSkinBack(Dst, Arect, alpha))
                    DrawRectangle(Dst, Arect, Self->FDesignColor, 1, 255, true);
            } else if (!Self->DrawSkinBack(Dst, Arect, alpha) && !Self->FTransparent) {
                DrawBack(Self, Dst, Arect, alpha, 1, 0.5);
            }
            if (Self->OnBeforeDraw) Self->OnBeforeDraw(Self, Dst, Arect);
            Self->DrawControlRect(Dst, Arect, alpha);
            if (Self->OnAfterDraw) Self->OnAfterDraw(Self, Dst, Arect);
        } catch (...) {
            Dst->SetClipRect(oldClip);
            throw;
        }
        Dst->SetClipRect(oldClip);
    }

    template <class C> static void BackBmp(C* Self, TBitmap32* BackBuffer, const TRect& R, bool CreateBmp) {
        if (!Self->Visible() || !BackBuffer) return;
        Self->FCurRect = Self->FDDForm && Self->FDDForm->IsDirectUI() ? WorkRectOf(Self) : Self->BoundsRect();
        Self->FCurClip = R;
        auto& back = Self->FBackBmp;
        if (back && !CreateBmp) return;
        if (!back) {
            back = std::make_unique<TBitmap32>();
            back->SetDrawMode(dmOpaque);
            back->SetCombineMode(cmMerge);
        }
        back->SetSize(std::max(R.Width(), 0), std::max(R.Height(), 0));
        back->Clear(0);
        if (!R.IsEmpty()) CopyArea(*back, BackBuffer, R);
    }

    // The part of a press that both bases share; Drop = the control sits in a drop-down window.
    template <class C> static void Press(C* Self, TMouseButton Button, bool Drop) {
        if (Button != mbLeft) return;
        Self->SetIsMouseDown(true);
        if (Drop) return;
        if (Self->FDDForm)
            Self->FDDForm->CtrlMouseDown(Self);
        else if (Self->OnCtrlMouseDown)
            Self->OnCtrlMouseDown(Self);
    }

    template <class C> static void Release(C* Self, TMouseButton Button, Integer X, Integer Y) {
        if (Button == mbLeft) Self->SetIsMouseDown(false);
        if (Button == mbRight && Self->FPopupMenu) {
            TPoint p = Self->ClientToScreen({X, Y});
            Self->FPopupMenu->DoPopup(Self, p.X, p.Y);
        }
    }

    template <class C> static void Leave(C* Self) {
        if (Self->FVynHint) Self->FVynHint->HideCtrlHint(Self);
        Self->SetIsMouseOver(false);
    }

    template <class C> static void Forget(C* Self, TComponent* AComponent, TOperation Operation) {
        if (Operation != opRemove) return;
        if (AComponent == Self->FDDForm) {
            Self->FDDForm = nullptr;
            Self->UpdateControlCanvas();
        }
        if (AComponent == Self->FVynHint) Self->FVynHint = nullptr;
        if (AComponent == Self->FPopupMenu) Self->FPopupMenu = nullptr;
    }

    // A mouse message at a point beyond what a scrolling parent currently shows of the control
    // belongs to the parent: the control's hidden part must not take clicks.
    template <class C> static bool PassBeyondClip(C* Self, TMessage& Message) {
        if (!IsMouseMessage(Message.Msg) || Self->FCurClip.IsEmpty()) return false;
        auto* p = dynamic_cast<TVynUIScrollParentControl*>(Self->Parent());
        if (!p) return false;
        TPoint pt = LParamToPoint(Message.LParam);
        if (pt.X <= Self->FCurClip.Width() && pt.Y <= Self->FCurClip.Height()) return false;
        Message.Result =
            p->Perform(Message.Msg, Message.WParam, PointToLParam({pt.X + Self->Left(), pt.Y + Self->Top()}));
        return true;
    }

    // The frame's manager at run time; while designing, the one placed on the form; else the default.
    template <class M, class C> static M* Manager(C* Self, M* FromFrame, M* Default) {
        if (Self->Designing()) {
            if (TCustomForm* form = GetParentForm(Self))
                for (Integer i = 0; i < form->ComponentCount(); ++i)
                    if (auto* m = dynamic_cast<M*>(form->Components(i))) return m;
            return Default;
        }
        return FromFrame ? FromFrame : Default;
    }

    // Notifications after which only the picture is out of date.
    static bool RepaintNotification(UINT Msg) {
        return Msg == CM_ENABLEDCHANGED || Msg == CM_TEXTCHANGED || Msg == CM_FONTCHANGED ||
               Msg == CM_COLORCHANGED;
    }
};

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
    if (Value > 0) TVynControlOps::Store(this, FDfactor, Value);
}

void TVynUIParentControl::SetRoundValue(Integer Value) {
    TVynControlOps::Store(this, FRoundValue, Value);
}

void TVynUIParentControl::SetDDForm(TVynFormComponent* Value) {
    TVynControlOps::Link(this, FDDForm, Value);
}

void TVynUIParentControl::SetIsMouseDown(bool Value) {
    TVynControlOps::SetIsMouseDown(this, Value);
}

bool TVynUIParentControl::HaveLoaded() const {
    return TVynControlOps::HaveLoaded(this);
}

void TVynUIParentControl::SetEffect(TVynEffect Value) {
    FEffect = Value;
    ShowEffect();
}

void TVynUIParentControl::SetTopLayer(bool Value) {
    TVynControlOps::SetTopLayer(this, Value);
}

void TVynUIParentControl::SetDesignColor(TColor Value) {
    TVynControlOps::SetDesignColor(this, Value);
}

void TVynUIParentControl::SetVynHint(TVynHintComponent* Value) {
    TVynControlOps::Link(this, FVynHint, Value);
}

void TVynUIParentControl::SetPopupMenu(TVynPopupComponent* Value) {
    TVynControlOps::Link(this, FPopupMenu, Value);
}

bool TVynUIParentControl::IsDirectDraw() {
    if (Designing()) return false;
    bool direct = TVynControlOps::FrameDirect(this);
    if (OnGetDrawMode) OnGetDrawMode(this, direct);
    return direct;
}

Byte TVynUIParentControl::GetCurAlpha() {
    return TVynControlOps::FrameDirect(this) ? GetAlpha() : Byte(255);
}

Integer TVynUIParentControl::GetFontValueByDPI(Integer Value) const {
    return DPIScaleFont(Value, FDfactor, Font() ? Font()->PixelsPerInch() : 96);
}

void TVynUIParentControl::SetParent(TWinControl* AParent) {
    TCustomControl::SetParent(AParent);
    if (!FDDForm && AParent) SetDDForm(FrameOf(AParent));
}

void TVynUIParentControl::SetAlpha(Byte Value) {
    TVynControlOps::Store(this, FAlpha, Value);
}

void TVynUIParentControl::SetDockState(TVynUIDockState Value) {
    FDockState = Value;
}

void TVynUIParentControl::SetIsMouseOver(bool Value) {
    if (TVynControlOps::SetIsMouseOver(this, Value) && FMouseMoveChange) UpdateControlCanvas();
}

void TVynUIParentControl::SetTransparent(bool Value) {
    TVynControlOps::Store(this, FTransparent, Value);
}

bool TVynUIParentControl::DrawSkinBack(TBitmap32*, const TRect&, Byte) {
    return false;
}

TRect TVynUIParentControl::GetWorkRect() {
    return WorkRectOf(this);
}

TVynSkinManager* TVynUIParentControl::GetSkinManager() {
    return TVynControlOps::Manager(this, FDDForm ? FDDForm->SkinManager() : nullptr, DefaultSkinManager());
}

TVynColorManager* TVynUIParentControl::GetColorManager() {
    return TVynControlOps::Manager(this, FDDForm ? FDDForm->ColorManager() : nullptr, DefaultColorManager());
}

bool TVynUIParentControl::IsInDropForm() {
    if (!dynamic_cast<TVynNoActiveForm*>(Owner())) return false;
    bool can = false;
    if (OnCanSetFocus) OnCanSetFocus(this, can);
    return !can;
}

Byte TVynUIParentControl::GetAlpha() {
    return TVynControlOps::Alpha(this);
}

TColor TVynUIParentControl::GetBorderColor() {
    return clNone;
}

bool TVynUIParentControl::HasBorder() {
    return TVynControlOps::HaveBorder(this);
}

void TVynUIParentControl::DrawBackAndBorder() {
    if (DrawSkinBack(FBuffer.get(), ClientRect(), GetAlpha()) || FTransparent) return;
    TVynControlOps::DrawBack(this, FBuffer.get(), ClientRect(), GetAlpha(), 1, 0.5);
}

bool TVynUIParentControl::GetHasChanged() {
    return TVynControlOps::TakeChanged(this);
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
    TVynControlOps::BackBmp(this, BackBuffer, R, CreateBmp);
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
    TVynControlOps::EndUpdate(this);
}

void TVynUIParentControl::DrawDirectControl(TBitmap32* DstBmp, const TRect& Arect, const TRect& cliprect) {
    TVynControlOps::DrawDirect(this, DstBmp, Arect, cliprect);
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
    TVynControlOps::BuildBuffer(this, true);
    BitBltToDC(Canvas(), 0, 0, *FBuffer);
}

void TVynUIParentControl::WndProc(TMessage& Message) {
    if (TVynControlOps::PassBeyondClip(this, Message)) return;
    if (TVynControlOps::RepaintNotification(Message.Msg)) {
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
    TVynControlOps::Press(this, Button, drop);
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TVynUIParentControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TVynControlOps::Release(this, Button, X, Y);
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TVynUIParentControl::CMMouseEnter(TMessage& Message) {
    TCustomControl::CMMouseEnter(Message);
    SetIsMouseOver(true);
}

void TVynUIParentControl::CMMouseLeave(TMessage& Message) {
    TCustomControl::CMMouseLeave(Message);
    TVynControlOps::Leave(this);
}

void TVynUIParentControl::CMVisibleChanged(TMessage& Message) {
    TCustomControl::CMVisibleChanged(Message);
    if (Visible() || IsDirectDraw()) UpdateControlCanvas();
}

void TVynUIParentControl::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    TVynControlOps::Forget(this, AComponent, Operation);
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

TVynUIGraphicControl::TVynUIGraphicControl(TComponent* AOwner)
    : TGraphicControl(AOwner), FBuffer(NewBuffer()), FDesignColor(RandomDesignColor()) {
    FDFactor = StartFactor(Designing());
    FColor = clBtnFace;
}

TVynUIGraphicControl::~TVynUIGraphicControl() = default;

void TVynUIGraphicControl::SetDfactor(double Value) {
    if (Value > 0) TVynControlOps::Store(this, FDFactor, Value);
}

void TVynUIGraphicControl::SetRoundValue(Integer Value) {
    TVynControlOps::Store(this, FRoundValue, Value);
}

void TVynUIGraphicControl::SetIsMouseDown(bool Value) {
    TVynControlOps::SetIsMouseDown(this, Value);
}

bool TVynUIGraphicControl::HaveBorder() {
    return TVynControlOps::HaveBorder(this);
}

void TVynUIGraphicControl::SetDesignColor(TColor Value) {
    TVynControlOps::SetDesignColor(this, Value);
}

void TVynUIGraphicControl::SetDDForm(TVynFormComponent* Value) {
    TVynControlOps::Link(this, FDDForm, Value);
}

void TVynUIGraphicControl::SetPopupMenu(TVynPopupComponent* Value) {
    TVynControlOps::Link(this, FPopupMenu, Value);
}

void TVynUIGraphicControl::SetVynHint(TVynHintComponent* Value) {
    TVynControlOps::Link(this, FVynHint, Value);
}

void TVynUIGraphicControl::SetTopLayer(bool Value) {
    TVynControlOps::SetTopLayer(this, Value);
}

bool TVynUIGraphicControl::HaveLoaded() const {
    return TVynControlOps::HaveLoaded(this);
}

TRect TVynUIGraphicControl::WorkRect() {
    return WorkRectOf(this);
}

TVynSkinManager* TVynUIGraphicControl::SkinManager() {
    return TVynControlOps::Manager(this, FDDForm ? FDDForm->SkinManager() : nullptr, DefaultSkinManager());
}

TVynColorManager* TVynUIGraphicControl::ColorManager() {
    return TVynControlOps::Manager(this, FDDForm ? FDDForm->ColorManager() : nullptr, DefaultColorManager());
}

bool TVynUIGraphicControl::IsDirectDraw() {
    return !Designing() && TVynControlOps::FrameDirect(this);
}

Byte TVynUIGraphicControl::GetCurAlpha() {
    return TVynControlOps::FrameDirect(this) ? GetAlpha() : Byte(255);
}

Integer TVynUIGraphicControl::GetFontValueByDPI(Integer Value) const {
    return DPIScaleFont(Value, FDFactor, Font() ? Font()->PixelsPerInch() : 96);
}

void TVynUIGraphicControl::SetParent(TWinControl* AParent) {
    TGraphicControl::SetParent(AParent);
    if (!FDDForm && AParent) SetDDForm(FrameOf(AParent));
}

void TVynUIGraphicControl::SetAlpha(Byte Value) {
    TVynControlOps::Store(this, FAlpha, Value);
}

void TVynUIGraphicControl::SetTransparent(bool Value) {
    TVynControlOps::Store(this, FTransparent, Value);
}

void TVynUIGraphicControl::SetAutoFit(bool Value) {
    TVynControlOps::Store(this, FAutoFit, Value);
}

void TVynUIGraphicControl::SetIsMouseOver(bool Value) {
    if (TVynControlOps::SetIsMouseOver(this, Value) && (FMouseMoveChange || IsDirectDraw() || OnMouseEnter))
        UpdateControlCanvas();
}

bool TVynUIGraphicControl::GetHasChanged() {
    return TVynControlOps::TakeChanged(this);
}

Byte TVynUIGraphicControl::GetAlpha() {
    return TVynControlOps::Alpha(this);
}

bool TVynUIGraphicControl::IsInDropForm() {
    return dynamic_cast<TVynNoActiveForm*>(Owner()) != nullptr;
}

void TVynUIGraphicControl::DrawBackAndBorder() {
    if (DrawSkinBack(FBuffer.get(), ClientRect(), GetAlpha()) || FTransparent) return;
    TVynControlOps::DrawBack(this, FBuffer.get(), ClientRect(), GetAlpha(), 2, 1);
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
    TVynControlOps::EndUpdate(this);
}

void TVynUIGraphicControl::GetBackBmp(TBitmap32* BackBuffer, const TRect& R, bool CreateBmp) {
    TVynControlOps::BackBmp(this, BackBuffer, R, CreateBmp);
}

void TVynUIGraphicControl::DrawDirectControl(TBitmap32* DstBmp, const TRect& Arect, const TRect& cliprect) {
    TVynControlOps::DrawDirect(this, DstBmp, Arect, cliprect);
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
    PaintParentInto(p, this, *FBuffer);
}

void TVynUIGraphicControl::Paint() {
    if (IsDirectDraw() || Locked() || Width() <= 0 || Height() <= 0) return;
    TVynControlOps::BuildBuffer(this, false);
    BitBltToDC(Canvas(), 0, 0, *FBuffer);
}

void TVynUIGraphicControl::WndProc(TMessage& Message) {
    if (TVynControlOps::PassBeyondClip(this, Message)) return;
    if (Message.Msg == CM_CHANGED) {
        // Our parent keeps the books on its children's changes.
        if (Parent()) Parent()->WindowProc(Message);
        return;
    }
    TGraphicControl::WndProc(Message);
    if (TVynControlOps::RepaintNotification(Message.Msg)) UpdateControlCanvas();
}

void TVynUIGraphicControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TVynControlOps::Press(this, Button, IsInDropForm());
    TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TVynUIGraphicControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TVynControlOps::Release(this, Button, X, Y);
    TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TVynUIGraphicControl::CMMouseEnter(TMessage& Message) {
    TGraphicControl::CMMouseEnter(Message);
    SetIsMouseOver(true);
}

void TVynUIGraphicControl::CMMouseLeave(TMessage& Message) {
    TGraphicControl::CMMouseLeave(Message);
    TVynControlOps::Leave(this);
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
    TVynControlOps::Forget(this, AComponent, Operation);
}
