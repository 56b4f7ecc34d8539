#include "vynui/controls/VynLabel.h"

#include "vynui/controls/VynBitmapScopes.h"
#include "vynui/controls/VynLabelAccessible.h"
#include "vynui/controls/VynUITextEffect.h"
#include "vynui/core/VynUIUtils.h"
#include "vynui/skin/VynColorManager.h"
#include "vynui/skin/VynSkinManager.h"

#include <algorithm>

// ---- TVynLabelSkinSet ---------------------------------------------------------------------------

TVynLabelSkinSet::TVynLabelSkinSet(TVynLabel* AOwner) : TVynBaseSkinSet(AOwner), FLabel(AOwner) {}

void TVynLabelSkinSet::SetIcon(TVynSkinOrder Value) {
    if (Value == FIcon) return;
    FIcon = Value;
    if (FLabel) FLabel->IconChanged();
}

void TVynLabelSkinSet::Assign(TPersistent* Source) {
    if (auto* s = dynamic_cast<TVynLabelSkinSet*>(Source)) {
        SetIcon(s->FIcon);
        return;
    }
    TVynBaseSkinSet::Assign(Source);
}

// ---- the focus slot -----------------------------------------------------------------------------

// A windowed stand-in of no size that holds the label's place in the tab order: it never shows and
// is never hit by the mouse, and the label speaks for it to assistive technologies.
class TVynLabelFocusSlot : public TWinControl {
public:
    explicit TVynLabelFocusSlot(TVynLabel* Label) : TWinControl(nullptr), FLabel(Label) {
        SetTabStop(true);
        SetBounds(Label->Left(), Label->Top(), 0, 0);
    }
    void Detach() { FLabel = nullptr; }

protected:
    std::unique_ptr<TAccessible> CreateAccessible() override { return nullptr; }
    void WndProc(TMessage& Message) override {
        TWinControl::WndProc(Message);
        if (FLabel && (Message.Msg == WM_SETFOCUS || Message.Msg == WM_KILLFOCUS))
            FLabel->SlotFocusChanged(Message.Msg == WM_SETFOCUS);
    }
    void KeyDown(Word& Key, TShiftState Shift) override {
        TWinControl::KeyDown(Key, Shift);
        if (FLabel && Key != 0) FLabel->SlotKey(Key);
    }

private:
    TVynLabel* FLabel;
};

// ---- TVynLabel ----------------------------------------------------------------------------------

TVynLabel::TVynLabel(TComponent* AOwner)
    : TVynUIGraphicControl(AOwner), FSkinSet(std::make_unique<TVynLabelSkinSet>(this)) {
    SetBounds(Left(), Top(), 100, 25);
    SetTransparent(true);
    SetParentFont(false);
}

TVynLabel::~TVynLabel() {
    // The accessible reads the caption, the slot and the named control.
    DestroyAccessible();
    if (FTxtEffect) FTxtEffect->RemoveFreeNotification(this);
    if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
    SetTabStop(false);
}

void TVynLabel::SetFocusControl(TControl* Value) {
    if (Value == FFocusControl) return;
    if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
    FFocusControl = Value;
    if (FFocusControl) FFocusControl->FreeNotification(this);
}

void TVynLabel::SetIsLink(bool Value) {
    FIsLink = Value;
}

void TVynLabel::SetTabStop(bool Value) {
    if (Value == TabStop()) return;
    if (Value) {
        FFocusSlot = new TVynLabelFocusSlot(this);
        PlaceFocusSlot();
        return;
    }
    TVynLabelFocusSlot* Slot = FFocusSlot;
    FFocusSlot = nullptr;
    Slot->Detach();
    delete Slot;
}

void TVynLabel::PlaceFocusSlot() {
    if (!FFocusSlot) return;
    FFocusSlot->SetParent(Parent());
    FFocusSlot->SetBounds(Left(), Top(), 0, 0);
    FFocusSlot->SetVisible(Visible());
    FFocusSlot->SetEnabled(Enabled());
}

bool TVynLabel::Focused() const {
    return FFocusSlot && FFocusSlot->Focused();
}

