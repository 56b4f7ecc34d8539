#pragma once
// Runs one transfer effect over time: an integer animation drives the progress from 0 to 100, and
// every frame the old picture is laid into the display, the effect draws the new one over it, and
// the display goes on the screen, either straight into a window or through a host form that
// paints the frame itself.

#include "vynui/core/VynUICore.h"
#include "vynui/form/VynAnimate.h"

#include <functional>
#include <memory>

// After each composed frame: the new picture and the frame.
using TCustomDrawEvent = std::function<void(TObject* Sender, TBitmap32* ShowPic, TBitmap32* Screen)>;

class TVynTransferEffect;
// Before a control's show effect runs: the handler may adjust the effecter or put another in its
// place (which the control then uses, without owning it).
using TVynEffectEvent = std::function<void(TObject* Sender, TVynTransferEffect*& AEffecter)>;

class TVynTransferEffect : public TComponent {
public:
    explicit TVynTransferEffect(TComponent* AOwner);
    // Stops a running effect without a last frame and without reporting its end.
    ~TVynTransferEffect() override;

    // Runs the effect from OldBmp to NewBmp over Arect (in Actrl's client coordinates), painting
    // each frame into the window of Actrl's parent (Actrl's own with IsSelf). NewBmp must stay
    // valid while the effect runs.
    void Execute(TWinControl* Actrl, TBitmap32* NewBmp, TBitmap32* OldBmp, const TRect& Arect, bool IsSelf);
    // Runs it for a host that paints the frames itself (through DoDirectPaint) at Arect.
    void ExecuteDirectUI(TVynFormComponent* DstForm, TBitmap32* NewBmp, TBitmap32* OldBmp,
                         const TRect& Arect);
    // The host's paint hook: the current frame at DstRect of dstbmp, with AlphaValue as opacity.
    void DoDirectPaint(TBitmap32* dstbmp, const TRect& Arect, Byte AlphaValue);
    // Ends a running effect without a last frame; the end is reported as usual.
    virtual void Stop();
    // Forgets the last run (only when idle).
    void Clear();

    TVynUIAnimationType AniType() const { return FAniType; }
    void SetAniType(TVynUIAnimationType Value);
    Integer Duration() const { return FDuration; }
    void SetDuration(Integer Value);
    TVynEffect Style() const { return FStyle; }
    void SetStyle(TVynEffect Value);
    Word Step() const { return FStep; }
    void SetStep(Word Value) { FStep = Value; }

    bool Busy() const { return FAnimater && FAnimater->Running(); }
    Integer Progress() const { return FAnimater ? FAnimater->Value() : 0; }
    TWinControl* Ctrl() const { return FCtrl; }
    TRect DstRect() const { return FDstRect; }
    TBitmap32* Display() const { return FDisplay.get(); }
    TBitmap32* NewBmp() const { return FNewBmp; }
    TBitmap32* OldBmp() const { return FOldBmp; }
    TVynFormComponent* DDForm() const { return FDDForm; }

    TCustomDrawEvent OnCustomDraw;
    TNotifyEvent OnProgress;
    // Published for the designer; the component never fires it.
    TNotifyEvent OnStart;
    TNotifyEvent OnEnd;
    TNotifyEvent OnNeedPaint;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Takes the animation that drives the progress (the constructor gives the usual one: linear,
    // no loop, on the paced thread) and binds its tick and end.
    void SetAnimater(std::unique_ptr<TVynUIIntegerAnimation> Animater);
    void DoFrame(TObject* Sender);
    void DoFinish(TObject* Sender);

private:
    // What both ways of running share: the scaled pictures, the display, the animation.
    void Begin(TBitmap32* NewBmp, TBitmap32* OldBmp, const TRect& Arect);
    // The control and the host may be freed first; their removal notification lets us forget them.
    template <class T> void Link(T*& Field, T* Value) {
        if (Value == Field) return;
        if (Field) Field->RemoveFreeNotification(this);
        Field = Value;
        if (Field) Field->FreeNotification(this);
    }
    // Ends the run in silence: the partner it paints for is going away.
    void Abandon();
    bool Destroying() const { return (ComponentState() & csDestroying) != 0; }

    std::unique_ptr<TVynUIIntegerAnimation> FAnimater;
    Integer FDuration = 300;
    TVynUIAnimationType FAniType = VAniIn;
    HWND FWindowHandle = nullptr; // none
    TWinControl* FCtrl = nullptr;
    TVynFormComponent* FDDForm = nullptr;
    std::unique_ptr<TBitmap32> FDisplay;
    std::unique_ptr<TBitmap32> FOldPic;
    std::unique_ptr<TBitmap32> FShowPic;
    TBitmap32* FOldBmp = nullptr;
    TBitmap32* FNewBmp = nullptr;
    TRect FDstRect;
    TVynEffect FStyle = VfeFade;
    Word FStep = 4;
};

// The effecter a control shows itself with: made on first use (step 4, owned by Control), its
// style set, then offered to OnInit, which may adjust it or put another in its place; a
// replacement is watched for being freed (the control forgets it in its removal notification).
// Answers the effecter to run, nullptr when the handler left none.
TVynTransferEffect* VynPrepareEffecter(TComponent* Control, TVynTransferEffect*& Effecter, TVynEffect Style,
                                       Integer Duration, const TVynEffectEvent& OnInit, TNotifyEvent OnEnd,
                                       TNotifyEvent OnNeedPaint);
// Before Control goes: the effecter in use reports to it no more, and a running effect stops (its
// frames read the control's pictures).
void VynReleaseEffecter(TComponent* Control, TVynTransferEffect*& Effecter);
