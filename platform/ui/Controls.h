#pragma once
// The control model: TControl (bounds, alignment, anchors, visibility, colour and font with their
// parent links, hints, cursor, mouse events and the CM_ notifications), TGraphicControl (no window
// of its own: painted on its parent's device context, fed the mouse by its parent), TWinControl
// (a window of our tree: children, focus, keys, wheel, IME) and TCustomControl (a windowed control
// with a canvas and Paint).

#include "platform/gfx/Graphics.h"
#include "platform/rtl/Classes.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/UITypes.h"
#include "platform/ui/WinUser.h"

#include <functional>
#include <memory>
#include <vector>

class TWinControl;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;

enum TControlStyleFlag {
    csAcceptsControls,
    csCaptureMouse,
    csDesignInteractive,
    csClickEvents,
    csFramed,
    csSetCaption,
    csOpaque,
    csDoubleClicks,
    csFixedWidth,
    csFixedHeight,
    csNoDesignVisible,
    csReplicatable,
    csNoStdEvents,
    csDisplayDragImage,
    csReflector,
    csActionClient,
    csMenuEvents,
    csNeedsBorderPaint,
    csParentBackground,
    csPannable,
    csAlignWithMargins,
    csGestures,
    csPaintBlackOpaqueOnGlass,
    csOverrideStylePaint,
};
using TControlStyle = TSet<TControlStyleFlag>;

enum TControlStateFlag {
    csLButtonDown,
    csClicked,
    csPalette,
    csReadingState,
    csAlignmentNeeded,
    csFocusing,
    csCreating,
    csPaintCopy,
    csCustomPaint,
    csDestroyingHandle,
    csDocking,
    csDesignerHide,
    csPanning,
    csRecreating,
    csAligning,
    csGlassPaint,
    csPrintClient,
};
using TControlState = TSet<TControlStateFlag>;

using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, Integer X, Integer Y)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
// The typed character as a Unicode code point.
using TKeyPressEvent = std::function<void(TObject* Sender, char32_t& Key)>;
using TMouseWheelEvent = std::function<void(TObject* Sender, TShiftState Shift, Integer WheelDelta,
                                            TPoint MousePos, bool& Handled)>;

// CM_HINTSHOW carries a pointer to this record in LParam; a handler may change it, or answer
// Result 1 to show no hint.
struct THintInfo {
    class TControl* HintControl = nullptr;
    TPoint HintPos; // screen position of the hint window
    Integer HintMaxWidth = 0;
    TColor HintColor = clInfoBk;
    TRect CursorRect; // in the control's client coordinates; moving out of it hides the hint
    TPoint CursorPos; // in the control's client coordinates
    Integer ReshowTimeout = 0;
    Integer HideTimeout = 0;
    String HintStr;
};

// Integer settings that tell their owner when one of them changes.
class TNotifiedSettings : public TPersistent {
public:
    std::function<void()> OnChange;

protected:
    void Set(Integer& f, Integer v) {
        if (f == v) return;
        f = v;
        if (OnChange) OnChange();
    }
};

class TSizeConstraints : public TNotifiedSettings {
public:
    Integer MinWidth() const { return FMinWidth; }
    Integer MinHeight() const { return FMinHeight; }
    Integer MaxWidth() const { return FMaxWidth; }
    Integer MaxHeight() const { return FMaxHeight; }
    void SetMinWidth(Integer v) { Set(FMinWidth, v); }
    void SetMinHeight(Integer v) { Set(FMinHeight, v); }
    void SetMaxWidth(Integer v) { Set(FMaxWidth, v); }
    void SetMaxHeight(Integer v) { Set(FMaxHeight, v); }
    // Width and height within the limits (0 = no limit).
    void Apply(Integer& W, Integer& H) const;

private:
    Integer FMinWidth = 0, FMinHeight = 0, FMaxWidth = 0, FMaxHeight = 0;
};

