#include "graphics/image.h"

#include "platform/dos/pc.h"
#include "system/errors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace
{

void ExpectViewPort(const IMAGE &image, Rect expected)
{
    Rect vp = image.GetViewPort();
    EXPECT_EQ(vp.left, expected.left);
    EXPECT_EQ(vp.top, expected.top);
    EXPECT_EQ(vp.right, expected.right);
    EXPECT_EQ(vp.bottom, expected.bottom);
}

class Images : public ::testing::Test
{
protected:
    void SetUp() override { ErrorMgr.SetError(ERR_NONE); }
};

} // namespace

TEST_F(Images, NewImageIsEmptyWithAViewPortThatAdmitsNothing)
{
    IMAGE image;
    EXPECT_EQ(image.GetBuffer(), nullptr);
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetHeight(), 0);
    EXPECT_EQ(image.GetBitSize(), 0);
    EXPECT_EQ(image.GetTransparentColor(), -1);
    ExpectViewPort(image, {-1, -1, -1, -1});
}

TEST_F(Images, CreateSizesTheBufferByDepth)
{
    struct Case {
        int bits, rowInc;
    } cases[] = {{8, 10}, {16, 20}, {24, 30}};
    for (const Case &c : cases) {
        IMAGE image;
        ASSERT_EQ(image.Create(c.bits, 10, 5), 1);
        EXPECT_EQ(image.GetBitSize(), c.bits);
        EXPECT_EQ(image.GetBytesPerRow(), c.rowInc);
        EXPECT_EQ(image.GetRowInc(), c.rowInc);
        ExpectViewPort(image, {0, 0, 9, 4});
        // The whole buffer is there to write (the sanitizers see any shortfall).
        image.Clear(1);
        EXPECT_EQ(image.GetBuffer()[c.rowInc * 5 - 1], 1);
    }
    EXPECT_EQ(ErrorMgr.GetError(), ERR_NONE);
}

TEST_F(Images, RejectedArgumentsKeepThePreviousPicture)
{
    IMAGE image;
    ASSERT_EQ(image.Create(8, 4, 3), 1);
    image.SetViewPort(1, 1, 2, 2);
    unsigned char *buffer = image.GetBuffer();
    struct Case {
        int bits, width, height;
    } cases[] = {{8, 0, 10}, {8, 10, 0}, {8, -1, 5}, {8, 5, -1}, {12, 10, 5}, {32, 10, 5}, {0, 10, 5}};
    for (const Case &c : cases) {
        ErrorMgr.SetError(ERR_NONE);
        EXPECT_EQ(image.Create(c.bits, c.width, c.height), 0);
        EXPECT_EQ(ErrorMgr.GetError(), ERR_INVALID);
        EXPECT_EQ(image.GetBuffer(), buffer);
        EXPECT_EQ(image.GetWidth(), 4);
        EXPECT_EQ(image.GetHeight(), 3);
        ExpectViewPort(image, {1, 1, 2, 2});
    }
}

TEST_F(Images, BufferTooLargeForThePictureOffsetsFailsAsNoMemoryAndEmpties)
{
    IMAGE image;
    ASSERT_EQ(image.Create(8, 4, 3), 1);
    // 2^30 pixels of 3 bytes, and 2^32 pixels of one byte, do not fit 32-bit offsets.
    EXPECT_EQ(image.Create(24, 1 << 30, 1), 0);
    EXPECT_EQ(ErrorMgr.GetError(), ERR_NO_MEMORY);
    EXPECT_EQ(image.GetBuffer(), nullptr);
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetBytesPerRow(), 0);
    ExpectViewPort(image, {-1, -1, -1, -1});
    EXPECT_EQ(image.Create(8, 65536, 65536), 0);
    EXPECT_EQ(image.GetBitSize(), 0);
}

TEST_F(Images, SetViewPortOrdersAndClampsCorners)
{
    IMAGE image;
    ASSERT_EQ(image.Create(8, 10, 5), 1);
    struct Case {
        int left, top, right, bottom;
        Rect expected;
    } cases[] = {
        {12, 7, -3, 2, {0, 2, 9, 4}}, {2, 1, 5, 3, {2, 1, 5, 3}}, {-9, -9, -1, -1, {0, 0, 0, 0}},
        {10, 5, 10, 5, {9, 4, 9, 4}}, {3, 4, 3, 4, {3, 4, 3, 4}},
    };
    for (const Case &c : cases) {
        image.SetViewPort(c.left, c.top, c.right, c.bottom);
        ExpectViewPort(image, c.expected);
    }
}

TEST_F(Images, RowCursorWalksTopDown)
{
    IMAGE image;
    ASSERT_EQ(image.Create(8, 10, 5), 1);
    unsigned char *data = image.GetBuffer();
    EXPECT_EQ(image.SetOffset(3, 2), data + 23);
    EXPECT_EQ(image.GetNextRow(ROW_DOWN), data + 33);
    EXPECT_EQ(image.GetNextRow(ROW_UP), data + 23);
    // Anything but ROW_DOWN moves up.
    EXPECT_EQ(image.GetNextRow(0), data + 13);
}

TEST_F(Images, ClearWritesTheLowByteEverywhere)
{
    IMAGE image;
    image.Clear(7); // no buffer: nothing happens
    ASSERT_EQ(image.Create(8, 7, 3), 1);
    image.SetViewPort(1, 1, 1, 1);
    image.Clear(0x180);
    for (int i = 0; i < 21; i++)
        EXPECT_EQ(image.GetBuffer()[i], 0x80) << i;
}

TEST_F(Images, DestroyEmptiesAndDeletingThroughTheRootRunsIt)
{
    IMAGE image;
    ASSERT_EQ(image.Create(8, 10, 5), 1);
    image.Destroy();
    EXPECT_EQ(image.GetBuffer(), nullptr);
    EXPECT_EQ(image.GetHeight(), 0);
    ExpectViewPort(image, {-1, -1, -1, -1});

    std::unique_ptr<RESOURCE> resource(new VSCREEN);
    ASSERT_EQ(static_cast<VSCREEN *>(resource.get())->Create(DISPLAY{0}, 8, 64, 64), 1);
    EXPECT_EQ(resource->WriteData(nullptr), 1);
    EXPECT_EQ(resource->ReadData(nullptr), 1);
}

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
