#include "platform/gfx/GR32.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/TextPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// A white canvas with a given alpha, black Arial 14 px text.
struct TextCanvas : TBitmap32 {
    explicit TextCanvas(int w, int h, Byte alpha = 255) : TBitmap32(w, h) {
        Clear(Color32(255, 255, 255, alpha));
        Font().SetName("Arial");
        Font().SetHeight(-14);
        Font().SetColor(clBlack);
    }
    // Bounds of the pixels whose colour changed.
    TRect Inked() const {
        TRect r{Width(), Height(), 0, 0};
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x)
                if ((Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                    r.Left = std::min(r.Left, x);
                    r.Top = std::min(r.Top, y);
                    r.Right = std::max(r.Right, x + 1);
                    r.Bottom = std::max(r.Bottom, y + 1);
                }
        return r;
    }
};

} // namespace

TEST(Fonts, NamesResolveToMetricCompatibleFaces) {
    struct Case {
        const char* Name;
        const char* Family;
        const char* FileHas;
    } cases[] = {
        {"Arial", "Liberation Sans", "LiberationSans-"},
        {"Arial Narrow", "Liberation Sans Narrow", "LiberationSansNarrow-"},
        {"Tahoma", "Tahoma", "/usr/share/wine/fonts/tahoma"},
    };
    for (const Case& c : cases) {
        const TResolvedFont f = ResolveFont(c.Name);
        EXPECT_EQ(f.Family, c.Family) << c.Name;
        EXPECT_NE(f.FileName.find(c.FileHas), String::npos) << c.Name << " -> " << f.FileName;
    }
    EXPECT_NE(ResolveFont("Tahoma", {fsBold}).FileName.find("tahomabd"), String::npos);
}

// Wine's Tahoma Bold carries bold bitmaps only up to 12 px; its outlines and larger strikes are
// the regular ones. Bold text must still come out heavier than regular at every size.
TEST(Fonts, BoldTahomaIsBoldAtEverySize) {
    const TResolvedFont f = ResolveFont("Tahoma", {fsBold});
    EXPECT_EQ(f.Family, "Tahoma");
    EXPECT_EQ(f.Style, "Bold");
    // Ink darkness (sum of coverage) and ink width of a word.
    auto ink = [](int px, bool bold, TRect& box) {
        TextCanvas b(200, 60);
        b.Font().SetName("Tahoma");
        b.Font().SetHeight(-px);
        b.Font().SetStyle(bold ? TFontStyles{fsBold} : TFontStyles{});
        b.Canvas().TextOut(4, 4, "Tolvix");
        box = b.Inked();
        long dark = 0;
        for (int i = 0; i < 200 * 60; ++i)
            dark += 255 - RedComponent(b.Bits()[i]);
        return dark;
    };
    for (int px : {9, 11, 12, 13, 15, 16, 20, 24}) {
        TRect rb, rr;
        const long bold = ink(px, true, rb), regular = ink(px, false, rr);
        EXPECT_GT(double(bold), 1.25 * double(regular)) << px << " px";
        EXPECT_GT(rb.Width(), rr.Width()) << px << " px";
    }
}

TEST(Fonts, MissingGlyphsFallBackToOtherFaces) {
    TFont f;
    f.SetName("Tahoma");
    const char* samples[] = {"\u4E2D\u6587\u65E5\u672C\uD55C\uAD6D",
                             "\u0420\u0443\u0441\u0441\u043A\u0438\u0439",
                             "\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC",
                             "\u0627\u0644\u0639\u0631\u0628\u064A\u0629",
                             "\u05E2\u05D1\u05E8\u05D9\u05EA",
                             "\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22"};
    for (const char* s : samples)
        EXPECT_TRUE(CanRenderText(f, s)) << s;
}

TEST(Fonts, SizeAndHeightFollowPixelsPerInch) {
    TFont f;
    f.SetSize(9);
    EXPECT_EQ(f.Height(), -12);
    f.SetPixelsPerInch(144);
    EXPECT_EQ(f.Height(), -12) << "the height is kept";
    EXPECT_EQ(f.Size(), 6);
    int changes = 0;
    f.OnChange = [&](TObject*) { ++changes; };
    f.SetStyle({fsBold, fsUnderline});
    f.SetStyle({fsBold, fsUnderline});
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(f.Style().Contains(fsUnderline));
    EXPECT_FALSE(f.Style().Contains(fsItalic));
}

