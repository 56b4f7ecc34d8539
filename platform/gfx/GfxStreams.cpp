// Stream forms of the picture readers and writers.
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/BmpStream.h"
#include "platform/gfx/PngImage.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>

namespace {

Cardinal Le32(const Byte* p) {
    return Cardinal(p[0]) | Cardinal(p[1]) << 8 | Cardinal(p[2]) << 16 | Cardinal(p[3]) << 24;
}

// One BMP file from the stream's position: its length comes from the headers, not from the file
// size field, which writers fill in carelessly.
std::vector<Byte> ReadBmpBytes(TStream& S) {
    std::vector<Byte> v(18);
    S.ReadBuffer(v.data(), 18);
    if (v[0] != 'B' || v[1] != 'M') throw EInvalidGraphic("Bitmap image is not valid");
    const Cardinal infoSize = Le32(v.data() + 14);
    if (infoSize < 12 || infoSize > 1024) throw EInvalidGraphic("Bitmap image is not valid");
    v.resize(14 + infoSize);
    S.ReadBuffer(v.data() + 18, infoSize - 4);
    const Cardinal offset = Le32(v.data() + 10);
    Int64 w, h, bpp;
    if (infoSize == 12) {
        w = v[18] | v[19] << 8;
        h = int16_t(v[20] | v[21] << 8);
        bpp = v[24] | v[25] << 8;
    } else {
        w = int32_t(Le32(v.data() + 18));
        h = int32_t(Le32(v.data() + 22));
        bpp = v[28] | v[29] << 8;
    }
    if (h < 0) h = -h;
    if (w <= 0 || h <= 0 || w > (1 << 24) || h > (1 << 24) || w * h > (Int64(1) << 28) || bpp <= 0 ||
        bpp > 32 || offset < v.size() || offset > (1u << 20))
        throw EInvalidGraphic("Bitmap image is not valid");
    const Int64 total = Int64(offset) + ((w * bpp + 31) / 32) * 4 * h;
    if (total > (Int64(1) << 31)) throw EInvalidGraphic("Bitmap image is not valid");
    // Grow as the bytes arrive: a header of a few bytes may claim a gigabyte the stream never holds.
    constexpr size_t Step = size_t(1) << 20;
    for (size_t have = v.size(); have < size_t(total);) {
        const size_t n = std::min(size_t(total) - have, Step);
        v.resize(have + n);
        S.ReadBuffer(v.data() + have, Int64(n));
        have += n;
    }
    return v;
}

} // namespace

void TBitmap32::SaveToStream(TStream& S) const {
    const std::vector<Byte> v = EncodeBmp32(*this);
    S.WriteBuffer(v.data(), Int64(v.size()));
}

void TBitmap32::LoadFromStream(TStream& S) {
    const std::vector<Byte> v = ReadBmpBytes(S);
    DecodeBmp(*this, v.data(), v.size());
}

void TBitmap::LoadFromStream(TStream& S) {
    const std::vector<Byte> v = ReadBmpBytes(S);
    LoadFromMemory(v.data(), v.size());
}

void TBitmap::SaveToStream(TStream& S) const {
    const std::vector<Byte> v = SaveToMemory();
    S.WriteBuffer(v.data(), Int64(v.size()));
}

void TPortableNetworkGraphic32::LoadFromStream(TStream& S) {
    std::vector<Byte> v;
    Byte buf[65536];
    for (;;) {
        const Int64 n = S.Read(buf, sizeof buf);
        if (n <= 0) break;
        v.insert(v.end(), buf, buf + n);
    }
    LoadFromMemory(v.data(), v.size());
}