bool TVynLabel::CanFocus() const {
    return FFocusSlot && FFocusSlot->Parent() && FFocusSlot->CanFocus();
}

void TVynLabel::SetFocus() {
    if (!FFocusSlot) throw EInvalidOperation("Cannot focus a label without a tab stop");
    FFocusSlot->SetFocus();
}

void TVynLabel::SetParent(TWinControl* AParent) {
    TVynUIGraphicControl::SetParent(AParent);
    PlaceFocusSlot();
}

void TVynLabel::CMVisibleChanged(TMessage& Message) {
    TVynUIGraphicControl::CMVisibleChanged(Message);
    if (FFocusSlot) FFocusSlot->SetVisible(Visible());
}

void TVynLabel::CMEnabledChanged(TMessage& Message) {
    TVynUIGraphicControl::CMEnabledChanged(Message);
    if (FFocusSlot) FFocusSlot->SetEnabled(Enabled());
}

void TVynLabel::SlotFocusChanged(bool Gained) {
    UpdateControlCanvas();
    if (Gained)
        NotifyAccEvent(aeFocus, Accessible());
    else
        NotifyAccEvent(aeStateChange, AccessibleIfMade());
}

void TVynLabel::SlotKey(Word& Key) {
    if (Key != VK_RETURN && Key != VK_SPACE) return;
    Key = 0;
    ClickWithoutMouse();
}

String TVynLabel::AccCaption() const {
    const String C = Caption();
    if (FShowAccelChar) return C;
    // "&&" is an ampersand; a single one marks the next character and is not read.
    String Out;
    for (size_t i = 0; i < C.size(); ++i) {
        if (C[i] == '&' && ++i >= C.size()) break;
        Out += C[i];
    }
    return Out;
}

String TVynLabel::AccHint() const {
    return !FOldHint.empty() && Hint() == FOldHint ? String() : Hint();
}

std::unique_ptr<TAccessible> TVynLabel::CreateAccessible() {
    return std::make_unique<TVynLabelAccessible>(this);
}

void TVynLabel::SetAlignment(TAlignment Value) {
    if (Value == FAlignment) return;
    FAlignment = Value;
    UpdateControlCanvas();
}

void TVynLabel::SetVertAlignment(TVerticalAlignment Value) {
    if (Value == FVertAlignment) return;
    FVertAlignment = Value;
    UpdateControlCanvas();
}

void TVynLabel::SetMargin(Integer Value) {
    Value = std::max(Value, 0);
    if (Value == FMargin) return;
    FMargin = Value;
    DoAutoFit();
    UpdateControlCanvas();
}

void TVynLabel::SetWordBreak(bool Value) {
    if (Value == FWordBreak) return;
    FWordBreak = Value;
    UpdateControlCanvas();
}

void TVynLabel::SetShowAccelChar(bool Value) {
    if (Value == FShowAccelChar) return;
    FShowAccelChar = Value;
    UpdateControlCanvas();
}

void TVynLabel::SetAcceptColorManager(bool Value) {
    if (Value == FAcceptColorManager) return;
    FAcceptColorManager = Value;
    UpdateControlCanvas();
}

void TVynLabel::SetImgIndex(Integer Value) {
    if (Value == FImgIndex) return;
    FImgIndex = Value;
    IconChanged();
}

void TVynLabel::IconChanged() {
    DoAutoFit();
    UpdateControlCanvas();
}

void TVynLabel::SetTxtEffect(TVynUITextEffect* Value) {
    if (Value == FTxtEffect) return;
    if (FTxtEffect) FTxtEffect->RemoveFreeNotification(this);
    FTxtEffect = Value;
    if (FTxtEffect) FTxtEffect->FreeNotification(this);
    // The kept image belongs to the effect that made it.
    FTxtBmp.reset();
    UpdateControlCanvas();
}

void TVynLabel::SetAutoSize(bool Value) {
    if (Value == FAutoSize) return;
    FAutoSize = Value;
    if (Value) DoAutoFit();
}

void TVynLabel::SetAutoFit(bool Value) {
    TVynUIGraphicControl::SetAutoFit(Value);
    DoAutoFit();
}