TEST(Text, MeasuresLikeTheDeviceContext) {
    TextCanvas b(10, 10);
    const TSize s = b.TextExtent("Hello");
    EXPECT_GT(s.cx, 25);
    EXPECT_LT(s.cx, 45);
    EXPECT_GE(s.cy, 15);
    EXPECT_LE(s.cy, 18);
    EXPECT_EQ(b.TextWidth(""), 0);
    EXPECT_GT(b.TextWidth("Hello World"), b.TextWidth("Hello"));
    // A narrow face is narrower, a bold one wider.
    const Integer regular = b.TextWidth("Windows compatibility");
    b.Font().SetName("Arial Narrow");
    EXPECT_LT(b.TextWidth("Windows compatibility"), regular);
    b.Font().SetName("Arial");
    b.Font().SetStyle({fsBold});
    EXPECT_GT(b.TextWidth("Windows compatibility"), regular);
}

// A fresh process, where the set-up on its thread comes before any other text: the first text
// waits for it (not for itself, from the warm-up's own thread), measures and draws as it would
// without one, from this thread and from another afterwards.
void TextWhileTheEngineWarmsUp() {
    StartTextEngine({{"Arial", {}, 14}, {"Arial", {fsBold}, 14}, {"Tahoma", {}, 16}});
    StartTextEngine({{"Arial Narrow", {}, 40}}); // starts nothing more
    TextCanvas first(80, 24);
    const TSize during = first.TextExtent("Hello");
    first.Textout(2, 2, "Hello");
    AwaitTextEngine();
    TextCanvas again(80, 24);
    again.Textout(2, 2, "Hello");
    TSize fromAnother{};
    std::thread([&] { fromAnother = TextCanvas(10, 10).TextExtent("Hello"); }).join();
    const bool Same = during == again.TextExtent("Hello") && during == fromAnother &&
                      std::equal(first.Bits(), first.Bits() + 80 * 24, again.Bits());
    std::fprintf(stderr, "%s %dx%d\n", Same ? "same" : "different", during.cx, during.cy);
    std::exit(Same && during.cx > 25 ? 0 : 1);
}

TEST(Text, TheFirstTextWaitsForTheEnginesSetUpOnItsThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(TextWhileTheEngineWarmsUp(), ::testing::ExitedWithCode(0), "same");
}

TEST(Text, ASetUpAskedForAfterTheFirstTextStartsNothing) {
    TextCanvas b(10, 10);
    const TSize before = b.TextExtent("Hello");
    StartTextEngine({{"Arial", {}, 14}});
    // Were a warm-up running now, it would use the engine beside this thread.
    EXPECT_EQ(b.TextExtent("Hello"), before);
    AwaitTextEngine();
    EXPECT_EQ(b.TextExtent("Hello"), before);
}

TEST(Text, WritesColourAndLeavesAlphaAlone) {
    TextCanvas b(60, 20, 0x40);
    b.Canvas().TextOut(2, 2, "Alpha");
    bool inked = false;
    for (int i = 0; i < 60 * 20; ++i) {
        EXPECT_EQ(AlphaComponent(b.Bits()[i]), 0x40) << i;
        inked |= (b.Bits()[i] & 0xFFFFFF) != 0xFFFFFF;
    }
    EXPECT_TRUE(inked);
}

TEST(Text, OrientationTurnsTheBaseline) {
    // A quarter turn counter-clockwise: the text runs up from the reference point, its cell to the right.
    TextCanvas b(100, 100);
    const TSize s = b.TextExtent("Hello");
    b.Font().SetOrientation(900);
    b.Canvas().TextOut(50, 70, "Hello");
    const TRect ink = b.Inked();
    EXPECT_GE(ink.Left, 49);
    EXPECT_LE(ink.Right, 50 + s.cy + 1);
    EXPECT_LE(ink.Bottom, 71);
    EXPECT_NEAR(ink.Top, 70 - s.cx, 3);
}

TEST(DrawText, HorizontalAlignment) {
    struct Case {
        Cardinal Flags;
        int Where; // -1 left edge, 0 centred, 1 right edge
    } cases[] = {{DT_LEFT, -1}, {DT_CENTER, 0}, {DT_RIGHT, 1}};
    for (const Case& c : cases) {
        TextCanvas b(200, 30);
        const TRect r(10, 5, 190, 25);
        b.Canvas().DrawText(r, c.Flags | DT_SINGLELINE, "Check");
        const TRect ink = b.Inked();
        const int w = b.TextWidth("Check");
        SCOPED_TRACE(c.Flags);
        const int expected = c.Where < 0 ? 10 : c.Where == 0 ? 100 : 190;
        const int measured = c.Where < 0 ? ink.Left : c.Where == 0 ? (ink.Left + ink.Right) / 2 : ink.Right;
        EXPECT_NEAR(measured, expected, 2);
        EXPECT_NEAR(ink.Width(), w, 3);
    }
}

