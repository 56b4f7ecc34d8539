// Inputs the fuzz targets found: a few header bytes that claim a gigabyte of pixels must be refused
// before that memory is taken, and honest pictures of the same shape must still load.

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/BmpStream.h"
#include "platform/gfx/GR32.h"
#include "platform/gfx/PngImage.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#if defined(__SANITIZE_ADDRESS__)
#define TOLVIX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVIX_ASAN 1
#endif
#endif

namespace {

void Be32(std::vector<Byte>& v, Cardinal x) {
    for (int s = 24; s >= 0; s -= 8)
        v.push_back(Byte(x >> s));
}

void Chunk(std::vector<Byte>& v, const char* Type, const std::vector<Byte>& Body) {
    Be32(v, Cardinal(Body.size()));
    const size_t at = v.size();
    v.insert(v.end(), Type, Type + 4);
    v.insert(v.end(), Body.begin(), Body.end());
    Be32(v, Cardinal(crc32(0, v.data() + at, uInt(Body.size() + 4))));
}

// A PNG of the given header whose image data is Raw, compressed as well as zlib can.
std::vector<Byte> Png(Cardinal W, Cardinal H, Byte Depth, Byte ColorType, const std::vector<Byte>& Raw) {
    std::vector<Byte> v = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<Byte> ihdr;
    Be32(ihdr, W);
    Be32(ihdr, H);
    ihdr.insert(ihdr.end(), {Depth, ColorType, 0, 0, 0});
    Chunk(v, "IHDR", ihdr);
    uLongf n = compressBound(uLong(Raw.size()));
    std::vector<Byte> z(n);
    EXPECT_EQ(compress2(z.data(), &n, Raw.data(), uLong(Raw.size()), 9), Z_OK);
    z.resize(n);
    Chunk(v, "IDAT", z);
    Chunk(v, "IEND", {});
    return v;
}

// A 32-bit BMP header claiming W x H pixels, followed by Extra bytes of pixel data only.
std::vector<Byte> BmpHeader32(Cardinal W, Cardinal H, size_t Extra) {
    std::vector<Byte> v(54 + Extra, 0);
    auto le32 = [&](size_t at, Cardinal x) {
        for (int i = 0; i < 4; ++i)
            v[at + i] = Byte(x >> (8 * i));
    };
    v[0] = 'B';
    v[1] = 'M';
    le32(10, 54);
    le32(14, 40);
    le32(18, W);
    le32(22, H);
    v[26] = 1;
    v[28] = 32;
    return v;
}

// Runs Load in a child whose address space is capped a few hundred megabytes above what the test
// program already uses, so an allocation sized by the header alone fails there. The child's exit
// code: 0 when Load raised Expected's kind of error, 1 for any other error (out of memory among
// them), 2 when it raised nothing.
template <class Expected> int InCappedChild(const std::function<void()>& Load) {
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    const rlim_t cap = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(384) << 20);
    const rlimit lim{cap, cap};
    if (setrlimit(RLIMIT_AS, &lim) != 0) std::_Exit(3);
    try {
        Load();
    } catch (const Expected&) {
        std::_Exit(0);
    } catch (...) {
        std::_Exit(1);
    }
    std::_Exit(2);
}

} // namespace

TEST(FuzzRegression, HeadersClaimingHugePicturesAreRefusedBeforeTheirMemoryIsTaken) {
#ifdef TOLVIX_ASAN
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit under an address-space cap";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // 4099 x 64001 RGBA (a gigabyte of pixels) announced by 46 bytes.
    const std::vector<Byte> png = Png(4099, 64001, 8, 6, {0x78, 0x9C});
    EXPECT_EXIT(InCappedChild<EInvalidGraphic>([&] {
                    TBitmap32 b;
                    LoadPngFromMemory(b, png.data(), png.size());
                }),
                testing::ExitedWithCode(0), "");
    // 16384 x 16384 at 32 bits (a gigabyte) announced by a 54-byte header and 16 bytes of pixels:
    // the stream runs dry long before.
    const std::vector<Byte> bmp = BmpHeader32(16384, 16384, 16);
    EXPECT_EXIT(InCappedChild<EReadError>([&] {
                    TMemoryStream s;
                    s.Write(bmp.data(), Int64(bmp.size()));
                    s.SetPosition(0);
                    TBitmap32 b;
                    b.LoadFromStream(s);
                }),
                testing::ExitedWithCode(0), "");
#endif
}

