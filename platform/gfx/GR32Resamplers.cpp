#include "platform/gfx/GR32Resamplers.h"

#include "platform/gfx/GR32Blend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <immintrin.h>

const std::vector<String>& ResamplerList() {
    static const std::vector<String> list = {"TNearestResampler", "TLinearResampler", "TDraftResampler"};
    return list;
}

std::unique_ptr<TCustomResampler> CreateResampler(const String& ClassName) {
    if (ClassName == "TNearestResampler") return std::make_unique<TNearestResampler>();
    if (ClassName == "TLinearResampler") return std::make_unique<TLinearResampler>();
    if (ClassName == "TDraftResampler") return std::make_unique<TDraftResampler>();
    return nullptr;
}

namespace {

// Weighted mean of up to four pixels, colours weighted by alpha; weights sum to 65536.
inline TColor32 Mean4(const TColor32* p, const Cardinal* w, int n) {
    Cardinal aSum = 0;
    bool opaque = true;
    for (int i = 0; i < n; ++i)
        if ((p[i] >> 24) != 255) opaque = false;
    if (opaque) {
        Cardinal r = 0, g = 0, b = 0;
        for (int i = 0; i < n; ++i) {
            r += ((p[i] >> 16) & 0xFF) * w[i];
            g += ((p[i] >> 8) & 0xFF) * w[i];
            b += (p[i] & 0xFF) * w[i];
        }
        return 0xFF000000u | (((r + 32768) >> 16) << 16) | (((g + 32768) >> 16) << 8) | ((b + 32768) >> 16);
    }
    UInt64 r = 0, g = 0, b = 0;
    for (int i = 0; i < n; ++i) {
        const Cardinal wa = w[i] * (p[i] >> 24); // weight x alpha
        aSum += wa;
        r += UInt64((p[i] >> 16) & 0xFF) * wa;
        g += UInt64((p[i] >> 8) & 0xFF) * wa;
        b += UInt64(p[i] & 0xFF) * wa;
    }
    if (aSum == 0) return 0;
    const Cardinal a = (aSum + 32768) >> 16;
    if (a == 0) return 0;
    return (std::min<Cardinal>(a, 255) << 24) | Cardinal((r + aSum / 2) / aSum) << 16 |
           Cardinal((g + aSum / 2) / aSum) << 8 | Cardinal((b + aSum / 2) / aSum);
}

inline TColor32 Bilinear(TColor32 c00, TColor32 c10, TColor32 c01, TColor32 c11, Cardinal fx, Cardinal fy) {
    // fx, fy in 0..256
    if (fx == 0 && fy == 0) return c00;
    const TColor32 p[4] = {c00, c10, c01, c11};
    const Cardinal w[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy};
    return Mean4(p, w, 4);
}

// Box mean of a span rectangle, colours weighted by alpha.
TColor32 BoxMean(const TBitmap32& Src, Integer x0, Integer x1, Integer y0, Integer y1) {
    Cardinal n = Cardinal((x1 - x0) * (y1 - y0));
    UInt64 a = 0, r = 0, g = 0, b = 0;
    for (Integer y = y0; y < y1; ++y) {
        const TColor32* row = Src.ScanLine(y);
        for (Integer x = x0; x < x1; ++x) {
            const TColor32 c = row[x];
            const Cardinal ca = c >> 24;
            a += ca;
            r += UInt64((c >> 16) & 0xFF) * ca;
            g += UInt64((c >> 8) & 0xFF) * ca;
            b += UInt64(c & 0xFF) * ca;
        }
    }
    if (a == 0) return 0;
    const Cardinal ra = Cardinal((a + n / 2) / n);
    if (ra == 0) return 0;
    return (ra << 24) | Cardinal((r + a / 2) / a) << 16 | Cardinal((g + a / 2) / a) << 8 |
           Cardinal((b + a / 2) / a);
}

// Exactly half size: 2 x 2 means, four at a time through SSE2 where the sources are opaque.
void Half2x2Row(const TColor32* r0, const TColor32* r1, TColor32* out, Integer n) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    const __m128i two = _mm_set1_epi16(2);
    Integer i = 0;
    for (; i + 2 <= n; i += 2) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + 2 * i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + 2 * i));
        __m128i both = _mm_and_si128(_mm_and_si128(a, b), alphaMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(both, alphaMask)) != 0xFFFF) {
            for (Integer k = i; k < i + 2; ++k) {
                const TColor32 p[4] = {r0[2 * k], r0[2 * k + 1], r1[2 * k], r1[2 * k + 1]};
                const Cardinal w[4] = {16384, 16384, 16384, 16384};
                out[k] = Mean4(p, w, 4);
            }
            continue;
        }
        __m128i lo = _mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
        __m128i hi = _mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
        lo = _mm_add_epi16(lo, _mm_srli_si128(lo, 8));
        hi = _mm_add_epi16(hi, _mm_srli_si128(hi, 8));
        __m128i s = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(lo, hi), two), 2);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(s, zero));
    }
    for (; i < n; ++i) {
        const TColor32 p[4] = {r0[2 * i], r0[2 * i + 1], r1[2 * i], r1[2 * i + 1]};
        const Cardinal w[4] = {16384, 16384, 16384, 16384};
        out[i] = Mean4(p, w, 4);
    }
}

