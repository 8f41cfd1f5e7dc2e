// Palette-index expansion into 32-bit pixels: every build the processor runs gives the
// table's entries, at every length around the vector widths, and writes nothing past the row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/win32/expand.h"

namespace
{

TEST(IndexExpander, EveryBuildLooksEachPixelUp)
{
    uint32_t table[256];
    for (uint32_t i = 0; i < 256; i++)
        table[i] = i * 0x01030507u ^ 0xA5000000u; // every byte of every entry differs
    std::vector<uint8_t> src(700);
    for (size_t i = 0; i < src.size(); i++)
        src[i] = static_cast<uint8_t>(i * 167 + (i >> 3));
    const char *saved = std::getenv("GFX_SPAN_BUILD");
    for (const char *build : {"plain", "avx2", "avx512"}) {
        setenv("GFX_SPAN_BUILD", build, 1);
        const w32::IndexExpander expander(table);
        for (int count = 1; count <= 700; count += count < 140 ? 1 : 61) {
            std::vector<uint32_t> out(count + 16, 0xEEEEEEEEu), expected = out;
            for (int i = 0; i < count; i++)
                expected[i] = table[src[i]];
            expander.Expand(out.data(), src.data(), count);
            ASSERT_EQ(out, expected) << build << ", " << count << " pixels";

            std::vector<uint32_t> twice(count + 16, 0xEEEEEEEEu), doubled = twice;
            for (int i = 0; i < count; i++)
                doubled[i] = table[src[i / 2]];
            expander.ExpandDoubled(twice.data(), src.data(), count);
            ASSERT_EQ(twice, doubled) << build << " doubled, " << count << " pixels";
        }
    }
    if (saved)
        setenv("GFX_SPAN_BUILD", saved, 1);
    else
        unsetenv("GFX_SPAN_BUILD");
}

} // namespace
