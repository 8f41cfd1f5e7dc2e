#pragma once
// The loops behind the span fillers, shared by their four builds, each a file compiled for
// its own target: the plain one (spans.cpp), byte shuffles (spans_shuffle.cpp: SSSE3,
// SPAN_LOOPS_SHUFFLE), 256-bit vectors (spans_wide.cpp: AVX2, SPAN_LOOPS_SHUFFLE and
// SPAN_LOOPS_WIDE) and 512-bit byte permutes with masked stores (spans_masked.cpp: AVX-512,
// all three). Everything defined here has internal linkage, so the builds never meet; the
// library headers are included before a file's target region, so their inline functions stay
// in the base instruction set.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "render/spanbuilds.h"

// SPANS_PLAIN builds the plain loops only, as on processors without these extensions.
#if defined(__SSE2__) && !defined(SPANS_PLAIN)
#define SPANS_SSE2 1
#include <immintrin.h>
#else
#define SPANS_SSE2 0
#endif

#ifndef SPAN_LOOPS_SHUFFLE
#define SPAN_LOOPS_SHUFFLE 0
#endif
#ifndef SPAN_LOOPS_WIDE
#define SPAN_LOOPS_WIDE 0
#endif
#ifndef SPAN_LOOPS_MASKED
#define SPAN_LOOPS_MASKED 0
#endif

// The Gouraud fillers' loops built for byte shuffles (spans_shuffle.cpp).
void GouraudSpansShuffled(unsigned char *row, int rowInc, int colour, int rows, bool clip);

// The Gouraud and textured fillers built for 256-bit integer vectors (spans_wide.cpp).
extern const SpanFillerTable WideSpanFillers;

// The Gouraud and Gouraud texture fillers built for 512-bit vectors with byte permutes and
// masked stores (spans_masked.cpp).
extern const SpanFillerTable MaskedSpanFillers;

namespace
{

// Texel at u (16.8) and v (16.16): u wraps at 256, v picks a row of 256 texels.
inline uint32_t TexelIndex(uint32_t u, uint32_t v)
{
    return ((v >> 8) & 0xFFFF00u) | ((u >> 8) & 0xFFu);
}

// Shade-table offset of 8.8 level i >> 16 in the row's column 0.
inline uint32_t ShadeIndex(uint32_t i)
{
    return (i >> 16) & 0xFFFFFF00u;
}

// The per-row values, kept in registers while a trapezoid is filled.
struct Edges {
    int32_t lx, rx, lxs, rxs;
    int32_t lu, ru, lus, rus;
    int32_t lv, rv, lvs, rvs;
    int32_t li, ri, lis, ris;

