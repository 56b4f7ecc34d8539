#include "platform/ui/Controls.h"

#include "platform/gfx/StateSavers.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlAccessible.h"

#include <algorithm>

namespace {
TControl* GCaptureControl = nullptr;
TControl* GMouseControl = nullptr;
TControlMouseHook GControlHook;
std::function<void(TWinControl*)> GFocusHook;
std::function<void(TControl*)> GDestroyHook;

void OnPointer(HWND Under, TPoint Screen, bool Press) {
    TControl* c = TWinControl::FindControl(Under);
    if (TWinControl* wc = static_cast<TWinControl*>(c)) {
        TPoint p = wc->ScreenToClient(Screen);
        if (TControl* g = wc->ControlAtPos(p, false, false)) c = g;
    }
    if (c != GMouseControl) {
        TControl* old = GMouseControl;
        GMouseControl = c;
        if (old) old->Perform(CM_MOUSELEAVE, 0, 0);
        if (c && GMouseControl == c) c->Perform(CM_MOUSEENTER, 0, 0);
    }
    if (GControlHook) GControlHook(GMouseControl, Screen, Press);
}

bool OnKey(HWND Target, UINT Msg, WPARAM WParam, LPARAM LParam) {
    TWinControl* c = TWinControl::FindControl(Target);
    if (!c) return false;
    UINT cn = 0;
    switch (Msg) {
    case WM_KEYDOWN:
        cn = CN_KEYDOWN;
        break;
    case WM_SYSKEYDOWN:
        cn = CN_SYSKEYDOWN;
        break;
    case WM_KEYUP:
        cn = CN_KEYUP;
        break;
    case WM_CHAR:
        cn = CN_CHAR;
        break;
    default:
        return false;
    }
    return c->Perform(cn, WParam, LParam) != 0;
}

void EnsureHooks() {
    static bool done = false;
    if (done) return;
    done = true;
    SetMouseTrackHook(OnPointer);
    SetKeyPreviewHook(OnKey);
}

bool IsMouseMsg(UINT m) {
    return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST && m != WM_MOUSEWHEEL && m != WM_MOUSEHWHEEL;
}

void HandleError(TObject* Sender) {
    if (Application)
        Application->HandleException(Sender);
    else
        throw;
}
} // namespace

TControl* GetCaptureControl() {
    return GCaptureControl;
}

void SetCaptureControl(TControl* Control) {
    if (!Control) {
        GCaptureControl = nullptr;
        ReleaseCapture();
        return;
    }
    HWND h = nullptr;
    if (auto* wc = dynamic_cast<TWinControl*>(Control))
        h = wc->Handle();
    else if (Control->Parent())
        h = Control->Parent()->Handle();
    if (!h) return;
    SetCapture(h);
    GCaptureControl = Control;
}

TControl* MouseControl() {
    return GMouseControl;
}
void SetControlMouseHook(TControlMouseHook Hook) {
    GControlHook = std::move(Hook);
}
void SetFocusChangeHook(std::function<void(TWinControl*)> Hook) {
    GFocusHook = std::move(Hook);
}
void SetControlDestroyHook(std::function<void(TControl*)> Hook) {
    GDestroyHook = std::move(Hook);
}

TShiftState KeysToShiftState(WPARAM Keys) {
    TShiftState s = 0;
    if (Keys & MK_SHIFT) s |= ssShift;
    if (Keys & MK_CONTROL) s |= ssCtrl;
    if (Keys & MK_LBUTTON) s |= ssLeft;
    if (Keys & MK_RBUTTON) s |= ssRight;
    if (Keys & MK_MBUTTON) s |= ssMiddle;
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
}

TShiftState KeyDataToShiftState(LPARAM KeyData) {
    TShiftState s = 0;
    if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
    if (KeyData & (LPARAM(1) << 29)) s |= ssAlt;
    return s;
}

void TPadding::SetBounds(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom) {
    if (ALeft == FLeft && ATop == FTop && ARight == FRight && ABottom == FBottom) return;
    FLeft = ALeft, FTop = ATop, FRight = ARight, FBottom = ABottom;
    if (OnChange) OnChange();
}

void TSizeConstraints::Apply(Integer& W, Integer& H) const {
    if (FMinWidth > 0 && W < FMinWidth) W = FMinWidth;
    if (FMaxWidth > 0 && W > FMaxWidth) W = FMaxWidth;
    if (FMinHeight > 0 && H < FMinHeight) H = FMinHeight;
    if (FMaxHeight > 0 && H > FMaxHeight) H = FMaxHeight;
}

// ---- TControl -----------------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), FConstraints(std::make_unique<TSizeConstraints>()),
      FFont(std::make_unique<TFont>()) {
    EnsureHooks();
    WindowProc = [this](TMessage& m) { WndProc(m); };
    FFont->OnChange = [this](TObject*) { FontChanged(); };
    FConstraints->OnChange = [this] { SetBounds(FLeft, FTop, FWidth, FHeight); };
}

TControl::~TControl() {
    DestroyAccessible();
    if (GDestroyHook) GDestroyHook(this);
    if (GMouseControl == this) GMouseControl = nullptr;
    if (GCaptureControl == this) {
        GCaptureControl = nullptr;
        ReleaseCapture();
    }
    if (FParent) FParent->RemoveControl(this);
    FFont->OnChange = nullptr;
}

void TControl::SetParent(TWinControl* AParent) {
    if (AParent == FParent) return;
    if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
    if (FParent) FParent->RemoveControl(this);
    if (AParent) AParent->InsertControl(this);
}

