#pragma once
// The row loops of depthspans.h, written once and compiled in each instruction-set build's
// file. Everything here has internal linkage, so the builds never meet. With
// DEPTH_LOOPS_SCALAR the loops go pixel by pixel, as the tests' reference.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "render/depthspans.h"

#if defined(__SSE2__) && !defined(SPANS_PLAIN)
#include <immintrin.h>
#endif

namespace
{

inline int32_t Held(int32_t value, int32_t low, int32_t high)
{
    return std::min(std::max(value, low), high);
}

// value x 65536 within the 32-bit range, as a selection the compiler can keep in vectors.
inline int32_t FixedOf(double value)
{
    const double fixed = value * 65536.0;
    return static_cast<int32_t>(std::min(std::max(fixed, -2147483647.0), 2147483647.0));
}

// start and step of a value over n pixels, held within low .. high at both ends, so that
// every value between the ends is inside as well and the pixel loop need not look.
inline void HoldRun(int32_t &start, int32_t &step, int32_t n, int32_t low, int32_t high)
{
    const int64_t end = int64_t(start) + int64_t(step) * (n - 1);
    if (start >= low && start <= high && end >= low && end <= high)
        return;
    const int32_t first = Held(start, low, high);
    const int32_t last = end < low ? low : end > high ? high : static_cast<int32_t>(end);
    start = first;
    // Truncated, so the last pixel stays between the held ends.
    step = n > 1 ? static_cast<int32_t>((int64_t(last) - first) / (n - 1)) : 0;
}

// The perspective rows' knots, a vector of them at a time in the build's widest doubles: u
// and v (16.16, v held inside the texture) exactly at the row's pixels at + 8l for the lanes
// l, or at its end n where that is nearer.
#if defined(DEPTH_LOOPS_MASKED)
constexpr int KNOT_LANES = 8;
#elif defined(DEPTH_LOOPS_WIDE)
constexpr int KNOT_LANES = 4;
#else
constexpr int KNOT_LANES = 2;
#endif
typedef double KnotDoubles __attribute__((vector_size(8 * KNOT_LANES)));
typedef int32_t KnotInts __attribute__((vector_size(4 * KNOT_LANES)));

inline KnotInts FixedOf(KnotDoubles value)
{
    // As the scalar FixedOf, NaN included.
    KnotDoubles fixed = value * 65536.0;
    fixed = fixed < -2147483647.0 ? -2147483647.0 : fixed;
    fixed = 2147483647.0 < fixed ? 2147483647.0 : fixed;
    return __builtin_convertvector(fixed, KnotInts);
}

inline void KnotsAt(const DepthRow &r, int32_t n, int32_t at, int32_t vMax, KnotInts &u, KnotInts &v)
{
    KnotInts lanes = {};
    for (int l = 0; l < KNOT_LANES; l++)
        lanes[l] = PERSPECTIVE_RUN * l;
    const KnotInts end = lanes * 0 + n;
    KnotInts pixel = lanes + at;
    pixel = pixel < end ? pixel : end;
    const KnotDoubles e = __builtin_convertvector(pixel, KnotDoubles);
    const KnotDoubles q = 1.0 / (r.q + e * r.qStep);
    u = FixedOf((r.uq + e * r.uqStep) * q);
    v = FixedOf((r.vq + e * r.vqStep) * q);
    v = v < 0 ? 0 : v;
    v = vMax < v ? vMax : v;
}

// The knot at the row's first pixel: u and v from uq / q and vq / q.
inline void FirstKnot(const DepthRow &r, int32_t vMax, int32_t &u, int32_t &v)
{
    typedef double Pair __attribute__((vector_size(16)));
    const Pair quotients = Pair{r.uq, r.vq} / r.q;
    u = FixedOf(quotients[0]);
    v = Held(FixedOf(quotients[1]), 0, vMax);
}

// The knots at the row's pixels k + 8m for m = first .. first + count - 1 (and on to the
// vector's end): u[m] and v[m].
inline void PerspectiveKnots(const DepthRow &r, int32_t n, int32_t k, int32_t first, int32_t count, int32_t vMax,
                             int32_t *u, int32_t *v)
{
    for (int32_t m = first; m < first + count; m += KNOT_LANES) {
        KnotInts um, vm;
        KnotsAt(r, n, k + PERSPECTIVE_RUN * m, vMax, um, vm);
        __builtin_memcpy(u + m, &um, sizeof um);
        __builtin_memcpy(v + m, &vm, sizeof vm);
    }
}

template <FillMethod F>
__attribute__((always_inline)) inline unsigned char DepthPixel(const unsigned char *texels,
                                                               const unsigned char *table,
                                                               const unsigned char *shadeRow, uint32_t colour,
                                                               uint32_t i, uint32_t u, uint32_t v)
{
    uint32_t texel = 0;
    if constexpr (Textured(F))
        texel = texels[((v >> 8) & 0xFFFFFF00u) | ((u >> 16) & 0xFFu)];
    const uint32_t level = Shaded(F) ? (i >> 24) << 8 : 0;
    if constexpr (F == FillMethod::Flat)
        return static_cast<unsigned char>(colour);
    else if constexpr (F == FillMethod::Gouraud)
        return table[level + colour];
    else if constexpr (F == FillMethod::Texture)
        return static_cast<unsigned char>(texel);
    else if constexpr (F == FillMethod::TextureFlat)
        return shadeRow[texel];
    else
        return table[level + texel];
}

#if defined(DEPTH_LOOPS_MASKED)
// The bytes at base[index] for the lanes of 16 indices in mask (0 in the others), from a
// table of size bytes (at least 4): each lane reads the 4 bytes from its index on, or for
// the table's last 3 bytes its last 4, so that no lane reads outside the table whatever its
// index.
inline __m512i GatherBytes(const unsigned char *base, __m512i index, uint32_t size, __mmask16 mask)
{
    const __m512i at = _mm512_min_epu32(index, _mm512_set1_epi32(static_cast<int>(size - 4)));
    const __m512i words = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), mask, at, base, 1);
    const __m512i shift = _mm512_slli_epi32(_mm512_sub_epi32(index, at), 3);
    return _mm512_and_si512(_mm512_srlv_epi32(words, shift), _mm512_set1_epi32(0xFF));
}

