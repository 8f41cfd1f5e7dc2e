// The row copies in 256-bit vectors and in 512-bit vectors with masked byte stores, for
// processors that run them (rowcopy.cpp asks ProcessorBuild).

#include "graphics/rowcopy_builds.h"

#include <cstring>

#if defined(__SSE2__) && !defined(SPANS_PLAIN)
#include <immintrin.h>

#define WIDE_TARGET __attribute__((target("avx2")))
#define MASKED_TARGET __attribute__((target("avx2,bmi2,avx512f,avx512bw,avx512vl,avx512vbmi")))

namespace
{

WIDE_TARGET inline __m256i Load(const unsigned char *p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}

WIDE_TARGET inline void Store(unsigned char *p, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), v);
}

WIDE_TARGET void TransparentWide(unsigned char *dst, const unsigned char *src, int count, unsigned char key)
{
    const __m256i k = _mm256_set1_epi8(static_cast<char>(key));
    int i = 0;
    for (; i + 64 <= count; i += 64) {
        // Two vectors a test: a block without transparent bytes is stored as it is.
        __m256i a = Load(src + i), b = Load(src + i + 32);
        __m256i clearA = _mm256_cmpeq_epi8(a, k), clearB = _mm256_cmpeq_epi8(b, k);
        __m256i clear = _mm256_or_si256(clearA, clearB);
        if (!_mm256_testz_si256(clear, clear)) {
            a = _mm256_blendv_epi8(a, Load(dst + i), clearA);
            b = _mm256_blendv_epi8(b, Load(dst + i + 32), clearB);
        }
        Store(dst + i, a);
        Store(dst + i + 32, b);
    }
    for (; i + 32 <= count; i += 32) {
        __m256i s = Load(src + i);
        Store(dst + i, _mm256_blendv_epi8(s, Load(dst + i), _mm256_cmpeq_epi8(s, k)));
    }
    for (; i < count; ++i)
        if (src[i] != key)
            dst[i] = src[i];
}

WIDE_TARGET void DoubledWide(unsigned char *dst, const unsigned char *src, int count)
{
    int k = 0;
    for (; k + 64 <= count; k += 64, src += 32) {
        // Quarters 0 2 1 3, so that each lane's low and high halves unpack to consecutive bytes.
        __m256i s = _mm256_permute4x64_epi64(Load(src), 0xD8);
        Store(dst + k, _mm256_unpacklo_epi8(s, s));
        Store(dst + k + 32, _mm256_unpackhi_epi8(s, s));
    }
    for (int j = 0; k < count; ++k, j ^= 1) {
        dst[k] = *src;
        src += j;
    }
}

WIDE_TARGET void SwapWide(unsigned char *a, unsigned char *b, int count)
{
    int i = 0;
    for (; i + 64 <= count; i += 64) {
        __m256i a0 = Load(a + i), a1 = Load(a + i + 32), b0 = Load(b + i), b1 = Load(b + i + 32);
        Store(a + i, b0);
        Store(a + i + 32, b1);
        Store(b + i, a0);
        Store(b + i + 32, a1);
    }
    for (; i < count; ++i) {
        const unsigned char t = a[i];
        a[i] = b[i];
        b[i] = t;
    }
}

WIDE_TARGET void CopyWide(unsigned char *dst, long dstPitch, const unsigned char *src, long srcPitch, int width,
                          int rows)
{
    for (int row = 0; row < rows; ++row, dst += dstPitch, src += srcPitch) {
        int i = 0;
        for (; i + 128 <= width; i += 128) {
            __m256i a = Load(src + i), b = Load(src + i + 32), c = Load(src + i + 64), d = Load(src + i + 96);
            Store(dst + i, a);
            Store(dst + i + 32, b);
            Store(dst + i + 64, c);
            Store(dst + i + 96, d);
        }
        for (; i + 32 <= width; i += 32)
            Store(dst + i, Load(src + i));
        if (i < width)
            std::memcpy(dst + i, src + i, static_cast<size_t>(width - i));
    }
}

// Fills: the C library's memset, which uses the widest stores the processor has.
const RowCopies Wide = {TransparentWide, DoubledWide, FillRowsBySet, SwapWide, CopyWide};

MASKED_TARGET void TransparentMasked(unsigned char *dst, const unsigned char *src, int count, unsigned char key)
{
    const __m512i k = _mm512_set1_epi8(static_cast<char>(key));
    int i = 0;
    for (; i + 64 <= count; i += 64) {
        __m512i s = _mm512_loadu_si512(src + i);
        _mm512_mask_storeu_epi8(dst + i, _mm512_cmpneq_epi8_mask(s, k), s);
    }
    if (i < count) {
        // The last bytes under a mask: nothing past the row is read or written.
        __mmask64 rest = _bzhi_u64(~0ull, static_cast<unsigned>(count - i));
        __m512i s = _mm512_maskz_loadu_epi8(rest, src + i);
        _mm512_mask_storeu_epi8(dst + i, _mm512_mask_cmpneq_epi8_mask(rest, s, k), s);
    }
}

