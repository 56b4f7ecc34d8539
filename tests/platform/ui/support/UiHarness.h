#pragma once
// Scripted input and pixel reading over the headless backend, with a stepped timer clock.

#include "platform/gfx/GR32.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    THeadlessBackend& B() { return *HeadlessBackend(); }
    // Handles everything waiting, then paints.
    void Pump();
    void Step(UInt64 Ms) {
        FClock.Advance(Ms);
        Pump();
    }
    void MoveTo(TPoint P, Cardinal Shift = 0);
    void Press(TPoint P, int Button = 0, Cardinal Shift = 0, int Clicks = 1);
    void Release(TPoint P, int Button = 0, Cardinal Shift = 0);
    void Click(TPoint P, int Button = 0) {
        Press(P, Button);
        Release(P, Button);
    }
    void Wheel(TPoint P, int Delta);
    void Key(Word VK, Cardinal Shift = 0);
    void Type(const String& Text);
    // A pixel of a top-level window's composed picture, without alpha, as 0xRRGGBB.
    uint32_t Pixel(HWND Top, int X, int Y);
    // The same for a control's client point.
    uint32_t ClientPixel(TControl* C, int X, int Y);
    // A form with a client area of the given size at a fixed place, shown.
    TForm* NewForm(int ClientW = 200, int ClientH = 150, TFormBorderStyle Style = bsSingle);

    static constexpr uint32_t Rgb(TColor C) {
        return (uint32_t(GetRValue(C)) << 16) | (GetGValue(C) << 8) | GetBValue(C);
    }

    TTestTimerClock FClock{1000};
    std::vector<TForm*> FForms;
};

// A windowed control that fills itself and notes its paints.
class TFillControl : public TCustomControl {
public:
    TFillControl(TComponent* Owner, TColor Fill, std::vector<std::string>* Log = nullptr,
                 std::string Name = {})
        : TCustomControl(Owner), FFill(Fill), FLog(Log), FTag(std::move(Name)) {
        FControlStyle.Include(csOpaque);
    }
    TRect LastUpdate;
    int Paints = 0;
    TColor FFill;

protected:
    void Paint() override;

private:
    std::vector<std::string>* FLog;
    std::string FTag;
};

// A windowless control that fills itself and notes mouse events.
class TFillGraphic : public TGraphicControl {
public:
    TFillGraphic(TComponent* Owner, TColor Fill) : TGraphicControl(Owner), FFill(Fill) {}
    TColor FFill;
    int Paints = 0;

protected:
    void Paint() override;
};
