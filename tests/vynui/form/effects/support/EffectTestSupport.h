#pragma once
// Helpers for the effect tests: pictures whose every pixel tells which picture and which place it
// came from, a transfer effect on the test's own stepped clock, and a form component that notes
// what it is asked to repaint.

#include "vynui/core/support/VynCoreTestSupport.h"
#include "vynui/form/VynTransferEffect.h"

#include "platform/ui/Forms.h"
#include "vynui/form/support/AnimateTestSupport.h"

#include <memory>
#include <vector>

constexpr TColor32 NewTag = 0x00800000;

// Old pixels carry their place (up to 511 x 511); new ones carry it with a tag.
inline TColor32 OldAt(Integer x, Integer y) {
    return 0xFF000000u | (TColor32(x) << 9) | TColor32(y);
}
inline TColor32 NewAt(Integer x, Integer y) {
    return OldAt(x, y) | NewTag;
}

inline std::unique_ptr<TBitmap32> Picture(Integer w, Integer h, bool New) {
    auto b = std::make_unique<TBitmap32>(w, h);
    b->SetDrawMode(dmBlend);
    b->SetCombineMode(cmMerge);
    for (Integer y = 0; y < h; ++y)
        for (Integer x = 0; x < w; ++x)
            b->SetPixel(x, y, New ? NewAt(x, y) : OldAt(x, y));
    return b;
}

// A transfer effect whose progress moves only when the test steps Thread.
class TSteppedEffect : public TVynTransferEffect {
public:
    TSteppedEffect(TComponent* AOwner, TVynUIAnimateThread* Thread) : TVynTransferEffect(AOwner) {
        SetAnimater(std::make_unique<TSteppedAnimation<TVynUIIntegerAnimation>>(Thread));
    }
};

// Takes the place of a control's own effecter (through its OnInitShowEffect) with handlers and
// settings the control gave it, so the control's effect runs on the stepped clock.
inline void TakeOver(TVynTransferEffect& Stepped, TVynTransferEffect*& AEffecter) {
    Stepped.OnEnd = AEffecter->OnEnd;
    Stepped.OnNeedPaint = AEffecter->OnNeedPaint;
    Stepped.OnProgress = AEffecter->OnProgress;
    Stepped.SetStyle(AEffecter->Style());
    Stepped.SetStep(AEffecter->Step());
    Stepped.SetDuration(AEffecter->Duration());
    AEffecter = &Stepped;
}

class TRecordingFormComponent : public TTestFormComponent {
public:
    using TTestFormComponent::TTestFormComponent;
    std::vector<TRect> UpdateRects;
    std::vector<TVynUIBaseFrameControl*> FramePaints;
    int FormRepaints = 0;
    void AskFormUpdateRect(const TRect& ARect) override { UpdateRects.push_back(ARect); }
    void DoFramePaint(TVynUIBaseFrameControl* AFrame) override { FramePaints.push_back(AFrame); }
    void RePaintForm() override { ++FormRepaints; }
};

// The window picture at a point of the form's client area.
inline TColor32 FormScreenPixel(TCustomForm* Form, Integer X, Integer Y) {
    const TPoint p = Form->ClientToScreen({X, Y});
    TRect wr;
    GetWindowRect(Form->Handle(), wr);
    return WindowSurface(Form->Handle())->Pixel(p.X - wr.Left, p.Y - wr.Top);
}

// Steps the clock by Seconds until the effect is idle (at most Limit frames); the frames stepped.
inline int RunToEnd(TManualThread& Thread, const TVynTransferEffect& E, double Seconds = 0.01,
                    int Limit = 1000) {
    int n = 0;
    while (E.Busy() && n < Limit) {
        Thread.Frame(Seconds);
        ++n;
    }
    return n;
}
