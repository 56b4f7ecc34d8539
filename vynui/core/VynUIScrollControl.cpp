#include "vynui/core/VynUIScrollControl.h"

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/WinUser.h"
#include "vynui/core/VynUIUtils.h"
#include "vynui/skin/VynColorManager.h"
#include "vynui/skin/VynSkinManager.h"

#include <algorithm>

namespace {

TPoint Middle(const TRect& R) {
    return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
}

TRect Moved(TRect R, const TPoint& By) {
    OffsetRect(R, By.X, By.Y);
    return R;
}

} // namespace

// ---- TVynScrollSkinSet --------------------------------------------------------------------------

void TVynScrollSkinSet::Store(TVynSkinOrder& Field, TVynSkinOrder Value) {
    if (Field == Value) return;
    Field = Value;
    if (FOwner) FOwner->UpdateControlCanvas();
}

void TVynScrollSkinSet::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TVynScrollSkinSet*>(Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    FBack = s->FBack;
    FSlider = s->FSlider;
    FBtnLT = s->FBtnLT;
    FBtnRB = s->FBtnRB;
    FBtnFLLT = s->FBtnFLLT;
    FBtnFLRB = s->FBtnFLRB;
    FCenter = s->FCenter;
}

// ---- TVynScrollSetting --------------------------------------------------------------------------

void TVynScrollSetting::Changed() {
    if (FOwner) FOwner->UpdateControlCanvas();
}

double TVynScrollSetting::SliderRound() const {
    double f = FOwner ? FOwner->Dfactor() : 1.0;
    return f > 1.0 ? FSliderRound * f : FSliderRound;
}

void TVynScrollSetting::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TVynScrollSetting*>(Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    FShowButton = s->FShowButton;
    FShowFLButton = s->FShowFLButton;
    FShowCenter = s->FShowCenter;
    FButtonjoin = s->FButtonjoin;
    FBtnOffset = s->FBtnOffset;
    FSliderRound = s->FSliderRound;
}

// ---- TVynVirtualScroll: values ------------------------------------------------------------------

TVynVirtualScroll::TVynVirtualScroll(TVynUIScrollParentControl* AOwner, TVynUIScrollkind AKind)
    : FOwner(AOwner), FKind(AKind), FSkinSet(std::make_unique<TVynScrollSkinSet>(AOwner)),
      FSetting(std::make_unique<TVynScrollSetting>(AOwner)) {}

TVynVirtualScroll::~TVynVirtualScroll() = default;

void TVynVirtualScroll::Report(Integer Pos) {
    if (!FOwner) return;
    if (Vertical())
        FOwner->VertScrolled(Pos);
    else
        FOwner->HorzScrolled(Pos);
}

void TVynVirtualScroll::Changed() {
    if (!FOwner) return;
    if (Vertical())
        FOwner->VertBarChanged();
    else
        FOwner->HorzBarChanged();
}

void TVynVirtualScroll::SetMin(Integer Value) {
    if (Value == FMin) return;
    FMin = std::min(Value, FMax);
    FPageSize = std::min(FPageSize, FMax - FMin + 1);
    if (FPosition < FMin) {
        FPosition = FMin;
        Report(FPosition);
    }
}

void TVynVirtualScroll::SetMax(Integer Value) {
    if (Value == FMax) return;
    FMax = std::max(Value, FMin);
    FPageSize = std::min(FPageSize, FMax - FMin + 1);
    if (FPosition > MaxPos()) {
        FPosition = MaxPos();
        Report(FPosition);
    }
}

void TVynVirtualScroll::SetPageSize(Integer Value) {
    if (Value == FPageSize || Value < 0) return;
    FPageSize = std::min(Value, FMax - FMin + 1);
    Integer p = Clamp(FPosition);
    if (p != FPosition) {
        FPosition = p;
        Report(FPosition);
    }
}

void TVynVirtualScroll::SetPosition(Integer Value) {
    Integer p = Clamp(Value);
    if (p == FPosition) return;
    FPosition = p;
    Report(FPosition);
}

void TVynVirtualScroll::SetSmallChange(Integer Value) {
    if (Value == FSmallChange) return;
    FSmallChange = Value;
    if (!FOwner) return;
    auto& ev = Vertical() ? FOwner->OnVertScrollGetSmallChange : FOwner->OnHorzScrollGetSmallChange;
    if (ev) ev(this, FSmallChange);
}

void TVynVirtualScroll::SetLargeChange(Integer Value) {
    if (Value == FLargeChange) return;
    FLargeChange = Value;
    if (!FOwner) return;
    auto& ev = Vertical() ? FOwner->OnVertScrollGetLargeChange : FOwner->OnHorzScrollGetLargeChange;
    if (ev) ev(this, FLargeChange);
}

void TVynVirtualScroll::SetVisible(bool Value) {
    FVisible = Value;
    if (Value) return;
    FIsFocused = false;
    // A hidden bar is offered no release: a press held on it ends here, or its timer would page
    // on by itself once the bar is shown again.
    if (CancelMouse() && FOwner) FOwner->UpdateControlCanvas();
}