struct TAxisMap {
    std::vector<Integer> I0, I1; // nearest: I0; linear: I0, I1 and F; box: span [I0, I1)
    std::vector<Cardinal> F;
};

// Destination index d (0..dn-1, already un-mirrored) to source positions in [0, sn).
TAxisMap MapAxis(Integer first, Integer count, Integer dn, bool flip, Integer sn, TResamplerKind kind) {
    TAxisMap m;
    m.I0.resize(size_t(count));
    if (kind != rkNearest) {
        m.I1.resize(size_t(count));
        m.F.resize(size_t(count));
    }
    for (Integer i = 0; i < count; ++i) {
        Integer d = first + i;
        if (flip) d = dn - 1 - d;
        if (kind == rkNearest) {
            m.I0[size_t(i)] = Integer((Int64(2 * d + 1) * sn) / (Int64(2) * dn));
        } else if (kind == rkDraft) {
            Integer a = Integer(Int64(d) * sn / dn), b = Integer(Int64(d + 1) * sn / dn);
            if (b <= a) b = a + 1;
            m.I0[size_t(i)] = std::min(a, sn - 1);
            m.I1[size_t(i)] = std::min(b, sn);
        } else {
            const double u = (d + 0.5) * double(sn) / double(dn) - 0.5;
            Integer x0 = Integer(std::floor(u));
            Cardinal f = Cardinal(std::lround((u - x0) * 256.0));
            if (f == 256) {
                ++x0;
                f = 0;
            }
            Integer x1 = x0 + 1;
            if (x0 < 0) {
                x0 = x1 = 0;
                f = 0;
            }
            if (x1 > sn - 1) x1 = sn - 1;
            if (x0 > sn - 1) x0 = sn - 1;
            m.I0[size_t(i)] = x0;
            m.I1[size_t(i)] = x1;
            m.F[size_t(i)] = f;
        }
    }
    return m;
}

} // namespace

