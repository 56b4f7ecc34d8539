#pragma once
// A container placed on a form whose children show inside the standard form's drawn caption bar.
// The bar itself stays hidden: the form frame lays it over the caption, draws its children onto
// the caption picture and hands them the caption's mouse.

#include "vynui/core/VynUICore.h"

#include <vector>

class TVynStdForm;

class TVynStdCaptionBar : public TVynUIParentControl {
public:
    explicit TVynStdCaptionBar(TComponent* AOwner);
    ~TVynStdCaptionBar() override;

    // Points are in the bar's own coordinates. Each answers whether a child took the event (the
    // move: whether a hover state changed).
    bool DoMouseMove(TShiftState Shift, Integer X, Integer Y);
    bool DoMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    bool DoMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    bool DoDoubleClickMsg(TPoint Pt);
    // The pointer left the caption: no child stays hovered.
    void DoMouseLeave();
    // Draws every visible child onto DstBmp, the bar placed at Arect (the caption picture's
    // coordinates); a child asking for a repaint later redraws only itself there.
    void DrawContent(TBitmap32* DstBmp, const TRect& Arect);

    bool GetInNcArea() override { return true; }
    // The visible toolkit children, which take part in the caption, in z-order.
    std::vector<TControl*> VisibleChildren() const;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    bool Hovered(TControl* C) const;
    void SetHover(TControl* C, bool Hover);
    void DrawChild(TControl* C);
    TVynStdForm* Frame() const;

    TControl* FPressed = nullptr;    // the child the left button went down on
    TBitmap32* FTarget = nullptr;    // the caption picture the children were last drawn on
    TRect FPlace;                    // where the bar lay on it
};