// Space kept free inside a windowed control: aligned children stay within it, and scrolling
// controls measure their pages inside it.
class TPadding : public TNotifiedSettings {
public:
    Integer Left() const { return FLeft; }
    Integer Top() const { return FTop; }
    Integer Right() const { return FRight; }
    Integer Bottom() const { return FBottom; }
    void SetLeft(Integer v) { Set(FLeft, v); }
    void SetTop(Integer v) { Set(FTop, v); }
    void SetRight(Integer v) { Set(FRight, v); }
    void SetBottom(Integer v) { Set(FBottom, v); }
    void SetBounds(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom);
    // R less the padding on each side.
    TRect Inset(const TRect& R) const {
        return {R.Left + FLeft, R.Top + FTop, R.Right - FRight, R.Bottom - FBottom};
    }

private:
    Integer FLeft = 0, FTop = 0, FRight = 0, FBottom = 0;
};

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);

    // Expires when the control is freed. A handler may free the control it was called for; code
    // that goes on after calling one looks here before it touches the control again.
    using TGuard = std::weak_ptr<int>;
    TGuard Guard() const { return FLife; }

    Integer Left() const { return FLeft; }
    Integer Top() const { return FTop; }
    Integer Width() const { return FWidth; }
    Integer Height() const { return FHeight; }
    void SetLeft(Integer v) { SetBounds(v, FTop, FWidth, FHeight); }
    void SetTop(Integer v) { SetBounds(FLeft, v, FWidth, FHeight); }
    void SetWidth(Integer v) { SetBounds(FLeft, FTop, v, FHeight); }
    void SetHeight(Integer v) { SetBounds(FLeft, FTop, FWidth, v); }
    virtual void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
    // The client area in the control's own coordinates (origin 0, 0).
    virtual TRect ClientRect() const;
    Integer ClientWidth() const { return ClientRect().Width(); }
    Integer ClientHeight() const { return ClientRect().Height(); }
    void SetClientWidth(Integer v) { SetClientSize(v, ClientHeight()); }
    void SetClientHeight(Integer v) { SetClientSize(ClientWidth(), v); }
    virtual void SetClientSize(Integer W, Integer H);
    // The screen position of the client area's (0, 0).
    virtual TPoint ClientOrigin() const;
    TPoint ClientToScreen(const TPoint& P) const;
    TPoint ScreenToClient(const TPoint& P) const;
    TPoint ClientToParent(const TPoint& P, TWinControl* AParent = nullptr) const;
    TPoint ParentToClient(const TPoint& P, TWinControl* AParent = nullptr) const;

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign v);
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors v);
    TSizeConstraints& Constraints() { return *FConstraints; }

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool v);
    // Visible here and in every parent (windowed controls: their window shows).
    virtual bool IsShowing() const;

    TColor Color() const { return FColor; }
    void SetColor(TColor v);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool v);
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont& v) { FFont->Assign(v); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool v);

    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor v);
    const String& Hint() const { return FHint; }
    void SetHint(const String& v);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool v);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool v);

    String Caption() const { return GetText(); }
    void SetCaption(const String& v) { SetText(v); }
    String Text() const { return GetText(); }
    void SetText(const String& v);

    TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle v) { FControlStyle = v; }
    TControlState ControlState() const { return FControlState; }
    void SetControlState(TControlState v) { FControlState = v; }

    bool MouseCapture() const;
    void SetMouseCapture(bool v);

    // The replaceable message handler (VCL's WindowProc); it starts as WndProc.
    TWndMethod WindowProc;
    LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
    virtual void WndProc(TMessage& Message);
    virtual void DefaultHandler(TMessage& Message);

    // The control as assistive technologies see it, made on first use by CreateAccessible;
    // nullptr when the control is not shown to them.
    TAccessible* Accessible();
    // The accessible when it was made already.
    TAccessible* AccessibleIfMade() const { return FAccessible.get(); }

    virtual void Invalidate();
    virtual void Update();
    void Repaint();
    void Refresh() { Repaint(); }
    void BringToFront() { SetZOrder(true); }
    void SendToBack() { SetZOrder(false); }

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TMouseWheelEvent OnMouseWheel;
    TNotifyEvent OnResize;

