#pragma once
// What the control tests share: a shown form with a plain frame and its own skin and colour
// managers, a stepped timer clock (the toolkit timers' workers measure their waits on it), and
// serving the UI thread's calls until something holds.

#include "vynui/core/support/VynCoreTestSupport.h"

#include "platform/ui/Forms.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Windows.h"
#include "vynui/skin/VynColorManager.h"
#include "vynui/skin/VynSkinManager.h"

#include <chrono>
#include <functional>
#include <vector>

// Serves the UI thread's calls and messages until Done holds; false when TimeoutMs passed first.
inline bool ServeUntil(const std::function<bool()>& Done, int TimeoutMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    while (!Done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        CheckSynchronize(2);
        Application->ProcessMessages();
    }
    return true;
}

// Serves for Ms of real time: long enough for a worker that was wrongly due to have delivered.
inline void ServeFor(int Ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
    ServeUntil([&] { return std::chrono::steady_clock::now() >= end; }, Ms + 1000);
}

// The timer clock stands still until the test moves it.
class TStepClock {
public:
    TStepClock() : FOld(SetTimerClock(&FClock)) {}
    ~TStepClock() { SetTimerClock(FOld); }
    TStepClock(const TStepClock&) = delete;
    TStepClock& operator=(const TStepClock&) = delete;
    void Advance(UInt64 Ms) { FClock.Advance(Ms); }

private:
    TTestTimerClock FClock{100000};
    TTimerClock* FOld;
};

// A W x H skin item filled with C (Cells state cells side by side); answers its index.
inline TVynSkinOrder AddSolidItem(TVynSkinManager& Sm, Integer W, Integer H, TColor32 C, Byte Cells = 1,
                                  Byte Images = 1) {
    TVynSkinItem* it = Sm.AddSkinItem();
    it->SetStateCount(Cells);
    it->SetImgCount(Images);
    it->SetDefWidth(Cardinal(W));
    it->SetDefHeight(Cardinal(H));
    TBitmap32 pic(W * Cells * Images, H);
    pic.Clear(C);
    it->SetBmp(&pic);
    return it->Index();
}

// A skin item of Colors.size() cells of W x H, cell i filled with Colors[i]; answers its index.
inline TVynSkinOrder AddCellItem(TVynSkinManager& Sm, Integer W, Integer H, const std::vector<TColor32>& Colors) {
    TVynSkinItem* it = Sm.AddSkinItem();
    it->SetStateCount(Byte(Colors.size()));
    it->SetDefWidth(Cardinal(W));
    it->SetDefHeight(Cardinal(H));
    TBitmap32 pic(W * Integer(Colors.size()), H);
    for (size_t i = 0; i < Colors.size(); ++i)
        pic.FillRectS(Integer(i) * W, 0, Integer(i + 1) * W, H, Colors[i]);
    it->SetBmp(&pic);
    return it->Index();
}

class ControlFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (THeadlessBackend* b = HeadlessBackend()) b->SetKeyboardRepeat(1, 31); // 400 ms, then 14 ms
        Form = new TForm(nullptr);
        Form->SetBounds(100, 100, 400, 300);
        Form->SetClientSize(320, 200);
        Form->SetColor(clWhite);
        Form->Show();
        Frame = new TTestFormComponent(Form);
        Frame->Back.SetSize(320, 200);
        Frame->Back.Clear(0xFFFFFFFF);
        Skins = new TVynSkinManager(Form);
        Colors = new TVynColorManager(Form);
        Frame->SetSkinManager(Skins);
        Frame->SetColorManaer(Colors);
        PumpUi();
    }
    void TearDown() override {
        delete Form;
        PumpUi();
    }
    // C bound to the frame and shown on the form at R.
    template <class C> C* Place(C* Control, const TRect& R) {
        Control->SetDDForm(Frame);
        Control->SetBoundsRect(R);
        Control->SetParent(Form);
        return Control;
    }

    TForm* Form = nullptr;
    TTestFormComponent* Frame = nullptr;
    TVynSkinManager* Skins = nullptr;
    TVynColorManager* Colors = nullptr;
};
