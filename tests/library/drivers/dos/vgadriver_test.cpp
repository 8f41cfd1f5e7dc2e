#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "drivers/dos/vgadriver.h"
#include "grafix/grafix.h"
#include "graphics/palette.h"
#include "tests/library/drivers/dos/screen_fixture.h"

namespace
{

class TestVGA : public VGADRIVER
{
public:
    using VGADRIVER::bitsPerPixel;
    using VGADRIVER::modeIndex;
    using VGADRIVER::pixelAddress;
};

using Pixels = std::set<std::pair<int, int>>;

class VGADriver : public EmulatedScreen
{
protected:
    void SetUp() override
    {
        EmulatedScreen::SetUp();
        ASSERT_EQ(vga.SetUp(1), 1);
        std::memset(Window(), kBackground, pc::VIDEO_WINDOW_SIZE);
    }

    // Pixels of the mode-13h screen that differ from the background.
    static Pixels Drawn(unsigned char colour)
    {
        Pixels drawn;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                unsigned char b = Window()[y * 320 + x];
                if (b != kBackground) {
                    EXPECT_EQ(b, colour) << x << "," << y;
                    drawn.insert({x, y});
                }
            }
        return drawn;
    }

    static constexpr unsigned char kBackground = 0xEE;
    TestVGA vga;
};

TEST_F(VGADriver, SetUpAndResetSwitchModes)
{
    EXPECT_EQ(vga.GetWidth(0), 320);
    EXPECT_EQ(vga.GetHeight(0), 200);
    EXPECT_EQ(vga.bitsPerPixel, 8);
    pc::Picture shown = pc::Screen();
    EXPECT_EQ(shown.width, 320);
    EXPECT_EQ(shown.height, 200);

    vga.Reset();
    EXPECT_EQ(vga.modeIndex, 0);
    EXPECT_EQ(vga.GetWidth(0), 80);
    EXPECT_EQ(vga.GetHeight(0), 25);
    EXPECT_EQ(vga.bitsPerPixel, 4);
    EXPECT_EQ(pc::Screen().width, 0) << "not back in text mode";

    // Clear acts only in mode 13h.
    std::memset(Window(), kBackground, 64000);
    vga.Clear(0, 3);
    EXPECT_EQ(Window()[0], kBackground);
    EXPECT_EQ(vga.SetUp(7), 0) << "a mode outside the table";
}

TEST_F(VGADriver, ClearFillsTheScreenAndCompletesAFrame)
{
    int frames = pc::Frames();
    vga.Clear(0, 0x105);
    for (int i = 0; i < 64000; ++i)
        ASSERT_EQ(Window()[i], 5) << i;
    EXPECT_EQ(Window()[64000], kBackground);
    EXPECT_EQ(pc::Frames(), frames + 1);
}

TEST_F(VGADriver, WholeVirtualScreenReachesTheMonitor)
{
    VSCREEN vscreen;
    ASSERT_EQ(vscreen.Create(DISPLAY{0}, 8, 320, 200), 1);
    FillPattern(vscreen);
    int frames = pc::Frames();
    vga.BlitScreen(&vscreen, 0, 0, 320, 200, 0, 0, 0);
    EXPECT_TRUE(ScreenShows(vscreen));
    EXPECT_EQ(pc::Frames(), frames + 1);
}

TEST_F(VGADriver, BlockCopyNeedsModeAndEightBits)
{
    IMAGE image;
    ASSERT_EQ(image.Create(8, 4, 3), 1);
    FillPattern(image);
    vga.BitBlit(&image, 1, 1, 3, 2, 0, 300, 10);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(Window()[(10 + y) * 320 + 300 + x], Pattern(1 + x, 1 + y));
    EXPECT_EQ(Window()[10 * 320 + 303], kBackground);
    EXPECT_EQ(Window()[12 * 320 + 300], kBackground);

    std::memset(Window(), kBackground, 64000);
    IMAGE deep;
    ASSERT_EQ(deep.Create(16, 4, 3), 1);
    deep.Clear(1);
    vga.BitBlit(&deep, 0, 0, 4, 3, 0, 0, 0);
    EXPECT_TRUE(Drawn(1).empty()) << "a 16-bit image is not copied unscaled";

    vga.Reset();
    std::memset(Window(), kBackground, 64000);
    vga.BitBlit(&image, 0, 0, 4, 3, 0, 0, 0);
    EXPECT_TRUE(Drawn(1).empty()) << "copied in text mode";
}