void TVynVirtualScroll::SetColor(TColor Value) {
    if (Value == FColor) return;
    FColor = Value;
    if (FOwner) FOwner->UpdateControlCanvas();
}

void TVynVirtualScroll::SetAutoHide(bool Value) {
    if (Value == FAutoHide) return;
    FAutoHide = Value;
    if (!FOwner) return;
    // The bar appears and goes with the mouse, so the owner must repaint on enter and leave.
    if (Value) FOwner->SetMouseMoveChange(true);
    FOwner->UpdateControlCanvas();
}

void TVynVirtualScroll::SetTransparent(bool Value) {
    if (Value == FTransparent) return;
    FTransparent = Value;
    if (FOwner) FOwner->UpdateControlCanvas();
}

TVynSkinManager* TVynVirtualScroll::SkinManager() const {
    return FOwner ? FOwner->SkinManager() : nullptr;
}

// ---- geometry -----------------------------------------------------------------------------------

void TVynVirtualScroll::CalcLayout() {
    const bool v = Vertical();
    TVynSkinManager* sm = SkinManager();
    double f = FOwner ? FOwner->Dfactor() : 1.0;
    auto size = [&](bool Show, TVynSkinOrder Index, Integer& W, Integer& H) {
        W = H = 0;
        if (!Show || !sm || !sm->ValidSkinIndex(Index)) return;
        TVynSkinItem* it = sm->Skins()->Items(Index);
        W = DPIScaleSetting(Integer(it->DefWidth()), f);
        H = DPIScaleSetting(Integer(it->DefHeight()), f);
    };
    const TVynScrollSetting& s = *FSetting;
    size(true, FSkinSet->Back(), FBackWidth, FBackHeight);
    size(true, FSkinSet->Slider(), FSliderWidth, FSliderHeight);
    size(s.ShowButton(), FSkinSet->BtnLT(), FLTWidth, FLTHeight);
    size(s.ShowButton(), FSkinSet->BtnRB(), FRBWidth, FRBHeight);
    size(s.ShowFLButton(), FSkinSet->BtnFLLT(), FFLLTWidth, FFLLTHeight);
    size(s.ShowFLButton(), FSkinSet->BtnFLRB(), FFLRBWidth, FFLRBHeight);
    size(s.ShowCenter(), FSkinSet->Center(), FCenterWidth, FCenterHeight);

    const TRect bar = BoundRect();
    const Integer thick = v ? FWidth : FHeight;
    const Integer start = v ? bar.Top : bar.Left, end = v ? bar.Bottom : bar.Right;
    const Integer across0 = v ? bar.Left : bar.Top, across1 = v ? bar.Right : bar.Bottom;
    const Integer o = s.BtnOffset();
    Integer ts = start, te = end, b = 0, fl = 0;
    if (s.ShowButton()) {
        b = v ? FLTHeight : FLTWidth;
        if (b == 0) b = thick;
        if (s.Buttonjoin()) {
            te -= 2 * b - o;
        } else {
            ts += b - o;
            te -= b - o;
        }
    }
    if (s.ShowFLButton()) {
        fl = v ? FFLLTHeight : FFLLTWidth;
        if (fl == 0) fl = thick;
        Integer d = s.ShowButton() ? 2 * fl : 2 * fl - o;
        if (v)
            te -= d;
        else
            ts += d;
    }
    FBackRect = VynBarRect(v, ts, te, across0, across1);

    // Buttons next to the track reach BtnOffset into it.
    FBtnLTRect = FBtnRBRect = FBtnFLLTRect = FBtnFLRBRect = TRect{};
    Integer stepEnd = te - o;
    if (s.ShowButton()) {
        if (s.Buttonjoin()) {
            FBtnLTRect = VynBarRect(v, te - o, te - o + b, across0, across1);
            FBtnRBRect = VynBarRect(v, te - o + b, te - o + 2 * b, across0, across1);
        } else {
            Integer s0 = start + (s.ShowFLButton() && !v ? 2 * fl : 0);
            FBtnLTRect = VynBarRect(v, s0, s0 + b, across0, across1);
            FBtnRBRect = VynBarRect(v, te - o, te - o + b, across0, across1);
        }
        stepEnd = v ? FBtnRBRect.Bottom : FBtnRBRect.Right;
    }
    if (s.ShowFLButton()) {
        Integer f0 = v ? stepEnd : start;
        FBtnFLLTRect = VynBarRect(v, f0, f0 + fl, across0, across1);
        FBtnFLRBRect = VynBarRect(v, f0 + fl, f0 + 2 * fl, across0, across1);
    }

    const Integer L = te - ts;
    const Integer len = SliderLength(L);
    const Integer ss = SliderStart(ts, L, len);
    Integer a0 = across0, a1 = across1;
    Integer itemThick = v ? FSliderWidth : FSliderHeight;
    if (itemThick > 0) {
        a0 = across0 + (thick - itemThick) / 2;
        a1 = a0 + itemThick;
    }
    FSliderRect = len > 0 ? VynBarRect(v, ss, ss + len, a0, a1) : TRect{};
    FLTArea = VynBarRect(v, ts, std::max(ts, ss), across0, across1);
    FRBArea = VynBarRect(v, std::min(te, ss + len), te, across0, across1);
}

