#include "platform/gfx/GR32.h"
#include "platform/gfx/GR32Resamplers.h"

#include <gtest/gtest.h>

namespace {

void Checker2x2(TBitmap32& b) {
    // Black, white / white, black.
    b.SetSize(2, 2);
    b.SetPixel(0, 0, 0xFF000000);
    b.SetPixel(1, 0, 0xFFFFFFFF);
    b.SetPixel(0, 1, 0xFFFFFFFF);
    b.SetPixel(1, 1, 0xFF000000);
}

Byte Grey(const TBitmap32& b, int x, int y) {
    return BlueComponent(b.Pixel(x, y));
}

} // namespace

TEST(Resamplers, ChosenByClassName) {
    TBitmap32 b;
    EXPECT_EQ(b.ResamplerClassName(), "TNearestResampler");
    for (const String& name : ResamplerList()) {
        EXPECT_TRUE(b.SetResamplerClassName(name));
        EXPECT_EQ(b.ResamplerClassName(), name);
    }
    EXPECT_EQ(ResamplerList()[1], "TLinearResampler") << "the linear one is the second registered";
    EXPECT_FALSE(b.SetResamplerClassName("TNoSuchResampler"));
    EXPECT_EQ(b.ResamplerClassName(), "TDraftResampler");
}

TEST(Resamplers, NearestDoublesEachPixel) {
    TBitmap32 src, dst(4, 4);
    Checker2x2(src);
    src.DrawTo(dst, dst.BoundsRect(), src.BoundsRect());
    const char* expect[] = {"..##", "..##", "##..", "##.."};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Grey(dst, x, y), expect[y][x] == '#' ? 255 : 0) << x << "," << y;
}

TEST(Resamplers, MirroredTargetFlipsThePicture) {
    TBitmap32 src(3, 1), dst(3, 1);
    src.SetPixel(0, 0, 0xFF0000FF);
    src.SetPixel(1, 0, 0xFF00FF00);
    src.SetPixel(2, 0, 0xFFFF0000);
    src.DrawTo(dst, Rect(3, 0, 0, 1), src.BoundsRect());
    EXPECT_EQ(dst.Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(dst.Pixel(1, 0), 0xFF00FF00u);
    EXPECT_EQ(dst.Pixel(2, 0), 0xFF0000FFu);
}

TEST(Resamplers, LinearInterpolatesBetweenCentres) {
    // 0 and 255 side by side stretched to 4: centres at 0.25 and 0.75 of the way give 64 and 191.
    TBitmap32 src(2, 1), dst(4, 1);
    src.SetPixel(0, 0, 0xFF000000);
    src.SetPixel(1, 0, 0xFFFFFFFF);
    src.SetResamplerClassName("TLinearResampler");
    src.DrawTo(dst, dst.BoundsRect(), src.BoundsRect());
    EXPECT_EQ(Grey(dst, 0, 0), 0);
    EXPECT_NEAR(Grey(dst, 1, 0), 64, 1);
    EXPECT_NEAR(Grey(dst, 2, 0), 191, 1);
    EXPECT_EQ(Grey(dst, 3, 0), 255);
    EXPECT_EQ(AlphaComponent(dst.Pixel(1, 0)), 255);
}

TEST(Resamplers, LinearDoesNotDarkenNextToTransparentPixels) {
    TBitmap32 src(2, 1), dst(4, 1);
    src.SetPixel(0, 0, 0xFFFFFFFF);
    src.SetPixel(1, 0, 0x00000000);
    src.SetResamplerClassName("TLinearResampler");
    src.DrawTo(dst, dst.BoundsRect(), src.BoundsRect());
    EXPECT_EQ(dst.Pixel(1, 0) & 0x00FFFFFFu, 0x00FFFFFFu);
    EXPECT_NEAR(AlphaComponent(dst.Pixel(1, 0)), 191, 1);
}

TEST(Resamplers, DraftAveragesBoxesWhenShrinking) {
    // 4 x 2 of columns 0, 100, 200, 40: half size averages pairs.
    TBitmap32 src(4, 2), dst(2, 1);
    const Byte v[4] = {0, 100, 200, 40};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            src.SetPixel(x, y, Color32(v[x], v[x], v[x]));
    src.SetResamplerClassName("TDraftResampler");
    src.DrawTo(dst, dst.BoundsRect(), src.BoundsRect());
    EXPECT_EQ(Grey(dst, 0, 0), 50);
    EXPECT_EQ(Grey(dst, 1, 0), 120);
    // A translucent box averages by alpha: a transparent pixel does not pull the colour to black.
    TBitmap32 t(2, 2), d(1, 1);
    t.Clear(0);
    t.SetPixel(0, 0, 0xFFFF0000);
    t.SetResamplerClassName("TDraftResampler");
    t.DrawTo(d, d.BoundsRect(), t.BoundsRect());
    EXPECT_EQ(d.Pixel(0, 0), 0x40FF0000u);
    // Three to one is a box of three.
    TBitmap32 s3(3, 1), d3(1, 1);
    s3.SetPixel(0, 0, Color32(30, 30, 30));
    s3.SetPixel(1, 0, Color32(60, 60, 60));
    s3.SetPixel(2, 0, Color32(90, 90, 90));
    s3.SetResamplerClassName("TDraftResampler");
    s3.DrawTo(d3, d3.BoundsRect(), s3.BoundsRect());
    EXPECT_EQ(Grey(d3, 0, 0), 60);
}

TEST(Resamplers, SourceRectOutsideTheSourceIsCut) {
    TBitmap32 src(2, 2), dst(4, 4);
    src.Clear(0xFFFFFFFF);
    dst.Clear(0xFF000000);
    // Half of the source rectangle lies left of the source: the left half of the target stays.
    src.DrawTo(dst, Rect(0, 0, 4, 4), Rect(-2, 0, 2, 2));
    EXPECT_EQ(dst.Pixel(1, 1), 0xFF000000u);
    EXPECT_EQ(dst.Pixel(2, 1), 0xFFFFFFFFu);
}

namespace {

// An opaque picture of unrelated pixels, so that every block and every weight shows.
void Noise(TBitmap32& B, int W, int H, unsigned Seed) {
    B.SetSize(W, H);
    unsigned s = Seed;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            s = s * 1103515245u + 12345u;
            B.SetPixel(x, y, 0xFF000000u | (s >> 8));
        }
}

} // namespace