TEST_F(VGADriver, ScaledCopySamplesSourcePixels)
{
    IMAGE image;
    ASSERT_EQ(image.Create(8, 6, 6), 1);
    FillPattern(image);
    struct Case {
        int xMul, xDiv, yMul, yDiv, w, h;
    };
    const Case cases[] = {
        {2, 1, 2, 1, 8, 6}, // doubled
        {2, 1, 1, 1, 8, 3}, // wider only: one source row per row
        {3, 2, 1, 2, 7, 3}, // 1.5 across, every second row
    };
    for (const Case &c : cases) {
        std::memset(Window(), kBackground, 64000);
        vga.SetScaleFactor(c.xMul, c.xDiv, c.yMul, c.yDiv);
        // Columns follow the 16.16 step, which may fall short of the exact ratio.
        const int step = c.xDiv * 65536 / c.xMul;
        vga.BitBlit(&image, 1, 0, c.w, c.h, 0, 20, 30);
        for (int j = 0; j < c.h; ++j)
            for (int i = 0; i < c.w; ++i)
                ASSERT_EQ(Window()[(30 + j) * 320 + 20 + i],
                          Pattern(1 + ((i * step) >> 16), j * c.yDiv / c.yMul))
                    << c.xMul << "/" << c.xDiv << " at " << i << "," << j;
        EXPECT_EQ(Window()[30 * 320 + 20 + c.w], kBackground);
        EXPECT_EQ(Window()[(30 + c.h) * 320 + 20], kBackground);
    }
    // Factors that cannot sample copy nothing.
    std::memset(Window(), kBackground, 64000);
    vga.SetScaleFactor(0, 1, 1, 1);
    vga.BitBlit(&image, 0, 0, 4, 4, 0, 0, 0);
    EXPECT_TRUE(Drawn(1).empty());
}

TEST_F(VGADriver, PaletteGoesToTheDacInSixBitsAndBack)
{
    RGBPALETTE palette;
    unsigned char *entries = palette.GetLogPal();
    for (int i = 0; i < 256; ++i) {
        entries[4 + 4 * i] = static_cast<unsigned char>(i);
        entries[5 + 4 * i] = static_cast<unsigned char>(255 - i);
        entries[6 + 4 * i] = static_cast<unsigned char>(i * 3);
    }
    entries[4 + 4 * 5] = 255, entries[5 + 4 * 5] = 128, entries[6 + 4 * 5] = 3;
    vga.SetPalette(0, &palette);

    pc::Out(0x3C7, 5);
    EXPECT_EQ(pc::In(0x3C9), 63);
    EXPECT_EQ(pc::In(0x3C9), 32);
    EXPECT_EQ(pc::In(0x3C9), 0);

    RGBPALETTE back;
    unsigned char *read = back.GetLogPal();
    read[7 + 4 * 9] = 0x55; // a flags byte, which must stay
    vga.GetPalette(0, &back);
    EXPECT_EQ(read[4 + 4 * 5], 252);
    EXPECT_EQ(read[5 + 4 * 5], 128);
    EXPECT_EQ(read[6 + 4 * 5], 0);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(read[4 + 4 * i + c], entries[4 + 4 * i + c] & 0xFC) << i << "/" << c;
    EXPECT_EQ(read[7 + 4 * 9], 0x55);

    // No palette, or a palette without its block: nothing happens.
    vga.SetPalette(0, nullptr);
    vga.GetPalette(0, nullptr);
}