void StretchTransfer(TBitmap32& Dst, const TRect& DstRect, const TBitmap32& Src, const TRect& SrcRect,
                     TResamplerKind Kind) {
    if (&Dst == &Src) {
        // Drawing a bitmap onto itself reads what it has not yet overwritten only from a copy.
        TRect s;
        if (!IntersectRect(s, SrcRect, Src.BoundsRect())) return;
        TBitmap32 copy(s.Width(), s.Height());
        for (Integer y = s.Top; y < s.Bottom; ++y)
            std::memcpy(copy.ScanLine(y - s.Top), Src.ScanLine(y) + s.Left,
                        size_t(s.Width()) * sizeof(TColor32));
        copy.SetDrawMode(Src.DrawMode());
        copy.SetCombineMode(Src.CombineMode());
        copy.SetMasterAlpha(Src.MasterAlpha());
        TRect r = SrcRect;
        OffsetRect(r, -s.Left, -s.Top);
        StretchTransfer(Dst, DstRect, copy, r, Kind);
        return;
    }
    const bool flipX = DstRect.Right < DstRect.Left, flipY = DstRect.Bottom < DstRect.Top;
    TRect D{std::min(DstRect.Left, DstRect.Right), std::min(DstRect.Top, DstRect.Bottom),
            std::max(DstRect.Left, DstRect.Right), std::max(DstRect.Top, DstRect.Bottom)};
    TRect S;
    if (D.IsEmpty() || SrcRect.IsEmpty() || !IntersectRect(S, SrcRect, Src.BoundsRect())) return;
    if (!(S == SrcRect)) {
        // Parts of SrcRect outside the source are dropped with their share of the destination.
        const double sx = double(D.Width()) / SrcRect.Width(), sy = double(D.Height()) / SrcRect.Height();
        const Integer cl = Integer(std::lround((S.Left - SrcRect.Left) * sx));
        const Integer cr = Integer(std::lround((SrcRect.Right - S.Right) * sx));
        const Integer ct = Integer(std::lround((S.Top - SrcRect.Top) * sy));
        const Integer cb = Integer(std::lround((SrcRect.Bottom - S.Bottom) * sy));
        D.Left += flipX ? cr : cl;
        D.Right -= flipX ? cl : cr;
        D.Top += flipY ? cb : ct;
        D.Bottom -= flipY ? ct : cb;
        if (D.IsEmpty()) return;
    }
    TRect C;
    if (!IntersectRect(C, D, Dst.ClipRect())) return;
    const bool opaque = Src.DrawMode() == dmOpaque;
    const Cardinal M = Src.MasterAlpha();
    if (!opaque && M == 0) return;
    const TCombineMode mode = Src.CombineMode();
    const size_t n = size_t(C.Width());

    if (D.Width() == S.Width() && D.Height() == S.Height() && !flipX && !flipY) {
        for (Integer y = C.Top; y < C.Bottom; ++y) {
            const TColor32* s = Src.ScanLine(S.Top + (y - D.Top)) + S.Left + (C.Left - D.Left);
            TColor32* d = Dst.ScanLine(y) + C.Left;
            if (opaque)
                std::memmove(d, s, n * sizeof(TColor32));
            else
                CombineLine(s, d, n, mode, M);
        }
        return;
    }

    TResamplerKind kind = Kind;
    if (kind == rkDraft && (D.Width() > S.Width() || D.Height() > S.Height())) kind = rkLinear;
    const TAxisMap mx = MapAxis(C.Left - D.Left, C.Width(), D.Width(), flipX, S.Width(), kind);
    const TAxisMap my = MapAxis(C.Top - D.Top, C.Height(), D.Height(), flipY, S.Height(), kind);
    const bool doubleX = kind == rkNearest && !flipX && D.Width() == 2 * S.Width();
    const bool half = kind == rkDraft && !flipX && S.Width() == 2 * D.Width() && S.Height() == 2 * D.Height();
    std::vector<TColor32> buf(n);
    for (Integer yi = 0; yi < C.Height(); ++yi) {
        TColor32* d = Dst.ScanLine(C.Top + yi) + C.Left;
        TColor32* out = opaque ? d : buf.data();
        if (kind == rkNearest) {
            if (opaque && yi > 0 && my.I0[size_t(yi)] == my.I0[size_t(yi - 1)]) {
                // Enlarging repeats source rows: the row above is already the answer.
                std::memcpy(out, Dst.ScanLine(C.Top + yi - 1) + C.Left, n * sizeof(TColor32));
                continue;
            }
            const TColor32* s = Src.ScanLine(S.Top + my.I0[size_t(yi)]) + S.Left;
            const Integer* map = mx.I0.data();
            size_t i = 0;
            if (doubleX) {
                // Exactly twice as wide: each source pixel twice, four at a time.
                const TColor32* s2 = s + map[0];
                const bool even = (C.Left - D.Left) % 2 == 0;
                if (even) {
                    for (; i + 8 <= n; i += 8) {
                        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s2 + i / 2));
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi32(v, v));
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), _mm_unpackhi_epi32(v, v));
                    }
                }
            }
            for (; i < n; ++i)
                out[i] = s[map[i]];
        } else if (half) {
            const Integer sy = S.Top + my.I0[size_t(yi)];
            Half2x2Row(Src.ScanLine(sy) + S.Left + 2 * (C.Left - D.Left),
                       Src.ScanLine(sy + 1) + S.Left + 2 * (C.Left - D.Left), out, Integer(n));
        } else if (kind == rkDraft) {
            for (size_t i = 0; i < n; ++i)
                out[i] = BoxMean(Src, S.Left + mx.I0[i], S.Left + mx.I1[i], S.Top + my.I0[size_t(yi)],
                                 S.Top + my.I1[size_t(yi)]);
        } else {
            const TColor32* r0 = Src.ScanLine(S.Top + my.I0[size_t(yi)]) + S.Left;
            const TColor32* r1 = Src.ScanLine(S.Top + my.I1[size_t(yi)]) + S.Left;
            const Cardinal fy = my.F[size_t(yi)];
            for (size_t i = 0; i < n; ++i) {
                const Integer x0 = mx.I0[i], x1 = mx.I1[i];
                out[i] = Bilinear(r0[x0], r0[x1], r1[x0], r1[x1], mx.F[i], fy);
            }
        }
        if (!opaque) CombineLine(buf.data(), d, n, mode, M);
    }
}