// ---- input --------------------------------------------------------------------------------------

bool TVynVirtualScroll::UpdateHover(Integer X, Integer Y) {
    CalcLayout();
    const TPoint p{X, Y};
    const TVynScrollSetting& s = *FSetting;
    bool lt = s.ShowButton() && PtInRect(FBtnLTRect, p);
    bool rb = s.ShowButton() && PtInRect(FBtnRBRect, p);
    bool fllt = s.ShowFLButton() && PtInRect(FBtnFLLTRect, p);
    bool flrb = s.ShowFLButton() && PtInRect(FBtnFLRBRect, p);
    // Buttons lie over the ends of the track; where they overlap, the button wins.
    bool onBtn = lt || rb || fllt || flrb;
    bool sl = !onBtn && PtInRect(FSliderRect, p);
    bool lta = !onBtn && !sl && PtInRect(FLTArea, p);
    bool rba = !onBtn && !sl && PtInRect(FRBArea, p);
    bool changed = lt != FMouseOnBtnLT || rb != FMouseOnBtnRB || fllt != FMouseOnBtnFLLT ||
                   flrb != FMouseOnBtnFLRB || sl != FMouseOnSlider || lta != FMouseOnLTArea ||
                   rba != FMouseOnRBArea;
    FMouseOnBtnLT = lt;
    FMouseOnBtnRB = rb;
    FMouseOnBtnFLLT = fllt;
    FMouseOnBtnFLRB = flrb;
    FMouseOnSlider = sl;
    FMouseOnLTArea = lta;
    FMouseOnRBArea = rba;
    return changed;
}

bool TVynVirtualScroll::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    FLastMouseX = X;
    FLastMouseY = Y;
    if ((Shift & ssLeft) && FMouseDownSlider && FSliderCatchCoord >= 0) {
        CalcLayout();
        const Integer ts = TrackStart(), L = TrackLength();
        Integer c = std::clamp(Along(X, Y) + ts - FSliderCatchCoord, ts, ts + std::max(L, 0));
        Integer p = PositionOfCoord(c, ts, L, SliderLength(L));
        Report(p);
        SetPosition(p);
        FMouseCapture = true;
        return true;
    }
    bool changed = UpdateHover(X, Y);
    FMouseCapture = FMouseOnBtnLT || FMouseOnBtnRB || FMouseOnBtnFLLT || FMouseOnBtnFLRB || FMouseOnSlider ||
                    FMouseOnLTArea || FMouseOnRBArea;
    if (changed) Changed();
    return PtInRect(BoundRect(), TPoint{X, Y}) || FIsScrollIng;
}

bool TVynVirtualScroll::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (Button != mbLeft || !PtInRect(BoundRect(), TPoint{X, Y})) return false;
    FLastMouseX = X;
    FLastMouseY = Y;
    if (UpdateHover(X, Y)) Changed();
    FMouseDownBtnLT = FMouseOnBtnLT;
    FMouseDownBtnRB = FMouseOnBtnRB;
    FMouseDownBtnFLLT = FMouseOnBtnFLLT;
    FMouseDownBtnFLRB = FMouseOnBtnFLRB;
    FMouseDownSlider = FMouseOnSlider;
    FMouseDownLTArea = FMouseOnLTArea;
    FMouseDownRBArea = FMouseOnRBArea;
    if (FMouseDownSlider)
        FSliderCatchCoord = Along(X, Y) + TrackStart() - (Vertical() ? FSliderRect.Top : FSliderRect.Left);
    bool any = FMouseDownBtnLT || FMouseDownBtnRB || FMouseDownBtnFLLT || FMouseDownBtnFLRB ||
               FMouseDownSlider || FMouseDownLTArea || FMouseDownRBArea;
    if (!any) {
        FIsFocused = false;
        return true;
    }
    FIsFocused = true;
    FOldPos = FPosition;
    FIsScrollIng = true;
    if (FOwner) {
        TVynVirtualScroll* other = Vertical() ? FOwner->HorzScrollBar() : FOwner->VertScrollBar();
        if (other) other->SetIsFocused(false);
        FOwner->UpdateControlCanvas();
    }
    // Only the step buttons and the track repeat; a slider drag or a first/last button would just
    // wake the timer every few milliseconds for nothing.
    if (!FMouseDownBtnLT && !FMouseDownBtnRB && !FMouseDownLTArea && !FMouseDownRBArea) return true;
    if (!FRepeatTimer) {
        FRepeatTimer = std::make_unique<TTimer>(nullptr);
        FRepeatTimer->SetEnabled(false);
        FRepeatTimer->OnTimer = [this](TObject* Sender) { OnRepeatTimer(Sender); };
    }
    FRepeatTimer->SetEnabled(false);
    try {
        RepeatStep();
    } catch (...) {
        // A failing step must not keep firing; the press itself stays.
        return true;
    }
    FRepeatWaiting = true;
    FRepeatTimer->SetInterval(VynScrollRepeatDelayMs());
    FRepeatTimer->SetEnabled(true);
    return true;
}

