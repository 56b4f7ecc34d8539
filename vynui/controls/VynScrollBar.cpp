#include "vynui/controls/VynScrollBar.h"

#include "platform/ui/WinUser.h"
#include "vynui/controls/VynBitmapScopes.h"
#include "vynui/controls/VynTimer.h"
#include "vynui/core/VynUIUtils.h"
#include "vynui/skin/VynColorManager.h"
#include "vynui/skin/VynSkinManager.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr TRect NoRect{-1, -1, -1, -1};
constexpr TColor DisabledTrack = TColor(0x00808080);
constexpr TColor GripGrey = TColor(0x00808080);

// The colour of a state group (buttons, slider) for a part's state.
template <class G> TColor StateColor(const G* Group, bool Disabled, bool Over, bool Down, TColor Without) {
    if (!Group) return Without;
    if (Disabled) return Group->Disable();
    if (Down) return Group->Down();
    if (Over) return Group->Over();
    return Group->Normal();
}

// Cell Cell of a skin item stretched into R, at the paint alpha.
void DrawItemCell(TBitmap32* Dst, TVynSkinItem* Item, Integer Cell, const TRect& R, Byte Alpha) {
    if (!Item || R.IsEmpty()) return;
    TBitmap32* bmp = Item->GetBmp();
    if (!bmp || bmp->Empty()) return;
    const TRect src = Item->GetDPIRect(); // read once: a one-shot source rectangle is used up
    const Integer cw = std::max<Integer>(1, src.Width() / std::max<Integer>(1, Item->StateCount()));
    TMasterAlphaScope alpha(*bmp, Alpha);
    DrawStateCellFrom(Dst, bmp, cw, Cell, src, R);
}

// Pixels of Src at SrcRect copied, all four channels, to DstRect's top-left in Dst (within Dst's
// clip).
void CopyPixels(TBitmap32& Dst, const TRect& DstRect, const TBitmap32& Src, const TRect& SrcRect) {
    TRect d;
    if (!IntersectRect(d, DstRect, Dst.ClipRect())) return;
    const Integer dx = SrcRect.Left - DstRect.Left, dy = SrcRect.Top - DstRect.Top;
    for (Integer y = d.Top; y < d.Bottom; ++y) {
        const Integer sy = y + dy;
        if (sy < 0 || sy >= Src.Height()) continue;
        const Integer x0 = std::max(d.Left, -dx), x1 = std::min(d.Right, Src.Width() - dx);
        if (x1 <= x0) continue;
        std::memcpy(Dst.PixelPtr(x0, y), Src.ScanLine(sy) + x0 + dx, size_t(x1 - x0) * sizeof(TColor32));
    }
}

} // namespace

TVynScrollBar::TVynScrollBar(TComponent* AOwner)
    : TVynUIParentControl(AOwner), FSetting(std::make_unique<TVynScrollSetting>(this)),
      FSkinSet(std::make_unique<TVynScrollSkinSet>(this)) {
    TControlStyle style = ControlStyle();
    style.Exclude(csAcceptsControls);
    SetControlStyle(style);
    SetBounds(Left(), Top(), 15, 200);
    SetColor(clNone);
}

TVynScrollBar::~TVynScrollBar() {
    // The timer's ticks reach into us: it goes first.
    FRepeatTimer.reset();
}

// ---- values -------------------------------------------------------------------------------------

void TVynScrollBar::SetMin(Integer Value) {
    if (Value == FMin) return;
    FMin = std::min(Value, FMax);
    if (FPosition < FMin) SetPosition(FMin);
    FPageSize = std::min(FPageSize, FMax - FMin + 1);
    UpdateControlCanvas();
}

void TVynScrollBar::SetMax(Integer Value) {
    if (Value == FMax) return;
    FMax = std::max(Value, FMin);
    FPageSize = std::min(FPageSize, FMax - FMin + 1);
    // Positions stay within Min..MaxPos, so a shorter range takes the position back to its last page.
    if (FPosition > MaxPos()) SetPosition(MaxPos());
    UpdateControlCanvas();
}

