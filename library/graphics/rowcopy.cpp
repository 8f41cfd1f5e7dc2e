#include "graphics/rowcopy.h"

#include <cstdint>
#include <cstring>

void CopyRowTransparent(unsigned char *dst, const unsigned char *src, int count, unsigned char key)
{
    // Always storing (the old byte where the source is transparent) lets the compiler vectorise.
    for (int i = 0; i < count; ++i) {
        unsigned char s = src[i];
        dst[i] = s != key ? s : dst[i];
    }
}

void ScaleRow(unsigned char *dst, const unsigned char *src, int count, unsigned start, int step)
{
    if (count <= 0)
        return;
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
