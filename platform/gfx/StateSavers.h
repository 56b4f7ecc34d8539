#pragma once
// Scoped savers: drawing code changes a clip, a device context or a canvas tool for a while and must
// put it back however it leaves, exceptions included. Each saver takes the state when it is made and
// restores it when it goes out of scope.

#include "platform/gfx/GR32.h"
#include "platform/gfx/Graphics.h"

// The clip rectangle of a 32-bit bitmap.
class TClipRectSaver {
public:
    explicit TClipRectSaver(TBitmap32& B) : FBitmap(B), FClip(B.ClipRect()) {}
    // Saves, then replaces the clip.
    TClipRectSaver(TBitmap32& B, const TRect& NewClip) : TClipRectSaver(B) { B.SetClipRect(NewClip); }
    ~TClipRectSaver() { FBitmap.SetClipRect(FClip); }
    TClipRectSaver(const TClipRectSaver&) = delete;
    TClipRectSaver& operator=(const TClipRectSaver&) = delete;

    const TRect& Saved() const { return FClip; }

private:
    TBitmap32& FBitmap;
    TRect FClip;
};

// A device context's clip and origin (SaveDC on making, RestoreDC to that level on leaving).
class TDCStateSaver {
public:
    explicit TDCStateSaver(TCanvas& C) : FCanvas(C), FLevel(C.SaveDC()) {}
    explicit TDCStateSaver(TCanvas* C) : TDCStateSaver(*C) {}
    ~TDCStateSaver() { FCanvas.RestoreDC(FLevel); }
    TDCStateSaver(const TDCStateSaver&) = delete;
    TDCStateSaver& operator=(const TDCStateSaver&) = delete;

private:
    TCanvas& FCanvas;
    Integer FLevel;
};

// A canvas's font, brush and pen.
class TCanvasToolsSaver {
public:
    explicit TCanvasToolsSaver(TCanvas& C) : FCanvas(C) {
        FFont.Assign(C.Font());
        FBrush.Assign(C.Brush());
        FPen.Assign(C.Pen());
    }
    ~TCanvasToolsSaver() {
        FCanvas.Font().Assign(FFont);
        FCanvas.Brush().Assign(FBrush);
        FCanvas.Pen().Assign(FPen);
    }
    TCanvasToolsSaver(const TCanvasToolsSaver&) = delete;
    TCanvasToolsSaver& operator=(const TCanvasToolsSaver&) = delete;

private:
    TCanvas& FCanvas;
    TFont FFont;
    TBrush FBrush;
    TPen FPen;
};
