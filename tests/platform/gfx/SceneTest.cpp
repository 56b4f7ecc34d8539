// A small scene of shapes, lines and text compared with its checked-in picture. Where a rasteriser
// decides the pixels, small differences are allowed; large ones mean the drawing changed.
#include "platform/gfx/GR32.h"
#include "platform/gfx/GR32Filters.h"
#include "platform/gfx/GR32Polygons.h"
#include "platform/gfx/GR32Transforms.h"
#include "platform/gfx/PngImage.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const char* const kReference = TOLVIX_FIXTURES "/gfx/scene.png";

void DrawScene(TBitmap32& b) {
    b.SetSize(160, 100);
    b.Clear(0xFFF0F0F0);
    b.SetCombineMode(cmMerge);
    PolygonFS(b, RoundRectPath({8, 8, 152, 40}, 3), 0xFFC0C0C0);
    PolygonFS(b, RoundRectPath({9, 9, 151, 39}, 3), 0xFFFFFFFF);
    PolygonFS(b, Ellipse(30, 70, 18, 18, 48), 0xC02060E0, pfWinding);
    PolylineFS(b, {{60, 90}, {80, 55}, {100, 90}}, 0xFFE03020, true, 3, jsRound, esRound);
    b.LineFS(110, 55, 150, 92, 0xFF000000);
    b.FillRectTS(Rect(120, 50, 150, 70), 0x8000A000);
    b.FrameRectS(Rect(118, 48, 152, 72), 0xFF404040);
    b.Font().SetName("Arial");
    b.Font().SetHeight(-14);
    b.Font().SetColor(clBlack);
    b.Canvas().DrawText(TRect(10, 9, 150, 39), DT_SINGLELINE | DT_VCENTER | DT_CENTER, "Compatible");
    b.Font().SetName("Tahoma");
    b.Font().SetHeight(-11);
    b.Font().SetColor(RGB(0, 0, 160));
    b.Canvas().TextOut(52, 42, "Tahoma 8");
}

} // namespace

TEST(Scene, MatchesTheReferencePicture) {
    TBitmap32 scene;
    DrawScene(scene);
    if (std::getenv("TOLVIX_WRITE_GFX_REFERENCE")) SavePngToFile(scene, kReference);
    TBitmap32 ref;
    LoadPngFromFile(ref, kReference);
    ASSERT_EQ(ref.Width(), scene.Width());
    ASSERT_EQ(ref.Height(), scene.Height());
    int far = 0, worst = 0;
    for (int i = 0; i < scene.Width() * scene.Height(); ++i)
        for (int s = 0; s < 32; s += 8) {
            const int d = std::abs(int((scene.Bits()[i] >> s) & 0xFF) - int((ref.Bits()[i] >> s) & 0xFF));
            worst = std::max(worst, d);
            if (d > 24) ++far;
        }
    // Antialiasing and hinting may move a few edge pixels, nothing more.
    EXPECT_LE(far, 40) << "worst channel difference " << worst;
}

TEST(Scene, BlurAndRotationKeepTheirShape) {
    TBitmap32 b(40, 40);
    b.Clear(0);
    b.FillRectS(Rect(10, 10, 30, 30), 0xFF0000FF);
    GaussianBlur(b, 6);
    // Spread out, still symmetric, colour kept where it is visible.
    EXPECT_GT(AlphaComponent(b.Pixel(7, 20)), 10);
    EXPECT_LT(AlphaComponent(b.Pixel(12, 20)), 255);
    EXPECT_NEAR(AlphaComponent(b.Pixel(7, 20)), AlphaComponent(b.Pixel(32, 20)), 1);
    EXPECT_EQ(b.Pixel(20, 20), 0xFF0000FFu);
    EXPECT_EQ(b.Pixel(7, 20) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(b.Pixel(0, 0), 0u) << "beyond the blur's reach";

    // A quarter turn about the centre moves the top-left red pixel to the bottom-left.
    TBitmap32 src(4, 4), dst(4, 4);
    src.Clear(0xFFFFFFFF);
    src.SetPixel(0, 0, 0xFFFF0000);
    dst.Clear(0);
    TAffineTransformation t;
    t.Rotate(2, 2, 90);
    Transform(dst, src, t);
    EXPECT_EQ(dst.Pixel(0, 3), 0xFFFF0000u);
    EXPECT_EQ(dst.Pixel(0, 0), 0xFFFFFFFFu);
    // Scale and translate: the red 2 x 2 corner becomes one pixel at (2, 0).
    src.FillRectS(Rect(0, 0, 2, 2), 0xFFFF0000);
    TAffineTransformation s;
    s.Scale(0.5f);
    s.Translate(2, 0);
    TBitmap32 d2(4, 4);
    d2.Clear(0);
    Transform(d2, src, s);
    EXPECT_EQ(d2.Pixel(2, 0), 0xFFFF0000u);
    EXPECT_EQ(d2.Pixel(3, 1), 0xFFFFFFFFu);
    EXPECT_EQ(d2.Pixel(1, 0), 0u);
    EXPECT_EQ(d2.Pixel(2, 2), 0u);
}
