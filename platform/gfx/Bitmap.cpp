#include "platform/gfx/Bitmap.h"

#include "platform/gfx/GR32.h"
#include "platform/rtl/Exceptions.h"

#include <cstring>

namespace {

Integer BitsOf(TPixelFormat f) {
    switch (f) {
    case pf1bit:
        return 1;
    case pf8bit:
        return 8;
    case pf24bit:
        return 24;
    default:
        return 32;
    }
}

std::vector<TColor> DefaultPalette(TPixelFormat f) {
    std::vector<TColor> p;
    if (f == pf1bit) p = {clBlack, clWhite};
    if (f == pf8bit)
        for (Integer i = 0; i < 256; ++i)
            p.push_back(RGB(Byte(i), Byte(i), Byte(i)));
    return p;
}

Cardinal Rd32(const Byte* p) {
    return Cardinal(p[0]) | Cardinal(p[1]) << 8 | Cardinal(p[2]) << 16 | Cardinal(p[3]) << 24;
}
Word Rd16(const Byte* p) {
    return Word(p[0] | p[1] << 8);
}
void Wr32(std::vector<Byte>& v, Cardinal x) {
    for (int i = 0; i < 4; ++i)
        v.push_back(Byte(x >> (8 * i)));
}
void Wr16(std::vector<Byte>& v, Word x) {
    v.push_back(Byte(x));
    v.push_back(Byte(x >> 8));
}

Integer Grey(TColor c) {
    return (GetRValue(c) * 77 + GetGValue(c) * 151 + GetBValue(c) * 28) >> 8;
}

} // namespace

TBitmap::TBitmap(Integer W, Integer H, TPixelFormat Format)
    : FFormat(Format), FPalette(DefaultPalette(Format)) {
    SetSize(W, H);
}

void TBitmap::Assign(const TBitmap& Source) {
    if (&Source == this) return;
    FFormat = Source.FFormat;
    FWidth = Source.FWidth;
    FHeight = Source.FHeight;
    FData = Source.FData;
    FPalette = Source.FPalette;
}

Integer TBitmap::BytesPerRow() const {
    return ((FWidth * BitsOf(FFormat) + 31) / 32) * 4;
}

void TBitmap::SetSize(Integer W, Integer H) {
    if (W <= 0 || H <= 0) W = H = 0;
    if (Int64(W) * H > (Int64(1) << 28)) throw EOutOfMemory("Out of memory");
    FWidth = W;
    FHeight = H;
    if (FPalette.empty()) FPalette = DefaultPalette(FFormat);
    FData.assign(size_t(BytesPerRow()) * size_t(H), 0);
}

void TBitmap::SetPixelFormat(TPixelFormat F) {
    if (F == FFormat) return;
    TBitmap old;
    old.Assign(*this);
    FFormat = F;
    FPalette = DefaultPalette(F);
    SetSize(old.FWidth, old.FHeight);
    for (Integer y = 0; y < FHeight; ++y)
        for (Integer x = 0; x < FWidth; ++x)
            SetPixels(x, y, old.Pixels(x, y));
}

void TBitmap::SetPalette(const std::vector<TColor>& P) {
    FPalette = P;
    const size_t n = FFormat == pf1bit ? 2 : 256;
    if (FFormat == pf1bit || FFormat == pf8bit) FPalette.resize(n, clBlack);
}

Byte TBitmap::Index(Integer X, Integer Y) const {
    if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return 0;
    const Byte* row = ScanLine(Y);
    switch (FFormat) {
    case pf1bit:
        return (row[X >> 3] >> (7 - (X & 7))) & 1;
    case pf8bit:
        return row[X];
    case pf24bit:
        return Byte(Grey(RGB(row[3 * X + 2], row[3 * X + 1], row[3 * X])));
    default:
        return Byte(Grey(RGB(row[4 * X + 2], row[4 * X + 1], row[4 * X])));
    }
}

