#pragma once
// The row loops of depthspans.h, written once and compiled in each instruction-set build's
// file. Everything here has internal linkage, so the builds never meet.

#include <algorithm>
#include <cstdint>

#include "render/depthspans.h"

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
            const __m512i index = _mm512_or_si512(
                _mm512_and_si512(_mm512_srli_epi32(v, 8), _mm512_set1_epi32(static_cast<int>(0xFFFFFF00u))),
                _mm512_and_si512(_mm512_srli_epi32(u, 16), _mm512_set1_epi32(0xFF)));
            texel = GatherBytes(s.texels, index, texelBytes, drawn);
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

// The perspective rows' runs two at a time: u and v of each run from its ends (the lower 8
// lanes the first run, the upper the second), w and i stepped along the row.
template <FillMethod F, bool Tested>
__attribute__((always_inline)) inline void PerspectiveRunsVector(unsigned char *dst, uint32_t *depth, int32_t pixels,
                                                                 const int32_t *ends, const DepthSources &s,
                                                                 uint32_t colour, uint32_t &w, uint32_t wStep,
                                                                 uint32_t &i, uint32_t iStep)
{
    static_assert(PERSPECTIVE_RUN == 8, "two runs to a vector");
    const VectorPixels<F, Tested> vector(s, colour);
    const __m512i offsets = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7);
    __m512i vw = Stepped(w, wStep), vi = Stepped(i, iStep);
    const __m512i w16 = _mm512_set1_epi32(static_cast<int>(wStep * 16)),
                  i16 = _mm512_set1_epi32(static_cast<int>(iStep * 16));
    // A run's step, truncated (so that v stays between the run's held ends), over its length.
    auto step = [&](int32_t run, int32_t k) {
        const int32_t length = pixels - run * PERSPECTIVE_RUN < PERSPECTIVE_RUN ? pixels - run * PERSPECTIVE_RUN
                                                                                : PERSPECTIVE_RUN;
        return length > 0 ? static_cast<int>((int64_t(ends[2 * run + 2 + k]) - ends[2 * run + k]) / length) : 0;
    };
    for (int32_t j = 0; 16 * j < pixels; j++) {
        const int32_t run = 2 * j;
        const __m512i u0 = _mm512_mask_blend_epi32(0xFF00, _mm512_set1_epi32(ends[2 * run]),
                                                   _mm512_set1_epi32(ends[2 * run + 2]));
        const __m512i v0 = _mm512_mask_blend_epi32(0xFF00, _mm512_set1_epi32(ends[2 * run + 1]),
                                                   _mm512_set1_epi32(ends[2 * run + 3]));
        const __m512i uStep = _mm512_mask_blend_epi32(0xFF00, _mm512_set1_epi32(step(run, 0)),
                                                      _mm512_set1_epi32(step(run + 1, 0)));
        const __m512i vStep = _mm512_mask_blend_epi32(0xFF00, _mm512_set1_epi32(step(run, 1)),
                                                      _mm512_set1_epi32(step(run + 1, 1)));
        const __m512i u = _mm512_add_epi32(u0, _mm512_mullo_epi32(offsets, uStep));
        const __m512i v = _mm512_add_epi32(v0, _mm512_mullo_epi32(offsets, vStep));
        vector.Draw(dst + 16 * j, Tested ? depth + 16 * j : nullptr, FirstLanes(pixels - 16 * j), vw, vi, u, v);
        vw = _mm512_add_epi32(vw, w16);
        vi = _mm512_add_epi32(vi, i16);
    }
    const uint32_t count = static_cast<uint32_t>(pixels);
    w += wStep * count, i += iStep * count;
}
#endif

#if defined(DEPTH_LOOPS_WIDE)
// The 8-lane counterparts of the AVX-512 build's vectors, for the depth-tested rows: 8 bytes at
// base[index] in the lanes of mask (each lane's read kept inside the table as there).
inline __m256i GatherBytes8(const unsigned char *base, __m256i index, uint32_t size, __m256i mask)
{
    const __m256i at = _mm256_min_epu32(index, _mm256_set1_epi32(static_cast<int>(size - 4)));
    const __m256i words = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int *>(base),
                                                      at, mask, 1);
    const __m256i shift = _mm256_slli_epi32(_mm256_sub_epi32(index, at), 3);
    return _mm256_and_si256(_mm256_srlv_epi32(words, shift), _mm256_set1_epi32(0xFF));
}

