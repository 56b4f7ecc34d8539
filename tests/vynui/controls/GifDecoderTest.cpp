#include "platform/gfx/GR32.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinUser.h"
#include "vynui/controls/VynUIGifDecoder.h"
#include "vynui/controls/support/GifTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

const std::vector<uint32_t> Pal4 = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}; // black red green blue

TGifTestFrame Frame(int w, int h, std::vector<uint8_t> px, int Delay = 0, int Disposal = 0, int Key = -1) {
    TGifTestFrame f;
    f.Width = w;
    f.Height = h;
    f.Pixels = std::move(px);
    f.Control = true;
    f.Delay = Delay;
    f.Disposal = Disposal;
    f.TransparentIndex = Key;
    return f;
}

std::unique_ptr<TVynUIGifDecoder> Decode(const std::vector<uint8_t>& Bytes) {
    TMemoryStream s;
    s.Write(Bytes.data(), Int64(Bytes.size()));
    return TVynUIGifDecoder::CreateFromStream(s);
}

// n frames of 1 x 1, frame i in colour 1 + i % 3.
std::vector<uint8_t> Animation(int n, int Loop = -1) {
    TGifTestWriter w(1, 1, Pal4);
    if (Loop >= 0) w.Loop(Loop);
    for (int i = 0; i < n; ++i)
        w.Frame(Frame(1, 1, {uint8_t(1 + i % 3)}, 10));
    return w.Finish();
}

// A two-frame 2 x 1 transparent GIF: red | see-through, then blue | see-through.
std::vector<uint8_t> TransparentPair() {
    TGifTestWriter w(2, 1, Pal4);
    w.Frame(Frame(2, 1, {1, 0}, 10, 2, 0)).Frame(Frame(2, 1, {3, 0}, 10, 0, 0));
    return w.Finish();
}

std::string Fixture(const char* Name) {
    return std::string(TOLVIX_FIXTURES) + "/gif/" + Name;
}

class TTempDir {
public:
    TTempDir() {
        Path = std::filesystem::temp_directory_path() / ("tolvix-gif-" + std::to_string(getpid()));
        std::filesystem::create_directories(Path);
    }
    ~TTempDir() { std::filesystem::remove_all(Path); }
    std::string Write(const char* Name, const std::vector<uint8_t>& Bytes) const {
        const auto p = Path / Name;
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(Bytes.data()), long(Bytes.size()));
        return p.string();
    }
    std::filesystem::path Path;
};

} // namespace

TEST(GifDecoder, DelaysAreAtLeast30msAndZeroMeans100ms) {
    const int gifDelays[] = {0, 1, 2, 3, 4, 50, 65535};
    const Integer expected[] = {100, 30, 30, 30, 40, 500, 655350};
    TGifTestWriter w(1, 1, Pal4);
    for (int d : gifDelays)
        w.Frame(Frame(1, 1, {1}, d));
    TGifTestFrame bare = Frame(1, 1, {2});
    bare.Control = false; // no graphic control block at all
    w.Frame(bare);
    const auto d = Decode(w.Finish());
    ASSERT_TRUE(d);
    ASSERT_EQ(d->NumFrames(), 8);
    EXPECT_TRUE(d->IsAnimated());
    Integer sum = 0;
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(d->GetDelay(i + 1), expected[i]) << gifDelays[i];
        EXPECT_EQ(d->Frames[size_t(i)].frDelay, expected[i]);
        sum += expected[i];
    }
    EXPECT_EQ(d->GetDelay(8), 100);
    EXPECT_EQ(d->Duration(), sum + 100);

    for (Integer bad : {0, 9, -1}) {
        try {
            d->GetDelay(bad);
            ADD_FAILURE() << bad;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Frame index out of range");
        }
    }

    // A still picture always reports 100 ms, whatever its file says.
    TGifTestWriter one(1, 1, Pal4);
    one.Frame(Frame(1, 1, {1}, 50));
    const auto still = Decode(one.Finish());
    ASSERT_TRUE(still);
    EXPECT_FALSE(still->IsAnimated());
    EXPECT_EQ(still->GetDelay(1), 100);
    EXPECT_EQ(still->Duration(), 500);
}