void TBitmap::SetIndex(Integer X, Integer Y, Byte V) {
    if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return;
    Byte* row = ScanLine(Y);
    if (FFormat == pf1bit) {
        const Byte bit = Byte(0x80 >> (X & 7));
        row[X >> 3] = (V & 1) ? Byte(row[X >> 3] | bit) : Byte(row[X >> 3] & ~bit);
    } else if (FFormat == pf8bit) {
        row[X] = V;
    } else {
        SetPixels(X, Y, RGB(V, V, V));
    }
}

TColor TBitmap::Pixels(Integer X, Integer Y) const {
    if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return clNone;
    const Byte* row = ScanLine(Y);
    switch (FFormat) {
    case pf1bit:
    case pf8bit: {
        const Byte i = Index(X, Y);
        return i < FPalette.size() ? FPalette[i] : clBlack;
    }
    case pf24bit:
        return RGB(row[3 * X + 2], row[3 * X + 1], row[3 * X]);
    default:
        return RGB(row[4 * X + 2], row[4 * X + 1], row[4 * X]);
    }
}

void TBitmap::SetPixels(Integer X, Integer Y, TColor C) {
    if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return;
    C = ColorToRGB(C);
    Byte* row = ScanLine(Y);
    switch (FFormat) {
    case pf1bit:
    case pf8bit: {
        // The nearest palette entry by squared distance.
        Integer best = 0;
        Int64 bestD = -1;
        for (size_t i = 0; i < FPalette.size(); ++i) {
            const TColor p = FPalette[i];
            const Int64 dr = GetRValue(p) - GetRValue(C), dg = GetGValue(p) - GetGValue(C),
                        db = GetBValue(p) - GetBValue(C);
            const Int64 d = dr * dr + dg * dg + db * db;
            if (bestD < 0 || d < bestD) {
                bestD = d;
                best = Integer(i);
            }
        }
        SetIndex(X, Y, Byte(best));
        break;
    }
    case pf24bit:
        row[3 * X] = GetBValue(C);
        row[3 * X + 1] = GetGValue(C);
        row[3 * X + 2] = GetRValue(C);
        break;
    default:
        row[4 * X] = GetBValue(C);
        row[4 * X + 1] = GetGValue(C);
        row[4 * X + 2] = GetRValue(C);
        row[4 * X + 3] = 255;
        break;
    }
}

void TBitmap::Fill(TColor C) {
    if (Empty()) return;
    // Fill the first row pixel by pixel, then copy it (indexed formats pack bits, so copy whole rows).
    for (Integer x = 0; x < FWidth; ++x)
        SetPixels(x, 0, C);
    for (Integer y = 1; y < FHeight; ++y)
        std::memcpy(ScanLine(y), ScanLine(0), size_t(BytesPerRow()));
}