void TVynScrollBar::SetPageSize(Integer Value) {
    if (Value < 0 || Value == FPageSize) return;
    FPageSize = std::min(Value, FMax - FMin + 1);
    if (FPosition > MaxPos())
        FPosition = MaxPos();
    else if (FPosition < FMin)
        FPosition = FMin;
    if (OnPageMaxChange) OnPageMaxChange(this);
    UpdateControlCanvas();
}

void TVynScrollBar::SetPosition(Integer Value) {
    const Integer p = Range().Clamp(Value);
    if (p == FPosition) return;
    FPosition = p;
    if (!OnScroll) return;
    // The handler sees the stored position itself and may move it, within the range.
    OnScroll(this, FPosition);
    FPosition = Range().Clamp(FPosition);
}

void TVynScrollBar::SetKind(TVynUIScrollkind Value) {
    if (Value == FKind) return;
    FKind = Value;
    if (!(ComponentState() & csLoading) && !Locked()) SetBounds(Left(), Top(), Width(), Height());
    UpdateControlCanvas();
}

void TVynScrollBar::SetIsBind(bool Value) {
    if (Value == FIsBind) return;
    FIsBind = Value;
    UpdateControlCanvas();
}

void TVynScrollBar::ScrollTo(Integer Pos) {
    Integer p = Range().Clamp(Pos);
    if (OnScroll) OnScroll(this, p);
    const Integer old = FPosition;
    SetPosition(p);
    if (FPosition != old) UpdateControlCanvas();
}

bool TVynScrollBar::StepKey(Word Key) {
    const std::optional<Integer> p = Range().KeyPosition(Key, FLargeChange);
    if (!p) return false;
    ScrollTo(*p);
    return true;
}

void TVynScrollBar::MouseWheel(Integer WheelDelta) {
    const Integer p = Range().WheelPosition(WheelDelta, FSmallChange);
    if (p == FPosition) return;
    SetPosition(p);
    // A copy: what the handler does with it is not applied.
    Integer copy = FPosition;
    if (OnScroll) OnScroll(this, copy);
    UpdateControlCanvas();
}

// ---- layout -------------------------------------------------------------------------------------

TRect TVynScrollBar::DrawArea() const {
    return FLastArect.IsEmpty() ? ClientRect() : FLastArect;
}

TPoint TVynScrollBar::ToDrawing(Integer X, Integer Y) const {
    const TRect a = DrawArea();
    return {X + a.Left, Y + a.Top};
}

void TVynScrollBar::CalcLayout(const TRect& Arect) {
    TVynSkinManager* sm = SkinManager();
    const double f = Dfactor();
    auto size = [&](TVynSkinOrder Index, Integer& W, Integer& H) {
        W = H = 0;
        if (!sm || !sm->ValidSkinIndex(Index)) return;
        TVynSkinItem* it = sm->Skins()->Items(Index);
        W = DPIScaleSetting(Integer(it->DefWidth()), f);
        H = DPIScaleSetting(Integer(it->DefHeight()), f);
    };
    size(FSkinSet->BtnLT(), FLTWidth, FLTHeight);
    size(FSkinSet->BtnRB(), FRBWidth, FRBHeight);
    size(FSkinSet->Back(), FBackWidth, FBackHeight);
    size(FSkinSet->Slider(), FSliderWidth, FSliderHeight);
    size(FSkinSet->Center(), FCenterWidth, FCenterHeight);

    const bool v = Vertical();
    const Integer w = v ? Arect.Width() : Arect.Height();
    const Integer start = v ? Arect.Top : Arect.Left, end = v ? Arect.Bottom : Arect.Right;
    const Integer a0 = v ? Arect.Left : Arect.Top, a1 = v ? Arect.Right : Arect.Bottom;
    const TVynScrollSetting& s = *FSetting;
    const Integer o = s.BtnOffset();
    Integer ts = start, te = end;
    FBtnLTRect = FBtnRBRect = NoRect;
    if (s.ShowButton()) {
        // The buttons reach BtnOffset into the track.
        if (s.Buttonjoin()) {
            te = end - 2 * w + o;
            FBtnLTRect = VynBarRect(v, end - 2 * w, end - w, a0, a1);
        } else {
            ts = start + w - o;
            te = end - w + o;
            FBtnLTRect = VynBarRect(v, start, start + w, a0, a1);
        }
        FBtnRBRect = VynBarRect(v, end - w, end, a0, a1);
    }
    FBackRect = VynBarRect(v, ts, te, a0, a1);

    const TVynScrollRange r = Range();
    const Integer len = r.SliderLength(te - ts);
    const Integer off = r.SliderStart(ts, te - ts, len);
    Integer s0 = a0, s1 = a1;
    if (const Integer cross = v ? FSliderWidth : FSliderHeight; cross > 0) {
        s0 = a0 + (w - cross) / 2;
        s1 = s0 + cross;
    }
    FSliderRect = len > 0 ? VynBarRect(v, off, off + len, s0, s1) : NoRect;
    FLTArea = VynBarRect(v, ts, off, a0, a1);
    FRBArea = VynBarRect(v, off + len, te, a0, a1);
}