    // Every value the fill method F uses, one row down.
    template <FillMethod F> __attribute__((always_inline)) void Step()
    {
        lx += lxs;
        rx += rxs;
        if constexpr (Textured(F)) {
            lu += lus;
            ru += rus;
            lv += lvs;
            rv += rvs;
        }
        if constexpr (Shaded(F)) {
            li += lis;
            ri += ris;
        }
    }
};

// What a filler looks pixels up in, fixed for one trapezoid.
struct Sources {
    int colour;
    const unsigned char *texels;
    const unsigned char *shade;
    const unsigned char *shadeRow;
    // The Gouraud colour's entries of shade-table rows lutBase >> 24 onwards, when the
    // trapezoid's levels fit in lutRows <= LUT_ROWS rows; lutRows 0 otherwise.
    static constexpr int LUT_ROWS = SPAN_LOOPS_MASKED ? 64 : 32;
    alignas(64) unsigned char lut[LUT_ROWS];
    int lutRows;
    uint32_t lutBase;
};

// n bytes of one colour: short runs as a few overlapping word stores, long ones by memset.
inline void FillColour(unsigned char *dst, int32_t n, int colour)
{
    if (n >= 32) {
        std::memset(dst, colour, n);
        return;
    }
    const uint32_t c4 = 0x01010101u * static_cast<uint8_t>(colour);
    if (n >= 8) {
        const uint64_t c8 = (uint64_t(c4) << 32) | c4;
        unsigned char *const last = dst + n - 8;
        for (; dst < last; dst += 8)
            std::memcpy(dst, &c8, 8);
        std::memcpy(last, &c8, 8);
    } else if (n >= 4) {
        std::memcpy(dst, &c4, 4);
        std::memcpy(dst + n - 4, &c4, 4);
    } else {
        dst[0] = static_cast<unsigned char>(colour);
        dst[n >> 1] = static_cast<unsigned char>(colour);
        dst[n - 1] = static_cast<unsigned char>(colour);
    }
}

// The first n of 16 bytes, as fixed-size copies that may overlap (n from 1 to 16).
inline void CopyFirst(unsigned char *dst, const unsigned char *src, int32_t n)
{
    if (n >= 8) {
        std::memcpy(dst, src, 8);
        std::memcpy(dst + n - 8, src + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(dst, src, 4);
        std::memcpy(dst + n - 4, src + n - 4, 4);
    } else {
        dst[0] = src[0];
        dst[n >> 1] = src[n >> 1];
        dst[n - 1] = src[n - 1];
    }
}

// A Gouraud run's pixels change level (the intensity's top byte) only where the intensity
// crosses a multiple of 2^24. Where a run's levels change at most once every RUN_MIN_PIXELS
// pixels it is drawn level by level: each level's colour looked up once and stored in whole
// words, the words of a level overlapping the next one's start.
constexpr uint32_t LEVEL_SIZE = 1u << 24;
constexpr int32_t RUN_MIN_PIXELS = 5;
// Shorter runs go pixel by pixel.
constexpr int32_t GOURAUD_LEVELS_MIN = 32;

// The levels' pixel counts in order, without divisions past the first: with 2^24 = p a + s
// for the step a, level j + 1 starts at ceil((j 2^24 + start) / a), so each count is p or
// p + 1, and the remainder e = a ceil(...) - (j 2^24 + start), kept in [0, a), says which.
struct LevelCounts {
    int32_t count;  // pixels of the current level
    int32_t e, p, s, a;

    void Next()
    {
        const int32_t t = e - s;
        count = p + (t < 0);
        e = t < 0 ? t + a : t;
    }
};

// Levels of up to 8 Words pixels from dst on, each as Words 8-byte stores of its colour,
// while they start before stop; returns where the next level starts.
template <int Words>
__attribute__((always_inline)) inline unsigned char *LevelWords(unsigned char *dst, const unsigned char *stop,
                                                                LevelCounts &c, const unsigned char *&colour,
                                                                std::ptrdiff_t step)
{
    while (dst < stop) {
        const uint64_t word = uint64_t(*colour) * 0x0101010101010101u;
        for (int k = 0; k < Words; k++)
            std::memcpy(dst + 8 * k, &word, 8);
        dst += c.count;
        colour += step;
        c.Next();
    }
    return dst;
}

// The levels of a run of n pixels in words, the last few levels put together aside and
// copied, so that no store passes the run's end.
template <int Words>
__attribute__((always_inline)) inline void LevelRun(unsigned char *dst, int32_t n, LevelCounts &c,
                                                    const unsigned char *colour, std::ptrdiff_t step)
{
    unsigned char *const end = dst + n;
    if (n >= 8 * Words)
        dst = LevelWords<Words>(dst, end - 8 * Words + 1, c, colour, step);
    const int32_t rest = static_cast<int32_t>(end - dst);
    if (rest > 0) {
        unsigned char aside[16 * Words];
        LevelWords<Words>(aside, aside + rest, c, colour, step);
        if (Words > 2 && rest > 16) {
            std::memcpy(dst, aside, 16);
            std::memcpy(dst + rest - 16, aside + rest - 16, 16);
        } else {
            CopyFirst(dst, aside, rest);
        }
    }
}

// How a Gouraud run is drawn.
enum class LevelWay : int32_t {
    Pixels,  // pixel by pixel
    One,     // all in one level
    Words16, // levels of at most 16 pixels
    Words32, // levels of at most 32 pixels
    Long,    // longer levels, each filled on its own
};

// Chooses the way of the Gouraud run of n pixels from intensity i by step di, and for the
// ways level by level their counts: those ways need the intensities to stay within 32 bits
// and the levels RUN_MIN_PIXELS pixels or more apart.
inline LevelWay PrepareLevels(LevelCounts &c, int32_t n, uint32_t i, uint32_t di)
{
    if (n < GOURAUD_LEVELS_MIN)
        return LevelWay::Pixels;
    const int32_t d = static_cast<int32_t>(di);
    const int64_t lastValue = int64_t(i) + int64_t(d) * (n - 1);
    if (lastValue < 0 || lastValue > int64_t(UINT32_MAX))
        return LevelWay::Pixels;
    if (d == 0)
        return LevelWay::One;
    const uint32_t a = d < 0 ? 0u - di : di;
    if (a > LEVEL_SIZE / RUN_MIN_PIXELS)
        return LevelWay::Pixels;
    // The distance to the level's end in the run's direction: level 1 starts at pixel
    // ceil(start / a).
    const uint32_t start = LEVEL_SIZE - ((i & (LEVEL_SIZE - 1)) ^ (d < 0 ? LEVEL_SIZE - 1 : 0));
    c.a = static_cast<int32_t>(a);
    c.p = static_cast<int32_t>(LEVEL_SIZE / a);
    c.s = static_cast<int32_t>(LEVEL_SIZE % a);
    c.count = static_cast<int32_t>((start + a - 1) / a);
    c.e = static_cast<int32_t>(a * static_cast<uint32_t>(c.count) - start);
    return c.p >= 32 ? LevelWay::Long : c.p >= 16 ? LevelWay::Words32 : LevelWay::Words16;
}

// Draws a Gouraud run of n pixels from intensity i by step di in a way PrepareLevels chose
// other than pixel by pixel.
__attribute__((always_inline)) inline void GouraudLevels(unsigned char *dst, int32_t n, uint32_t i, uint32_t di,
                                                         LevelWay way, LevelCounts c, const unsigned char *column)
{
    const unsigned char *colour = column + ShadeIndex(i);
    const std::ptrdiff_t step = static_cast<int32_t>(di) < 0 ? -256 : 256;
    switch (way) {
    case LevelWay::One:
        FillColour(dst, n, *colour);
        break;
    case LevelWay::Long:
        for (int32_t k = 0;;) {
            FillColour(dst + k, n - k < c.count ? n - k : c.count, *colour);
            k += c.count;
            if (k >= n)
                break;
            colour += step;
            c.Next();
        }
        break;
    case LevelWay::Words32:
        LevelRun<4>(dst, n, c, colour, step);
        break;
    default:
        LevelRun<2>(dst, n, c, colour, step);
        break;
    }
}

// One pixel of the plain loops at u, v and i.
template <FillMethod F>
__attribute__((always_inline)) inline unsigned char PlainPixel(uint32_t u, uint32_t v, uint32_t i,
                                                               const unsigned char *texels,
                                                               const unsigned char *shade,
                                                               const unsigned char *shadeRow, int colour)
{
    if constexpr (F == FillMethod::Gouraud)
        return shade[ShadeIndex(i) + colour];
    else if constexpr (F == FillMethod::Texture)
        return texels[TexelIndex(u, v)];
    else if constexpr (F == FillMethod::TextureFlat)
        return shadeRow[texels[TexelIndex(u, v)]];
    else
        return shade[ShadeIndex(i) + texels[TexelIndex(u, v)]];
}

// The n pixels of a plain run from pixel(u, v, i): in the plain build four at a time from
// independent values, a run that does not end on a group of four ending with the group of
// its last four pixels; one by one in the vector builds, whose runs here are the few their
// own loops leave, and which measure slower in groups.
template <class Pixel>
__attribute__((always_inline)) inline void PixelsByFour(unsigned char *dst, int32_t n, uint32_t u, uint32_t du,
                                                        uint32_t v, uint32_t dv, uint32_t i, uint32_t di,
                                                        Pixel pixel)
{
    unsigned char *const end = dst + n;
    if (!SPAN_LOOPS_SHUFFLE && n >= 4) {
        auto four = [=](unsigned char *to, uint32_t uk, uint32_t vk, uint32_t ik) {
            to[0] = pixel(uk, vk, ik);
            to[1] = pixel(uk + du, vk + dv, ik + di);
            to[2] = pixel(uk + 2 * du, vk + 2 * dv, ik + 2 * di);
            to[3] = pixel(uk + 3 * du, vk + 3 * dv, ik + 3 * di);
        };
        unsigned char *const last = end - 4;
        const uint32_t back = static_cast<uint32_t>(n - 4);
        const uint32_t lastU = u + du * back, lastV = v + dv * back, lastI = i + di * back;
        for (; dst < last; dst += 4, u += 4 * du, v += 4 * dv, i += 4 * di)
            four(dst, u, v, i);
        four(last, lastU, lastV, lastI);
        return;
    }
    for (; dst < end; dst++, u += du, v += dv, i += di)
        *dst = pixel(u, v, i);
}

// The plain loops: one table look-up per pixel and additions of the fixed-point steps; a
// Gouraud run with the trapezoid's entries looks its levels up in them.
template <FillMethod F>
__attribute__((always_inline)) inline void InterpolatedRun(unsigned char *dst, int32_t n, uint32_t u,
                                                           uint32_t du, uint32_t v, uint32_t dv, uint32_t i,
                                                           uint32_t di, const Sources &s)
{
    const unsigned char *const texels = s.texels;
    const unsigned char *const shade = s.shade;
    const unsigned char *const shadeRow = s.shadeRow;
    const int colour = s.colour;
    // (The vector builds draw the runs of trapezoids with a table in their own loops.)
    if constexpr (F == FillMethod::Gouraud && !SPAN_LOOPS_SHUFFLE)
        if (s.lutRows) {
            const unsigned char *const lut = s.lut;
            const uint32_t base = s.lutBase;
            PixelsByFour(dst, n, u, du, v, dv, i, di,
                         [=](uint32_t, uint32_t, uint32_t ik) { return lut[(ik - base) >> 24]; });
            return;
        }
    PixelsByFour(dst, n, u, du, v, dv, i, di, [=](uint32_t uk, uint32_t vk, uint32_t ik) {
        return PlainPixel<F>(uk, vk, ik, texels, shade, shadeRow, colour);
    });
}

#if SPANS_SSE2

// Lanes start, start + step, start + 2 step, start + 3 step, all modulo 2^32 as the
// scalar loops step.
inline __m128i Lanes(uint32_t start, uint32_t step)
{
    // One move into the vector unit: start and step side by side, then spread.
    const __m128i pair = _mm_cvtsi64_si128(static_cast<long long>((uint64_t(step) << 32) | start));
    const __m128i d = _mm_shuffle_epi32(pair, 0x55), zero = _mm_setzero_si128();
    const __m128i steps =
        _mm_add_epi32(_mm_unpacklo_epi32(zero, d), _mm_unpacklo_epi64(zero, _mm_add_epi32(d, d)));
    return _mm_add_epi32(_mm_shuffle_epi32(pair, 0x00), steps);
}

inline __m128i Splat(uint32_t value)
{
    return _mm_set1_epi32(static_cast<int>(value));
}

// Four pixels of a textured run from the lanes of their values, stored one by one: the
// stores cost less than putting the bytes together.
template <FillMethod F>
__attribute__((always_inline)) inline void
TexturedFour(unsigned char *dst, __m128i U, __m128i V, __m128i I, const unsigned char *texels,
             const unsigned char *shade, const unsigned char *shadeRow)
{
    const __m128i offset = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(V, 8), Splat(0xFFFF00u)),
                                        _mm_and_si128(_mm_srli_epi32(U, 8), Splat(0xFFu)));
    const uint64_t o01 = static_cast<uint64_t>(_mm_cvtsi128_si64(offset));
    const uint64_t o23 = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(offset, offset)));
    uint32_t t0 = texels[static_cast<uint32_t>(o01)], t1 = texels[o01 >> 32];
    uint32_t t2 = texels[static_cast<uint32_t>(o23)], t3 = texels[o23 >> 32];
    if constexpr (F == FillMethod::TextureFlat) {
        t0 = shadeRow[t0];
        t1 = shadeRow[t1];
        t2 = shadeRow[t2];
        t3 = shadeRow[t3];
    } else if constexpr (F == FillMethod::TextureGouraud) {
        const __m128i level = _mm_and_si128(_mm_srli_epi32(I, 16), Splat(0xFFFFFF00u));
        const uint64_t l01 = static_cast<uint64_t>(_mm_cvtsi128_si64(level));
        const uint64_t l23 = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(level, level)));
        t0 = shade[static_cast<uint32_t>(l01) + t0];
        t1 = shade[(l01 >> 32) + t1];
        t2 = shade[static_cast<uint32_t>(l23) + t2];
        t3 = shade[(l23 >> 32) + t3];
    }
    dst[0] = static_cast<unsigned char>(t0);
    dst[1] = static_cast<unsigned char>(t1);
    dst[2] = static_cast<unsigned char>(t2);
    dst[3] = static_cast<unsigned char>(t3);
}

