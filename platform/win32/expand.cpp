#include "platform/win32/expand.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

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

// Byte permutes, or look-ups (of pairs once the table has come back). AVX2 has no build of
// its own: its gathers and byte shuffles, and 256-bit stores of the pairs, were no faster.
enum { EXPAND_LOOKUP, EXPAND_PERMUTE };

// The build the processor runs, lowered by GFX_SPAN_BUILD (the library's own choice of its
// loops' builds reads the same variable).
int ProcessorExpandBuild()
{
#if EXPAND_VECTORS
    if (!__builtin_cpu_supports("avx512f") || !__builtin_cpu_supports("avx512bw") ||
        !__builtin_cpu_supports("avx512vbmi"))
        return EXPAND_LOOKUP;
    const char *asked = std::getenv("GFX_SPAN_BUILD");
    return asked && (!std::strcmp(asked, "plain") || !std::strcmp(asked, "ssse3") || !std::strcmp(asked, "avx2"))
               ? EXPAND_LOOKUP
               : EXPAND_PERMUTE;
#else
    return EXPAND_LOOKUP;
#endif
}

// rows rows of count pixels: row r from src + r * srcStep into dst + r * dstStep, steps in
// bytes (either sign).
struct Rows {
    uint32_t *dst;
    ptrdiff_t dstStep;
    const uint8_t *src;
    ptrdiff_t srcStep;
    int count, rows;
    uint32_t *Out(int r) const { return reinterpret_cast<uint32_t *>(reinterpret_cast<char *>(dst) + r * dstStep); }
    const uint8_t *In(int r) const { return src + r * srcStep; }
};

void ExpandSingle(const Rows &b, const uint32_t *table)
{
    for (int r = 0; r < b.rows; r++) {
        uint32_t *dst = b.Out(r);
        const uint8_t *src = b.In(r);
        for (int i = 0; i < b.count; i++)
            dst[i] = table[src[i]];
    }
}

constexpr bool LITTLE_ENDIAN_BYTES = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// Pair k (bytes 2k, 2k + 1) of eight bytes loaded as a 64-bit value, read as the 16-bit
// value those bytes make.
inline unsigned PairKey(uint64_t bytes, int k)
{
    return static_cast<unsigned>(bytes >> (LITTLE_ENDIAN_BYTES ? 16 * k : 48 - 16 * k)) & 0xFFFF;
}

// Two pixel pairs: a 128-bit vector where the processor has vectors (every 64-bit x86 and
// ARM processor does), for 128-bit stores.
typedef uint64_t TwoPairs __attribute__((vector_size(16)));

// Sixteen pixels an iteration through eight pair look-ups. Sixteen indices the same as the
// sixteen before, as in a picture's plain background, store the pixels made for those again
// without looking up.
void ExpandPairs(const Rows &block, const uint64_t *pairs, const uint32_t *table)
{
    // lastA starts unlike the first indices, so that they are looked up.
    uint64_t lastA = 0, lastB = 0;
    if (block.count >= 16)
        std::memcpy(&lastA, block.In(0), sizeof lastA);
    lastA = ~lastA;
    TwoPairs v0{}, v1{}, v2{}, v3{};
    for (int r = 0; r < block.rows; r++) {
        uint32_t *dst = block.Out(r);
        const uint8_t *src = block.In(r);
        const int count = block.count;
        int i = 0;
        for (; i + 16 <= count; i += 16) {
            uint64_t a, b;
            std::memcpy(&a, src + i, sizeof a);
            std::memcpy(&b, src + i + 8, sizeof b);
            if (a != lastA || b != lastB) {
                v0 = TwoPairs{pairs[PairKey(a, 0)], pairs[PairKey(a, 1)]};
                v1 = TwoPairs{pairs[PairKey(a, 2)], pairs[PairKey(a, 3)]};
                v2 = TwoPairs{pairs[PairKey(b, 0)], pairs[PairKey(b, 1)]};
                v3 = TwoPairs{pairs[PairKey(b, 2)], pairs[PairKey(b, 3)]};
                lastA = a;
                lastB = b;
            }
            std::memcpy(dst + i, &v0, sizeof v0);
            std::memcpy(dst + i + 4, &v1, sizeof v1);
            std::memcpy(dst + i + 8, &v2, sizeof v2);
            std::memcpy(dst + i + 12, &v3, sizeof v3);
        }
        for (; i + 2 <= count; i += 2) {
            uint16_t key;
            std::memcpy(&key, src + i, sizeof key);
            std::memcpy(dst + i, &pairs[key], sizeof pairs[0]);
        }
        if (i < count)
            dst[i] = table[src[i]];
    }
}