TEST(GifDecoder, LoopCountGivesTheNumberOfIterations) {
    struct {
        int Loop;
        Integer Iterations;
    } cases[] = {{-1, 1}, {0, 0}, {3, 4}};
    for (const auto& c : cases) {
        const auto d = Decode(Animation(2, c.Loop));
        ASSERT_TRUE(d);
        EXPECT_EQ(d->NumIterations(), c.Iterations) << c.Loop;
    }
}

TEST(GifDecoder, ReadsAFileWrittenByAnotherEncoder) {
    // Three 4 x 4 frames, delays 2, 0 and 50, loop block value 2.
    const auto d = TVynUIGifDecoder::CreateFromFile(Fixture("anim3.gif"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->NumFrames(), 3);
    EXPECT_EQ(d->Width(), 4);
    EXPECT_EQ(d->Height(), 4);
    EXPECT_EQ(d->NumIterations(), 3);
    EXPECT_EQ(d->GetDelay(1), 30);
    EXPECT_EQ(d->GetDelay(2), 100);
    EXPECT_EQ(d->GetDelay(3), 500);
    EXPECT_EQ(d->Strip->Bitmap->Pixels(1, 1), clRed);
    EXPECT_EQ(d->Strip->Bitmap->Pixels(5, 1), clLime);
    EXPECT_EQ(d->Strip->Bitmap->Pixels(9, 1), clBlue);
}

TEST(GifDecoder, LoadingFromAFileNeverRaises) {
    TTempDir dir;
    TGifTestWriter w(2, 1, Pal4);
    w.Frame(Frame(2, 1, {1, 2}));
    const size_t second = w.Size();
    w.Frame(Frame(2, 1, {3, 3}));
    auto cut = w.Finish();
    cut.resize(second + 8 + 10 + 3); // into the second image's data

    struct {
        const char* Name;
        std::string Path;
        Integer Frames; // 0: no decoder
    } cases[] = {
        {"a GIF", Fixture("anim3.gif"), 3},
        {"a GIF cut in its second frame", dir.Write("cut.gif", cut), 1},
        {"a file that is no GIF", Fixture("plasma16.ppm"), 0},
        {"an empty file", dir.Write("empty.gif", {}), 0},
        {"a missing file", dir.Path.string() + "/missing.gif", 0},
        {"a folder", dir.Path.string(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TVynUIGifDecoder> d;
        ASSERT_NO_THROW(d = TVynUIGifDecoder::CreateFromFile(c.Path));
        EXPECT_EQ(d ? d->NumFrames() : 0, c.Frames);
    }
}

TEST(GifDecoder, SetCurrentFrameWrapsAtBothEnds) {
    const auto d = Decode(Animation(3));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->CurrentFrame(), 1);
    EXPECT_EQ(d->WasDisposal, dtToBackground);
    struct {
        Integer Asked, Selected;
    } cases[] = {{2, 2}, {3, 3}, {4, 1}, {0, 3}, {-7, 3}, {1, 1}};
    for (const auto& c : cases) {
        d->SetCurrentFrame(c.Asked);
        EXPECT_EQ(d->CurrentFrame(), c.Selected) << c.Asked;
        EXPECT_EQ(d->WasDisposal, dtToBackground);
    }

    // A still picture keeps the disposal of the frame it leaves.
    TGifTestWriter w(1, 1, Pal4);
    w.Frame(Frame(1, 1, {1}, 0, 3));
    const auto still = Decode(w.Finish());
    ASSERT_TRUE(still);
    still->SetCurrentFrame(5);
    EXPECT_EQ(still->CurrentFrame(), 1);
    EXPECT_EQ(still->WasDisposal, dtToPrevious);
}

TEST(GifDecoder, CheckTimeAdvancesAfterTheDelayAndStopsAfterTheLastIteration) {
    struct {
        int Loop;
        std::vector<Integer> Frames; // current frame after each due tick
        bool StillAnimating;
    } cases[] = {
        {-1, {2, 3, 3}, false},         // once through, ending on the last frame
        {1, {2, 3, 1, 2, 3, 3}, false}, // twice
        {0, {2, 3, 1, 2, 3, 1, 2}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Loop);
        const auto d = Decode(Animation(3, c.Loop));
        ASSERT_TRUE(d);
        d->SetAnimate(true);
        DWORD now = GetTickCount() + 100000;
        for (Integer expected : c.Frames) {
            d->CheckTime(nullptr, now);
            EXPECT_EQ(d->CurrentFrame(), expected);
            // Not yet due: 100 ms frames, 1 ms later.
            d->CheckTime(nullptr, now + 1);
            EXPECT_EQ(d->CurrentFrame(), expected);
            now += 100;
        }
        EXPECT_EQ(d->Animate(), c.StillAnimating);
    }
}

TEST(GifDecoder, CheckTimeRepaintsWhereTheFrameWasDrawn) {
    const auto d = Decode(Animation(2, 0));
    ASSERT_TRUE(d);
    Application->ProcessMessages();
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 120, 80);
    form->Show();
    Application->ProcessMessages();
    const HWND wnd = form->Handle();
    TBitmap32 target;
    target.SetSize(40, 40);
    TCanvas canvas(target);
    d->Draw(canvas, 3, 4, 20, 10);
    ValidateRect(wnd, nullptr);
    d->SetAnimate(true);
    d->CheckTime(form.get(), GetTickCount() + 100000);
    EXPECT_EQ(d->CurrentFrame(), 2);
    TRect pending;
    ASSERT_TRUE(GetUpdateRect(wnd, pending));
    EXPECT_EQ(pending, Rect(3, 4, 23, 14));
}

TEST(GifDecoder, DrawsTheCurrentCellStretchedThroughItsMask) {
    const auto d = Decode(TransparentPair());
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->IsTransparent());
    EXPECT_EQ(d->TransparentColor(), TColor(0x00170725));
    TBitmap32 target;
    target.SetSize(6, 2);
    TCanvas canvas(target);
    struct {
        Integer Frame;
        TColor32 Left;
    } cases[] = {{1, 0xFFFF0000}, {2, 0xFF0000FF}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Frame);
        target.Clear(0xFF808080);
        d->SetCurrentFrame(c.Frame);
        d->Draw(canvas, 1, 0, 4, 2);
        EXPECT_EQ(d->StretchedRect(), Rect(1, 0, 5, 2));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 6; ++x) {
                const TColor32 want = (x == 1 || x == 2) ? c.Left : 0xFF808080; // right half masked out
                EXPECT_EQ(target.PixelS(x, y) | 0xFF000000, want) << x << "," << y;
            }
    }
    target.Clear(0xFF808080);
    d->SetVisible(false);
    d->Draw(canvas, 0, 0, 6, 2);
    EXPECT_EQ(target.PixelS(0, 0), 0xFF808080);
}