// ---- opaque stretching ------------------------------------------------------------------------
//
// A row is handled as its bytes, four channels a pixel, in 16-bit lanes; the lane loops run in
// blocks of a fixed size, which the compiler turns into vector code at the default optimisation
// level, and what depends on where a pixel comes from is looked up per pixel in between.

namespace {

constexpr size_t LaneBlock = 32;

// The stretching routines are written once, inlined into a form compiled for AVX2 and into one
// for the baseline; each call takes the processor's best.
#define TOLVIX_STRETCH_BODY __attribute__((always_inline)) inline

// Lanes [0, N) of Out set to Op(L) for each lane L; what Op reads never overlaps Out.
template <class TOut, class TOp> TOLVIX_STRETCH_BODY void ForLanes(TOut* __restrict Out, size_t N, TOp Op) {
    size_t l = 0;
    for (; l + LaneBlock <= N; l += LaneBlock)
#pragma GCC ivdep
        for (size_t k = 0; k < LaneBlock; ++k)
            Out[l + k] = Op(l + k);
    for (; l < N; ++l)
        Out[l] = Op(l);
}

// Out[L] += In[L] for L in [0, N).
template <class TOut>
TOLVIX_STRETCH_BODY void AddLanes(TOut* __restrict Out, const Word* __restrict In, size_t N) {
    size_t l = 0;
    for (; l + LaneBlock <= N; l += LaneBlock)
        for (size_t k = 0; k < LaneBlock; ++k)
            Out[l + k] = TOut(Out[l + k] + In[l + k]);
    for (; l < N; ++l)
        Out[l] = TOut(Out[l] + In[l]);
}

const Byte* Bytes(const TColor32* P) {
    return reinterpret_cast<const Byte*>(P);
}

// The weighted pairs of one source row S (SW pixels) for the first targets: per channel
// S[I0] x W0 + S[I0 + 1] x W1, eight targets at a time where the processor has AVX2. While each
// four targets' left pixels lie within seven neighbours (as when growing, or shrinking by half at
// most), a load and a permutation per four fetch the left pixels of their pairs, and another the
// right ones. Returns how many targets it did; the caller does the rest pixel by pixel.
__attribute__((target("avx2"))) size_t WeighPairsAvx2(const TColor32* S, Integer SW, const Integer* I0,
                                                      const Word* W0, const Word* W1, size_t N, Word* Out) {
    size_t j = 0;
    for (; j + 8 <= N; j += 8) {
        const Integer b0 = I0[j], b1 = I0[j + 4];
        // Both windows of eight inside the row, every pair within its window.
        if (I0[j + 3] - b0 > 6 || I0[j + 7] - b1 > 6 || b0 + 8 > SW || b1 + 8 > SW) break;
        const __m256i rel = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(I0 + j)),
                                             _mm256_setr_epi32(b0, b0, b0, b0, b1, b1, b1, b1));
        const __m256i next = _mm256_add_epi32(rel, _mm256_set1_epi32(1));
        const __m256i w0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(S + b0));
        const __m256i w1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(S + b1));
        const __m256i a = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(w0, rel),
                                             _mm256_permutevar8x32_epi32(w1, rel), 0xF0);
        const __m256i b = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(w0, next),
                                             _mm256_permutevar8x32_epi32(w1, next), 0xF0);
        for (int h = 0; h < 2; ++h) {
            const __m256i a16 =
                _mm256_cvtepu8_epi16(h ? _mm256_extracti128_si256(a, 1) : _mm256_castsi256_si128(a));
            const __m256i b16 =
                _mm256_cvtepu8_epi16(h ? _mm256_extracti128_si256(b, 1) : _mm256_castsi256_si128(b));
            const size_t l = 4 * j + 16 * size_t(h);
            const __m256i f0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(W0 + l));
            const __m256i f1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(W1 + l));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + l),
                                _mm256_add_epi16(_mm256_mullo_epi16(a16, f0), _mm256_mullo_epi16(b16, f1)));
        }
    }
    return j;
}