TEST_F(VGADriver, LinesWalkDownFromTheFirstPoint)
{
    struct Case {
        int x1, y1, x2, y2;
        Pixels expected;
    };
    const Case cases[] = {
        {10, 10, 10, 10, {{10, 10}}},
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {5, 7, 1, 7, {{1, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 7}}},
        {3, 0, 1, 4, {{3, 0}, {3, 1}, {2, 2}, {2, 3}, {1, 4}}},
        {319, 197, 316, 199, {{319, 197}, {318, 197}, {317, 198}, {316, 199}}},
    };
    for (const Case &c : cases) {
        std::memset(Window(), kBackground, 64000);
        vga.DrawLine(0, c.x1, c.y1, c.x2, c.y2, 9);
        EXPECT_EQ(Drawn(9), c.expected) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
}

TEST_F(VGADriver, RectanglesOutlinedAndFilled)
{
    vga.DrawRect(0, 2, 2, 5, 4, 3);
    Pixels outline;
    for (int x = 2; x <= 5; ++x)
        outline.insert({x, 2}), outline.insert({x, 4});
    outline.insert({2, 3}), outline.insert({5, 3});
    EXPECT_EQ(Drawn(3), outline);

    std::memset(Window(), kBackground, 64000);
    vga.FillRect(0, 318, 197, 319, 199, 4);
    EXPECT_EQ(Drawn(4), (Pixels{{318, 197}, {319, 197}, {318, 198}, {319, 198}, {318, 199}, {319, 199}}));
}

TEST_F(VGADriver, PixelsAndRunsStayOnTheScreen)
{
    vga.DrawPixel(0, 319, 199, 6);
    EXPECT_EQ(vga.pixelAddress, 0xA0000u + 199 * 320 + 319);
    for (auto [x, y] : {std::pair{320, 0}, {0, -1}, {-1, 0}, {0, 200}})
        vga.DrawPixel(0, x, y, 6);
    EXPECT_EQ(vga.pixelAddress, 0xA0000u + 199 * 320 + 319);
    EXPECT_EQ(Drawn(6), (Pixels{{319, 199}}));

    struct Case {
        int x1, x2, y, first, last; // first > last: nothing drawn
    };
    const Case runs[] = {
        {310, 400, 5, 310, 319}, {400, 310, 5, 310, 319}, {-20, 3, 0, 0, 3},   {10, 20, -1, 1, 0},
        {10, 20, 200, 1, 0},     {-9, -1, 3, 1, 0},       {320, 330, 3, 1, 0}, {-5, 500, 199, 0, 319},
    };
    for (const Case &c : runs) {
        std::memset(Window(), kBackground, 64000);
        vga.DrawHorizLine(0, c.x1, c.x2, c.y, 7);
        Pixels expected;
        for (int x = c.first; x <= c.last; ++x)
            expected.insert({x, c.y});
        EXPECT_EQ(Drawn(7), expected) << c.x1 << ".." << c.x2 << " on " << c.y;
    }
}

TEST_F(VGADriver, SmallEllipseAndZeroRadii)
{
    vga.DrawEllipse(0, 10, 10, 2, 2, 5);
    Pixels expected;
    for (auto [x, y] : {std::pair{2, -1}, {2, 0}, {2, 1}, {1, 1}, {1, -1}, {0, 2}, {0, -2}}) {
        for (int sx : {-1, 1})
            for (int sy : {-1, 1})
                expected.insert({10 + sx * x, 10 + sy * y});
    }
    EXPECT_EQ(expected.size(), 12u);
    EXPECT_EQ(Drawn(5), expected);

    std::memset(Window(), kBackground, 64000);
    vga.FillEllipse(0, 10, 10, 2, 2, 5);
    Pixels filled;
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
            if (std::abs(y) < 2 || x == 0)
                filled.insert({10 + x, 10 + y});
    EXPECT_EQ(Drawn(5), filled);

    std::memset(Window(), kBackground, 64000);
    vga.DrawEllipse(0, 10, 10, 3, 0, 5);
    vga.FillEllipse(0, 10, 10, 0, 3, 5);
    EXPECT_TRUE(Drawn(5).empty());

    // An ellipse reaching past the screen keeps to it; its error terms pass 32 bits.
    vga.FillEllipse(0, 160, 100, 400, 300, 5);
    EXPECT_EQ(Drawn(5).size(), 64000u);
}

TEST_F(VGADriver, EllipsesMatchTheImageEllipseWalk)
{
    // Where 32-bit error terms are exact, the driver's walk and GRAFIX's walk into an image agree
    // point for point, also where the ellipse leaves the screen.
    struct Case {
        int cx, cy, a, b;
    };
    const Case cases[] = {
        {160, 100, 5, 3}, {160, 100, 40, 25}, {100, 90, 99, 60}, {10, 190, 30, 40}, {300, 5, 1, 7}};
    VSCREEN reference;
    ASSERT_EQ(reference.Create(DISPLAY{0}, 8, 320, 200), 1);
    for (bool fill : {false, true}) {
        for (const Case &c : cases) {
            std::memset(Window(), kBackground, 64000);
            reference.Clear(kBackground);
            if (fill) {
                vga.FillEllipse(0, c.cx, c.cy, c.a, c.b, 2);
                Grafix.fillColor = 2;
                Grafix.FillEllipse(&reference, c.cx, c.cy, c.a, c.b);
            } else {
                vga.DrawEllipse(0, c.cx, c.cy, c.a, c.b, 2);
                Grafix.color = 2;
                Grafix.DrawEllipse(&reference, c.cx, c.cy, c.a, c.b);
            }
            Pixels expected;
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 320; ++x)
                    if (reference.SetOffset(x, y)[0] == 2)
                        expected.insert({x, y});
            EXPECT_EQ(Drawn(2), expected) << (fill ? "filled " : "outline ") << c.a << "x" << c.b;
        }
    }
}

} // namespace
