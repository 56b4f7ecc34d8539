#include "platform/ui/Forms.h"

#include "platform/gfx/GR32.h"
#include "platform/ui/Application.h"
#include "platform/ui/Backend.h"
#include "platform/ui/ControlAccessible.h"

#include <algorithm>
#include <cmath>

namespace {
TCustomForm* GMainForm = nullptr;
bool GMainFormOnTaskbar = false;
THintSettings GHintSettings;
THintWindowClass GHintFactory;
TNotifyEvent GOnAppDeactivate, GOnAppActivate;
bool GAppEventActive = false;

Integer MulDivRound(Integer v, Integer m, Integer d) {
    if (d == 0) return v;
    return Integer(std::lround(double(v) * m / d));
}

void InstallFormHooks();

// ---- the application's hint logic ----

struct THintState {
    TControl* Control = nullptr;
    bool Showing = false;
    TRect CursorRect; // screen
    TPoint LastPos;
    THintWindow* Window = nullptr;
    HWND TimerWnd = nullptr;
} GHint;

constexpr UINT_PTR HintShowTimer = 1;
constexpr UINT_PTR HintHideTimer = 2;

void HideHintWindow() {
    if (GHint.Window) GHint.Window->ReleaseHandle();
    GHint.Showing = false;
    if (GHint.TimerWnd) KillTimer(GHint.TimerWnd, HintHideTimer);
}

void ShowHintNow();

HWND HintTimerWindow() {
    if (!GHint.TimerWnd || !IsWindow(GHint.TimerWnd))
        GHint.TimerWnd = AllocateHWnd([](TMessage& m) {
            if (m.Msg != WM_TIMER) return;
            KillTimer(GHint.TimerWnd, m.WParam);
            if (m.WParam == HintShowTimer)
                ShowHintNow();
            else if (m.WParam == HintHideTimer)
                HideHintWindow();
        });
    return GHint.TimerWnd;
}

TControl* HintControlFor(TControl* c) {
    while (c && !c->ShowHint())
        c = c->Parent();
    return c;
}

void HintMouse(TControl* Under, TPoint Screen, bool Press) {
    GHint.LastPos = Screen;
    if (Press) {
        ApplicationCancelHint();
        return;
    }
    TControl* hc = GHintSettings.ShowHint ? HintControlFor(Under) : nullptr;
    if (hc != GHint.Control) {
        bool wasShowing = GHint.Showing;
        HideHintWindow();
        GHint.Control = hc;
        if (GHint.TimerWnd) KillTimer(GHint.TimerWnd, HintShowTimer);
        if (hc)
            SetTimer(HintTimerWindow(), HintShowTimer,
                     UINT(wasShowing ? GHintSettings.HintShortPause : GHintSettings.HintPause));
    } else if (GHint.Showing && !GHint.CursorRect.Contains(Screen)) {
        HideHintWindow();
        if (hc) SetTimer(HintTimerWindow(), HintShowTimer, UINT(GHintSettings.HintPause));
    }
}

void ShowHintNow() {
    TControl* c = GHint.Control;
    if (!c || !c->IsShowing()) return;
    THintInfo info;
    info.HintControl = c;
    info.HintStr = c->Hint();
    info.CursorPos = c->ScreenToClient(GHint.LastPos);
    info.CursorRect = c->ClientRect();
    info.HintPos = {GHint.LastPos.X, GHint.LastPos.Y + 20};
    info.HintMaxWidth = ScreenObject()->Width();
    info.HintColor = GHintSettings.HintColor;
    info.HideTimeout = GHintSettings.HintHidePause;
    if (c->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) != 0 || info.HintStr.empty()) return;
    if (!GHint.Window) {
        GHint.Window = GHintFactory ? GHintFactory(nullptr) : new THintWindow(nullptr);
    }
    TRect r = GHint.Window->CalcHintRect(info.HintMaxWidth, info.HintStr);
    OffsetRect(r, info.HintPos.X, info.HintPos.Y);
    GHint.Window->SetColor(info.HintColor);
    GHint.Window->ActivateHint(r, info.HintStr);
    GHint.Showing = true;
    TPoint tl = c->ClientToScreen(info.CursorRect.TopLeft());
    GHint.CursorRect = Bounds(tl.X, tl.Y, info.CursorRect.Width(), info.CursorRect.Height());
    if (info.HideTimeout > 0) SetTimer(HintTimerWindow(), HintHideTimer, UINT(info.HideTimeout));
}