void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
    FConstraints->Apply(AWidth, AHeight);
    AWidth = std::max(0, AWidth);
    AHeight = std::max(0, AHeight);
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    bool sized = AWidth != FWidth || AHeight != FHeight;
    Invalidate();
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    Invalidate();
    UpdateAnchorRules();
    RequestAlign();
    if (sized) Resize();
}

TRect TControl::ClientRect() const {
    return Bounds(0, 0, FWidth, FHeight);
}

void TControl::SetClientSize(Integer W, Integer H) {
    TRect c = ClientRect();
    SetBounds(FLeft, FTop, FWidth - c.Width() + W, FHeight - c.Height() + H);
}

TPoint TControl::ClientOrigin() const {
    if (!FParent) return {FLeft, FTop};
    TPoint o = FParent->ClientOrigin();
    return {o.X + FLeft, o.Y + FTop};
}

TPoint TControl::ClientToScreen(const TPoint& P) const {
    TPoint o = ClientOrigin();
    return {P.X + o.X, P.Y + o.Y};
}

TPoint TControl::ScreenToClient(const TPoint& P) const {
    TPoint o = ClientOrigin();
    return {P.X - o.X, P.Y - o.Y};
}

TPoint TControl::ClientToParent(const TPoint& P, TWinControl* AParent) const {
    if (!AParent) AParent = FParent;
    if (!AParent) return P;
    TPoint s = ClientToScreen(P);
    return AParent->ScreenToClient(s);
}

TPoint TControl::ParentToClient(const TPoint& P, TWinControl* AParent) const {
    if (!AParent) AParent = FParent;
    if (!AParent) return P;
    return ScreenToClient(AParent->ClientToScreen(P));
}

void TControl::SetAlign(TAlign v) {
    if (v == FAlign) return;
    FAlign = v;
    if (v != alNone && v != alCustom) FAnchors = TAnchors{akLeft, akTop};
    RequestAlign();
}

void TControl::SetAnchors(TAnchors v) {
    if (v == FAnchors) return;
    FAnchors = v;
    UpdateAnchorRules();
}

void TControl::UpdateAnchorRules() {
    if (!FParent || FParent->ControlState().Contains(csAligning)) return;
    TRect pc = FParent->ClientRect();
    FOriginalParentSize = {pc.Width(), pc.Height()};
    FAnchorRules = {pc.Width() - (FLeft + FWidth), pc.Height() - (FTop + FHeight)};
}

void TControl::RequestAlign() {
    if (FParent) FParent->Realign();
}

void TControl::SetVisible(bool v) {
    if (v == FVisible) return;
    if (!v) Invalidate();
    FVisible = v;
    Perform(CM_VISIBLECHANGED, v ? 1 : 0, 0);
    RequestAlign();
    NotifyControlAccEvent(this, v ? aeShow : aeHide);
}

bool TControl::IsShowing() const {
    return FVisible && FParent && FParent->IsShowing();
}

void TControl::SetEnabled(bool v) {
    if (v == FEnabled) return;
    FEnabled = v;
    Perform(CM_ENABLEDCHANGED, 0, 0);
    NotifyControlAccEvent(this, aeStateChange);
}

