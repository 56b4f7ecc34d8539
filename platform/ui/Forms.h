#pragma once
// Forms (top-level windows with caption, border, constraints, position, activation, closing and
// modal showing), the hint window and the application's hint logic, and TScreen.

#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <functional>
#include <memory>
#include <vector>

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;

    // Runs OnCreate once; CreateForm calls it after the constructor, Show and ShowModal call it
    // when nobody did.
    void AfterConstruction();
    // Runs OnDestroy once and frees the owned components while the whole form still exists.
    // A derived form whose OnDestroy reaches its own members calls it first in its destructor;
    // Release and the application's form teardown call it before deleting.
    void BeforeDestruction();

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle v);
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons v);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition v) { FPosition = v; }
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle v);
    TWindowState WindowState() const;
    void SetWindowState(TWindowState v);
    bool Scaled() const { return FScaled; }
    void SetScaled(bool v) { FScaled = v; }
    // The density the form's sizes are given at (96 when designed so); set before showing.
    Integer PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(Integer v) { FPixelsPerInch = v; }
    // Scales positions, sizes and font heights of the form and its controls by M / D.
    void ScaleBy(Integer M, Integer D);
    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool v) { FKeyPreview = v; }
    bool AlphaBlend() const { return FAlphaBlend; }
    void SetAlphaBlend(bool v);
    Byte AlphaBlendValue() const { return FAlphaBlendValue; }
    void SetAlphaBlendValue(Byte v);

    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* C);
    // The form is the active window (its caption shows active).
    bool Active() const { return FActive; }

    void Show();
    void Hide() { SetVisible(false); }
    void SetVisible(bool v) override;
    // OnCloseQuery, then OnClose with the action (hide, or for the main form: end the application).
    void Close();
    virtual bool CloseQuery();
    // Shows the form modally (other forms disabled) until ModalResult is set; answers it.
    virtual TModalResult ShowModal();
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult v) { FModalResult = v; }
    bool Modal() const { return FModal; }
    // Frees the form once the messages waiting now are handled.
    void Release();
    void BringToFront();

    TCanvas* Canvas();
    // A form docked into a control is a child window of it.
    bool TopLevelWindow() const override { return FParent == nullptr; }

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnPaint;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

protected:
    void CreateParams(TCreateParams& Params) override;
    void WndProc(TMessage& Message) override;
    void PaintWindow(HDC DC) override;
    virtual void Paint();
    virtual void DoClose(TCloseAction& Action);
    virtual void DoShow();
    virtual void DoHide();
    virtual void Activate();
    virtual void Deactivate();
    void CMShowingChanged(TMessage& Message) override;
    bool PreviewKeys() const override { return FKeyPreview; }
    void DoEnter() override {}
    void DoExit() override {}
    // Where the form goes on its first showing (Position).
    virtual void PlaceOnFirstShow();
    void UpdateWindowStyles();

    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
    TPosition FPosition = poDesigned;
    TFormStyle FFormStyle = fsNormal;
    TWindowState FWindowState = wsNormal;
    bool FScaled = true;
    Integer FPixelsPerInch = 96;
    bool FKeyPreview = false;
    bool FAlphaBlend = false;
    Byte FAlphaBlendValue = 255;
    TWinControl* FActiveControl = nullptr;
    bool FActive = false;
    TModalResult FModalResult = mrNone;
    bool FModal = false;
    bool FCreated = false;
    bool FShownOnce = false;
    bool FDestroyingForm = false;
    bool FBeforeDestructionDone = false;
    TWindowCanvas FCanvas;

    friend class TScreen;
    friend void FormFocusChanged(TWinControl* Control);
};

class TForm : public TCustomForm {
public:
    explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
};

// ---- hints ----------------------------------------------------------------------------------------

// A borderless, top-most window that never takes activation and shows one hint text.
class THintWindow : public TCustomControl {
public:
    explicit THintWindow(TComponent* AOwner);
    // Screen rectangle that fits AHint wrapped at MaxWidth, at the origin.
    virtual TRect CalcHintRect(Integer MaxWidth, const String& AHint);
    // Shows AHint in Rect (screen coordinates) without activating anything.
    virtual void ActivateHint(const TRect& Rect, const String& AHint);
    void ReleaseHandle();
    bool IsHintShowing() const;
    bool TopLevelWindow() const override { return true; }

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    void WndProc(TMessage& Message) override;
};

using THintWindowClass = std::function<THintWindow*(TComponent* Owner)>;

