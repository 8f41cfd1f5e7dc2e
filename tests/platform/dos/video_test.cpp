// The display adapter: BIOS modes, the VBE, the DAC, the retrace and what the monitor shows.

#include "pctest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <vector>

using namespace pctest;

namespace
{

class Video : public ::testing::Test
{
protected:
    void SetUp() override { pc::Reset(); }
};

uint8_t *Window()
{
    return pc::Linear(pc::VIDEO_WINDOW);
}

uint16_t Read16(const uint8_t *p)
{
    return uint16_t(p[0] | p[1] << 8);
}

// One wait as the retrace routines do it: leave a retrace in progress, then catch the next.
void WaitRetrace()
{
    while (pc::In(0x3DA) & 0x08) {
    }
    while (!(pc::In(0x3DA) & 0x08)) {
    }
}

} // namespace

TEST_F(Video, Mode13hShowsTheWindowAsA320By200FrameBuffer)
{
    EXPECT_EQ(pc::Screen().width, 0); // text mode after power-on
    SetMode(0x13);
    Window()[0] = 5;
    Window()[199 * 320 + 319] = 7;
    pc::Picture p = pc::Screen();
    ASSERT_EQ(p.width, 320);
    ASSERT_EQ(p.height, 200);
    EXPECT_EQ(p.index[0], 5);
    EXPECT_EQ(p.index[199 * 320 + 319], 7);
    EXPECT_EQ(Ax(Call(0x10, 0x0F00)) & 0xFF, 0x13);

    SetMode(0x93); // bit 7: keep video memory
    EXPECT_EQ(Window()[0], 5);
    SetMode(0x13);
    EXPECT_EQ(Window()[0], 0);

    SetMode(0x03);
    EXPECT_EQ(pc::Screen().width, 0);
    EXPECT_EQ(Ax(Call(0x10, 0x0F00)), 0x5003); // 80 columns, mode 3
    SetMode(0x12);                             // a mode this adapter has not got is ignored
    EXPECT_EQ(Ax(Call(0x10, 0x0F00)) & 0xFF, 0x03);
}

TEST_F(Video, ControllerInformationListsTheThreeModes)
{
    DosBlock buffer(32);
    ASSERT_TRUE(buffer.ok);
    uint8_t *info = pc::Linear(pc::RealToLinear(buffer.segment, 0));
    std::memset(info, 0xCC, 512);
    pc::Regs r = CallWithBuffer(0x10, 0x4F00, buffer.selector, 0);
    EXPECT_EQ(Ax(r), 0x004F);
    EXPECT_EQ(std::memcmp(info, "VESA", 4), 0);
    EXPECT_GE(Read16(info + 4), 0x0102);
    EXPECT_GE(Read16(info + 18), 16); // 64 KiB units: at least 1 MiB
    EXPECT_EQ(info[511], 0);          // the whole block is written

    uint32_t list = pc::RealToLinear(Read16(info + 16), Read16(info + 14));
    std::vector<uint16_t> modes;
    for (const uint8_t *m = pc::Linear(list); Read16(m) != 0xFFFF && modes.size() < 64; m += 2)
        modes.push_back(Read16(m));
    EXPECT_EQ(modes, (std::vector<uint16_t>{0x100, 0x101, 0x103}));
}

TEST_F(Video, VbeSetsItsModesAndRefusesOthers)
{
    struct Case {
        uint16_t mode;
        uint16_t ax;
        int width, height;
    } cases[] = {
        {0x100, 0x004F, 640, 400}, {0x101, 0x004F, 640, 480}, {0x103, 0x004F, 800, 600},
        {0x105, 0x014F, 0, 0},     {0x4101, 0x014F, 0, 0}, // no linear frame buffer
    };
    for (const Case &c : cases) {
        SetMode(0x03);
        pc::Regs r = Call(0x10, 0x4F02, c.mode);
        EXPECT_EQ(Ax(r), c.ax) << std::hex << c.mode;
        EXPECT_EQ(pc::Screen().width, c.width) << std::hex << c.mode;
        EXPECT_EQ(pc::Screen().height, c.height) << std::hex << c.mode;
        if (c.ax == 0x004F) {
            EXPECT_EQ(uint16_t(Call(0x10, 0x4F03).ebx), c.mode);
        }
    }
}

