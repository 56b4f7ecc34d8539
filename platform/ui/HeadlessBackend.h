#pragma once
// A backend without a display: native windows are records with their last presented pixels,
// input is scripted by the caller, dialogs are answered from a queue the caller fills. Tests of
// every layer run on it.

#include "platform/ui/Backend.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

class THeadlessBackend : public TWindowBackend {
public:
    struct TWindowState {
        TNativeWindowParams Params;
        bool Visible = false;
        bool Activated = false; // the last show asked for activation
        TNativeState State = TNativeState::nsNormal;
        Byte Opacity = 255;
        int Width = 0, Height = 0;
        std::vector<uint32_t> Pixels; // last presented picture, Width x Height
        int PresentCount = 0;
        int RaiseCount = 0;
        TSize MinSize, MaxSize; // the last size limits given (0: none)
        bool FullScreen = false;
    };
    struct TDialogRecord {
        TDialogParams Params;
        int Answer = 0;
    };

    THeadlessBackend();

    String Name() const override { return "headless"; }

    TNativeWindow CreateNativeWindow(const TNativeWindowParams& Params) override;
    void DestroyNativeWindow(TNativeWindow W) override;
    void ShowNativeWindow(TNativeWindow W, bool Visible, bool Activate) override;
    void SetNativeBounds(TNativeWindow W, const TRect& Bounds) override;
    void SetNativeTitle(TNativeWindow W, const String& Title) override;
    void SetNativeTopMost(TNativeWindow W, bool TopMost) override;
    void RaiseNativeWindow(TNativeWindow W) override;
    void SetNativeState(TNativeWindow W, TNativeState State) override;
    void SetNativeOpacity(TNativeWindow W, Byte Opacity) override;
    void SetNativeStyle(TNativeWindow W, const TNativeWindowParams& Params) override;
    void Present(TNativeWindow W, const uint32_t* Pixels, int Width, int Height, int Stride,
                 const TRect& Dirty) override;
    bool PerPixelAlphaAvailable() const override { return FCompositor; }
    bool DisplayMovesFramedWindows() const override { return false; }
    void SetNativeSizeLimits(TNativeWindow W, TSize Min, TSize Max) override;
    void SetNativeFullScreen(TNativeWindow W, bool FullScreen) override;
    int DoubleClickTime() const override { return FDoubleClickTime; }

    bool WaitEvent(TBackendEvent& Event, uint32_t TimeoutMs) override;
    void Wake() override;

    void SetCursorShape(int Cursor) override { FCursor = Cursor; }
    void CaptureMouse(bool Capture) override { FCaptured = Capture; }
    TPoint GetMousePos() override { return FMousePos; }

    void StartTextInput(TNativeWindow W, const TRect& CaretRect) override;
    void StopTextInput() override { FTextInput = false; }

    String GetClipboardText() override { return FClipboard; }
    void SetClipboardText(const String& Text) override { FClipboard = Text; }
    bool HasClipboardText() override { return !FClipboard.empty(); }

    std::vector<TMonitorParams> Monitors() override { return FMonitors; }
    void KeyboardRepeat(int& Delay, int& Speed) override {
        Delay = FRepeatDelay;
        Speed = FRepeatSpeed;
    }

    bool FrameworkDialogs() const override { return FFrameworkDialogs; }
    int ShowDialog(const TDialogParams& Params) override;
    bool InputQuery(const String& Title, const String& Prompt, String& Value) override;

    // --- what a test sets and reads ---

    // Queues an event for the next WaitEvent (any thread). Pointer events keep the mouse position.
    void PushEvent(const TBackendEvent& Event);
    // Scripted input in screen coordinates; the events are handled when the loop next runs
    // (Application->ProcessMessages()). Button 0 left, 1 right, 2 middle; Shift: bs* bits.
    void MouseMove(TPoint P, Cardinal Shift = 0);
    void MouseDown(TPoint P, int Button = 0, Cardinal Shift = 0, int Clicks = 1);
    void MouseUp(TPoint P, int Button = 0, Cardinal Shift = 0);
    void Click(TPoint P, int Button = 0);
    void Wheel(TPoint P, int Delta);
    void Key(Word VK, Cardinal Shift = 0); // down and up
    void TypeText(const String& Text);
    const TWindowState* Window(TNativeWindow W) const;
    std::vector<TNativeWindow> WindowIds() const;
    int Cursor() const { return FCursor; }
    bool Captured() const { return FCaptured; }
    bool TextInputActive() const { return FTextInput; }
    TRect TextInputRect() const { return FTextInputRect; }

    void SetMonitors(std::vector<TMonitorParams> M) { FMonitors = std::move(M); }
    void SetKeyboardRepeat(int Delay, int Speed) {
        FRepeatDelay = Delay;
        FRepeatSpeed = Speed;
    }
    void SetCompositor(bool On) { FCompositor = On; }
    void SetDoubleClickTime(int Ms) { FDoubleClickTime = Ms; }

    // Off (the default): message boxes are answered from the queue below. On: they are the
    // framework's own forms, driven by scripted input like any other window.
    void SetFrameworkDialogs(bool On) { FFrameworkDialogs = On; }
    // Answers for the next dialogs, in order (modal results). An unanswered dialog gets the
    // result of its Escape button, as if the box were closed.
    void QueueDialogAnswer(int Result) { FDialogAnswers.push_back(Result); }
    void QueueInputAnswer(bool Ok, const String& Value) { FInputAnswers.push_back({Ok, Value}); }
    const std::vector<TDialogRecord>& Dialogs() const { return FDialogs; }
    void ClearDialogs() { FDialogs.clear(); }

private:
    mutable std::mutex FLock;
    std::condition_variable FCond;
    std::deque<TBackendEvent> FEvents;
    bool FWoken = false;
    std::map<TNativeWindow, TWindowState> FWindows;
    TNativeWindow FNextId = 1;
    int FCursor = 0;
    bool FCaptured = false;
    TPoint FMousePos;
    bool FTextInput = false;
    TRect FTextInputRect;
    String FClipboard;
    std::vector<TMonitorParams> FMonitors;
    int FRepeatDelay = 1;
    int FRepeatSpeed = 31;
    bool FCompositor = true;
    int FDoubleClickTime = 500;
    bool FFrameworkDialogs = false;
    std::deque<int> FDialogAnswers;
    std::deque<std::pair<bool, String>> FInputAnswers;
    std::vector<TDialogRecord> FDialogs;
};

// The installed backend as the headless one, or nullptr when another is installed.
THeadlessBackend* HeadlessBackend();