// Textured runs of at least four pixels, four at a time: the texel offsets (and shade rows)
// of four pixels in the lanes of one register, then one look-up per pixel. A run that does
// not end on a group of four ends with the group of its last four pixels, rewriting some
// with the same values.
template <FillMethod F>
__attribute__((always_inline)) inline void TexturedRunSse2(unsigned char *dst, int32_t n, uint32_t u,
                                                           uint32_t du, uint32_t v, uint32_t dv, uint32_t i,
                                                           uint32_t di, const Sources &s)
{
    // Locals, since the byte stores below could otherwise alias the sources' fields.
    const unsigned char *const texels = s.texels;
    const unsigned char *const shade = s.shade;
    const unsigned char *const shadeRow = s.shadeRow;
    const __m128i U4 = Splat(du << 2), V4 = Splat(dv << 2), I4 = Splat(di << 2);
    __m128i U = Lanes(u, du), V = Lanes(v, dv), I = Lanes(i, di);
    unsigned char *const last = dst + n - 4;
    for (; dst < last; dst += 4) {
        TexturedFour<F>(dst, U, V, I, texels, shade, shadeRow);
        U = _mm_add_epi32(U, U4);
        V = _mm_add_epi32(V, V4);
        if constexpr (F == FillMethod::TextureGouraud)
            I = _mm_add_epi32(I, I4);
    }
    // The lanes now start 0 to 3 pixels past the last group.
    const uint32_t back = static_cast<uint32_t>(dst - last);
    TexturedFour<F>(last, _mm_sub_epi32(U, Splat(du * back)), _mm_sub_epi32(V, Splat(dv * back)),
                    _mm_sub_epi32(I, Splat(di * back)), texels, shade, shadeRow);
}

