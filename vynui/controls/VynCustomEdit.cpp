#include "vynui/controls/VynCustomEdit.h"

#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipbrd.h"
#include "vynui/controls/VynSplitChar.h"
#include "vynui/core/VynUIUtils.h"
#include "vynui/skin/VynCaptionHintManager.h"
#include "vynui/skin/VynColorManager.h"

#include <algorithm>

namespace {

constexpr Cardinal TextFlags = DT_SINGLELINE | DT_NOPREFIX; // 0x820

// What a single line keeps of pasted text: line breaks and other control characters go.
bool KeepInLine(char32_t C) {
    return C >= 0x20 && C != 0x7F && C != 0x2028 && C != 0x2029 && !(C >= 0x80 && C < 0xA0);
}

bool IsDigit(char32_t C) {
    return C >= '0' && C <= '9';
}

} // namespace

TVynCustomEdit::TVynCustomEdit(TComponent* AOwner)
    : TVynUIParentControl(AOwner), FDrawTimer(std::make_unique<TTimer>(nullptr)),
      FMeasurer(std::make_unique<TBitmap32>()) {
    SetBounds(Left(), Top(), 100, 25);
    SetColor(clWhite);
    Font()->SetColor(clBlack);
    SetCursor(crIBeam);
    SetTabStop(true);
    TControlStyle cs = ControlStyle();
    cs.Exclude(csAcceptsControls);
    SetControlStyle(cs);
    SetMouseMoveChange(false);
    FDrawTimer->SetEnabled(false);
    FDrawTimer->SetInterval(450);
    FDrawTimer->OnTimer = [this](TObject* S) { BlinkTick(S); };
}

TVynCustomEdit::~TVynCustomEdit() {
    FDrawTimer.reset();
}

// ---- properties -----------------------------------------------------------------------------------

void TVynCustomEdit::SetAlignment(TAlignment Value) {
    if (Value == FAlignment) return;
    FAlignment = Value;
    Changed();
}

void TVynCustomEdit::SetSel(Integer AStart, Integer AEnd) {
    const Integer n = Length();
    FSelStart = AStart < 0 ? -1 : std::min(AStart, n);
    FSelEnd = AEnd < 0 || FSelStart < 0 ? -1 : std::min(AEnd, n);
    if (FSelEnd == FSelStart) FSelEnd = -1;
    Changed();
}

String TVynCustomEdit::SelText() const {
    if (!HasSelection()) return String();
    Integer a = std::min(FSelStart, FSelEnd), b = std::max(FSelStart, FSelEnd);
    return Utf32ToUtf8(FChars.substr(size_t(a), size_t(b - a)));
}

String TVynCustomEdit::DisStr() const {
    return Utf32ToUtf8(FChars.substr(size_t(FDisFrom), size_t(std::max(0, FDisTo - FDisFrom))));
}

void TVynCustomEdit::SetInputHorz(bool Value) {
    FInputHorz = Value;
    UpdateControlCanvas();
}

void TVynCustomEdit::SetShowInput(bool Value) {
    if (Value == FShowInput) return;
    FShowInput = Value;
    SetCursor(Value ? crIBeam : crDefault);
    if (!Value) FDrawTimer->SetEnabled(false);
    UpdateControlCanvas();
}

void TVynCustomEdit::SetPasswordChar(char32_t Value) {
    if (Value == FPasswordChar) return;
    FPasswordChar = Value;
    Changed();
}

void TVynCustomEdit::SetTxtHint(const String& Value) {
    FTxtHint = Value;
    UpdateControlCanvas();
}

void TVynCustomEdit::SetFitContent(const String& Value) {
    FFitContent = Value;
    UpdateControlCanvas();
}

void TVynCustomEdit::SetAcceptColorManager(bool Value) {
    FAcceptColorManager = Value;
    UpdateControlCanvas();
}

// ---- text -----------------------------------------------------------------------------------------

void TVynCustomEdit::WndProc(TMessage& M) {
    switch (M.Msg) {
    case CM_TEXTCHANGED:
        TVynUIParentControl::WndProc(M);
        TextChangedHere();
        return;
    case WM_GETDLGCODE:
        M.Result = DLGC_WANTARROWS;
        if (VirtualDraw() && !NoTabHandle) M.Result |= DLGC_WANTTAB;
        return;
    case WM_MOUSEWHEEL:
        if (FEditMenu && FEditMenu->MenuShowing() && FEditMenu->DoWithMouseWhell(M)) {
            M.Result = 1;
            return;
        }
        break;
    case WM_IME_STARTCOMPOSITION:
        if (!FOnlyRead && !FOnlyNumber && HandleAllocated()) {
            UpdateCaretPos();
            SetImeCompositionRect(Handle(), Rect(FCaret.X, FCaret.Y, FCaret.X + 1, Height() - FCaret.Y));
        }
        break;
    default:
        break;
    }
    TVynUIParentControl::WndProc(M);
}