// row[index] for 16 indices of 0 .. 255, by byte permutes of the 256-byte row held in four
// registers.
struct ByteRow {
    __m512i low, high;
    __m512i lowHigh, highHigh;
    ByteRow() : low(_mm512_setzero_si512()), high(low), lowHigh(low), highHigh(low) {}
    explicit ByteRow(const unsigned char *row)
        : low(_mm512_loadu_si512(row)), high(_mm512_loadu_si512(row + 64)), lowHigh(_mm512_loadu_si512(row + 128)),
          highHigh(_mm512_loadu_si512(row + 192))
    {
    }
    __m512i Look(__m512i index) const
    {
        const __m512i bytes = _mm512_castsi128_si512(_mm512_cvtepi32_epi8(index));
        const __m512i first = _mm512_permutex2var_epi8(low, bytes, high);
        const __m512i second = _mm512_permutex2var_epi8(lowHigh, bytes, highHigh);
        const __m512i both = _mm512_mask_blend_epi8(_mm512_movepi8_mask(bytes), first, second);
        return _mm512_cvtepu8_epi32(_mm512_castsi512_si128(both));
    }
};

// 16 pixels of a row at a time, each lane's values given: the same pixels as DepthPixel. The
// stores are masked to the row's pixels (and to the nearer ones), so nothing past the row is
// read or written.
template <FillMethod F, bool Tested> class VectorPixels
{
public:
    explicit VectorPixels(const DepthSources &from, uint32_t colour)
        : s(from), colours(_mm512_set1_epi32(static_cast<int>(colour))),
          texelBytes(Textured(F) ? ((static_cast<uint32_t>(s.vMax) >> 16) + 1) << 8 : 0),
          tableBytes(Shaded(F) ? ((static_cast<uint32_t>(s.iMax) >> 24) + 1) << 8 : 0)
    {
        if constexpr (F == FillMethod::TextureFlat)
            shadeRow = ByteRow(s.shadeRow);
    }

    // The first count (at least 1) of the 16 pixels, every one drawn, by a load per texel
    // and shade and a byte store per pixel: on every pixel, cheaper than the gathers.
    __attribute__((always_inline)) void DrawEvery(unsigned char *dst, int32_t count, __m512i i, __m512i u,
                                                  __m512i v) const
    {
        static_assert(Textured(F) && !Tested, "for the untested textured fills");
        alignas(64) uint32_t at[16], levels[16];
        _mm512_store_si512(at, TexelIndex(u, v));
        if constexpr (Shaded(F))
            _mm512_store_si512(levels, _mm512_slli_epi32(_mm512_srli_epi32(i, 24), 8));
        const unsigned char *const texels = s.texels, *const table = s.table, *const shades = s.shadeRow;
        auto pixel = [&](int32_t k) {
            const unsigned char texel = texels[at[k]];
            if constexpr (F == FillMethod::Texture)
                dst[k] = texel;
            else if constexpr (F == FillMethod::TextureFlat)
                dst[k] = shades[texel];
            else
                dst[k] = table[levels[k] + texel];
        };
        if (count >= 16) {
            for (int32_t k = 0; k < 16; k++)
                pixel(k);
        } else {
            for (int32_t k = 0; k < count; k++)
                pixel(k);
        }
    }

    __attribute__((always_inline)) void Draw(unsigned char *dst, uint32_t *depth, __mmask16 active, __m512i w,
                                             __m512i i, __m512i u, __m512i v) const
    {
        // The pixels drawn: every one of the row, or the nearer ones (none to look up where
        // the face is hidden).
        __mmask16 drawn = active;
        if constexpr (Tested) {
            const __m512i old = _mm512_maskz_loadu_epi32(active, depth);
            drawn = _mm512_mask_cmpgt_epi32_mask(active, w, old);
            _mm512_mask_storeu_epi32(depth, drawn, w);
        }
        if (!drawn)
            return;
        __m512i texel = _mm512_setzero_si512();
        if constexpr (Textured(F)) {
            texel = GatherBytes(s.texels, TexelIndex(u, v), texelBytes, drawn);
        }
        __m512i level = _mm512_setzero_si512();
        if constexpr (Shaded(F))
            level = _mm512_slli_epi32(_mm512_srli_epi32(i, 24), 8);
        __m512i pixel;
        if constexpr (F == FillMethod::Flat)
            pixel = colours;
        else if constexpr (F == FillMethod::Texture)
            pixel = texel;
        else if constexpr (F == FillMethod::TextureFlat)
            pixel = shadeRow.Look(texel);
        else {
            // Most often every pixel drawn has the first one's level (its value is inside the
            // table, as the row's values are): then one row of the table, by permutes or as
            // one value, instead of a gather.
            const __m512i first = _mm512_broadcastd_epi32(_mm512_castsi512_si128(level));
            if (_mm512_mask_cmpneq_epi32_mask(drawn, level, first) == 0) {
                const unsigned char *row = s.table + _mm_cvtsi128_si32(_mm512_castsi512_si128(level));
                if constexpr (F == FillMethod::Gouraud)
                    pixel = _mm512_set1_epi32(row[_mm_cvtsi128_si32(_mm512_castsi512_si128(colours))]);
                else
                    pixel = ByteRow(row).Look(texel);
            } else {
                pixel = GatherBytes(s.table, _mm512_add_epi32(level, F == FillMethod::Gouraud ? colours : texel),
                                    tableBytes, drawn);
            }
        }
        _mm_mask_storeu_epi8(dst, drawn, _mm512_cvtepi32_epi8(pixel));
    }

private:
    static __m512i TexelIndex(__m512i u, __m512i v)
    {
        return _mm512_or_si512(
            _mm512_and_si512(_mm512_srli_epi32(v, 8), _mm512_set1_epi32(static_cast<int>(0xFFFFFF00u))),
            _mm512_and_si512(_mm512_srli_epi32(u, 16), _mm512_set1_epi32(0xFF)));
    }

    const DepthSources &s;
    __m512i colours;
    uint32_t texelBytes, tableBytes;
    ByteRow shadeRow;
};

