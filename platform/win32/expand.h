#pragma once
// Palette-index pixels to 32-bit colours through a table of 256 entries, as block transfers
// of 8-bit bitmaps into 32-bit surfaces make them: in 512-bit byte permutes or 256-bit
// gathers where the processor has them (GFX_SPAN_BUILD=plain|ssse3|avx2|avx512 picks a lower
// build, as for the library's loops), else one look-up per pixel.

#include <cstdint>

namespace w32
{

class IndexExpander
{
public:
    explicit IndexExpander(const uint32_t table[256]);
    // dst[i] = table[src[i]] for i = 0 ... count - 1.
    void Expand(uint32_t *dst, const uint8_t *src, int count) const;
    // dst[i] = table[src[i / 2]] for i = 0 ... count - 1: every pixel twice.
    void ExpandDoubled(uint32_t *dst, const uint8_t *src, int count) const;

private:
    uint32_t table_[256];
    // The table by byte of its entries (byte b of entry i at channels_[b * 256 + i]), for
    // the byte-permute build.
    alignas(64) uint8_t channels_[4 * 256];
    int build_;
};

} // namespace w32
