#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "graphics/builds.h"
#include "graphics/rowcopy.h"
#include "graphics/rowcopy_builds.h"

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

// Every build of the row copies this processor runs, with its name.
std::vector<std::pair<const char *, const RowCopies *>> Builds()
{
    std::vector<std::pair<const char *, const RowCopies *>> builds{{"plain", &PlainRowCopies}};
    if (WideRowCopies && ProcessorBuild() >= BUILD_WIDE)
        builds.push_back({"wide", WideRowCopies});
    if (MaskedRowCopies && ProcessorBuild() >= BUILD_MASKED)
        builds.push_back({"masked", MaskedRowCopies});
    return builds;
}

TEST(RowCopyBuilds, SameBytesAsTheRuleAtEveryLength)
{
    // Lengths around every vector width and its remainders; guard bytes after the row. The
    // key every fifth byte, once (at a third of the row), or never: blocks with and without
    // it.
    for (auto [name, copies] : Builds())
        for (int count = 1; count <= 300; count += count < 140 ? 1 : 37) {
            std::vector<unsigned char> src(count), dst(count + 64), expected;
            for (int keys : {5, 1, 0}) {
                for (int i = 0; i < count; ++i)
                    src[i] = static_cast<unsigned char>((i * 13) % 256 == 0x25 ? 0x26 : i * 13);
                for (int i = 0; i < count; ++i)
                    if ((keys == 5 && (i * 7919) % 5 == 0) || (keys == 1 && i == count / 3))
                        src[i] = 0x25;
                for (int i = 0; i < count + 64; ++i)
                    dst[i] = static_cast<unsigned char>(200 + i);
                expected = dst;
                for (int i = 0; i < count; ++i)
                    if (src[i] != 0x25)
                        expected[i] = src[i];
                copies->transparent(dst.data(), src.data(), count, 0x25);
                EXPECT_EQ(dst, expected) << name << " transparent, " << count << " bytes, keys " << keys;
            }

            std::vector<unsigned char> doubled(count + 64, 0xEE), twice(count + 64, 0xEE);
            for (int k = 0; k < count; ++k)
                twice[k] = src[k >> 1];
            copies->doubled(doubled.data(), src.data(), count);
            EXPECT_EQ(doubled, twice) << name << " doubled, " << count << " bytes";

            std::vector<unsigned char> copied(count + 64, 0xEE), same(count + 64, 0xEE);
            std::copy(src.begin(), src.end(), same.begin());
            copies->copy(copied.data(), 0, src.data(), 0, count, 1);
            EXPECT_EQ(copied, same) << name << " copy, " << count << " bytes";

            // Exchanged: the guard bytes after each row stay.
            std::vector<unsigned char> a = same, b = dst, swappedA = b, swappedB = a;
            std::copy(a.begin() + count, a.end(), swappedA.begin() + count);
            std::copy(b.begin() + count, b.end(), swappedB.begin() + count);
            copies->swap(a.data(), b.data(), count);
            EXPECT_EQ(a, swappedA) << name << " swap, " << count << " bytes";
            EXPECT_EQ(b, swappedB) << name << " swap, " << count << " bytes";
        }
}

TEST(RowCopyBuilds, FillAndCopyWriteOnlyTheRows)
{
    // Three rows bottom-up (negative pitch), with untouched bytes between them.
    for (auto [name, copies] : Builds())
        for (int width : {1, 31, 32, 63, 64, 65, 255, 256, 640, 700}) {
            const long pitch = width + 9;
            std::vector<unsigned char> buffer(3 * pitch, 0xEE), expected = buffer;
            for (int row = 0; row < 3; ++row)
                std::fill_n(expected.begin() + (2 - row) * pitch, width, 0x42);
            copies->fill(buffer.data() + 2 * pitch, -pitch, width, 3, 0x42);
            EXPECT_EQ(buffer, expected) << name << " fill, " << width << " bytes";

            // The same rows copied from a packed block, its first row to the bottom one.
            std::vector<unsigned char> block(3 * width), copied(3 * pitch, 0xEE), placed = copied;
            for (int i = 0; i < 3 * width; ++i)
                block[i] = static_cast<unsigned char>(i * 7 + 1);
            for (int row = 0; row < 3; ++row)
                std::copy_n(block.begin() + row * width, width, placed.begin() + (2 - row) * pitch);
            copies->copy(copied.data() + 2 * pitch, -pitch, block.data(), width, width, 3);
            EXPECT_EQ(copied, placed) << name << " copy, " << width << " bytes";
        }
}

TEST(ScaleRow, DoublingAtEveryStartMatchesTheAccumulator)
{
    std::vector<unsigned char> src(200);
    for (int i = 0; i < 200; ++i)
        src[i] = static_cast<unsigned char>(i * 3 + 1);
    for (unsigned start : {0u, 0x4000u, 0x7FFFu, 0x8000u, 0xC000u, 0xFFFFu})
        for (int count : {1, 2, 3, 64, 65, 129, 300}) {
            std::vector<unsigned char> dst(count, 0), expected(count);
            expected[0] = src[0];
            uint32_t acc = start;
            for (int k = 1; k < count; ++k)
                expected[k] = src[(acc += 0x8000) >> 16];
            ScaleRow(dst.data(), src.data(), count, start, 0x8000);
            EXPECT_EQ(dst, expected) << "start " << start << ", " << count << " bytes";
        }
}

TEST(RowCopies, OverlappingRowsGoByteByByteInOrder)
{
    // Within one row buffer the copy reads bytes it has already written, as the rule's loop does.
    std::vector<unsigned char> row(300), expected;
    for (int i = 0; i < 300; ++i)
        row[i] = static_cast<unsigned char>(i % 7 == 0 ? 0 : i);
    expected = row;
    for (int i = 0; i < 200; ++i)
        if (expected[i] != 0)
            expected[i + 3] = expected[i];
    CopyRowTransparent(row.data() + 3, row.data(), 200, 0);
    EXPECT_EQ(row, expected);

    std::vector<unsigned char> scaled(300);
    for (int i = 0; i < 300; ++i)
        scaled[i] = static_cast<unsigned char>(i);
    expected = scaled;
    for (int k = 1; k < 250; ++k)
        expected[k] = expected[k >> 1];
    ScaleRow(scaled.data(), scaled.data(), 250, 0, 0x8000);
    EXPECT_EQ(scaled, expected);
}

} // namespace