void TVynCustomEdit::TextChangedHere() {
    if (!FSettingText) {
        FChars = Utf8ToUtf32(Text());
        const Integer n = Length();
        if (FSelStart > n) FSelStart = n;
        if (FSelEnd > n) FSelEnd = n;
        if (FSelEnd == FSelStart) FSelEnd = -1;
    }
    if (FChars.empty()) {
        FDisFrom = FDisTo = 0;
        FTxtTs = TSize{};
    }
    FNeedCalculate = true;
    FMaxLen = 0;
    if (ComponentState() & csDestroying) return;
    if (OnChange) OnChange(this);
    if (HaveLoaded()) DoHasChanged();
    DoTextChanged();
}

void TVynCustomEdit::SetChars(std::u32string S) {
    FChars = std::move(S);
    FSettingText = true;
    try {
        SetText(Utf32ToUtf8(FChars));
    } catch (...) {
        FSettingText = false;
        throw;
    }
    FSettingText = false;
}

void TVynCustomEdit::SaveUndo(Integer AStart, Integer AEnd) {
    FOldText = FChars;
    FOldStart = AStart;
    FOldEnd = AEnd;
    FCanUndo = true;
}

void TVynCustomEdit::Changed() {
    FNeedCalculate = true;
    FCaretPhase = -1;
    UpdateCaretPos();
    UpdateControlCanvas();
}

// ---- measuring ------------------------------------------------------------------------------------

TBitmap32& TVynCustomEdit::Measurer() {
    if (!FMeasuredFont.SameAs(*Font())) {
        FMeasuredFont.Assign(*Font());
        FMeasurer->SetFont(*Font());
        FWidthCache.clear();
    }
    return *FMeasurer;
}

Integer TVynCustomEdit::CharWidth(char32_t C) {
    TBitmap32& m = Measurer();
    // Most text uses a few dozen characters: a small list beats a map here.
    for (const auto& [c, w] : FWidthCache)
        if (c == C) return w;
    Integer w = m.TextWidth(CodePointToUtf8(C));
    if (FWidthCache.size() < 512) FWidthCache.emplace_back(C, w);
    return w;
}

Integer TVynCustomEdit::PrefixWidth(Integer From, Integer To) {
    if (To <= From) return 0;
    if (PasswordMode()) return CellWidth() * (To - From) - 2;
    return Measurer().TextWidth(Utf32ToUtf8(FChars.substr(size_t(From), size_t(To - From))));
}

Integer TVynCustomEdit::CellWidth() {
    return GetPasswordCellSize().cx + 2;
}

Integer TVynCustomEdit::TextHeight() {
    return Measurer().TextExtent("H").cy;
}

Integer TVynCustomEdit::FitCount(Integer From) {
    const Integer cw = Width() - GetRightInset() - GetLeftInset();
    const Integer n = Length();
    if (PasswordMode()) return std::clamp((cw + 2) / std::max<Integer>(1, CellWidth()), 0, n - From);
    Integer sum = 0, count = 0;
    for (Integer i = From; i < n; ++i) {
        Integer w = CharWidth(FChars[size_t(i)]);
        if (sum + w > cw) break;
        sum += w;
        ++count;
    }
    return count;
}

Integer TVynCustomEdit::TailOffset() {
    const Integer n = Length();
    const Integer cw = Width() - GetRightInset() - GetLeftInset();
    if (PasswordMode()) return std::max<Integer>(0, n - (cw + 2) / std::max<Integer>(1, CellWidth()));
    Integer sum = 0, i = n;
    while (i > 0) {
        Integer w = CharWidth(FChars[size_t(i - 1)]);
        if (sum + w > cw) break;
        sum += w;
        --i;
    }
    return i;
}

void TVynCustomEdit::Recalculate() {
    const Integer n = Length();
    if (FitCount(0) < n) {
        if (FMaxLen == 0 || FNeedCalculate) FMaxOffSet = TailOffset();
        FLeftOffset = std::clamp(FLeftOffset, 0, FMaxOffSet);
        FMaxLen = FitCount(FLeftOffset);
        FDisFrom = FLeftOffset;
        FDisTo = FLeftOffset + FMaxLen;
    } else {
        FDisFrom = 0;
        FDisTo = n;
        FLeftOffset = FMaxOffSet = 0;
        FMaxLen = n;
    }
    FTxtTs = TSize{PrefixWidth(FDisFrom, FDisTo), TextHeight()};
    const Integer li = GetLeftInset(), right = Width() - GetRightInset();
    FContentRect = Rect(li, (Height() - FTxtTs.cy) / 2, right, (Height() - FTxtTs.cy) / 2 + FTxtTs.cy);
}

