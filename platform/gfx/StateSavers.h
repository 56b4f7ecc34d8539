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

// Which of a canvas's tools a TCanvasToolsSaver takes and puts back.
enum TCanvasTool : unsigned { ctFont = 1, ctBrush = 2, ctPen = 4 };
constexpr unsigned ctAllTools = ctFont | ctBrush | ctPen;

// A canvas's font, brush and pen.
class TCanvasToolsSaver {
public:
    explicit TCanvasToolsSaver(TCanvas& C) : TCanvasToolsSaver(C, ctAllTools) {}
    // Only the tools named (ctFont | ctBrush | ctPen): putting back a tool fires its OnChange, so
    // code that changes one tool for a while leaves the others alone.
    TCanvasToolsSaver(TCanvas& C, unsigned Tools) : FCanvas(C), FTools(Tools) {
        if (FTools & ctFont) FFont.Assign(C.Font());
        if (FTools & ctBrush) FBrush.Assign(C.Brush());
        if (FTools & ctPen) FPen.Assign(C.Pen());
    }
    ~TCanvasToolsSaver() {
        if (FTools & ctFont) FCanvas.Font().Assign(FFont);
        if (FTools & ctBrush) FCanvas.Brush().Assign(FBrush);
        if (FTools & ctPen) FCanvas.Pen().Assign(FPen);
    }
    TCanvasToolsSaver(const TCanvasToolsSaver&) = delete;
    TCanvasToolsSaver& operator=(const TCanvasToolsSaver&) = delete;

private:
    TCanvas& FCanvas;
    unsigned FTools;
    TFont FFont;
    TBrush FBrush;
    TPen FPen;
};