void TVynVirtualScroll::OnRepeatTimer(TObject*) {
    if (FRepeatWaiting) {
        FRepeatWaiting = false;
        FRepeatTimer->SetInterval(VynScrollRepeatIntervalMs());
    }
    try {
        RepeatStep();
    } catch (...) {
        FRepeatTimer->SetEnabled(false);
    }
}

void TVynVirtualScroll::RepeatStep() {
    if (FMouseDownBtnLT && FMouseOnBtnLT) {
        DoKeyDown(VK_LEFT);
        return;
    }
    if (FMouseDownBtnRB && FMouseOnBtnRB) {
        DoKeyDown(VK_RIGHT);
        return;
    }
    if (!FMouseDownLTArea && !FMouseDownRBArea) return;
    // The slider has moved since the last step: is the mouse still before or after it?
    CalcLayout();
    const TPoint p{FLastMouseX, FLastMouseY};
    bool lt = !PtInRect(FSliderRect, p) && PtInRect(FLTArea, p);
    bool rb = !PtInRect(FSliderRect, p) && PtInRect(FRBArea, p);
    bool changed = lt != FMouseOnLTArea || rb != FMouseOnRBArea;
    FMouseOnLTArea = lt;
    FMouseOnRBArea = rb;
    if (FMouseDownLTArea && lt)
        DoKeyDown(VK_PRIOR);
    else if (FMouseDownRBArea && rb)
        DoKeyDown(VK_NEXT);
    if (changed) Changed();
}

bool TVynVirtualScroll::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (Button != mbLeft) return false;
    if (!FIsScrollIng && !PtInRect(BoundRect(), TPoint{X, Y})) return false;
    FMouseCapture = false;
    if (FMouseDownBtnFLLT)
        GotoFirst();
    else if (FMouseDownBtnFLRB)
        GotoLast();
    if (EndPress() && FOwner) FOwner->UpdateControlCanvas();
    return true;
}

bool TVynVirtualScroll::EndPress() {
    bool released = FMouseDownBtnLT || FMouseDownBtnRB || FMouseDownBtnFLLT || FMouseDownBtnFLRB ||
                    FMouseDownSlider || FMouseDownLTArea || FMouseDownRBArea;
    FMouseDownBtnLT = FMouseDownBtnRB = FMouseDownBtnFLLT = FMouseDownBtnFLRB = false;
    FMouseDownSlider = FMouseDownLTArea = FMouseDownRBArea = false;
    if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
    FRepeatWaiting = false;
    FIsScrollIng = false;
    FSliderCatchCoord = -1;
    return released;
}

bool TVynVirtualScroll::CancelMouse() {
    const bool hover = MouseLeave();
    const bool held = FIsScrollIng || FMouseCapture;
    FMouseCapture = false;
    const bool released = EndPress();
    return hover || held || released;
}

bool TVynVirtualScroll::MouseLeave() {
    bool any = FMouseOnBtnLT || FMouseOnBtnRB || FMouseOnBtnFLLT || FMouseOnBtnFLRB || FMouseOnSlider ||
               FMouseOnLTArea || FMouseOnRBArea;
    FMouseOnBtnLT = FMouseOnBtnRB = FMouseOnBtnFLLT = FMouseOnBtnFLRB = false;
    FMouseOnSlider = FMouseOnLTArea = FMouseOnRBArea = false;
    return any;
}

bool TVynVirtualScroll::DoKeyDown(Word Key) {
    const std::optional<Integer> p = Range().KeyPosition(Key, FLargeChange);
    if (!p) return false;
    Report(*p);
    SetPosition(*p);
    return true;
}

bool TVynVirtualScroll::DoMouseWheel(Integer WheelDelta) {
    // These bars turn by LargeChange a notch; the stand-alone bar by its SmallChange.
    const Integer p = Range().WheelPosition(WheelDelta, FLargeChange);
    if (p == FPosition) return false;
    SetPosition(p);
    Report(p);
    return true;
}

// ---- drawing ------------------------------------------------------------------------------------

void TVynVirtualScroll::Draw(TBitmap32* DstBmp, const TRect& Arect, Byte AlphaValue) {
    if (!DstBmp || DstBmp->Empty() || !FOwner) return;
    if (FAutoHide && !FOwner->IsMouseOver()) return;
    CalcLayout();
    const TPoint at = FOwner->IsDirectDraw() ? Arect.TopLeft() : TPoint{0, 0};
    TVynSkinManager* sm = SkinManager();
    if (sm && FSkinSet->Slider() >= 0 && sm->ValidSkinIndex(FSkinSet->Slider()))
        DrawSkin(DstBmp, at, AlphaValue);
    else
        DrawColors(DstBmp, at, AlphaValue);
}