void TVynCustomEdit::UpdateCaretPos() {
    const Integer li = GetLeftInset();
    if (FChars.empty()) {
        Integer x = li;
        if (FAlignment == taRightJustify) x = Width() - GetRightInset();
        if (FAlignment == taCenter) x = Width() / 2;
        FCaret = {x, (Height() - TextHeight()) / 2};
    } else {
        Recalculate();
        Integer pos = HasSelection() ? FSelEnd : FSelStart;
        Integer x;
        if (pos < 0 || pos < FDisFrom)
            x = -1;
        else if (pos > FDisTo)
            x = Width() + 1;
        else if (PasswordMode())
            x = li + CellWidth() * (pos - FLeftOffset) - 2;
        else
            x = li + PrefixWidth(FDisFrom, pos);
        FCaret = {x, (Height() - FTxtTs.cy) / 2};
    }
    if (Focused() && HandleAllocated() && FShowInput)
        SetImeCompositionRect(Handle(), Rect(FCaret.X, FCaret.Y, FCaret.X + 1, Height() - FCaret.Y));
}

Integer TVynCustomEdit::PositionAt(Integer X) {
    const Integer rel = X - GetLeftInset();
    if (rel <= 0) return FDisFrom;
    if (PasswordMode()) {
        const Integer cell = std::max<Integer>(1, CellWidth());
        return std::clamp(FDisFrom + (rel + cell / 2) / cell, FDisFrom, FDisTo);
    }
    if (PrefixWidth(FDisFrom, FDisTo) < rel) return FDisTo;
    Integer before = 0;
    for (Integer i = FDisFrom; i < FDisTo; ++i) {
        Integer after = PrefixWidth(FDisFrom, i + 1);
        if (rel < after) return rel - before < after - rel ? i : i + 1;
        before = after;
    }
    return FDisTo;
}

// ---- drawing --------------------------------------------------------------------------------------

TColor TVynCustomEdit::FontColor() {
    TVynColorManager* cm = ColorManager();
    if (FAcceptColorManager && cm)
        return Enabled() ? cm->Font()->Common()->Normal() : cm->Font()->Common()->Disable();
    return Font()->Color();
}

TColor TVynCustomEdit::GetBorderColor() {
    TVynColorManager* cm = ColorManager();
    if (!cm) return clBlack;
    if (!Enabled()) return cm->Border()->Disable();
    return Focused() ? cm->Border()->Active() : cm->Border()->Normal();
}

TSize TVynCustomEdit::GetPasswordCellSize() {
    return Measurer().TextExtent(CodePointToUtf8(FPasswordChar ? FPasswordChar : U'*'));
}

TColor TVynCustomEdit::GetHintColor() {
    return clGrayText;
}

void TVynCustomEdit::DrawControlRect(TBitmap32* DstBmp, const TRect& Arect, Byte alphavalue) {
    DrawContent(DstBmp, Arect, alphavalue);
}