// Box means when shrinking at most by half on each side: every block is one or two pixels wide and
// high, so a block's sum is the sum of its rows (one or two) at one pixel or at a pair of
// neighbours, and the mean a multiplication by 4 / n and a shift.
TOLVIX_STRETCH_BODY void ShrinkByHalfAtMost(TBitmap32& Dst, const TRect& C, const TBitmap32& Src,
                                            const TAxisMap& mx, const TAxisMap& my) {
    const Integer W = Src.Width();
    const size_t lanes = 4 * size_t(W), n = size_t(C.Width());
    if (HasAvx2()) {
        // Every block as two columns and two rows, a single one taken twice: a row's pairs
        // weighted 1 and 1 or 2 and 0, two such rows added, and the sum of four parts shifted.
        std::vector<Word> w0(4 * n), w1(4 * n),
            pairs[2] = {std::vector<Word>(4 * n), std::vector<Word>(4 * n)};
        for (size_t j = 0; j < n; ++j) {
            const bool two = mx.I1[j] - mx.I0[j] == 2;
            for (size_t c = 0; c < 4; ++c) {
                w0[4 * j + c] = two ? 1 : 2;
                w1[4 * j + c] = two ? 1 : 0;
            }
        }
        for (Integer yi = 0; yi < C.Height(); ++yi) {
            const Integer y0 = my.I0[size_t(yi)];
            const int rows = my.I1[size_t(yi)] - y0;
            for (int r = 0; r < rows; ++r) {
                const TColor32* s = Src.ScanLine(y0 + r);
                Word* h = pairs[r].data();
                for (size_t j = WeighPairsAvx2(s, W, mx.I0.data(), w0.data(), w1.data(), n, h); j < n; ++j) {
                    const Byte *p = Bytes(s + mx.I0[j]), *q = Bytes(s + mx.I1[j] - 1);
                    for (size_t c = 0; c < 4; ++c)
                        h[4 * j + c] = Word(p[c] * w0[4 * j + c] + q[c] * w1[4 * j + c]);
                }
            }
            const Word *a = pairs[0].data(), *b = pairs[rows - 1].data();
            Byte* out = reinterpret_cast<Byte*>(Dst.ScanLine(C.Top + yi) + C.Left);
            ForLanes(out, 4 * n, [a, b](size_t l) { return Byte(Word(a[l] + b[l] + 2) >> 2); });
        }
        return;
    }
    // The column sums of the block's rows at every source pixel, then at every pair of neighbours.
    std::vector<Word> sums(2 * lanes);
    Word *acc = sums.data(), *pair = sums.data() + lanes;
    // Where each target pixel's sum lies (in pixels) and 4 / its columns, a lane at a time.
    std::vector<size_t> at(n);
    std::vector<Word> k1(4 * n), k2(4 * n);
    for (size_t j = 0; j < n; ++j) {
        const bool two = mx.I1[j] - mx.I0[j] == 2;
        at[j] = size_t(mx.I0[j]) + (two ? size_t(W) : 0);
        for (size_t c = 0; c < 4; ++c) {
            k1[4 * j + c] = two ? 2 : 4;
            k2[4 * j + c] = two ? 1 : 2;
        }
    }
    std::vector<Word> block(4 * n);
    for (Integer yi = 0; yi < C.Height(); ++yi) {
        const Integer y0 = my.I0[size_t(yi)];
        const bool rows2 = my.I1[size_t(yi)] - y0 == 2;
        const Byte* r0 = Bytes(Src.ScanLine(y0));
        if (rows2) {
            const Byte* r1 = Bytes(Src.ScanLine(y0 + 1));
            ForLanes(acc, lanes, [r0, r1](size_t l) { return Word(r0[l] + r1[l]); });
        } else {
            ForLanes(acc, lanes, [r0](size_t l) { return Word(r0[l]); });
        }
        ForLanes(pair, lanes - 4, [acc](size_t l) { return Word(acc[l] + acc[l + 4]); });
        for (size_t j = 0; j < n; ++j)
            std::memcpy(&block[4 * j], &sums[4 * at[j]], 4 * sizeof(Word));
        const Word *k = rows2 ? k2.data() : k1.data(), *sum = block.data();
        Byte* out = reinterpret_cast<Byte*>(Dst.ScanLine(C.Top + yi) + C.Left);
        ForLanes(out, 4 * n, [sum, k](size_t l) { return Byte(Word(sum[l] * k[l] + 2) >> 2); });
    }
}