TEST(DrawText, VerticalCentringAndBottomOnASingleLine) {
    TextCanvas top(100, 60), mid(100, 60), bottom(100, 60);
    const TRect r(0, 0, 100, 60);
    top.Canvas().DrawText(r, DT_SINGLELINE, "Mid");
    mid.Canvas().DrawText(r, DT_SINGLELINE | DT_VCENTER, "Mid");
    bottom.Canvas().DrawText(r, DT_SINGLELINE | DT_BOTTOM, "Mid");
    const int h = top.TextHeight("Mid");
    EXPECT_EQ(mid.Inked().Top - top.Inked().Top, (60 - h) / 2);
    EXPECT_EQ(bottom.Inked().Top - top.Inked().Top, 60 - h);
    // Without DT_SINGLELINE the vertical flags do nothing, as with GDI.
    TextCanvas multi(100, 60);
    multi.Canvas().DrawText(r, DT_VCENTER, "Mid");
    EXPECT_EQ(multi.Inked().Top, top.Inked().Top);
}

TEST(DrawText, EndEllipsisFitsTheWidth) {
    TextCanvas b(300, 30), plain(300, 30);
    const String text = "A rather long caption that cannot fit";
    const TRect r(0, 0, 80, 30);
    b.Canvas().DrawText(r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP, text);
    plain.Canvas().DrawText(r, DT_SINGLELINE | DT_NOCLIP, text);
    EXPECT_LE(b.Inked().Right, 80);
    EXPECT_GT(plain.Inked().Right, 150) << "without the flag the text runs on (no clip)";
    TRect calc = r;
    b.Canvas().DrawText(calc, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT, text);
    EXPECT_LE(calc.Width(), 80);
    // Text that fits is not shortened.
    TextCanvas fits(300, 30), ref(300, 30);
    fits.Canvas().DrawText(r, DT_SINGLELINE | DT_END_ELLIPSIS, "Fit");
    ref.Canvas().DrawText(r, DT_SINGLELINE, "Fit");
    EXPECT_EQ(std::memcmp(fits.Bits(), ref.Bits(), 300 * 30 * 4), 0);
}

TEST(DrawText, WordBreakAndCalcRect) {
    TextCanvas b(120, 200);
    const String text = "one two three four five six seven eight";
    TRect calc(0, 0, 100, 0);
    const Integer h = b.Canvas().DrawText(calc, DT_WORDBREAK | DT_CALCRECT, text);
    const Integer line = b.TextHeight("one");
    EXPECT_EQ(h, calc.Height());
    EXPECT_GE(h, 3 * line) << "several lines";
    EXPECT_EQ(h % line, 0);
    EXPECT_LE(calc.Width(), 100);
    EXPECT_GT(calc.Width(), 50);
    EXPECT_TRUE(std::all_of(b.Bits(), b.Bits() + 120 * 200, [](TColor32 c) { return c == 0xFFFFFFFFu; }))
        << "DT_CALCRECT draws nothing";
    b.Canvas().DrawText(TRect(0, 0, 100, 200), DT_WORDBREAK, text);
    const TRect ink = b.Inked();
    EXPECT_LE(ink.Right, 100);
    EXPECT_GE(ink.Bottom, 2 * line);
    EXPECT_LE(ink.Bottom, h + 2);
    // Single-line DT_CALCRECT gives the text's own extent.
    TRect one(5, 5, 6, 6);
    b.Canvas().DrawText(one, DT_SINGLELINE | DT_CALCRECT, "Hello");
    EXPECT_EQ(one, Bounds(5, 5, b.TextWidth("Hello"), b.TextHeight("Hello")));
}

