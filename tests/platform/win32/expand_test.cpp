// Palette-index expansion into 32-bit pixels: every build the processor runs gives the
// table's entries, at every length around the vector widths and at every alignment, through
// a table's first use and the later ones (which go through its pair table), with tables
// changing between calls; nothing is read or written past the row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/win32/expand.h"

namespace
{

TEST(IndexExpander, EveryBuildLooksEachPixelUpAsTablesChange)
{
    std::vector<uint8_t> src(704);
    for (size_t i = 0; i < src.size(); i++)
        src[i] = static_cast<uint8_t>(i * 167 + (i >> 3));
    const char *saved = std::getenv("GFX_SPAN_BUILD");
    for (const char *build : {"plain", "avx2", "avx512"}) {
        setenv("GFX_SPAN_BUILD", build, 1);
        // Tables a, b and c in turn, in one array rewritten between calls: a table's second
        // use builds its pairs, b does not take a's place, and c pushes out a, the older one.
        // b's colours are 0x00RRGGBB (their top bytes need no look-up), a's and c's not.
        for (int seed : {1, 1, 2, 1, 2, 3, 1, 1}) {
            uint32_t table[256];
            for (uint32_t i = 0; i < 256; i++) {
                table[i] = (i * 0x01030507u ^ 0xA5000000u) + seed * 0x00102030u; // every byte differs
                if (seed == 2)
                    table[i] &= 0xFFFFFF;
            }
            const w32::IndexExpander &expander = w32::IndexExpander::Of(table);
            for (int count = 1; count <= 700; count += count < 140 ? 1 : 61) {
                for (int offset = 0; offset < 4; offset++) {
                    // The source exactly as long as the row, so that a read past it is caught.
                    const std::vector<uint8_t> in(src.begin(), src.begin() + offset + count);
                    std::vector<uint32_t> out(offset + count + 16, 0xEEEEEEEEu), expected = out;
                    for (int i = 0; i < count; i++)
                        expected[offset + i] = table[in[offset + i]];
                    expander.Expand(out.data() + offset, in.data() + offset, count);
                    ASSERT_EQ(out, expected) << build << ", table " << seed << ", " << count << " pixels at " << offset;

                    std::vector<uint32_t> twice(offset + count + 16, 0xEEEEEEEEu), doubled = twice;
                    for (int i = 0; i < count; i++)
                        doubled[offset + i] = table[in[offset + i / 2]];
                    expander.ExpandDoubled(twice.data() + offset, in.data() + offset, count);
                    ASSERT_EQ(twice, doubled) << build << " doubled, table " << seed << ", " << count
                                              << " pixels at " << offset;
                }
            }
        }
    }
    if (saved)
        setenv("GFX_SPAN_BUILD", saved, 1);
    else
        unsetenv("GFX_SPAN_BUILD");
}

} // namespace