void TBitmap::LoadFromMemory(const void* Data, size_t Size) {
    const Byte* d = static_cast<const Byte*>(Data);
    auto bad = [] { throw EInvalidGraphic("Bitmap image is not valid"); };
    if (!d || Size < 14 + 12 || d[0] != 'B' || d[1] != 'M') bad();
    const Cardinal offset = Rd32(d + 10);
    const Cardinal infoSize = Rd32(d + 14);
    Int64 w, h;
    Integer bpp;
    Cardinal compression = 0, clrUsed = 0;
    if (infoSize == 12) {
        w = Rd16(d + 18);
        h = int16_t(Rd16(d + 20));
        bpp = Rd16(d + 24);
    } else {
        if (infoSize < 40 || Size < 14 + size_t(infoSize)) bad();
        w = int32_t(Rd32(d + 18));
        h = int32_t(Rd32(d + 22));
        bpp = Rd16(d + 28);
        compression = Rd32(d + 30);
        clrUsed = Rd32(d + 46);
    }
    const bool topDown = h < 0;
    if (topDown) h = -h;
    // Frame strips are wide and low, so the limit is on the pixel count, not on one side.
    if (w <= 0 || h <= 0 || w > (1 << 24) || h > (1 << 24) || w * h > (Int64(1) << 28)) bad();
    if (!(bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32)) bad();
    // Bit fields are accepted for 32 bits when they are the usual B G R (A) order. The three masks
    // sit right after the first 40 header bytes, inside a longer header or after a short one.
    if (compression == 3 && bpp == 32 && infoSize >= 40 && Size >= 14 + 40 + 12) {
        const Byte* masks = d + 14 + 40;
        if (Rd32(masks) != 0x00FF0000 || Rd32(masks + 4) != 0x0000FF00 || Rd32(masks + 8) != 0x000000FF)
            bad();
    } else if (compression != 0) {
        bad();
    }
    const Int64 srcRow = ((w * bpp + 31) / 32) * 4;
    if (offset > Size || Int64(Size - offset) < srcRow * h) bad();
    std::vector<TColor> pal;
    if (bpp <= 8) {
        Cardinal n = clrUsed ? clrUsed : (1u << bpp);
        if (n > (1u << bpp)) n = 1u << bpp;
        const size_t palAt = 14 + infoSize, entry = infoSize == 12 ? 3 : 4;
        if (palAt + n * entry > offset) bad();
        for (Cardinal i = 0; i < n; ++i) {
            const Byte* e = d + palAt + i * entry;
            pal.push_back(RGB(e[2], e[1], e[0]));
        }
    }
    const TPixelFormat fmt = bpp == 1 ? pf1bit : bpp <= 8 ? pf8bit : bpp == 24 ? pf24bit : pf32bit;
    FFormat = fmt;
    FPalette.clear();
    SetSize(Integer(w), Integer(h));
    if (bpp <= 8) SetPalette(pal);
    for (Integer y = 0; y < FHeight; ++y) {
        const Byte* s = d + offset + size_t(topDown ? y : FHeight - 1 - y) * size_t(srcRow);
        Byte* t = ScanLine(y);
        if (bpp == 4) {
            for (Integer x = 0; x < FWidth; ++x)
                t[x] = (x & 1) ? (s[x >> 1] & 0x0F) : (s[x >> 1] >> 4);
        } else {
            std::memcpy(t, s, size_t(BytesPerRow()));
        }
    }
}

std::vector<Byte> TBitmap::SaveToMemory() const {
    std::vector<Byte> v;
    const Integer bpp = BitsOf(FFormat);
    const Cardinal palCount = (FFormat == pf1bit || FFormat == pf8bit) ? Cardinal(FPalette.size()) : 0;
    const Cardinal offset = 54 + palCount * 4;
    const Cardinal image = Cardinal(BytesPerRow()) * Cardinal(FHeight);
    v.reserve(offset + image);
    v.push_back('B');
    v.push_back('M');
    Wr32(v, offset + image);
    Wr32(v, 0);
    Wr32(v, offset);
    Wr32(v, 40);
    Wr32(v, Cardinal(FWidth));
    Wr32(v, Cardinal(FHeight));
    Wr16(v, 1);
    Wr16(v, Word(bpp));
    Wr32(v, 0);
    Wr32(v, image);
    Wr32(v, 0);
    Wr32(v, 0);
    Wr32(v, palCount);
    Wr32(v, 0);
    for (Cardinal i = 0; i < palCount; ++i) {
        v.push_back(GetBValue(FPalette[i]));
        v.push_back(GetGValue(FPalette[i]));
        v.push_back(GetRValue(FPalette[i]));
        v.push_back(0);
    }
    v.insert(v.end(), FData.begin(), FData.end()); // already bottom-up
    return v;
}

void TBitmap::AssignTo(TBitmap32& Dst) const {
    Dst.SetSize(FWidth, FHeight);
    for (Integer y = 0; y < FHeight; ++y) {
        TColor32* t = Dst.ScanLine(y);
        const Byte* s = ScanLine(y);
        for (Integer x = 0; x < FWidth; ++x) {
            if (FFormat == pf32bit)
                t[x] = Cardinal(s[4 * x + 3]) << 24 | Cardinal(s[4 * x + 2]) << 16 |
                       Cardinal(s[4 * x + 1]) << 8 | s[4 * x];
            else
                t[x] = Color32(Pixels(x, y));
        }
    }
    Dst.Changed();
}