// floor(X / N) for X below 2^17 and N up to 256 as a float multiplication: the reciprocal is
// rounded up, which keeps exact quotients whole and is too small an error to reach the next one.
std::vector<float> Reciprocals(size_t Max) {
    std::vector<float> r(Max + 1, 0.0f);
    for (size_t n = 1; n <= Max; ++n) {
        float f = 1.0f / float(n);
        while (double(f) * double(n) < 1.0)
            f = std::nextafter(f, 2.0f);
        r[n] = f;
    }
    return r;
}

// Box means of blocks of any size: a block's sum from running sums along the row of the block's
// column sums, and the mean by a rounded-up reciprocal (by a division for the few blocks of more
// than 256 pixels).
TOLVIX_STRETCH_BODY void ShrinkBlocks(TBitmap32& Dst, const TRect& C, const TBitmap32& Src,
                                      const TAxisMap& mx, const TAxisMap& my) {
    static const std::vector<float> inverse = Reciprocals(256);
    const Integer W = Src.Width();
    const size_t lanes = 4 * size_t(W), n = size_t(C.Width());
    std::vector<Cardinal> acc(lanes), run(lanes + 4);
    std::vector<Word> two(lanes);
    for (Integer yi = 0; yi < C.Height(); ++yi) {
        const Integer y0 = my.I0[size_t(yi)], rows = my.I1[size_t(yi)] - y0;
        const Byte* r0 = Bytes(Src.ScanLine(y0));
        // The block's rows summed a pair at a time.
        Cardinal* sum = acc.data();
        if (rows % 2)
            ForLanes(sum, lanes, [r0](size_t l) { return Cardinal(r0[l]); });
        else
            ForLanes(sum, lanes,
                     [r0, r = Bytes(Src.ScanLine(y0 + 1))](size_t l) { return Cardinal(r0[l] + r[l]); });
        for (Integer y = y0 + 2 - rows % 2; y < y0 + rows; y += 2) {
            const Byte *a = Bytes(Src.ScanLine(y)), *b = Bytes(Src.ScanLine(y + 1));
            ForLanes(two.data(), lanes, [a, b](size_t l) { return Word(a[l] + b[l]); });
            AddLanes(sum, two.data(), lanes);
        }
        for (size_t c = 0; c < 4; ++c)
            run[c] = 0;
        for (size_t l = 0; l < lanes; ++l)
            run[l + 4] = run[l] + acc[l];
        Byte* out = reinterpret_cast<Byte*>(Dst.ScanLine(C.Top + yi) + C.Left);
        for (size_t j = 0; j < n; ++j) {
            const size_t a = 4 * size_t(mx.I0[j]), b = 4 * size_t(mx.I1[j]);
            const Cardinal count = Cardinal(rows) * Cardinal(mx.I1[j] - mx.I0[j]);
            if (count <= 256) {
                const float r = inverse[count];
                for (size_t c = 0; c < 4; ++c)
                    out[4 * j + c] = Byte(Integer(float(run[b + c] - run[a + c] + count / 2) * r));
            } else {
                for (size_t c = 0; c < 4; ++c)
                    out[4 * j + c] = Byte((run[b + c] - run[a + c] + count / 2) / count);
            }
        }
    }
}

