#include "platform/win32/expand.h"

#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define EXPAND_VECTORS 1
#else
#define EXPAND_VECTORS 0
#endif

namespace w32
{

namespace
{

enum { EXPAND_PLAIN, EXPAND_GATHER, EXPAND_PERMUTE };

// The build the processor runs, lowered by GFX_SPAN_BUILD (the library's own choice of its
// loops' builds reads the same variable).
int ProcessorExpandBuild()
{
#if EXPAND_VECTORS
    int best = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                       __builtin_cpu_supports("avx512vbmi")
                   ? EXPAND_PERMUTE
               : __builtin_cpu_supports("avx2") ? EXPAND_GATHER
                                                : EXPAND_PLAIN;
    if (const char *asked = std::getenv("GFX_SPAN_BUILD")) {
        if (!std::strcmp(asked, "plain") || !std::strcmp(asked, "ssse3"))
            best = EXPAND_PLAIN;
        else if (!std::strcmp(asked, "avx2") && best > EXPAND_GATHER)
            best = EXPAND_GATHER;
    }
    return best;
#else
    return EXPAND_PLAIN;
#endif
}

void ExpandPlain(uint32_t *dst, const uint8_t *src, int count, const uint32_t *table)
{
    for (int i = 0; i < count; i++)
        dst[i] = table[src[i]];
}

#if EXPAND_VECTORS

__attribute__((target("avx2"))) void ExpandGather(uint32_t *dst, const uint8_t *src, int count,
                                                 const uint32_t *table)
{
    const int *t = reinterpret_cast<const int *>(table);
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
        __m256i a = _mm256_i32gather_epi32(t, _mm256_cvtepu8_epi32(bytes), 4);
        __m256i b = _mm256_i32gather_epi32(t, _mm256_cvtepu8_epi32(_mm_srli_si128(bytes, 8)), 4);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + i), a);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + i + 8), b);
    }
    ExpandPlain(dst + i, src + i, count - i, table);
}

#define PERMUTE_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi,bmi2")))

// Byte p of the order that, after the byte and word interleaves below (which work within
// 128-bit lanes), leaves pixels 16 j ... 16 j + 15 in output vector j: position
// 16 L + 4 j + k takes pixel 16 j + 4 L + k.
alignas(64) const uint8_t PIXEL_ORDER[64] = {
    0,  1,  2,  3,  16, 17, 18, 19, 32, 33, 34, 35, 48, 49, 50, 51, 4,  5,  6,  7,  20, 21,
    22, 23, 36, 37, 38, 39, 52, 53, 54, 55, 8,  9,  10, 11, 24, 25, 26, 27, 40, 41, 42, 43,
    56, 57, 58, 59, 12, 13, 14, 15, 28, 29, 30, 31, 44, 45, 46, 47, 60, 61, 62, 63};

struct Channel {
    __m512i low0, low1, high0, high1; // entries 0-63, 64-127, 128-191, 192-255 of one byte
};

PERMUTE_TARGET inline __m512i Look(const Channel &c, __m512i index, __mmask64 high)
{
    __m512i low = _mm512_permutex2var_epi8(c.low0, index, c.low1);
    __m512i up = _mm512_permutex2var_epi8(c.high0, index, c.high1);
    return _mm512_mask_blend_epi8(high, low, up);
}

