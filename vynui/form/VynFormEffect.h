#pragma once
// The show and hide effects of a form: while one runs the window is a per-pixel-alpha layered
// window; a picture of the whole form is composed once, and every frame of the effect's animation
// hands the window manager a transformed copy of it (faded, scaled, warped, bloated, scrolled, slid
// or pushed). At the end of an entrance the window paints normally again; at the end of an exit it
// closes or hides.
//
// The pieces here serve the standard form: the table of each style's animations, the frame of a
// style for the animations' values, the composition of the form picture from the form's own
// buffers and its controls, going layered and back, and TVynFormEffecter, which runs an entrance
// or an exit on a form's window.

#include "vynui/core/VynUICore.h"
#include "vynui/form/VynAnimate.h"

#include <functional>
#include <memory>

// ---- the style table ------------------------------------------------------------------------------

// One animation of an effect: its values, curve and length.
struct TVynFormAnim {
    Integer StartValue = 0;
    Integer StopValue = 0;
    TVynUIInterpolationType Interpolation = VIntLinear;
    TVynUIAnimationType Mode = VAniIn;
    double Seconds = 0;
    bool operator==(const TVynFormAnim&) const = default;
};

// The main animation of a style and, for the styles that fade in or out beside it, the opacity
// animation (0 to 100).
struct TVynFormEffectPlan {
    TVynFormAnim Main;
    bool HasAlpha = false;
    TVynFormAnim Alpha;
};

// The animations of Style for an entrance (Exit false) or an exit of a W x H picture lasting
// TimeMs (ShowTime or HideTime). VfsNone plans nothing (a main animation of no length).
TVynFormEffectPlan VynFormEffectPlan(TVynFormShowStyle Style, bool Exit, Integer W, Integer H,
                                     Integer TimeMs);
// Sets an animation up as planned: no loop, no reverse, no delay, on the real-time thread.
void VynSetupFormAnim(TVynUIIntegerAnimation& A, const TVynFormAnim& P);

// ---- frames ---------------------------------------------------------------------------------------

// What one frame hands the window manager: the picture, where its top-left corner goes relative to
// the window's place before the effect, and the constant opacity over its per-pixel alpha.
struct TVynFormEffectFrame {
    const TBitmap32* Picture = nullptr;
    TPoint Offset;
    Byte Opacity = 255;
};

// The frame of Style for the main animation's value V and the opacity animation's value A (100
// for styles without one), from the form picture FormBmp. Cache is the frame bitmap of the styles
// that compose one (it is sized and drawn here); AlphaBlend is the form's own opacity; Slide is the
// sliders' distance (150 design pixels, scaled). No picture for VfsNone or an empty FormBmp.
TVynFormEffectFrame VynFormEffectFrame(TVynFormShowStyle Style, TBitmap32& FormBmp, TBitmap32& Cache,
                                       Integer V, Integer A, Byte AlphaBlend, Integer Slide);
// Whether the style composes a frame bitmap of its own (all but fade and the sliders).
bool VynFormEffectUsesCache(TVynFormShowStyle Style);

// ---- the form picture -----------------------------------------------------------------------------

// Composes the picture of a form for its effect into FormBmp (sized to the window), the window as
// it is painted: NcBuffer (the non-client picture at window size: caption and the border on every
// side), then ClientBuffer (the client background as the form paints it) with every visible
// control of Form drawn into it at its place, put at ClientArea (the client area in window
// coordinates); all of it opaque. Toolkit controls draw themselves (containers with their
// children, scroll bars brought up to date, those with an effect running left out); other
// controls are painted or printed by the system, Comp's snapshot hooks around a print.
void VynComposeFormPicture(TBitmap32& FormBmp, const TBitmap32& NcBuffer, const TRect& ClientArea,
                           TBitmap32& ClientBuffer, TWinControl* Form, TVynFormComponent* Comp);

// ---- the layered window ---------------------------------------------------------------------------