TEST(DrawText, EditControlBreaksAWordLongerThanTheLine) {
    const String word = "Pneumonoultramicroscopicsilicovolc"; // 34 letters
    const Integer line = TextCanvas(1, 1).TextHeight(word);
    // Plain word breaking leaves the word whole, wider than the box, as GDI does.
    TextCanvas plain(300, 300);
    TRect calc(0, 0, 40, 0);
    plain.Canvas().DrawText(calc, DT_WORDBREAK | DT_CALCRECT, word);
    EXPECT_GT(calc.Width(), 100);
    EXPECT_EQ(calc.Height(), line);
    // An edit control breaks it where the next letter no longer fits: measured and drawn alike.
    TextCanvas b(300, 300);
    calc = TRect(0, 0, 40, 0);
    const Integer h = b.Canvas().DrawText(calc, DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT, word);
    EXPECT_EQ(h, calc.Height());
    EXPECT_LE(calc.Width(), 40);
    EXPECT_GT(calc.Width(), 25) << "each line filled up to the edge";
    EXPECT_GE(h, 4 * line);
    EXPECT_EQ(h % line, 0);
    b.Canvas().DrawText(TRect(0, 0, 40, 300), DT_WORDBREAK | DT_EDITCONTROL | DT_NOCLIP, word);
    const TRect ink = b.Inked();
    EXPECT_LE(ink.Right, 41);
    EXPECT_GT(ink.Bottom, h - line);
    EXPECT_LE(ink.Bottom, h + 2);
    // Where every word fits a line the flag changes nothing: breaks stay between words.
    const struct {
        const char* Text;
        Integer Width;
    } fits[] = {{"one two three four five six", 70}, {"Secure Boot is enabled", 60}, {"Short", 40}};
    for (const auto& c : fits) {
        TextCanvas edit(120, 200), ref(120, 200);
        const TRect r(0, 0, c.Width, 200);
        edit.Canvas().DrawText(r, DT_WORDBREAK | DT_EDITCONTROL, c.Text);
        ref.Canvas().DrawText(r, DT_WORDBREAK, c.Text);
        EXPECT_EQ(std::memcmp(edit.Bits(), ref.Bits(), 120 * 200 * 4), 0) << c.Text;
    }
}

TEST(DrawText, ClipsToTheRectangleAndTheCanvasClip) {
    TextCanvas b(200, 30);
    b.Canvas().DrawText(TRect(0, 0, 20, 30), DT_SINGLELINE, "Clipped text");
    EXPECT_LE(b.Inked().Right, 20);
    TextCanvas c(200, 30);
    const Integer saved = c.Canvas().SaveDC();
    c.Canvas().SetClipRect(TRect(0, 0, 30, 30));
    c.Canvas().TextOut(0, 0, "Clipped text");
    EXPECT_LE(c.Inked().Right, 30);
    c.Canvas().RestoreDC(saved);
    EXPECT_FALSE(c.Canvas().HasClipRegion());
    c.Canvas().TextOut(0, 0, "Clipped text");
    EXPECT_GT(c.Inked().Right, 40);
}

TEST(DrawText, PrefixAndOrigin) {
    TextCanvas amp(200, 30), plain(200, 30);
    amp.Canvas().DrawText(TRect(0, 0, 200, 30), DT_SINGLELINE | DT_NOPREFIX, "A&B");
    plain.Canvas().DrawText(TRect(0, 0, 200, 30), DT_SINGLELINE, "A&&B");
    EXPECT_EQ(std::memcmp(amp.Bits(), plain.Bits(), 200 * 30 * 4), 0) << "&& draws one ampersand";
    TextCanvas marked(200, 30), bare(200, 30);
    marked.Canvas().DrawText(TRect(0, 0, 200, 30), DT_SINGLELINE, "&File");
    bare.Canvas().DrawText(TRect(0, 0, 200, 30), DT_SINGLELINE, "File");
    EXPECT_NEAR(marked.Inked().Right, bare.Inked().Right, 1) << "the ampersand itself is not drawn";
    EXPECT_GT(marked.Inked().Bottom, bare.Inked().Bottom) << "the F is underlined";
    TextCanvas moved(200, 30), ref(200, 30);
    moved.Canvas().SetOrigin({7, 3});
    moved.Canvas().TextOut(0, 0, "X");
    ref.Canvas().TextOut(7, 3, "X");
    EXPECT_EQ(std::memcmp(moved.Bits(), ref.Bits(), 200 * 30 * 4), 0);
    EXPECT_EQ(moved.Canvas().ClipRect(), TRect(-7, -3, 193, 27));
}

TEST(TextPath, OutlinesOfTextScaleWithTheFont) {
    TFont f;
    f.SetName("Arial");
    f.SetHeight(-20);
    const std::vector<TPathVertex> path = TextToPath(f, "O");
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front().Type, ptMoveTo);
    EXPECT_TRUE(
        std::any_of(path.begin(), path.end(), [](const TPathVertex& v) { return v.Type & ptCloseFigure; }));
    const TArrayOfArrayOfFloatPoint small = TextToPolygons(f, "O"), big = TextToPolygons(f, "O", 0, 0, 3);
    ASSERT_EQ(small.size(), 2u) << "an O has an outer and an inner contour";
    auto width = [](const TArrayOfArrayOfFloatPoint& p) {
        float x0 = 1e9f, x1 = -1e9f;
        for (const auto& poly : p)
            for (const TFloatPoint& q : poly) {
                x0 = std::min(x0, q.X);
                x1 = std::max(x1, q.X);
            }
        return x1 - x0;
    };
    EXPECT_NEAR(width(big), 3 * width(small), 3);
    EXPECT_TRUE(TextToPath(f, "").empty());
}
