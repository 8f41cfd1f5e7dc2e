#include <gtest/gtest.h>

#include <vector>

#include "drivers/dos/screenblit.h"
#include "graphics/rowcopy.h"

namespace
{

TEST(CopyRowTransparent, KeepsDestinationUnderKeyBytes)
{
    struct Case {
        std::vector<unsigned char> src, dst, expected;
        unsigned char key;
    };
    const Case cases[] = {
        {{1, 0, 2}, {9, 9, 9}, {1, 9, 2}, 0},
        {{7, 7, 7, 7}, {1, 2, 3, 4}, {1, 2, 3, 4}, 7}, // all transparent
        {{0, 5, 255}, {9, 9, 9}, {0, 5, 9}, 255},
        {{3}, {9}, {3}, 4},
    };
    for (const Case &c : cases) {
        std::vector<unsigned char> dst = c.dst;
        CopyRowTransparent(dst.data(), c.src.data(), static_cast<int>(c.src.size()), c.key);
        EXPECT_EQ(dst, c.expected);
    }
}

TEST(CopyRowTransparent, LongRowTouchesOnlyCountBytes)
{
    // Long enough for any vectorised body plus a remainder; the guard bytes must survive.
    const int count = 1000 + 7;
    std::vector<unsigned char> src(count), dst(count + 16, 0xEE), expected(count + 16, 0xEE);
    for (int i = 0; i < count; ++i) {
        src[i] = static_cast<unsigned char>(i * 37);
        expected[i] = src[i] == 0x25 ? 0xEE : src[i];
    }
    CopyRowTransparent(dst.data(), src.data(), count, 0x25);
    EXPECT_EQ(dst, expected);
}

std::vector<unsigned char> Scale(int count, unsigned start, int step)
{
    std::vector<unsigned char> src(64);
    for (int i = 0; i < 64; ++i)
        src[i] = static_cast<unsigned char>(100 + i);
    std::vector<unsigned char> dst(count + 1, 0);
    ScaleRow(dst.data(), src.data(), count, start, step);
    EXPECT_EQ(dst[count], 0) << "wrote past count";
    dst.resize(count);
    for (auto &b : dst)
        b = static_cast<unsigned char>(b - 100); // back to source indices
    return dst;
}

TEST(ScaleRow, SamplesSourceByFixedPointStep)
{
    using V = std::vector<unsigned char>;
    EXPECT_EQ(Scale(5, 0, 32768), (V{0, 0, 1, 1, 2}));
    EXPECT_EQ(Scale(3, 0, 131072), (V{0, 2, 4}));
    EXPECT_EQ(Scale(4, 0, 65536), (V{0, 1, 2, 3}));
    EXPECT_EQ(Scale(7, 0, 3 * 65536 / 2), (V{0, 1, 3, 4, 6, 7, 9}));
    EXPECT_EQ(Scale(1, 0, 131072), (V{0}));
    // The first byte is always src[0]; start only offsets the accumulator for the rest.
    EXPECT_EQ(Scale(3, 0x30000, 65536), (V{0, 4, 5}));
}

TEST(BankedGeometry, StartOfBlockAtPitch1024)
{
    struct Case {
        int dx, dy;
        uint32_t bank, offset;
    };
    const Case cases[] = {
        {0, 0, 0, 0},         {0, 63, 0, 64512},  {0, 64, 1, 0},
        {639, 399, 6, 15999}, {0, 399, 6, 15360}, {799, 599, 9, 24351},
    };
    for (const Case &c : cases) {
        BankPosition p = BankedStart(c.dx, c.dy, 1024);
        EXPECT_EQ(p.bank, c.bank) << c.dx << "," << c.dy;
        EXPECT_EQ(p.offset, c.offset) << c.dx << "," << c.dy;
    }
}

TEST(BankedGeometry, OffsetCarriesIntoNextBank)
{
    uint32_t offset = 64512;
    EXPECT_EQ(AdvanceWindowOffset(offset, 1023), 0u);
    EXPECT_EQ(offset, 65535u);
    EXPECT_EQ(AdvanceWindowOffset(offset, 1), 1u);
    EXPECT_EQ(offset, 0u);
    // A pitch that does not divide 65536: the carry comes mid-way through the next bank's rows.
    offset = 0;
    uint32_t carries = 0;
    for (int row = 0; row < 100; ++row)
        carries += AdvanceWindowOffset(offset, 1000);
    EXPECT_EQ(carries, 100000u / 65536);
    EXPECT_EQ(offset, 100000u % 65536);
}

} // namespace