TEST_F(Video, BanksMoveTheWindowOverVideoMemory)
{
    ASSERT_EQ(Ax(Call(0x10, 0x4F02, 0x100)), 0x004F);
    pc::Regs line = Call(0x10, 0x4F06, 0, 1024);
    ASSERT_EQ(Ax(line), 0x004F);
    EXPECT_EQ(uint16_t(line.ebx), 1024); // bytes per scan line
    EXPECT_EQ(uint16_t(line.edx), 1024); // scan lines in 1 MiB

    // Row y of 1024 bytes lies in bank y / 64: rows 63, 64 and 399 as the banked copies use them.
    struct Case {
        int x, y;
        uint8_t colour;
    } cases[] = {{0, 63, 1}, {0, 64, 2}, {639, 399, 3}, {100, 200, 4}};
    for (const Case &c : cases) {
        uint32_t at = uint32_t(c.y) * 1024 + uint32_t(c.x);
        ASSERT_EQ(Ax(Call(0x10, 0x4F05, 0, 0, at >> 16)), 0x004F);
        Window()[at & 0xFFFF] = c.colour;
    }
    ASSERT_EQ(Ax(Call(0x10, 0x4F05, 0, 0, 0)), 0x004F);
    pc::Picture p = pc::Screen();
    for (const Case &c : cases) {
        EXPECT_EQ(p.index[size_t(c.y) * 640 + c.x], c.colour) << c.x << "," << c.y;
        EXPECT_EQ(pc::VideoMemory()[c.y * 1024 + c.x], c.colour);
    }
    EXPECT_EQ(Window()[63 * 1024], 1); // bank 0 again

    EXPECT_EQ(uint16_t(Call(0x10, 0x4F05, 0x0100).edx), 0);  // BH = 1 reads the bank back
    EXPECT_EQ(Ax(Call(0x10, 0x4F05, 0, 0, 16)), 0x014F);     // past 1 MiB
    EXPECT_EQ(Ax(Call(0x10, 0x4F05, 0x0001, 0, 1)), 0x014F); // no window B

    SetMode(0x13);
    EXPECT_NE(Ax(Call(0x10, 0x4F06, 0, 1024)), 0x004F); // not in a VBE mode
}

TEST_F(Video, VbeFaultsForTheCallersTests)
{
    DosBlock buffer(32);
    ASSERT_TRUE(buffer.ok);
    uint8_t *info = pc::Linear(pc::RealToLinear(buffer.segment, 0));

    pc::SetVbeFault(pc::VbeFault::BadSignature);
    EXPECT_EQ(Ax(CallWithBuffer(0x10, 0x4F00, buffer.selector, 0)), 0x004F);
    EXPECT_NE(std::memcmp(info, "VESA", 4), 0);

    pc::SetVbeFault(pc::VbeFault::Refuse);
    EXPECT_EQ(Ax(CallWithBuffer(0x10, 0x4F00, buffer.selector, 0)), 0x014F);

    pc::SetVbeFault(pc::VbeFault::Refuse, 0x4F06);
    EXPECT_EQ(Ax(Call(0x10, 0x4F02, 0x100)), 0x004F);
    EXPECT_EQ(Ax(Call(0x10, 0x4F05, 0, 0, 1)), 0x004F);
    EXPECT_EQ(Ax(Call(0x10, 0x4F06, 0, 1024)), 0x014F);

    pc::SetVbeFault(pc::VbeFault::Absent);
    EXPECT_EQ(Ax(Call(0x10, 0x4F00)), 0x4F00);

    pc::Reset(); // answers as it should again
    DosBlock again(32);
    EXPECT_EQ(Ax(CallWithBuffer(0x10, 0x4F00, again.selector, 0)), 0x004F);
}

