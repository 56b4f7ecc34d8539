#pragma once
// A form with the standard form frame on the headless backend: built as a loaded form is, with
// scripted input in window coordinates, a stepped timer clock and a recorder of the messages a
// popup window receives.

#include "platform/ui/Application.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/WinUser.h"
#include "vynui/form/VynStdForm.h"
#include "vynui/skin/VynCaptionHintManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

class StdFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetTimerClock(&Clock);
        SetMonitorDpi(96);
        Pump();
    }
    void TearDown() override {
        delete Form;
        Form = nullptr;
        Std = nullptr;
        Pump();
        SetMonitorDpi(96);
        SetTimerClock(nullptr);
        Application->ResetTerminated();
    }

    THeadlessBackend& B() { return *HeadlessBackend(); }

    // One 1600 x 1000 monitor (work area 960 high) at the density, or two side by side, the
    // second at Second dpi.
    void SetMonitorDpi(int Dpi, int Second = 0) {
        std::vector<TMonitorParams> m(1);
        m[0].Bounds = Rect(0, 0, 1600, 1000);
        m[0].WorkArea = Rect(0, 0, 1600, 960);
        m[0].PixelsPerInch = Dpi;
        m[0].Primary = true;
        if (Second) {
            TMonitorParams s;
            s.Bounds = s.WorkArea = Rect(1600, 0, 3200, 1000);
            s.PixelsPerInch = Second;
            m.push_back(s);
        }
        B().SetMonitors(m);
    }

    // A sizeable form at (100, 100), 400 x 300 before the frame takes it over, titled "Tolvix";
    // Setup runs while the form loads, as the stored settings of a designed form do.
    TVynStdForm* Make(const std::function<void(TForm*, TVynStdForm*)>& Setup = {}, bool Show = true) {
        Form = new TForm(nullptr);
        Form->SetBorderStyle(bsSizeable);
        Form->SetBounds(100, 100, 400, 300);
        Form->SetCaption("Tolvix");
        Form->SetColor(clWhite);
        Std = new TVynStdForm(Form);
        // The components are there; their stored settings come in while the form loads.
        Form->BeginLoading();
        if (Setup) Setup(Form, Std);
        Form->EndLoading();
        if (Show) {
            Form->Show();
            Pump();
        }
        return Std;
    }

    HWND Hwnd() { return Form->Handle(); }
    TRect WindowRect() {
        TRect r;
        GetWindowRect(Hwnd(), r);
        return r;
    }
    TPoint Screen(TPoint WindowPt) {
        TRect r = WindowRect();
        return {r.Left + WindowPt.X, r.Top + WindowPt.Y};
    }
    LRESULT NcHitTest(TPoint WindowPt) {
        return SendMessage(Hwnd(), WM_NCHITTEST, 0, PointToLParam(Screen(WindowPt)));
    }
    LRESULT Hit(TPoint WindowPt) {
        Integer element = -1;
        return Std->HitTest(WindowPt, element);
    }

    void Pump() {
        for (int i = 0; i < 20; ++i) {
            Application->ProcessMessages();
            if (!HasPendingPaint()) break;
        }
        PaintPendingWindows();
    }
    void Step(UInt64 Ms) {
        Clock.Advance(Ms);
        Pump();
    }
    // Input at window points of the form.
    void MoveTo(TPoint P, Cardinal Shift = 0) {
        B().MouseMove(Screen(P), Shift);
        Pump();
    }
    void Press(TPoint P, int Clicks = 1) {
        B().MouseDown(Screen(P), 0, 0, Clicks);
        Pump();
    }
    void Release(TPoint P) {
        B().MouseUp(Screen(P), 0);
        Pump();
    }
    void Click(TPoint P) {
        MoveTo(P);
        Press(P);
        Release(P);
    }
    // A pixel of the form's composed picture as 0xRRGGBB.
    uint32_t Pixel(int X, int Y) {
        const TBitmap32* s = WindowSurface(Hwnd());
        if (!s || X < 0 || Y < 0 || X >= s->Width() || Y >= s->Height()) return 0xDEADBEEF;
        return s->Pixel(X, Y) & 0xFFFFFF;
    }
    // The user clicks near the bottom-right corner of another window (one a modal form blocks).
    void ClickWindow(TCustomForm* Other) {
        TRect o;
        GetWindowRect(Other->Handle(), o);
        B().MouseDown({o.Right - 20, o.Bottom - 20}, 0);
        B().MouseUp({o.Right - 20, o.Bottom - 20}, 0);
    }
    // Notes the form's left edge after each of its moves into Lefts; returns the window procedure
    // to put back.
    std::function<void(TMessage&)> WatchLefts(std::vector<Integer>& Lefts) {
        auto old = Form->WindowProc;
        Form->WindowProc = [this, old, &Lefts](TMessage& M) {
            old(M);
            if (M.Msg == WM_MOVE) Lefts.push_back(Form->Left());
        };
        return old;
    }
    // The caption button with the code.
    const TVynCaptionBtn& Btn(Integer Code) { return *Std->BtnOfCode(Code); }
    TPoint Centre(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

    TTestTimerClock Clock{1000};
    TForm* Form = nullptr;
    TVynStdForm* Std = nullptr;
};

// A window standing in for an open popup: it notes every message posted to it.
class TPopupRecorder {
public:
    TPopupRecorder() {
        Wnd = AllocateHWnd([this](TMessage& M) {
            if (M.Msg >= WM_USER && M.Msg < WM_USER + 16) Received.push_back(M.Msg);
        });
    }
    ~TPopupRecorder() { DeallocateHWnd(Wnd); }
    HWND Wnd = nullptr;
    std::vector<UINT> Received;
};
