#pragma once
// The frame control: a frame that shows itself with a transfer effect, from the picture that was
// behind it to the picture of itself with its controls.

#include "vynui/form/VynTransferEffect.h"

class TVynUIFrameControl : public TVynUIBaseFrameControl {
public:
    explicit TVynUIFrameControl(TVynFormComponent* Aowner);
    // A running effect is stopped first: its frames read this frame's pictures.
    ~TVynUIFrameControl() override;

    bool Busy() const { return FEffecter && FEffecter->Busy(); }
    Integer Duration() const { return FDuration; }
    void SetDuration(Integer Value) { FDuration = Value; }
    TRect EffectRect() const { return FEffectRect; }
    // The effecter in use (created on the first effect); nullptr before.
    TVynTransferEffect* Effecter() const { return FEffecter; }

    void DoFrameEffect() override;
    void StopFrameEffect() override;
    // Hides the frame for good: a running effect stops and does not show it at its end.
    void CloseFrame();
    // Lets a running effect paint its frame into DstBmp, within cliprect.
    void DrawEffect(TBitmap32* DstBmp, const TRect& Arect, const TRect& cliprect);
    // Hiding stops a running effect.
    void SetVisible(bool v) override;

    TVynEffectEvent OnInitShowEffect;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void EffectEnd(TObject* Sender);

    TVynTransferEffect* FEffecter = nullptr;
    TRect FEffectRect;
    Integer FDuration = 500;
    bool IsClose = false;
};

// Clears the repaint request of every toolkit control inside Parent, at any depth, so that none of
// them repaints itself over a running effect.
void VynDetachChildPaints(TWinControl* Parent);