#if SPAN_LOOPS_WIDE

// Lanes start, start + step, ..., start + 7 step of a 256-bit register.
inline __m256i Lanes8(uint32_t start, uint32_t step)
{
    const __m128i low = Lanes(start, step);
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), _mm_add_epi32(low, Splat(step << 2)), 1);
}

// Eight pixels of a textured run from the lanes of their values: two groups of four.
template <FillMethod F>
__attribute__((always_inline)) inline void
TexturedEight(unsigned char *dst, __m256i U, __m256i V, __m256i I, const unsigned char *texels,
              const unsigned char *shade, const unsigned char *shadeRow)
{
    TexturedFour<F>(dst, _mm256_castsi256_si128(U), _mm256_castsi256_si128(V), _mm256_castsi256_si128(I),
                    texels, shade, shadeRow);
    TexturedFour<F>(dst + 4, _mm256_extracti128_si256(U, 1), _mm256_extracti128_si256(V, 1),
                    _mm256_extracti128_si256(I, 1), texels, shade, shadeRow);
}

// Textured runs of at least eight pixels, eight at a time, ending with the group of the
// last eight pixels as the runs of four do.
template <FillMethod F>
__attribute__((always_inline)) inline void TexturedRunWide(unsigned char *dst, int32_t n, uint32_t u,
                                                           uint32_t du, uint32_t v, uint32_t dv, uint32_t i,
                                                           uint32_t di, const Sources &s)
{
    const unsigned char *const texels = s.texels;
    const unsigned char *const shade = s.shade;
    const unsigned char *const shadeRow = s.shadeRow;
    const __m256i U8 = _mm256_set1_epi32(static_cast<int>(du << 3)),
                  V8 = _mm256_set1_epi32(static_cast<int>(dv << 3)),
                  I8 = _mm256_set1_epi32(static_cast<int>(di << 3));
    __m256i U = Lanes8(u, du), V = Lanes8(v, dv), I = Lanes8(i, di);
    unsigned char *const last = dst + n - 8;
    for (; dst < last; dst += 8) {
        TexturedEight<F>(dst, U, V, I, texels, shade, shadeRow);
        U = _mm256_add_epi32(U, U8);
        V = _mm256_add_epi32(V, V8);
        if constexpr (F == FillMethod::TextureGouraud)
            I = _mm256_add_epi32(I, I8);
    }
    const uint32_t back = static_cast<uint32_t>(dst - last);
    TexturedEight<F>(last, _mm256_sub_epi32(U, _mm256_set1_epi32(static_cast<int>(du * back))),
                     _mm256_sub_epi32(V, _mm256_set1_epi32(static_cast<int>(dv * back))),
                     _mm256_sub_epi32(I, _mm256_set1_epi32(static_cast<int>(di * back))), texels, shade,
                     shadeRow);
}

