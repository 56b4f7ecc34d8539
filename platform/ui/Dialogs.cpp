#include "platform/ui/Dialogs.h"

#include "platform/gfx/GR32.h"
#include "platform/ui/Application.h"
#include "platform/ui/Backend.h"
#include "platform/ui/ControlAccessible.h"
#include "platform/ui/StdCtrls.h"

#include <algorithm>
#include <cerrno>

namespace {
String& TitleSlot() {
    static String title = program_invocation_short_name ? program_invocation_short_name : "";
    return title;
}
uintptr_t (*GOwnerProvider)() = nullptr;

TNativeWindow DialogOwner() {
    return GOwnerProvider ? GOwnerProvider() : 0;
}

struct TButtonInfo {
    TMsgDlgBtn Btn;
    const char* Caption;
    TModalResult Result;
};
// In the order the box shows them.
constexpr TButtonInfo ButtonTable[] = {
    {mbYes, "Yes", mrYes},
    {mbNo, "No", mrNo},
    {mbOK, "OK", mrOk},
    {mbCancel, "Cancel", mrCancel},
    {mbAbort, "Abort", mrAbort},
    {mbRetry, "Retry", mrRetry},
    {mbIgnore, "Ignore", mrIgnore},
    {mbAll, "All", mrAll},
    {mbNoToAll, "No to All", mrNoToAll},
    {mbYesToAll, "Yes to All", mrYesToAll},
    {mbHelp, "Help", mrHelp},
    {mbClose, "Close", mrClose},
};

TDialogParams MessageDlgParams(const String& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons) {
    TDialogParams params;
    params.Text = Msg;
    params.Owner = DialogOwner();
    switch (DlgType) {
    case mtWarning:
        params.Kind = TDialogKind::dkWarning;
        params.Title = "Warning";
        break;
    case mtError:
        params.Kind = TDialogKind::dkError;
        params.Title = "Error";
        break;
    case mtInformation:
        params.Kind = TDialogKind::dkInformation;
        params.Title = "Information";
        break;
    case mtConfirmation:
        params.Kind = TDialogKind::dkConfirmation;
        params.Title = "Confirm";
        break;
    case mtCustom:
        params.Kind = TDialogKind::dkCustom;
        params.Title = DialogApplicationTitle();
        break;
    }
    TMsgDlgButtons btns = Buttons.Empty() ? TMsgDlgButtons{mbOK} : Buttons;
    for (const TButtonInfo& b : ButtonTable)
        if (btns.Contains(b.Btn)) params.Buttons.push_back({b.Caption, b.Result, false, false});
    // Return picks OK, else Yes, else the first; Escape picks Cancel, else No, else OK, else the last.
    auto mark = [&](std::initializer_list<TModalResult> order, bool TDialogButtonParams::*flag) {
        for (TModalResult r : order)
            for (auto& b : params.Buttons)
                if (b.Result == r) {
                    b.*flag = true;
                    return;
                }
        (flag == &TDialogButtonParams::Default ? params.Buttons.front() : params.Buttons.back()).*flag = true;
    };
    mark({mrOk, mrYes}, &TDialogButtonParams::Default);
    mark({mrCancel, mrNo, mrOk}, &TDialogButtonParams::Escape);
    return params;
}

// The answer of a closed box: its Escape button's, else its last button's.
TModalResult ClosedResult(const TDialogParams& Params) {
    for (const auto& b : Params.Buttons)
        if (b.Escape) return b.Result;
    return Params.Buttons.empty() ? mrOk : Params.Buttons.back().Result;
}

// ---- the framework's own message box ------------------------------------------------------------
//
// Laid out as a desktop message box: the text on the window colour with even margins, wrapped at a
// comfortable reading width, above a strip of the button face colour holding the buttons, all one
// width, right-aligned in the order given (the affirmative one first). Sizes are at 96 dots per
// inch and follow the screen's density.
constexpr Integer kFontPoints = 9;
constexpr Integer kTextMargin = 24;   // around the text
constexpr Integer kMaxTextWidth = 420;
constexpr Integer kMinClientWidth = 260;
constexpr Integer kTitleRoom = 96;    // beside the title: the frame's close box and margins
constexpr Integer kStripPadding = 12; // around the buttons
constexpr Integer kButtonHeight = 26;
constexpr Integer kButtonMinWidth = 88;
constexpr Integer kButtonPadding = 16; // beside a caption
constexpr Integer kButtonGap = 8;

class TMessageFormAccessible : public TFormAccessible {
public:
    using TFormAccessible::TFormAccessible;
    TAccRole Role() const override { return arAlert; }
};

class TMessageForm : public TForm {
public:
    explicit TMessageForm(const TDialogParams& Params);
    ~TMessageForm() override { DestroyAccessible(); }