void TControl::SetColor(TColor v) {
    if (v == FColor && !FParentColor) return;
    FColor = v;
    FParentColor = false;
    Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool v) {
    if (v == FParentColor) return;
    FParentColor = v;
    if (v && FParent) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::FontChanged() {
    if (FUpdatingFont) return;
    FParentFont = false;
    Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool v) {
    if (v == FParentFont) return;
    FParentFont = v;
    if (v && FParent) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor v) {
    if (v == FCursor) return;
    FCursor = v;
    Perform(CM_CURSORCHANGED, 0, 0);
    if (GMouseControl == this && !GetCapture()) ::SetCursor(LoadCursor(v));
}

void TControl::SetShowHint(bool v) {
    FShowHint = v;
    FParentShowHint = false;
}

void TControl::SetParentShowHint(bool v) {
    if (v == FParentShowHint) return;
    FParentShowHint = v;
    if (v && FParent) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

void TControl::SetText(const String& v) {
    if (v == GetText()) return;
    FText = v;
    Perform(CM_TEXTCHANGED, 0, 0);
    NotifyControlAccEvent(this, aeNameChange);
}

void TControl::SetHint(const String& v) {
    if (v == FHint) return;
    FHint = v;
    NotifyControlAccEvent(this, aeDescriptionChange);
}

TAccessible* TControl::Accessible() {
    if (!FAccessibleMade) {
        FAccessibleMade = true;
        FAccessible = CreateAccessible();
    }
    return FAccessible.get();
}

std::unique_ptr<TAccessible> TControl::CreateAccessible() {
    if (auto* F = dynamic_cast<TCustomForm*>(this)) return std::make_unique<TFormAccessible>(F);
    return std::make_unique<TControlAccessible>(this);
}

void TControl::DestroyAccessible() {
    // Made again on a later question only while the control is whole.
    FAccessibleMade = true;
    FAccessible.reset();
}

bool TControl::MouseCapture() const {
    return GCaptureControl == this;
}

void TControl::SetMouseCapture(bool v) {
    if (v == MouseCapture()) return;
    SetCaptureControl(v ? this : nullptr);
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
    TMessage m{Msg, WParam, LParam, 0};
    if (WindowProc)
        WindowProc(m);
    else
        WndProc(m);
    return m.Result;
}

void TControl::DefaultHandler(TMessage& Message) {
    if (Message.Msg == CM_HITTEST) Message.Result = HTCLIENT;
}

void TControl::WMMouse(TMessage& M) {
    UINT msg = M.Msg;
    TPoint p = LParamToPoint(M.LParam);
    TShiftState shift = KeysToShiftState(M.WParam);
    switch (msg) {
    case WM_MOUSEMOVE:
        MouseMove(shift, p.X, p.Y);
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        MouseDown(TMouseButton((msg - WM_LBUTTONDOWN) / 3), shift, p.X, p.Y);
        break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        if (msg == WM_LBUTTONDBLCLK) DblClick();
        MouseDown(TMouseButton((msg - WM_LBUTTONDOWN) / 3), shift | ssDouble, p.X, p.Y);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        if (msg == WM_LBUTTONUP && FControlState.Contains(csClicked)) {
            FControlState.Exclude(csClicked);
            if (ClientRect().Contains(p)) Click();
        }
        MouseUp(TMouseButton((msg - WM_LBUTTONDOWN) / 3), shift, p.X, p.Y);
        break;
    }
    default:
        DefaultHandler(M);
        break;
    }
}

void TControl::WndProc(TMessage& M) {
    UINT& msg = M.Msg;
    if (IsMouseMsg(msg)) {
        if (!FControlStyle.Contains(csDoubleClicks) &&
            (msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK))
            msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
        if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
            if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
            if (FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
        }
        bool releaseAfter = msg == WM_LBUTTONUP && MouseCapture();
        WMMouse(M);
        if (releaseAfter && MouseCapture()) SetMouseCapture(false);
        return;
    }
    switch (msg) {
    case WM_MOUSEWHEEL: {
        TShiftState shift = KeysToShiftState(LOWORD(M.WParam));
        Integer delta = GET_WHEEL_DELTA_WPARAM(M.WParam);
        if (DoMouseWheel(shift, delta, LParamToPoint(M.LParam)))
            M.Result = 1;
        else if (FParent)
            M.Result = FParent->Perform(WM_MOUSEWHEEL, M.WParam, M.LParam);
        break;
    }
    case CM_MOUSEENTER:
        CMMouseEnter(M);
        break;
    case CM_MOUSELEAVE:
        CMMouseLeave(M);
        break;
    case CM_ENABLEDCHANGED:
        CMEnabledChanged(M);
        break;
    case CM_TEXTCHANGED:
        CMTextChanged(M);
        break;
    case CM_FONTCHANGED:
        CMFontChanged(M);
        break;
    case CM_COLORCHANGED:
        CMColorChanged(M);
        break;
    case CM_VISIBLECHANGED:
        CMVisibleChanged(M);
        break;
    case CM_HINTSHOW:
        CMHintShow(M);
        break;
    case CM_PARENTFONTCHANGED:
        CMParentFontChanged(M);
        break;
    case CM_PARENTCOLORCHANGED:
        CMParentColorChanged(M);
        break;
    case CM_PARENTSHOWHINTCHANGED:
        CMParentShowHintChanged(M);
        break;
    case CM_CURSORCHANGED:
        CMCursorChanged(M);
        break;
    default:
        DefaultHandler(M);
        break;
    }
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}
void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}
void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}
bool TControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
    bool handled = false;
    if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    return handled;
}
void TControl::Resize() {
    if (OnResize) OnResize(this);
}

void TControl::Loaded() {
    TComponent::Loaded();
    if (FParentFont && FParent) Perform(CM_PARENTFONTCHANGED, 0, 0);
    RequestAlign();
}

void TControl::CMMouseEnter(TMessage& M) {
    FMouseInClient = true;
    if (OnMouseEnter) OnMouseEnter(this);
}
void TControl::CMMouseLeave(TMessage& M) {
    FMouseInClient = false;
    if (OnMouseLeave) OnMouseLeave(this);
}
void TControl::CMEnabledChanged(TMessage& M) {
    Invalidate();
}
void TControl::CMTextChanged(TMessage& M) {
    Invalidate();
}
void TControl::CMFontChanged(TMessage& M) {
    Invalidate();
}
void TControl::CMColorChanged(TMessage& M) {
    Invalidate();
}
void TControl::CMVisibleChanged(TMessage& M) {
    Invalidate();
}
void TControl::CMHintShow(TMessage& M) {}

void TControl::CMParentFontChanged(TMessage& M) {
    if (!FParentFont || !FParent) return;
    FUpdatingFont = true;
    FFont->Assign(*FParent->Font());
    FUpdatingFont = false;
    Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::CMParentColorChanged(TMessage& M) {
    if (!FParentColor || !FParent) return;
    FColor = FParent->Color();
    Perform(CM_COLORCHANGED, 0, 0);
    FParentColor = true;
}

void TControl::CMParentShowHintChanged(TMessage& M) {
    if (FParentShowHint && FParent) FShowHint = FParent->ShowHint();
}

void TControl::Invalidate() {
    if (FParent && FParent->HandleAllocated() && FVisible) {
        TRect r = BoundsRect();
        InvalidateRect(FParent->Handle(), &r, !FControlStyle.Contains(csOpaque));
    }
}

void TControl::Update() {
    if (FParent) FParent->Update();
}

void TControl::Repaint() {
    Invalidate();
    Update();
}

void TControl::SetZOrder(bool TopMost) {
    if (!FParent) return;
    auto& list = FParent->FControls;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    if (TopMost)
        list.push_back(this);
    else
        list.insert(list.begin(), this);
    Invalidate();
}

// ---- TGraphicControl ----------------------------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}

TGraphicControl::~TGraphicControl() {
    if (FOwnDC && IsWindow(FOwnDCWnd)) ReleaseDC(FOwnDCWnd, FOwnDC);
}

TCanvas* TGraphicControl::Canvas() {
    if (FPaintDC) return FPaintDC;
    if (!FParent) return nullptr;
    HWND h = FParent->Handle();
    if (FOwnDC && IsWindow(FOwnDCWnd)) ReleaseDC(FOwnDCWnd, FOwnDC);
    FOwnDC = GetDC(h);
    FOwnDCWnd = h;
    if (FOwnDC) {
        FOwnDC->MoveOrigin(FLeft, FTop);
        FOwnDC->IntersectClipRect(Bounds(0, 0, FWidth, FHeight));
    }
    return FOwnDC;
}

void TGraphicControl::WndProc(TMessage& M) {
    if (M.Msg == WM_PAINT) {
        FPaintDC = reinterpret_cast<HDC>(M.WParam);
        if (FPaintDC) {
            try {
                Paint();
            } catch (...) {
                FPaintDC = nullptr;
                throw;
            }
        }
        FPaintDC = nullptr;
        return;
    }
    TControl::WndProc(M);
}

// ---- TWinControl --------------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FPadding(std::make_unique<TPadding>()) {
    FPadding->OnChange = [this] { Realign(); };
}

