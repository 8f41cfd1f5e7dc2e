#include "graphics/image.h"

#include "system/errors.h"
#include "tests/library/graphics/images.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

using namespace imagetest;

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