    TModalResult ClosedAnswer() const { return FClosedAnswer; }
    // One of the box's buttons answers R.
    bool Answers(TModalResult R) const {
        return std::any_of(FButtons.begin(), FButtons.end(), [R](TButton* B) { return B->ModalResult() == R; });
    }

protected:
    void CreateParams(TCreateParams& P) override {
        TForm::CreateParams(P);
        if (FOwnerWnd && IsWindow(FOwnerWnd)) P.WndParent = FOwnerWnd;
    }
    void PlaceOnFirstShow() override;
    void Paint() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void WndProc(TMessage& M) override;
    void Activate() override;
    std::unique_ptr<TAccessible> CreateAccessible() override {
        return std::make_unique<TMessageFormAccessible>(this);
    }

private:
    Integer Scaled(Integer V) const { return (V * FPixelsPerInch + 48) / 96; }
    TButton* FindButton(bool (TButton::*Flag)() const) const;

    HWND FOwnerWnd = nullptr;
    TModalResult FClosedAnswer = mrCancel;
    std::vector<TButton*> FButtons;
    Integer FStripTop = 0;
    bool FAlerted = false;
};

TMessageForm::TMessageForm(const TDialogParams& Params) : TForm(nullptr) {
    FOwnerWnd = reinterpret_cast<HWND>(Params.Owner);
    FClosedAnswer = ClosedResult(Params);
    // Laid out at the screen's density directly, so nothing is scaled after.
    FPixelsPerInch = ScreenObject()->PixelsPerInch();
    SetBorderStyle(bsDialog);
    SetBorderIcons({biSystemMenu});
    SetPosition(poOwnerFormCenter);
    SetKeyPreview(true);
    SetCaption(Params.Title);
    SetColor(clWindow);
    // The desktop's own sans-serif face, at the size desktops give message text.
    Font()->SetName("Sans");
    Font()->SetHeight(-((kFontPoints * FPixelsPerInch + 36) / 72));
    Font()->SetColor(clWindowText);

    TRect Work = ScreenObject()->WorkAreaRect();
    const Integer Margin = Scaled(kTextMargin);
    const Integer MaxText = std::max<Integer>(
        Scaled(80), std::min<Integer>(Scaled(kMaxTextWidth), Work.Width() * 3 / 4 - 2 * Margin));

    auto* Text = new TLabel(this);
    Text->SetWordWrap(true);
    Text->SetBounds(Margin, Margin, MaxText, 0);
    Text->SetParent(this);
    Text->SetCaption(Params.Text);

    Integer ButtonWidth = Scaled(kButtonMinWidth);
    for (const TDialogButtonParams& P : Params.Buttons) {
        auto* B = new TButton(this);
        B->SetCaption(P.Caption);
        B->SetModalResult(P.Result);
        B->SetDefault(P.Default);
        B->SetCancel(P.Escape);
        B->SetParent(this);
        ButtonWidth = std::max(ButtonWidth, B->CaptionWidth() + 2 * Scaled(kButtonPadding));
        FButtons.push_back(B);
    }

    const Integer Pad = Scaled(kStripPadding);
    const Integer Gap = Scaled(kButtonGap);
    const Integer N = Integer(FButtons.size());
    const Integer RowWidth = N * ButtonWidth + std::max<Integer>(0, N - 1) * Gap;
    TBitmap32 Scratch;
    Scratch.SetSize(1, 1);
    Scratch.Canvas().SetFont(*Font());
    const Integer TitleWidth = Scratch.Canvas().TextWidth(Params.Title) + Scaled(kTitleRoom);
    const Integer ClientW = std::min<Integer>(
        std::max({Text->Width() + 2 * Margin, RowWidth + 2 * Pad, Scaled(kMinClientWidth), TitleWidth}),
        std::max<Integer>(Work.Width(), RowWidth + 2 * Pad));
    FStripTop = Text->Top() + Text->Height() + Margin;
    const Integer ButtonH = Scaled(kButtonHeight);
    SetClientSize(ClientW, FStripTop + Pad + ButtonH + Pad);
    Integer X = ClientW - Pad - RowWidth;
    for (TButton* B : FButtons) {
        B->SetBounds(X, FStripTop + Pad, ButtonWidth, ButtonH);
        X += ButtonWidth + Gap;
    }
    // The default button takes the focus, so Enter chooses it.
    if (TButton* D = FindButton(&TButton::Default))
        SetActiveControl(D);
    else if (!FButtons.empty())
        SetActiveControl(FButtons.front());
}

TButton* TMessageForm::FindButton(bool (TButton::*Flag)() const) const {
    for (TButton* B : FButtons)
        if ((B->*Flag)()) return B;
    return nullptr;
}

void TMessageForm::PlaceOnFirstShow() {
    // Over the window it answers, else in the middle of the work area; on the screen in any case.
    TRect Work = ScreenObject()->WorkAreaRect();
    TRect Area = Work;
    TRect Owner;
    if (FOwnerWnd && IsWindow(FOwnerWnd) && IsWindowVisible(FOwnerWnd) && !IsIconic(FOwnerWnd) &&
        GetWindowRect(FOwnerWnd, Owner)) {
        Area = Owner;
        TMonitorInfo Mi;
        if (GetMonitorInfo(MonitorFromRect(Owner), Mi)) Work = Mi.rcWork;
    }
    Integer L = Area.Left + (Area.Width() - FWidth) / 2;
    Integer T = Area.Top + (Area.Height() - FHeight) / 2;
    L = std::max(Work.Left, std::min(L, Work.Right - FWidth));
    T = std::max(Work.Top, std::min(T, Work.Bottom - FHeight));
    SetBounds(L, T, FWidth, FHeight);
}

void TMessageForm::Paint() {
    TCanvas* C = Canvas();
    if (!C) return;
    TRect R = ClientRect();
    C->Brush().SetColor(clWindow);
    C->FillRect(Rect(R.Left, R.Top, R.Right, FStripTop));
    C->Brush().SetColor(clBtnFace);
    C->FillRect(Rect(R.Left, FStripTop, R.Right, R.Bottom));
}

void TMessageForm::KeyDown(Word& Key, TShiftState Shift) {
    TForm::KeyDown(Key, Shift);
    if (Key == 0 || (Shift & (ssCtrl | ssAlt))) return;
    TWinControl* Focus = ActiveControl();
    switch (Key) {
    case VK_ESCAPE:
        Key = 0;
        if (TButton* B = FindButton(&TButton::Cancel))
            B->Click();
        else
            SetModalResult(FClosedAnswer);
        return;
    case VK_RETURN:
        // The focused button takes its own Enter; elsewhere the default one does.
        if (dynamic_cast<TButton*>(Focus) && Focus->Focused()) return;
        Key = 0;
        if (TButton* B = FindButton(&TButton::Default)) B->Click();
        return;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        // Through the row of buttons, as a dialog's arrow keys go.
        const bool Forward = Key == VK_RIGHT || Key == VK_DOWN;
        Key = 0;
        SelectNext(Focus, Forward, true);
        return;
    }
    default:
        return;
    }
}