void OnFocusChanged(TWinControl* C);
void OnControlDestroyed(TControl* C);

void InstallFormHooks() {
    static bool done = false;
    if (done) return;
    done = true;
    SetControlMouseHook(HintMouse);
    SetFocusChangeHook(OnFocusChanged);
    SetControlDestroyHook(OnControlDestroyed);
    SetDialogOwnerProvider([]() -> uintptr_t {
        HWND a = GetActiveWindow();
        return a ? uintptr_t(a) : 0;
    });
}
} // namespace

// The forms layer keeps the focused control of each form.
void FormFocusChanged(TWinControl* C) {
    TCustomForm* f = GetParentForm(C);
    if (f && f != C) f->FActiveControl = C;
}

namespace {
void OnFocusChanged(TWinControl* C) {
    FormFocusChanged(C);
}

void OnControlDestroyed(TControl* C) {
    if (GHint.Control == C) {
        HideHintWindow();
        GHint.Control = nullptr;
    }
    if (GHint.Window == C) GHint.Window = nullptr;
    TScreen* s = ScreenObject();
    for (Integer i = 0; i < s->FormCount(); ++i) {
        TCustomForm* f = s->Forms(i);
        if (f->ActiveControl() == C) f->SetActiveControl(nullptr);
    }
}
} // namespace

TCustomForm* ApplicationMainForm() {
    return GMainForm;
}
void SetApplicationMainForm(TCustomForm* Form) {
    GMainForm = Form;
}
bool ApplicationMainFormOnTaskbar() {
    return GMainFormOnTaskbar;
}
void SetApplicationMainFormOnTaskbar(bool v) {
    GMainFormOnTaskbar = v;
}
THintSettings& ApplicationHintSettings() {
    return GHintSettings;
}
void SetHintWindowClass(THintWindowClass Factory) {
    GHintFactory = std::move(Factory);
    if (GHint.Window) {
        HideHintWindow();
        delete GHint.Window;
        GHint.Window = nullptr;
    }
}
THintWindow* ApplicationHintWindow() {
    return GHint.Showing ? GHint.Window : nullptr;
}
void ApplicationCancelHint() {
    HideHintWindow();
    if (GHint.TimerWnd) KillTimer(GHint.TimerWnd, HintShowTimer);
    GHint.Control = nullptr;
}
void ApplicationActivateHint(const TPoint& CursorPos) {
    GHint.LastPos = CursorPos;
    TControl* under = MouseControl();
    GHint.Control = HintControlFor(under);
    HideHintWindow();
    ShowHintNow();
}
TNotifyEvent& ApplicationOnDeactivate() {
    return GOnAppDeactivate;
}
TNotifyEvent& ApplicationOnActivate() {
    return GOnAppActivate;
}

TComponent* ApplicationOwner() {
    return Application;
}

void RegisterCreatedForm(TCustomForm* Form) {
    if (!GMainForm) GMainForm = Form;
    Form->AfterConstruction();
}

void ApplicationDestroyForms() {
    TComponent* owner = ApplicationOwner();
    if (!owner) return;
    std::vector<TCustomForm*> forms;
    for (Integer i = owner->ComponentCount() - 1; i >= 0; --i)
        if (auto* f = dynamic_cast<TCustomForm*>(owner->Components(i))) forms.push_back(f);
    for (TCustomForm* f : forms) {
        f->BeforeDestruction();
        delete f;
    }
}