TWinControl::~TWinControl() {
    DestroyAccessible();
    WindowProc = [this](TMessage& m) { TWinControl::WndProc(m); };
    if (FParent) FParent->RemoveControl(this);
    DestroyHandle();
    for (TControl* c : FControls)
        c->FParent = nullptr;
    FControls.clear();
    FTabList.clear();
}

TWinControl* TWinControl::FindControl(HWND Wnd) {
    if (!Wnd || !IsTreeWindow(Wnd)) return nullptr;
    return static_cast<TWinControl*>(GetWindowUserData(Wnd));
}

HWND TWinControl::Handle() {
    if (!FHandle) CreateHandle();
    return FHandle;
}

void TWinControl::CreateParams(TCreateParams& P) {
    P.Caption = FText;
    P.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (FTabStop) P.Style |= WS_TABSTOP;
    if (!FEnabled) P.Style |= WS_DISABLED;
    P.X = FLeft;
    P.Y = FTop;
    P.Width = FWidth;
    P.Height = FHeight;
    P.WndParent = FParent ? FParent->Handle() : nullptr;
    P.WindowClassStyle = CS_VREDRAW | CS_HREDRAW | (FControlStyle.Contains(csDoubleClicks) ? CS_DBLCLKS : 0);
}

void TWinControl::CreateWindowHandle(const TCreateParams& P) {
    FHandle = CreateWindowEx(
        P.ExStyle, P.Caption, P.Style, P.X, P.Y, P.Width, P.Height, P.WndParent,
        [this](TMessage& m) {
            try {
                if (WindowProc)
                    WindowProc(m);
                else
                    WndProc(m);
            } catch (...) {
                HandleError(this);
            }
        },
        nullptr,
        [this, cls = P.WindowClassStyle](HWND h) {
            FHandle = h;
            SetWindowUserData(h, this);
            SetClassStyle(h, cls);
        });
}

void TWinControl::CreateWnd() {
    TCreateParams p;
    CreateParams(p);
    if ((p.Style & WS_CHILD) && !p.WndParent)
        throw EInvalidOperation("Control '" + Name() + "' has no parent window");
    FCreatingHandle = true;
    try {
        CreateWindowHandle(p);
    } catch (...) {
        FCreatingHandle = false;
        throw;
    }
    FCreatingHandle = false;
}

void TWinControl::CreateHandle() {
    if (FHandle) return;
    if (FParent && !FParent->HandleAllocated()) {
        FParent->CreateHandle();
        if (FHandle) return;
    }
    {
        TControlStateSaver creating(this, csCreating);
        CreateWnd();
    }
    if (!FHandle) return;
    UpdateBoundsFromWindow();
    // Window z-order follows the control list.
    for (TControl* c : FControls)
        if (auto* wc = dynamic_cast<TWinControl*>(c)) {
            wc->CreateHandle();
            if (wc->FHandle)
                SetWindowPos(wc->FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    if (FParent) {
        FShowing = false;
        UpdateShowing();
    }
}

void TWinControl::DestroyWnd() {
    if (FHandle) ::DestroyWindow(FHandle);
    FHandle = nullptr;
}

void TWinControl::DestroyHandle() {
    if (!FHandle) return;
    TControlStateSaver destroying(this, csDestroyingHandle);
    for (TControl* c : FControls)
        if (auto* wc = dynamic_cast<TWinControl*>(c)) wc->DestroyHandle();
    DestroyWnd();
    FShowing = false;
}

void TWinControl::RecreateWnd() {
    if (!FHandle) return;
    bool wasShowing = FShowing;
    {
        TControlStateSaver recreating(this, csRecreating);
        DestroyHandle();
        CreateHandle();
    }
    if (wasShowing && !FShowing) UpdateShowing();
    Perform(CM_RECREATEWND, 0, 0);
}

void TWinControl::InsertControl(TControl* C) {
    FControls.push_back(C);
    C->FParent = this;
    auto* wc = dynamic_cast<TWinControl*>(C);
    if (wc) FTabList.push_back(wc);
    if (C->FParentFont) C->Perform(CM_PARENTFONTCHANGED, 0, 0);
    if (C->FParentColor) C->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    if (C->FParentShowHint) C->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    if (wc && FHandle) {
        if (wc->FHandle)
            ::SetParent(wc->FHandle, FHandle);
        else
            wc->CreateHandle();
        wc->UpdateShowing();
    }
    C->UpdateAnchorRules();
    Realign();
    C->Invalidate();
    NotifyControlAccEvent(this, aeReorder);
}

void TWinControl::RemoveControl(TControl* C) {
    auto it = std::find(FControls.begin(), FControls.end(), C);
    if (it == FControls.end()) return;
    C->Invalidate();
    if (GCaptureControl == C) SetCaptureControl(nullptr);
    FControls.erase(it);
    if (auto* wc = dynamic_cast<TWinControl*>(C)) {
        FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), wc), FTabList.end());
        if (!(ComponentState() & csDestroying) || wc->FHandle) wc->DestroyHandle();
    }
    C->FParent = nullptr;
    Realign();
    NotifyControlAccEvent(this, aeReorder);
}