void TVynCustomEdit::DrawContent(TBitmap32* Dst, const TRect& Arect, Byte Alpha) {
    if (!Dst || Dst->Empty()) return;
    TFont font;
    font.Assign(*Font());
    font.SetColor(FontColor());
    if (OnFontSelect) OnFontSelect(this, &font);
    Recalculate();
    const TPoint at = Arect.TopLeft();
    const Integer li = GetLeftInset(), ri = GetRightInset(), right = Width() - ri;
    const bool focused = Focused();
    TVynColorManager* cm = FAcceptColorManager ? ColorManager() : ColorManager();
    auto moved = [&](TRect R) {
        OffsetRect(R, at.X, at.Y);
        return R;
    };
    if (!FTxtHint.empty() && FChars.empty()) {
        bool show = !focused;
        if (focused && OnShowFocusTxtHint) OnShowFocusTxtHint(this, show);
        if (show) {
            TFont hf;
            hf.Assign(font);
            hf.SetColor(GetHintColor());
            Integer w = Measurer().TextWidth(FTxtHint), x = li;
            if (FAlignment == taRightJustify) x = std::max(li, right - w);
            if (FAlignment == taCenter) x = std::max(li, (Width() - w) / 2);
            const Integer th = TextHeight(), y = (Height() - th) / 2;
            DrawTextTo(Dst, &hf, moved(Rect(x, y, right, y + th)), TextFlags, FTxtHint);
        }
    } else if (PasswordMode()) {
        DrawPasswordText(Dst, Arect, Alpha);
    } else if (!FChars.empty()) {
        Integer x = li;
        if (!(focused && FShowInput)) {
            if (FAlignment == taRightJustify) x = std::max(li, right - FTxtTs.cx);
            if (FAlignment == taCenter) x = std::max(li, (Width() - FTxtTs.cx) / 2);
        }
        const TRect tr{x, FContentRect.Top, right, FContentRect.Bottom};
        const bool visibleSel = HasSelection() && (focused || FIsMenuShow);
        if (!visibleSel) {
            DrawTextTo(Dst, &font, moved(tr), TextFlags, DisStr());
        } else {
            const Integer a = std::clamp(std::min(FSelStart, FSelEnd), FDisFrom, FDisTo);
            const Integer b = std::clamp(std::max(FSelStart, FSelEnd), FDisFrom, FDisTo);
            FStartX = x + PrefixWidth(FDisFrom, a);
            FEndX = std::min(x + PrefixWidth(FDisFrom, b), right);
            TColor band = cm ? cm->Select()->Edit() : clHighlight;
            const Integer m = Margin();
            if (band != clNone && FEndX > FStartX)
                DrawRectangle(Dst,
                              moved(Rect(FStartX, GetTopInset() + m, FEndX, Height() - m - GetBottomInset())),
                              band, 1, Alpha, true);
            TFont sf;
            sf.Assign(font);
            sf.SetColor(cm ? cm->Font()->Edit()->Select() : clWhite);
            auto run = [&](Integer From, Integer To, Integer X, const TFont& F) {
                if (To <= From) return;
                DrawTextTo(Dst, &F, moved(Rect(X, tr.Top, right, tr.Bottom)), TextFlags,
                           Utf32ToUtf8(FChars.substr(size_t(From), size_t(To - From))));
            };
            run(FDisFrom, a, x, font);
            run(a, b, FStartX, sf);
            run(b, FDisTo, x + PrefixWidth(FDisFrom, b), font);
        }
        if (focused && !HasSelection() && !FFitContent.empty()) {
            TFont sf;
            sf.Assign(font);
            sf.SetColor(cm ? cm->Font()->Edit()->Select() : clWhite);
            const Integer sx = x + FTxtTs.cx + 1;
            const Integer sw = std::min(Measurer().TextWidth(FFitContent), Width() - sx);
            if (sw > 0) {
                const TRect box{sx, FContentRect.Top, sx + sw, FContentRect.Bottom};
                TColor band = cm ? cm->Select()->Edit() : clHighlight;
                if (band != clNone) DrawRectangle(Dst, moved(box), band, 1, Alpha, true);
                DrawTextTo(Dst, &sf, moved(box), TextFlags, FFitContent);
            }
        }
    }
    // The caret.
    if (FShowInput && FDrawTimer->Enabled() && FCaretPhase != 1) {
        if (FCaretPhase == 0) UpdateCaretPos();
        const Integer x = FCaret.X + Arect.Left;
        if (FCaret.X >= 0 && x <= Arect.Right && !DrawCustomCaret(Dst, Arect, Alpha)) {
            TColor c;
            if (cm)
                c = HasSelection() ? cm->Line()->InputSelect() : cm->Line()->Input();
            else
                c = HasSelection() ? TColor(0xFF00FF) : clBlack;
            if (FInputHorz)
                DrawHorzLine(Dst, x, Arect.Top + Height() - FCaret.Y, 0.5, Alpha, c, x + 10);
            else
                DrawVertLine(Dst, x, Arect.Top + FCaret.Y, 0.5, Alpha, c, Arect.Top + Height() - FCaret.Y);
        }
    }
    FNeedCalculate = false;
}

void TVynCustomEdit::DrawPasswordText(TBitmap32* Dst, const TRect& Arect, Byte Alpha) {
    TVynColorManager* cm = ColorManager();
    const Integer cell = CellWidth(), cw = cell - 2, right = Width() - GetRightInset();
    const TSize cs = GetPasswordCellSize();
    const Integer top = (Height() - cs.cy) / 2;
    const bool sel = HasSelection() && (Focused() || FIsMenuShow);
    const Integer a = sel ? std::min(FSelStart, FSelEnd) : -1, b = sel ? std::max(FSelStart, FSelEnd) : -1;
    const Integer li = GetLeftInset();
    if (sel) {
        TColor band = cm ? cm->Select()->Edit() : clHighlight;
        Integer x0 = li + cell * (std::max(a, FDisFrom) - FDisFrom),
                x1 = std::min(li + cell * (std::min(b, FDisTo) - FDisFrom) - 2, right);
        if (band != clNone && x1 > x0)
            DrawRectangle(Dst,
                          Rect(Arect.Left + x0, Arect.Top + GetTopInset() + Margin(), Arect.Left + x1,
                               Arect.Top + Height() - Margin() - GetBottomInset()),
                          band, 1, Alpha, true);
    }
    const TColor dot = cm ? cm->Font()->Edit()->Pass() : clBlack;
    const TColor dotSel = cm ? cm->Font()->Edit()->Select() : clWhite;
    for (Integer i = FDisFrom; i < FDisTo; ++i) {
        Integer x = li + cell * (i - FDisFrom);
        if (x + cw > right) break;
        TRect r = Bounds(Arect.Left + x, Arect.Top + top, cw, cs.cy);
        const bool inSel = sel && i >= a && i < b;
        if (DrawCustomPassCell(Dst, r, inSel, Alpha)) continue;
        // A dot inscribed in the cell, as round as the cell allows.
        Integer d = std::min(r.Width(), r.Height()) * 2 / 3;
        TRect c = Bounds(r.Left + (r.Width() - d) / 2, r.Top + (r.Height() - d) / 2, d, d);
        TColor col = inSel ? dotSel : dot;
        if (col != clNone) DrawEllipse(Dst, c, col, 1, Alpha, true);
    }
}

