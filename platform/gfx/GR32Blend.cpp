#include "platform/gfx/GR32Blend.h"

#include <emmintrin.h>

namespace {

inline TColor32 Mix4(TColor32 F, TColor32 B, Cardinal a) {
    // Div255(F*a + B*(255-a)) on every channel; F's alpha byte is taken as given.
    const Cardinal na = 255 - a;
    Cardinal r = Div255(((F >> 16) & 0xFF) * a + ((B >> 16) & 0xFF) * na);
    Cardinal g = Div255(((F >> 8) & 0xFF) * a + ((B >> 8) & 0xFF) * na);
    Cardinal b = Div255((F & 0xFF) * a + (B & 0xFF) * na);
    Cardinal al = Div255((F >> 24) * a + (B >> 24) * na);
    return (al << 24) | (r << 16) | (g << 8) | b;
}

inline TColor32 BlendA(TColor32 F, TColor32 B, Cardinal a) {
    if (a == 0) return B;
    if (a == 255) return F | 0xFF000000u;
    // The alpha channel mixes 255 with B's alpha: a + Ba*(255-a)/255, the union of both.
    return Mix4(F | 0xFF000000u, B, a);
}

inline TColor32 MergeA(TColor32 F, TColor32 B, Cardinal a) {
    if (a == 0) return B;
    const Cardinal ba = B >> 24;
    if (a == 255 || ba == 0) return (F & 0x00FFFFFFu) | (a << 24);
    if (ba == 255) return Mix4(F | 0xFF000000u, B, a);
    // Weights: the source a*255, the target ba*(255-a); their sum is 255 x the result alpha.
    const Cardinal wf = a * 255, wb = ba * (255 - a), den = wf + wb;
    auto ch = [&](int s) {
        Cardinal num = ((F >> s) & 0xFF) * wf + ((B >> s) & 0xFF) * wb;
        return (num + den / 2) / den;
    };
    return (Div255(den) << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

inline __m128i Div255x8(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Four pixels of BlendA with per-pixel alpha in a (already master-scaled), 16-bit lanes.
inline __m128i Blend2(__m128i f16, __m128i b16, __m128i a16) {
    const __m128i na = _mm_sub_epi16(_mm_set1_epi16(255), a16);
    return Div255x8(_mm_add_epi16(_mm_mullo_epi16(f16, a16), _mm_mullo_epi16(b16, na)));
}

inline __m128i AlphaWords(__m128i px16, __m128i m16, bool scale) {
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, 0xFF), 0xFF);
    if (scale) a = Div255x8(_mm_mullo_epi16(a, m16));
    return a;
}

} // namespace

TColor32 BlendReg(TColor32 F, TColor32 B) {
    return BlendA(F, B, F >> 24);
}
TColor32 MergeReg(TColor32 F, TColor32 B) {
    return MergeA(F, B, F >> 24);
}
TColor32 BlendRegEx(TColor32 F, TColor32 B, Cardinal M) {
    return BlendA(F, B, Div255((F >> 24) * M));
}
TColor32 MergeRegEx(TColor32 F, TColor32 B, Cardinal M) {
    return MergeA(F, B, Div255((F >> 24) * M));
}

TColor32 CombineReg(TColor32 F, TColor32 B, Cardinal W) {
    if (W == 0) return B;
    if (W >= 255) return F;
    return Mix4(F, B, W);
}

void BlendLine(const TColor32* Src, TColor32* Dst, size_t Count, Cardinal M) {
    if (M == 0) return;
    const bool scale = M != 255;
    const __m128i zero = _mm_setzero_si128();
    const __m128i m16 = _mm_set1_epi16(short(M));
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    size_t i = 0;
    for (; i + 4 <= Count; i += 4) {
        __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Src + i));
        __m128i fa = _mm_and_si128(f, alphaMask);
        int zeroMask = _mm_movemask_epi8(_mm_cmpeq_epi32(fa, zero));
        if (zeroMask == 0xFFFF) continue; // all transparent: target unchanged
        if (!scale && _mm_movemask_epi8(_mm_cmpeq_epi32(fa, alphaMask)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(Dst + i), f);
            continue;
        }
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Dst + i));
        __m128i f1 = _mm_or_si128(f, alphaMask);
        __m128i fLo = _mm_unpacklo_epi8(f, zero), fHi = _mm_unpackhi_epi8(f, zero);
        __m128i aLo = AlphaWords(fLo, m16, scale), aHi = AlphaWords(fHi, m16, scale);
        __m128i rLo = Blend2(_mm_unpacklo_epi8(f1, zero), _mm_unpacklo_epi8(b, zero), aLo);
        __m128i rHi = Blend2(_mm_unpackhi_epi8(f1, zero), _mm_unpackhi_epi8(b, zero), aHi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Dst + i), _mm_packus_epi16(rLo, rHi));
    }
    for (; i < Count; ++i)
        Dst[i] = BlendA(Src[i], Dst[i], scale ? Div255((Src[i] >> 24) * M) : (Src[i] >> 24));
}