bool TWinControl::ContainsControl(const TControl* C) const {
    for (; C; C = C->Parent())
        if (C == this) return true;
    return false;
}

TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls) const {
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        bool win = dynamic_cast<TWinControl*>(c) != nullptr;
        if (win && !AllowWinControls) continue;
        if (!c->Visible() && !c->IsDesigning()) continue;
        if (!AllowDisabled && !c->Enabled()) continue;
        if (!c->BoundsRect().Contains(Pos)) continue;
        if (c->Perform(CM_HITTEST, 0, PointToLParam({Pos.X - c->Left(), Pos.Y - c->Top()})) == 0) continue;
        return c;
    }
    return nullptr;
}

void TWinControl::UpdateBoundsFromWindow() {
    if (!FHandle) return;
    TRect r = WindowBounds(FHandle);
    bool sized = r.Width() != FWidth || r.Height() != FHeight;
    FLeft = r.Left;
    FTop = r.Top;
    FWidth = r.Width();
    FHeight = r.Height();
    if (sized) UpdateAnchorRules();
}

void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
    FConstraints->Apply(AWidth, AHeight);
    AWidth = std::max(0, AWidth);
    AHeight = std::max(0, AHeight);
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    bool sized = AWidth != FWidth || AHeight != FHeight;
    if (FHandle) {
        // The window's answer is what counts: its handlers may have moved it again meanwhile.
        SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        UpdateBoundsFromWindow();
    } else {
        FLeft = ALeft;
        FTop = ATop;
        FWidth = AWidth;
        FHeight = AHeight;
    }
    UpdateAnchorRules();
    RequestAlign();
    if (sized && !FHandle) {
        Realign();
        Resize();
    }
}

TRect TWinControl::ClientRect() const {
    if (!FHandle && !FParent && TopLevelWindow()) const_cast<TWinControl*>(this)->HandleNeeded();
    if (FHandle) {
        TRect r;
        GetClientRect(FHandle, r);
        return r;
    }
    return Bounds(0, 0, FWidth, FHeight);
}

TPoint TWinControl::ClientOrigin() const {
    if (FHandle) {
        TPoint p{0, 0};
        ::ClientToScreen(FHandle, p);
        return p;
    }
    return TControl::ClientOrigin();
}

void TWinControl::SetVisible(bool v) {
    TControl::SetVisible(v);
}

bool TWinControl::IsShowing() const {
    return FShowing;
}

TWinControl* TWinControl::TopParent() {
    TWinControl* c = this;
    while (c->FParent)
        c = c->FParent;
    return c;
}

void TWinControl::UpdateShowing() {
    bool s = FVisible && (FParent ? FParent->FShowing : true);
    if (!FParent && !FHandle && !s) return;
    if (s && !FHandle) {
        CreateHandle();
        if (!FHandle) return;
    }
    if (s != FShowing) {
        FShowing = s;
        try {
            Perform(CM_SHOWINGCHANGED, 0, 0);
        } catch (...) {
            FShowing = !s;
            throw;
        }
    }
    for (TControl* c : FControls)
        if (auto* wc = dynamic_cast<TWinControl*>(c)) wc->UpdateShowing();
}