bool TVynCustomEdit::DrawCustomPassCell(TBitmap32*, const TRect&, bool, Byte) {
    return false;
}
bool TVynCustomEdit::DrawCustomCaret(TBitmap32*, const TRect&, Byte) {
    return false;
}
Integer TVynCustomEdit::GetTopInset() {
    return 0;
}
Integer TVynCustomEdit::GetBottomInset() {
    return 0;
}
Integer TVynCustomEdit::GetLeftInset() {
    return VynRound(Dfactor() * 1);
}
Integer TVynCustomEdit::GetRightInset() {
    return VynRound(Dfactor() * 1);
}
TVynMenuSkinSet* TVynCustomEdit::GetEditMenuSkinSet() {
    return nullptr;
}
void TVynCustomEdit::DoTextChanged() {}

// ---- focus and blink ------------------------------------------------------------------------------

void TVynCustomEdit::FocusChanged() {
    TVynUIParentControl::FocusChanged();
    if (Focused()) {
        NoTabHandle = false;
        if (FShowInput && !Designing()) {
            FCaretPhase = -1;
            FDrawTimer->SetEnabled(true);
            if (FSelStart < 0 && FSelEnd < 0) SelectAll();
        }
        if (OnGetFocus) OnGetFocus(this);
        Changed();
    } else {
        FDrawTimer->SetEnabled(false);
        if (!(FEditMenu && FEditMenu->MenuShowing())) FSelStart = FSelEnd = -1;
        if (OnLostFocus) OnLostFocus(this);
        UpdateControlCanvas();
    }
}

void TVynCustomEdit::BlinkTick(TObject*) {
    if (Designing() || !Focused()) return;
    FCaretPhase = FCaretPhase == 1 ? 0 : 1;
    UpdateControlCanvas();
}

// ---- mouse ----------------------------------------------------------------------------------------

void TVynCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (FShowInput) {
        bool cancel = false;
        if (OnEditMouseDown) OnEditMouseDown(this, Button, Shift, X, Y, cancel);
        if (cancel) return;
        // The second press of a double click keeps what the double click selected.
        if (Button == mbLeft && !(Shift & ssDouble)) {
            FDownx = X;
            Recalculate();
            FSelStart = PositionAt(X);
            FSelEnd = -1;
            FCanUndo = false;
            Changed();
        }
    }
    TVynUIParentControl::MouseDown(Button, Shift, X, Y);
}

void TVynCustomEdit::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    bool cancel = false;
    if (OnEditMouseMove) OnEditMouseMove(this, Shift, X, Y, cancel);
    if (cancel) return;
    if (FShowInput && (Shift & ssLeft) && FSelStart >= 0 && MouseCapture()) {
        Recalculate();
        Integer p = PositionAt(X);
        if (!PasswordMode() && X - GetLeftInset() > FTxtTs.cx && FDisTo < Length()) {
            p = Length();
            FLeftOffset = std::min(FLeftOffset + 5, FMaxOffSet);
            FNeedCalculate = true;
        } else if (p == FDisFrom && FLeftOffset > 0 &&
                   X < GetLeftInset() + CharWidth(FChars[size_t(FDisFrom)])) {
            FLeftOffset = std::max(0, FLeftOffset - 5);
            FNeedCalculate = true;
        }
        FSelEnd = p == FSelStart ? -1 : p;
        Changed();
    }
    const bool inText = X >= GetLeftInset() && X < Width() - GetRightInset();
    TCursor want = FShowInput && inText ? crIBeam : crDefault;
    if (Cursor() != want) SetCursor(want);
    TVynUIParentControl::MouseMove(Shift, X, Y);
}

void TVynCustomEdit::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    bool cancel = false;
    if (OnEditMouseUp) OnEditMouseUp(this, Button, Shift, X, Y, cancel);
    if (cancel) return;
    if (Button == mbRight && !PopupMenu() && FShowEditMenu) {
        TPoint p;
        GetCursorPos(p);
        ShowMenu(p);
    }
    TVynUIParentControl::MouseUp(Button, Shift, X, Y);
}