inline __mmask16 FirstLanes(int32_t n)
{
    return n >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << n) - 1);
}

// start, start + step, ... in 16 lanes (wrapping, as the registers do).
inline __m512i Stepped(uint32_t start, uint32_t step)
{
    const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    return _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(start)),
                            _mm512_mullo_epi32(lanes, _mm512_set1_epi32(static_cast<int>(step))));
}

// DepthRun 16 pixels at a time.
template <FillMethod F, bool Tested>
__attribute__((always_inline)) inline void DepthRunVector(unsigned char *dst, uint32_t *depth, int32_t n,
                                                          const DepthSources &s, uint32_t colour, uint32_t w,
                                                          uint32_t wStep, uint32_t i, uint32_t iStep, uint32_t u,
                                                          uint32_t uStep, uint32_t v, uint32_t vStep)
{
    const VectorPixels<F, Tested> pixels(s, colour);
    __m512i vw = Stepped(w, wStep), vi = Stepped(i, iStep), vu = Stepped(u, uStep), vv = Stepped(v, vStep);
    const __m512i w16 = _mm512_set1_epi32(static_cast<int>(wStep * 16)),
                  i16 = _mm512_set1_epi32(static_cast<int>(iStep * 16)),
                  u16 = _mm512_set1_epi32(static_cast<int>(uStep * 16)),
                  v16 = _mm512_set1_epi32(static_cast<int>(vStep * 16));
    for (int32_t j = 0; j < n; j += 16) {
        pixels.Draw(dst + j, Tested ? depth + j : nullptr, FirstLanes(n - j), vw, vi, vu, vv);
        vw = _mm512_add_epi32(vw, w16);
        vi = _mm512_add_epi32(vi, i16);
        vu = _mm512_add_epi32(vu, u16);
        vv = _mm512_add_epi32(vv, v16);
    }
}