// The low bytes of 8 lanes, in order.
inline __m128i LowBytes8(__m256i lanes)
{
    const __m256i packed = _mm256_shuffle_epi8(
        lanes, _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, 12, -1, -1, -1,
                                -1, -1, -1, -1, -1, -1, -1, -1, -1));
    return _mm_unpacklo_epi32(_mm256_castsi256_si128(packed), _mm256_extracti128_si256(packed, 1));
}

template <FillMethod F> class TestedPixels8
{
public:
    explicit TestedPixels8(const DepthSources &from, uint32_t colour)
        : s(from), colours(_mm256_set1_epi32(static_cast<int>(colour))),
          texelBytes(Textured(F) ? ((static_cast<uint32_t>(from.vMax) >> 16) + 1) << 8 : 0),
          tableBytes(Shaded(F) ? ((static_cast<uint32_t>(from.iMax) >> 24) + 1) << 8 : 0)
    {
    }

    // The first n (at most 8) pixels from dst on.
    __attribute__((always_inline)) void Draw(unsigned char *dst, uint32_t *depth, int32_t n, __m256i w, __m256i i,
                                             __m256i u, __m256i v) const
    {
        const __m256i active =
            _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const __m256i old = _mm256_maskload_epi32(reinterpret_cast<const int *>(depth), active);
        const __m256i drawn = _mm256_and_si256(active, _mm256_cmpgt_epi32(w, old));
        const int bits = _mm256_movemask_ps(_mm256_castsi256_ps(drawn));
        if (!bits)
            return;
        _mm256_maskstore_epi32(reinterpret_cast<int *>(depth), drawn, w);
        __m256i texel = _mm256_setzero_si256();
        if constexpr (Textured(F)) {
            const __m256i index = _mm256_or_si256(
                _mm256_and_si256(_mm256_srli_epi32(v, 8), _mm256_set1_epi32(static_cast<int>(0xFFFFFF00u))),
                _mm256_and_si256(_mm256_srli_epi32(u, 16), _mm256_set1_epi32(0xFF)));
            texel = GatherBytes8(s.texels, index, texelBytes, drawn);
        }
        __m256i level = _mm256_setzero_si256();
        if constexpr (Shaded(F))
            level = _mm256_slli_epi32(_mm256_srli_epi32(i, 24), 8);
        __m256i pixel;
        if constexpr (F == FillMethod::Flat)
            pixel = colours;
        else if constexpr (F == FillMethod::Gouraud)
            pixel = GatherBytes8(s.table, _mm256_add_epi32(level, colours), tableBytes, drawn);
        else if constexpr (F == FillMethod::Texture)
            pixel = texel;
        else if constexpr (F == FillMethod::TextureFlat)
            pixel = GatherBytes8(s.shadeRow, texel, 256, drawn);
        else
            pixel = GatherBytes8(s.table, _mm256_add_epi32(level, texel), tableBytes, drawn);
        const __m128i bytes = LowBytes8(pixel);
        if (n >= 8) {
            const __m128i keep = LowBytes8(drawn);
            const __m128i before = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(dst));
            _mm_storel_epi64(reinterpret_cast<__m128i *>(dst), _mm_blendv_epi8(before, bytes, keep));
        } else {
            // No byte-masked store here: the row's last pixels one by one.
            alignas(16) unsigned char out[16];
            _mm_store_si128(reinterpret_cast<__m128i *>(out), bytes);
            for (int32_t k = 0; k < n; k++)
                if (bits & (1 << k))
                    dst[k] = out[k];
        }
    }

private:
    const DepthSources &s;
    __m256i colours;
    uint32_t texelBytes, tableBytes;
};

