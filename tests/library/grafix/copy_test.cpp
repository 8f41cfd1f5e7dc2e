#include "grafix/grafix.h"

#include <gtest/gtest.h>

namespace
{

// A picture whose pixel (x, y) is 16 y + x + 1, so that every pixel tells where it came from.
void Pattern(IMAGE &image, int w, int h)
{
    ASSERT_EQ(image.Create(8, w, h), 1);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            *image.SetOffset(x, y) = static_cast<unsigned char>(16 * y + x + 1);
}

int At(IMAGE &image, int x, int y)
{
    return *image.SetOffset(x, y);
}

int Source(int x, int y)
{
    return 16 * y + x + 1;
}

class Copying : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Pattern(src, 8, 6);
        ASSERT_EQ(dst.Create(8, 30, 30), 1);
        dst.Clear(0);
    }
    void TearDown() override { Grafix.SetScaleFactor(1, 1, 1, 1); }
    IMAGE src, dst;
};

} // namespace

TEST_F(Copying, CopyImageWritesOnlyInsideTheDestinationViewPort)
{
    dst.SetViewPort(10, 10, 19, 19);
    IMAGE big;
    Pattern(big, 15, 15);
    Grafix.CopyImage(&big, 0, 0, 15, 15, &dst, 5, 8);
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 30; x++) {
            bool inside = x >= 10 && x <= 19 && y >= 10 && y <= 19 && x - 5 < 15 && y - 8 < 15;
            EXPECT_EQ(At(dst, x, y), inside ? Source(x - 5, y - 8) : 0) << x << "," << y;
        }
}

TEST_F(Copying, CopyImageClipsTheSourceToItsPicture)
{
    Grafix.CopyImage(&src, -2, 4, 20, 20, &dst, 3, 3);
    // The block starts at source (0, 4) and keeps 8 x 2 pixels; the destination is not shifted.
    EXPECT_EQ(At(dst, 3, 3), Source(0, 4));
    EXPECT_EQ(At(dst, 10, 4), Source(7, 5));
    EXPECT_EQ(At(dst, 11, 3), 0);
    EXPECT_EQ(At(dst, 3, 5), 0);
}

TEST_F(Copying, TransparentColourLeavesTheDestination)
{
    src.Clear(0);
    *src.SetOffset(1, 0) = 5;
    *src.SetOffset(2, 1) = 6;
    src.SetTransparentColor(0);
    dst.Clear(9);
    Grafix.CopyImage(&src, 0, 0, 3, 2, &dst, 0, 0);
    EXPECT_EQ(At(dst, 0, 0), 9);
    EXPECT_EQ(At(dst, 1, 0), 5);
    EXPECT_EQ(At(dst, 2, 1), 6);
    EXPECT_EQ(At(dst, 0, 1), 9);
    // The low byte is the key.
    src.SetTransparentColor(0x105);
    Grafix.CopyImage(&src, 0, 0, 3, 2, &dst, 0, 0);
    EXPECT_EQ(At(dst, 1, 0), 5);
    EXPECT_EQ(At(dst, 0, 0), 0);
}

TEST_F(Copying, CopyWithinOnePictureMovesTheBlockIntact)
{
    Pattern(dst, 16, 16);
    Grafix.CopyImage(&dst, 2, 2, 6, 6, &dst, 4, 5); // overlapping, downwards and to the right
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 6; x++)
            ASSERT_EQ(At(dst, 4 + x, 5 + y), Source(2 + x, 2 + y)) << x << "," << y;
    Pattern(dst, 16, 16);
    Grafix.CopyImage(&dst, 4, 5, 6, 6, &dst, 1, 1); // and back up
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 6; x++)
            ASSERT_EQ(At(dst, 1 + x, 1 + y), Source(4 + x, 5 + y)) << x << "," << y;
}

