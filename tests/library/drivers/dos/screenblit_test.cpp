#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "drivers/dos/screenblit.h"
#include "tests/library/drivers/dos/screen_fixture.h"

namespace
{

constexpr unsigned char kBackground = 0xEE;

class ScreenBlits : public EmulatedScreen
{
protected:
    // Sets VBE mode 640x400 with 1024-byte scan lines and the banked routines' geometry.
    static void BankedMode()
    {
        pc::Regs regs{};
        regs.eax = 0x4F02;
        regs.ebx = 0x100;
        pc::Int386(0x10, regs, regs);
        ASSERT_EQ(regs.eax & 0xFFFF, 0x004Fu);
        regs = pc::Regs{};
        regs.eax = 0x4F06;
        regs.ecx = 1024;
        pc::Int386(0x10, regs, regs);
        ASSERT_EQ(regs.eax & 0xFFFF, 0x004Fu);
        SetBankedScreen(640, 400, 1024);
        std::memset(Video(), kBackground, pc::VIDEO_MEMORY_SIZE);
    }

    static void Mode13()
    {
        pc::Regs regs{};
        regs.eax = 0x0013;
        pc::Int386(0x10, regs, regs);
        std::memset(Window(), kBackground, pc::VIDEO_WINDOW_SIZE);
    }

    // Offsets of the window bytes that differ from the background.
    static std::vector<int> Written(const uint8_t *memory, size_t size)
    {
        std::vector<int> at;
        for (size_t i = 0; i < size; ++i)
            if (memory[i] != kBackground)
                at.push_back(static_cast<int>(i));
        return at;
    }
};

TEST_F(ScreenBlits, Mode13BlockAtTheBottomRightCorner)
{
    Mode13();
    const unsigned char block[] = {1, 2, 3, 4};
    int frames = pc::Frames();
    BlitMode13(block, 2, 2, 2, 318, 198);
    EXPECT_EQ(Written(Window(), pc::VIDEO_WINDOW_SIZE),
              (std::vector<int>{198 * 320 + 318, 198 * 320 + 319, 199 * 320 + 318, 199 * 320 + 319}));
    EXPECT_EQ(Window()[198 * 320 + 318], 1);
    EXPECT_EQ(Window()[199 * 320 + 319], 4);
    EXPECT_EQ(pc::Frames(), frames + 1) << "a finished blit completes a frame";
}

TEST_F(ScreenBlits, Mode13RowsOfAnyLengthAndDirection)
{
    Mode13();
    // Odd widths exercise the bytes left after whole words; a negative row increment reads a
    // bottom-up source.
    std::vector<unsigned char> src(7 * 3);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<unsigned char>(i + 1);
    BlitMode13(src.data() + 14, -7, 7, 3, 5, 1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(Window()[(1 + y) * 320 + 5 + x], src[(2 - y) * 7 + x]) << x << "," << y;
    EXPECT_EQ(Written(Window(), pc::VIDEO_WINDOW_SIZE).size(), 21u);

    // Nothing for empty blocks, and nothing past the window's end.
    BlitMode13(src.data(), 7, 0, 3, 0, 0);
    BlitMode13(src.data(), 7, 7, -1, 0, 0);
    BlitMode13(src.data(), 0, 7, 3, 0, 204);
    EXPECT_EQ(Written(Window(), pc::VIDEO_WINDOW_SIZE).size(), 21u + 7u) << "only row 204 fits";

    // Rows as wide as the screen from a source as wide: the same rule, in one block.
    std::memset(Window(), kBackground, pc::VIDEO_WINDOW_SIZE);
    std::vector<unsigned char> wide(320 * 10);
    for (size_t i = 0; i < wide.size(); ++i)
        wide[i] = static_cast<unsigned char>(i % 199);
    BlitMode13(wide.data(), 320, 320, 10, 0, 198);
    EXPECT_EQ(std::memcmp(Window() + 198 * 320, wide.data(), 6 * 320), 0);
    EXPECT_EQ(Written(Window(), pc::VIDEO_WINDOW_SIZE).size(), 6u * 320) << "rows 198 to 203 fit the window";
}

TEST_F(ScreenBlits, BankedRowsEitherSideOfABankBoundary)
{
    BankedMode();
    std::vector<unsigned char> src(2 * 640);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<unsigned char>(i % 199);
    pc::TakeBankSelections();
    BlitBanked(src.data(), 640, 640, 2, 0, 63);
    EXPECT_EQ(pc::TakeBankSelections(), (std::vector<uint16_t>{0, 1}));
    // Row 63: bank 0 at window offset 64512; row 64: bank 1 at offset 0.
    EXPECT_EQ(std::memcmp(Video() + 64512, src.data(), 640), 0);
    EXPECT_EQ(std::memcmp(Video() + 65536, src.data() + 640, 640), 0);
    EXPECT_EQ(Written(Video(), pc::VIDEO_MEMORY_SIZE).size(), 1280u);

    // The last row of the screen: bank 6, offset 15360.
    BlitBanked(src.data(), 640, 5, 1, 635, 399);
    EXPECT_EQ(pc::TakeBankSelections(), (std::vector<uint16_t>{6}));
    // A block that ends on a bank's last row carries into the next bank after it.
    BlitBanked(src.data(), 640, 640, 2, 0, 126);
    EXPECT_EQ(pc::TakeBankSelections(), (std::vector<uint16_t>{1, 2}));
    EXPECT_EQ(std::memcmp(Video() + 6 * 65536 + 15360 + 635, src.data(), 5), 0);
}

TEST_F(ScreenBlits, BankedBlockOverEveryBank)
{
    BankedMode();
    // A tall block from a bottom-up source, starting in mid-bank and crossing six boundaries.
    const int w = 33, h = 390;
    std::vector<unsigned char> src(w * h);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<unsigned char>(i % 199);
    int frames = pc::Frames();
    pc::TakeBankSelections();
    BlitBanked(src.data() + (h - 1) * w, -w, w, h, 601, 7);
    EXPECT_EQ(pc::Frames(), frames + 1);
    EXPECT_EQ(pc::TakeBankSelections(), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 6}));
    for (int y = 0; y < h; ++y)
        ASSERT_EQ(std::memcmp(Video() + (7 + y) * 1024 + 601, src.data() + (h - 1 - y) * w, w), 0) << y;
    EXPECT_EQ(Written(Video(), pc::VIDEO_MEMORY_SIZE).size(), size_t(w) * h);
}