// start, start + step, ... in 8 lanes (wrapping, as the registers do).
inline __m256i Stepped8(uint32_t start, uint32_t step)
{
    return _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(start)),
                            _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                                               _mm256_set1_epi32(static_cast<int>(step))));
}

template <FillMethod F>
__attribute__((always_inline)) inline void TestedRun8(unsigned char *dst, uint32_t *depth, int32_t n,
                                                      const DepthSources &s, uint32_t colour, uint32_t w,
                                                      uint32_t wStep, uint32_t i, uint32_t iStep, uint32_t u,
                                                      uint32_t uStep, uint32_t v, uint32_t vStep)
{
    const TestedPixels8<F> pixels(s, colour);
    __m256i vw = Stepped8(w, wStep), vi = Stepped8(i, iStep), vu = Stepped8(u, uStep), vv = Stepped8(v, vStep);
    const __m256i w8 = _mm256_set1_epi32(static_cast<int>(wStep * 8)),
                  i8 = _mm256_set1_epi32(static_cast<int>(iStep * 8)),
                  u8 = _mm256_set1_epi32(static_cast<int>(uStep * 8)),
                  v8 = _mm256_set1_epi32(static_cast<int>(vStep * 8));
    for (int32_t j = 0; j < n; j += 8) {
        pixels.Draw(dst + j, depth + j, n - j, vw, vi, vu, vv);
        vw = _mm256_add_epi32(vw, w8);
        vi = _mm256_add_epi32(vi, i8);
        vu = _mm256_add_epi32(vu, u8);
        vv = _mm256_add_epi32(vv, v8);
    }
}
#endif

