#include "platform/gfx/GR32Blend.h"

#include <emmintrin.h>
#include <immintrin.h>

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
    // round(x / 255) for x in 0..65025: ((x + 128) * 257) >> 16.
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Four channels of two pixels: round((F*a + B*(255-a)) / 255) in 16-bit lanes. Written as
// B*255 + (F-B)*a, whose true value fits 16 bits, so wrapping intermediate arithmetic is exact.
inline __m128i Blend2(__m128i f16, __m128i b16, __m128i a16) {
    const __m128i b255 = _mm_sub_epi16(_mm_slli_epi16(b16, 8), b16);
    return Div255x8(_mm_add_epi16(b255, _mm_mullo_epi16(_mm_sub_epi16(f16, b16), a16)));
}

} // namespace

void FillLongword(TColor32* Dst, size_t Count, TColor32 Value) {
    const __m128i v = _mm_set1_epi32(int(Value));
    size_t i = 0;
    // Aligned stores from the first 16-byte boundary on.
    while (i < Count && (reinterpret_cast<uintptr_t>(Dst + i) & 15) != 0)
        Dst[i++] = Value;
    for (; i + 16 <= Count; i += 16) {
        _mm_store_si128(reinterpret_cast<__m128i*>(Dst + i), v);
        _mm_store_si128(reinterpret_cast<__m128i*>(Dst + i + 4), v);
        _mm_store_si128(reinterpret_cast<__m128i*>(Dst + i + 8), v);
        _mm_store_si128(reinterpret_cast<__m128i*>(Dst + i + 12), v);
    }
    for (; i + 4 <= Count; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Dst + i), v);
    for (; i < Count; ++i)
        Dst[i] = Value;
}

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

namespace {

// Alpha of four pixels spread over the 16-bit lanes of their two unpacked halves.
inline void AlphaHalves(__m128i f, __m128i& lo, __m128i& hi) {
    __m128i a = _mm_srli_epi32(f, 24);
    a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    lo = _mm_unpacklo_epi32(a, a);
    hi = _mm_unpackhi_epi32(a, a);
}

template <bool Scale> void BlendLineT(const TColor32* Src, TColor32* Dst, size_t Count, Cardinal M) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i m16 = _mm_set1_epi16(short(M));
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    size_t i = 0;
    for (; i + 4 <= Count; i += 4) {
        const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Src + i));
        const __m128i fa = _mm_and_si128(f, alphaMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(fa, zero)) == 0xFFFF) continue; // all transparent
        if (!Scale && _mm_movemask_epi8(_mm_cmpeq_epi32(fa, alphaMask)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(Dst + i), f);
            continue;
        }
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Dst + i));
        const __m128i f1 = _mm_or_si128(f, alphaMask);
        __m128i aLo, aHi;
        AlphaHalves(f, aLo, aHi);
        if (Scale) {
            aLo = Div255x8(_mm_mullo_epi16(aLo, m16));
            aHi = Div255x8(_mm_mullo_epi16(aHi, m16));
        }
        const __m128i rLo = Blend2(_mm_unpacklo_epi8(f1, zero), _mm_unpacklo_epi8(b, zero), aLo);
        const __m128i rHi = Blend2(_mm_unpackhi_epi8(f1, zero), _mm_unpackhi_epi8(b, zero), aHi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Dst + i), _mm_packus_epi16(rLo, rHi));
    }
    for (; i < Count; ++i)
        Dst[i] = BlendA(Src[i], Dst[i], Scale ? Div255((Src[i] >> 24) * M) : (Src[i] >> 24));
}