// (to - from) / length truncated, for whole numbers whose difference is below 2^33 and
// lengths of 1 to 8, without a division: the product by the length's reciprocal is within
// 2^-19 of the true quotient, whose fraction is 0 or at least 1/8 from a whole number, so a
// nudge of 2^-10 away from zero puts it on the side of the whole number truncation keeps.
// (The quotient over a length of 1 may not fit: a 1-pixel run never uses its step.)
inline __m256i TruncatedQuotients(__m512d to, __m512d from, __m512d reciprocal)
{
    const __m512d difference = _mm512_sub_pd(to, from);
    const __m512i sign = _mm512_and_si512(_mm512_castpd_si512(difference), _mm512_set1_epi64(INT64_MIN));
    const __m512d nudge = _mm512_castsi512_pd(_mm512_or_si512(_mm512_castpd_si512(_mm512_set1_pd(1.0 / 1024)), sign));
    return _mm512_cvttpd_epi32(_mm512_add_pd(_mm512_mul_pd(difference, reciprocal), nudge));
}

// A perspective row 64 pixels (8 runs) at a time: the knots at the runs' ends in vectors,
// each run's u and v from its two knots, two runs to a vector of pixels (the lower 8 lanes
// the first run, the upper the second); w and i stepped along the row.
template <FillMethod F, bool Tested>
__attribute__((always_inline)) inline void PerspectiveRowVector(const DepthRow &r, const DepthSources &s,
                                                                uint32_t colour, uint32_t w, uint32_t wStep,
                                                                uint32_t i, uint32_t iStep)
{
    static_assert(PERSPECTIVE_RUN == 8 && KNOT_LANES == 8, "two runs to a vector, 8 to a vector of knots");
    const VectorPixels<F, Tested> vector(s, colour);
    const int32_t n = r.count;
    const __m512i offsets = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7);
    const __m512i firstRuns = _mm512_setr_epi32(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
    const __m512i runPairs = _mm512_set1_epi32(2), vLanes = _mm512_set1_epi32(8);
    const __m256i runLanes = _mm256_setr_epi32(0, 8, 16, 24, 32, 40, 48, 56);
    // 1 / length for lengths 1 .. 8, by length % 8.
    const __m512d runReciprocals = _mm512_setr_pd(1.0 / 8, 1.0, 1.0 / 2, 1.0 / 3, 1.0 / 4, 1.0 / 5, 1.0 / 6, 1.0 / 7);
    __m512i vw = Stepped(w, wStep), vi = Stepped(i, iStep);
    const __m512i w16 = _mm512_set1_epi32(static_cast<int>(wStep * 16)),
                  i16 = _mm512_set1_epi32(static_cast<int>(iStep * 16));
    // The knot before the runs, in the top lane.
    int32_t uFirst, vFirst;
    FirstKnot(r, s.vMax, uFirst, vFirst);
    __m256i uLast = _mm256_set1_epi32(uFirst), vLast = _mm256_set1_epi32(vFirst);
    // The runs' first u and v (u in the lower 8 lanes, v in the upper) and their steps for the
    // group of 8 runs from pixel k on.
    auto group = [&](int32_t k, __m512i &starts, __m512i &steps) {
        KnotInts uKnots, vKnots;
        KnotsAt(r, n, k + PERSPECTIVE_RUN, s.vMax, uKnots, vKnots);
        const __m256i uEnd = reinterpret_cast<__m256i &>(uKnots), vEnd = reinterpret_cast<__m256i &>(vKnots);
        const __m256i uStart = _mm256_alignr_epi32(uEnd, uLast, 7), vStart = _mm256_alignr_epi32(vEnd, vLast, 7);
        // Each run's steps: the difference of its knots over its length (a run past the
        // row's end taken as whole), truncated, so that v stays between the run's held ends.
        const __m256i lengths = _mm256_min_epi32(
            _mm256_max_epi32(_mm256_sub_epi32(_mm256_set1_epi32(n - k), runLanes), _mm256_set1_epi32(1)),
            _mm256_set1_epi32(PERSPECTIVE_RUN));
        const __m512d reciprocals = _mm512_permutexvar_pd(_mm512_cvtepi32_epi64(lengths), runReciprocals);
        const __m256i uStep = TruncatedQuotients(_mm512_cvtepi32_pd(uEnd), _mm512_cvtepi32_pd(uStart), reciprocals);
        const __m256i vStep = TruncatedQuotients(_mm512_cvtepi32_pd(vEnd), _mm512_cvtepi32_pd(vStart), reciprocals);
        starts = _mm512_inserti64x4(_mm512_castsi256_si512(uStart), vStart, 1);
        steps = _mm512_inserti64x4(_mm512_castsi256_si512(uStep), vStep, 1);
        uLast = uEnd;
        vLast = vEnd;
    };
    __m512i starts, steps;
    group(0, starts, steps);
    for (int32_t k = 0; k < n; k += 8 * PERSPECTIVE_RUN) {
        // The next group's knots first, so that their divisions overlap this group's pixels.
        __m512i nextStarts = starts, nextSteps = steps;
        if (k + 8 * PERSPECTIVE_RUN < n)
            group(k + 8 * PERSPECTIVE_RUN, nextStarts, nextSteps);
        __m512i runs = firstRuns;
        for (int32_t j = k; j < n && j < k + 8 * PERSPECTIVE_RUN; j += 16) {
            const __m512i vRuns = _mm512_add_epi32(runs, vLanes);
            const __m512i u = _mm512_add_epi32(_mm512_permutexvar_epi32(runs, starts),
                                               _mm512_mullo_epi32(offsets, _mm512_permutexvar_epi32(runs, steps)));
            const __m512i v = _mm512_add_epi32(_mm512_permutexvar_epi32(vRuns, starts),
                                               _mm512_mullo_epi32(offsets, _mm512_permutexvar_epi32(vRuns, steps)));
            if constexpr (Tested)
                vector.Draw(r.dst + j, r.depth + j, FirstLanes(n - j), vw, vi, u, v);
            else
                vector.DrawEvery(r.dst + j, n - j, vi, u, v);
            vw = _mm512_add_epi32(vw, w16);
            vi = _mm512_add_epi32(vi, i16);
            runs = _mm512_add_epi32(runs, runPairs);
        }
        starts = nextStarts;
        steps = nextSteps;
    }
}
#endif