TEST(GifDecoder, BitmapIsTheFirstCellAndMaskExistsOnlyWhenTransparent) {
    const auto d = Decode(TransparentPair());
    ASSERT_TRUE(d);
    TBitmap* b = d->Bitmap();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Width(), 2);
    EXPECT_EQ(b->Height(), 1);
    EXPECT_EQ(b->Pixels(0, 0), clRed);
    EXPECT_EQ(d->MaskedBitmap()->Width(), 2);
    TBitmap* m = d->Mask();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Width(), 2);
    EXPECT_EQ(m->Pixels(0, 0), clBlack);
    EXPECT_EQ(m->Pixels(1, 0), clWhite);

    const auto opaque = Decode(Animation(2));
    ASSERT_TRUE(opaque);
    EXPECT_FALSE(opaque->IsTransparent());
    EXPECT_EQ(opaque->Mask(), nullptr);
    EXPECT_EQ(opaque->Strip->Mask, nullptr);
}

TEST(GifDecoder, CopiesShareTheStripAndLeaveItToTheOriginal) {
    const auto d = Decode(TransparentPair());
    ASSERT_TRUE(d);
    {
        const auto copy = TVynUIGifDecoder::CreateCopy(*d);
        EXPECT_TRUE(copy->IsCopy());
        EXPECT_EQ(copy->Strip, d->Strip);
        EXPECT_EQ(copy->NumFrames(), 2);
        EXPECT_EQ(copy->GetDelay(2), 100);
        EXPECT_TRUE(copy->IsTransparent());
        EXPECT_TRUE(copy->Frames[0].IsCopy);
        EXPECT_EQ(copy->Frames[0].frDisposalMethod, dtToBackground);
    }
    // The copy is gone, the original's strip is still whole.
    EXPECT_FALSE(d->IsCopy());
    EXPECT_EQ(d->Strip->Bitmap->Pixels(2, 0), clBlue);
}
