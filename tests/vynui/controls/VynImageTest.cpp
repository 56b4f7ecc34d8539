// g++ 12 sees an overflow where the GIF writer first appends to its empty buffer (inlined from the
// standard library, so only a pragma before it is included quiets it); there is none.
#pragma GCC diagnostic ignored "-Wstringop-overflow"

#include "support/ControlTestSupport.h"
#include "support/GifWriter.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

#include "platform/gfx/PngImage.h"
#include "vynui/controls/VynImage.h"
#include "vynui/controls/VynTimer.h"
#include "vynui/skin/VynSvg.h"

#include <fstream>

namespace {

constexpr TColor32 Red32 = 0xFFFF0000, Green32 = 0xFF00FF00, Blue32 = 0xFF0000FF, White32 = 0xFFFFFFFF;
const std::vector<uint32_t> Pal4 = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}; // black red green blue

// A diagonal line: at 10 x 10 it has few pixels, drawn again at any size it stays a thin line.
const String DiagonalSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" "
                           "viewBox=\"0 0 10 10\"><path d=\"M0 0 L10 10\" stroke=\"#0000FF\" "
                           "stroke-width=\"1\"/></svg>";

std::vector<uint8_t> HugeSvg() {
    const std::string t = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000\" height=\"100000\">"
                          "<rect width=\"100000\" height=\"100000\" fill=\"#ff0000\"/></svg>";
    return std::vector<uint8_t>(t.begin(), t.end());
}

TGifTestFrame GifFrame(std::vector<uint8_t> Px, int Delay) {
    TGifTestFrame f;
    f.Width = 4;
    f.Height = 2;
    f.Pixels = std::move(Px);
    f.Control = true;
    f.Delay = Delay;
    return f;
}

// A 4 x 2 GIF of the frames, on the four-colour table.
std::vector<uint8_t> GifOf(const std::vector<TGifTestFrame>& Frames) {
    TGifTestWriter w(4, 2, Pal4);
    for (const TGifTestFrame& f : Frames)
        w.Frame(f);
    return w.Finish();
}

class ImageTest : public ControlFormTest {
protected:
    void SetUp() override {
        ControlFormTest::SetUp();
        Img = Place(new TVynImage(Form), Bounds(10, 10, 40, 20));
        Img->OnChange = [this](TObject*) { ++Changes; };
    }
    String Write(const String& Name, const std::vector<uint8_t>& Bytes) {
        WriteTestFile(Dir / Name, std::string(Bytes.begin(), Bytes.end()));
        return Dir / Name;
    }
    // 4 x 2, frame 1 red with a black corner (0 hundredths), frame 2 green (50 hundredths).
    String TwoFrameGif() {
        return Write("two.gif",
                     GifOf({GifFrame({0, 1, 1, 1, 1, 1, 1, 1}, 0), GifFrame({2, 2, 2, 2, 2, 2, 2, 2}, 50)}));
    }
    String Png(const String& Name, Integer W, Integer H, TColor32 C) {
        TBitmap32 b(W, H);
        b.Clear(C);
        SavePngToFile(b, Dir / Name);
        return Dir / Name;
    }
    // The control painted onto white at its own size.
    std::unique_ptr<TBitmap32> Paint(Byte Alpha = 255) {
        auto b = std::make_unique<TBitmap32>(Img->Width(), Img->Height());
        b->Clear(White32);
        Img->DrawControlRect(b.get(), b->BoundsRect(), Alpha);
        return b;
    }

    TScratchDir Dir;
    TVynImage* Img = nullptr;
    int Changes = 0;
};