void TVynCustomEdit::DblClick() {
    TVynUIParentControl::DblClick();
    TPoint p;
    GetCursorPos(p);
    p = ScreenToClient(p);
    if (p.X < GetLeftInset() || p.X > Width() - GetRightInset() || FChars.empty()) return;
    DoDblClickSelect();
}

void TVynCustomEdit::DoDblClickSelect() {
    const Integer n = Length();
    const bool all = HasSelection() && std::min(FSelStart, FSelEnd) == 0 && std::max(FSelStart, FSelEnd) == n;
    if ((FSelStart > 0 && FSelStart < n) || all) {
        Integer s = FSelStart, e = n;
        if (all) s = std::clamp(PositionAt(FDownx), 0, n - 1);
        SplitWordAt(FChars, s, s, e);
        FSelStart = s;
        FSelEnd = e == s ? -1 : e;
        Changed();
    } else {
        SelectAll();
    }
}

// ---- keys -----------------------------------------------------------------------------------------

void TVynCustomEdit::KeyDown(Word& Key, TShiftState Shift) {
    TVynUIParentControl::KeyDown(Key, Shift);
    FMenuAteKey = false;
    if (Key == 0) return;
    // An open edit menu hears the keys first (its navigation and shortcuts).
    if (FEditMenu && FEditMenu->MenuShowing()) {
        TMessage m{WM_KEYDOWN, Key, 0, 0};
        if (FEditMenu->DoWithShortCut(m)) {
            Key = 0;
            FMenuAteKey = true;
            return;
        }
    }
    const Integer n = Length();
    const bool shift = Shift & ssShift, ctrl = Shift & ssCtrl;
    Integer& caret = FSelStart;
    auto scrollLeft = [&] { FLeftOffset = FLeftOffset < 6 ? 0 : FLeftOffset - 5; };
    auto scrollRight = [&] { FLeftOffset = std::min(FLeftOffset + 5, FMaxOffSet); };
    auto stepLeft = [&](Integer p) { return std::max(0, p - 1); };
    auto stepRight = [&](Integer p) { return std::min(n, p + 1); };
    Recalculate();
    const Integer shownEnd = FLeftOffset + FMaxLen;
    switch (Key) {
    case VK_HOME:
        if (shift) {
            if (caret != 0) FSelEnd = 0;
        } else {
            caret = 0;
            FSelEnd = -1;
        }
        FLeftOffset = 0;
        break;
    case VK_END:
        if (shift) {
            if (caret != -1 && caret != n) FSelEnd = n;
        } else {
            caret = n;
            FSelEnd = -1;
        }
        FLeftOffset = FMaxOffSet;
        break;
    case VK_LEFT:
    case VK_UP:
        if (ctrl) {
            caret = 0;
            FSelEnd = -1;
            FLeftOffset = 0;
        } else if (shift) {
            if (FSelEnd < 0) {
                if (caret > 0) FSelEnd = caret - 1;
            } else {
                FSelEnd = stepLeft(FSelEnd);
            }
            if (FSelEnd == caret) FSelEnd = -1;
            if (FSelEnd >= 0 && FLeftOffset >= FSelEnd) scrollLeft();
        } else if (HasSelection()) {
            caret = std::min(FSelStart, FSelEnd);
            FSelEnd = -1;
            if (caret < FLeftOffset) FLeftOffset = caret;
        } else if (caret > 0) {
            caret = stepLeft(caret);
            FSelEnd = -1;
            if (caret < FLeftOffset) scrollLeft();
        }
        break;
    case VK_RIGHT:
    case VK_DOWN:
        if (ctrl) {
            caret = n;
            FSelEnd = -1;
            FLeftOffset = FMaxOffSet;
        } else if (shift) {
            if (FSelEnd < 0) {
                if (caret >= 0 && caret < n) FSelEnd = caret + 1;
            } else {
                FSelEnd = stepRight(FSelEnd);
            }
            if (FSelEnd == caret) FSelEnd = -1;
            if (FSelEnd > shownEnd) scrollRight();
        } else if (HasSelection()) {
            caret = std::max(FSelStart, FSelEnd);
            FSelEnd = -1;
            if (caret > shownEnd) FLeftOffset = std::min(FMaxOffSet, caret - FMaxLen);
        } else if (caret >= 0 && caret < n) {
            caret = stepRight(caret);
            FSelEnd = -1;
            if (caret > shownEnd) scrollRight();
        }
        break;
    case VK_DELETE:
        if (FOnlyRead || FChars.empty()) break;
        if (HasSelection()) {
            DeleteSelection();
        } else if (caret >= 0 && caret < n) {
            SaveUndo(caret, caret + 1);
            std::u32string t = FChars;
            t.erase(size_t(caret), 1);
            SetChars(std::move(t));
        }
        break;
    default:
        return;
    }
    Changed();
}