void TVynVirtualScroll::DrawSkin(TBitmap32* Dst, const TPoint& At, Byte Alpha) {
    TVynSkinManager* sm = SkinManager();
    const bool disabled = !FOwner->Enabled();
    const TVynScrollSetting& s = *FSetting;
    auto item = [&](TVynSkinOrder I) { return sm->ValidSkinIndex(I) ? sm->Skins()->Items(I) : nullptr; };
    auto cellOf = [&](TVynSkinItem* It, bool Over, bool Down) {
        return VynScrollPartCell(It->StateCount(), disabled, Over, Down);
    };
    // Skin pictures carry their own alpha; the control's opacity goes through the master alpha.
    auto withAlpha = [&](TVynSkinItem* It, auto&& Paint) {
        TBitmap32* bmp = It->GetBmp();
        const TRect src = It->GetDPIRect(); // read once: a one-shot source rectangle is used up
        Byte old = bmp->MasterAlpha();
        bmp->SetMasterAlpha(VynMulDiv255(old, Alpha));
        try {
            Paint(bmp, src, std::max<Integer>(1, src.Width() / std::max<Integer>(1, It->StateCount())));
        } catch (...) {
            bmp->SetMasterAlpha(old);
            throw;
        }
        bmp->SetMasterAlpha(old);
    };
    auto cell = [&](TVynSkinItem* It, Integer Cell, const TRect& R) {
        if (!It || R.IsEmpty()) return;
        withAlpha(It, [&](TBitmap32* Bmp, const TRect& Src, Integer Cw) {
            DrawStateCellFrom(Dst, Bmp, Cw, Cell, Src, Moved(R, At));
        });
    };
    if (TVynSkinItem* back = item(FSkinSet->Back()); back && !FTransparent)
        cell(back, VynScrollBackCell(back->StateCount(), disabled), FBackRect);
    auto button = [&](TVynSkinOrder I, const TRect& R, bool Over, bool Down) {
        if (TVynSkinItem* it = item(I)) cell(it, cellOf(it, Over, Down), R);
    };
    if (s.ShowButton()) {
        button(FSkinSet->BtnLT(), FBtnLTRect, FMouseOnBtnLT, FMouseDownBtnLT);
        button(FSkinSet->BtnRB(), FBtnRBRect, FMouseOnBtnRB, FMouseDownBtnRB);
    }
    if (s.ShowFLButton()) {
        button(FSkinSet->BtnFLLT(), FBtnFLLTRect, FMouseOnBtnFLLT, FMouseDownBtnFLLT);
        button(FSkinSet->BtnFLRB(), FBtnFLRBRect, FMouseOnBtnFLRB, FMouseDownBtnFLRB);
    }
    if (FSliderRect.IsEmpty()) return;
    TVynSkinItem* slider = item(FSkinSet->Slider());
    Integer sc = cellOf(slider, FMouseOnSlider, FMouseDownSlider);
    withAlpha(slider, [&](TBitmap32* Bmp, const TRect& Src, Integer Cw) {
        if (Vertical())
            DrawStateVertSlices(Dst, Bmp, Cw, sc, Src, Moved(FSliderRect, At), slider->DPISplit());
        else
            DrawStateHorzSlices(Dst, Bmp, Cw, sc, Src, Moved(FSliderRect, At), slider->DPISplit());
    });
    if (TVynSkinItem* center = s.ShowCenter() ? item(FSkinSet->Center()) : nullptr) {
        TPoint c = Middle(FSliderRect);
        TRect r = Bounds(c.X - FCenterWidth / 2, c.Y - FCenterHeight / 2, FCenterWidth, FCenterHeight);
        cell(center, cellOf(center, FMouseOnSlider, FMouseDownSlider), r);
    }
}