#endif

#if SPAN_LOOPS_SHUFFLE

// Sixteen pixels of the row's levels, in lanes less the base level, through the entries.
__attribute__((always_inline)) inline __m128i LutPixels(__m128i i0, __m128i i1, __m128i i2, __m128i i3,
                                                        __m128i low, __m128i high)
{
    const __m128i rows = _mm_packus_epi16(_mm_packs_epi32(_mm_srli_epi32(i0, 24), _mm_srli_epi32(i1, 24)),
                                          _mm_packs_epi32(_mm_srli_epi32(i2, 24), _mm_srli_epi32(i3, 24)));
    const __m128i upper = _mm_cmpgt_epi8(rows, _mm_set1_epi8(15));
    return _mm_or_si128(_mm_and_si128(upper, _mm_shuffle_epi8(high, rows)),
                        _mm_andnot_si128(upper, _mm_shuffle_epi8(low, rows)));
}

// Gouraud runs of one colour through the trapezoid's entries of up to 32 rows: sixteen
// pixels per pair of byte shuffles, the look-ups all within registers. A run that does not
// end on a group of sixteen ends with the group of its last sixteen pixels, rewriting some
// with the same values, or, when shorter, with part of one group.
__attribute__((always_inline)) inline void GouraudRunLut(unsigned char *dst, int32_t n, uint32_t i,
                                                         uint32_t di, const Sources &s)
{
    const __m128i low = _mm_load_si128(reinterpret_cast<const __m128i *>(s.lut));
    const __m128i high = _mm_load_si128(reinterpret_cast<const __m128i *>(s.lut + 16));
    const __m128i four = Splat(di << 2), sixteen = Splat(di << 4);
    __m128i I0 = Lanes(i - s.lutBase, di);
    __m128i I1 = _mm_add_epi32(I0, four), I2 = _mm_add_epi32(I1, four), I3 = _mm_add_epi32(I2, four);
    if (n < 16) {
        alignas(16) unsigned char part[16];
        _mm_store_si128(reinterpret_cast<__m128i *>(part), LutPixels(I0, I1, I2, I3, low, high));
        CopyFirst(dst, part, n);
        return;
    }
    unsigned char *const last = dst + n - 16;
    for (; dst < last; dst += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), LutPixels(I0, I1, I2, I3, low, high));
        I0 = _mm_add_epi32(I0, sixteen);
        I1 = _mm_add_epi32(I1, sixteen);
        I2 = _mm_add_epi32(I2, sixteen);
        I3 = _mm_add_epi32(I3, sixteen);
    }
    I0 = Lanes(i - s.lutBase + di * static_cast<uint32_t>(n - 16), di);
    I1 = _mm_add_epi32(I0, four);
    I2 = _mm_add_epi32(I1, four);
    I3 = _mm_add_epi32(I2, four);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(last), LutPixels(I0, I1, I2, I3, low, high));
}

