// The DOS flavour's VSCREEN: a block of its own, or the frame buffer itself when debugging.
#include "graphics/image.h"

#include "platform/dos/pc.h"
#include "system/errors.h"
#include "tests/library/graphics/images.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace imagetest;

TEST_F(Images, VirtualScreenIsCreatedOnlyWithItsDisplay)
{
    VSCREEN screen;
    EXPECT_EQ(screen.Create(8, 10, 5), 0);
    EXPECT_EQ(screen.GetBuffer(), nullptr);

    ASSERT_EQ(screen.Create(DISPLAY{0x1234}, 8, 640, 400), 1);
    EXPECT_EQ(screen.GetDisplay(), DISPLAY{0x1234});
    EXPECT_EQ(screen.GetRowInc(), 640);
    ExpectViewPort(screen, {0, 0, 639, 399});
    unsigned char *data = screen.GetBuffer();
    EXPECT_EQ(screen.SetOffset(3, 2), data + 1283);
    EXPECT_EQ(screen.GetNextRow(ROW_DOWN), data + 1923);

    // The display is kept even when the arguments are refused.
    EXPECT_EQ(screen.Create(DISPLAY{0x99}, 8, 0, 400), 0);
    EXPECT_EQ(ErrorMgr.GetError(), ERR_INVALID);
    EXPECT_EQ(screen.GetDisplay(), DISPLAY{0x99});
    EXPECT_EQ(screen.GetBuffer(), data);
}

TEST_F(Images, InfoHeaderDescribesTheScreen)
{
    VSCREEN screen;
    ASSERT_EQ(screen.Create(DISPLAY{0}, 8, 320, 200), 1);
    const unsigned char *info = screen.GetInfo();
    ASSERT_NE(info, nullptr);
    auto u32 = [info](int at) {
        return static_cast<uint32_t>(info[at] | info[at + 1] << 8 | info[at + 2] << 16 | info[at + 3] << 24);
    };
    auto u16 = [info](int at) { return static_cast<uint32_t>(info[at] | info[at + 1] << 8); };
    EXPECT_EQ(u32(0), 40u);
    EXPECT_EQ(u32(4), 320u);
    EXPECT_EQ(u32(8), 200u);
    EXPECT_EQ(u16(12), 1u);
    EXPECT_EQ(u16(14), 8u);
    EXPECT_EQ(u32(16), 0u);
    EXPECT_EQ(u32(20), 64000u);
    for (int at = 24; at < 40; at += 4)
        EXPECT_EQ(u32(at), 0u) << at;
}

TEST_F(Images, LargeBuffersNeverLieJustPastAPageMultipleOfEachOther)
{
    // Two screens created back to back, as a program does, and a page-aligned block such
    // as a frame buffer: no pair may sit within a cache line of a 4 KiB multiple apart, the
    // distance at which block copies between them stall.
    VSCREEN first, second;
    ASSERT_EQ(first.Create(DISPLAY{0}, 8, 640, 480), 1);
    ASSERT_EQ(second.Create(DISPLAY{0}, 8, 640, 480), 1);
    IMAGE small;
    ASSERT_EQ(small.Create(8, 7, 3), 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(small.GetBuffer()) % 64, 0u);

    uintptr_t a = reinterpret_cast<uintptr_t>(first.GetBuffer());
    uintptr_t b = reinterpret_cast<uintptr_t>(second.GetBuffer());
    EXPECT_EQ(a % 64, 0u);
    EXPECT_EQ(b % 64, 0u);
    for (uintptr_t distance : {b - a, a - b, a, b}) {
        uintptr_t past = distance % 4096;
        EXPECT_FALSE(past > 0 && past < 64) << past;
        EXPECT_FALSE(past > 4096 - 64) << past;
    }
}

TEST_F(Images, DebugScreenIsTheFrameBufferAndIsNeverReleased)
{
    unsigned char *frameBuffer = pc::Linear(pc::VIDEO_WINDOW);
    VSCREEN screen;
    screen.SetDebugFlag(1);
    ASSERT_EQ(screen.Create(DISPLAY{0}, 8, 640, 400), 1);
    EXPECT_EQ(screen.GetBuffer(), frameBuffer);
    EXPECT_EQ(screen.GetWidth(), 320);
    EXPECT_EQ(screen.GetHeight(), 200);
    EXPECT_EQ(screen.GetRowInc(), 320);
    ExpectViewPort(screen, {0, 0, 319, 199});
    screen.Clear(0x2A);
    EXPECT_EQ(frameBuffer[320 * 200 - 1], 0x2A);
    // Turning the flag off before Destroy does not make the screen free the frame buffer,
    // and the next Create allocates as usual.
    screen.SetDebugFlag(0);
    screen.Destroy();
    EXPECT_EQ(screen.GetBuffer(), nullptr);
    frameBuffer[0] = 1;
    ASSERT_EQ(screen.Create(DISPLAY{0}, 8, 16, 16), 1);
    EXPECT_NE(screen.GetBuffer(), frameBuffer);
    // A screen created normally keeps its own buffer when the flag is set afterwards.
    screen.SetDebugFlag(1);
    screen.Destroy();
}