void TVynLabel::Loaded() {
    TVynUIGraphicControl::Loaded();
    DoAutoFit();
}

void TVynLabel::Notification(TComponent* AComponent, TOperation Operation) {
    TVynUIGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
    if (Operation == opRemove && AComponent == FTxtEffect) {
        FTxtEffect = nullptr;
        FTxtBmp.reset();
        UpdateControlCanvas();
    }
}

void TVynLabel::CaptionChanged() {
    // The kept effect image shows the old text or font.
    if (FTxtEffect) FTxtBmp.reset();
    DoAutoFit();
}

// The base repaints after every text and font change.
void TVynLabel::CMTextChanged(TMessage& Message) {
    CaptionChanged();
    TVynUIGraphicControl::CMTextChanged(Message);
}

void TVynLabel::CMFontChanged(TMessage& Message) {
    CaptionChanged();
    TVynUIGraphicControl::CMFontChanged(Message);
}

TSize TVynLabel::IconSize() {
    TVynSkinManager* sm = SkinManager();
    if (!sm || !sm->ValidSkinIndex(FSkinSet->Icon())) return {};
    TVynSkinItem* it = sm->Skins()->Items(FSkinSet->Icon());
    if (FImgIndex > Integer(it->ImgCount()) - 1) return {};
    if (FImgIndex == -1 && it->ImgCount() == 1) FImgIndex = 0;
    // No image chosen among several: nothing to show, so no room is kept for it either.
    if (FImgIndex < 0) return {};
    const double f = Dfactor();
    return {VynRound(f * it->DefWidth()), VynRound(f * it->DefHeight())};
}

void TVynLabel::DrawIcon(TBitmap32* DstBmp, const TRect& R, Byte AlphaValue) {
    TVynSkinManager* sm = SkinManager();
    TVynSkinItem* it = sm->Skins()->Items(FSkinSet->Icon());
    TBitmap32* bmp = it->GetBmp();
    if (!bmp || bmp->Empty()) return;
    const TRect src = it->GetCountDPIRect(FImgIndex);
    TMasterAlphaScope alpha(*bmp, AlphaValue);
    bmp->DrawTo(*DstBmp, R, src);
}

void TVynLabel::DoAutoFit() {
    if (!AutoFit() || FWordBreak || !HaveLoaded()) return;
    const Integer m = Margin();
    const TSize icon = IconSize();
    Integer w = m + icon.cx, h = icon.cy;
    const String caption = Caption();
    if (!caption.empty()) {
        TCanvas& c = Buffer()->Canvas();
        c.SetFont(*Font());
        if (OnFontSelect) OnFontSelect(this, &c.Font());
        const TSize ts = c.TextExtent(caption);
        w += m + ts.cx;
        h = std::max(h, ts.cy);
    }
    if (w > 0) w += m;
    if (OnAutoFit) OnAutoFit(this, w, h);
    if (w != 0 && h != 0) SetBounds(Left(), Top(), w, h);
}

TColor TVynLabel::StateFontColor(TVynColorManager* CM) const {
    TVynBaseColor* c = CM->Font()->Common();
    if (!Enabled()) return c->Disable();
    if (IsMouseDown()) return c->Down();
    if (IsMouseOver()) return c->Over();
    return c->Normal();
}