#if SPAN_LOOPS_MASKED

// Lanes start + k step for k = 0 .. 15: step, 2 step, 4 step and 8 step added to the lanes
// whose index has that bit, all modulo 2^32.
inline __m512i Lanes16(uint32_t start, uint32_t step)
{
    const __m512i d1 = _mm512_set1_epi32(static_cast<int>(step)), d2 = _mm512_add_epi32(d1, d1);
    const __m512i d4 = _mm512_add_epi32(d2, d2), d8 = _mm512_add_epi32(d4, d4);
    __m512i lanes = _mm512_set1_epi32(static_cast<int>(start));
    lanes = _mm512_mask_add_epi32(lanes, 0xAAAA, lanes, d1);
    lanes = _mm512_mask_add_epi32(lanes, 0xCCCC, lanes, d2);
    lanes = _mm512_mask_add_epi32(lanes, 0xF0F0, lanes, d4);
    return _mm512_mask_add_epi32(lanes, 0xFF00, lanes, d8);
}

// Gouraud runs of one colour through the trapezoid's entries of up to 64 rows, sixteen
// pixels at a time: the top bytes of the sixteen levels (less the base level) gathered into
// bytes by one permute, looked up in the entries by another, and stored under a mask that
// keeps the run's last group inside the run.
__attribute__((always_inline)) inline void GouraudRunMasked(unsigned char *dst, int32_t n, uint32_t i,
                                                            uint32_t di, const Sources &s)
{
    const __m512i lut = _mm512_load_si512(s.lut);
    const __m512i tops = _mm512_set_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                         0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                         0, 0, 63, 59, 55, 51, 47, 43, 39, 35, 31, 27, 23, 19, 15, 11, 7, 3);
    const __m512i sixteen = _mm512_set1_epi32(static_cast<int>(di << 4));
    __m512i I = Lanes16(i - s.lutBase, di);
    for (; n > 16; n -= 16, dst += 16) {
        const __m512i pixels =
            _mm512_maskz_permutexvar_epi8(~0ull, _mm512_maskz_permutexvar_epi8(~0ull, tops, I), lut);
        _mm512_mask_storeu_epi8(dst, 0xFFFF, pixels);
        I = _mm512_add_epi32(I, sixteen);
    }
    const __m512i pixels =
        _mm512_maskz_permutexvar_epi8(~0ull, _mm512_maskz_permutexvar_epi8(~0ull, tops, I), lut);
    _mm512_mask_storeu_epi8(dst, _bzhi_u32(0xFFFFu, static_cast<uint32_t>(n)), pixels);
}

#endif

#endif

#endif

// One row's run of an interpolating filler: its first column, its length (0 or less when
// the row gets no pixels) and its values at the first pixel with their steps.
struct Run {
    int32_t first, n;
    uint32_t u, du, v, dv, i, di;
};

// The run of the row at the edges e, without branches: a row with no pixels still divides,
// by 1.
template <FillMethod F, bool Clip>
__attribute__((always_inline)) inline Run RowRun(const Edges &e, int32_t clipLeft, int32_t clipRight)
{
    Run r{};
    const int32_t xl = e.lx >> 16, xr = e.rx >> 16;
    const int32_t count = xr - xl + 1;
    const int32_t divisor = count > 0 ? count : 1;
    uint32_t k0 = 0;
    if constexpr (Clip) {
        const int32_t skip = xl < clipLeft ? clipLeft - xl : 0;
        const int32_t last = xr < clipRight ? xr : clipRight;
        r.first = xl + skip;
        r.n = count > 0 && xl <= clipRight && xr >= clipLeft ? last - r.first + 1 : 0;
        k0 = static_cast<uint32_t>(skip);
    } else {
        r.first = xl;
        r.n = count;
    }
    if constexpr (Textured(F)) {
        r.du = static_cast<uint32_t>(DivideTruncated(e.ru - e.lu, divisor) >> 8);
        r.dv = static_cast<uint32_t>(DivideTruncated(e.rv - e.lv, divisor));
        r.u = static_cast<uint32_t>(e.lu >> 8) + r.du * k0;
        r.v = static_cast<uint32_t>(e.lv) + r.dv * k0;
    }
    if constexpr (Shaded(F)) {
        r.di = static_cast<uint32_t>(DivideTruncated(e.ri - e.li, divisor));
        r.i = static_cast<uint32_t>(e.li) + r.di * k0;
    }
    return r;
}