protected:
    friend class TWinControl;

    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    virtual bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos);
    virtual void Resize();
    virtual void SetZOrder(bool TopMost);
    virtual String GetText() const { return FText; }
    virtual void RequestAlign();
    void Loaded() override;
    // What the control is for assistive technologies (see Accessibility.h); nullptr hides the
    // control and what it holds. The default is a TControlAccessible, a TFormAccessible for forms.
    virtual std::unique_ptr<TAccessible> CreateAccessible();
    // Lets the accessible go for good. The framework's destructors call it first; a control whose
    // accessible reads members of its own calls it first in its destructor.
    void DestroyAccessible();

    // Message handlers, reached through WndProc.
    virtual void CMMouseEnter(TMessage& Message);
    virtual void CMMouseLeave(TMessage& Message);
    virtual void CMEnabledChanged(TMessage& Message);
    virtual void CMTextChanged(TMessage& Message);
    virtual void CMFontChanged(TMessage& Message);
    virtual void CMColorChanged(TMessage& Message);
    virtual void CMVisibleChanged(TMessage& Message);
    virtual void CMHintShow(TMessage& Message);
    virtual void CMParentFontChanged(TMessage& Message);
    virtual void CMParentColorChanged(TMessage& Message);
    virtual void CMParentShowHintChanged(TMessage& Message);
    virtual void CMCursorChanged(TMessage& Message) {}
    virtual void WMMouse(TMessage& Message); // every client mouse message

    // Records where the control sits relative to its parent's edges, for its anchors.
    void UpdateAnchorRules();
    void FontChanged();

    TWinControl* FParent = nullptr;
    Integer FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    TAlign FAlign = alNone;
    TAnchors FAnchors{akLeft, akTop};
    TPoint FAnchorRules;        // right and bottom gaps to the parent's client edges
    TPoint FOriginalParentSize; // the parent's client size the gaps were taken at
    std::unique_ptr<TSizeConstraints> FConstraints;
    bool FVisible = true;
    bool FEnabled = true;
    TColor FColor = clBtnFace;
    bool FParentColor = false;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    TCursor FCursor = crDefault;
    String FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    String FText;
    TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    TControlState FControlState;
    bool FMouseInClient = false;
    bool FUpdatingFont = false;
    std::unique_ptr<TAccessible> FAccessible;
    bool FAccessibleMade = false;

private:
    std::shared_ptr<int> FLife = std::make_shared<int>(0);
};

class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;
    // During Paint the parent's device context, moved to the control and clipped to it; otherwise
    // a device context of the parent's window set up the same way.
    TCanvas* Canvas();
    void WndProc(TMessage& Message) override;

protected:
    virtual void Paint() {}

private:
    HDC FPaintDC = nullptr;
    HDC FOwnDC = nullptr;
    HWND FOwnDCWnd = nullptr;
};

// Puts a control's state flags back as they were when it leaves scope (a flag raised for a while,
// csPaintCopy say, must come down however the painting ends).
class TControlStateSaver {
public:
    explicit TControlStateSaver(TControl* C) : FControl(C), FState(C->ControlState()) {}
    // Raises Flag for the saver's life and then puts back only that flag as it was: the flags the
    // code in between changes (csAlignmentNeeded while a window is made, say) stay as it left them.
    TControlStateSaver(TControl* C, TControlStateFlag Flag) : TControlStateSaver(C) {
        FOnly.Include(Flag);
        C->SetControlState(FState + FOnly);
    }
    ~TControlStateSaver() {
        if (FOnly.Empty())
            FControl->SetControlState(FState);
        else
            FControl->SetControlState((FControl->ControlState() - FOnly) + (FState * FOnly));
    }
    TControlStateSaver(const TControlStateSaver&) = delete;
    TControlStateSaver& operator=(const TControlStateSaver&) = delete;

    TControlState Saved() const { return FState; }

private:
    TControl* FControl;
    TControlState FState;
    TControlState FOnly; // empty: all flags
};