void MergeLine(const TColor32* Src, TColor32* Dst, size_t Count, Cardinal M) {
    if (M == 0) return;
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    size_t i = 0;
    while (i < Count) {
        // Over an opaque run the merge is the plain blend, which has the fast path.
        if (i + 4 <= Count) {
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Dst + i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(b, alphaMask), alphaMask)) == 0xFFFF) {
                BlendLine(Src + i, Dst + i, 4, M);
                i += 4;
                continue;
            }
        }
        Dst[i] = MergeA(Src[i], Dst[i], M == 255 ? (Src[i] >> 24) : Div255((Src[i] >> 24) * M));
        ++i;
    }
}

void CombineLine(const TColor32* Src, TColor32* Dst, size_t Count, TCombineMode Mode, Cardinal M) {
    if (Mode == cmMerge)
        MergeLine(Src, Dst, Count, M);
    else
        BlendLine(Src, Dst, Count, M);
}

void BlendColorLine(TColor32 C, TColor32* Dst, size_t Count, TCombineMode Mode) {
    const Cardinal a = C >> 24;
    if (a == 0) return;
    if (a == 255) {
        std::fill(Dst, Dst + Count, C);
        return;
    }
    if (Mode == cmMerge) {
        for (size_t i = 0; i < Count; ++i)
            Dst[i] = MergeA(C, Dst[i], a);
        return;
    }
    const __m128i zero = _mm_setzero_si128();
    const __m128i f16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(C | 0xFF000000u)), zero);
    const __m128i a16 = _mm_set1_epi16(short(a));
    size_t i = 0;
    for (; i + 4 <= Count; i += 4) {
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Dst + i));
        __m128i rLo = Blend2(f16, _mm_unpacklo_epi8(b, zero), a16);
        __m128i rHi = Blend2(f16, _mm_unpackhi_epi8(b, zero), a16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Dst + i), _mm_packus_epi16(rLo, rHi));
    }
    for (; i < Count; ++i)
        Dst[i] = BlendA(C, Dst[i], a);
}

void BlendColorCoverage(TColor32 C, const Byte* Coverage, TColor32* Dst, size_t Count, TCombineMode Mode) {
    const Cardinal ca = C >> 24;
    if (ca == 0) return;
    for (size_t i = 0; i < Count; ++i) {
        const Cardinal cov = Coverage[i];
        if (cov == 0) continue;
        const Cardinal a = cov == 255 ? ca : Div255(ca * cov);
        Dst[i] = Mode == cmMerge ? MergeA(C, Dst[i], a) : BlendA(C, Dst[i], a);
    }
}

void MixColorKeepAlpha(TColor32 C, const Byte* Coverage, TColor32* Dst, size_t Count) {
    for (size_t i = 0; i < Count; ++i) {
        const Cardinal cov = Coverage[i];
        if (cov == 0) continue;
        const TColor32 keep = Dst[i] & 0xFF000000u;
        Dst[i] = (Mix4(C, Dst[i], cov) & 0x00FFFFFFu) | keep;
    }
}

TColor32 Premultiply32(TColor32 C) {
    const Cardinal a = C >> 24;
    if (a == 255) return C;
    if (a == 0) return 0;
    return (a << 24) | (Div255(((C >> 16) & 0xFF) * a) << 16) | (Div255(((C >> 8) & 0xFF) * a) << 8) |
           Div255((C & 0xFF) * a);
}

TColor32 Unpremultiply32(TColor32 C) {
    const Cardinal a = C >> 24;
    if (a == 255) return C;
    if (a == 0) return 0;
    auto ch = [&](int s) { return std::min<Cardinal>(255, (((C >> s) & 0xFF) * 255 + a / 2) / a); };
    return (a << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}