// The same eight pixels at a time where the processor has AVX2 (the unpacks work per 128-bit lane,
// so the lane-wise arithmetic is identical).
__attribute__((target("avx2"))) void BlendLineAvx2(const TColor32* Src, TColor32* Dst, size_t Count) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i c128 = _mm256_set1_epi16(128), c257 = _mm256_set1_epi16(257);
    size_t i = 0;
    for (; i + 8 <= Count; i += 8) {
        const __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Src + i));
        const __m256i fa = _mm256_and_si256(f, alphaMask);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(fa, zero)) == -1) continue;
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(fa, alphaMask)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(Dst + i), f);
            continue;
        }
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Dst + i));
        const __m256i f1 = _mm256_or_si256(f, alphaMask);
        __m256i a = _mm256_srli_epi32(f, 24);
        a = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
        const __m256i aLo = _mm256_unpacklo_epi32(a, a), aHi = _mm256_unpackhi_epi32(a, a);
        const __m256i fLo = _mm256_unpacklo_epi8(f1, zero), bLo = _mm256_unpacklo_epi8(b, zero);
        const __m256i fHi = _mm256_unpackhi_epi8(f1, zero), bHi = _mm256_unpackhi_epi8(b, zero);
        __m256i tLo = _mm256_add_epi16(_mm256_sub_epi16(_mm256_slli_epi16(bLo, 8), bLo),
                                       _mm256_mullo_epi16(_mm256_sub_epi16(fLo, bLo), aLo));
        __m256i tHi = _mm256_add_epi16(_mm256_sub_epi16(_mm256_slli_epi16(bHi, 8), bHi),
                                       _mm256_mullo_epi16(_mm256_sub_epi16(fHi, bHi), aHi));
        const __m256i rLo = _mm256_mulhi_epu16(_mm256_add_epi16(tLo, c128), c257);
        const __m256i rHi = _mm256_mulhi_epu16(_mm256_add_epi16(tHi, c128), c257);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(Dst + i), _mm256_packus_epi16(rLo, rHi));
    }
    if (i < Count) BlendLineT<false>(Src + i, Dst + i, Count - i, 255);
}

} // namespace

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

void BlendLine(const TColor32* Src, TColor32* Dst, size_t Count, Cardinal M) {
    if (M == 0) return;
    if (M == 255 && HasAvx2())
        BlendLineAvx2(Src, Dst, Count);
    else if (M == 255)
        BlendLineT<false>(Src, Dst, Count, M);
    else
        BlendLineT<true>(Src, Dst, Count, M);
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
        FillLongword(Dst, Count, C);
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
    // Inside a shape the coverage is full for long runs: those go through the line routine, which
    // gives the same pixels (a plain fill when opaque, the same merge otherwise) much faster.
    const bool runs = ca == 255 || Mode == cmMerge;
    for (size_t i = 0; i < Count; ++i) {
        const Cardinal cov = Coverage[i];
        if (cov == 0) continue;
        if (cov == 255 && runs) {
            size_t j = i + 1;
            while (j < Count && Coverage[j] == 255)
                ++j;
            BlendColorLine(C, Dst + i, j - i, Mode);
            i = j - 1;
            continue;
        }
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

namespace {
// Op on every pixel of Src into Dst (which may be Src), in blocks of a fixed size through a
// buffer of its own: that the compiler turns into vector code at the default optimisation level,
// needing no proof that the rows do not overlap. The rest of a row goes pixel by pixel.
template <class TOp> inline void MapLine(const TColor32* Src, TColor32* Dst, size_t Count, TOp Op) {
    constexpr size_t block = 8;
    size_t i = 0;
    for (; i + block <= Count; i += block) {
        TColor32 t[block];
        for (size_t k = 0; k < block; ++k)
            t[k] = Op(Src[i + k]);
        for (size_t k = 0; k < block; ++k)
            Dst[i + k] = t[k];
    }
    for (; i < Count; ++i)
        Dst[i] = Op(Src[i]);
}

// Premultiply32 without its shortcuts, so that it vectorises; the same result for every pixel.
inline TColor32 PremultiplyFlat(TColor32 C) {
    const Cardinal a = C >> 24;
    return (a << 24) | (Div255(((C >> 16) & 0xFF) * a) << 16) | (Div255(((C >> 8) & 0xFF) * a) << 8) |
           Div255((C & 0xFF) * a);
}

// The row routines below, compiled for AVX2 as well; the processor's best is picked per call.
__attribute__((target("avx2"))) void ScaleAlphaLineAvx2(const TColor32* Src, TColor32* Dst, size_t Count,
                                                        Cardinal M, TColor32 OrMask) {
    MapLine(Src, Dst, Count, [M, OrMask](TColor32 C) { return ScaleAlpha(C | OrMask, M); });
}

__attribute__((target("avx2"))) void PremultiplyLineAvx2(const TColor32* Src, TColor32* Dst, size_t Count) {
    MapLine(Src, Dst, Count, PremultiplyFlat);
}
} // namespace

void ScaleAlphaLine(const TColor32* Src, TColor32* Dst, size_t Count, Cardinal M, TColor32 OrMask) {
    if (HasAvx2())
        ScaleAlphaLineAvx2(Src, Dst, Count, M, OrMask);
    else
        MapLine(Src, Dst, Count, [M, OrMask](TColor32 C) { return ScaleAlpha(C | OrMask, M); });
}

void PremultiplyLine(const TColor32* Src, TColor32* Dst, size_t Count) {
    if (HasAvx2())
        PremultiplyLineAvx2(Src, Dst, Count);
    else
        MapLine(Src, Dst, Count, PremultiplyFlat);
}
