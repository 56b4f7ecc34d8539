#include "platform/gfx/BmpStream.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Exceptions.h"

#include <cstring>

namespace {
void Put32(Byte* p, Cardinal x) {
    for (int i = 0; i < 4; ++i)
        p[i] = Byte(x >> (8 * i));
}
void Put16(Byte* p, Word x) {
    p[0] = Byte(x);
    p[1] = Byte(x >> 8);
}
} // namespace

std::vector<Byte> EncodeBmp32(const TBitmap32& Src) {
    const Cardinal w = Cardinal(Src.Width()), h = Cardinal(Src.Height());
    const Cardinal image = w * h * 4;
    std::vector<Byte> v(54 + size_t(image), 0);
    Byte* p = v.data();
    p[0] = 'B';
    p[1] = 'M';
    Put32(p + 2, image + 54);
    Put16(p + 6, 0x5247);
    Put16(p + 8, 0x3233);
    Put32(p + 10, 54);
    Put32(p + 14, 40);
    Put32(p + 18, w);
    Put32(p + 22, h);
    Put16(p + 26, 1);
    Put16(p + 28, 32);
    Put32(p + 34, image);
    // Little-endian 0xAARRGGBB is already B G R A in memory.
    for (Cardinal y = 0; y < h; ++y)
        std::memcpy(p + 54 + size_t(h - 1 - y) * w * 4, Src.ScanLine(Integer(y)), size_t(w) * 4);
    return v;
}

void DecodeBmp(TBitmap32& Dst, const void* Data, size_t Size) {
    TBitmap b;
    b.LoadFromMemory(Data, Size);
    b.AssignTo(Dst);
}

void MaskedStretchCopy(TBitmap32& Dst, const TRect& DstRect, const TBitmap& Src, const TRect& SrcRect,
                       const TBitmap* Mask, const Byte* Clip, const TRect* ClipArea) {
    const bool flipX = DstRect.Right < DstRect.Left, flipY = DstRect.Bottom < DstRect.Top;
    const TRect D{std::min(DstRect.Left, DstRect.Right), std::min(DstRect.Top, DstRect.Bottom),
                  std::max(DstRect.Left, DstRect.Right), std::max(DstRect.Top, DstRect.Bottom)};
    if (D.IsEmpty() || SrcRect.IsEmpty() || Src.Empty()) return;
    if (Mask && (Mask->Width() != Src.Width() || Mask->Height() != Src.Height())) Mask = nullptr;
    TRect C;
    if (!IntersectRect(C, D, Dst.ClipRect())) return;
    if (Clip && ClipArea && !IntersectRect(C, C, *ClipArea)) return;
    const Integer sw = SrcRect.Width(), sh = SrcRect.Height(), dw = D.Width(), dh = D.Height();
    for (Integer y = C.Top; y < C.Bottom; ++y) {
        Integer dy = y - D.Top;
        if (flipY) dy = dh - 1 - dy;
        const Integer sy = SrcRect.Top + Integer(Int64(2 * dy + 1) * sh / (Int64(2) * dh));
        if (sy < 0 || sy >= Src.Height()) continue;
        TColor32* row = Dst.ScanLine(y);
        const Byte* clipRow = Clip ? Clip + size_t(y - ClipArea->Top) * size_t(ClipArea->Width()) : nullptr;
        for (Integer x = C.Left; x < C.Right; ++x) {
            if (clipRow && !clipRow[x - ClipArea->Left]) continue;
            Integer dx = x - D.Left;
            if (flipX) dx = dw - 1 - dx;
            const Integer sx = SrcRect.Left + Integer(Int64(2 * dx + 1) * sw / (Int64(2) * dw));
            if (sx < 0 || sx >= Src.Width()) continue;
            if (Mask && (Mask->Pixels(sx, sy) & 0xFFFFFF) == 0xFFFFFF) continue;
            const TColor c = Src.Pixels(sx, sy);
            row[x] = (row[x] & 0xFF000000u) | (Cardinal(GetRValue(c)) << 16) | (Cardinal(GetGValue(c)) << 8) |
                     GetBValue(c);
        }
    }
    Dst.Changed();
}