#if defined(__SSE2__) && !defined(SPANS_PLAIN)
// The lanes of the depth rows' vectors without masked stores or gathers: 4 of SSE2, or 8 of
// AVX2.
struct Lanes4 {
    typedef __m128i V;
    static constexpr int N = 4;
    static V Set(uint32_t x) { return _mm_set1_epi32(static_cast<int>(x)); }
    // start, start + step, ... (wrapping, as the registers do).
    static V Stepped(uint32_t start, uint32_t step)
    {
        // 0, step, 2 step, 3 step by two shifted sums, in the vector unit.
        V steps = _mm_slli_si128(Set(step), 4);
        steps = _mm_add_epi32(steps, _mm_slli_si128(steps, 4));
        steps = _mm_add_epi32(steps, _mm_slli_si128(steps, 8));
        return _mm_add_epi32(Set(start), steps);
    }
    static V Load(const uint32_t *at) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at)); }
    static void Store(uint32_t *at, V lanes) { _mm_storeu_si128(reinterpret_cast<__m128i *>(at), lanes); }
    static V Add(V a, V b) { return _mm_add_epi32(a, b); }
    static V Sub(V a, V b) { return _mm_sub_epi32(a, b); }
    static V And(V a, V b) { return _mm_and_si128(a, b); }
    static V Or(V a, V b) { return _mm_or_si128(a, b); }
    template <int Bits> static V Right(V a) { return _mm_srli_epi32(a, Bits); }
    template <int Bits> static V Left(V a) { return _mm_slli_epi32(a, Bits); }
    static V Greater(V a, V b) { return _mm_cmpgt_epi32(a, b); }
    static bool None(V mask) { return _mm_movemask_epi8(mask) == 0; }
    // mask ? a : b.
    static V Select(V mask, V a, V b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }
    // 0xFF in the bytes of the lanes set.
    static uint64_t ByteMask(V mask)
    {
        const __m128i words = _mm_packs_epi32(mask, mask);
        return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packs_epi16(words, words)));
    }
};

#if defined(DEPTH_LOOPS_WIDE) || defined(DEPTH_LOOPS_MASKED)
struct Lanes8 {
    typedef __m256i V;
    static constexpr int N = 8;
    static V Set(uint32_t x) { return _mm256_set1_epi32(static_cast<int>(x)); }
    static V Stepped(uint32_t start, uint32_t step)
    {
        return _mm256_add_epi32(Set(start), _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), Set(step)));
    }
    static V Load(const uint32_t *at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at)); }
    static void Store(uint32_t *at, V lanes) { _mm256_storeu_si256(reinterpret_cast<__m256i *>(at), lanes); }
    static V Add(V a, V b) { return _mm256_add_epi32(a, b); }
    static V Sub(V a, V b) { return _mm256_sub_epi32(a, b); }
    static V And(V a, V b) { return _mm256_and_si256(a, b); }
    static V Or(V a, V b) { return _mm256_or_si256(a, b); }
    template <int Bits> static V Right(V a) { return _mm256_srli_epi32(a, Bits); }
    template <int Bits> static V Left(V a) { return _mm256_slli_epi32(a, Bits); }
    static V Greater(V a, V b) { return _mm256_cmpgt_epi32(a, b); }
    static bool None(V mask) { return _mm256_testz_si256(mask, mask); }
    static V Select(V mask, V a, V b) { return _mm256_blendv_epi8(b, a, mask); }
    static uint64_t ByteMask(V mask)
    {
        const __m256i packed = _mm256_shuffle_epi8(
            mask, _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, 12, -1, -1,
                                   -1, -1, -1, -1, -1, -1, -1, -1, -1, -1));
        return static_cast<uint64_t>(
            _mm_cvtsi128_si64(_mm_unpacklo_epi32(_mm256_castsi256_si128(packed), _mm256_extracti128_si256(packed, 1))));
    }
};
#endif

