#include "graphics/rowcopy.h"

#include <cstdint>
#include <cstring>

#include "graphics/builds.h"
#include "graphics/rowcopy_builds.h"

namespace
{

void TransparentPlain(unsigned char *dst, const unsigned char *src, int count, unsigned char key)
{
    // Always storing (the old byte where the source is transparent) lets the compiler vectorise.
    for (int i = 0; i < count; ++i) {
        unsigned char s = src[i];
        dst[i] = s != key ? s : dst[i];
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

void SwapPlain(unsigned char *a, unsigned char *b, int count)
{
    // Through registers, 64 bytes of each row at a time.
    int at = 0;
    for (; at + 64 <= count; at += 64) {
        unsigned char x[64], y[64];
        std::memcpy(x, a + at, 64);
        std::memcpy(y, b + at, 64);
        std::memcpy(a + at, y, 64);
        std::memcpy(b + at, x, 64);
    }
    for (; at < count; at++) {
        const unsigned char t = a[at];
        a[at] = b[at];
        b[at] = t;
    }
}

void CopyPlain(unsigned char *dst, const unsigned char *src, int count)
{
    std::memcpy(dst, src, static_cast<size_t>(count));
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
    if (count <= 0)
        return;
    if (Overlap(dst, count, src, count)) {
        for (int i = 0; i < count; ++i)
            if (src[i] != key)
                dst[i] = src[i];
        return;
    }
    Copies().transparent(dst, src, count, key);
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

void CopyRow(unsigned char *dst, const unsigned char *src, int count)
{
    if (count > 0)
        Copies().copy(dst, src, count);
}
