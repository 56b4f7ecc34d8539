#include "vynui/form/VynStdCaptionBar.h"

#include "vynui/core/VynUIUtils.h"
#include "vynui/form/VynStdForm.h"

namespace {

WPARAM KeysOf(TShiftState Shift) {
    WPARAM k = 0;
    if (Shift & ssLeft) k |= MK_LBUTTON;
    if (Shift & ssRight) k |= MK_RBUTTON;
    if (Shift & ssShift) k |= MK_SHIFT;
    if (Shift & ssCtrl) k |= MK_CONTROL;
    return k;
}

LPARAM At(TControl* C, Integer X, Integer Y) {
    return PointToLParam({X - C->Left(), Y - C->Top()});
}

} // namespace

TVynStdCaptionBar::TVynStdCaptionBar(TComponent* AOwner) : TVynUIParentControl(AOwner) {
    FWidth = 200;
    FHeight = 30;
}

TVynStdCaptionBar::~TVynStdCaptionBar() = default;

TVynStdForm* TVynStdCaptionBar::Frame() const {
    return dynamic_cast<TVynStdForm*>(DDForm());
}

std::vector<TControl*> TVynStdCaptionBar::VisibleChildren() const {
    std::vector<TControl*> out;
    for (Integer i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (c->Visible() && (dynamic_cast<TVynUIGraphicControl*>(c) || dynamic_cast<TVynUIParentControl*>(c)))
            out.push_back(c);
    }
    return out;
}

bool TVynStdCaptionBar::Hovered(TControl* C) const {
    if (auto* g = dynamic_cast<TVynUIGraphicControl*>(C)) return g->IsMouseOver();
    if (auto* p = dynamic_cast<TVynUIParentControl*>(C)) return p->IsMouseOver();
    return false;
}

void TVynStdCaptionBar::SetHover(TControl* C, bool Hover) {
    if (auto* g = dynamic_cast<TVynUIGraphicControl*>(C))
        g->SetIsMouseOver(Hover);
    else if (auto* p = dynamic_cast<TVynUIParentControl*>(C))
        p->SetIsMouseOver(Hover);
}

bool TVynStdCaptionBar::DoMouseMove(TShiftState Shift, Integer X, Integer Y) {
    bool changed = false;
    TVynStdForm* frame = Frame();
    for (TControl* c : VisibleChildren()) {
        const bool inside = PtInRect(c->BoundsRect(), {X, Y});
        if (inside && !Hovered(c)) {
            SetHover(c, true);
            DrawChild(c);
            changed = true;
            if (frame && c->ShowHint() && !c->Hint().empty()) {
                const TRect& b = frame->BorderSize();
                frame->ActiveCaptionHint({Left() + c->Left() + c->Width() / 2 - b.Left,
                                          Top() + c->Top() + c->Height() - b.Top},
                                         c->Hint());
            }
        } else if (!inside && Hovered(c)) {
            if (frame) frame->HideCaptionHint();
            SetHover(c, false);
            DrawChild(c);
            changed = true;
        }
        if (inside || c == FPressed) c->Perform(WM_MOUSEMOVE, KeysOf(Shift), At(c, X, Y));
    }
    return changed;
}

bool TVynStdCaptionBar::DoMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    for (TControl* c : VisibleChildren()) {
        if (!Hovered(c)) continue;
        const UINT msg = Button == mbRight ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
        c->Perform(msg, KeysOf(Shift), At(c, X, Y));
        // The caption's own messages carry the rest of the press; no window of ours holds the mouse.
        if (GetCaptureControl() == c) SetCaptureControl(nullptr);
        if (Button == mbLeft) {
            FPressed = c;
            c->FreeNotification(this);
        }
        return true;
    }
    return false;
}

bool TVynStdCaptionBar::DoMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    for (TControl* c : VisibleChildren()) {
        if (c != FPressed && !Hovered(c)) continue;
        if (Button == mbLeft) FPressed = nullptr;
        c->Perform(Button == mbRight ? WM_RBUTTONUP : WM_LBUTTONUP, KeysOf(Shift), At(c, X, Y));
        return true;
    }
    return false;
}

bool TVynStdCaptionBar::DoDoubleClickMsg(TPoint Pt) {
    for (TControl* c : VisibleChildren()) {
        if (!Hovered(c)) continue;
        c->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, At(c, Pt.X, Pt.Y));
        if (GetCaptureControl() == c) SetCaptureControl(nullptr);
        return true;
    }
    return false;
}

void TVynStdCaptionBar::DoMouseLeave() {
    // A child the button went down on keeps it: a release back on it still clicks.
    for (TControl* c : VisibleChildren())
        if (Hovered(c)) {
            SetHover(c, false);
            DrawChild(c);
        }
}

void TVynStdCaptionBar::DrawContent(TBitmap32* DstBmp, const TRect& Arect) {
    FTarget = DstBmp;
    FPlace = Arect;
    for (TControl* c : VisibleChildren()) {
        DrawChild(c);
        // Its later repaints redraw the caption it lives on.
        auto ask = [this](TObject*) {
            if (TVynStdForm* frame = Frame()) frame->UpdateFormCaption();
        };
        if (auto* g = dynamic_cast<TVynUIGraphicControl*>(c))
            g->OnNeedPaint = ask;
        else if (auto* p = dynamic_cast<TVynUIParentControl*>(c))
            p->OnNeedPaint = ask;
    }
}

void TVynStdCaptionBar::DrawChild(TControl* C) {
    if (!FTarget || FTarget->Empty()) return;
    TRect r = C->BoundsRect();
    OffsetRect(r, FPlace.Left, FPlace.Top);
    TRect clip;
    if (!IntersectRect(clip, r, FPlace)) return;
    if (auto* g = dynamic_cast<TVynUIGraphicControl*>(C)) {
        g->SetVirtualDraw(true);
        g->SetVirtualRect(r);
        g->GetBackBmp(FTarget, r, true);
        g->DrawDirectControl(FTarget, r, clip);
    } else if (auto* p = dynamic_cast<TVynUIParentControl*>(C)) {
        p->SetVirtualDraw(true);
        p->SetVirtualRect(r);
        p->GetBackBmp(FTarget, r, true);
        p->DrawDirectControl(FTarget, r, clip);
    }
}

void TVynStdCaptionBar::Notification(TComponent* AComponent, TOperation Operation) {
    TVynUIParentControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPressed) FPressed = nullptr;
}