void TVynCustomEdit::WMChar(TMessage& M) {
    char32_t key = char32_t(M.WParam);
    if (FMenuAteKey) {
        // The key-down this character came from went to the open menu.
        FMenuAteKey = false;
        return;
    }
    TWinControl::WMChar(M);
    key = char32_t(M.WParam);
    if (key == 0) return;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    switch (key) {
    case 13:
    case 27:
        return;
    case 1:
        SelectAll();
        return;
    case 3:
        if (ctrl && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_MENU) >= 0) CopyToClipboard();
        return;
    case 22:
        if (!FOnlyRead) PasteFromClipboard();
        return;
    case 24:
        if (!FOnlyRead) CutToClipboard();
        return;
    case 26:
        Undo();
        return;
    case 8: {
        if (FOnlyRead) return;
        if (HasSelection()) {
            DeleteSelection();
            return;
        }
        if (FSelStart <= 0) return;
        if (!FCanUndo) {
            FOldText = FChars;
            FOldEnd = FSelStart;
            FCanUndo = true;
        }
        --FSelStart;
        FSelEnd = -1;
        std::u32string t = FChars;
        t.erase(size_t(FSelStart), 1);
        FOldStart = FSelStart;
        SetChars(std::move(t));
        Changed();
        return;
    }
    case 9:
        if (VirtualDraw()) {
            HWND handle = nullptr;
            if (OnVirtualTab) OnVirtualTab(this, handle);
            if (!handle) {
                NoTabHandle = true;
                if (HandleAllocated()) PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
            }
        }
        return;
    default:
        break;
    }
    if (key < 0x20 || FOnlyRead) return;
    if (FOnlyNumber && !IsDigit(key) && key != '.' && key != '-') return;
    if (ctrl && key != '@') return;
    TypeChar(key);
}

void TVynCustomEdit::TypeChar(char32_t C) {
    if (HasSelection()) DeleteSelection();
    Integer pos = std::clamp(FSelStart, 0, Length());
    std::u32string t = FChars;
    t.insert(size_t(pos), 1, C);
    Integer caret = pos + 1;
    if (FMaxLength > 0 && Integer(t.size()) > FMaxLength) {
        t.resize(size_t(FMaxLength));
        caret = FMaxLength;
    }
    FSelStart = caret;
    FSelEnd = -1;
    SetChars(std::move(t));
    // The view jumps to the end of the text.
    FLeftOffset = TailOffset();
    Changed();
}

// ---- editing operations ---------------------------------------------------------------------------

void TVynCustomEdit::DeleteSelection() {
    if (!HasSelection()) return;
    const Integer a = std::min(FSelStart, FSelEnd), b = std::max(FSelStart, FSelEnd);
    SaveUndo(FSelStart, FSelEnd);
    std::u32string t = FChars;
    t.erase(size_t(a), size_t(b - a));
    FSelStart = a;
    FSelEnd = -1;
    SetChars(std::move(t));
    Changed();
}

void TVynCustomEdit::Undo() {
    if (FOnlyRead || !FCanUndo) return;
    std::u32string old = std::move(FOldText);
    FOldText = FChars;
    const Integer s = FOldStart, e = FOldEnd;
    FOldStart = FSelStart;
    FOldEnd = FSelEnd;
    SetChars(std::move(old));
    SetSel(s, e);
}

void TVynCustomEdit::CopyToClipboard() {
    if (!HasSelection()) return;
    if (PasswordMode())
        Clipboard()->SetAsText(String(size_t(std::abs(FSelEnd - FSelStart)), '*'));
    else
        Clipboard()->SetAsText(SelText());
}

void TVynCustomEdit::CutToClipboard() {
    if (FOnlyRead) return;
    CopyToClipboard();
    DeleteSelection();
}

void TVynCustomEdit::PasteFromClipboard() {
    if (FOnlyRead || !Clipboard()->HasFormat(CF_TEXT)) return;
    InsertText(Clipboard()->AsText());
}

void TVynCustomEdit::InsertText(const String& AText) {
    if (FOnlyRead || AText.empty()) return;
    std::u32string in = Utf8ToUtf32(AText);
    in.erase(std::remove_if(in.begin(), in.end(), [](char32_t c) { return !KeepInLine(c); }), in.end());
    if (in.empty()) return;
    if (FOnlyNumber && !std::all_of(in.begin(), in.end(), [](char32_t c) { return IsDigit(c) || c == '.'; }))
        return;
    if (HasSelection())
        DeleteSelection();
    else
        SaveUndo(FSelStart, FSelEnd);
    const Integer pos = std::clamp(FSelStart, 0, Length());
    std::u32string t;
    t.reserve(FChars.size() + in.size());
    t.append(FChars, 0, size_t(pos));
    t += in;
    t.append(FChars, size_t(pos), std::u32string::npos);
    FSelStart = pos + Integer(in.size());
    FSelEnd = -1;
    SetChars(std::move(t));
    FLeftOffset = TailOffset();
    Changed();
}