// Bilinear as the linear resampler weighs an opaque picture: a row of horizontally weighted pairs
// (sums of 256 parts) per source row, two of them weighted again per target row.
TOLVIX_STRETCH_BODY void StretchLinear(TBitmap32& Dst, const TRect& C, const TBitmap32& Src,
                                       const TAxisMap& mx, const TAxisMap& my) {
    const size_t n = size_t(C.Width());
    std::vector<Word> w0(4 * n), w1(4 * n);
    for (size_t j = 0; j < n; ++j)
        for (size_t c = 0; c < 4; ++c) {
            w0[4 * j + c] = Word(256 - mx.F[j]);
            w1[4 * j + c] = Word(mx.F[j]);
        }
    std::vector<TColor32> left(n), right(n);
    // The weighted rows of the last two source rows asked for.
    std::vector<Word> rows[2] = {std::vector<Word>(4 * n), std::vector<Word>(4 * n)};
    Integer rowOf[2] = {-1, -1};
    for (Integer yi = 0; yi < C.Height(); ++yi) {
        const Integer ya = my.I0[size_t(yi)], yb = my.I1[size_t(yi)];
        const Cardinal fy = my.F[size_t(yi)];
        // Source rows are asked for in order: a row not at hand takes the place of the older one.
        // (Written out here, not as a function, so that it is compiled for the same processor.)
        const Word* weighted[2] = {};
        for (int k = 0; k < 2; ++k) {
            const Integer y = k ? yb : ya;
            int i = rowOf[0] == y ? 0 : rowOf[1] == y ? 1 : -1;
            if (i < 0) {
                i = rowOf[0] < rowOf[1] ? 0 : 1;
                if (k && rowOf[i] == ya) i = 1 - i;
                const TColor32* s = Src.ScanLine(y);
                const size_t done = HasAvx2() ? WeighPairsAvx2(s, Src.Width(), mx.I0.data(), w0.data(),
                                                               w1.data(), n, rows[i].data())
                                              : 0;
                for (size_t j = done; j < n; ++j) {
                    left[j] = s[mx.I0[j]];
                    right[j] = s[mx.I1[j]];
                }
                const Byte *l0 = Bytes(left.data()), *l1 = Bytes(right.data());
                ForLanes(rows[i].data() + 4 * done, 4 * (n - done),
                         [l0 = l0 + 4 * done, l1 = l1 + 4 * done, w0 = w0.data() + 4 * done,
                          w1 = w1.data() + 4 * done](size_t l) {
                             return Word(Word(l0[l]) * w0[l] + Word(l1[l]) * w1[l]);
                         });
                rowOf[i] = y;
            }
            weighted[k] = rows[i].data();
        }
        const Word *a = weighted[0], *b = weighted[1];
        Byte* out = reinterpret_cast<Byte*>(Dst.ScanLine(C.Top + yi) + C.Left);
        // (a x (256 - fy) + b x fy + 32768) >> 16 in 16-bit lanes: the two weighted sums of the high
        // and of the low bytes fit 16 bits each (the weights add up to 256), and so does the result
        // put together from them.
        const Word wa = Word(256 - fy), wb = Word(fy);
        ForLanes(out, 4 * n, [a, b, wa, wb](size_t l) {
            const Word high = Word(Word(a[l] >> 8) * wa + Word(b[l] >> 8) * wb);
            const Word low = Word(Word(a[l] & 0xFF) * wa + Word(b[l] & 0xFF) * wb);
            return Byte(Word(high + Word(low >> 8) + 128) >> 8);
        });
    }
}

