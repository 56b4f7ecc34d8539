#pragma once
// Writes small GIF files for the GIF reader's tests, its benchmark and its fuzz seeds: an LZW
// encoder that grows its code width and clears a full table the way common encoders do, and a
// writer for the blocks around it, including deliberately broken ones.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

struct TGifTestFrame {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels; // Width x Height indexes, top row first
    bool Interlaced = false;
    bool Control = false; // write a graphic control block before the image
    int Delay = 0;        // hundredths of a second
    int Disposal = 0;
    int TransparentIndex = -1;
    std::vector<uint32_t> LocalPalette; // 0xRRGGBB; empty: use the global table
    int MinCodeSize = 0;                // 0: from the colour table size
};

class TGifTestWriter {
public:
    // Packs codes of the given widths least significant bit first, as a GIF code stream.
    static std::vector<uint8_t> PackCodes(const std::vector<std::pair<int, int>>& CodesAndWidths) {
        std::vector<uint8_t> out;
        uint32_t acc = 0;
        int bits = 0;
        for (auto [code, width] : CodesAndWidths) {
            acc |= uint32_t(code) << bits;
            bits += width;
            while (bits >= 8) {
                out.push_back(uint8_t(acc));
                acc >>= 8;
                bits -= 8;
            }
        }
        if (bits > 0) out.push_back(uint8_t(acc));
        return out;
    }

    // GIF LZW of Count indexes. DeferredClear: when the table is full keep coding with it instead
    // of sending a clear code (allowed, and what some encoders do).
    static std::vector<uint8_t> Encode(const uint8_t* Px, size_t Count, int MinCodeSize,
                                       bool DeferredClear = false) {
        const int clear = 1 << MinCodeSize;
        const int end = clear + 1;
        std::vector<int16_t> dict(size_t(4096) * 256, -1);
        std::vector<std::pair<int, int>> codes;
        int width = MinCodeSize + 1;
        int next = clear + 2;
        auto reset = [&] {
            std::fill(dict.begin(), dict.end(), int16_t(-1));
            width = MinCodeSize + 1;
            next = clear + 2;
        };
        auto emit = [&](int code) {
            codes.push_back({code, width});
            if (next >= (1 << width) && width < 12) ++width;
        };
        emit(clear);
        if (Count == 0) {
            emit(end);
            return PackCodes(codes);
        }
        int prefix = Px[0];
        for (size_t i = 1; i < Count; ++i) {
            const uint8_t c = Px[i];
            const int16_t hit = dict[size_t(prefix) * 256 + c];
            if (hit >= 0) {
                prefix = hit;
                continue;
            }
            emit(prefix);
            // A clearing encoder stops one short of the last code; a deferring one may use it.
            if (next < (DeferredClear ? 4096 : 4095)) {
                dict[size_t(prefix) * 256 + c] = int16_t(next++);
            } else if (!DeferredClear) {
                emit(clear);
                reset();
            }
            prefix = c;
        }
        emit(prefix);
        emit(end);
        return PackCodes(codes);
    }

    explicit TGifTestWriter(int Width, int Height, std::vector<uint32_t> GlobalPalette = {0x000000, 0xFFFFFF},
                            const char* Signature = "GIF89a") {
        Raw(std::string(Signature, 6));
        Word(Width);
        Word(Height);
        if (GlobalPalette.empty()) {
            Byte(0);
        } else {
            const int bits = TableBits(GlobalPalette.size());
            Byte(uint8_t(0x80 | ((bits - 1) << 4) | (bits - 1)));
        }
        Byte(0); // background
        Byte(0); // aspect
        if (!GlobalPalette.empty()) Table(GlobalPalette);
        FGlobalSize = GlobalPalette.size();
    }

    TGifTestWriter& Loop(int Count) {
        Raw({0x21, 0xFF, 11});
        Raw(std::string("NETSCAPE2.0"));
        Raw({3, 1});
        Word(Count);
        Byte(0);
        return *this;
    }

    TGifTestWriter& Comment(const std::string& Text) {
        Raw({0x21, 0xFE});
        for (size_t i = 0; i < Text.size(); i += 255) {
            const size_t n = std::min<size_t>(255, Text.size() - i);
            Byte(uint8_t(n));
            Raw(Text.substr(i, n));
        }
        Byte(0);
        return *this;
    }