Integer ApplicationMessageBox(const String& Text, const String& Caption, UINT Flags) {
    TDialogParams params;
    params.Text = Text;
    params.Title = Caption.empty() ? DialogApplicationTitle() : Caption;
    HWND a = GetActiveWindow();
    params.Owner = a ? uintptr_t(a) : 0;
    switch (Flags & 0xF0) {
    case MB_ICONERROR:
        params.Kind = TDialogKind::dkError;
        break;
    case MB_ICONQUESTION:
        params.Kind = TDialogKind::dkConfirmation;
        break;
    case MB_ICONWARNING:
        params.Kind = TDialogKind::dkWarning;
        break;
    default:
        params.Kind = TDialogKind::dkInformation;
        break;
    }
    using B = TDialogButtonParams;
    switch (Flags & 0xF) {
    case MB_OKCANCEL:
        params.Buttons = {B{"OK", mrOk, true, false}, B{"Cancel", mrCancel, false, true}};
        break;
    case MB_ABORTRETRYIGNORE:
        params.Buttons = {B{"Abort", mrAbort, true, false}, B{"Retry", mrRetry, false, false},
                          B{"Ignore", mrIgnore, false, true}};
        break;
    case MB_YESNOCANCEL:
        params.Buttons = {B{"Yes", mrYes, true, false}, B{"No", mrNo, false, false},
                          B{"Cancel", mrCancel, false, true}};
        break;
    case MB_YESNO:
        params.Buttons = {B{"Yes", mrYes, true, false}, B{"No", mrNo, false, true}};
        break;
    case MB_RETRYCANCEL:
        params.Buttons = {B{"Retry", mrRetry, true, false}, B{"Cancel", mrCancel, false, true}};
        break;
    default:
        params.Buttons = {B{"OK", mrOk, true, true}};
        break;
    }
    return ShowMessageBox(params);
}

void ApplicationShowException(const std::exception_ptr& E) {
    String msg = "Unknown error";
    try {
        if (E) std::rethrow_exception(E);
    } catch (const std::exception& e) {
        msg = e.what();
    } catch (...) {
    }
    ApplicationMessageBox(msg, DialogApplicationTitle(), MB_OK | MB_ICONERROR);
}

TCustomForm* GetParentForm(TControl* Control, bool TopForm) {
    TControl* c = Control;
    TCustomForm* found = nullptr;
    while (c) {
        if (auto* f = dynamic_cast<TCustomForm*>(c)) {
            found = f;
            if (!TopForm) return f;
        }
        c = c->Parent();
    }
    return found;
}

// ---- TCustomForm --------------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
    InstallFormHooks();
    FVisible = false;
    FParentFont = false;
    FParentColor = false;
    FParentShowHint = false;
    FWidth = 320;
    FHeight = 240;
    FControlStyle =
        TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    ScreenObject()->AddForm(this);
}

void TCustomForm::BeforeDestruction() {
    if (FBeforeDestructionDone) return;
    FBeforeDestructionDone = true;
    if (OnDestroy) {
        TNotifyEvent e = std::move(OnDestroy);
        OnDestroy = nullptr;
        try {
            e(this);
        } catch (...) {
            if (Application) Application->HandleException(this);
        }
    }
    DestroyComponents();
}

TCustomForm::~TCustomForm() {
    FDestroyingForm = true;
    BeforeDestruction();
    DestroyAccessible();
    if (GMainForm == this) GMainForm = nullptr;
    ScreenObject()->RemoveForm(this);
    FCanvas.Release(FHandle);
}

void TCustomForm::AfterConstruction() {
    if (FCreated) return;
    FCreated = true;
    // A form laid out at one density shows at the screen's.
    Integer ppi = ScreenObject()->PixelsPerInch();
    if (FScaled && !IsDesigning() && ppi != FPixelsPerInch && FPixelsPerInch > 0) {
        ScaleBy(ppi, FPixelsPerInch);
        FPixelsPerInch = ppi;
    }
    if (OnCreate) OnCreate(this);
}

void TCustomForm::ScaleBy(Integer M, Integer D) {
    if (M == D || D == 0) return;
    DisableAlign();
    std::function<void(TControl*, bool)> scale = [&](TControl* c, bool isForm) {
        if (!c->ParentFont() || isForm) {
            TFont& f = *c->Font();
            f.SetHeight(MulDivRound(f.Height(), M, D));
        }
        TSizeConstraints& k = c->Constraints();
        auto kOnChange = std::move(k.OnChange);
        k.OnChange = nullptr;
        k.SetMinWidth(MulDivRound(k.MinWidth(), M, D));
        k.SetMinHeight(MulDivRound(k.MinHeight(), M, D));
        k.SetMaxWidth(MulDivRound(k.MaxWidth(), M, D));
        k.SetMaxHeight(MulDivRound(k.MaxHeight(), M, D));
        k.OnChange = std::move(kOnChange);
        if (isForm) {
            TRect cr = c->ClientRect();
            c->SetClientSize(MulDivRound(cr.Width(), M, D), MulDivRound(cr.Height(), M, D));
        } else {
            c->SetBounds(MulDivRound(c->Left(), M, D), MulDivRound(c->Top(), M, D),
                         MulDivRound(c->Width(), M, D), MulDivRound(c->Height(), M, D));
        }
        if (auto* w = dynamic_cast<TWinControl*>(c))
            for (Integer i = 0; i < w->ControlCount(); ++i)
                scale(w->Controls(i), false);
    };
    scale(this, true);
    EnableAlign();
    Realign();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle v) {
    if (v == FBorderStyle) return;
    FBorderStyle = v;
    UpdateWindowStyles();
}