// ---- drawing ------------------------------------------------------------------------------------

bool TVynScrollBar::DrawSkinBack(TBitmap32*, const TRect&, Byte) {
    return true;
}

void TVynScrollBar::DrawBackAndBorder() {}

void TVynScrollBar::DirectDrawCanvas(TBitmap32* Dstbmp) {
    if (!Dstbmp || !Visible() || Width() <= 0 || Height() <= 0) return;
    DrawControlRect(Dstbmp, BoundsRect(), 255);
}

void TVynScrollBar::DrawControlRect(TBitmap32* DstBmp, const TRect& Arect, Byte alphavalue) {
    if (!DstBmp || DstBmp->Empty() || Arect.IsEmpty()) return;
    FLastArect = Arect;
    CalcLayout(Arect);
    DrawTrack(DstBmp, Arect, alphavalue);
    if (FSetting->ShowButton()) DrawButtons(DstBmp, alphavalue);
    if (FSliderRect.IsEmpty()) return;
    DrawSlider(DstBmp, alphavalue);
    if (FSetting->ShowCenter()) DrawGrip(DstBmp, alphavalue);
}

void TVynScrollBar::DrawTrack(TBitmap32* Dst, const TRect& Arect, Byte Alpha) {
    TVynSkinManager* sm = SkinManager();
    if (sm && sm->ValidSkinIndex(FSkinSet->Back())) {
        TVynSkinItem* back = sm->Skins()->Items(FSkinSet->Back());
        DrawItemCell(Dst, back, VynScrollBackCell(back->StateCount(), !Enabled()), FBackRect, Alpha);
        return;
    }
    if (Transparent()) return;
    auto* parent = dynamic_cast<TVynUIParentControl*>(Parent());
    if (FIsBind && parent) {
        // Drawn into that very picture, the background is there already.
        TBitmap32* back = parent->Buffer();
        if (back && back != Dst && !back->Empty()) {
            TRect src = FBackRect;
            OffsetRect(src, Left() - Arect.Left, Top() - Arect.Top);
            CopyPixels(*Dst, FBackRect, *back, src);
        }
        return;
    }
    DrawRectangle(Dst, FBackRect, Enabled() ? Color() : DisabledTrack, 1, Alpha, true);
}