TEST(FuzzRegression, CompressibleOneBitPictureStillLoads) {
    // 4096 x 1024 at one bit per pixel, all black: zlib packs its half megabyte of rows close to
    // deflate's limit, so the size check must not take it for a broken file.
    const Cardinal w = 4096, h = 1024;
    const std::vector<Byte> raw(size_t(h) * (1 + w / 8), 0);
    const std::vector<Byte> png = Png(w, h, 1, 0, raw);
    ASSERT_LT(png.size(), raw.size() / 800);
    TBitmap32 b;
    LoadPngFromMemory(b, png.data(), png.size());
    ASSERT_EQ(b.Width(), Integer(w));
    ASSERT_EQ(b.Height(), Integer(h));
    EXPECT_EQ(b.Pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(b.Pixel(Integer(w) - 1, Integer(h) - 1), 0xFF000000u);
}

TEST(FuzzRegression, BmpStreamReadsPicturesLargerThanOneReadStep) {
    // The stream reader takes the pixels in steps; a picture of several steps must arrive whole.
    TBitmap32 src;
    src.SetSize(700, 500);
    for (Integer y = 0; y < src.Height(); ++y)
        for (Integer x = 0; x < src.Width(); ++x)
            src.SetPixel(x, y, TColor32(Cardinal(x) * 2654435761u ^ Cardinal(y) * 40503u));
    TMemoryStream s;
    src.SaveToStream(s);
    const Int64 end = s.Position();
    s.WriteBuffer("tail", 4);
    s.SetPosition(0);
    TBitmap32 back;
    back.LoadFromStream(s);
    EXPECT_EQ(s.Position(), end) << "reads exactly the picture, not what follows it";
    ASSERT_EQ(back.Width(), 700);
    ASSERT_EQ(back.Height(), 500);
    for (Integer y = 0; y < back.Height(); y += 37)
        for (Integer x = 0; x < back.Width(); x += 13)
            ASSERT_EQ(back.Pixel(x, y), src.Pixel(x, y)) << x << "," << y;
}

TEST(FuzzRegression, BitFieldMasksMustLieInsideTheFile) {
    // A 1 x 1 picture at 32 bits with the usual masks after a header of InfoSize bytes; the pixel
    // data is taken from the file's first bytes (offset 0) so that the masks are all that matters.
    // The buffer always holds valid masks, but only Size bytes of it are the file.
    struct TCase {
        Cardinal InfoSize;
        size_t Size;
        bool Loads;
    };
    const TCase cases[] = {
        {44, 58, false}, // cut inside the masks: the rest of the buffer is not the file's
        {40, 65, false},
        {40, 66, true},
        {56, 70, true}, // a longer header holding the masks itself
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "info " << c.InfoSize << " size " << c.Size);
        std::vector<Byte> v = BmpHeader32(1, 1, 16);
        auto le32 = [&](size_t at, Cardinal x) {
            for (int i = 0; i < 4; ++i)
                v[at + i] = Byte(x >> (8 * i));
        };
        le32(10, 0);
        le32(14, c.InfoSize);
        le32(30, 3);
        le32(54, 0x00FF0000);
        le32(58, 0x0000FF00);
        le32(62, 0x000000FF);
        TBitmap b;
        if (c.Loads) {
            EXPECT_NO_THROW(b.LoadFromMemory(v.data(), c.Size));
            EXPECT_EQ(b.Width(), 1);
        } else {
            EXPECT_THROW(b.LoadFromMemory(v.data(), c.Size), EInvalidGraphic);
        }
    }
}