void TCustomForm::SetBorderIcons(TBorderIcons v) {
    if (v == FBorderIcons) return;
    FBorderIcons = v;
    UpdateWindowStyles();
}

void TCustomForm::SetFormStyle(TFormStyle v) {
    if (v == FFormStyle) return;
    FFormStyle = v;
    if (FHandle)
        SetWindowPos(FHandle, v == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TCustomForm::UpdateWindowStyles() {
    if (!FHandle) return;
    TCreateParams p;
    CreateParams(p);
    TRect cr = ClientRect();
    DWORD keep = GetWindowLong(FHandle, GWL_STYLE) & (WS_VISIBLE | WS_DISABLED);
    SetWindowLong(FHandle, GWL_STYLE, (p.Style & ~WS_VISIBLE) | keep);
    SetWindowLong(FHandle, GWL_EXSTYLE, p.ExStyle);
    // The client area keeps its size; the frame around it changes.
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    SetClientSize(cr.Width(), cr.Height());
}

TWindowState TCustomForm::WindowState() const {
    if (FHandle) {
        if (IsIconic(FHandle)) return wsMinimized;
        if (IsZoomed(FHandle)) return wsMaximized;
        return wsNormal;
    }
    return FWindowState;
}

void TCustomForm::SetWindowState(TWindowState v) {
    FWindowState = v;
    if (!FHandle || !FShowing) return;
    static const Integer cmd[] = {SW_RESTORE, SW_MINIMIZE, SW_SHOWMAXIMIZED};
    if (v == wsNormal && !IsIconic(FHandle) && !IsZoomed(FHandle)) return;
    ShowWindow(FHandle, cmd[v]);
}

void TCustomForm::SetAlphaBlend(bool v) {
    if (v == FAlphaBlend) return;
    FAlphaBlend = v;
    if (!FHandle) return;
    DWORD ex = GetWindowLong(FHandle, GWL_EXSTYLE);
    SetWindowLong(FHandle, GWL_EXSTYLE, v ? (ex | WS_EX_LAYERED) : (ex & ~WS_EX_LAYERED));
    if (v) SetLayeredWindowAttributes(FHandle, 0, FAlphaBlendValue, LWA_ALPHA);
}

void TCustomForm::SetAlphaBlendValue(Byte v) {
    FAlphaBlendValue = v;
    if (FHandle && FAlphaBlend) SetLayeredWindowAttributes(FHandle, 0, v, LWA_ALPHA);
}

void TCustomForm::SetActiveControl(TWinControl* C) {
    if (C == FActiveControl) return;
    if (C && (C == this || !ContainsControl(C))) throw EInvalidOperation("Invalid active control");
    FActiveControl = C;
    if (C && FActive && C->CanFocus()) ::SetFocus(C->Handle());
}

void TCustomForm::CreateParams(TCreateParams& P) {
    P.Caption = FText;
    P.X = FLeft;
    P.Y = FTop;
    P.Width = FWidth;
    P.Height = FHeight;
    // Child windows keep their pixels while only the form repaints.
    P.Style = WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    P.ExStyle = 0;
    P.WindowClassStyle = CS_DBLCLKS;
    bool hasMinMax = false;
    switch (FBorderStyle) {
    case bsNone:
        P.Style |= WS_POPUP;
        break;
    case bsSingle:
        P.Style |= WS_CAPTION;
        hasMinMax = true;
        break;
    case bsSizeable:
        P.Style |= WS_CAPTION | WS_THICKFRAME;
        hasMinMax = true;
        break;
    case bsDialog:
        P.Style |= WS_POPUP | WS_CAPTION;
        P.ExStyle |= WS_EX_DLGMODALFRAME;
        break;
    case bsToolWindow:
        P.Style |= WS_CAPTION;
        P.ExStyle |= WS_EX_TOOLWINDOW;
        break;
    case bsSizeToolWin:
        P.Style |= WS_CAPTION | WS_THICKFRAME;
        P.ExStyle |= WS_EX_TOOLWINDOW;
        break;
    }
    if (FBorderStyle != bsNone && FBorderIcons.Contains(biSystemMenu)) {
        P.Style |= WS_SYSMENU;
        if (hasMinMax) {
            if (FBorderIcons.Contains(biMinimize)) P.Style |= WS_MINIMIZEBOX;
            if (FBorderIcons.Contains(biMaximize)) P.Style |= WS_MAXIMIZEBOX;
        }
    }
    if (!FEnabled) P.Style |= WS_DISABLED;
    if (FFormStyle == fsStayOnTop) P.ExStyle |= WS_EX_TOPMOST;
    if (FAlphaBlend) P.ExStyle |= WS_EX_LAYERED;
    // Owned by the form that owns us, else by the main form; the main form owns the taskbar
    // button when MainFormOnTaskbar is set.
    P.WndParent = nullptr;
    if (auto* of = dynamic_cast<TCustomForm*>(Owner()); of && of != this && of->HandleAllocated())
        P.WndParent = of->FHandle;
    else if (GMainForm && GMainForm != this && GMainForm->HandleAllocated())
        P.WndParent = GMainForm->FHandle;
    if (GMainForm == this && GMainFormOnTaskbar) P.ExStyle |= WS_EX_APPWINDOW;
    // Docked into a control: a child window of it, the frame styles kept.
    if (FParent) {
        P.Style = (P.Style & ~WS_POPUP) | WS_CHILD;
        P.ExStyle &= ~(WS_EX_APPWINDOW | WS_EX_TOPMOST);
        P.WndParent = FParent->Handle();
    }
}

void TCustomForm::PlaceOnFirstShow() {
    TRect area;
    switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter: {
        TMonitor* m = ScreenObject()->PrimaryMonitor();
        area = m ? m->BoundsRect() : Rect(0, 0, ScreenObject()->Width(), ScreenObject()->Height());
        break;
    }
    case poMainFormCenter:
    case poOwnerFormCenter: {
        TCustomForm* ref = FPosition == poOwnerFormCenter ? dynamic_cast<TCustomForm*>(Owner()) : GMainForm;
        if (!ref || ref == this) ref = GMainForm != this ? GMainForm : nullptr;
        if (ref)
            area = ref->BoundsRect();
        else
            area = ScreenObject()->PrimaryMonitor()->BoundsRect();
        break;
    }
    default:
        return;
    }
    SetBounds(area.Left + (area.Width() - FWidth) / 2, area.Top + (area.Height() - FHeight) / 2, FWidth,
              FHeight);
}

void TCustomForm::SetVisible(bool v) {
    if (v) AfterConstruction();
    TWinControl::SetVisible(v);
}

void TCustomForm::Show() {
    SetVisible(true);
    BringToFront();
    // The activation came while the form's controls were still hidden: the active control takes
    // the focus now that they show.
    if (FActive && FActiveControl && FActiveControl->CanFocus() && !FActiveControl->Focused())
        ::SetFocus(FActiveControl->Handle());
}

void TCustomForm::BringToFront() {
    if (FHandle && FShowing) {
        if (GetWindowLong(FHandle, GWL_EXSTYLE) & WS_EX_NOACTIVATE)
            BringWindowToTop(FHandle);
        else
            SetActiveWindow(FHandle);
    }
}

void TCustomForm::DoShow() {
    if (OnShow) OnShow(this);
}
void TCustomForm::DoHide() {
    if (OnHide) OnHide(this);
}

void TCustomForm::CMShowingChanged(TMessage& M) {
    if (FShowing) {
        if (!FShownOnce) {
            FShownOnce = true;
            PlaceOnFirstShow();
        }
        DoShow();
        if (!FShowing || !FHandle) return;
        if (IsWindowVisible(FHandle)) return; // shown already (without activation, by its owner)
        DWORD ex = GetWindowLong(FHandle, GWL_EXSTYLE);
        Integer cmd = (ex & WS_EX_NOACTIVATE) ? SW_SHOWNA : SW_SHOWNORMAL;
        if (FWindowState == wsMaximized)
            cmd = SW_SHOWMAXIMIZED;
        else if (FWindowState == wsMinimized)
            cmd = SW_SHOWMINIMIZED;
        ShowWindow(FHandle, cmd);
    } else {
        DoHide();
        if (FHandle) ShowWindow(FHandle, SW_HIDE);
    }
}

bool TCustomForm::CloseQuery() {
    bool can = true;
    if (OnCloseQuery) OnCloseQuery(this, can);
    return can;
}

void TCustomForm::DoClose(TCloseAction& Action) {
    if (OnClose) OnClose(this, Action);
}

void TCustomForm::Close() {
    if (FModal) {
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = GMainForm == this ? caFree : caHide;
    DoClose(action);
    if (action == caNone) return;
    if (GMainForm == this) {
        if (Application)
            Application->Terminate();
        else
            Hide();
    } else if (action == caHide) {
        Hide();
    } else if (action == caMinimize) {
        SetWindowState(wsMinimized);
    } else {
        Release();
    }
}

TModalResult TCustomForm::ShowModal() {
    AfterConstruction();
    if (FVisible || !FEnabled || FModal) throw EInvalidOperation("Cannot make a visible window modal");
    if (!Application) throw EInvalidOperation("No application to run a modal loop");
    HWND before = GetActiveWindow();
    std::vector<HWND> disabled;
    for (HWND h : GetTopLevelWindows())
        if (IsWindowVisible(h) && IsWindowEnabled(h) && (!FHandle || h != FHandle)) {
            EnableWindow(h, false);
            disabled.push_back(h);
        }
    FModal = true;
    FModalResult = mrNone;
    auto restore = [&] {
        for (HWND h : disabled)
            if (IsWindow(h)) EnableWindow(h, true);
        FModal = false;
    };
    try {
        Show();
        while (true) {
            Application->HandleMessage();
            if (Application->Terminated()) FModalResult = mrCancel;
            if (FModalResult != mrNone) {
                // The close may still be refused, or turned into nothing by OnClose.
                if (Application->Terminated() || CloseQuery()) {
                    TCloseAction a = caHide;
                    DoClose(a);
                    if (a != caNone || Application->Terminated()) break;
                }
                FModalResult = mrNone;
            }
        }
        TModalResult r = FModalResult;
        restore();
        Hide();
        if (before && IsWindow(before)) SetActiveWindow(before);
        return r;
    } catch (...) {
        restore();
        throw;
    }
}

void TCustomForm::Release() {
    if (FHandle)
        PostMessage(FHandle, CM_RELEASE, 0, 0);
    else
        delete this;
}

TCanvas* TCustomForm::Canvas() {
    return FCanvas.Get(FHandle, [this] { return Handle(); });
}

void TCustomForm::PaintWindow(HDC DC) {
    FCanvas.Paint(FHandle, DC, [this] { Paint(); });
}

void TCustomForm::Paint() {
    if (OnPaint) OnPaint(this);
}

void TCustomForm::Activate() {
    if (OnActivate) OnActivate(this);
}
void TCustomForm::Deactivate() {
    if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::WndProc(TMessage& M) {
    switch (M.Msg) {
    case WM_CLOSE:
        Close();
        return;
    case WM_ACTIVATE: {
        bool active = LOWORD(M.WParam) != WA_INACTIVE;
        bool was = FActive;
        FActive = active;
        // Before the focus moves in: a screen reader follows the focus of the active window only.
        if (active != was) NotifyControlAccEvent(this, active ? aeForeground : aeStateChange);
        if (active) {
            if (FActiveControl && FActiveControl->CanFocus())
                ::SetFocus(FActiveControl->Handle());
            else
                DefaultHandler(M);
            if (!was) Activate();
        } else if (was) {
            Deactivate();
        }
        TScreen* s = ScreenObject();
        if (s->OnActiveFormChange) s->OnActiveFormChange(s);
        return;
    }
    case WM_ACTIVATEAPP: {
        bool a = M.WParam != 0;
        DefaultHandler(M);
        if (a != GAppEventActive) {
            GAppEventActive = a;
            if (!a) ApplicationCancelHint();
            TNotifyEvent& e = a ? GOnAppActivate : GOnAppDeactivate;
            if (e) e(Application);
            if (Application) {
                TNotifyEvent& ae = a ? Application->OnActivate : Application->OnDeactivate;
                if (ae) ae(Application);
            }
        }
        return;
    }
    case WM_GETMINMAXINFO: {
        DefaultHandler(M);
        if (auto* mm = reinterpret_cast<TMinMaxInfo*>(M.LParam)) {
            const TSizeConstraints& k = *FConstraints;
            if (k.MinWidth() > 0) mm->ptMinTrackSize.X = k.MinWidth();
            if (k.MinHeight() > 0) mm->ptMinTrackSize.Y = k.MinHeight();
            if (k.MaxWidth() > 0) {
                mm->ptMaxTrackSize.X = k.MaxWidth();
                mm->ptMaxSize.X = std::min(mm->ptMaxSize.X, k.MaxWidth());
            }
            if (k.MaxHeight() > 0) {
                mm->ptMaxTrackSize.Y = k.MaxHeight();
                mm->ptMaxSize.Y = std::min(mm->ptMaxSize.Y, k.MaxHeight());
            }
        }
        return;
    }
    case WM_DPICHANGED: {
        Integer dpi = HIWORD(M.WParam);
        if (FScaled && dpi > 0 && dpi != FPixelsPerInch) {
            ScaleBy(dpi, FPixelsPerInch);
            FPixelsPerInch = dpi;
        }
        M.Result = 0;
        return;
    }
    case CM_RELEASE:
        BeforeDestruction();
        delete this;
        return;
    default:
        break;
    }
    TWinControl::WndProc(M);
}

// ---- THintWindow --------------------------------------------------------------------------------

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
    FColor = clInfoBk;
    FParentFont = false;
    FFont->SetColor(clInfoText);
    FControlStyle.Include(csOpaque);
}

void THintWindow::CreateParams(TCreateParams& P) {
    P.Caption = FText;
    P.Style = WS_POPUP | WS_BORDER;
    P.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    P.X = FLeft;
    P.Y = FTop;
    P.Width = FWidth;
    P.Height = FHeight;
    P.WndParent = (GMainForm && GMainForm->HandleAllocated()) ? GMainForm->Handle() : nullptr;
}

TRect THintWindow::CalcHintRect(Integer MaxWidth, const String& AHint) {
    TBitmap32 scratch;
    scratch.SetSize(1, 1);
    TCanvas& c = scratch.Canvas();
    c.SetFont(*FFont);
    TRect r = Rect(0, 0, std::max(1, MaxWidth), 0);
    c.DrawText(r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX, AHint);
    r.Right += 6 + 2;
    r.Bottom += 2 + 2;
    return r;
}

void THintWindow::ActivateHint(const TRect& R, const String& AHint) {
    FText = AHint;
    TRect r = R;
    // Keep it on the monitor the pointer is on.
    TMonitorInfo mi;
    if (GetMonitorInfo(::MonitorFromPoint(R.TopLeft()), mi)) {
        if (r.Right > mi.rcWork.Right) OffsetRect(r, mi.rcWork.Right - r.Right, 0);
        if (r.Left < mi.rcWork.Left) OffsetRect(r, mi.rcWork.Left - r.Left, 0);
        if (r.Bottom > mi.rcWork.Bottom) OffsetRect(r, 0, mi.rcWork.Bottom - r.Bottom);
        if (r.Top < mi.rcWork.Top) OffsetRect(r, 0, mi.rcWork.Top - r.Top);
    }
    HWND h = Handle();
    FLeft = r.Left;
    FTop = r.Top;
    FWidth = r.Width();
    FHeight = r.Height();
    SetWindowPos(h, HWND_TOPMOST, r.Left, r.Top, r.Width(), r.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
    InvalidateRect(h, nullptr, true);
}

void THintWindow::ReleaseHandle() {
    if (FHandle) ShowWindow(FHandle, SW_HIDE);
}

bool THintWindow::IsHintShowing() const {
    return FHandle && IsWindowVisible(FHandle);
}

void THintWindow::Paint() {
    TCanvas* c = Canvas();
    if (!c) return;
    TRect r = ClientRect();
    c->Brush().SetColor(FColor);
    c->FillRect(r);
    c->SetFont(*FFont);
    TRect t = r;
    InflateRect(t, -2, -1);
    t.Left += 2;
    c->DrawText(t, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX, FText);
}

void THintWindow::WndProc(TMessage& M) {
    switch (M.Msg) {
    case WM_MOUSEACTIVATE:
        M.Result = MA_NOACTIVATE;
        return;
    case WM_NCHITTEST:
        M.Result = HTTRANSPARENT;
        return;
    case WM_NCPAINT: {
        HDC dc = GetWindowDC(FHandle);
        if (dc) {
            dc->Brush().SetColor(clWindowFrame);
            TRect r = Bounds(0, 0, FWidth, FHeight);
            dc->FrameRect(r);
            ReleaseDC(FHandle, dc);
        }
        return;
    }
    default:
        TCustomControl::WndProc(M);
    }
}

// ---- TScreen ------------------------------------------------------------------------------------

TRect TMonitor::BoundsRect() const {
    TMonitorInfo mi;
    return GetMonitorInfo(FHandle, mi) ? mi.rcMonitor : TRect{};
}
TRect TMonitor::WorkareaRect() const {
    TMonitorInfo mi;
    return GetMonitorInfo(FHandle, mi) ? mi.rcWork : TRect{};
}
bool TMonitor::Primary() const {
    TMonitorInfo mi;
    return GetMonitorInfo(FHandle, mi) && mi.Primary;
}
Integer TMonitor::PixelsPerInch() const {
    TMonitorInfo mi;
    return GetMonitorInfo(FHandle, mi) ? mi.PixelsPerInch : 96;
}

TScreen* ScreenObject() {
    static TScreen* screen = new TScreen(nullptr);
    return screen;
}

// Made at start-up, so Screen is usable before any form exists.
TScreen* Screen = ScreenObject();

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}
TScreen::~TScreen() = default;

Integer TScreen::Width() const {
    return GetSystemMetrics(SM_CXSCREEN);
}
Integer TScreen::Height() const {
    return GetSystemMetrics(SM_CYSCREEN);
}

TRect TScreen::WorkAreaRect() const {
    TRect r;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &r);
    return r;
}

TRect TScreen::DesktopRect() const {
    TRect u;
    for (Integer i = 1; i <= ::MonitorCount(); ++i) {
        TMonitorInfo mi;
        if (GetMonitorInfo(HMONITOR(i), mi)) UnionRect(u, u, mi.rcMonitor);
    }
    return u;
}

Integer TScreen::MonitorCount() const {
    return ::MonitorCount();
}

TMonitor* TScreen::Monitors(Integer Index) {
    Integer n = MonitorCount();
    if (Index < 0 || Index >= n)
        throw EListError("Monitor index out of bounds (" + std::to_string(Index) + ")");
    while (Integer(FMonitors.size()) < n) {
        auto m = std::make_unique<TMonitor>();
        m->FHandle = HMONITOR(FMonitors.size() + 1);
        FMonitors.push_back(std::move(m));
    }
    return FMonitors[size_t(Index)].get();
}

TMonitor* TScreen::PrimaryMonitor() {
    for (Integer i = 0; i < MonitorCount(); ++i)
        if (Monitors(i)->Primary()) return Monitors(i);
    return MonitorCount() > 0 ? Monitors(0) : nullptr;
}

TMonitor* TScreen::MonitorFromPoint(const TPoint& P) {
    return Monitors(Integer(::MonitorFromPoint(P)) - 1);
}
TMonitor* TScreen::MonitorFromRect(const TRect& R) {
    return Monitors(Integer(::MonitorFromRect(R)) - 1);
}
TMonitor* TScreen::MonitorFromWindow(HWND Wnd) {
    return Monitors(Integer(::MonitorFromWindow(Wnd)) - 1);
}

Integer TScreen::PixelsPerInch() const {
    TMonitor* m = const_cast<TScreen*>(this)->PrimaryMonitor();
    return m ? m->PixelsPerInch() : 96;
}

void TScreen::SetCursor(TCursor v) {
    if (v == FCursor) return;
    FCursor = v;
    SetScreenCursorOverride(v);
    if (v != crDefault)
        ::SetCursor(LoadCursor(v));
    else if (TControl* c = MouseControl(); c && c->Cursor() != crDefault)
        ::SetCursor(LoadCursor(c->Cursor()));
    else
        ::SetCursor(LoadCursor(crArrow));
}

TCustomForm* TScreen::ActiveForm() const {
    HWND a = GetActiveWindow();
    return a ? dynamic_cast<TCustomForm*>(TWinControl::FindControl(a)) : nullptr;
}

TWinControl* TScreen::ActiveControl() const {
    HWND f = GetFocus();
    return f ? TWinControl::FindControl(f) : nullptr;
}

void TScreen::AddForm(TCustomForm* F) {
    FForms.push_back(F);
}
void TScreen::RemoveForm(TCustomForm* F) {
    FForms.erase(std::remove(FForms.begin(), FForms.end(), F), FForms.end());
}