// How a stretch goes: bilinear, shrinking by half at most, shrinking by blocks of any size.
enum TStretchWay { swLinear, swHalfAtMost, swBlocks };

TOLVIX_STRETCH_BODY void Stretch(TStretchWay Way, TBitmap32& Dst, const TRect& C, const TBitmap32& Src,
                                 const TAxisMap& mx, const TAxisMap& my) {
    if (Way == swLinear)
        StretchLinear(Dst, C, Src, mx, my);
    else if (Way == swHalfAtMost)
        ShrinkByHalfAtMost(Dst, C, Src, mx, my);
    else
        ShrinkBlocks(Dst, C, Src, mx, my);
}

__attribute__((target("avx2"))) void StretchAvx2(TStretchWay Way, TBitmap32& Dst, const TRect& C,
                                                 const TBitmap32& Src, const TAxisMap& mx,
                                                 const TAxisMap& my) {
    Stretch(Way, Dst, C, Src, mx, my);
}

void StretchBaseline(TStretchWay Way, TBitmap32& Dst, const TRect& C, const TBitmap32& Src,
                     const TAxisMap& mx, const TAxisMap& my) {
    Stretch(Way, Dst, C, Src, mx, my);
}

} // namespace

void StretchOpaque(TBitmap32& Dst, const TRect& DstRect, const TBitmap32& Src, TResamplerKind Kind) {
    const TRect& D = DstRect;
    const TRect S = Src.BoundsRect();
    TRect C;
    if (D.IsEmpty() || S.IsEmpty() || !IntersectRect(C, D, Dst.ClipRect())) return;
    TResamplerKind kind = Kind;
    if (kind == rkDraft && (D.Width() > S.Width() || D.Height() > S.Height())) kind = rkLinear;
    // The nearest pixel is StretchTransfer's plain copy, and a bitmap drawn onto itself is read from
    // a copy there.
    if (kind == rkNearest || &Dst == &Src) {
        TBitmap32& src = const_cast<TBitmap32&>(Src); // its draw mode only, put back at once
        const TDrawMode mode = src.DrawMode();
        src.SetDrawMode(dmOpaque);
        StretchTransfer(Dst, D, src, S, kind);
        src.SetDrawMode(mode);
        return;
    }
    if (D.Width() == S.Width() && D.Height() == S.Height()) {
        for (Integer y = C.Top; y < C.Bottom; ++y)
            std::memcpy(Dst.ScanLine(y) + C.Left, Src.ScanLine(y - D.Top) + (C.Left - D.Left),
                        size_t(C.Width()) * sizeof(TColor32));
        return;
    }
    const TAxisMap mx = MapAxis(C.Left - D.Left, C.Width(), D.Width(), false, S.Width(), kind);
    const TAxisMap my = MapAxis(C.Top - D.Top, C.Height(), D.Height(), false, S.Height(), kind);
    const TStretchWay way = kind == rkLinear                                             ? swLinear
                            : S.Width() <= 2 * D.Width() && S.Height() <= 2 * D.Height() ? swHalfAtMost
                                                                                         : swBlocks;
    if (HasAvx2())
        StretchAvx2(way, Dst, C, Src, mx, my);
    else
        StretchBaseline(way, Dst, C, Src, mx, my);
}

TColor32 SampleBitmap(const TBitmap32& Src, float X, float Y, TResamplerKind Kind) {
    if (Kind == rkNearest) return Src.PixelS(Integer(std::floor(X)), Integer(std::floor(Y)));
    const float u = X - 0.5f, v = Y - 0.5f;
    const float fu = std::floor(u), fv = std::floor(v);
    const Integer x0 = Integer(fu), y0 = Integer(fv);
    const Cardinal fx = Cardinal(std::lround((u - fu) * 256.0f)),
                   fy = Cardinal(std::lround((v - fv) * 256.0f));
    return Bilinear(Src.PixelS(x0, y0), Src.PixelS(x0 + 1, y0), Src.PixelS(x0, y0 + 1),
                    Src.PixelS(x0 + 1, y0 + 1), std::min<Cardinal>(fx, 256), std::min<Cardinal>(fy, 256));
}