TEST_F(ImageTest, AValidSkinItemWinsAndIsPlacedByTheMode) {
    Img->SetGraphicFile(Png("blue.png", 40, 20, Blue32));
    ASSERT_FALSE(Img->Picture()->Bitmap()->Empty());
    Img->SkinSet()->SetGraph(AddSolidItem(*Skins, 20, 10, Red32));
    struct Case {
        const char* Name;
        bool Stretch, Center;
        TRect Control, Red;
    } cases[] = {
        {"stretched over the control", true, false, Bounds(0, 0, 40, 20), Bounds(0, 0, 40, 20)},
        {"centred at its size", false, true, Bounds(0, 0, 40, 20), Bounds(10, 5, 20, 10)},
        {"natural size at the top-left", false, false, Bounds(0, 0, 40, 20), Bounds(0, 0, 20, 10)},
        {"squeezed into a smaller control", false, false, Bounds(0, 0, 15, 8), Bounds(0, 0, 15, 8)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        Img->SetStretch(k.Stretch);
        Img->SetCenter(k.Center);
        Img->SetBoundsRect(k.Control);
        auto b = Paint();
        for (Integer y = 0; y < b->Height(); ++y)
            for (Integer x = 0; x < b->Width(); ++x)
                ASSERT_EQ(b->Pixel(x, y), PtInRect(k.Red, TPoint{x, y}) ? Red32 : White32) << x << "," << y;
    }
    // At 150 % the item's design size grows (a bound control measures by its frame's factor).
    Frame->SetFactor(1.5);
    Img->SetDfactor(1.5);
    Img->SetBounds(0, 0, 40, 20);
    auto b = Paint();
    EXPECT_EQ(b->Pixel(29, 14), Red32);
    EXPECT_EQ(b->Pixel(30, 15), White32);
}

TEST_F(ImageTest, AGifBecomesAStripOfItsFramesWithTheirDelaysAndBlackSeeThrough) {
    Img->SetAutoFit(true);
    Img->SetGraphicFile(TwoFrameGif());
    TBitmap32* pic = Img->Picture()->Bitmap();
    ASSERT_EQ(pic->Width(), 8);
    ASSERT_EQ(pic->Height(), 2);
    EXPECT_EQ(Img->FrameCount(), 2);
    EXPECT_EQ(Img->Delays(), (std::vector<Integer>{100, 500}));
    // Cell 0 holds the last frame, cell 1 the first; pure black is transparent.
    EXPECT_EQ(pic->Pixel(0, 0), Green32);
    EXPECT_EQ(pic->Pixel(3, 1), Green32);
    EXPECT_EQ(AlphaComponent(pic->Pixel(4, 0)), 0);
    EXPECT_EQ(pic->Pixel(5, 0), Red32);
    EXPECT_EQ(pic->Pixel(7, 1), Red32);
    // Fitted to one cell; one change told for the new picture.
    EXPECT_EQ(Img->Width(), 4);
    EXPECT_EQ(Img->Height(), 2);
    EXPECT_EQ(Changes, 1);
}

TEST_F(ImageTest, AnAnimatedGifPlaysItsFramesInFileOrderWithTheirOwnDelays) {
    TStepClock clock;
    Img->SetGraphicFile(TwoFrameGif());
    Img->SetGifAnimated(true);
    ASSERT_NE(Img->AniTimer(), nullptr);
    ASSERT_TRUE(Img->AniTimer()->Enabled());
    auto shown = [&] { return Paint()->Pixel(1, 1); };
    auto step = [&](UInt64 Ms) {
        const Integer before = Img->CurFrameIndex();
        clock.Advance(Ms);
        return ServeUntil([&] { return Img->CurFrameIndex() != before; }, 2000);
    };
    auto quiet = [&](UInt64 Ms) {
        const Integer before = Img->CurFrameIndex();
        clock.Advance(Ms);
        ServeFor(30);
        return Img->CurFrameIndex() == before;
    };
    // The last frame for the first 100 ms, then frame 1 for its 100 ms, frame 2 for its 500.
    EXPECT_EQ(shown(), Green32);
    EXPECT_TRUE(quiet(99));
    EXPECT_TRUE(step(1));
    EXPECT_EQ(shown(), Red32);
    EXPECT_TRUE(quiet(99));
    EXPECT_TRUE(step(1));
    EXPECT_EQ(shown(), Green32);
    EXPECT_TRUE(quiet(499));
    EXPECT_TRUE(step(1));
    EXPECT_EQ(shown(), Red32);
    // Switched off: the first cell, and no more ticks.
    Img->SetGifAnimated(false);
    EXPECT_FALSE(Img->AniTimer()->Enabled());
    EXPECT_EQ(shown(), Green32);
    EXPECT_TRUE(quiet(1000));
}

TEST_F(ImageTest, ASingleFrameMakesNoTimerAndANewPictureEndsAnAnimation) {
    Img->SetGifAnimated(true);
    Img->SetGraphicFile(Write("one.gif", GifOf({GifFrame({3, 3, 3, 3, 3, 3, 3, 3}, 10)})));
    EXPECT_EQ(Img->FrameCount(), 1);
    EXPECT_EQ(Img->AniTimer(), nullptr);
    EXPECT_EQ(Paint()->Pixel(3, 1), Blue32);

    Img->SetGraphicFile(TwoFrameGif());
    ASSERT_TRUE(Img->AniTimer() && Img->AniTimer()->Enabled());
    // A PNG is one picture: its cells and delays are not the GIF's.
    Img->SetGraphicFile(Png("red.png", 6, 2, Red32));
    EXPECT_EQ(Img->FrameCount(), 1);
    EXPECT_TRUE(Img->Delays().empty());
    EXPECT_FALSE(Img->AniTimer()->Enabled());
    EXPECT_EQ(Paint()->Pixel(5, 1), Red32);
}

TEST_F(ImageTest, FilesThatCannotBeShownLeaveThePictureAsItWas) {
    Img->SetGraphicFile(Png("blue.png", 4, 4, Blue32));
    const int changes = Changes;
    auto same = [&] {
        TBitmap32* p = Img->Picture()->Bitmap();
        return p->Width() == 4 && p->Height() == 4 && p->Pixel(3, 3) == Blue32 && Changes == changes;
    };
    const char* garbage = "not a picture at all";
    const std::vector<uint8_t> junk(garbage, garbage + 20);
    // A logical screen of 16000 x 12000: its strip would take 576 MB, which the decoder refuses;
    // nor is an SVG picture of 100000 x 100000 drawn.
    TGifTestWriter huge(16000, 12000, Pal4);
    TGifTestFrame dot = GifFrame({1}, 0);
    dot.Width = dot.Height = 1;
    huge.Frame(dot);
    for (const String& f :
         {Dir / "missing.png", Write("picture.bmp", junk), Write("broken.gif", junk),
          Write("broken.png", junk), Write("broken.svg", junk), Write("huge.gif", huge.Finish()),
          Write("huge.svg", HugeSvg())}) {
        SCOPED_TRACE(f);
        EXPECT_NO_THROW(Img->SetGraphicFile(f));
        EXPECT_TRUE(same());
    }
}

TEST_F(ImageTest, AStretchedSvgIsDrawnAgainFromItsSourceAndABitmapIsResampledLinearly) {
    WriteTestFile(Dir / "line.svg", DiagonalSvg);
    Img->SetGraphicFile(Dir / "line.svg");
    ASSERT_EQ(Img->Picture()->Bitmap()->Width(), 10);
    EXPECT_EQ(Img->Picture()->SvgSource(), DiagonalSvg);
    Img->SetStretch(true);
    Img->SetBounds(0, 0, 100, 60);
    auto drawn = Paint();

    TBitmap32 direct(100, 60);
    direct.Clear(White32);
    TVynSVG svg(nullptr);
    svg.LoadFromXml(DiagonalSvg);
    svg.DrawTo(&direct, direct.BoundsRect());
    EXPECT_TRUE(std::equal(drawn->Bits(), drawn->Bits() + 6000, direct.Bits()));

    // A resample of the 10 x 10 picture would look different.
    TBitmap32 resampled(100, 60);
    resampled.Clear(White32);
    Img->Picture()->Bitmap()->SetResamplerClassName("TLinearResampler");
    Img->Picture()->Bitmap()->DrawTo(resampled, resampled.BoundsRect());
    EXPECT_FALSE(std::equal(drawn->Bits(), drawn->Bits() + 6000, resampled.Bits()));

    // A bitmap picture: red | blue stretched, blended between the two.
    TBitmap32 two(2, 1);
    two.SetPixel(0, 0, Red32);
    two.SetPixel(1, 0, Blue32);
    Img->SetPicture(two);
    EXPECT_TRUE(Img->Picture()->SvgSource().empty());
    const TColor32 mid = Paint()->Pixel(50, 30);
    EXPECT_GT(RedComponent(mid), 0);
    EXPECT_GT(BlueComponent(mid), 0);
}

TEST_F(ImageTest, AnAssignedPictureBringsItsCellsAndItsSvgText) {
    // Red pixels that claim to come from the diagonal: stretched, the text is drawn, not the pixels.
    TVynPicture svgPic;
    svgPic.Bitmap()->SetSize(10, 10);
    svgPic.Bitmap()->Clear(Red32);
    svgPic.SetSvgSource(DiagonalSvg);
    Img->SetPicture(svgPic);
    EXPECT_EQ(Img->Picture()->SvgSource(), DiagonalSvg);
    Img->SetStretch(true);
    Img->SetBounds(0, 0, 100, 60);
    TBitmap32 direct(100, 60);
    direct.Clear(White32);
    TVynSVG svg(nullptr);
    svg.LoadFromXml(DiagonalSvg);
    svg.DrawTo(&direct, direct.BoundsRect());
    auto drawn = Paint();
    EXPECT_TRUE(std::equal(drawn->Bits(), drawn->Bits() + 6000, direct.Bits()));

    TVynPicture strip;
    strip.Bitmap()->SetSize(8, 2);
    strip.SetFrameCount(2);
    Img->SetPicture(strip);
    EXPECT_EQ(Img->FrameCount(), 2);
    EXPECT_TRUE(Img->Picture()->SvgSource().empty());
    // Plain pixels are one cell.
    Img->SetPicture(*svgPic.Bitmap());
    EXPECT_EQ(Img->FrameCount(), 1);
    EXPECT_TRUE(Img->Picture()->SvgSource().empty());
    EXPECT_EQ(Paint()->Pixel(50, 30), Red32);
}

TEST_F(ImageTest, PaintingIsNoChangeOfThePicture) {
    TVynPicture strip;
    strip.Bitmap()->SetSize(8, 2);
    strip.Bitmap()->Clear(Green32);
    strip.SetFrameCount(2);
    Img->SetAutoFit(true);
    Img->SetPicture(strip);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Img->Width(), 4);
    Paint(128);
    Img->SetStretch(true);
    Paint(128);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Img->Picture()->Bitmap()->MasterAlpha(), 255);
    // The paint alpha shows.
    EXPECT_EQ(Paint(128)->Pixel(1, 1), 0xFF7FFF7Fu);
}