// The pixel k steps into a run.
template <FillMethod F>
__attribute__((always_inline)) inline unsigned char RunPixel(const Run &r, uint32_t k, const Sources &s)
{
    const uint32_t u = r.u + r.du * k, v = r.v + r.dv * k, i = r.i + r.di * k;
    if constexpr (F == FillMethod::Flat)
        return static_cast<unsigned char>(s.colour);
    else if constexpr (F == FillMethod::Gouraud)
        return s.shade[ShadeIndex(i) + s.colour];
    else if constexpr (F == FillMethod::Texture)
        return s.texels[TexelIndex(u, v)];
    else if constexpr (F == FillMethod::TextureFlat)
        return s.shadeRow[s.texels[TexelIndex(u, v)]];
    else
        return s.shade[ShadeIndex(i) + s.texels[TexelIndex(u, v)]];
}

// Writes a run of 1 to N pixels without a branch on its length: pixels 0 to N - 1, each held
// to the run's last, so that the surplus ones rewrite the last pixel with its own value.
template <FillMethod F, uint32_t N = 4>
__attribute__((always_inline)) inline void ShortRun(unsigned char *dst, const Run &r, const Sources &s)
{
    const uint32_t last = static_cast<uint32_t>(r.n - 1);
    unsigned char pixels[N];
    uint32_t at[N];
    for (uint32_t k = 0; k < N; k++) {
        at[k] = k < last ? k : last;
        pixels[k] = RunPixel<F>(r, at[k], s);
    }
    for (uint32_t k = 0; k < N; k++)
        dst[at[k]] = pixels[k];
}

// Writes the n >= 1 pixels of a run from dst on. The Gouraud texture stays with groups of
// four, which measure faster for it than groups of eight on short runs and no slower on
// long ones.
template <FillMethod F>
__attribute__((always_inline)) inline void DrawRun(unsigned char *dst, const Run &r, const Sources &s)
{
    const int32_t n = r.n;
    if constexpr (F == FillMethod::Gouraud && !SPAN_LOOPS_SHUFFLE) {
        LevelCounts levels;
        const LevelWay way = PrepareLevels(levels, n, r.i, r.di);
        if (way != LevelWay::Pixels) {
            GouraudLevels(dst, n, r.i, r.di, way, levels, s.shade + s.colour);
            return;
        }
    }
#if SPANS_SSE2
    if constexpr (F == FillMethod::Gouraud) {
#if SPAN_LOOPS_MASKED
        if (s.lutRows) {
            GouraudRunMasked(dst, n, r.i, r.di, s);
            return;
        }
#elif SPAN_LOOPS_SHUFFLE
        if (s.lutRows) {
            GouraudRunLut(dst, n, r.i, r.di, s);
            return;
        }
#endif
    } else if (SPAN_LOOPS_WIDE && F != FillMethod::TextureGouraud && n >= 8) {
#if SPAN_LOOPS_WIDE
        TexturedRunWide<F>(dst, n, r.u, r.du, r.v, r.dv, r.i, r.di, s);
        return;
#endif
    } else if (n >= 4) {
        TexturedRunSse2<F>(dst, n, r.u, r.du, r.v, r.dv, r.i, r.di, s);
        return;
    }
#endif
    InterpolatedRun<F>(dst, n, r.u, r.du, r.v, r.dv, r.i, r.di, s);
}

// Fills columns first .. last of one row in the flat colour.
template <FillMethod F>
__attribute__((always_inline)) inline void FillRow(unsigned char *row, int32_t first, int32_t last, int32_t,
                                                   int32_t, const Edges &, const Sources &s)
{
    FillColour(row + first, last - first + 1, s.colour);
}