void TWinControl::CMShowingChanged(TMessage& M) {
    if (FHandle) ShowWindow(FHandle, FShowing ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void TWinControl::CMVisibleChanged(TMessage& M) {
    if (!FVisible && FParent) Invalidate();
    if (FParent ? (FParent->FShowing || !FVisible) : true) UpdateShowing();
}

void TWinControl::CMEnabledChanged(TMessage& M) {
    if (FHandle) EnableWindow(FHandle, FEnabled);
    Invalidate();
}

void TWinControl::CMTextChanged(TMessage& M) {
    if (FHandle) SetWindowText(FHandle, FText);
    Invalidate();
}

void TWinControl::EnableAlign() {
    if (FAlignLevel > 0) --FAlignLevel;
    if (FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() {
    if (FAlignLevel > 0 || (ComponentState() & csLoading)) {
        FControlState.Include(csAlignmentNeeded);
        return;
    }
    if (FControlState.Contains(csAligning)) return;
    FControlState.Exclude(csAlignmentNeeded);
    TControlStateSaver aligning(this, csAligning);
    TRect r = FPadding->Inset(ClientRect());
    AlignControls(nullptr, r);
}

void TWinControl::AlignControls(TControl* AControl, TRect& R) {
    TRect pc = ClientRect();
    // Anchored controls keep their distances to the edges they are anchored to.
    for (TControl* c : FControls) {
        if (c->FAlign != alNone || !c->FVisible) continue;
        bool l = c->FAnchors.Contains(akLeft), rt = c->FAnchors.Contains(akRight);
        bool t = c->FAnchors.Contains(akTop), b = c->FAnchors.Contains(akBottom);
        if (l && t && !rt && !b) continue;
        if (c->FOriginalParentSize == TPoint{0, 0}) continue;
        Integer x = c->FLeft, y = c->FTop, w = c->FWidth, h = c->FHeight;
        if (rt) {
            if (l)
                w = pc.Width() - c->FAnchorRules.X - x;
            else
                x = pc.Width() - c->FAnchorRules.X - w;
        }
        if (b) {
            if (t)
                h = pc.Height() - c->FAnchorRules.Y - y;
            else
                y = pc.Height() - c->FAnchorRules.Y - h;
        }
        TPoint keep = c->FAnchorRules, keepSize = c->FOriginalParentSize;
        c->SetBounds(x, y, w, h);
        c->FAnchorRules = keep;
        c->FOriginalParentSize = keepSize;
    }
    static const TAlign order[] = {alTop, alBottom, alLeft, alRight, alClient};
    for (TAlign a : order) {
        std::vector<TControl*> list;
        for (TControl* c : FControls)
            if (c->FAlign == a && (c->FVisible || c->IsDesigning())) list.push_back(c);
        std::stable_sort(list.begin(), list.end(), [a](TControl* x, TControl* y) {
            switch (a) {
            case alTop:
                return x->FTop < y->FTop;
            case alBottom:
                return x->FTop + x->FHeight > y->FTop + y->FHeight;
            case alLeft:
                return x->FLeft < y->FLeft;
            case alRight:
                return x->FLeft + x->FWidth > y->FLeft + y->FWidth;
            default:
                return false;
            }
        });
        for (TControl* c : list) {
            Integer w = std::max(0, R.Width()), h = std::max(0, R.Height());
            switch (a) {
            case alTop:
                c->SetBounds(R.Left, R.Top, w, c->FHeight);
                R.Top += c->FHeight;
                break;
            case alBottom:
                c->SetBounds(R.Left, R.Bottom - c->FHeight, w, c->FHeight);
                R.Bottom -= c->FHeight;
                break;
            case alLeft:
                c->SetBounds(R.Left, R.Top, c->FWidth, h);
                R.Left += c->FWidth;
                break;
            case alRight:
                c->SetBounds(R.Right - c->FWidth, R.Top, c->FWidth, h);
                R.Right -= c->FWidth;
                break;
            case alClient:
                c->SetBounds(R.Left, R.Top, w, h);
                break;
            default:
                break;
            }
        }
    }
}

void TWinControl::SetTabStop(bool v) {
    if (v == FTabStop) return;
    FTabStop = v;
    if (FHandle) {
        DWORD s = GetWindowLong(FHandle, GWL_STYLE);
        SetWindowLong(FHandle, GWL_STYLE, v ? (s | WS_TABSTOP) : (s & ~WS_TABSTOP));
    }
}

Integer TWinControl::TabOrder() const {
    if (!FParent) return -1;
    auto& l = FParent->FTabList;
    auto it = std::find(l.begin(), l.end(), this);
    return it == l.end() ? -1 : Integer(it - l.begin());
}

void TWinControl::SetTabOrder(Integer v) {
    if (!FParent) return;
    auto& l = FParent->FTabList;
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    v = std::clamp(v, 0, Integer(l.size()));
    l.insert(l.begin() + v, this);
}

bool TWinControl::CanFocus() const {
    for (const TWinControl* c = this; c; c = c->FParent) {
        if (!c->FVisible || !c->FEnabled) return false;
        if (!c->FParent && !c->FShowing) return false;
    }
    return true;
}

bool TWinControl::Focused() const {
    return FHandle && GetFocus() == FHandle;
}

void TWinControl::SetFocus() {
    if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    ::SetFocus(Handle());
}

TWinControl* TWinControl::FindNextControl(TWinControl* Cur, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) const {
    std::vector<TWinControl*> order;
    std::function<void(const TWinControl*)> collect = [&](const TWinControl* w) {
        for (TWinControl* c : w->FTabList) {
            order.push_back(c);
            collect(c);
        }
    };
    collect(this);
    if (order.empty()) return nullptr;
    Integer n = Integer(order.size());
    Integer start = -1;
    for (Integer i = 0; i < n; ++i)
        if (order[size_t(i)] == Cur) start = i;
    for (Integer k = 1; k <= n; ++k) {
        Integer i = start < 0 ? (GoForward ? k - 1 : n - k) : ((start + (GoForward ? k : -k)) % n + n) % n;
        TWinControl* c = order[size_t(i)];
        if (c == Cur) continue;
        if (CheckTabStop && !c->FTabStop) continue;
        if (CheckParent && c->FParent != this) continue;
        if (c->CanFocus()) return c;
    }
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* Cur, bool GoForward, bool CheckTabStop) {
    if (TWinControl* n = FindNextControl(Cur, GoForward, CheckTabStop, false)) n->SetFocus();
}

void TWinControl::Invalidate() {
    if (FHandle) InvalidateRect(FHandle, nullptr, !FControlStyle.Contains(csOpaque));
}

void TWinControl::Update() {
    if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::SetZOrder(bool TopMost) {
    if (FParent) {
        auto& list = FParent->FControls;
        list.erase(std::remove(list.begin(), list.end(), static_cast<TControl*>(this)), list.end());
        if (TopMost)
            list.push_back(this);
        else
            list.insert(list.begin(), this);
    }
    if (FHandle)
        SetWindowPos(FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TWinControl::PaintControls(HDC DC, TControl* First) {
    if (!DC) return;
    size_t i = 0;
    if (First) {
        auto it = std::find(FControls.begin(), FControls.end(), First);
        i = it == FControls.end() ? 0 : size_t(it - FControls.begin()) + 1;
    }
    TRect clip = DC->ClipRect();
    std::vector<TControl*> list(FControls.begin() + std::ptrdiff_t(i), FControls.end());
    for (TControl* c : list) {
        if (dynamic_cast<TWinControl*>(c)) continue;
        if (!c->Visible() && !c->IsDesigning()) continue;
        TRect r = c->BoundsRect(), x;
        if (!IntersectRect(x, r, clip)) continue;
        TDCStateSaver saved(DC);
        DC->MoveOrigin(c->Left(), c->Top());
        DC->IntersectClipRect(Bounds(0, 0, c->Width(), c->Height()));
        c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    }
}

void TWinControl::PaintTo(HDC DC, Integer X, Integer Y) {
    if (!DC) return;
    TDCStateSaver saved(DC);
    DC->MoveOrigin(X, Y);
    DC->IntersectClipRect(Bounds(0, 0, FWidth, FHeight));
    PrintWindow(Handle(), DC, PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
}

void TWinControl::PaintWindow(HDC DC) {}

void TWinControl::PaintHandler(TMessage& M) {
    HDC dc = reinterpret_cast<HDC>(M.WParam);
    TPaintStruct ps;
    bool own = dc == nullptr;
    if (own) dc = BeginPaint(FHandle, ps);
    if (!dc) return;
    try {
        PaintWindow(dc);
        PaintControls(dc, nullptr);
    } catch (...) {
        if (own) EndPaint(FHandle, ps);
        throw;
    }
    if (own) EndPaint(FHandle, ps);
}

void TWinControl::WMPaint(TMessage& M) {
    PaintHandler(M);
}

void TWinControl::WMEraseBkgnd(TMessage& M) {
    HDC dc = reinterpret_cast<HDC>(M.WParam);
    if (dc && !FControlStyle.Contains(csOpaque) && FColor != clNone) FillDCRect(dc, ClientRect(), FColor);
    M.Result = 1;
}

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}
void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}

void TWinControl::WMSetFocus(TMessage& M) {
    DefaultHandler(M);
    if (GFocusHook) GFocusHook(this);
    NotifyControlAccEvent(this, aeFocus);
    DoEnter();
}
void TWinControl::WMKillFocus(TMessage& M) {
    DefaultHandler(M);
    NotifyControlAccEvent(this, aeStateChange);
    DoExit();
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}
void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
    if (OnKeyUp) OnKeyUp(this, Key, Shift);
}
void TWinControl::KeyPress(char32_t& Key) {
    if (OnKeyPress) OnKeyPress(this, Key);
}

// The key steps below answer true (handled) once a handler has freed the control: the key is
// spent, and nothing may reach the control again.
bool TWinControl::DoKeyDown(TMessage& M) {
    Word key = Word(M.WParam);
    TShiftState shift = KeyDataToShiftState(M.LParam);
    TWinControl* f = TopParent();
    const TGuard alive = Guard();
    if (f != this && f->PreviewKeys()) {
        f->KeyDown(key, shift);
        if (key == 0 || alive.expired()) return true;
    }
    KeyDown(key, shift);
    if (alive.expired()) return true;
    M.WParam = key;
    return key == 0;
}

bool TWinControl::DoKeyUp(TMessage& M) {
    Word key = Word(M.WParam);
    TShiftState shift = KeyDataToShiftState(M.LParam);
    TWinControl* f = TopParent();
    const TGuard alive = Guard();
    if (f != this && f->PreviewKeys()) {
        f->KeyUp(key, shift);
        if (key == 0 || alive.expired()) return true;
    }
    KeyUp(key, shift);
    if (alive.expired()) return true;
    M.WParam = key;
    return key == 0;
}

bool TWinControl::DoKeyPress(TMessage& M) {
    char32_t key = char32_t(M.WParam);
    TWinControl* f = TopParent();
    const TGuard alive = Guard();
    if (f != this && f->PreviewKeys()) {
        f->KeyPress(key);
        if (key == 0 || alive.expired()) return true;
    }
    KeyPress(key);
    if (alive.expired()) return true;
    M.WParam = key;
    return key == 0;
}

void TWinControl::WMKeyDown(TMessage& M) {
    if (!DoKeyDown(M)) DefaultHandler(M);
}
void TWinControl::WMKeyUp(TMessage& M) {
    if (!DoKeyUp(M)) DefaultHandler(M);
}
void TWinControl::WMChar(TMessage& M) {
    if (!DoKeyPress(M)) DefaultHandler(M);
}

void TWinControl::CNKeyDown(TMessage& M) {
    M.Result = 0;
    if (M.WParam == VK_TAB && !(GetKeyState(VK_CONTROL) < 0)) {
        LRESULT code = Perform(WM_GETDLGCODE, 0, 0);
        if (!(code & (DLGC_WANTTAB | DLGC_WANTALLKEYS))) {
            TopParent()->SelectNext(this, GetKeyState(VK_SHIFT) >= 0, true);
            M.Result = 1;
        }
    }
}

void TWinControl::CNKeyUp(TMessage& M) {
    M.Result = 0;
}

void TWinControl::CNChar(TMessage& M) {
    // The Tab that moved the focus types nothing.
    M.Result = 0;
    if (M.WParam == '\t' && !(Perform(WM_GETDLGCODE, 0, 0) & (DLGC_WANTTAB | DLGC_WANTALLKEYS))) M.Result = 1;
}

void TWinControl::WMMouseWheel(TMessage& M) {
    TShiftState shift = KeysToShiftState(LOWORD(M.WParam));
    Integer delta = GET_WHEEL_DELTA_WPARAM(M.WParam);
    if (DoMouseWheel(shift, delta, LParamToPoint(M.LParam))) {
        M.Result = 1;
        return;
    }
    if (FParent) M.Result = FParent->Perform(WM_MOUSEWHEEL, M.WParam, M.LParam);
}

void TWinControl::WMSize(TMessage& M) {
    UpdateBoundsFromWindow();
    Realign();
    if (M.WParam != SIZE_MINIMIZED) Resize();
}

void TWinControl::WMMove(TMessage& M) {
    UpdateBoundsFromWindow();
}

void TWinControl::WMWindowPosChanged(TMessage& M) {
    UpdateBoundsFromWindow();
    DefaultHandler(M);
}

namespace {
TCursor GScreenCursor = crDefault;
}
void SetScreenCursorOverride(TCursor C) {
    GScreenCursor = C;
}

void TWinControl::WMSetCursor(TMessage& M) {
    LRESULT hit = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(M.LParam)));
    if (GScreenCursor != crDefault) {
        ::SetCursor(LoadCursor(GScreenCursor));
        M.Result = 1;
        return;
    }
    if (hit == HTCLIENT && reinterpret_cast<HWND>(M.WParam) == FHandle) {
        TCursor cur = FCursor;
        TPoint p;
        GetCursorPos(p);
        if (TControl* c = ControlAtPos(ScreenToClient(p), false); c && c->Cursor() != crDefault)
            cur = c->Cursor();
        if (cur != crDefault) {
            ::SetCursor(LoadCursor(cur));
            M.Result = 1;
            return;
        }
    }
    DefaultHandler(M);
}

void TWinControl::WMNCHitTest(TMessage& M) {
    DefaultHandler(M);
}

bool TWinControl::IsControlMouseMsg(TMessage& M) {
    TControl* c = nullptr;
    TPoint p = LParamToPoint(M.LParam);
    if (GetCapture() == FHandle) {
        if (GCaptureControl && GCaptureControl->Parent() == this &&
            !dynamic_cast<TWinControl*>(GCaptureControl))
            c = GCaptureControl;
    } else {
        c = ControlAtPos(p, false, false);
    }
    if (!c) return false;
    M.Result = c->Perform(M.Msg, M.WParam, PointToLParam({p.X - c->Left(), p.Y - c->Top()}));
    return true;
}

void TWinControl::DefaultHandler(TMessage& M) {
    if (FHandle)
        DefWindowProc(FHandle, M);
    else
        TControl::DefaultHandler(M);
}

void TWinControl::WndProc(TMessage& M) {
    UINT msg = M.Msg;
    if (IsMouseMsg(msg)) {
        if (IsControlMouseMsg(M)) return;
        TControl::WndProc(M);
        return;
    }
    switch (msg) {
    case WM_PAINT:
        WMPaint(M);
        break;
    case WM_PRINTCLIENT: {
        TMessage pm{WM_PAINT, M.WParam, 0, 0};
        TControlStateSaver printing(this, csPrintClient);
        PaintHandler(pm);
        break;
    }
    case WM_ERASEBKGND:
        WMEraseBkgnd(M);
        break;
    case WM_SETFOCUS:
        WMSetFocus(M);
        break;
    case WM_KILLFOCUS:
        WMKillFocus(M);
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        WMKeyDown(M);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        WMKeyUp(M);
        break;
    case WM_CHAR:
        WMChar(M);
        break;
    case WM_MOUSEWHEEL:
        WMMouseWheel(M);
        break;
    case WM_SIZE:
        WMSize(M);
        break;
    case WM_MOVE:
        WMMove(M);
        break;
    case WM_WINDOWPOSCHANGED:
        WMWindowPosChanged(M);
        break;
    case WM_SETCURSOR:
        WMSetCursor(M);
        break;
    case WM_NCHITTEST:
        WMNCHitTest(M);
        break;
    case WM_IME_STARTCOMPOSITION:
        WMImeStartComposition(M);
        break;
    case WM_IME_COMPOSITION:
        WMImeComposition(M);
        break;
    case WM_IME_ENDCOMPOSITION:
        WMImeEndComposition(M);
        break;
    case WM_CAPTURECHANGED:
        if (GCaptureControl && reinterpret_cast<HWND>(M.LParam) != FHandle &&
            (GCaptureControl == this || GCaptureControl->Parent() == this))
            GCaptureControl = nullptr;
        DefaultHandler(M);
        break;
    case WM_NCDESTROY:
        DefaultHandler(M);
        FHandle = nullptr;
        FShowing = false;
        break;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
        CNKeyDown(M);
        break;
    case CN_KEYUP:
        CNKeyUp(M);
        break;
    case CN_CHAR:
        CNChar(M);
        break;
    case CM_SHOWINGCHANGED:
        CMShowingChanged(M);
        break;
    case CM_FONTCHANGED:
        TControl::WndProc(M);
        for (TControl* c : std::vector<TControl*>(FControls))
            c->Perform(CM_PARENTFONTCHANGED, 0, 0);
        break;
    case CM_COLORCHANGED:
        TControl::WndProc(M);
        for (TControl* c : std::vector<TControl*>(FControls))
            c->Perform(CM_PARENTCOLORCHANGED, 0, 0);
        break;
    default:
        TControl::WndProc(M);
        break;
    }
}

// ---- TCustomControl -----------------------------------------------------------------------------

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}

TCustomControl::~TCustomControl() {
    FCanvas.Release(FHandle);
}

TCanvas* TCustomControl::Canvas() {
    return FCanvas.Get(FHandle, [this] { return Handle(); });
}

void TCustomControl::PaintWindow(HDC DC) {
    FCanvas.Paint(FHandle, DC, [this] { Paint(); });
}
