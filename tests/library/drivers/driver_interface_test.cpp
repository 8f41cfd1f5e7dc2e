#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/displaydriver.h"
#include "drivers/gpidriver.h"
#include "graphics/palette.h"

namespace
{

// Exposes the protected state of the interface to the tests.
class ProbeDriver : public GPIDRIVER
{
public:
    explicit ProbeDriver(bool *destroyedFlag = nullptr) : destroyed(destroyedFlag) {}
    ~ProbeDriver() override
    {
        if (destroyed)
            *destroyed = true;
    }
    using DISPLAYDRIVER::CanSample;
    using DISPLAYDRIVER::IsUnscaled;
    using DISPLAYDRIVER::ScaledSourceRow;
    using DISPLAYDRIVER::ScaleStep;
    const unsigned char *Info() const { return bitmapInfo; }
    std::vector<int> Factors() const { return {xScaleMul, xScaleDiv, yScaleMul, yScaleDiv}; }

private:
    bool *destroyed;
};

TEST(DisplayDriver, StartsAtOneToOneWithBitmapInfo)
{
    ProbeDriver d;
    EXPECT_EQ(d.Factors(), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_TRUE(d.IsUnscaled());
    ASSERT_NE(d.Info(), nullptr);
    EXPECT_EQ(BITMAPINFO_SIZE, 1064);
}

TEST(DisplayDriver, SetScaleFactorStoresInArgumentOrder)
{
    ProbeDriver d;
    d.SetScaleFactor(2, 1, 3, 1);
    EXPECT_EQ(d.Factors(), (std::vector<int>{2, 1, 3, 1}));
}

TEST(DisplayDriver, UnscaledMeansEqualFactorsInEachDirection)
{
    struct Case {
        int xMul, xDiv, yMul, yDiv;
        bool unscaled;
    };
    const Case cases[] = {
        {2, 2, 3, 3, true},
        {1, 1, 1, 1, true},
        {2, 1, 1, 1, false},
        {1, 1, 1, 2, false},
    };
    for (const Case &c : cases) {
        ProbeDriver d;
        d.SetScaleFactor(c.xMul, c.xDiv, c.yMul, c.yDiv);
        EXPECT_EQ(d.IsUnscaled() != 0, c.unscaled)
            << c.xMul << "/" << c.xDiv << " " << c.yMul << "/" << c.yDiv;
    }
}

TEST(DisplayDriver, ScaledSamplingTakesSourceBelowAndLeft)
{
    ProbeDriver d;
    // 2/1 horizontally with 1/1 vertically: one source row per destination row.
    d.SetScaleFactor(2, 1, 1, 1);
    EXPECT_EQ(d.ScaleStep(), 32768);
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(d.ScaledSourceRow(j), j);

    // 3/2 both ways: row j shows source row floor(j * 2 / 3).
    d.SetScaleFactor(3, 2, 3, 2);
    EXPECT_EQ(d.ScaleStep(), 2 * 65536 / 3);
    const int rows[] = {0, 0, 1, 2, 2, 3, 4};
    for (int j = 0; j < 7; ++j)
        EXPECT_EQ(d.ScaledSourceRow(j), rows[j]) << j;

    // Reduction by 1/3: every third row.
    d.SetScaleFactor(1, 3, 1, 3);
    EXPECT_EQ(d.ScaleStep(), 3 * 65536);
    EXPECT_EQ(d.ScaledSourceRow(4), 12);
}

TEST(DisplayDriver, FactorsThatCannotSampleAreRefused)
{
    struct Case {
        int xMul, xDiv, yMul, yDiv;
        bool ok;
    };
    const Case cases[] = {
        {0, 1, 1, 1, false},  {1, 1, 0, 1, false}, {1, -1, 1, 1, false},
        {1, 1, 1, -2, false}, {2, 0, 1, 1, true},  {65536, 1, 1, 1, true},
    };
    for (const Case &c : cases) {
        ProbeDriver d;
        d.SetScaleFactor(c.xMul, c.xDiv, c.yMul, c.yDiv);
        EXPECT_EQ(d.CanSample() != 0, c.ok) << c.xMul << "/" << c.xDiv << " " << c.yMul << "/" << c.yDiv;
    }
    // A divisor too large for a 16.16 step saturates instead of overflowing.
    ProbeDriver d;
    d.SetScaleFactor(1, 1 << 20, 1, 1);
    EXPECT_EQ(d.ScaleStep(), INT32_MAX);
}

TEST(DisplayDriver, DeletingThroughDriverRootRunsConcreteDestructor)
{
    bool destroyed = false;
    DRIVER *d = new ProbeDriver(&destroyed);
    delete d;
    EXPECT_TRUE(destroyed);
}

TEST(VideoModeTable, FiveModesWithTheirDrivers)
{
    struct Row {
        int mode, width, height, bits, vesa;
    };
    const Row expected[] = {
        {0x03, 80, 25, 4, 0},    {0x13, 320, 200, 8, 0},  {0x100, 640, 400, 8, 1},
        {0x101, 640, 480, 8, 1}, {0x103, 800, 600, 8, 1},
    };
    ASSERT_EQ(NUM_VIDEO_MODES, 5);
    for (int i = 0; i < NUM_VIDEO_MODES; ++i) {
        const VIDEOMODE &m = VideoModeTable[i];
        EXPECT_EQ(m.modeNumber, expected[i].mode) << i;
        EXPECT_EQ(m.width, expected[i].width) << i;
        EXPECT_EQ(m.height, expected[i].height) << i;
        EXPECT_EQ(m.bitsPerPixel, expected[i].bits) << i;
        EXPECT_EQ(m.usesVesa, expected[i].vesa) << i;
    }
}

TEST(PlaceholderDriver, ReadyForAnyModeAndShowsNothing)
{
    GPIDRIVER d;
    for (int mode : {0, 1, 4, 5, -1, 12345})
        EXPECT_EQ(d.SetUp(mode), 1) << mode;
    EXPECT_EQ(d.GetWidth(0), 0);
    EXPECT_EQ(d.GetHeight(0), 0);
    // Every operation accepts absent images and palettes and does nothing.
    DISPLAYDRIVER &base = d;
    base.Reset();
    base.Clear(7, 3);
    base.BitBlit(nullptr, 0, 0, 10, 10, 7, 0, 0);
    base.BlitScreen(nullptr, 0, 0, 10, 10, 7, 0, 0);
    base.SetPalette(7, nullptr);
    base.GetPalette(7, nullptr);
    base.DrawLine(7, 0, 0, 5, 5, 1);
    base.DrawRect(7, 0, 0, 5, 5, 1);
    base.FillRect(7, 0, 0, 5, 5, 1);
    base.DrawPixel(7, 1, 1, 1);
    base.DrawEllipse(7, 5, 5, 3, 3, 1);
    base.FillEllipse(7, 5, 5, 3, 3, 1);
    base.DrawText(7, "text", 1, 1, 1);

    RGBPALETTE palette;
    palette.SetGrayScale();
    std::vector<unsigned char> before(palette.GetLogPal(), palette.GetLogPal() + RGBPALETTE::BLOCK_SIZE);
    base.GetPalette(7, &palette);
    base.SetPalette(7, &palette);
    EXPECT_EQ(std::vector<unsigned char>(palette.GetLogPal(), palette.GetLogPal() + RGBPALETTE::BLOCK_SIZE),
              before);
}

} // namespace