// Prepares the Gouraud colour's entries for the trapezoid when its levels span at most 32
// rows of the table. The levels of its rows lie between its edges' first and last values,
// and every one of them is a level that the caller's table holds.
inline void PrepareLut(Sources &s, const Edges &e, int rows)
{
    s.lutRows = 0;
    if (rows <= 0)
        return;
    const int64_t last = rows - 1;
    const int64_t ends[4] = {e.li, e.ri, e.li + last * e.lis, e.ri + last * e.ris};
    int64_t low = ends[0], high = ends[0];
    for (int64_t value : ends) {
        low = value < low ? value : low;
        high = value > high ? value : high;
    }
    if (low < 0 || high > INT32_MAX)
        return;
    const int32_t first = static_cast<int32_t>(low >> 24),
                  span = static_cast<int32_t>(high >> 24) - first + 1;
    if (span > Sources::LUT_ROWS)
        return;
    const unsigned char *column = s.shade + s.colour + (first << 8);
    for (int32_t r = 0; r < span; r++)
        s.lut[r] = column[r << 8];
    s.lutRows = span;
    s.lutBase = static_cast<uint32_t>(first) << 24;
}

// Fewer rows than this and building the Gouraud table costs more than its look-ups save
// (in the plain loops, which save less a pixel with it, a few rows more).
constexpr int LUT_MIN_ROWS = 8;
constexpr int PLAIN_LUT_MIN_ROWS = 12;

template <FillMethod F, bool Clip>
__attribute__((always_inline)) inline void FillSpans(unsigned char *row, int rowInc, int colour, int rows)
{
    SpanParamBlock &p = SpanParams;
    Edges e;
    e.lx = p.leftX;
    e.rx = p.rightX;
    e.lxs = p.leftXStep;
    e.rxs = p.rightXStep;
    if constexpr (Textured(F)) {
        e.lu = p.leftU;
        e.ru = p.rightU;
        e.lus = p.leftUStep;
        e.rus = p.rightUStep;
        e.lv = p.leftV;
        e.rv = p.rightV;
        e.lvs = p.leftVStep;
        e.rvs = p.rightVStep;
    }
    if constexpr (Shaded(F)) {
        e.li = p.leftI;
        e.ri = p.rightI;
        e.lis = p.leftIStep;
        e.ris = p.rightIStep;
    }
    const int32_t clipLeft = p.clipLeft, clipRight = p.clipRight;
    Sources s;
    s.colour = colour;
    s.texels = p.texels;
    s.shade = p.shadeTable;
    s.shadeRow = p.shadeRow;
    s.lutRows = 0;
    // The trapezoid's table pays for itself from a few rows on; the short trapezoids of small
    // triangles go one look-up a pixel.
    if constexpr (F == FillMethod::Gouraud)
        if (rows >= (SPAN_LOOPS_SHUFFLE ? LUT_MIN_ROWS : PLAIN_LUT_MIN_ROWS))
            PrepareLut(s, e, rows);

    auto advance = [&e] { e.Step<F>(); };

    if constexpr (F == FillMethod::Flat) {
        for (; rows > 0; rows--) {
            int32_t xl = e.lx >> 16, xr = e.rx >> 16;
            int32_t count = xr - xl + 1;
            if (count > 0) {
                if constexpr (Clip) {
                    if (xl <= clipRight && xr >= clipLeft) {
                        int32_t skip = xl < clipLeft ? clipLeft - xl : 0;
                        int32_t last = xr < clipRight ? xr : clipRight;
                        FillRow<F>(row, xl + skip, last, skip, count, e, s);
                    }
                } else {
                    FillRow<F>(row, xl, xr, 0, count, e, s);
                }
            }
            advance();
            row += rowInc;
        }
    } else if (F == FillMethod::TextureGouraud && (!SPAN_LOOPS_MASKED || rows < 16)) {
        // Row by row: for the Gouraud texture, working the runs out a row ahead measures
        // slower outside the 512-bit build, and in it on the few rows of small triangles.
        for (; rows > 0; rows--) {
            const Run run = RowRun<F, Clip>(e, clipLeft, clipRight);
            advance();
            if (run.n > 0)
                DrawRun<F>(row + run.first, run, s);
            row += rowInc;
        }
    } else {
        // Each row's run is worked out before the previous row is drawn, so that its
        // divisions need not wait for the end of that row's pixel loop.
        Run next = RowRun<F, Clip>(e, clipLeft, clipRight);
        advance();
        for (; rows > 0; rows--) {
            const Run run = next;
            if (rows > 1) {
                next = RowRun<F, Clip>(e, clipLeft, clipRight);
                advance();
            }
            if (run.n > 0)
                DrawRun<F>(row + run.first, run, s);
            row += rowInc;
        }
    }

    p.leftX = e.lx;
    p.rightX = e.rx;
    if constexpr (Textured(F)) {
        p.leftU = e.lu;
        p.rightU = e.ru;
        p.leftV = e.lv;
        p.rightV = e.rv;
    }
    if constexpr (Shaded(F)) {
        p.leftI = e.li;
        p.rightI = e.ri;
    }
}

} // namespace
