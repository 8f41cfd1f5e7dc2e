#include "graphics/rowcopy.h"

#include <cstdint>
#include <cstring>

#include "graphics/builds.h"
#include "graphics/rowcopy_builds.h"

namespace
{

// Sixteen bytes as one value of the compiler's portable vectors: its own vector instructions
// where the target has them, pairs of words where it has none.
typedef unsigned char Bytes16 __attribute__((vector_size(16)));
typedef uint64_t Words2 __attribute__((vector_size(16)));

inline Bytes16 Load16(const unsigned char *p)
{
    Bytes16 v;
    std::memcpy(&v, p, 16);
    return v;
}

inline void Store16(unsigned char *p, Bytes16 v)
{
    std::memcpy(p, &v, 16);
}

// The source where it is not the key, the old destination where it is.
inline Bytes16 Blend(Bytes16 source, Bytes16 old, Bytes16 clear)
{
    return (source & ~clear) | (old & clear);
}

// A block of Vectors x 16 bytes: stored whole, without reading the destination, when no byte
// is the key; otherwise the old byte is kept wherever the key is.
template <int Vectors>
inline void TransparentBlock(unsigned char *dst, const unsigned char *src, Bytes16 keys)
{
    Bytes16 v[Vectors], clear[Vectors], any = {};
    for (int k = 0; k < Vectors; k++) {
        v[k] = Load16(src + 16 * k);
        clear[k] = reinterpret_cast<Bytes16>(v[k] == keys);
        any |= clear[k];
    }
    const Words2 words = reinterpret_cast<Words2>(any);
    if (words[0] | words[1])
        for (int k = 0; k < Vectors; k++)
            v[k] = Blend(v[k], Load16(dst + 16 * k), clear[k]);
    for (int k = 0; k < Vectors; k++)
        Store16(dst + 16 * k, v[k]);
}

void TransparentPlain(unsigned char *dst, const unsigned char *src, int count, unsigned char key)
{
    // Blocks of 64 bytes (all that the vector registers of some targets hold at once), then
    // one each of 32 and 16 as they fit; the last bytes as the final sixteen, overlapping the
    // ones before: copying a byte twice leaves it as once.
    const Bytes16 keys = Bytes16{} + key;
    int i = 0;
    for (; i + 64 <= count; i += 64)
        TransparentBlock<4>(dst + i, src + i, keys);
    if (i + 32 <= count) {
        TransparentBlock<2>(dst + i, src + i, keys);
        i += 32;
    }
    if (i + 16 <= count) {
        TransparentBlock<1>(dst + i, src + i, keys);
        i += 16;
    }
    if (i < count) {
        if (count >= 16) {
            TransparentBlock<1>(dst + count - 16, src + count - 16, keys);
            return;
        }
        for (; i < count; ++i)
            dst[i] = src[i] != key ? src[i] : dst[i];
    }
}

void DoubledPlain(unsigned char *__restrict dst, const unsigned char *__restrict src, int count)
{
    int k = 0;
    for (; k + 2 <= count; k += 2, ++src)
        dst[k] = dst[k + 1] = *src;
    if (k < count)
        dst[k] = *src;
}

void SwapPlain(unsigned char *__restrict a, unsigned char *__restrict b, int count)
{
    // Written byte by byte for the compiler to vectorise (this file is built at -O3).
    for (int i = 0; i < count; ++i) {
        const unsigned char t = a[i];
        a[i] = b[i];
        b[i] = t;
    }
}

void CopyPlain(unsigned char *dst, long dstPitch, const unsigned char *src, long srcPitch, int width, int rows)
{
    for (int row = 0; row < rows; ++row, dst += dstPitch, src += srcPitch)
        std::memcpy(dst, src, static_cast<size_t>(width));
}

} // namespace

void FillRowsBySet(unsigned char *dst, long pitch, int width, int rows, unsigned char colour)
{
    for (int row = 0; row < rows; ++row, dst += pitch)
        std::memset(dst, colour, static_cast<size_t>(width));
}

const RowCopies PlainRowCopies = {TransparentPlain, DoubledPlain, FillRowsBySet, SwapPlain, CopyPlain};

namespace
{

// The copies of the best build the processor runs.
const RowCopies &Copies()
{
    static const RowCopies *const copies = [] {
        const int build = ProcessorBuild();
        if (build >= BUILD_MASKED && MaskedRowCopies)
            return MaskedRowCopies;
        if (build >= BUILD_WIDE && WideRowCopies)
            return WideRowCopies;
        return &PlainRowCopies;
    }();
    return *copies;
}

// Rows that share a byte are copied byte by byte, in order, as the plain loops below state it.
bool Overlap(const unsigned char *dst, int dstBytes, const unsigned char *src, int srcBytes)
{
    return dst < src + srcBytes && src < dst + dstBytes;
}

} // namespace

void CopyRowTransparent(unsigned char *dst, const unsigned char *src, int count, unsigned char key)
{
    CopyRowsTransparent(dst, 0, src, 0, count, 1, key);
}

void CopyRowsTransparent(unsigned char *dst, long dstPitch, const unsigned char *src, long srcPitch, int count,
                         int rows, unsigned char key)
{
    if (count <= 0 || rows <= 0)
        return;
    const auto copy = Copies().transparent;
    for (int row = 0; row < rows; row++) {
        if (Overlap(dst, count, src, count)) {
            for (int i = 0; i < count; ++i)
                if (src[i] != key)
                    dst[i] = src[i];
        } else {
            copy(dst, src, count, key);
        }
        if (row + 1 < rows) {
            dst += dstPitch;
            src += srcPitch;
        }
    }
}

void ScaleRow(unsigned char *dst, const unsigned char *src, int count, unsigned start, int step)
{
    if (count <= 0)
        return;
    if (step == 0x8000 && start < 0x10000 && !Overlap(dst, count, src, count / 2 + 1)) {
        // Every source byte twice: byte k >= 1 is src[(k + start / 32768) / 2], and byte 0 is
        // src[0] either way, so a start in the second half only moves the doubling on a byte.
        if (start >= 0x8000) {
            dst[0] = src[0];
            if (count > 1)
                Copies().doubled(dst + 1, src + 1, count - 1);
        } else {
            Copies().doubled(dst, src, count);
        }
        return;
    }
    dst[0] = src[0];
    if (start == 0 && step == 0x10000) {
        std::memcpy(dst + 1, src + 1, static_cast<size_t>(count - 1));
        return;
    }
    uint32_t acc = start;
    const uint32_t inc = static_cast<uint32_t>(step);
    for (int k = 1; k < count; ++k) {
        acc += inc;
        dst[k] = src[acc >> 16];
    }
}

void FillRows(unsigned char *dst, long pitch, int width, int rows, unsigned char colour)
{
    if (width <= 0 || rows <= 0)
        return;
    // Rows that follow each other without a gap are one run: one fill, no loop per row.
    if (pitch == width && int64_t{width} * rows <= INT32_MAX) {
        width *= rows;
        rows = 1;
    }
    Copies().fill(dst, pitch, width, rows, colour);
}

void SwapRows(unsigned char *a, unsigned char *b, int count)
{
    if (count > 0)
        Copies().swap(a, b, count);
}

void CopyRows(unsigned char *dst, long dstPitch, const unsigned char *src, long srcPitch, int width, int rows)
{
    if (width > 0 && rows > 0)
        Copies().copy(dst, dstPitch, src, srcPitch, width, rows);
}