TEST_F(Copying, ScaleImageEnlargesAndReduces)
{
    Grafix.SetScaleFactor(2, 1, 3, 1);
    Grafix.ScaleImage(&src, 1, 1, 2, 2, &dst, 0, 0);
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 4; x++)
            EXPECT_EQ(At(dst, x, y), Source(1 + x / 2, 1 + y / 3)) << x << "," << y;
    EXPECT_EQ(At(dst, 4, 0), 0);
    EXPECT_EQ(At(dst, 0, 6), 0);

    dst.Clear(0);
    Grafix.SetScaleFactor(1, 2, 1, 2);
    Grafix.ScaleImage(&src, 0, 0, 8, 6, &dst, 0, 0);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 4; x++)
            EXPECT_EQ(At(dst, x, y), Source(2 * x, 2 * y)) << x << "," << y;
    EXPECT_EQ(At(dst, 4, 0), 0);
    EXPECT_EQ(At(dst, 0, 3), 0);
}

TEST_F(Copying, ScaledCopyClippedAtTheDestinationShowsTheSamePixels)
{
    // Doubled and tripled, with destination pixels cut off on the left and the top (an odd
    // number too): what is left shows exactly what the unclipped copy shows there.
    struct Case {
        int xMul, yMul, cut;
    } cases[] = {{2, 2, 2}, {2, 2, 3}, {3, 2, 4}, {3, 3, 1}};
    IMAGE whole;
    ASSERT_EQ(whole.Create(8, 40, 40), 1);
    for (const Case &c : cases) {
        dst.Clear(0);
        whole.Clear(0);
        Grafix.SetScaleFactor(c.xMul, 1, c.yMul, 1);
        Grafix.ScaleImage(&src, 0, 0, 8, 6, &whole, 0, 0);
        Grafix.ScaleImage(&src, 0, 0, 8, 6, &dst, -c.cut, -c.cut);
        for (int y = 0; y < 30; y++)
            for (int x = 0; x < 30; x++)
                ASSERT_EQ(At(dst, x, y), At(whole, x + c.cut, y + c.cut))
                    << x << "," << y << " scale " << c.xMul << " cut " << c.cut;
        if (c.xMul == 2 && c.yMul == 2) { // exact steps: every source pixel twice
            EXPECT_EQ(At(dst, 0, 0), Source(c.cut / 2, c.cut / 2));
        }
    }
}

TEST_F(Copying, ScaledCopySkipsTheTransparentColour)
{
    src.SetTransparentColor(Source(1, 0));
    dst.Clear(0xEE);
    Grafix.SetScaleFactor(2, 1, 2, 1);
    Grafix.ScaleImage(&src, 0, 0, 3, 2, &dst, 0, 0);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 6; x++) {
            int s = Source(x / 2, y / 2);
            EXPECT_EQ(At(dst, x, y), s == Source(1, 0) ? 0xEE : s) << x << "," << y;
        }
    EXPECT_EQ(At(dst, 6, 0), 0xEE);
}

TEST_F(Copying, ScaleFactorsThatCannotScaleCopyNothing)
{
    Grafix.SetScaleFactor(-3, 2, 0, 1);
    EXPECT_EQ(Grafix.xScaleMul, 1);
    EXPECT_EQ(Grafix.xScaleDiv, 2);
    EXPECT_EQ(Grafix.yScaleMul, 0);
    EXPECT_EQ(Grafix.yScaleDiv, 1);
    Grafix.ScaleImage(&src, 0, 0, 8, 6, &dst, 0, 0); // no height left
    Grafix.SetScaleFactor(1, 0, 1, 0);               // a divisor of 0
    Grafix.ScaleImage(&src, 0, 0, 8, 6, &dst, 0, 0);
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 30; x++)
            ASSERT_EQ(At(dst, x, y), 0);
}

TEST_F(Copying, CopiesBetweenMissingOrEmptyImagesDoNothing)
{
    IMAGE empty;
    Grafix.CopyImage(nullptr, 0, 0, 4, 4, &dst, 0, 0);
    Grafix.CopyImage(&src, 0, 0, 4, 4, nullptr, 0, 0);
    Grafix.CopyImage(&empty, 0, 0, 4, 4, &dst, 0, 0);
    Grafix.CopyImage(&src, 0, 0, 4, 4, &empty, -1, -1);
    Grafix.ScaleImage(&src, 0, 0, 4, 4, &empty, -1, -1);
    EXPECT_EQ(At(dst, 0, 0), 0);
}