// L::N pixels of a row at a time, each lane's values given: the same pixels as DepthPixel.
// No masked stores (the processors without AVX-512 take many cycles over them) and no
// gathers (they cost more than a load per lane): the texels and shades by a load each, every
// lane's values being the row's, inside their tables.
template <class L, FillMethod F, bool Tested> class LanePixels
{
public:
    typedef typename L::V V;

    explicit LanePixels(const DepthSources &from, uint32_t colour)
        : texels(from.texels), table(from.table), shades(from.shadeRow), colours(L::Set(colour))
    {
        uint64_t bytes = colour & 0xFFu;
        for (int k = 1; k < L::N; k++)
            bytes |= bytes << 8;
        flat = bytes;
    }

    // The L::N pixels from dst on; with skip none looked up where all are hidden.
    __attribute__((always_inline)) void Draw(unsigned char *dst, uint32_t *depth, bool skip, V w, V i, V u,
                                             V v) const
    {
        V drawn = L::Set(~0u);
        if constexpr (Tested) {
            const V old = L::Load(depth);
            drawn = L::Greater(w, old);
            if (skip && L::None(drawn))
                return;
            L::Store(depth, L::Select(drawn, w, old));
        }
        uint64_t pixels = flat;
        if constexpr (F != FillMethod::Flat) {
            alignas(32) uint32_t at[L::N], levels[L::N];
            if constexpr (Textured(F))
                L::Store(at, L::Or(L::And(L::template Right<8>(v), L::Set(0xFFFFFF00u)),
                                   L::And(L::template Right<16>(u), L::Set(0xFFu))));
            if constexpr (Shaded(F)) {
                const V level = L::template Left<8>(L::template Right<24>(i));
                L::Store(levels, F == FillMethod::Gouraud ? L::Add(level, colours) : level);
            }
            pixels = 0;
            for (int k = 0; k < L::N; k++) {
                uint64_t pixel;
                if constexpr (F == FillMethod::Gouraud)
                    pixel = table[levels[k]];
                else if constexpr (F == FillMethod::Texture)
                    pixel = texels[at[k]];
                else if constexpr (F == FillMethod::TextureFlat)
                    pixel = shades[texels[at[k]]];
                else
                    pixel = table[levels[k] + texels[at[k]]];
                pixels |= pixel << (8 * k);
            }
        }
        if constexpr (Tested) {
            const uint64_t keep = L::ByteMask(drawn);
            pixels = (pixels & keep) | (Bytes(dst) & ~keep);
        }
        std::memcpy(dst, &pixels, L::N);
    }

private:
    static uint64_t Bytes(const unsigned char *at)
    {
        uint64_t bytes = 0;
        std::memcpy(&bytes, at, L::N);
        return bytes;
    }

    const unsigned char *texels, *table, *shades;
    V colours;
    uint64_t flat;
};

// The untextured 4-lane rows from this many pixels on skip hidden lanes.
constexpr int32_t SKIP_ROW = 16;

// n pixels (at least L::N) from dst on, L::N at a time.
template <class L, FillMethod F, bool Tested>
__attribute__((always_inline)) inline void LaneRun(unsigned char *dst, uint32_t *depth, int32_t n,
                                                   const DepthSources &s, uint32_t colour, uint32_t w, uint32_t wStep,
                                                   uint32_t i, uint32_t iStep, uint32_t u, uint32_t uStep, uint32_t v,
                                                   uint32_t vStep)
{
    typedef typename L::V V;
    constexpr int32_t N = L::N;
    const LanePixels<L, F, Tested> pixels(s, colour);
    V vw = L::Stepped(w, wStep), vi = L::Stepped(i, iStep), vu = L::Stepped(u, uStep), vv = L::Stepped(v, vStep);
    const V wN = L::Set(wStep * N), iN = L::Set(iStep * N), uN = L::Set(uStep * N), vN = L::Set(vStep * N);
    // Long rows skip their hidden lanes, which come in runs there; on the short rows of the
    // 4-lane untextured fills, whose faces cross at random, the guess whether they are
    // hidden costs more than the few look-ups that draw them again as they were.
    const bool skip = N != 4 || Textured(F) || n >= SKIP_ROW;
    int32_t j = 0;
    for (; j < n - N; j += N) {
        pixels.Draw(dst + j, Tested ? depth + j : nullptr, skip, vw, vi, vu, vv);
        vw = L::Add(vw, wN);
        vi = L::Add(vi, iN);
        vu = L::Add(vu, uN);
        vv = L::Add(vv, vN);
    }
    // The last L::N pixels, ending at the run's end: the pixels drawn again get the same
    // values, and a tested one drawn already is not nearer than itself.
    const uint32_t back = static_cast<uint32_t>(j - (n - N));
    pixels.Draw(dst + n - N, Tested ? depth + n - N : nullptr, skip, L::Sub(vw, L::Set(wStep * back)),
                L::Sub(vi, L::Set(iStep * back)), L::Sub(vu, L::Set(uStep * back)), L::Sub(vv, L::Set(vStep * back)));
}