MASKED_TARGET void DoubledMasked(unsigned char *dst, const unsigned char *src, int count)
{
    // Byte k of each half takes source byte k / 2 of its 32 (maskz: the plain permute warns
    // of an undefined operand in this compiler's header).
    alignas(64) static const unsigned char pick[64] = {
        0,  0,  1,  1,  2,  2,  3,  3,  4,  4,  5,  5,  6,  6,  7,  7,  8,  8,  9,  9,  10, 10,
        11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 17, 17, 18, 18, 19, 19, 20, 20, 21, 21,
        22, 22, 23, 23, 24, 24, 25, 25, 26, 26, 27, 27, 28, 28, 29, 29, 30, 30, 31, 31};
    const __m512i low = _mm512_load_si512(pick);
    const __m512i high = _mm512_add_epi8(low, _mm512_set1_epi8(32));
    int k = 0;
    for (; k + 128 <= count; k += 128, src += 64) {
        __m512i s = _mm512_loadu_si512(src);
        _mm512_storeu_si512(dst + k, _mm512_maskz_permutexvar_epi8(~0ull, low, s));
        _mm512_storeu_si512(dst + k + 64, _mm512_maskz_permutexvar_epi8(~0ull, high, s));
    }
    while (k < count) {
        // Up to 64 bytes from the next 32 source bytes, under a mask at the row's end.
        unsigned n = static_cast<unsigned>(count - k < 64 ? count - k : 64);
        __m512i s = _mm512_maskz_loadu_epi8(_bzhi_u64(~0ull, (n + 1) / 2), src);
        _mm512_mask_storeu_epi8(dst + k, _bzhi_u64(~0ull, n), _mm512_maskz_permutexvar_epi8(~0ull, low, s));
        k += static_cast<int>(n);
        src += 32;
    }
}

MASKED_TARGET void FillMasked(unsigned char *dst, long pitch, int width, int rows, unsigned char colour)
{
    const __m512i c = _mm512_set1_epi8(static_cast<char>(colour));
    const __mmask64 rest = _bzhi_u64(~0ull, static_cast<unsigned>(width % 64));
    for (int row = 0; row < rows; ++row, dst += pitch) {
        int i = 0;
        for (; i + 256 <= width; i += 256) {
            _mm512_storeu_si512(dst + i, c);
            _mm512_storeu_si512(dst + i + 64, c);
            _mm512_storeu_si512(dst + i + 128, c);
            _mm512_storeu_si512(dst + i + 192, c);
        }
        for (; i + 64 <= width; i += 64)
            _mm512_storeu_si512(dst + i, c);
        if (rest)
            _mm512_mask_storeu_epi8(dst + i, rest, c);
    }
}

MASKED_TARGET void SwapMasked(unsigned char *a, unsigned char *b, int count)
{
    int i = 0;
    for (; i + 128 <= count; i += 128) {
        __m512i a0 = _mm512_loadu_si512(a + i), a1 = _mm512_loadu_si512(a + i + 64);
        __m512i b0 = _mm512_loadu_si512(b + i), b1 = _mm512_loadu_si512(b + i + 64);
        _mm512_storeu_si512(a + i, b0);
        _mm512_storeu_si512(a + i + 64, b1);
        _mm512_storeu_si512(b + i, a0);
        _mm512_storeu_si512(b + i + 64, a1);
    }
    while (i < count) {
        // Up to 64 bytes under a mask at the rows' end.
        const __mmask64 m = _bzhi_u64(~0ull, static_cast<unsigned>(count - i < 64 ? count - i : 64));
        __m512i x = _mm512_maskz_loadu_epi8(m, a + i), y = _mm512_maskz_loadu_epi8(m, b + i);
        _mm512_mask_storeu_epi8(a + i, m, y);
        _mm512_mask_storeu_epi8(b + i, m, x);
        i += 64;
    }
}

MASKED_TARGET void CopyMasked(unsigned char *dst, long dstPitch, const unsigned char *src, long srcPitch, int width,
                              int rows)
{
    const __mmask64 rest = _bzhi_u64(~0ull, static_cast<unsigned>(width % 64));
    for (int row = 0; row < rows; ++row, dst += dstPitch, src += srcPitch) {
        int i = 0;
        for (; i + 256 <= width; i += 256) {
            __m512i a = _mm512_loadu_si512(src + i), b = _mm512_loadu_si512(src + i + 64);
            __m512i c = _mm512_loadu_si512(src + i + 128), d = _mm512_loadu_si512(src + i + 192);
            _mm512_storeu_si512(dst + i, a);
            _mm512_storeu_si512(dst + i + 64, b);
            _mm512_storeu_si512(dst + i + 128, c);
            _mm512_storeu_si512(dst + i + 192, d);
        }
        for (; i + 64 <= width; i += 64)
            _mm512_storeu_si512(dst + i, _mm512_loadu_si512(src + i));
        if (rest)
            _mm512_mask_storeu_epi8(dst + i, rest, _mm512_maskz_loadu_epi8(rest, src + i));
    }
}

const RowCopies Masked = {TransparentMasked, DoubledMasked, FillMasked, SwapMasked, CopyMasked};

} // namespace

const RowCopies *const WideRowCopies = &Wide;
const RowCopies *const MaskedRowCopies = &Masked;

#else

const RowCopies *const WideRowCopies = nullptr;
const RowCopies *const MaskedRowCopies = nullptr;

#endif