struct TCreateParams {
    String Caption;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    Integer X = 0, Y = 0, Width = 0, Height = 0;
    HWND WndParent = nullptr;
    DWORD WindowClassStyle = 0;
};

class TWinControl : public TControl {
    friend class TControl;

public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    // The window, made on first use (with its parent's first, for a child).
    HWND Handle();
    bool HandleAllocated() const { return FHandle != nullptr; }
    void HandleNeeded() { Handle(); }
    void DestroyHandle();
    void RecreateWnd();

    Integer ControlCount() const { return Integer(FControls.size()); }
    TControl* Controls(Integer Index) const { return FControls.at(size_t(Index)); }
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    bool ContainsControl(const TControl* C) const;
    // The topmost child under a client point: enabled ones only unless AllowDisabled; windowed
    // ones too when AllowWinControls.
    TControl* ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls = false) const;

    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
    TRect ClientRect() const override;
    TPoint ClientOrigin() const override;
    void SetVisible(bool v) override;
    bool IsShowing() const override;
    bool Showing() const { return IsShowing(); }

    void DisableAlign() { ++FAlignLevel; }
    void EnableAlign();
    void Realign();
    virtual void AlignControls(TControl* AControl, TRect& Rect);

    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool v);
    Integer TabOrder() const;
    void SetTabOrder(Integer v);
    virtual bool CanFocus() const;
    bool Focused() const;
    virtual void SetFocus();
    // The next control in tab order after CurControl (wrapping), or nullptr.
    TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                 bool CheckParent) const;
    void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);

    TPadding& Padding() { return *FPadding; }
    const TPadding& Padding() const { return *FPadding; }

    bool DoubleBuffered() const { return FDoubleBuffered; }
    void SetDoubleBuffered(bool v) { FDoubleBuffered = v; }
    // Forms may be docked into the control.
    bool DockSite() const { return FDockSite; }
    void SetDockSite(bool v) { FDockSite = v; }
    bool ParentBackground() const { return FControlStyle.Contains(csParentBackground); }

    void Invalidate() override;
    void Update() override;
    void WndProc(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;
    // Paints the windowless children that overlap the device context's clip, bottom first;
    // First = start after this one (nullptr: all).
    void PaintControls(HDC DC, TControl* First);
    void PaintTo(HDC DC, Integer X, Integer Y);
    // Only the control's own picture, without its windowless children: for callers that compose
    // it with other pictures themselves.
    void PaintOwn(HDC DC) { PaintWindow(DC); }

    // Whether the control's window is a top-level one (forms, hint windows): its client area is
    // known only once the window exists.
    virtual bool TopLevelWindow() const { return false; }

    // Finds the control behind a window of ours.
    static TWinControl* FindControl(HWND Wnd);

    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

protected:
    virtual void CreateParams(TCreateParams& Params);
    virtual void CreateWnd();
    virtual void CreateHandle();
    virtual void DestroyWnd();
    virtual void CreateWindowHandle(const TCreateParams& Params);
    virtual void PaintWindow(HDC DC);
    virtual void PaintHandler(TMessage& Message);
    virtual void KeyDown(Word& Key, TShiftState Shift);
    virtual void KeyUp(Word& Key, TShiftState Shift);
    virtual void KeyPress(char32_t& Key);
    virtual bool DoKeyDown(TMessage& Message);
    virtual bool DoKeyUp(TMessage& Message);
    virtual bool DoKeyPress(TMessage& Message);
    // A form with KeyPreview sees its controls' keys first.
    virtual bool PreviewKeys() const { return false; }
    virtual void DoEnter();
    virtual void DoExit();
    void SetZOrder(bool TopMost) override;
    virtual void UpdateShowing();
    // The top-level control this one sits on (itself for a top-level one).
    TWinControl* TopParent();

    virtual void WMPaint(TMessage& Message);
    virtual void WMEraseBkgnd(TMessage& Message);
    virtual void WMSetFocus(TMessage& Message);
    virtual void WMKillFocus(TMessage& Message);
    virtual void WMKeyDown(TMessage& Message);
    virtual void WMKeyUp(TMessage& Message);
    virtual void WMChar(TMessage& Message);
    virtual void WMMouseWheel(TMessage& Message);
    virtual void WMSize(TMessage& Message);
    virtual void WMMove(TMessage& Message);
    virtual void WMWindowPosChanged(TMessage& Message);
    virtual void WMSetCursor(TMessage& Message);
    virtual void WMNCHitTest(TMessage& Message);
    virtual void WMImeStartComposition(TMessage& Message) { DefaultHandler(Message); }
    virtual void WMImeComposition(TMessage& Message) { DefaultHandler(Message); }
    virtual void WMImeEndComposition(TMessage& Message) { DefaultHandler(Message); }
    virtual void CNKeyDown(TMessage& Message);
    virtual void CNKeyUp(TMessage& Message);
    virtual void CNChar(TMessage& Message);
    virtual void CMShowingChanged(TMessage& Message);
    void CMEnabledChanged(TMessage& Message) override;
    void CMVisibleChanged(TMessage& Message) override;
    void CMTextChanged(TMessage& Message) override;

    // Sends a mouse message to the windowless child under it (or holding the capture); true
    // when a child took it.
    bool IsControlMouseMsg(TMessage& Message);
    void UpdateBoundsFromWindow();

    HWND FHandle = nullptr;
    std::vector<TControl*> FControls;   // every child, in z-order bottom first
    std::vector<TWinControl*> FTabList; // windowed children in tab order
    bool FTabStop = false;
    bool FDoubleBuffered = false;
    bool FDockSite = false;
    std::unique_ptr<TPadding> FPadding;
    Integer FAlignLevel = 0;
    bool FShowing = false;
    bool FInSetBounds = false;
    bool FCreatingHandle = false;
};