void TMessageForm::WndProc(TMessage& M) {
    // The frame's close box answers as Escape does.
    if (M.Msg == WM_CLOSE && Modal()) {
        SetModalResult(FClosedAnswer);
        return;
    }
    TForm::WndProc(M);
}

void TMessageForm::Activate() {
    TForm::Activate();
    // As a desktop's own message box: the screen reader reads the whole box on the alert.
    if (!FAlerted) {
        FAlerted = true;
        NotifyAccEvent(aeAlert, Accessible());
    }
}

} // namespace

String DialogApplicationTitle() {
    return TitleSlot();
}
void SetDialogApplicationTitle(const String& Title) {
    TitleSlot() = Title;
}
void SetDialogOwnerProvider(uintptr_t (*Provider)()) {
    GOwnerProvider = Provider;
}

TForm* CreateMessageDialog(const String& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons) {
    return new TMessageForm(MessageDlgParams(Msg, DlgType, Buttons));
}

TModalResult ShowMessageBox(const TDialogParams& Params) {
    // The framework's box needs a loop to run in: without one (none yet, or it is ending) the
    // backend's box is the only one that can show.
    if (Backend()->FrameworkDialogs() && Application && !Application->Terminated() && !Params.Buttons.empty()) {
        TMessageForm Form(Params);
        const TModalResult R = Form.ShowModal();
        return Form.Answers(R) ? R : Form.ClosedAnswer();
    }
    return Backend()->ShowDialog(Params);
}

TModalResult MessageDlg(const String& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons,
                        Integer HelpCtx) {
    return ShowMessageBox(MessageDlgParams(Msg, DlgType, Buttons));
}

void ShowMessage(const String& Msg) {
    TDialogParams params;
    params.Kind = TDialogKind::dkCustom;
    params.Title = DialogApplicationTitle();
    params.Text = Msg;
    params.Owner = DialogOwner();
    params.Buttons.push_back({"OK", mrOk, true, true});
    ShowMessageBox(params);
}

bool InputQuery(const String& ACaption, const String& APrompt, String& Value) {
    String v = Value;
    if (!Backend()->InputQuery(ACaption, APrompt, v)) return false;
    Value = v;
    return true;
}

String InputBox(const String& ACaption, const String& APrompt, const String& ADefault) {
    String v = ADefault;
    return InputQuery(ACaption, APrompt, v) ? v : ADefault;
}