void TVynScrollBar::DrawButtons(TBitmap32* Dst, Byte Alpha) {
    const bool disabled = !Enabled();
    TVynSkinManager* sm = SkinManager();
    if (sm && sm->ValidSkinIndex(FSkinSet->BtnLT()) && sm->ValidSkinIndex(FSkinSet->BtnRB())) {
        TVynSkinItem* lt = sm->Skins()->Items(FSkinSet->BtnLT());
        TVynSkinItem* rb = sm->Skins()->Items(FSkinSet->BtnRB());
        DrawItemCell(Dst, lt, VynScrollPartCell(lt->StateCount(), disabled, FMouseOnBtnLT, FMouseDownBtnLT),
                     FBtnLTRect, Alpha);
        DrawItemCell(Dst, rb, VynScrollPartCell(rb->StateCount(), disabled, FMouseOnBtnRB, FMouseDownBtnRB),
                     FBtnRBRect, Alpha);
        return;
    }
    TVynColorManager* cm = ColorManager();
    const TColor glyph = cm ? cm->Triangle()->Normal() : clBlack;
    const bool v = Vertical();
    auto button = [&](const TRect& R, bool Over, bool Down, Integer Direction) {
        if (R.IsEmpty()) return;
        DrawRectangle(Dst, R, StateColor(cm ? cm->Btn() : nullptr, disabled, Over, Down, clBlack), 1, Alpha,
                      true);
        if (glyph != clNone) DrawTriangle(Dst, Direction, R, R.Height() / 2, glyph, true, Alpha, 1);
    };
    button(FBtnLTRect, FMouseOnBtnLT, FMouseDownBtnLT, v ? 1 : 0);
    button(FBtnRBRect, FMouseOnBtnRB, FMouseDownBtnRB, v ? 3 : 2);
}

void TVynScrollBar::DrawSlider(TBitmap32* Dst, Byte Alpha) {
    const bool disabled = !Enabled();
    TVynSkinManager* sm = SkinManager();
    if (sm && sm->ValidSkinIndex(FSkinSet->Slider())) {
        TVynSkinItem* it = sm->Skins()->Items(FSkinSet->Slider());
        TBitmap32* bmp = it->GetBmp();
        if (!bmp || bmp->Empty()) return;
        const Integer cell = VynScrollPartCell(it->StateCount(), disabled, FMouseOnSlider, FMouseDownSlider);
        const TRect split = it->DPISplit();
        if (split.Left >= split.Right || split.Top >= split.Bottom) {
            // Without a proper split there are no slices: the cell is stretched whole.
            DrawItemCell(Dst, it, cell, FSliderRect, Alpha);
            return;
        }
        const TRect src = it->GetDPIRect();
        TMasterAlphaScope alpha(*bmp, Alpha);
        DrawStateNineSlices(Dst, bmp, TVynUIRect(split.Left, split.Top, split.Right, split.Bottom), cell,
                            std::max<Integer>(1, it->StateCount()), src, FSliderRect);
        return;
    }
    TVynColorManager* cm = ColorManager();
    const TColor fill =
        StateColor(cm ? cm->Slider() : nullptr, disabled, FMouseOnSlider, FMouseDownSlider, clBtnFace);
    // Read at our scale already.
    const double radius = FSetting->SliderRound();
    if (radius > 0)
        DrawRoundRect(Dst, FSliderRect, clNone, 1, Alpha, fill, float(radius));
    else
        DrawRectangle(Dst, FSliderRect, fill, 1, Alpha, true);
}

void TVynScrollBar::DrawGrip(TBitmap32* Dst, Byte Alpha) {
    const TRect& r = FSliderRect;
    TVynSkinManager* sm = SkinManager();
    if (sm && sm->ValidSkinIndex(FSkinSet->Center())) {
        TVynSkinItem* it = sm->Skins()->Items(FSkinSet->Center());
        const TRect g = Bounds((r.Left + r.Right - FCenterWidth) / 2, (r.Top + r.Bottom - FCenterHeight) / 2,
                               FCenterWidth, FCenterHeight);
        DrawItemCell(Dst, it,
                     VynScrollPartCell(it->StateCount(), !Enabled(), FMouseOnSlider, FMouseDownSlider), g,
                     Alpha);
        return;
    }
    TColor c = GripGrey;
    if (OnCenterColorSelect) OnCenterColorSelect(this, c);
    if (c == clNone) return;
    const Integer d1 = GetValueByDPI(1), d2 = GetValueByDPI(2), d3 = GetValueByDPI(3);
    // Width 0.5 draws through the pixel centres: each line one crisp row (or column) wide.
    if (Vertical()) {
        const Integer m = (r.Top + r.Bottom) / 2;
        DrawHorzLine(Dst, r.Left + d1, m, 0.5, Alpha, c, r.Right - d1);
        DrawHorzLine(Dst, r.Left + d3, m - d2, 0.5, Alpha, c, r.Right - d3);
        DrawHorzLine(Dst, r.Left + d3, m + d2, 0.5, Alpha, c, r.Right - d3);
    } else {
        const Integer m = (r.Left + r.Right) / 2;
        DrawVertLine(Dst, m, r.Top + d1, 0.5, Alpha, c, r.Bottom - d1);
        DrawVertLine(Dst, m - d2, r.Top + d3, 0.5, Alpha, c, r.Bottom - d3);
        DrawVertLine(Dst, m + d2, r.Top + d3, 0.5, Alpha, c, r.Bottom - d3);
    }
}

