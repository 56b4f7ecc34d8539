#include "platform/gfx/GR32.h"
#include "platform/gfx/GR32Blend.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Reference formulas in floating point: source over target.
TColor32 RefBlend(TColor32 F, TColor32 B, double m = 1.0) {
    const double a = ((F >> 24) / 255.0) * m;
    auto ch = [&](int s) {
        return Cardinal(std::lround(((F >> s) & 0xFF) * a + ((B >> s) & 0xFF) * (1 - a)));
    };
    const Cardinal ra = Cardinal(std::lround(255 * a + (B >> 24) * (1 - a)));
    return (ra << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

TColor32 RefMerge(TColor32 F, TColor32 B) {
    const double fa = (F >> 24) / 255.0, ba = (B >> 24) / 255.0;
    const double ra = fa + ba * (1 - fa);
    if (ra == 0) return B;
    auto ch = [&](int s) {
        return Cardinal(std::lround((((F >> s) & 0xFF) * fa + ((B >> s) & 0xFF) * ba * (1 - fa)) / ra));
    };
    return (Cardinal(std::lround(ra * 255)) << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

int MaxChannelDiff(TColor32 a, TColor32 b) {
    int d = 0;
    for (int s = 0; s < 32; s += 8)
        d = std::max(d, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
    return d;
}

struct BlendCase {
    TColor32 F, B;
};

const BlendCase kCases[] = {
    {0x00FF0000, 0xFF0000FF}, {0xFFFF0000, 0xFF0000FF}, {0x80FF0000, 0xFF0000FF}, {0x01FFFFFF, 0xFF000000},
    {0xFE123456, 0xFFABCDEF}, {0x40808080, 0xFF102030}, {0xC0FF8000, 0x80004080}, {0x80FFFFFF, 0x00000000},
    {0x7F204060, 0x7F6040A0}, {0xFF000000, 0x00FFFFFF},
};

} // namespace

TEST(Blend, ExactAtTheAlphaExtremesAndWithinOneElsewhere) {
    for (const BlendCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.F << " over " << c.B);
        const Cardinal fa = c.F >> 24;
        const TColor32 blend = BlendReg(c.F, c.B), merge = MergeReg(c.F, c.B);
        if (fa == 0) {
            EXPECT_EQ(blend, c.B);
            EXPECT_EQ(merge, c.B);
        } else if (fa == 255) {
            EXPECT_EQ(blend, c.F);
            EXPECT_EQ(merge, c.F);
        }
        if ((c.B >> 24) == 255) {
            EXPECT_LE(MaxChannelDiff(blend, RefBlend(c.F, c.B)), 1);
            EXPECT_EQ(merge, blend) << "over an opaque target merge and blend agree";
        }
        if ((c.B >> 24) == 0 && fa > 0) {
            EXPECT_EQ(merge, c.F) << "over nothing merge keeps the source";
        }
        EXPECT_LE(MaxChannelDiff(merge, RefMerge(c.F, c.B)), 1);
    }
}

TEST(Blend, RowRoutinesMatchThePixelRoutines) {
    // Long enough for the vector path and a tail; mixed alphas including runs of 0 and 255.
    std::vector<TColor32> src, dst;
    for (int i = 0; i < 37; ++i) {
        const Cardinal a = (i % 5 == 0) ? 0 : (i % 7 == 0) ? 255 : Cardinal(i * 37 % 256);
        src.push_back((a << 24) | Cardinal(i * 5000011u & 0xFFFFFF));
        dst.push_back(((i % 3 == 0) ? 0xFF000000u : Cardinal((i * 50) % 256) << 24) |
                      Cardinal(i * 1234567u & 0xFFFFFF));
    }
    for (Cardinal m : {255u, 128u, 1u}) {
        std::vector<TColor32> b = dst, g = dst;
        BlendLine(src.data(), b.data(), src.size(), m);
        MergeLine(src.data(), g.data(), src.size(), m);
        for (size_t i = 0; i < src.size(); ++i) {
            EXPECT_EQ(b[i], BlendRegEx(src[i], dst[i], m)) << i << " m=" << m;
            EXPECT_EQ(g[i], MergeRegEx(src[i], dst[i], m)) << i << " m=" << m;
        }
    }
}

TEST(Blend, CopyingRowRoutinesMatchThePixelRoutines) {
    // Two vector blocks and a tail; every alpha from 0 to 255 among them.
    std::vector<TColor32> src;
    for (int i = 0; i < 277; ++i)
        src.push_back((Cardinal(i * 149 % 256) << 24) | Cardinal(i * 5000011u & 0xFFFFFF));
    std::vector<TColor32> out(src.size()), inPlace = src;
    PremultiplyLine(src.data(), out.data(), src.size());
    PremultiplyLine(inPlace.data(), inPlace.data(), inPlace.size());
    for (size_t i = 0; i < src.size(); ++i) {
        ASSERT_EQ(out[i], Premultiply32(src[i])) << i;
        ASSERT_EQ(inPlace[i], out[i]) << i;
    }
    for (Cardinal m : {255u, 128u, 0u})
        for (TColor32 mask : {0u, 0xFF000000u}) {
            ScaleAlphaLine(src.data(), out.data(), src.size(), m, mask);
            for (size_t i = 0; i < src.size(); ++i)
                ASSERT_EQ(out[i], ScaleAlpha(src[i] | mask, m)) << i << " m=" << m << " mask=" << mask;
        }
}

TEST(Blend, MasterAlphaScalesTheSource) {
    EXPECT_EQ(BlendRegEx(0xFFFF0000, 0xFF0000FF, 0), 0xFF0000FFu);
    EXPECT_EQ(BlendRegEx(0xFFFF0000, 0xFF0000FF, 255), 0xFFFF0000u);
    EXPECT_LE(MaxChannelDiff(BlendRegEx(0xFFFF0000, 0xFF0000FF, 128),
                             RefBlend(0xFFFF0000, 0xFF0000FF, 128 / 255.0)),
              1);
}

TEST(DrawTo, OpaqueCopyIsExactAndIgnoresMasterAlpha) {
    TBitmap32 src(5, 3), dst(8, 6);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            src.SetPixel(x, y, Color32(Byte(x * 40), Byte(y * 80), 7, Byte(x * 60)));
    src.SetMasterAlpha(10);
    dst.Clear(0xFF101010);
    src.DrawTo(dst, 2, 1);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 7 && y >= 1 && y < 4;
            EXPECT_EQ(dst.Pixel(x, y), inside ? src.Pixel(x - 2, y - 1) : 0xFF101010u) << x << "," << y;
        }
}

TEST(DrawTo, BlendModeUsesCombineModeAndMasterAlpha) {
    TBitmap32 src(2, 1), dst(2, 1);
    src.SetPixel(0, 0, 0x80FF0000);
    src.SetPixel(1, 0, 0xFF00FF00);
    src.SetDrawMode(dmBlend);
    src.SetCombineMode(cmMerge);
    src.SetMasterAlpha(128);
    dst.Clear(0x00000000);
    src.DrawTo(dst);
    EXPECT_EQ(dst.Pixel(0, 0), MergeRegEx(0x80FF0000, 0, 128));
    EXPECT_EQ(dst.Pixel(1, 0), MergeRegEx(0xFF00FF00, 0, 128));
    EXPECT_EQ(AlphaComponent(dst.Pixel(1, 0)), 128);
    src.SetMasterAlpha(0);
    dst.Clear(0xFF123456);
    src.DrawTo(dst);
    EXPECT_EQ(dst.Pixel(0, 0), 0xFF123456u);
}

TEST(DrawTo, StaysInsideTheTargetClipRect) {
    TBitmap32 src(4, 4), dst(6, 6);
    src.Clear(0xFFFFFFFF);
    dst.Clear(0xFF000000);
    dst.SetClipRect(Rect(2, 2, 4, 5));
    src.DrawTo(dst, Rect(0, 0, 6, 6), src.BoundsRect());
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(dst.Pixel(x, y), (x >= 2 && x < 4 && y >= 2 && y < 5) ? 0xFFFFFFFFu : 0xFF000000u)
                << x << "," << y;
}

TEST(Bitmap32, SizeAndClear) {
    TBitmap32 b;
    EXPECT_TRUE(b.Empty());
    b.SetSize(3, 2);
    EXPECT_EQ(b.BoundsRect(), Rect(0, 0, 3, 2));
    EXPECT_EQ(b.ClipRect(), b.BoundsRect());
    EXPECT_EQ(b.Pixel(2, 1), 0u) << "a new size starts transparent";
    b.Clear();
    EXPECT_EQ(b.Pixel(2, 1), clBlack32);
    b.SetSize(3, 2);
    EXPECT_EQ(b.Pixel(2, 1), clBlack32) << "the same size keeps the pixels";
    b.SetSize(0, 5);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Width(), 0);
    EXPECT_EQ(b.Height(), 0);
}

TEST(Bitmap32, OuterColorAndClippedAccess) {
    TBitmap32 b(3, 2);
    b.Clear(0xFF00FF00);
    b.SetOuterColor(0x12345678);
    EXPECT_EQ(b.PixelS(-1, 0), 0x12345678u);
    EXPECT_EQ(b.PixelS(3, 1), 0x12345678u);
    EXPECT_EQ(b.PixelS(2, 1), 0xFF00FF00u);
    b.SetClipRect(Rect(1, 0, 2, 2));
    b.SetPixelS(0, 0, 0xFFFFFFFF);
    b.SetPixelS(1, 0, 0xFFFFFFFF);
    b.SetPixelS(7, 7, 0xFFFFFFFF); // outside the bitmap: ignored, no crash
    EXPECT_EQ(b.Pixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(b.Pixel(1, 0), 0xFFFFFFFFu);
    b.FillRectS(-5, -5, 50, 50, 0xFF0000FF);
    EXPECT_EQ(b.Pixel(0, 1), 0xFF00FF00u);
    EXPECT_EQ(b.Pixel(1, 1), 0xFF0000FFu);
    b.SetClipRect(Rect(10, 10, 20, 20));
    EXPECT_TRUE(b.ClipRect().IsEmpty());
}

TEST(Bitmap32, FillsFramesAndLines) {
    TBitmap32 b(6, 5);
    b.Clear(0xFF000000);
    b.FrameRectS(Rect(1, 1, 5, 4), 0xFFFFFFFF);
    const char* expect[] = {"......", ".####.", ".#..#.", ".####.", "......"};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(b.Pixel(x, y) == 0xFFFFFFFFu, expect[y][x] == '#') << x << "," << y;
    b.Clear(0xFF0000FF);
    b.FillRectTS(Rect(0, 0, 6, 5), 0x80FF0000);
    EXPECT_EQ(b.Pixel(3, 3), BlendReg(0x80FF0000, 0xFF0000FF));
    b.Clear(0xFF000000);
    b.LineS(0, 0, 5, 0, 0xFFFFFFFF);
    EXPECT_EQ(b.Pixel(4, 0), 0xFFFFFFFFu);
    EXPECT_EQ(b.Pixel(5, 0), 0xFF000000u) << "the last point is left out unless asked for";
    b.LineFS(0, 2, 5, 2, 0xFFFFFFFF, true);
    for (int x = 0; x <= 5; ++x)
        EXPECT_EQ(b.Pixel(x, 2), 0xFFFFFFFFu)
            << "an antialiased line on a pixel row covers it fully, x=" << x;
    EXPECT_EQ(b.Pixel(2, 1), 0xFF000000u);
    EXPECT_EQ(b.Pixel(2, 3), 0xFF000000u);
}

TEST(Bitmap32, ChangeNotificationsRespectUpdates) {
    TBitmap32 b(2, 2);
    int changes = 0;
    b.OnChange = [&](TObject*) { ++changes; };
    b.Clear(0xFF000000);
    EXPECT_EQ(changes, 1);
    b.BeginUpdate();
    b.FillRectS(0, 0, 1, 1, 0xFFFFFFFF);
    b.EndUpdate();
    EXPECT_EQ(changes, 1);
    TBitmap32 c;
    c.Assign(b);
    EXPECT_EQ(c.Width(), 2);
    EXPECT_EQ(c.Pixel(0, 0), 0xFFFFFFFFu);
}

TEST(Colors, ColorToRGBAndConversions) {
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(240, 240, 240));
    EXPECT_EQ(clBtnFace, TColor(-16777201));
    EXPECT_EQ(ColorToRGB(TColor(0x8000000F)), RGB(240, 240, 240)) << "the older system-colour form";
    EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
    EXPECT_EQ(ColorToRGB(0x00123456), 0x00123456);
    EXPECT_EQ(Color32(TColor(0x00C0C0C0)), 0xFFC0C0C0u);
    EXPECT_EQ(Color32(RGB(1, 2, 3)), 0xFF010203u);
    EXPECT_EQ(WinColor(0x80010203), RGB(1, 2, 3));
    EXPECT_EQ(Color32(clNone), 0u);
}
