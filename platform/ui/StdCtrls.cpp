#include "platform/ui/StdCtrls.h"

#include "platform/gfx/GR32.h"
#include "platform/ui/ControlAccessible.h"
#include "platform/ui/Forms.h"

#include <algorithm>

namespace {

// The flat look of a desktop's plain push button: a light face in a thin grey border, tinted
// under the pointer and while pushed; the accent colour marks the default one, and twice as
// thick the focused one.
constexpr TColor kFace = RGB(225, 225, 225);
constexpr TColor kBorder = RGB(173, 173, 173);
constexpr TColor kHotFace = RGB(229, 241, 251);
constexpr TColor kPushedFace = RGB(204, 228, 247);
constexpr TColor kPushedBorder = RGB(0, 84, 153);
constexpr TColor kAccent = RGB(0, 120, 215);
constexpr TColor kDisabledFace = RGB(204, 204, 204);
constexpr TColor kDisabledBorder = RGB(191, 191, 191);
constexpr TColor kDisabledText = RGB(131, 131, 131);

void Frame(TCanvas* C, TRect R, TColor Color, Integer Width) {
    C->Brush().SetColor(Color);
    for (Integer i = 0; i < Width && R.Width() > 0 && R.Height() > 0; ++i) {
        C->FrameRect(R);
        InflateRect(R, -1, -1);
    }
}

class TButtonAccessible : public TControlAccessible {
public:
    explicit TButtonAccessible(TButton* Button) : TControlAccessible(Button), FButton(Button) {}
    TAccRole Role() const override { return arPushButton; }
    TAccStates States() const override {
        TAccStates S = TControlAccessible::States();
        if (FButton->Default()) S.Include(asDefault);
        return S;
    }
    TAccInterfaces Interfaces() const override { return {aiAction}; }
    Integer ActionCount() const override { return 1; }
    // The name desktop toolkits give a push button's one action.
    String ActionName(Integer) const override { return "click"; }
    String ActionDescription(Integer) const override { return "Presses the button"; }
    bool DoAction(Integer Index) override {
        if (Index != 0 || !FButton->Enabled()) return false;
        FButton->Click();
        return true;
    }

private:
    TButton* FButton;
};

class TLabelAccessible : public TControlAccessible {
public:
    using TControlAccessible::TControlAccessible;
    TAccRole Role() const override { return arLabel; }
};

} // namespace

// ---- TButton ------------------------------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TCustomControl(AOwner) {
    FTabStop = true;
    FControlStyle.Include(csOpaque);
    FWidth = 75;
    FHeight = 25;
}

TButton::~TButton() {
    DestroyAccessible();
}

void TButton::SetDefault(bool v) {
    if (v == FDefault) return;
    FDefault = v;
    Invalidate();
    NotifyControlAccEvent(this, aeStateChange);
}

void TButton::Click() {
    // The button may end its form's modal showing, and OnClick may free the form: the form's
    // answer is set first, as the framework's buttons always did.
    if (FModalResult != mrNone)
        if (TCustomForm* F = GetParentForm(this)) F->SetModalResult(FModalResult);
    TCustomControl::Click();
}

Integer TButton::CaptionWidth() {
    TBitmap32 Scratch;
    Scratch.SetSize(1, 1);
    TCanvas& C = Scratch.Canvas();
    C.SetFont(*FFont);
    return C.TextWidth(Caption());
}

bool TButton::ShowsAsDefault() const {
    if (Focused()) return true;
    if (!FDefault) return false;
    HWND F = GetFocus();
    TWinControl* C = F ? TWinControl::FindControl(F) : nullptr;
    return !dynamic_cast<TButton*>(C);
}

void TButton::InvalidateSiblings() {
    if (!FParent) return;
    for (Integer i = 0, n = FParent->ControlCount(); i < n; ++i)
        if (auto* B = dynamic_cast<TButton*>(FParent->Controls(i))) B->Invalidate();
}

void TButton::Paint() {
    TCanvas* C = Canvas();
    if (!C) return;
    const TRect R = ClientRect();
    TColor Face = kFace, Border = kBorder, Text = clBtnText;
    Integer BorderWidth = 1;
    if (!Enabled()) {
        Face = kDisabledFace;
        Border = kDisabledBorder;
        Text = kDisabledText;
    } else if (Pushed()) {
        Face = kPushedFace;
        Border = kPushedBorder;
    } else if (FHot) {
        Face = kHotFace;
        Border = kAccent;
    } else if (ShowsAsDefault()) {
        Border = kAccent;
    }
    if (Enabled() && Focused()) {
        Border = Pushed() ? kPushedBorder : kAccent;
        BorderWidth = 2;
    }
    C->Brush().SetColor(Face);
    C->FillRect(R);
    Frame(C, R, Border, BorderWidth);
    C->SetFont(*FFont);
    C->Font().SetColor(Text);
    C->DrawText(R, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, Caption());
}

void TButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (Button == mbLeft && Enabled()) {
        if (CanFocus() && !Focused()) SetFocus();
        FMouseDown = true;
        FMouseInside = true;
        Invalidate();
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    if (FMouseDown) {
        const bool Inside = ClientRect().Contains(TPoint{X, Y});
        if (Inside != FMouseInside) {
            FMouseInside = Inside;
            Invalidate();
        }
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (Button == mbLeft && FMouseDown) {
        FMouseDown = false;
        Invalidate();
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TButton::KeyDown(Word& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    if (Shift & (ssCtrl | ssAlt)) return;
    if (Key == VK_RETURN) {
        Key = 0;
        Click();
    } else if (Key == VK_SPACE) {
        // A button presses when Space is let go, as on every desktop.
        Key = 0;
        if (!FSpaceDown) {
            FSpaceDown = true;
            Invalidate();
        }
    }
}

void TButton::KeyUp(Word& Key, TShiftState Shift) {
    TCustomControl::KeyUp(Key, Shift);
    if (Key == VK_SPACE && FSpaceDown) {
        Key = 0;
        FSpaceDown = false;
        Invalidate();
        Click();
    }
}

void TButton::CMMouseEnter(TMessage& Message) {
    FHot = true;
    Invalidate();
    TCustomControl::CMMouseEnter(Message);
}

void TButton::CMMouseLeave(TMessage& Message) {
    FHot = false;
    Invalidate();
    TCustomControl::CMMouseLeave(Message);
}

void TButton::WMSetFocus(TMessage& Message) {
    InvalidateSiblings();
    TCustomControl::WMSetFocus(Message);
}

void TButton::WMKillFocus(TMessage& Message) {
    if (FSpaceDown) FSpaceDown = false; // the press went with the focus
    InvalidateSiblings();
    TCustomControl::WMKillFocus(Message);
}

std::unique_ptr<TAccessible> TButton::CreateAccessible() {
    return std::make_unique<TButtonAccessible>(this);
}

// ---- TLabel -------------------------------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    FParentColor = true;
    FWidth = 65;
    FHeight = 17;
}

TLabel::~TLabel() {
    DestroyAccessible();
}

void TLabel::SetAutoSize(bool v) {
    if (v == FAutoSize) return;
    FAutoSize = v;
    if (v) AdjustBounds();
}

void TLabel::SetWordWrap(bool v) {
    if (v == FWordWrap) return;
    FWordWrap = v;
    if (FAutoSize) AdjustBounds();
    Invalidate();
}

void TLabel::SetTransparent(bool v) {
    if (v == FTransparent) return;
    FTransparent = v;
    Invalidate();
}

Cardinal TLabel::TextFlags() const {
    return DT_LEFT | DT_NOPREFIX | DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : 0);
}

void TLabel::AdjustBounds() {
    TBitmap32 Scratch;
    Scratch.SetSize(1, 1);
    TCanvas& C = Scratch.Canvas();
    C.SetFont(*FFont);
    TRect R = Rect(0, 0, FWordWrap ? std::max<Integer>(1, FWidth) : 0, 0);
    const String Text = Caption();
    C.DrawText(R, TextFlags() | DT_CALCRECT, Text.empty() ? String(" ") : Text);
    SetBounds(FLeft, FTop, Text.empty() && FWordWrap ? FWidth : R.Width(), R.Height());
}

void TLabel::Paint() {
    TCanvas* C = Canvas();
    if (!C) return;
    const TRect R = ClientRect();
    if (!FTransparent) {
        C->Brush().SetColor(FColor);
        C->FillRect(R);
    }
    C->SetFont(*FFont);
    if (!Enabled()) C->Font().SetColor(clGrayText);
    C->DrawText(R, TextFlags(), Caption());
}

void TLabel::CMTextChanged(TMessage& Message) {
    if (FAutoSize) AdjustBounds();
    TGraphicControl::CMTextChanged(Message);
}

void TLabel::CMFontChanged(TMessage& Message) {
    if (FAutoSize) AdjustBounds();
    TGraphicControl::CMFontChanged(Message);
}

std::unique_ptr<TAccessible> TLabel::CreateAccessible() {
    return std::make_unique<TLabelAccessible>(this);
}