// The fast opaque stretch is the resampler's own result, pixel for pixel: shrinking by less than
// half, by more (blocks of a few pixels, of more than 256, of hundreds of rows), growing, one side
// each way, clipped and partly outside the target.
TEST(Resamplers, OpaqueStretchIsTheResamplersPicture) {
    struct TCase {
        int SW, SH;
        TRect To;
        TResamplerKind Kind;
    } cases[] = {
        {85, 53, Bounds(3, 2, 64, 40), rkDraft},    {85, 53, Bounds(0, 0, 43, 27), rkDraft},
        {85, 53, Bounds(1, 1, 42, 26), rkDraft},    {85, 53, Bounds(2, 0, 17, 9), rkDraft},
        {85, 53, Bounds(0, 0, 3, 2), rkDraft},      {300, 20, Bounds(0, 0, 10, 19), rkDraft},
        {85, 53, Bounds(-7, -5, 102, 64), rkDraft}, {85, 53, Bounds(5, 4, 70, 60), rkDraft},
        {85, 53, Bounds(-20, 10, 60, 30), rkDraft}, {85, 53, Bounds(-9, -3, 170, 106), rkLinear},
        {85, 53, Bounds(4, 4, 40, 30), rkLinear},   {1, 1, Bounds(0, 0, 9, 9), rkLinear},
        {85, 53, Bounds(10, 10, 85, 53), rkDraft},  {85, 53, Bounds(0, 0, 50, 30), rkNearest},
        {20, 600, Bounds(0, 0, 5, 2), rkDraft},     {700, 3, Bounds(2, 2, 2, 3), rkDraft},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.SW << "x" << c.SH << " to " << c.To.Left << "," << c.To.Top << " " << c.To.Width()
                     << "x" << c.To.Height() << " kind " << int(c.Kind));
        TBitmap32 src, fast(110, 70), slow(110, 70);
        Noise(src, c.SW, c.SH, unsigned(c.SW * 31 + c.To.Width()));
        src.SetDrawMode(dmBlend); // its own modes do not matter, and stay as they were
        fast.Clear(0x12345678u);
        slow.Clear(0x12345678u);
        fast.SetClipRect(Rect(1, 0, 105, 69));
        slow.SetClipRect(Rect(1, 0, 105, 69));
        StretchOpaque(fast, c.To, src, c.Kind);
        EXPECT_EQ(src.DrawMode(), dmBlend);
        src.SetDrawMode(dmOpaque);
        StretchTransfer(slow, c.To, src, src.BoundsRect(), c.Kind);
        int differ = 0;
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 110; ++x)
                differ += fast.Pixel(x, y) != slow.Pixel(x, y);
        EXPECT_EQ(differ, 0);
    }
}

// Shrinking takes the mean of each block exactly: a block of n pixels summing to n x v + n / 2 - 1
// still averages to v, one more to v + 1, for every block size the means divide by.
TEST(Resamplers, OpaqueShrinkRoundsEveryBlockMean) {
    for (int n : {2, 3, 5, 7, 12, 16}) {
        SCOPED_TRACE(n);
        TBitmap32 src(n * 4, 1), dst(4, 1);
        // Four blocks of n: their sums fall just below and on each rounding edge.
        const int sums[4] = {n * 100 + (n + 1) / 2 - 1, n * 100 + (n + 1) / 2, n * 255, n * 7 + n / 2};
        for (int b = 0; b < 4; ++b)
            for (int i = 0; i < n; ++i) {
                const int v = sums[b] / n + (i < sums[b] % n ? 1 : 0);
                src.SetPixel(b * n + i, 0, 0xFF000000u | Cardinal(v));
            }
        StretchOpaque(dst, dst.BoundsRect(), src, rkDraft);
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(BlueComponent(dst.Pixel(b, 0)), (sums[b] + n / 2) / n) << "block " << b;
        EXPECT_EQ(AlphaComponent(dst.Pixel(0, 0)), 255);
    }
}
