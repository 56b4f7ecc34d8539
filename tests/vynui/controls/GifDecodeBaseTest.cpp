#include "platform/gfx/Bitmap.h"
#include "vynui/controls/VynUIGifDecodeBase.h"
#include "vynui/controls/support/AllocationProbe.h"
#include "vynui/controls/support/GifTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

const std::vector<uint32_t> Pal4 = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}; // black red green blue

TGifTestFrame Plain(int l, int t, int w, int h, std::vector<uint8_t> px) {
    TGifTestFrame f;
    f.Left = l;
    f.Top = t;
    f.Width = w;
    f.Height = h;
    f.Pixels = std::move(px);
    return f;
}

std::vector<uint8_t> ReadFixture(const std::string& Name) {
    std::ifstream in(std::string(TOLVIX_FIXTURES) + "/gif/" + Name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A codes-only image: clear, index 0, end (3-bit codes), whatever its size.
TGifTestWriter& TinyImage(TGifTestWriter& w, int Left, int Top, int Width, int Height) {
    w.Descriptor(Left, Top, Width, Height);
    return w.Data(2, TGifTestWriter::PackCodes({{4, 3}, {0, 3}, {5, 3}}));
}

} // namespace

TEST(GifSignature, AcceptsBothVersionsInAnyCaseAndNothingElse) {
    struct {
        const char* Sig;
        bool Accepted;
    } cases[] = {{"GIF89a", true},  {"gif89a", true},  {"GIF87a", true},      {"gIf87A", true},
                 {"GIF88a", false}, {"GIF89b", false}, {"\x89PNG\r\n", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Sig);
        TGifTestWriter w(2, 1, Pal4, c.Sig);
        w.Frame(Plain(0, 0, 2, 1, {1, 2}));
        const auto bytes = w.Finish();
        EXPECT_EQ(GifLoadError(bytes), c.Accepted ? "" : "TVynUIGif: Invalid GIF Signature Code");
        if (c.Accepted) {
            TVynUIGif g;
            LoadGif(g, bytes);
            EXPECT_EQ(g.Signature(), c.Sig);
        }
    }
    EXPECT_EQ(GifLoadError({'G', 'I', 'F'}), "TVynUIGif: Invalid GIF Signature Code");
    EXPECT_EQ(GifLastErrorCode, geInvalidSignature);
    EXPECT_EQ(GifLastErrorMessage, "Invalid GIF Signature Code");
}

TEST(GifParse, ReadsScreenTablesImagesAndComposesTheStrip) {
    TGifTestWriter w(3, 2, Pal4);
    w.Comment("made for a test");
    w.Frame(Plain(0, 0, 3, 2, {1, 2, 3, 0, 1, 2}));
    TGifTestFrame f2 = Plain(1, 1, 2, 1, {1, 0});
    f2.LocalPalette = {0xFFFFFF, 0x808080};
    w.Frame(f2);
    TVynUIGif g;
    LoadGif(g, w.Finish());

    EXPECT_EQ(g.Width(), 3);
    EXPECT_EQ(g.Height(), 2);
    EXPECT_TRUE(g.ScreenDescriptor().sdGlobalColorTable);
    EXPECT_EQ(g.ScreenDescriptor().sdColorTableSize, 4);
    ASSERT_EQ(g.ColorTableCount(), 2);
    EXPECT_EQ(g.ColorTable(0).ctColors[1], 0x0000FF); // red stored as R | G << 8 | B << 16
    EXPECT_EQ(g.ColorTable(0).ctColors[3], 0xFF0000);
    ASSERT_EQ(g.ImageCount(), 2);
    const TGifImageDescriptor& id = g.ImageDescriptor(1);
    EXPECT_EQ(id.idLeft, 1);
    EXPECT_EQ(id.idTop, 1);
    EXPECT_EQ(id.idWidth, 2);
    EXPECT_EQ(id.idHeight, 1);
    EXPECT_TRUE(id.idLocalColorTable);
    EXPECT_EQ(id.idColorTableIndex, 1);
    EXPECT_EQ(id.idPixels, (std::vector<Byte>{1, 0}));
    EXPECT_EQ(g.ImageDescriptor(0).idPixels, (std::vector<Byte>{1, 2, 3, 0, 1, 2}));
    EXPECT_FALSE(g.Transparent());
    EXPECT_EQ(g.LoopCount(), -1);

    const TGifStripData s = g.BuildStrip();
    EXPECT_EQ(s.Width, 6);
    EXPECT_EQ(s.Height, 2);
    EXPECT_TRUE(s.Mask.empty());
    ASSERT_EQ(s.Bmp.size(), 54u + 20u * 2u); // 18 bytes a row, padded to 20
    EXPECT_EQ(s.Bmp[0], 'B');
    EXPECT_EQ(s.Bmp[1], 'M');
    EXPECT_EQ(s.Bmp[22], 2); // positive height: bottom-up
    EXPECT_EQ(s.Bmp[28], 24);
    // Top row last in memory, pixels as blue, green, red.
    EXPECT_EQ(s.Bmp[54 + 20 + 2], 0xFF);
    EXPECT_EQ(s.Bmp[54 + 20 + 0], 0x00);

    const uint32_t expect[2][6] = {{0xFF0000, 0x00FF00, 0x0000FF, 0xFF0000, 0x00FF00, 0x0000FF},
                                   {0x000000, 0xFF0000, 0x00FF00, 0x000000, 0x808080, 0xFFFFFF}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(StripRGB(s, x, y), expect[y][x]) << x << "," << y;
}

TEST(GifParse, KeepsTheImagesReadBeforeLaterDamage) {
    TGifTestWriter head(3, 2, Pal4);
    head.Frame(Plain(0, 0, 3, 2, {1, 2, 3, 0, 1, 2}));
    const size_t mark = head.Size();

    auto withSecond = [&] {
        TGifTestWriter w = head;
        w.Descriptor(0, 0, 3, 2, false, {0xFFFFFF, 0x808080});
        const std::vector<uint8_t> px = {1, 1, 1, 0, 0, 0};
        return w.Data(2, TGifTestWriter::Encode(px.data(), px.size(), 2)).Finish();
    };
    auto cut = [&](size_t at) {
        auto b = withSecond();
        b.resize(mark + at);
        return b;
    };
    auto after = [&](std::initializer_list<uint8_t> bytes) {
        TGifTestWriter w = head;
        return w.Raw(bytes).Finish();
    };
    auto badCodes = [&](std::vector<std::pair<int, int>> codes) {
        TGifTestWriter w = head;
        w.Descriptor(0, 0, 3, 2);
        return w.Data(2, TGifTestWriter::PackCodes(codes)).Finish();
    };

    struct {
        const char* Name;
        std::vector<uint8_t> Bytes;
    } cases[] = {
        {"cut in the second image's descriptor", cut(4)},
        {"cut in the second image's colour table", cut(13)},
        {"cut in the second image's data", cut(10 + 6 + 3)},
        {"unknown block", after({0x99, 1, 2, 3})},
        {"graphic control block of the wrong size", after({0x21, 0xF9, 5, 0, 0, 0, 0, 0, 0})},
        {"unknown extension", after({0x21, 0x77, 0})},
        {"code above the next free code", badCodes({{4, 3}, {1, 3}, {7, 3}})},
        {"end code right after a clear code", badCodes({{4, 3}, {5, 3}})},
    };
    ASSERT_EQ(GifLoadError(withSecond()), "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TVynUIGif g;
        ASSERT_NO_THROW(LoadGif(g, c.Bytes));
        ASSERT_EQ(g.ImageCount(), 1);
        EXPECT_EQ(g.ColorTableCount(), 1);
        EXPECT_EQ(g.ImageDescriptor(0).idPixels, (std::vector<Byte>{1, 2, 3, 0, 1, 2}));
        EXPECT_EQ(g.BuildStrip().Width, 3);
    }
}

TEST(GifParse, ErrorsBeforeTheFirstImageReachTheCaller) {
    auto start = [] { return TGifTestWriter(2, 2, Pal4); };
    auto with = [&](std::initializer_list<uint8_t> bytes) { return start().Raw(bytes).Finish(); };
    auto image = [&](int MinCodeSize, std::vector<std::pair<int, int>> codes) {
        TGifTestWriter w = start();
        w.Descriptor(0, 0, 2, 2);
        return w.Data(MinCodeSize, TGifTestWriter::PackCodes(codes)).Finish();
    };
    TGifTestWriter noTable(2, 2, {});
    noTable.Frame(Plain(0, 0, 2, 2, {0, 0, 0, 0}));
    TGifTestWriter zeroWidth = start();
    zeroWidth.Descriptor(0, 0, 0, 2).Data(2, TGifTestWriter::PackCodes({{4, 3}, {5, 3}}));
    TGifTestWriter flatScreen(2, 0, Pal4);
    flatScreen.Frame(Plain(0, 0, 2, 2, {1, 1, 1, 1}));
    TGifTestWriter cutData = start();
    cutData.Descriptor(0, 0, 2, 2).Raw({2, 5, 0x44, 0x01});

    struct {
        const char* Name;
        std::vector<uint8_t> Bytes;
        Integer Code;
        const char* Text;
    } cases[] = {
        {"no colour table", noTable.Finish(), 2, "No Local or Global Color Table for Image"},
        {"unknown block", with({0x42}), 4, "Unknown Graphics Operation Code"},
        {"graphic control size", with({0x21, 0xF9, 5, 0, 0, 0, 0, 0, 0}), 5, "Invalid Extension Block Size"},
        {"graphic control terminator", with({0x21, 0xF9, 4, 0, 0, 0, 0, 7}), 7,
         "Invalid Extension Block Terminator"},
        {"plain text size", with({0x21, 0x01, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 5,
         "Invalid Extension Block Size"},
        {"unknown extension", with({0x21, 0xAB, 0}), 6, "unknown extension: 00AB"},
        {"no image at all", start().Finish(), 18, "No Image Description"},
        {"zero width", zeroWidth.Finish(), 26, "Zero width or height"},
        {"zero screen height", flatScreen.Finish(), 26, "Zero width or height"},
        {"LZW code size 12", image(12, {{0, 13}}), 12, "Invalid LZW Code Size"},
        {"code above the next free code", image(2, {{4, 3}, {1, 3}, {7, 3}}), 13, "Invalid LZW Data Format"},
        {"end code right after a clear code", image(2, {{4, 3}, {5, 3}}), 13, "Invalid LZW Data Format"},
        {"undefined code right after a clear code", image(2, {{4, 3}, {6, 3}}), 13,
         "Invalid LZW Data Format"},
        {"cut in the image data", cutData.Bytes(), 24, "Unexpected end of file"},
        {"cut in the screen descriptor", {'G', 'I', 'F', '8', '9', 'a', 2, 0}, 24, "Unexpected end of file"},
        {"cut in the global colour table",
         {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x81, 0, 0, 1, 2},
         24,
         "Unexpected end of file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(GifLoadError(c.Bytes), std::string("TVynUIGif: ") + c.Text);
        EXPECT_EQ(GifLastErrorCode, c.Code);
        EXPECT_EQ(GifLastErrorMessage, c.Text);
    }
}

TEST(GifParse, ReadsTheLoopCountOfTheNetscapeBlock) {
    struct {
        int Loop; // -1: no block
        Integer Expected;
    } cases[] = {{-1, -1}, {0, 0}, {3, 3}, {65535, 65535}};
    for (const auto& c : cases) {
        TGifTestWriter w(1, 1, Pal4);
        if (c.Loop >= 0) w.Loop(c.Loop);
        w.Frame(Plain(0, 0, 1, 1, {1}));
        TVynUIGif g;
        LoadGif(g, w.Finish());
        EXPECT_EQ(g.LoopCount(), c.Expected) << c.Loop;
    }
}

TEST(GifLzw, DecodesWhatTheEncoderWrote) {
    std::vector<uint8_t> ramp(30000), run(5000, 3);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = uint8_t((i / 7) % 16);
    struct {
        const char* Name;
        int MinCodeSize;
        std::vector<uint8_t> Pixels;
        bool DeferredClear;
    } cases[] = {
        {"four colours", 2, NoisePixels(100, 4, 1), false},
        {"one long run (codes defined by their own use)", 2, run, false},
        {"repeating ramp", 4, ramp, false},
        {"256-colour noise through 12-bit codes and clears", 8, NoisePixels(40000, 256, 7), false},
        {"full table kept without a clear", 8, NoisePixels(40000, 256, 9), true},
        {"single pixel", 2, {2}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto code =
            TGifTestWriter::Encode(c.Pixels.data(), c.Pixels.size(), c.MinCodeSize, c.DeferredClear);
        std::vector<Byte> out(c.Pixels.size(), 0xEE);
        EXPECT_EQ(GifDecodeLZW(code.data(), code.size(), c.MinCodeSize, out.data(), out.size()),
                  c.Pixels.size());
        EXPECT_EQ(out, c.Pixels);
    }
}

TEST(GifLzw, StopsAtTheEndCodeAndDropsWhatDoesNotFit) {
    const auto px = NoisePixels(100, 4, 3);
    const auto code = TGifTestWriter::Encode(px.data(), px.size(), 2);

    std::vector<Byte> roomy(120, 0xEE);
    EXPECT_EQ(GifDecodeLZW(code.data(), code.size(), 2, roomy.data(), roomy.size()), 100u);
    EXPECT_TRUE(std::equal(px.begin(), px.end(), roomy.begin()));
    EXPECT_EQ(std::count(roomy.begin() + 100, roomy.end(), 0xEE), 20);

    std::vector<Byte> tight(64, 0xEE);
    EXPECT_EQ(GifDecodeLZW(code.data(), code.size(), 2, tight.data(), 60), 60u);
    EXPECT_TRUE(std::equal(tight.begin(), tight.begin() + 60, px.begin()));
    EXPECT_EQ(std::count(tight.begin() + 60, tight.end(), 0xEE), 4);
}

TEST(GifInterlace, RowsLandInPassOrderAndMatchTheNonInterlacedTwin) {
    for (int h : {1, 2, 3, 4, 5, 7, 8, 9, 16, 17}) {
        SCOPED_TRACE(h);
        const auto px = NoisePixels(size_t(3 * h), 4, uint32_t(h));
        TGifTestFrame f = Plain(0, 0, 3, h, px);
        TGifTestWriter plain(3, h, Pal4);
        plain.Frame(f);
        f.Interlaced = true;
        TGifTestWriter laced(3, h, Pal4);
        laced.Frame(f);
        TVynUIGif a, b;
        LoadGif(a, plain.Finish());
        LoadGif(b, laced.Finish());
        EXPECT_TRUE(b.ImageDescriptor(0).idInterlaced);
        EXPECT_EQ(a.ImageDescriptor(0).idPixels, px);
        EXPECT_EQ(b.ImageDescriptor(0).idPixels, px);
    }

    // The same picture written by another encoder, once plain and once interlaced.
    const auto ppm = ReadFixture("plasma16.ppm");
    ASSERT_EQ(ppm.size(), 13u + 16u * 12u * 3u);
    for (const char* name : {"plasma16.gif", "plasma16-interlaced.gif"}) {
        SCOPED_TRACE(name);
        TVynUIGif g;
        LoadGif(g, ReadFixture(name));
        EXPECT_EQ(g.ImageDescriptor(0).idInterlaced,
                  std::string(name).find("interlaced") != std::string::npos);
        const TGifStripData s = g.BuildStrip();
        ASSERT_EQ(s.Width, 16);
        ASSERT_EQ(s.Height, 12);
        int wrong = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                const Byte* p = ppm.data() + 13 + (y * 16 + x) * 3;
                wrong += StripRGB(s, x, y) != (uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(GifStrip, TransparencyKeepsThePreviousFrameAndDisposalMasksTheNextCell) {
    for (int disposal : {0, 1, 2, 3}) {
        SCOPED_TRACE(disposal);
        TGifTestWriter w(3, 1, Pal4);
        TGifTestFrame f1 = Plain(0, 0, 3, 1, {1, 0, 2}); // red, see-through, green
        f1.Control = true;
        f1.TransparentIndex = 0;
        f1.Disposal = disposal;
        TGifTestFrame f2 = Plain(0, 0, 2, 1, {0, 3}); // see-through, blue
        f2.Control = true;
        f2.TransparentIndex = 0;
        w.Frame(f1).Frame(f2);
        TVynUIGif g;
        LoadGif(g, w.Finish());
        ASSERT_TRUE(g.Transparent());
        const TGifStripData s = g.BuildStrip();
        ASSERT_EQ(s.Mask.size(), 6u);

        EXPECT_EQ(StripRGB(s, 0, 0), 0xFF0000u);
        EXPECT_FALSE(StripMasked(s, 0, 0));
        EXPECT_EQ(StripRGB(s, 1, 0), 0x000000u);
        EXPECT_TRUE(StripMasked(s, 1, 0));
        EXPECT_EQ(StripRGB(s, 2, 0), 0x00FF00u);
        EXPECT_FALSE(StripMasked(s, 2, 0));

        // The second cell shows the first frame wherever the second one is see-through...
        const bool cleared = disposal >= 2;
        EXPECT_EQ(StripRGB(s, 3, 0), 0xFF0000u);
        EXPECT_EQ(StripMasked(s, 3, 0), cleared);
        EXPECT_EQ(StripRGB(s, 4, 0), 0x0000FFu);
        EXPECT_FALSE(StripMasked(s, 4, 0));
        EXPECT_EQ(StripRGB(s, 5, 0), 0x00FF00u);
        EXPECT_EQ(StripMasked(s, 5, 0), cleared);

        // ...and the framework bitmaps carry the same.
        std::unique_ptr<TBitmap> mask;
        const auto bmp = g.GetStripBitmap(mask);
        ASSERT_TRUE(bmp && mask);
        EXPECT_EQ(bmp->Width(), 6);
        EXPECT_EQ(bmp->Pixels(0, 0), TColor(0x0000FF));
        EXPECT_EQ(bmp->Pixels(4, 0), TColor(0xFF0000));
        EXPECT_EQ(mask->PixelFormat(), pf1bit);
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(mask->Pixels(x, 0), StripMasked(s, x, 0) ? TColor(0xFFFFFF) : TColor(0)) << x;
    }
}

TEST(GifStrip, FramesStayInsideTheirCellAndTheScreen) {
    // The first frame hangs over the right and bottom edges of a 4 x 3 screen.
    TGifTestWriter w(4, 3, Pal4);
    w.Frame(Plain(2, 1, 4, 5, std::vector<uint8_t>(20, 1)));
    w.Frame(Plain(0, 0, 1, 1, {3}));
    TVynUIGif g;
    LoadGif(g, w.Finish());
    EXPECT_EQ(g.ImageDescriptor(0).idHeight, 3); // cut to the screen
    const TGifStripData s = g.BuildStrip();
    ASSERT_EQ(s.Width, 8);
    for (int cell = 0; cell < 2; ++cell)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                uint32_t want = (x >= 2 && y >= 1) ? 0xFF0000 : 0x000000;
                if (cell == 1 && x == 0 && y == 0) want = 0x0000FF;
                EXPECT_EQ(StripRGB(s, cell * 4 + x, y), want) << cell << ":" << x << "," << y;
            }
}

TEST(GifStrip, AFrameTallerThanTheScreenIsPlacedByItsOwnHeightThenCut) {
    // Bands of red, blue and green rows on a 2 x 6 screen; the frame goes on below the screen.
    const struct {
        int Top, Height;
        bool Interlaced;
        const char* Rows; // what the screen shows, top row first
    } cases[] = {
        {0, 10, true, "RRRBBB"}, {0, 10, false, "RRRBBB"}, {0, 7, true, "RRRBBB"},
        {2, 8, true, "KKRRRB"},  {0, 17, true, "RRRBBB"},  {1, 6, true, "KRRRBB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "top " << c.Top << " height " << c.Height
                                        << (c.Interlaced ? " interlaced" : " plain"));
        std::vector<uint8_t> px;
        for (int y = 0; y < c.Height; ++y)
            px.insert(px.end(), 2, uint8_t(y < 3 ? 1 : y < 6 ? 3 : 2));
        TGifTestFrame f = Plain(0, c.Top, 2, c.Height, px);
        f.Interlaced = c.Interlaced;
        TGifTestWriter w(2, 6, Pal4);
        w.Frame(f);
        TVynUIGif g;
        LoadGif(g, w.Finish());
        const TGifStripData s = g.BuildStrip();
        ASSERT_EQ(s.Height, 6);
        std::string rows;
        for (int y = 0; y < 6; ++y) {
            const uint32_t rgb = StripRGB(s, 0, y);
            EXPECT_EQ(StripRGB(s, 1, y), rgb) << y;
            rows += rgb == 0xFF0000 ? 'R' : rgb == 0x0000FF ? 'B' : rgb == 0x00FF00 ? 'G' : 'K';
        }
        EXPECT_EQ(rows, c.Rows);
    }
}

TEST(GifStrip, OversizedGifsAreRejectedBeforeTheirMemoryIsTaken) {
    struct {
        const char* Name;
        int ScreenW, ScreenH, Frames, FrameW, FrameH;
        bool Transparent;
    } cases[] = {
        {"1000 x 1000 x 70 frames (210,000,054 bytes)", 1000, 1000, 70, 1000, 1000, false},
        {"transparent 1000 x 1000 x 34 frames", 1000, 1000, 34, 1000, 1000, true},
        {"one 65535 x 65535 frame", 65535, 65535, 1, 65535, 65535, false},
        {"a frame far wider than its screen", 1, 10000, 1, 65535, 10000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TGifTestWriter w(c.ScreenW, c.ScreenH, Pal4);
        for (int i = 0; i < c.Frames; ++i) {
            if (c.Transparent) w.Control(5, 0, 3);
            TinyImage(w, 0, 0, c.FrameW, c.FrameH);
        }
        const auto bytes = w.Finish();
        TVynUIGif g;
        TAllocationProbe probe;
        try {
            LoadGif(g, bytes);
            ADD_FAILURE() << "loaded";
        } catch (const EInvalidGraphicOperation& e) {
            EXPECT_EQ(e.Message(), "TVynUIGif: Animated GIF too large");
        }
        EXPECT_LT(probe.Largest(), size_t(1) << 20);
    }
    // Just inside the limit for a transparent GIF: 1000 x 1000 x 33 frames.
    TGifTestWriter w(1000, 1000, Pal4);
    for (int i = 0; i < 33; ++i) {
        w.Control(5, 0, 3);
        TinyImage(w, 0, 0, 1000, 1000);
    }
    EXPECT_EQ(GifLoadError(w.Finish()), "");

    // Damaged codes end the list where they are, and what is left of 70 frames may fit.
    for (int damaged : {0, 9}) {
        SCOPED_TRACE(damaged);
        TGifTestWriter d(1000, 1000, Pal4);
        for (int i = 0; i < 70; ++i) {
            if (i == damaged)
                d.Descriptor(0, 0, 1000, 1000).Data(2, TGifTestWriter::PackCodes({{4, 3}, {1, 3}, {7, 3}}));
            else
                TinyImage(d, 0, 0, 1000, 1000);
        }
        TVynUIGif g;
        if (damaged == 0) {
            EXPECT_EQ(GifLoadError(d.Finish()), "TVynUIGif: Invalid LZW Data Format");
        } else {
            LoadGif(g, d.Finish());
            EXPECT_EQ(g.ImageCount(), damaged);
        }
    }
}