void TVynVirtualScroll::DrawColors(TBitmap32* Dst, const TPoint& At, Byte Alpha) {
    const bool disabled = !FOwner->Enabled();
    const TVynScrollSetting& s = *FSetting;
    const std::optional<TVynScrollColors> rec = FOwner->GetScrollColors();
    TVynColorManager* cm = FOwner->ColorManager();
    TColor track, border, glyph, grip;
    if (rec) {
        track = rec->Track;
        border = rec->Border;
        glyph = rec->Glyph;
        grip = rec->Grip;
    } else {
        track = disabled ? TColor(0x00F2F2F2) : FColor;
        border = cm ? cm->Border()->Normal() : clNone;
        glyph = cm ? cm->Triangle()->Normal() : clBlack;
        grip = cm ? cm->Line()->ScrollCenter() : TColor(0x00FFFFFF);
    }
    if (FOwner->OnScrollSiderBorderColorSelect) FOwner->OnScrollSiderBorderColorSelect(this, border);

    // A state colour from the imposed record, else the manager's group, else the fixed values
    // (without a colour manager buttons look like the slider).
    auto stateColor = [&](auto* Group, bool Over, bool Down) -> TColor {
        if (rec) return disabled ? rec->Disable : Down ? rec->Down : Over ? rec->Over : rec->Normal;
        if (Group)
            return disabled ? Group->Disable()
                   : Down   ? Group->Down()
                   : Over   ? Group->Over()
                            : Group->Normal();
        return Over || Down ? TColor(0x00F0CAA6) : clBtnFace;
    };
    TVynBtnColor* btnGroup = cm ? cm->Btn() : nullptr;
    TVynSliderColor* sliderGroup = cm ? cm->Slider() : nullptr;

    if (!FTransparent) DrawRectangle(Dst, Moved(FBackRect, At), track, 1, Alpha, true);

    const bool v = Vertical();
    // Fl: 0 a step button, 1 the first-position button, 2 the last-position one.
    auto button = [&](const TRect& R0, bool Over, bool Down, Integer Dir, Integer Fl) {
        if (R0.IsEmpty()) return;
        TRect r = Moved(R0, At);
        DrawRectangle(Dst, r, stateColor(btnGroup, Over, Down), 1, Alpha, true);
        DrawRectangle(Dst, r, border, 0.5, Alpha, false);
        if (glyph == clNone) return;
        DrawTriangle(Dst, Dir, r, r.Height() / 2, glyph, true, Alpha, 1);
        if (Fl == 0) return;
        // Through the pixel centres, like the grip lines: one crisp row (or column).
        const Integer w4 = r.Width() / 4, h4 = r.Height() / 4;
        if (v)
            DrawHorzLine(Dst, r.Left + w4, Fl == 1 ? r.Top + h4 : r.Bottom - h4, 0.5, Alpha, glyph,
                         r.Right - w4);
        else
            DrawVertLine(Dst, Fl == 1 ? r.Left + w4 : r.Right - w4, r.Top + h4, 0.5, Alpha, glyph,
                         r.Bottom - h4);
    };
    const Integer toStart = v ? 1 : 0, toEnd = v ? 3 : 2;
    if (s.ShowButton()) {
        button(FBtnLTRect, FMouseOnBtnLT, FMouseDownBtnLT, toStart, 0);
        button(FBtnRBRect, FMouseOnBtnRB, FMouseDownBtnRB, toEnd, 0);
    }
    if (s.ShowFLButton()) {
        button(FBtnFLLTRect, FMouseOnBtnFLLT, FMouseDownBtnFLLT, toStart, 1);
        button(FBtnFLRBRect, FMouseOnBtnFLRB, FMouseDownBtnFLRB, toEnd, 2);
    }

    if (FSliderRect.IsEmpty()) return;
    const TRect r = Moved(FSliderRect, At);
    const TColor fill = stateColor(sliderGroup, FMouseOnSlider, FMouseDownSlider);
    const double radius = s.SliderRound();
    if (radius != 0) {
        DrawRoundRect(Dst, r, border, 1, Alpha, fill, float(radius));
    } else {
        DrawRectangle(Dst, r, fill, 1, Alpha, true);
        DrawRectangle(Dst, r, border, 0.5, Alpha, false);
    }
    if (!s.ShowCenter()) return;
    const Integer d = FOwner->GetValueByDPI(4), in1 = FOwner->GetValueByDPI(1),
                  in3 = FOwner->GetValueByDPI(3);
    const TPoint c = Middle(r);
    // Width 0.5 draws through the pixel centres: each line one crisp row (or column), where a
    // width of 1 on the pixel edge would smear it over two half-covered ones.
    for (Integer k = -1; k <= 1; ++k) {
        Integer in = k == 0 ? in1 : in3;
        if (v)
            DrawHorzLine(Dst, r.Left + in, c.Y + k * d, 0.5, Alpha, grip, r.Right - in);
        else
            DrawVertLine(Dst, c.X + k * d, r.Top + in, 0.5, Alpha, grip, r.Bottom - in);
    }
}

// ---- TVynUIScrollParentControl ------------------------------------------------------------------

TVynUIScrollParentControl::TVynUIScrollParentControl(TComponent* AOwner)
    : TVynUIParentControl(AOwner), FHorzScrollBar(std::make_unique<TVynVirtualScroll>(this, skHor)),
      FVertScrollBar(std::make_unique<TVynVirtualScroll>(this, skVer)) {
    FHorzScrollBar->SetWidth(Width());
    FHorzScrollBar->SetHeight(10);
    FVertScrollBar->SetWidth(10);
    FVertScrollBar->SetHeight(Height());
}

TVynUIScrollParentControl::~TVynUIScrollParentControl() = default;

// A changed offset moves the content, so the picture is out of date as well.
void TVynUIScrollParentControl::HorzScrolled(Integer Pos) {
    if (Pos + FScrollX == 0) return;
    FScrollX = -Pos;
    Integer p = Pos;
    if (OnScroll) OnScroll(FHorzScrollBar.get(), p);
    UpdateControlCanvas();
}

void TVynUIScrollParentControl::VertScrolled(Integer Pos) {
    if (Pos + FScrollY == 0) return;
    FScrollY = -Pos;
    Integer p = Pos;
    if (OnScroll) OnScroll(FVertScrollBar.get(), p);
    UpdateControlCanvas();
}

Integer TVynUIScrollParentControl::GetVertPageSize() {
    Integer b = BorderWidth();
    return Height() - std::max(Padding().Top(), b) - std::max(Padding().Bottom(), b);
}

Integer TVynUIScrollParentControl::GetHorzPageSize() {
    Integer b = BorderWidth();
    Integer w = Width() - std::max(Padding().Left(), b) - std::max(Padding().Right(), b);
    if (FVertScrollBar->Visible()) w -= FVertScrollBar->Width();
    return w;
}