    TGifTestWriter& Control(int Delay, int Disposal = 0, int TransparentIndex = -1) {
        Raw({0x21, 0xF9, 4});
        Byte(uint8_t((Disposal & 7) << 2 | (TransparentIndex >= 0 ? 1 : 0)));
        Word(Delay);
        Byte(uint8_t(TransparentIndex >= 0 ? TransparentIndex : 0));
        Byte(0);
        return *this;
    }

    // Image descriptor (and local table) without the data.
    TGifTestWriter& Descriptor(int Left, int Top, int Width, int Height, bool Interlaced = false,
                               const std::vector<uint32_t>& LocalPalette = {}) {
        Byte(0x2C);
        Word(Left);
        Word(Top);
        Word(Width);
        Word(Height);
        uint8_t packed = Interlaced ? 0x40 : 0;
        if (!LocalPalette.empty()) packed |= uint8_t(0x80 | (TableBits(LocalPalette.size()) - 1));
        Byte(packed);
        if (!LocalPalette.empty()) Table(LocalPalette);
        return *this;
    }

    // The minimum code size and the code stream in sub-blocks, then the block terminator.
    TGifTestWriter& Data(int MinCodeSize, const std::vector<uint8_t>& Codes, size_t BlockSize = 255) {
        Byte(uint8_t(MinCodeSize));
        for (size_t i = 0; i < Codes.size(); i += BlockSize) {
            const size_t n = std::min(BlockSize, Codes.size() - i);
            Byte(uint8_t(n));
            FOut.insert(FOut.end(), Codes.begin() + long(i), Codes.begin() + long(i + n));
        }
        Byte(0);
        return *this;
    }

    TGifTestWriter& Frame(const TGifTestFrame& f) {
        if (f.Control) Control(f.Delay, f.Disposal, f.TransparentIndex);
        Descriptor(f.Left, f.Top, f.Width, f.Height, f.Interlaced, f.LocalPalette);
        const size_t entries = f.LocalPalette.empty() ? FGlobalSize : f.LocalPalette.size();
        const int mcs = f.MinCodeSize ? f.MinCodeSize : std::max(2, TableBits(entries));
        std::vector<uint8_t> px = f.Interlaced ? InterlaceOrder(f.Pixels, f.Width, f.Height) : f.Pixels;
        return Data(mcs, Encode(px.data(), px.size(), mcs));
    }

    TGifTestWriter& Raw(std::initializer_list<uint8_t> Bytes) {
        FOut.insert(FOut.end(), Bytes);
        return *this;
    }
    TGifTestWriter& Raw(const std::string& Bytes) {
        FOut.insert(FOut.end(), Bytes.begin(), Bytes.end());
        return *this;
    }
    TGifTestWriter& Raw(const std::vector<uint8_t>& Bytes) {
        FOut.insert(FOut.end(), Bytes.begin(), Bytes.end());
        return *this;
    }
    TGifTestWriter& Byte(uint8_t b) {
        FOut.push_back(b);
        return *this;
    }
    TGifTestWriter& Word(int w) {
        FOut.push_back(uint8_t(w));
        FOut.push_back(uint8_t(w >> 8));
        return *this;
    }

    size_t Size() const { return FOut.size(); }
    std::vector<uint8_t> Bytes() const { return FOut; }
    std::vector<uint8_t> Finish() {
        Byte(0x3B);
        return FOut;
    }

    // Rows of a display-order image in the order an interlaced file sends them.
    static std::vector<uint8_t> InterlaceOrder(const std::vector<uint8_t>& Px, int Width, int Height) {
        std::vector<uint8_t> out;
        out.reserve(Px.size());
        static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = start[pass]; y < Height; y += step[pass])
                out.insert(out.end(), Px.begin() + long(y) * Width, Px.begin() + long(y + 1) * Width);
        return out;
    }

private:
    static int TableBits(size_t Entries) {
        int bits = 1;
        while ((size_t(1) << bits) < Entries && bits < 8)
            ++bits;
        return bits;
    }
    void Table(const std::vector<uint32_t>& Pal) {
        const size_t n = size_t(1) << TableBits(Pal.size());
        for (size_t i = 0; i < n; ++i) {
            const uint32_t c = i < Pal.size() ? Pal[i] : 0;
            Byte(uint8_t(c >> 16));
            Byte(uint8_t(c >> 8));
            Byte(uint8_t(c));
        }
    }

    std::vector<uint8_t> FOut;
    size_t FGlobalSize = 0;
};