// ---- the screen ---------------------------------------------------------------------------------

class TMonitor {
public:
    HMONITOR Handle() const { return FHandle; }
    Integer MonitorNum() const { return Integer(FHandle) - 1; }
    TRect BoundsRect() const;
    TRect WorkareaRect() const;
    Integer Left() const { return BoundsRect().Left; }
    Integer Top() const { return BoundsRect().Top; }
    Integer Width() const { return BoundsRect().Width(); }
    Integer Height() const { return BoundsRect().Height(); }
    bool Primary() const;
    Integer PixelsPerInch() const;

private:
    friend class TScreen;
    HMONITOR FHandle = 0;
};

class TScreen : public TComponent {
public:
    explicit TScreen(TComponent* AOwner);
    ~TScreen() override;

    // The primary monitor.
    Integer Width() const;
    Integer Height() const;
    TRect WorkAreaRect() const;
    Integer WorkAreaLeft() const { return WorkAreaRect().Left; }
    Integer WorkAreaTop() const { return WorkAreaRect().Top; }
    Integer WorkAreaWidth() const { return WorkAreaRect().Width(); }
    Integer WorkAreaHeight() const { return WorkAreaRect().Height(); }
    TRect DesktopRect() const;
    Integer MonitorCount() const;
    TMonitor* Monitors(Integer Index);
    TMonitor* PrimaryMonitor();
    TMonitor* MonitorFromPoint(const TPoint& P);
    TMonitor* MonitorFromRect(const TRect& R);
    TMonitor* MonitorFromWindow(HWND Wnd);
    // The primary monitor's density: the display's, or TOLVIX_DPI when set.
    Integer PixelsPerInch() const;

    // A cursor other than crDefault shows everywhere (an hourglass while busy).
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor v);
    HCURSOR Cursors(TCursor Index) const { return LoadCursor(Index); }

    TCustomForm* ActiveForm() const;
    TWinControl* ActiveControl() const;
    Integer FormCount() const { return Integer(FForms.size()); }
    TCustomForm* Forms(Integer Index) const { return FForms.at(size_t(Index)); }

    TNotifyEvent OnActiveFormChange;

private:
    friend class TCustomForm;
    void AddForm(TCustomForm* F);
    void RemoveForm(TCustomForm* F);

    TCursor FCursor = crDefault;
    std::vector<TCustomForm*> FForms;
    std::vector<std::unique_ptr<TMonitor>> FMonitors;
};

// The program's one screen object, made at start-up.
extern TScreen* Screen;
TScreen* ScreenObject();

// The parent form of a control (the top-level form it sits on), or nullptr.
TCustomForm* GetParentForm(TControl* Control, bool TopForm = true);

// ---- application-wide form state ------------------------------------------------------------------
// (Reached through Application's MainForm, CreateForm, hints and Active.)

TCustomForm* ApplicationMainForm();
void SetApplicationMainForm(TCustomForm* Form);
bool ApplicationMainFormOnTaskbar();
void SetApplicationMainFormOnTaskbar(bool v);

struct THintSettings {
    bool ShowHint = true;
    Integer HintPause = 500;
    Integer HintShortPause = 50;
    Integer HintHidePause = 2500;
    TColor HintColor = clInfoBk;
};
THintSettings& ApplicationHintSettings();
void SetHintWindowClass(THintWindowClass Factory);
// The hint window on show now, or nullptr.
THintWindow* ApplicationHintWindow();
void ApplicationCancelHint();
void ApplicationActivateHint(const TPoint& CursorPos);
// Fired when the application stops being active.
TNotifyEvent& ApplicationOnDeactivate();
// Application->CreateForm: the form is owned by the application; the first one made becomes the
// main form; OnCreate runs once it is built.
void RegisterCreatedForm(TCustomForm* Form);
TComponent* ApplicationOwner();
template <class T> void ApplicationCreateForm(T*& Ref) {
    Ref = new T(ApplicationOwner());
    RegisterCreatedForm(Ref);
}
// Frees the forms the application owns, each with its OnDestroy while it is whole (the program's
// end, after the loop).
void ApplicationDestroyForms();

// MessageBox flags and answers (the answers are the modal results).
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
Integer ApplicationMessageBox(const String& Text, const String& Caption, UINT Flags = MB_OK);
// The standard error box for an exception that reached the loop.
void ApplicationShowException(const std::exception_ptr& E);
TNotifyEvent& ApplicationOnActivate();