// 64 pixels from 64 indices already in PIXEL_ORDER; only the pixels of the store masks when
// Masked.
template <bool Masked>
PERMUTE_TARGET inline void Expand64(uint32_t *dst, __m512i index, const Channel ch[4], const __mmask16 *store)
{
    const __mmask64 high = _mm512_movepi8_mask(index);
    __m512i b0 = Look(ch[0], index, high), b1 = Look(ch[1], index, high);
    __m512i b2 = Look(ch[2], index, high), b3 = Look(ch[3], index, high);
    __m512i w01lo = _mm512_unpacklo_epi8(b0, b1), w01hi = _mm512_unpackhi_epi8(b0, b1);
    __m512i w23lo = _mm512_unpacklo_epi8(b2, b3), w23hi = _mm512_unpackhi_epi8(b2, b3);
    const __m512i out[4] = {_mm512_unpacklo_epi16(w01lo, w23lo), _mm512_unpackhi_epi16(w01lo, w23lo),
                            _mm512_unpacklo_epi16(w01hi, w23hi), _mm512_unpackhi_epi16(w01hi, w23hi)};
    for (int j = 0; j < 4; j++)
        if (Masked)
            _mm512_mask_storeu_epi32(dst + 16 * j, store[j], out[j]);
        else
            _mm512_storeu_si512(dst + 16 * j, out[j]);
}

PERMUTE_TARGET void LoadChannels(const uint8_t *channels, Channel ch[4])
{
    for (int b = 0; b < 4; b++) {
        const uint8_t *c = channels + 256 * b;
        ch[b] = Channel{_mm512_load_si512(c), _mm512_load_si512(c + 64), _mm512_load_si512(c + 128),
                        _mm512_load_si512(c + 192)};
    }
}

PERMUTE_TARGET void ExpandPermute(uint32_t *dst, const uint8_t *src, int count, const uint8_t *channels)
{
    Channel ch[4];
    LoadChannels(channels, ch);
    const __m512i order = _mm512_load_si512(PIXEL_ORDER);
    int i = 0;
    for (; i + 64 <= count; i += 64)
        Expand64<false>(dst + i, _mm512_maskz_permutexvar_epi8(~0ull, order, _mm512_loadu_si512(src + i)), ch,
                        nullptr);
    if (i < count) {
        // The last pixels under masks: nothing past the row is read or written.
        const unsigned rest = static_cast<unsigned>(count - i);
        __mmask16 part[4];
        for (unsigned j = 0; j < 4; j++)
            part[j] = static_cast<__mmask16>(rest >= 16 * (j + 1) ? 0xFFFF
                                             : rest > 16 * j      ? _bzhi_u32(~0u, rest - 16 * j)
                                                                  : 0);
        __m512i bytes = _mm512_maskz_loadu_epi8(_bzhi_u64(~0ull, rest), src + i);
        Expand64<true>(dst + i, _mm512_maskz_permutexvar_epi8(~0ull, order, bytes), ch, part);
    }
}

#endif

} // namespace

IndexExpander::IndexExpander(const uint32_t table[256]) : build_(ProcessorExpandBuild())
{
    std::memcpy(table_, table, sizeof table_);
    for (int i = 0; i < 256; i++)
        for (int b = 0; b < 4; b++)
            channels_[b * 256 + i] = static_cast<uint8_t>(table[i] >> (8 * b));
}

void IndexExpander::Expand(uint32_t *dst, const uint8_t *src, int count) const
{
    if (count <= 0)
        return;
#if EXPAND_VECTORS
    if (build_ == EXPAND_PERMUTE)
        return ExpandPermute(dst, src, count, channels_);
    if (build_ == EXPAND_GATHER)
        return ExpandGather(dst, src, count, table_);
#endif
    ExpandPlain(dst, src, count, table_);
}

void IndexExpander::ExpandDoubled(uint32_t *dst, const uint8_t *src, int count) const
{
    // Through a row piece of single pixels, then each one twice (a loop the compiler vectorises).
    uint32_t single[256];
    for (int i = 0; i < count; i += 512) {
        const int n = count - i < 512 ? count - i : 512, pixels = (n + 1) / 2;
        Expand(single, src + i / 2, pixels);
        uint32_t *out = dst + i;
        for (int k = 0; k < n / 2; k++)
            out[2 * k] = out[2 * k + 1] = single[k];
        if (n & 1)
            out[n - 1] = single[pixels - 1];
    }
}

} // namespace w32