// The canvas of a window that paints itself: the paint handler's device context while a paint
// runs, otherwise one context of the window's own, taken anew each time it is asked for.
struct TWindowCanvas {
    HDC PaintDC = nullptr;
    HDC OwnDC = nullptr;

    void Release(HWND Wnd) {
        if (OwnDC && Wnd) ReleaseDC(Wnd, OwnDC);
        OwnDC = nullptr;
    }
    // Current is the window's handle as it stands (maybe none yet); Handle() makes one if needed.
    template <class THandleFn> TCanvas* Get(HWND Current, THandleFn&& Handle) {
        if (PaintDC) return PaintDC;
        Release(Current);
        OwnDC = GetDC(Handle());
        return OwnDC;
    }
    template <class TPaintFn> void Paint(HWND Wnd, HDC DC, TPaintFn&& PaintFn) {
        Release(Wnd);
        PaintDC = DC;
        try {
            PaintFn();
        } catch (...) {
            PaintDC = nullptr;
            throw;
        }
        PaintDC = nullptr;
    }
};

class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;
    // The device context of the paint in progress; outside a paint, one of the window's client
    // area (kept until the next paint).
    TCanvas* Canvas();

protected:
    virtual void Paint() {}
    void PaintWindow(HDC DC) override;

private:
    TWindowCanvas FCanvas;
};

// The windowless control currently holding the mouse capture (through its parent's window).
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);
// The control under the pointer, as mouse enter/leave last saw it.
TControl* MouseControl();

// Called by the control layer with the control under the pointer after each pointer event (the
// application's hint logic hangs here).
using TControlMouseHook = std::function<void(TControl* Under, TPoint Screen, bool Press)>;
void SetControlMouseHook(TControlMouseHook Hook);

// Told when a windowed control gets the focus, and when any control is destroyed (the forms layer
// keeps each form's active control with them).
void SetFocusChangeHook(std::function<void(TWinControl*)> Hook);
void SetControlDestroyHook(std::function<void(TControl*)> Hook);

// Screen.Cursor: a cursor other than crDefault shows over every window of ours.
void SetScreenCursorOverride(TCursor C);

TShiftState KeysToShiftState(WPARAM Keys);
TShiftState KeyDataToShiftState(LPARAM KeyData);
