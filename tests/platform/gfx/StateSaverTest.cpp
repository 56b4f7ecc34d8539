// The scoped savers put a bitmap's clip, a device context's state and a canvas's tools back however
// the drawing between ends, an exception included.

#include "platform/gfx/StateSavers.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct TDrawingFailed : std::runtime_error {
    TDrawingFailed() : std::runtime_error("drawing failed") {}
};

} // namespace

TEST(StateSaver, ClipRectComesBackWhenTheDrawingThrows) {
    TBitmap32 b(20, 20);
    b.SetClipRect(TRect(2, 2, 18, 18));
    EXPECT_THROW(
        {
            TClipRectSaver saved(b, TRect(5, 5, 8, 8));
            EXPECT_EQ(b.ClipRect(), TRect(5, 5, 8, 8));
            EXPECT_EQ(saved.Saved(), TRect(2, 2, 18, 18));
            throw TDrawingFailed();
        },
        TDrawingFailed);
    EXPECT_EQ(b.ClipRect(), TRect(2, 2, 18, 18));
    // The clip really is the old one again: a fill stops at its edge.
    b.Clear(0xFF000000u);
    b.FillRectS(0, 0, 20, 20, 0xFFFFFFFFu);
    EXPECT_EQ(b.Pixel(1, 1), 0xFF000000u);
    EXPECT_EQ(b.Pixel(2, 2), 0xFFFFFFFFu);
}

TEST(StateSaver, DeviceContextComesBackToItsLevelWhenTheDrawingThrows) {
    TBitmap32 b(20, 20);
    TCanvas& c = b.Canvas();
    c.IntersectClipRect(TRect(0, 0, 15, 15));
    EXPECT_THROW(
        {
            TDCStateSaver saved(c);
            c.MoveOrigin(5, 5);
            c.IntersectClipRect(TRect(0, 0, 4, 4));
            // A save the failing code never got to restore goes with its saver's level.
            c.SaveDC();
            c.MoveOrigin(1, 1);
            throw TDrawingFailed();
        },
        TDrawingFailed);
    EXPECT_EQ(c.Origin(), TPoint(0, 0));
    EXPECT_EQ(c.ClipRect(), TRect(0, 0, 15, 15));
    // Nothing of the saver's level is left to restore.
    c.RestoreDC(-1);
    EXPECT_EQ(c.ClipRect(), TRect(0, 0, 15, 15));
}

TEST(StateSaver, CanvasToolsComeBackWhenTheDrawingThrows) {
    TBitmap32 b(10, 10);
    TCanvas& c = b.Canvas();
    c.Font().SetName("Arial");
    c.Font().SetColor(clNavy);
    c.Brush().SetColor(clYellow);
    c.Pen().SetColor(clGreen);
    c.Pen().SetWidth(2);
    EXPECT_THROW(
        {
            TCanvasToolsSaver saved(c);
            c.Font().SetName("Tahoma");
            c.Font().SetColor(clRed);
            c.Brush().SetStyle(bsClear);
            c.Pen().SetColor(clBlue);
            c.Pen().SetWidth(5);
            throw TDrawingFailed();
        },
        TDrawingFailed);
    EXPECT_EQ(c.Font().Name(), "Arial");
    EXPECT_EQ(c.Font().Color(), clNavy);
    EXPECT_EQ(c.Brush().Color(), clYellow);
    EXPECT_EQ(c.Brush().Style(), bsSolid);
    EXPECT_EQ(c.Pen().Color(), clGreen);
    EXPECT_EQ(c.Pen().Width(), 2);
}

TEST(StateSaver, CanvasToolsSaverOfOneToolLeavesTheOthersAsChanged) {
    TBitmap32 b(10, 10);
    TCanvas& c = b.Canvas();
    c.Brush().SetColor(clYellow);
    int penChanges = 0;
    c.Pen().OnChange = [&](TObject*) { ++penChanges; };
    {
        TCanvasToolsSaver saved(c, ctBrush);
        c.Brush().SetColor(clRed);
        c.Pen().SetColor(clBlue);
    }
    EXPECT_EQ(c.Brush().Color(), clYellow);
    EXPECT_EQ(c.Pen().Color(), clBlue);
    EXPECT_EQ(penChanges, 1) << "the pen was not put back, so it changed once";
}

// Rectangle borrows the brush to draw its outline in the pen's colour and gives it back.
TEST(StateSaver, RectangleGivesTheBrushBack) {
    TBitmap32 b(10, 10);
    TCanvas& c = b.Canvas();
    c.Brush().SetColor(clYellow);
    c.Pen().SetColor(clRed);
    c.Rectangle(TRect(0, 0, 10, 10));
    EXPECT_EQ(b.Pixel(0, 0) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(b.Pixel(5, 5) & 0xFFFFFFu, 0xFFFF00u);
    EXPECT_EQ(c.Brush().Color(), clYellow);
}
