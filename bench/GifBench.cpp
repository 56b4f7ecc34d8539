// GIF decoding: our reader (parse, LZW, compose the strip with its mask) against giflib's
// DGifSlurp followed by composing the same strip, on one animated GIF of 20 frames of 200 x 200.

#include "platform/rtl/Classes.h"
#include "tests/vynui/controls/support/GifWriter.h"
#include "vynui/controls/VynUIGifDecodeBase.h"
#include "vynui/controls/VynUIGifDecoder.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int Side = 200;
constexpr int FrameCount = 20;

// A full first frame, then frames that redraw a moving square with see-through holes, the way
// small animations usually look; 256 colours with smooth areas and noise, so the codes reach 12 bits.
const std::vector<uint8_t>& Animation() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint32_t> pal(256);
        for (int i = 0; i < 256; ++i)
            pal[size_t(i)] = uint32_t(i) << 16 | uint32_t((i * 7) & 0xFF) << 8 | uint32_t(255 - i);
        TGifTestWriter w(Side, Side, pal);
        w.Loop(0);
        uint32_t seed = 12345;
        auto rnd = [&] {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            return seed;
        };
        for (int f = 0; f < FrameCount; ++f) {
            TGifTestFrame fr;
            fr.Control = true;
            fr.Delay = 5;
            if (f == 0) {
                fr.Width = fr.Height = Side;
            } else {
                fr.Left = (f * 5) % 80;
                fr.Top = (f * 3) % 80;
                fr.Width = fr.Height = 120;
                fr.TransparentIndex = 0;
                fr.Disposal = f % 3 == 0 ? 2 : 1;
            }
            fr.Pixels.resize(size_t(fr.Width) * size_t(fr.Height));
            for (int y = 0; y < fr.Height; ++y)
                for (int x = 0; x < fr.Width; ++x) {
                    int v = ((x + f * 4) / 3 + (y / 5) * 9) & 0xFF;
                    if ((x * y + f) % 13 == 0) v = int(rnd() & 0xFF);
                    if (f > 0 && ((x / 10 + y / 10) % 4 == 0)) v = 0;
                    fr.Pixels[size_t(y) * size_t(fr.Width) + size_t(x)] = uint8_t(v);
                }
            w.Frame(fr);
        }
        return w.Finish();
    }();
    return bytes;
}

struct TMemReader {
    const uint8_t* Data;
    size_t Size;
    size_t Pos;
};

int ReadMem(GifFileType* g, GifByteType* buf, int n) {
    auto* r = static_cast<TMemReader*>(g->UserData);
    const size_t k = std::min(size_t(n), r->Size - r->Pos);
    std::memcpy(buf, r->Data + r->Pos, k);
    r->Pos += k;
    return int(k);
}

// giflib's frames composed by the same rules as ours: 24-bit bottom-up BMP with its header, and
// one mask byte per pixel (1 = see-through) when any frame is transparent.
struct TGiflibStrip {
    std::vector<uint8_t> Bmp;
    std::vector<uint8_t> Mask;
};

