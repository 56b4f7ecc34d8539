// Loading a skin of five 140 x 30 bitmap items, beside inflating the same compressed blocks alone
// with zlib: the difference is what parsing, validation and bitmap decoding cost on top.

#include "platform/gfx/GR32.h"
#include "platform/rtl/Classes.h"
#include "vynui/skin/VynSkinManager.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <vector>

namespace {

struct TSkinFixture {
    TMemoryStream Stream;
    std::vector<std::vector<Byte>> Blocks; // each bitmap block as stored: length, then zlib data
    size_t Inflated = 0;

    TSkinFixture() {
        TVynSkinManager m(nullptr);
        for (int i = 0; i < 5; ++i) {
            // A logo-like picture: a soft gradient with a band of text-like noise, so it compresses
            // the way real skin pictures do rather than to nothing.
            TBitmap32 pic(140, 30);
            UInt64 seed = 0x9E3779B97F4A7C15ull * Cardinal(i + 1);
            for (Integer y = 0; y < 30; ++y)
                for (Integer x = 0; x < 140; ++x) {
                    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
                    Byte noise = (y > 10 && y < 20 && (seed >> 60) > 9) ? 0xFF : 0;
                    pic.SetPixel(x, y,
                                 Color32(Byte(x + i * 20), Byte(y * 8), noise, Byte(0x80 + (x & 0x7F))));
                }
            TVynSkinItem* item = m.AddSkinItem();
            item->SetDefWidth(140);
            item->SetDefHeight(30);
            item->SetBmp(&pic);
            auto* p = static_cast<const Byte*>(item->BmpData()->DataStream()->Memory());
            Blocks.emplace_back(p, p + item->BmpData()->Size());
            Inflated += 140 * 30 * 4 + 54;
        }
        m.SaveToStream(&Stream, "");
    }
};

TSkinFixture& Fixture() {
    static TSkinFixture f;
    return f;
}

void BM_SkinStreamLoad(benchmark::State& State) {
    TSkinFixture& f = Fixture();
    TMemoryStream in;
    in.WriteBuffer(f.Stream.Memory(), f.Stream.Size());
    TVynSkinManager m(nullptr);
    for (auto _ : State) {
        in.SetPosition(0);
        m.LoadFromStream(&in, "");
        benchmark::DoNotOptimize(m.Skins()->Items(4)->Picture()->Bitmap()->Bits());
    }
    State.SetBytesProcessed(Int64(State.iterations()) * Int64(f.Inflated));
}
BENCHMARK(BM_SkinStreamLoad);

void BM_ZlibInflateSame(benchmark::State& State) {
    TSkinFixture& f = Fixture();
    std::vector<Byte> out(f.Inflated);
    for (auto _ : State) {
        for (const auto& b : f.Blocks) {
            uLongf n = uLongf(out.size());
            if (uncompress(out.data(), &n, b.data() + 4, uLong(b.size() - 4)) != Z_OK)
                State.SkipWithError("inflate failed");
            benchmark::DoNotOptimize(out.data());
        }
    }
    State.SetBytesProcessed(Int64(State.iterations()) * Int64(f.Inflated));
}
BENCHMARK(BM_ZlibInflateSame);

} // namespace