TEST_F(ImageTest, StreamsAreReadInTheirFormatAndAMismatchFailsClearly) {
    TBitmap32 red(3, 2);
    red.Clear(Red32);
    const std::vector<Byte> png = SavePngToMemory(red);
    auto stream = [](const std::vector<Byte>& Bytes) {
        auto s = std::make_unique<TMemoryStream>();
        s->Write(Bytes.data(), Int64(Bytes.size()));
        s->SetPosition(0);
        return s;
    };
    Img->LoadFromStream(*stream(png), VynItPNG);
    EXPECT_EQ(Img->Picture()->Bitmap()->Width(), 3);
    EXPECT_EQ(Img->Picture()->Bitmap()->Pixel(2, 1), Red32);

    // The bytes are not what the format says: a clear error, the picture kept.
    for (TVynUIImageType t : {VynItGIF, VynItBMP, VynItSVG, VynItICON, VynItJPG}) {
        SCOPED_TRACE(int(t));
        EXPECT_THROW(Img->LoadFromStream(*stream(png), t), Exception);
        EXPECT_EQ(Img->Picture()->Bitmap()->Pixel(2, 1), Red32);
    }
    Img->LoadFromStream(*stream(png), VynItUnknown);
    EXPECT_EQ(Img->Picture()->Bitmap()->Width(), 3);

    // A GIF stream gives its first frame, transparent where the frame is.
    TGifTestFrame f = GifFrame({3, 3, 0, 3, 3, 3, 3, 3}, 0);
    f.TransparentIndex = 0;
    Img->LoadFromStream(*stream(GifOf({f, GifFrame({1, 1, 1, 1, 1, 1, 1, 1}, 0)})), VynItGIF);
    EXPECT_EQ(Img->Picture()->Bitmap()->Width(), 4);
    EXPECT_EQ(Img->FrameCount(), 1);
    EXPECT_EQ(Img->Picture()->Bitmap()->Pixel(0, 0), Blue32);
    EXPECT_EQ(AlphaComponent(Img->Picture()->Bitmap()->Pixel(2, 0)), 0);

    TMemoryStream bmp;
    red.SaveToStream(bmp);
    bmp.SetPosition(0);
    Img->LoadFromStream(bmp, VynItBMP);
    EXPECT_EQ(Img->Picture()->Bitmap()->Width(), 3);

    const std::vector<Byte> svgBytes(DiagonalSvg.begin(), DiagonalSvg.end());
    Img->LoadFromStream(*stream(svgBytes), VynItSVG);
    EXPECT_EQ(Img->Picture()->Bitmap()->Width(), 10);
    EXPECT_EQ(Img->Picture()->SvgSource(), DiagonalSvg);
}

TEST_F(ImageTest, ComposedByTheFrameTheColourFillsOnlyUnderAPictureAtItsOwnSize) {
    Frame->SetIsDirectUI(true);
    Img->SetColor(clRed);
    TBitmap32 strip(4, 4);
    strip.Clear(Green32);
    Img->SetPicture(strip);
    struct Case {
        bool Stretch, Transparent;
        TColor32 Corner;
    } cases[] = {{false, false, Red32}, {true, false, White32}, {false, true, White32}};
    for (const Case& k : cases) {
        Img->SetStretch(k.Stretch);
        Img->SetTransparent(k.Transparent);
        TBitmap32 b(60, 40);
        b.Clear(White32);
        Img->DrawDirectControl(&b, Bounds(10, 10, 40, 20), b.BoundsRect());
        EXPECT_EQ(b.Pixel(11, 11), Green32);
        EXPECT_EQ(b.Pixel(48, 28), k.Stretch ? Green32 : k.Corner);
        EXPECT_EQ(b.Pixel(5, 5), White32);
    }
}

} // namespace