bool GiflibStrip(const std::vector<uint8_t>& Bytes, TGiflibStrip& Out) {
    TMemReader r{Bytes.data(), Bytes.size(), 0};
    int err = 0;
    GifFileType* g = DGifOpen(&r, ReadMem, &err);
    if (!g) return false;
    if (DGifSlurp(g) != GIF_OK || g->ImageCount == 0) {
        DGifCloseFile(g, &err);
        return false;
    }
    const int W = g->SWidth, H = g->SHeight, N = g->ImageCount;
    std::vector<GraphicsControlBlock> gcb(static_cast<size_t>(N));
    bool transparent = false;
    for (int i = 0; i < N; ++i) {
        gcb[size_t(i)] = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(g, i, &gcb[size_t(i)]);
        transparent |= gcb[size_t(i)].TransparentColor != NO_TRANSPARENT_COLOR;
    }
    const int SW = W * N;
    const size_t stride = (size_t(SW) * 3 + 3) & ~size_t(3);
    Out.Bmp.assign(54 + stride * size_t(H), 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k)
            Out.Bmp[at + size_t(k)] = uint8_t(v >> (8 * k));
    };
    Out.Bmp[0] = 'B';
    Out.Bmp[1] = 'M';
    put32(2, uint32_t(Out.Bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(SW));
    put32(22, uint32_t(H));
    Out.Bmp[26] = 1;
    Out.Bmp[28] = 24;
    put32(34, uint32_t(stride * size_t(H)));
    Out.Mask.assign(transparent ? size_t(SW) * size_t(H) : 0, 1);
    auto row = [&](int y) { return Out.Bmp.data() + 54 + size_t(H - 1 - y) * stride; };

    for (int i = 0; i < N; ++i) {
        const SavedImage& im = g->SavedImages[i];
        const ColorMapObject* cm = im.ImageDesc.ColorMap ? im.ImageDesc.ColorMap : g->SColorMap;
        const int key = gcb[size_t(i)].TransparentColor;
        const int L = im.ImageDesc.Left, T = im.ImageDesc.Top, IW = im.ImageDesc.Width;
        const int rows = std::clamp(H - T, 0, std::min(im.ImageDesc.Height, H));
        const int cols = std::clamp(W - L, 0, IW);
        for (int y = 0; y < rows; ++y) {
            const GifByteType* src = im.RasterBits + size_t(y) * size_t(IW);
            uint8_t* dst = row(T + y) + size_t(i * W + L) * 3;
            uint8_t* m =
                transparent ? Out.Mask.data() + size_t(T + y) * size_t(SW) + size_t(i * W + L) : nullptr;
            for (int x = 0; x < cols; ++x, dst += 3) {
                if (src[x] == key) continue;
                const GifColorType c = src[x] < cm->ColorCount ? cm->Colors[src[x]] : GifColorType{0, 0, 0};
                dst[0] = c.Blue;
                dst[1] = c.Green;
                dst[2] = c.Red;
                if (m) m[x] = 0;
            }
        }
        if (i == N - 1) break;
        for (int y = 0; y < H; ++y) {
            uint8_t* p = row(y) + size_t(i * W) * 3;
            std::memcpy(p + size_t(W) * 3, p, size_t(W) * 3);
            if (transparent) {
                uint8_t* m = Out.Mask.data() + size_t(y) * size_t(SW) + size_t(i * W);
                std::memcpy(m + W, m, size_t(W));
            }
        }
        const int d = gcb[size_t(i)].DisposalMode;
        if (transparent && (d == DISPOSE_BACKGROUND || d == DISPOSE_PREVIOUS))
            for (int y = 0; y < rows; ++y)
                std::memset(Out.Mask.data() + size_t(T + y) * size_t(SW) + size_t((i + 1) * W + L), 1,
                            size_t(cols));
    }
    DGifCloseFile(g, &err);
    return true;
}

bool SameStrip(benchmark::State& state) {
    TGiflibStrip theirs;
    if (!GiflibStrip(Animation(), theirs)) {
        state.SkipWithError("giflib could not read the benchmark GIF");
        return false;
    }
    TVynUIGif gif;
    gif.LoadFromMemory(Animation().data(), Animation().size());
    const TGifStripData ours = gif.BuildStrip();
    if (ours.Bmp != theirs.Bmp || ours.Mask != theirs.Mask) {
        state.SkipWithError("our strip differs from giflib's");
        return false;
    }
    return true;
}

void BM_GifDecode_Ours(benchmark::State& state) {
    if (!SameStrip(state)) return;
    TMemoryStream source;
    source.Write(Animation().data(), Int64(Animation().size()));
    for (auto _ : state) {
        TVynUIGif gif;
        gif.LoadFromStream(source);
        TGifStripData strip = gif.BuildStrip();
        benchmark::DoNotOptimize(strip.Bmp.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Animation().size()));
}
BENCHMARK(BM_GifDecode_Ours)->Unit(benchmark::kMicrosecond);

void BM_GifDecode_Giflib(benchmark::State& state) {
    for (auto _ : state) {
        TGiflibStrip strip;
        if (!GiflibStrip(Animation(), strip)) {
            state.SkipWithError("giflib failed");
            break;
        }
        benchmark::DoNotOptimize(strip.Bmp.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Animation().size()));
}
BENCHMARK(BM_GifDecode_Giflib)->Unit(benchmark::kMicrosecond);

// The whole path the image control takes: file bytes to a decoder with framework bitmaps.
void BM_GifDecode_OursToDecoder(benchmark::State& state) {
    TMemoryStream source;
    source.Write(Animation().data(), Int64(Animation().size()));
    for (auto _ : state) {
        auto d = TVynUIGifDecoder::CreateFromStream(source);
        benchmark::DoNotOptimize(d.get());
    }
}
BENCHMARK(BM_GifDecode_OursToDecoder)->Unit(benchmark::kMicrosecond);

} // namespace