// n pixels from dst on, every value stepped by addition (in unsigned arithmetic, which
// wraps like the registers). The depth test selects rather than branches: which face is
// nearer follows no pattern the processor could guess, and the loop stays open to the
// compiler's vectors. Vector takes the AVX-512 build's own vectors (not worth their set-up on
// the untested perspective runs, where the texel gathers bound them).
template <FillMethod F, bool Tested, bool Vector = true>
__attribute__((always_inline)) inline void DepthRun(unsigned char *__restrict dst, uint32_t *__restrict depth,
                                                    int32_t n, const DepthSources &s, uint32_t colour,
                                                    uint32_t &w, uint32_t wStep, uint32_t &i, uint32_t iStep,
                                                    uint32_t &u, uint32_t uStep, uint32_t &v, uint32_t vStep)
{
#if defined(DEPTH_LOOPS_MASKED)
    if constexpr (Vector) {
        if (n > 0) {
            DepthRunVector<F, Tested>(dst, depth, n, s, colour, w, wStep, i, iStep, u, uStep, v, vStep);
            const uint32_t count = static_cast<uint32_t>(n);
            w += wStep * count, i += iStep * count, u += uStep * count, v += vStep * count;
        }
        return;
    }
#elif defined(DEPTH_LOOPS_WIDE)
    if constexpr (Vector && Tested) {
        if (n > 0) {
            TestedRun8<F>(dst, depth, n, s, colour, w, wStep, i, iStep, u, uStep, v, vStep);
            const uint32_t count = static_cast<uint32_t>(n);
            w += wStep * count, i += iStep * count, u += uStep * count, v += vStep * count;
        }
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

#if defined(DEPTH_LOOPS_WIDE)
constexpr bool WIDE_TESTED_VECTORS = true;
#else
constexpr bool WIDE_TESTED_VECTORS = false;
#endif

template <FillMethod F, bool Tested, bool Perspective> void DepthRowLoop(const DepthRow &r, const DepthSources &s)
{
    const int32_t n = r.count;
    int32_t i = r.i, iStep = r.iStep;
    if constexpr (Shaded(F))
        HoldRun(i, iStep, n, 0, s.iMax);
    uint32_t w = static_cast<uint32_t>(r.w), li = static_cast<uint32_t>(i);
    const uint32_t colour = static_cast<uint32_t>(r.colour);
    if constexpr (!Perspective || !Textured(F)) {
        int32_t v = r.v, vStep = r.vStep;
        if constexpr (Textured(F))
            HoldRun(v, vStep, n, 0, s.vMax);
        uint32_t u = static_cast<uint32_t>(r.u), lv = static_cast<uint32_t>(v);
        DepthRun<F, Tested>(r.dst, r.depth, n, s, colour, w, static_cast<uint32_t>(r.wStep), li,
                            static_cast<uint32_t>(iStep), u, static_cast<uint32_t>(r.uStep), lv,
                            static_cast<uint32_t>(vStep));
    } else {
        // u and v exactly at every run's ends, linear between them; v held inside the
        // texture at the ends, and so between them. The ends of a block of runs are worked
        // out first, so that their divisions need not wait for the pixels.
        constexpr int32_t BLOCK = 32;
        int32_t ends[2 * (BLOCK + 1)];
        ends[0] = FixedOf(r.uq / r.q);
        ends[1] = Held(FixedOf(r.vq / r.q), 0, s.vMax);
        for (int32_t k = 0; k < n; k += BLOCK * PERSPECTIVE_RUN) {
            const int32_t pixels = n - k < BLOCK * PERSPECTIVE_RUN ? n - k : BLOCK * PERSPECTIVE_RUN;
            const int32_t runs = (pixels + PERSPECTIVE_RUN - 1) / PERSPECTIVE_RUN;
            for (int32_t j = 1; j <= runs; j++) {
                const double end = j < runs ? k + j * PERSPECTIVE_RUN : k + pixels;
                const double q = 1.0 / (r.q + end * r.qStep);
                ends[2 * j] = FixedOf((r.uq + end * r.uqStep) * q);
                ends[2 * j + 1] = Held(FixedOf((r.vq + end * r.vqStep) * q), 0, s.vMax);
            }
#if defined(DEPTH_LOOPS_MASKED)
            if constexpr (Tested) {
                PerspectiveRunsVector<F, Tested>(r.dst + k, r.depth + k, pixels, ends, s, colour, w,
                                                 static_cast<uint32_t>(r.wStep), li, static_cast<uint32_t>(iStep));
            } else
#endif
            for (int32_t j = 0; j < runs; j++) {
                // The wide build's tested vectors take a run at a time.
                constexpr bool WIDE_PERSPECTIVE = WIDE_TESTED_VECTORS;
                const int32_t u = ends[2 * j], v = ends[2 * j + 1], uEnd = ends[2 * j + 2], vEnd = ends[2 * j + 3];
                uint32_t lu = static_cast<uint32_t>(u), lv = static_cast<uint32_t>(v);
                const int32_t at = k + j * PERSPECTIVE_RUN;
                unsigned char *dst = r.dst + at;
                uint32_t *depth = Tested ? r.depth + at : nullptr;
                if (j + 1 < runs || pixels % PERSPECTIVE_RUN == 0) {
                    // A whole run: the loop of a known length, the steps divided by a
                    // constant (truncated, so that v stays between the run's held ends).
                    DepthRun<F, Tested, WIDE_PERSPECTIVE>(dst, depth, PERSPECTIVE_RUN, s, colour, w, static_cast<uint32_t>(r.wStep),
                                        li, static_cast<uint32_t>(iStep), lu,
                                        static_cast<uint32_t>((int64_t(uEnd) - u) / PERSPECTIVE_RUN), lv,
                                        static_cast<uint32_t>((int64_t(vEnd) - v) / PERSPECTIVE_RUN));
                } else {
                    const int32_t run = pixels % PERSPECTIVE_RUN;
                    DepthRun<F, Tested, WIDE_PERSPECTIVE>(dst, depth, run, s, colour, w, static_cast<uint32_t>(r.wStep), li,
                                        static_cast<uint32_t>(iStep), lu,
                                        static_cast<uint32_t>((int64_t(uEnd) - u) / run), lv,
                                        static_cast<uint32_t>((int64_t(vEnd) - v) / run));
                }
            }
            ends[0] = ends[2 * runs];
            ends[1] = ends[2 * runs + 1];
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
