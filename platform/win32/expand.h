#pragma once
// Palette-index pixels to 32-bit colours through a table of 256 entries, as block transfers
// of 8-bit bitmaps into 32-bit surfaces make them. Where the processor has 512-bit byte
// permutes they look the pixels up; elsewhere (AVX2, plain) a table of every pair of indices
// gives two pixels a look-up, built once a table has come back, since building it costs
// about as much as a few transfers. GFX_SPAN_BUILD=plain|ssse3|avx2|avx512 picks a lower
// build, as for the library's loops.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace w32
{

class IndexExpander
{
public:
    // The expander of this table, kept for the calling thread from call to call: the same
    // table again (under the same build) finds it ready, and its pair table is built on
    // that second use. The reference holds until the thread's next call with a new table.
    static const IndexExpander &Of(const uint32_t table[256]);

    // dst[i] = table[src[i]] for i = 0 ... count - 1.
    void Expand(uint32_t *dst, const uint8_t *src, int count) const;
    // Expand for rows rows: row r from src + r * srcStep into dst + r * dstStep (steps in
    // bytes, of either sign).
    void ExpandRows(uint32_t *dst, ptrdiff_t dstStep, const uint8_t *src, ptrdiff_t srcStep, int count,
                    int rows) const;
    // dst[i] = table[src[i / 2]] for i = 0 ... count - 1: every pixel twice.
    void ExpandDoubled(uint32_t *dst, const uint8_t *src, int count) const;

private:
    void Load(const uint32_t table[256], int build);
    void MakePairs();

    uint32_t table_[256];
    uint64_t doubled_[256]; // each entry twice, as two pixels lie in memory
    // The table by byte of its entries (byte b of entry i at channels_[b * 256 + i]), for
    // the byte-permute build.
    alignas(64) uint8_t channels_[4 * 256];
    // Pixels of index pair (a, b) at the 16-bit value that bytes a, b read as; empty until made.
    std::unique_ptr<uint64_t[]> pairs_;
    bool pairsReady_ = false;
    bool topZero_ = true; // every entry's top byte is 0
    bool reused_ = false; // asked for again since it was loaded: worth its pair table
    int build_ = -1;
};

} // namespace w32