std::optional<TVynScrollColors> TVynUIScrollParentControl::GetScrollColors() {
    return std::nullopt;
}

void TVynUIScrollParentControl::ScrollReserved() {}

void TVynUIScrollParentControl::VertBarChanged() {
    UpdateControlCanvas();
}

void TVynUIScrollParentControl::HorzBarChanged() {
    UpdateControlCanvas();
}

bool TVynUIScrollParentControl::GetHasHortScrollBar() {
    return (FScrollBars == VSsBoth || FScrollBars == VSsHorz) &&
           FHorzScrollBar->PageSize() < FHorzScrollBar->Max();
}

void TVynUIScrollParentControl::UpdateScrollRanges() {
    const Integer b = BorderWidth();
    TVynVirtualScroll* v = FVertScrollBar.get();
    v->SetPageSize(GetVertPageSize());
    v->SetVisible(v->PageSize() < v->Max() - v->Min() && (FScrollBars == VSsVert || FScrollBars == VSsBoth));
    if (v->Visible()) {
        v->SetHeight(GetVertPageSize());
        v->SetLeft(Width() - v->Width() - std::max(Padding().Right(), b));
        v->SetTop(VertBarTop());
    }
    TVynVirtualScroll* h = FHorzScrollBar.get();
    h->SetVisible(GetHorzPageSize() < h->Max() - h->Min() &&
                  (FScrollBars == VSsHorz || FScrollBars == VSsBoth));
    h->SetPageSize(GetHorzPageSize());
    if (h->Visible()) {
        h->SetWidth(GetHorzPageSize());
        h->SetLeft(HorzBarLeft());
        h->SetTop(HorzBarTop());
    }
}

Integer TVynUIScrollParentControl::VertBarTop() {
    return std::max(Padding().Top(), BorderWidth());
}

Integer TVynUIScrollParentControl::HorzBarLeft() {
    return std::max(Padding().Left(), BorderWidth());
}

Integer TVynUIScrollParentControl::HorzBarTop() {
    return Height() - FHorzScrollBar->Height() - std::max(Padding().Bottom(), BorderWidth());
}

TColor TVynUIScrollParentControl::GetBorderColor() {
    TVynColorManager* cm = ColorManager();
    if (!cm) return clBlack;
    if (!Enabled()) return cm->Border()->Disable();
    return Focused() ? cm->Border()->Active() : cm->Border()->Normal();
}

void TVynUIScrollParentControl::DoUpdateScroll() {
    UpdateScrollRanges();
    UpdateControlCanvas();
}

void TVynUIScrollParentControl::Loaded() {
    TVynUIParentControl::Loaded();
    FVertScrollBar->SetHeight(GetVertPageSize());
    FHorzScrollBar->SetWidth(GetHorzPageSize());
}

TRect TVynUIScrollParentControl::GetNcClip() {
    TRect r = Padding().Inset(ClientRect());
    if (FVertScrollBar->Visible()) r.Right -= FVertScrollBar->Width();
    if (FHorzScrollBar->Visible()) r.Bottom -= FHorzScrollBar->Height();
    return r;
}

TRect TVynUIScrollParentControl::GetScrollCurClip() {
    TRect clip = CurClip();
    if (clip.IsEmpty()) clip = GetWorkRect();
    const TPoint at = GetWorkRect().TopLeft();
    TRect part;
    if (FVertScrollBar->Visible() && IntersectRect(part, Moved(FVertScrollBar->BoundRect(), at), clip))
        clip.Right -= part.Width();
    if (FHorzScrollBar->Visible() && IntersectRect(part, Moved(FHorzScrollBar->BoundRect(), at), clip))
        clip.Bottom -= part.Height();
    return clip;
}

void TVynUIScrollParentControl::SetScrollBars(TVynScrollBars Value) {
    FScrollBars = Value;
    if (Value == VSsNone || Value == VSsVert) FHorzScrollBar->SetVisible(false);
    if (Value == VSsNone || Value == VSsHorz) FVertScrollBar->SetVisible(false);
    UpdateControlCanvas();
}

void TVynUIScrollParentControl::DrawControlRect(TBitmap32* DstBmp, const TRect& Arect, Byte alphavalue) {
    TVynUIParentControl::DrawControlRect(DstBmp, Arect, alphavalue);
    if ((FScrollBars == VSsBoth || FScrollBars == VSsVert) && FVertScrollBar->Visible()) {
        Byte a = alphavalue;
        if (OnVertScrollGetAlpha) OnVertScrollGetAlpha(this, a);
        FVertScrollBar->Draw(DstBmp, Arect, a);
    }
    if ((FScrollBars == VSsBoth || FScrollBars == VSsHorz) && FHorzScrollBar->Visible()) {
        Byte a = alphavalue;
        if (OnHorzScrollGetAlpha) OnHorzScrollGetAlpha(this, a);
        FHorzScrollBar->Draw(DstBmp, Arect, a);
    }
}