// ---- input --------------------------------------------------------------------------------------

bool TVynScrollBar::UpdateHover(const TPoint& P) {
    CalcLayout(DrawArea());
    const bool buttons = FSetting->ShowButton();
    const bool lt = buttons && PtInRect(FBtnLTRect, P);
    const bool rb = buttons && PtInRect(FBtnRBRect, P);
    // The buttons lie over the ends of the track; where they do, the button wins.
    const bool onBtn = lt || rb;
    const bool sl = !onBtn && PtInRect(FSliderRect, P);
    const bool lta = !onBtn && !sl && PtInRect(FLTArea, P);
    const bool rba = !onBtn && !sl && PtInRect(FRBArea, P);
    const bool changed = lt != FMouseOnBtnLT || rb != FMouseOnBtnRB || sl != FMouseOnSlider ||
                         lta != FMouseOnLTArea || rba != FMouseOnRBArea;
    FMouseOnBtnLT = lt;
    FMouseOnBtnRB = rb;
    FMouseOnSlider = sl;
    FMouseOnLTArea = lta;
    FMouseOnRBArea = rba;
    return changed;
}

bool TVynScrollBar::AnyPressed() const {
    return FMouseDownBtnLT || FMouseDownBtnRB || FMouseDownSlider || FMouseDownLTArea || FMouseDownRBArea;
}

void TVynScrollBar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    TVynUIParentControl::MouseMove(Shift, X, Y);
    const TPoint p = ToDrawing(X, Y);
    FLastMouseX = p.X;
    FLastMouseY = p.Y;
    if ((Shift & ssLeft) && FMouseDownSlider && FSliderCatchCoord >= 0) {
        CalcLayout(DrawArea());
        const Integer ts = TrackStart(), l = TrackLength();
        const Integer len = Range().SliderLength(l);
        const Integer c = std::clamp(Along(p) + ts - FSliderCatchCoord, ts, ts + std::max(l - len, 0));
        const Integer pos = Range().PositionOfCoord(c, ts, l, len);
        Integer copy = pos;
        if (OnScroll) OnScroll(this, copy);
        SetPosition(pos);
        UpdateControlCanvas();
        return;
    }
    if (UpdateHover(p)) UpdateControlCanvas();
}

void TVynScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TVynUIParentControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    const TPoint p = ToDrawing(X, Y);
    FLastMouseX = p.X;
    FLastMouseY = p.Y;
    UpdateHover(p);
    FMouseDownBtnLT = FMouseOnBtnLT;
    FMouseDownBtnRB = !FMouseDownBtnLT && FMouseOnBtnRB;
    FMouseDownSlider = !FMouseDownBtnLT && !FMouseDownBtnRB && FMouseOnSlider;
    FMouseDownLTArea = !FMouseDownBtnLT && !FMouseDownBtnRB && !FMouseDownSlider && FMouseOnLTArea;
    FMouseDownRBArea =
        !FMouseDownBtnLT && !FMouseDownBtnRB && !FMouseDownSlider && !FMouseDownLTArea && FMouseOnRBArea;
    if (FMouseDownSlider) FSliderCatchCoord = Along(p) + TrackStart() - Along(FSliderRect.TopLeft());
    if (!AnyPressed()) return;
    UpdateControlCanvas();
    if (!FMouseDownSlider) StartRepeat();
}

void TVynScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TVynUIParentControl::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    const bool pressed = AnyPressed();
    FMouseDownBtnLT = FMouseDownBtnRB = FMouseDownSlider = FMouseDownLTArea = FMouseDownRBArea = false;
    if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
    FSliderCatchCoord = -1;
    if (!pressed) return;
    Integer p = FPosition;
    if (OnScroll) OnScroll(this, p);
    SetPosition(p);
    UpdateControlCanvas();
}

void TVynScrollBar::CMMouseLeave(TMessage& Message) {
    const bool any = FMouseOnBtnLT || FMouseOnBtnRB || FMouseOnSlider || FMouseOnLTArea || FMouseOnRBArea;
    FMouseOnBtnLT = FMouseOnBtnRB = FMouseOnSlider = FMouseOnLTArea = FMouseOnRBArea = false;
    if (any) UpdateControlCanvas();
    TVynUIParentControl::CMMouseLeave(Message);
}

void TVynScrollBar::StartRepeat() {
    if (!FRepeatTimer) {
        FRepeatTimer = std::make_unique<TVynTimer>(nullptr);
        FRepeatTimer->OnTimer = [this](TObject* Sender) { RepeatTick(Sender); };
    }
    FRepeatTimer->SetEnabled(false);
    RepeatStep();
    FRepeatWaiting = true;
    FRepeatTimer->SetInterval(VynScrollRepeatDelayMs());
    FRepeatTimer->SetEnabled(true);
}

// A step that raises stops the timer (the timer does that with any failing tick).
void TVynScrollBar::RepeatTick(TObject*) {
    if (FRepeatWaiting) {
        FRepeatWaiting = false;
        FRepeatTimer->SetInterval(VynScrollRepeatIntervalMs());
    }
    RepeatStep();
}

void TVynScrollBar::RepeatStep() {
    if (FMouseDownBtnLT && FMouseOnBtnLT) {
        StepKey(VK_LEFT);
        return;
    }
    if (FMouseDownBtnRB && FMouseOnBtnRB) {
        StepKey(VK_RIGHT);
        return;
    }
    if (!FMouseDownLTArea && !FMouseDownRBArea) return;
    // The slider moved with the last step: is the mouse still before (or after) it?
    CalcLayout(DrawArea());
    const TPoint p{FLastMouseX, FLastMouseY};
    bool changed = false;
    const bool lt = PtInRect(FLTArea, p);
    changed = lt != FMouseOnLTArea;
    FMouseOnLTArea = lt;
    if (FMouseDownLTArea && lt) {
        StepKey(VK_PRIOR);
    } else {
        const bool rb = PtInRect(FRBArea, p);
        changed = changed || rb != FMouseOnRBArea;
        FMouseOnRBArea = rb;
        if (FMouseDownRBArea && rb) StepKey(VK_NEXT);
    }
    if (changed) UpdateControlCanvas();
}

void TVynScrollBar::KeyDown(Word& Key, TShiftState Shift) {
    StepKey(Key);
    TVynUIParentControl::KeyDown(Key, Shift);
}

void TVynScrollBar::WMMouseWheel(TMessage& Message) {
    if (Focused()) MouseWheel(GET_WHEEL_DELTA_WPARAM(Message.WParam));
    TVynUIParentControl::WMMouseWheel(Message);
}

void TVynScrollBar::WndProc(TMessage& Message) {
    // Arrow keys are ours, not the dialog's focus moves.
    if (Message.Msg == WM_GETDLGCODE) {
        Message.Result = DLGC_WANTARROWS;
        return;
    }
    TVynUIParentControl::WndProc(Message);
}

void TVynScrollBar::FocusChanged() {
    TVynUIParentControl::FocusChanged();
    if (!Focused() && OnLostFocus) OnLostFocus(this);
}