void TVynLabel::DrawControlRect(TBitmap32* DstBmp, const TRect& Arect, Byte AlphaValue) {
    if (!DstBmp || DstBmp->Empty()) return;
    bool truncated = false;
    const TSize icon = IconSize();
    const String caption = Caption();
    FCaptionRect = TRect();
    if (!caption.empty()) {
        TFont& font = DstBmp->Font();
        font.Assign(*Font());
        if (FAcceptColorManager)
            if (TVynColorManager* cm = ColorManager()) font.SetColor(StateFontColor(cm));
        if (OnFontSelect) OnFontSelect(this, &font);
        TSize ts;
        GetTextSize(DstBmp, caption, ts);

        const Integer m = Margin(), l = Arect.Left, r = Arect.Right, wc = Width(), hc = Height();
        Integer tl = l + m;
        TRect ir;
        switch (FAlignment) {
        case taRightJustify:
            tl = r - m - ts.cx;
            ir.Right = tl - m;
            ir.Left = ir.Right - icon.cx;
            break;
        case taCenter:
            if (icon.cx > 0) {
                ir.Left = l + m + (wc - (ts.cx + 3 * m + icon.cx)) / 2;
                ir.Right = ir.Left + icon.cx;
                tl = ir.Right + m;
            } else {
                tl = l + m + (wc - ts.cx - 2 * m) / 2;
            }
            break;
        case taLeftJustify:
            ir.Left = l + m;
            ir.Right = ir.Left + icon.cx;
            if (icon.cx > 0) tl = l + 2 * m + icon.cx;
            break;
        }
        if (icon.cx > 0) {
            ir.Top = Arect.Top + m + (hc - icon.cy - 2 * m) / 2;
            ir.Bottom = ir.Top + icon.cy;
            DrawIcon(DstBmp, ir, AlphaValue);
        }

        Integer tr = tl + ts.cx;
        if (tl < l + m) {
            tl = l + m;
            truncated = true;
        }
        if (tr > r - m) {
            tr = r - m;
            truncated = true;
        }
        const Cardinal prefix = FShowAccelChar ? DT_NOPREFIX : 0;
        Integer th = ts.cy;
        if (truncated && FWordBreak) {
            // Measured at the width it will be drawn at, so a caption said to fit is never cut.
            TRect wr(tl, Arect.Top, tr, Arect.Bottom);
            DstBmp->Canvas().DrawText(wr, DT_WORDBREAK | DT_CALCRECT | DT_EDITCONTROL | prefix, caption);
            th = wr.Height();
            if (th < hc) truncated = false;
        }
        Integer tt = Arect.Top + (hc - th) / 2;
        if (FVertAlignment == taAlignTop)
            tt = Arect.Top;
        else if (FVertAlignment == taAlignBottom)
            tt = Arect.Bottom - th;
        TRect textR(tl, std::max(tt, Arect.Top), tr, std::min(tt + th, Arect.Bottom));
        FCaptionRect = textR;
        OffsetRect(FCaptionRect, -Arect.Left, -Arect.Top);

        // The keyboard's place: a pale wash of the caption's colour behind the caption. A frame
        // needs room around the text, which a label laid out tight against its neighbours (the
        // window's link) does not have.
        if (Focused()) {
            const Integer gap = GetValueByDPI(2);
            TRect fr(textR.Left - gap, textR.Top - gap, textR.Right + gap, textR.Bottom + gap);
            IntersectRect(fr, fr, Arect);
            const TColor32 c = Color32(font.Color());
            DstBmp->FillRectTS(fr, (c & 0x00FFFFFFu) | (TColor32(0x30 * AlphaValue / 255) << 24));
        }
        const Cardinal flags = DT_END_ELLIPSIS | (FWordBreak ? DT_WORDBREAK | DT_EDITCONTROL : 0) | prefix;
        if (FTxtEffect) {
            if (!FTxtBmp) FTxtBmp = FTxtEffect->GetEffectBmp(&font, caption);
            if (FTxtBmp) {
                FTxtBmp->SetMasterAlpha(AlphaValue);
                FTxtBmp->DrawTo(*DstBmp, textR.Left, textR.Top);
            }
        } else if (IsDirectDraw()) {
            DrawTextTo(DstBmp, nullptr, textR, flags, caption);
        } else {
            DstBmp->Textout(textR, flags, caption);
        }
    }
    if (!IsDesigning()) UpdateAutoHint(truncated);
}

void TVynLabel::UpdateAutoHint(bool Truncated) {
    const String caption = Caption();
    if (Hint().empty()) {
        if (Truncated) {
            FOldHint = caption;
            SetHint(caption);
            SetShowHint(true);
        } else {
            SetShowHint(false);
        }
        return;
    }
    // A hint the application set is never touched.
    if (FOldHint.empty() || Hint() != FOldHint) return;
    if (Truncated) {
        // Still cut, but the caption changed: the hint follows it.
        FOldHint = caption;
        SetHint(caption);
        return;
    }
    SetHint(String());
    FOldHint.clear();
    SetShowHint(false);
}