TEST_F(Video, DacKeepsSixBitsAndAdvancesAfterBlue)
{
    pc::Out(0x3C6, 0xFF);
    pc::Out(0x3C8, 0);
    for (int i = 0; i < 256; ++i) {
        pc::Out(0x3C9, uint8_t(i));
        pc::Out(0x3C9, uint8_t(255 - i));
        pc::Out(0x3C9, uint8_t(i / 4));
    }
    EXPECT_EQ(pc::In(0x3C8), 0); // wrapped after entry 255
    pc::Out(0x3C7, 0);
    EXPECT_EQ(pc::In(0x3C7), 0x00);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(pc::In(0x3C9), i & 0x3F) << i;
        ASSERT_EQ(pc::In(0x3C9), (255 - i) & 0x3F) << i;
        ASSERT_EQ(pc::In(0x3C9), (i / 4) & 0x3F) << i;
    }

    // A read starts anywhere; setting the write index drops a half-written entry.
    pc::Out(0x3C8, 10);
    pc::Out(0x3C9, 1);
    pc::Out(0x3C8, 10);
    EXPECT_EQ(pc::In(0x3C7), 0x03);
    pc::Out(0x3C9, 2), pc::Out(0x3C9, 3), pc::Out(0x3C9, 4);
    pc::Out(0x3C7, 10);
    EXPECT_EQ(pc::In(0x3C9), 2);
    EXPECT_EQ(pc::In(0x3C9), 3);
    EXPECT_EQ(pc::In(0x3C9), 4);
    EXPECT_EQ(pc::In(0x3C9), 11 & 0x3F); // entry 11's red
}

TEST_F(Video, TheMonitorShowsDacColoursThroughThePixelMask)
{
    for (int six = 0; six < 64; ++six) {
        ASSERT_EQ(pc::Dac8(uint8_t(six)) >> 2, six);
        if (six > 0) {
            ASSERT_GT(pc::Dac8(uint8_t(six)), pc::Dac8(uint8_t(six - 1)));
        }
    }
    EXPECT_EQ(pc::Dac8(0), 0);
    EXPECT_EQ(pc::Dac8(63), 255);

    SetMode(0x13);
    pc::Out(0x3C8, 0x21);
    pc::Out(0x3C9, 63), pc::Out(0x3C9, 32), pc::Out(0x3C9, 0);
    Window()[5] = 0x21;
    Window()[6] = 0xA1;
    pc::Picture p = pc::Screen();
    EXPECT_EQ(p.index[5], 0x21);
    EXPECT_EQ(p.palette[0x21][0], 255);
    EXPECT_EQ(p.palette[0x21][1], 130);
    EXPECT_EQ(p.palette[0x21][2], 0);
    pc::Out(0x3C6, 0x7F);
    EXPECT_EQ(pc::Screen().index[6], 0x21);

    // A mode set loads the default colours again.
    pc::Out(0x3C8, 0);
    pc::Out(0x3C9, 9), pc::Out(0x3C9, 9), pc::Out(0x3C9, 9);
    SetMode(0x13);
    pc::Out(0x3C7, 0);
    EXPECT_EQ(pc::In(0x3C9), 0);
    EXPECT_EQ(pc::In(0x3C6), 0xFF);
}

TEST_F(Video, RetraceComesAboutSeventyTimesASecond)
{
    auto start = std::chrono::steady_clock::now();
    int before = pc::Frames();
    for (int i = 0; i < 8; ++i)
        WaitRetrace();
    auto elapsed = std::chrono::steady_clock::now() - start;
    // Eight waits span at least seven whole periods of the refresh.
    EXPECT_GE(elapsed, std::chrono::microseconds(7 * 1000000 / 70 - 1));
    EXPECT_EQ(pc::Frames() - before, 8); // each wait ends a frame
}

TEST_F(Video, AFrameEndsOnceWhetherBlittedOrWaitedFor)
{
    pc::FrameDone();
    EXPECT_EQ(pc::Frames(), 1);
    WaitRetrace(); // the retrace after a finished picture belongs to that frame
    EXPECT_EQ(pc::Frames(), 1);
    WaitRetrace();
    EXPECT_EQ(pc::Frames(), 2);
    pc::FrameDone();
    pc::FrameDone();
    EXPECT_EQ(pc::Frames(), 4);
}