void TVynCustomEdit::SelectAll() {
    if (FChars.empty()) return;
    Recalculate();
    FSelStart = 0;
    FSelEnd = Length();
    FLeftOffset = FMaxOffSet;
    Changed();
}

void TVynCustomEdit::Clear() {
    if (FOnlyRead) return;
    FSelStart = FSelEnd = -1;
    FLeftOffset = FMaxOffSet = FMaxLen = 0;
    FDisFrom = FDisTo = 0;
    FCanUndo = false;
    FOldText.clear();
    FOldStart = FOldEnd = 0;
    SetChars(std::u32string());
    FCaret = {-1, -1};
    UpdateControlCanvas();
}

// ---- edit menu ------------------------------------------------------------------------------------

void TVynCustomEdit::BuildMenu() {
    FEditMenu = new TVynPopupMenu(this);
    FEditMenu->SetDDForm(DDForm());
    FEditMenu->OnPopupShow = [this](TObject* S, HWND H) {
        if (OnPopupShow) OnPopupShow(this, H);
    };
    FEditMenu->OnPopupHide = [this](TObject* S, HWND H) {
        if (OnPopupHide) OnPopupHide(this, H);
    };
    FEditMenu->OnMenuClose = [this](TObject*, bool) {
        FIsMenuShow = false;
        UpdateControlCanvas();
    };
    FEditMenu->MenuSetting()->SetMenuMinWidth(160);
    FEditMenu->MenuSetting()->MenuFont()->SetName(Font()->Name());
    FEditMenu->OnMenuItemFontSelect = [this](TObject* S, Integer L, TVynMenuItem* I, TFont* F) {
        if (OnOwnerMenuItemSelectFont) OnOwnerMenuItemSelectFont(S, L, I, F);
    };
    if (TVynMenuSkinSet* s = GetEditMenuSkinSet()) FEditMenu->SkinSet()->Assign(s);
    TVynEditMenuCaptionSet* caps = DDForm() && DDForm()->CaptionHintManager()
                                       ? DDForm()->CaptionHintManager()->EditCaptionSet()
                                       : nullptr;
    struct TEntry {
        const char* Name;
        String Caption;
    };
    const TEntry entries[] = {
        {"MCancel", caps ? caps->Undo() : "Undo"},
        {"", "-"},
        {"MCut", caps ? caps->Cut() : "Cut"},
        {"MCopy", caps ? caps->Copy() : "Copy"},
        {"MPaste", caps ? caps->Paste() : "Paste"},
        {"MDel", caps ? caps->Delete() : "Delete"},
        {"", "-"},
        {"MSelAll", caps ? caps->SelAll() : "Select All"},
    };
    for (const TEntry& e : entries) {
        TVynMenuItem* it = FEditMenu->AddItem();
        it->SetName(e.Name);
        it->SetCaption(e.Caption);
        it->OnClick = [this](TObject* S) { MenuItemClick(S); };
    }
    if (OnOwnerMenuInit) OnOwnerMenuInit(this, FEditMenu);
}

void TVynCustomEdit::ShowMenu(TPoint Screen) {
    if (!FEditMenu) BuildMenu();
    TVynPopupMenu* menu = FEditMenu;
    if (OnOwnerMenuPopup) OnOwnerMenuPopup(this, menu);
    if (!menu) return;
    TVynMenuItems* items = menu->MenuItems();
    const Integer n = Length();
    const bool sel = HasSelection();
    const bool all = sel && std::min(FSelStart, FSelEnd) == 0 && std::max(FSelStart, FSelEnd) == n;
    auto enable = [&](const char* Name, bool On) {
        if (TVynMenuItem* it = items->GetItemByName(Name)) it->SetEnabled(On);
    };
    enable("MCancel", FCanUndo);
    enable("MCut", sel);
    enable("MCopy", sel);
    enable("MDel", sel);
    enable("MPaste", Clipboard()->HasFormat(CF_TEXT));
    enable("MSelAll", n > 0 && !all);
    FIsMenuShow = true;
    menu->DoPopup(this, Screen.X, Screen.Y);
    FIsMenuShow = menu->MenuShowing();
}

void TVynCustomEdit::MenuItemClick(TObject* Sender) {
    auto* it = dynamic_cast<TVynMenuItem*>(Sender);
    if (!it) return;
    const String& name = it->Name();
    if (name == "MCancel")
        Undo();
    else if (name == "MCut")
        CutToClipboard();
    else if (name == "MCopy")
        CopyToClipboard();
    else if (name == "MPaste")
        PasteFromClipboard();
    else if (name == "MDel")
        DeleteSelection();
    else if (name == "MSelAll")
        SelectAll();
}
