#pragma once
// Animated pictures for the image control's display test and benchmark.

#include "GifWriter.h"

#include <cstdint>
#include <vector>

// W x H, a red frame then a green one (0xE02020, 0x20A020), each shown for Delay hundredths of a
// second, with a black top and bottom row (black is see-through in the image control).
inline std::vector<uint8_t> TwoColourGif(int W, int H, int Delay) {
    TGifTestWriter w(W, H, {0x000000, 0xE02020, 0x20A020, 0x2040E0});
    for (uint8_t colour : {1, 2}) {
        TGifTestFrame f;
        f.Width = W;
        f.Height = H;
        f.Control = true;
        f.Delay = Delay;
        f.Pixels.assign(size_t(W) * size_t(H), colour);
        for (int x = 0; x < W; ++x)
            f.Pixels[size_t(x)] = f.Pixels[size_t(H - 1) * size_t(W) + size_t(x)] = 0;
        w.Frame(f);
    }
    return w.Finish();
}