#if defined(DEPTH_LOOPS_WIDE) || defined(DEPTH_LOOPS_MASKED)
typedef Lanes8 RowLanes;
#else
typedef Lanes4 RowLanes;
#endif
#endif

// Whether a row loop takes the lanes of RowLanes: in the builds without AVX-512, and in the
// AVX-512 build where they are faster than its own 16 lanes, whose gathers cost more.
template <FillMethod F, bool Tested, bool Perspective> constexpr bool LaneLoops()
{
#if defined(DEPTH_LOOPS_SCALAR)
    return false;
#elif defined(DEPTH_LOOPS_MASKED)
    return Tested && (Perspective || Shaded(F));
#elif defined(__SSE2__) && !defined(SPANS_PLAIN)
    return true;
#else
    return false;
#endif
}

// n pixels from dst on, every value stepped by addition (in unsigned arithmetic, which
// wraps like the registers). The depth test selects rather than branches: which face is
// nearer follows no pattern the processor could guess, and the loop stays open to the
// compiler's vectors. The AVX-512 and AVX2 builds take their own vectors.
template <FillMethod F, bool Tested, bool Lanes>
__attribute__((always_inline)) inline void DepthRun(unsigned char *__restrict dst, uint32_t *__restrict depth,
                                                    int32_t n, const DepthSources &s, uint32_t colour,
                                                    uint32_t &w, uint32_t wStep, uint32_t &i, uint32_t iStep,
                                                    uint32_t &u, uint32_t uStep, uint32_t &v, uint32_t vStep)
{
#if defined(DEPTH_LOOPS_MASKED)
    if constexpr (!Lanes) {
        if (n > 0) {
            DepthRunVector<F, Tested>(dst, depth, n, s, colour, w, wStep, i, iStep, u, uStep, v, vStep);
            const uint32_t count = static_cast<uint32_t>(n);
            w += wStep * count, i += iStep * count, u += uStep * count, v += vStep * count;
        }
        return;
    }
#endif
#if defined(__SSE2__) && !defined(SPANS_PLAIN)
    // Shorter runs pixel by pixel below.
    if (Lanes && n >= RowLanes::N) {
        LaneRun<RowLanes, F, Tested>(dst, depth, n, s, colour, w, wStep, i, iStep, u, uStep, v, vStep);
        const uint32_t count = static_cast<uint32_t>(n);
        w += wStep * count, i += iStep * count, u += uStep * count, v += vStep * count;
        return;
    }
#endif
    const unsigned char *texels = s.texels, *table = s.table, *shadeRow = s.shadeRow;
    uint32_t wj = w, ij = i, uj = u, vj = v;
    for (int32_t j = 0; j < n; j++) {
        const unsigned char pixel = DepthPixel<F>(texels, table, shadeRow, colour, ij, uj, vj);
        if constexpr (Tested) {
            const int32_t old = static_cast<int32_t>(depth[j]);
            const bool nearer = static_cast<int32_t>(wj) > old;
            depth[j] = nearer ? wj : static_cast<uint32_t>(old);
            dst[j] = nearer ? pixel : dst[j];
        } else {
            dst[j] = pixel;
        }
        wj += wStep;
        ij += iStep;
        uj += uStep;
        vj += vStep;
    }
    w = wj, i = ij, u = uj, v = vj;
}