TEST_F(ScreenBlits, ClearBankedFillsVisibleRowsOfEveryBank)
{
    BankedMode();
    int frames = pc::Frames();
    pc::TakeBankSelections();
    ClearBanked(0x307);
    EXPECT_EQ(pc::Frames(), frames + 1);
    EXPECT_EQ(pc::TakeBankSelections(), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 6}));
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(Video()[y * 1024 + x], 7) << x << "," << y;
        for (int x = 640; x < 1024; ++x)
            ASSERT_EQ(Video()[y * 1024 + x], kBackground) << x << "," << y;
    }
    EXPECT_EQ(Written(Video() + 400 * 1024, pc::VIDEO_MEMORY_SIZE - 400 * 1024).size(), 0u);
    // Bank 6 was selected last: the window now shows it.
    EXPECT_EQ(Window()[15360], 7);
    Window()[15360 + 1000] = 9;
    EXPECT_EQ(Video()[6 * 65536 + 15360 + 1000], 9);
}

TEST_F(ScreenBlits, RetraceWaitsCountRetraces)
{
    struct Case {
        int count, retraces;
    };
    for (Case c : {Case{0, 1}, Case{-5, 1}, Case{2, 3}}) {
        int frames = pc::Frames();
        WaitRetraces(c.count);
        EXPECT_EQ(pc::Frames() - frames, c.retraces) << c.count;
    }
    int frames = pc::Frames();
    WaitRetraceOnce();
    EXPECT_EQ(pc::Frames() - frames, 1);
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