#if EXPAND_VECTORS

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

PERMUTE_TARGET inline Channel LoadChannel(const uint8_t *c)
{
    return {_mm512_load_si512(c), _mm512_load_si512(c + 64), _mm512_load_si512(c + 128), _mm512_load_si512(c + 192)};
}

PERMUTE_TARGET inline __m512i Look(const Channel &c, __m512i index, __mmask64 high)
{
    __m512i low = _mm512_permutex2var_epi8(c.low0, index, c.low1);
    __m512i up = _mm512_permutex2var_epi8(c.high0, index, c.high1);
    return _mm512_mask_blend_epi8(high, low, up);
}

// The table's bytes as permute tables, and the orders that double 16 pixels into 32.
struct PermuteTables {
    Channel c0, c1, c2, c3;
    __m512i order, doubleLow, doubleHigh;
};

// (The zero-masked permutes here are plain ones: the compiler warns of the unmasked forms.)
// 64 pixels from 64 indices already in PIXEL_ORDER, each twice when Doubled; only the pixels
// of the store masks (one a 16-pixel store) when Masked. TopZero: the entries' top bytes are
// all 0 (colours as 0x00RRGGBB), which saves their look-ups.
template <bool Masked, bool Doubled, bool TopZero>
PERMUTE_TARGET inline void Expand64(uint32_t *dst, __m512i index, const PermuteTables &t, const __mmask16 *store)
{
    const __mmask64 high = _mm512_movepi8_mask(index);
    __m512i b0 = Look(t.c0, index, high), b1 = Look(t.c1, index, high), b2 = Look(t.c2, index, high);
    __m512i b3 = TopZero ? _mm512_setzero_si512() : Look(t.c3, index, high);
    __m512i w01lo = _mm512_unpacklo_epi8(b0, b1), w01hi = _mm512_unpackhi_epi8(b0, b1);
    __m512i w23lo = _mm512_unpacklo_epi8(b2, b3), w23hi = _mm512_unpackhi_epi8(b2, b3);
    const __m512i out[4] = {_mm512_unpacklo_epi16(w01lo, w23lo), _mm512_unpackhi_epi16(w01lo, w23lo),
                            _mm512_unpacklo_epi16(w01hi, w23hi), _mm512_unpackhi_epi16(w01hi, w23hi)};
    for (int j = 0; j < 4; j++) {
        if (Doubled) {
            const __m512i low = _mm512_maskz_permutexvar_epi32(0xFFFF, t.doubleLow, out[j]);
            const __m512i up = _mm512_maskz_permutexvar_epi32(0xFFFF, t.doubleHigh, out[j]);
            if (Masked) {
                _mm512_mask_storeu_epi32(dst + 32 * j, store[2 * j], low);
                _mm512_mask_storeu_epi32(dst + 32 * j + 16, store[2 * j + 1], up);
            } else {
                _mm512_storeu_si512(dst + 32 * j, low);
                _mm512_storeu_si512(dst + 32 * j + 16, up);
            }
        } else if (Masked) {
            _mm512_mask_storeu_epi32(dst + 16 * j, store[j], out[j]);
        } else {
            _mm512_storeu_si512(dst + 16 * j, out[j]);
        }
    }
}

// count pixels out a row, from count source pixels, or (count + 1) / 2 when Doubled.
template <bool Doubled, bool TopZero>
PERMUTE_TARGET void ExpandPermute(const Rows &block, const uint8_t *channels)
{
    alignas(64) static const uint32_t DOUBLE_ORDER[32] = {0,  0,  1,  1,  2,  2,  3,  3,  4,  4,  5,
                                                          5,  6,  6,  7,  7,  8,  8,  9,  9,  10, 10,
                                                          11, 11, 12, 12, 13, 13, 14, 14, 15, 15};
    const PermuteTables t{LoadChannel(channels),           LoadChannel(channels + 256),
                          LoadChannel(channels + 512),     LoadChannel(channels + 768),
                          _mm512_load_si512(PIXEL_ORDER),  _mm512_load_si512(DOUBLE_ORDER),
                          _mm512_load_si512(DOUBLE_ORDER + 16)};
    constexpr int OUT = Doubled ? 128 : 64;
    const int count = block.count, whole = count - count % OUT;
    // The last pixels of a row go under masks: nothing past the row is read or written.
    const unsigned rest = static_cast<unsigned>(count - whole), sources = Doubled ? (rest + 1) / 2 : rest;
    __mmask16 part[8];
    for (unsigned j = 0; j < 8; j++)
        part[j] = static_cast<__mmask16>(rest >= 16 * (j + 1) ? 0xFFFF
                                         : rest > 16 * j      ? _bzhi_u32(~0u, rest - 16 * j)
                                                              : 0);
    for (int r = 0; r < block.rows; r++) {
        uint32_t *dst = block.Out(r);
        const uint8_t *src = block.In(r);
        for (int i = 0; i < whole; i += OUT) {
            const __m512i bytes = _mm512_loadu_si512(src + (Doubled ? i / 2 : i));
            Expand64<false, Doubled, TopZero>(dst + i, _mm512_maskz_permutexvar_epi8(~0ull, t.order, bytes), t,
                                              nullptr);
        }
        if (rest) {
            const __m512i bytes =
                _mm512_maskz_loadu_epi8(_bzhi_u64(~0ull, sources), src + (Doubled ? whole / 2 : whole));
            Expand64<true, Doubled, TopZero>(dst + whole, _mm512_maskz_permutexvar_epi8(~0ull, t.order, bytes), t,
                                             part);
        }
    }
}