template <FillMethod F, bool Tested, bool Perspective>
void DepthRowLoop(const DepthRow &row, const DepthSources &sources)
{
    // Copies, which the byte stores cannot alias: the values stay in registers instead of
    // being read again after each store, and those reads waiting for the stores.
    const DepthRow r = row;
    const DepthSources s = sources;
    const int32_t n = r.count;
    int32_t i = r.i, iStep = r.iStep;
    if constexpr (Shaded(F))
        HoldRun(i, iStep, n, 0, s.iMax);
    uint32_t w = static_cast<uint32_t>(r.w), li = static_cast<uint32_t>(i);
    const uint32_t colour = static_cast<uint32_t>(r.colour);
    constexpr bool Lanes = LaneLoops<F, Tested, Perspective && Textured(F)>();
    if constexpr (!Perspective || !Textured(F)) {
        int32_t v = r.v, vStep = r.vStep;
        if constexpr (Textured(F))
            HoldRun(v, vStep, n, 0, s.vMax);
        uint32_t u = static_cast<uint32_t>(r.u), lv = static_cast<uint32_t>(v);
        DepthRun<F, Tested, Lanes>(r.dst, r.depth, n, s, colour, w, static_cast<uint32_t>(r.wStep), li,
                            static_cast<uint32_t>(iStep), u, static_cast<uint32_t>(r.uStep), lv,
                            static_cast<uint32_t>(vStep));
    } else {
        // u and v exactly at every run's ends, linear between them; v held inside the
        // texture at the ends, and so between them.
#if defined(DEPTH_LOOPS_MASKED)
        if constexpr (!Lanes) {
            PerspectiveRowVector<F, Tested>(r, s, colour, w, static_cast<uint32_t>(r.wStep), li,
                                            static_cast<uint32_t>(iStep));
            return;
        }
#endif
        // The knots of a block of runs are worked out first, so that their divisions need
        // not wait for the pixels.
        constexpr int32_t BLOCK = 32;
        // Knots 0 .. runs of a block.
        int32_t uKnots[BLOCK + 1 + KNOT_LANES], vKnots[BLOCK + 1 + KNOT_LANES];
        FirstKnot(r, s.vMax, uKnots[0], vKnots[0]);
        for (int32_t k = 0; k < n; k += BLOCK * PERSPECTIVE_RUN) {
            const int32_t pixels = n - k < BLOCK * PERSPECTIVE_RUN ? n - k : BLOCK * PERSPECTIVE_RUN;
            const int32_t runs = (pixels + PERSPECTIVE_RUN - 1) / PERSPECTIVE_RUN;
            PerspectiveKnots(r, n, k, 1, runs, s.vMax, uKnots, vKnots);
            for (int32_t j = 0; j < runs; j++) {
                const int32_t u = uKnots[j], v = vKnots[j], uEnd = uKnots[j + 1], vEnd = vKnots[j + 1];
                uint32_t lu = static_cast<uint32_t>(u), lv = static_cast<uint32_t>(v);
                const int32_t at = k + j * PERSPECTIVE_RUN;
                unsigned char *dst = r.dst + at;
                uint32_t *depth = Tested ? r.depth + at : nullptr;
                if (j + 1 < runs || pixels % PERSPECTIVE_RUN == 0) {
                    // A whole run: the loop of a known length, the steps divided by a
                    // constant (truncated, so that v stays between the run's held ends).
                    DepthRun<F, Tested, Lanes>(dst, depth, PERSPECTIVE_RUN, s, colour, w, static_cast<uint32_t>(r.wStep), li,
                                        static_cast<uint32_t>(iStep), lu,
                                        static_cast<uint32_t>((int64_t(uEnd) - u) / PERSPECTIVE_RUN), lv,
                                        static_cast<uint32_t>((int64_t(vEnd) - v) / PERSPECTIVE_RUN));
                } else {
                    const int32_t run = pixels % PERSPECTIVE_RUN;
                    DepthRun<F, Tested, Lanes>(dst, depth, run, s, colour, w, static_cast<uint32_t>(r.wStep), li,
                                        static_cast<uint32_t>(iStep), lu,
                                        static_cast<uint32_t>((int64_t(uEnd) - u) / run), lv,
                                        static_cast<uint32_t>((int64_t(vEnd) - v) / run));
                }
            }
            uKnots[0] = uKnots[runs];
            vKnots[0] = vKnots[runs];
        }
    }
}

template <FillMethod F> constexpr void AddDepthLoops(DepthFillerTable &table)
{
    table.Set(F, false, false, DepthRowLoop<F, false, false>);
    table.Set(F, true, false, DepthRowLoop<F, true, false>);
    table.Set(F, false, true, DepthRowLoop<F, false, true>);
    table.Set(F, true, true, DepthRowLoop<F, true, true>);
}

constexpr DepthFillerTable MakeDepthLoops()
{
    DepthFillerTable table;
    AddDepthLoops<FillMethod::Flat>(table);
    AddDepthLoops<FillMethod::Gouraud>(table);
    AddDepthLoops<FillMethod::Texture>(table);
    AddDepthLoops<FillMethod::TextureFlat>(table);
    AddDepthLoops<FillMethod::TextureGouraud>(table);
    return table;
}

} // namespace
