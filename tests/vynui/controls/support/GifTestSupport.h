#pragma once
// Small helpers shared by the GIF tests: loading bytes through a memory stream, reading strip
// pixels back, and test pictures.

#include "platform/rtl/Classes.h"
#include "vynui/controls/VynUIGifDecodeBase.h"
#include "vynui/controls/support/GifWriter.h"

#include <cstdint>
#include <string>
#include <vector>

inline void LoadGif(TVynUIGif& Gif, const std::vector<uint8_t>& Bytes) {
    TMemoryStream s;
    s.Write(Bytes.data(), Int64(Bytes.size()));
    Gif.LoadFromStream(s);
}

// The message of the error loading raises, or "" when it loads.
inline std::string GifLoadError(const std::vector<uint8_t>& Bytes) {
    TVynUIGif g;
    try {
        LoadGif(g, Bytes);
    } catch (const EInvalidGraphicOperation& e) {
        return e.Message();
    }
    return {};
}

// 0xRRGGBB of a strip pixel.
inline uint32_t StripRGB(const TGifStripData& s, int x, int y) {
    const Byte* p = s.Row(y) + size_t(x) * 3;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

inline bool StripMasked(const TGifStripData& s, int x, int y) {
    return s.Mask.at(size_t(y) * size_t(s.Width) + size_t(x)) != 0;
}

// Reproducible pseudo-random indexes below Colors.
inline std::vector<uint8_t> NoisePixels(size_t Count, int Colors, uint32_t Seed) {
    std::vector<uint8_t> px(Count);
    uint32_t x = Seed ? Seed : 1;
    for (auto& p : px) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        p = uint8_t(x % uint32_t(Colors));
    }
    return px;
}