bool TVynUIScrollParentControl::DoWithMouseWhell(TMessage& Msg) {
    Integer delta = GET_WHEEL_DELTA_WPARAM(Msg.WParam);
    if (FVertScrollBar->Visible() && !FHorzScrollBar->IsFocused()) {
        FVertScrollBar->DoMouseWheel(delta);
        return true;
    }
    if (FHorzScrollBar->Visible()) {
        FHorzScrollBar->DoMouseWheel(delta);
        return true;
    }
    return false;
}

void TVynUIScrollParentControl::WMMouseWheel(TMessage& Message) {
    if (!DoWithMouseWhell(Message)) TVynUIParentControl::WMMouseWheel(Message);
    Message.Result = 1;
    // Scrolling under an open popup closes it, as a press would.
    if (FDDForm && FDDForm->PopupHandle()) FDDForm->CtrlMouseDown(this);
}

void TVynUIScrollParentControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (FVertScrollBar->Visible() && FVertScrollBar->MouseDown(Button, Shift, X, Y)) return;
    if (FHorzScrollBar->Visible() && FHorzScrollBar->MouseDown(Button, Shift, X, Y)) return;
    TVynUIParentControl::MouseDown(Button, Shift, X, Y);
}

TVynVirtualScroll* TVynUIScrollParentControl::HeldBar() const {
    if (FVertScrollBar->IsScrollIng()) return FVertScrollBar.get();
    if (FHorzScrollBar->IsScrollIng()) return FHorzScrollBar.get();
    return nullptr;
}

void TVynUIScrollParentControl::BarChanged(TVynVirtualScroll* Bar) {
    if (Bar == FVertScrollBar.get())
        VertBarChanged();
    else
        HorzBarChanged();
}

void TVynUIScrollParentControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    // The release ends the press wherever it happens, over the other bar too; only without a
    // held press does the point decide.
    if (TVynVirtualScroll* held = HeldBar()) {
        if (held->MouseUp(Button, Shift, X, Y)) return;
    } else {
        if (FVertScrollBar->Visible() && FVertScrollBar->MouseUp(Button, Shift, X, Y)) return;
        if (FHorzScrollBar->Visible() && FHorzScrollBar->MouseUp(Button, Shift, X, Y)) return;
    }
    TVynUIParentControl::MouseUp(Button, Shift, X, Y);
}

void TVynUIScrollParentControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    TVynVirtualScroll* taker = HeldBar();
    if (taker) {
        // A drag or a held track follows the mouse across the other bar and beyond.
        taker->MouseMove(Shift, X, Y);
    } else if (FVertScrollBar->Visible() && FVertScrollBar->MouseMove(Shift, X, Y)) {
        taker = FVertScrollBar.get();
    } else if (FHorzScrollBar->Visible() && FHorzScrollBar->MouseMove(Shift, X, Y)) {
        taker = FHorzScrollBar.get();
    } else {
        TVynUIParentControl::MouseMove(Shift, X, Y);
        return;
    }
    // Straight from one bar into the other, or over it while one is held: only one bar is hot.
    TVynVirtualScroll* other = taker == FVertScrollBar.get() ? FHorzScrollBar.get() : FVertScrollBar.get();
    if (other->MouseLeave()) BarChanged(other);
}

void TVynUIScrollParentControl::CMMouseLeave(TMessage& Message) {
    TVynUIParentControl::CMMouseLeave(Message);
    bool v = FVertScrollBar->MouseLeave();
    bool h = FHorzScrollBar->MouseLeave();
    if (v || h) UpdateControlCanvas();
}

void TVynUIScrollParentControl::CancelBarsMouse() {
    bool v = FVertScrollBar->CancelMouse();
    bool h = FHorzScrollBar->CancelMouse();
    if (v || h) UpdateControlCanvas();
}

void TVynUIScrollParentControl::WndProc(TMessage& Message) {
    // A held bar pages on its timer until a release that, after any of these, never comes here.
    switch (Message.Msg) {
    case WM_CANCELMODE:
        // As the system's own scroll bars: stop tracking and give up the mouse.
        CancelBarsMouse();
        if (MouseCapture()) SetMouseCapture(false);
        TVynUIParentControl::WndProc(Message);
        return;
    case WM_CAPTURECHANGED:
    case WM_KILLFOCUS: {
        // Our own release gives up the capture too, but by then no bar is held any more.
        const bool lost = Message.Msg == WM_KILLFOCUS || !HandleAllocated() ||
                          reinterpret_cast<HWND>(Message.LParam) != Handle();
        TVynUIParentControl::WndProc(Message);
        if (lost && HeldBar()) CancelBarsMouse();
        return;
    }
    case CM_ENABLEDCHANGED:
    case CM_VISIBLECHANGED:
        TVynUIParentControl::WndProc(Message);
        if (!Enabled() || !Visible()) CancelBarsMouse();
        return;
    default:
        TVynUIParentControl::WndProc(Message);
        return;
    }
}

void TVynUIScrollParentControl::KeyDown(Word& Key, TShiftState Shift) {
    if (FVertScrollBar->Visible() && !FHorzScrollBar->IsFocused())
        FVertScrollBar->DoKeyDown(Key);
    else if (FHorzScrollBar->Visible())
        FHorzScrollBar->DoKeyDown(Key);
    TVynUIParentControl::KeyDown(Key, Shift);
}