#endif

} // namespace

void IndexExpander::Load(const uint32_t table[256], int build)
{
    build_ = build;
    reused_ = false;
    pairsReady_ = false;
    std::memcpy(table_, table, sizeof table_);
    topZero_ = true;
    for (int i = 0; i < 256; i++) {
        topZero_ = topZero_ && table[i] >> 24 == 0;
        doubled_[i] = table[i] | uint64_t{table[i]} << 32;
        for (int b = 0; b < 4; b++)
            channels_[b * 256 + i] = static_cast<uint8_t>(table[i] >> (8 * b));
    }
}

void IndexExpander::MakePairs()
{
    if (!pairs_)
        pairs_.reset(new (std::nothrow) uint64_t[65536]);
    if (!pairs_)
        return; // without the memory, one look-up a pixel
    // Bytes a, b read as a 16-bit value and two pixels as a 64-bit one, in either byte order.
    constexpr bool little = LITTLE_ENDIAN_BYTES;
    uint64_t *pairs = pairs_.get();
    for (unsigned b = 0; b < 256; b++)
        for (unsigned a = 0; a < 256; a++)
            pairs[little ? a | b << 8 : a << 8 | b] = little ? table_[a] | uint64_t{table_[b]} << 32
                                                             : uint64_t{table_[a]} << 32 | table_[b];
    pairsReady_ = true;
}

const IndexExpander &IndexExpander::Of(const uint32_t table[256])
{
    // Two tables, so that a picture of other colours shown between frames does not cost the
    // frames' table its pairs; the one used longer ago makes way for a new one.
    thread_local IndexExpander kept[2];
    thread_local int recent = 0;
    const int build = ProcessorExpandBuild();
    for (int k : {recent, 1 - recent}) {
        IndexExpander &e = kept[k];
        if (build == e.build_ && std::memcmp(table, e.table_, sizeof e.table_) == 0) {
            recent = k;
            if (!e.reused_) {
                e.reused_ = true;
                if (build != EXPAND_PERMUTE)
                    e.MakePairs();
            }
            return e;
        }
    }
    recent = 1 - recent;
    kept[recent].Load(table, build);
    return kept[recent];
}

void IndexExpander::Expand(uint32_t *dst, const uint8_t *src, int count) const
{
    ExpandRows(dst, 0, src, 0, count, 1);
}

void IndexExpander::ExpandRows(uint32_t *dst, ptrdiff_t dstStep, const uint8_t *src, ptrdiff_t srcStep, int count,
                               int rows) const
{
    if (count <= 0 || rows <= 0)
        return;
    const Rows block{dst, dstStep, src, srcStep, count, rows};
#if EXPAND_VECTORS
    if (build_ == EXPAND_PERMUTE)
        return topZero_ ? ExpandPermute<false, true>(block, channels_) : ExpandPermute<false, false>(block, channels_);
#endif
    if (pairsReady_)
        return ExpandPairs(block, pairs_.get(), table_);
    ExpandSingle(block, table_);
}

void IndexExpander::ExpandDoubled(uint32_t *dst, const uint8_t *src, int count) const
{
    if (count <= 0)
        return;
#if EXPAND_VECTORS
    if (build_ == EXPAND_PERMUTE) {
        const Rows row{dst, 0, src, 0, count, 1};
        return topZero_ ? ExpandPermute<true, true>(row, channels_) : ExpandPermute<true, false>(row, channels_);
    }
#endif
    for (int k = 0; k < count / 2; k++)
        std::memcpy(dst + 2 * k, &doubled_[src[k]], sizeof doubled_[0]);
    if (count & 1)
        dst[count - 1] = table_[src[count / 2]];
}

} // namespace w32