// The window's styles before it went layered, to put back afterwards.
struct TVynLayerState {
    DWORD ExStyle = 0;
    DWORD RemovedStyle = 0; // the frame styles taken away
};

// Makes the window a layered one without its sizing frame and border; the frame is recomputed
// without moving, sizing or activating it.
TVynLayerState VynFormGoLayered(HWND Wnd);
// Clears the layer (a frame of opacity 0), then puts the saved styles back and recomputes the
// frame (activating the window with Activate).
void VynFormLeaveLayered(HWND Wnd, const TVynLayerState& State, bool Activate);
// Hands the window one frame at WindowPos + the frame's offset.
bool VynFormPresentFrame(HWND Wnd, const TVynFormEffectFrame& Frame, TPoint WindowPos);

// ---- running an effect ----------------------------------------------------------------------------

// Runs the entrance or the exit of one form. The owner supplies the form picture (OnCompose) and
// what happens at the ends; the effecter keeps the animations, the layer and the saved bounds.
class TVynFormEffecter : public TComponent {
public:
    explicit TVynFormEffecter(TComponent* AOwner);
    // The animations go with it, without frames or ends.
    ~TVynFormEffecter() override;

    TCustomForm* Form() const { return FForm; }
    void SetForm(TCustomForm* Value);
    // An entrance or exit is running (its main animation has not completed).
    bool Busy() const;
    bool LayerWindow() const { return FLayerWindow; }
    bool Exiting() const { return FExiting; }
    TVynFormShowStyle Style() const { return FStyle; }
    const TBitmap32& FormBmp() const { return *FFormBmp; }
    TVynUIIntegerAnimation* Animater() const { return FAnimater.get(); }
    TVynUIIntegerAnimation* AnimaterAlpha() const { return FAnimaterAlpha.get(); }

    // Starts the entrance: false (nothing done) for VfsNone, while one runs or without a window.
    bool Entrance(TVynFormShowStyle AStyle, Integer TimeMs);
    // Starts the exit; Closing says whether the form closes (else it hides) at the end. Sets
    // AppClosing (closing the application's main form). False as for Entrance: the caller then
    // closes or hides at once.
    bool Exit(TVynFormShowStyle AStyle, Integer TimeMs, bool Closing);

    // Composes the form picture into the bitmap given (sized to the window by the callee).
    std::function<void(TBitmap32& FormBmp)> OnCompose;
    // The sliders' 150 design pixels at the form's scale (unscaled without a handler).
    std::function<Integer(Integer)> OnScale;
    // After an entrance, once the window paints normally again.
    TNotifyEvent OnEntranceEnd;
    // After an exit, once the form has been closed or hidden.
    TNotifyEvent OnExitEnd;
    // Set while the window goes back to normal painting, so nothing paints half-restored.
    std::function<void(bool Locked)> OnPaintLock;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // The animations' maker (the real ones; tests give them a clock of their own).
    virtual std::unique_ptr<TVynUIIntegerAnimation> NewAnimation();
    void Frame(TObject* Sender);
    void EntranceEnd(TObject* Sender);
    void ExitEnd(TObject* Sender);

private:
    bool Begin(TVynFormShowStyle AStyle, Integer TimeMs, bool Exit);
    // Back to a normally painted window at its saved place.
    void Restore(bool Activate);
    void Abandon();

    TCustomForm* FForm = nullptr;
    std::unique_ptr<TVynUIIntegerAnimation> FAnimater;
    std::unique_ptr<TVynUIIntegerAnimation> FAnimaterAlpha;
    std::unique_ptr<TBitmap32> FFormBmp;
    std::unique_ptr<TBitmap32> FShowHideCache;
    TVynFormShowStyle FStyle = VfsNone;
    TVynLayerState FLayer;
    TRect FOldBounds;
    bool FLayerWindow = false;
    bool FExiting = false;
    bool FClosing = false;
};
