#include "grafix/grafix.h"
#include "graphics/palette.h"
#include "platform/dos/pc.h"
#include "system/errors.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Each test starts on a PC fresh from power-on, with no display driver.
class Display : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pc::Reset();
        Grafix.DeInit();
        ErrorMgr.SetError(ERR_NONE);
        Grafix.color = 0;
        Grafix.fillColor = 0;
    }
    void TearDown() override
    {
        Grafix.DeInit();
        Grafix.SetScaleFactor(1, 1, 1, 1);
        pc::Reset();
    }
    static int At(const pc::Picture &p, int x, int y) { return p.index[size_t(y) * p.width + x]; }
};

// A virtual screen whose pixel (x, y) is (x + 3 y) mod 251 + 1.
void Pattern(VSCREEN &screen, int w, int h)
{
    ASSERT_EQ(screen.Create(DISPLAY(0), 8, w, h), 1);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            *screen.SetOffset(x, y) = static_cast<unsigned char>((x + 3 * y) % 251 + 1);
}

int Expected(int x, int y)
{
    return (x + 3 * y) % 251 + 1;
}

// The DOS drivers ignore the display context.
const DISPLAY dc = 0;

} // namespace

TEST_F(Display, SetDisplayGivesEachModeItsDriver)
{
    struct Case {
        int mode, width, height, screenWidth;
    } cases[] = {
        {0, 80, 25, 0}, {1, 320, 200, 320}, {2, 640, 400, 640}, {3, 640, 480, 640}, {4, 800, 600, 800}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(Grafix.SetDisplay(c.mode), 1);
        ASSERT_NE(Grafix.GetDriver(), nullptr);
        EXPECT_EQ(Grafix.GetWidth(0), c.width);
        EXPECT_EQ(Grafix.GetHeight(0), c.height);
        pc::Picture screen = pc::Screen();
        EXPECT_EQ(screen.width, c.screenWidth);
        if (c.screenWidth) {
            EXPECT_EQ(screen.height, c.height);
        }
    }
    // Back to text mode; the driver stays until DeInit.
    Grafix.ResetDisplay();
    EXPECT_EQ(pc::Screen().width, 0);
    EXPECT_NE(Grafix.GetDriver(), nullptr);
    Grafix.DeInit();
    EXPECT_EQ(Grafix.GetDriver(), nullptr);
    EXPECT_EQ(Grafix.GetWidth(0), 0);
}

TEST_F(Display, SetDisplayFailures)
{
    // No row of the mode table: nothing is created.
    EXPECT_EQ(Grafix.SetDisplay(5), 0);
    EXPECT_EQ(Grafix.SetDisplay(-1), 0);
    EXPECT_EQ(Grafix.GetDriver(), nullptr);
    EXPECT_EQ(ErrorMgr.GetError(), ERR_INVALID);
    // A VESA mode without a VESA BIOS: the driver is made, its set-up fails, and it stays.
    pc::SetVbeFault(pc::VbeFault::Absent);
    EXPECT_EQ(Grafix.SetDisplay(2), 0);
    EXPECT_NE(Grafix.GetDriver(), nullptr);
    // The VGA mode needs no VESA BIOS.
    EXPECT_EQ(Grafix.SetDisplay(1), 1);
    EXPECT_EQ(Grafix.GetWidth(0), 320);
}

TEST_F(Display, DisplayVScreenShowsTheVirtualScreenInEveryGraphicsMode)
{
    for (int mode : {1, 2, 3, 4}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(Grafix.SetDisplay(mode), 1);
        int w = Grafix.GetWidth(0), h = Grafix.GetHeight(0);
        VSCREEN screen;
        Pattern(screen, w, h);
        Grafix.DisplayVScreen(&screen, 0, 0, w, h, 0, 0);
        pc::Picture shown = pc::Screen();
        ASSERT_EQ(shown.width, w);
        ASSERT_EQ(shown.height, h);
        int wrong = 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                wrong += At(shown, x, y) != Expected(x, y);
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(Display, BlocksAreClippedToTheDisplay)
{
    ASSERT_EQ(Grafix.SetDisplay(1), 1);
    Grafix.ClearDisplay(0, 0);
    VSCREEN screen;
    Pattern(screen, 100, 60);
    // Hanging over the top-left and the bottom-right corners of the screen.
    Grafix.DisplayVScreen(&screen, 10, 5, 80, 50, -20, -10);
    Grafix.DisplayVScreen(&screen, 0, 0, 100, 60, 280, 170);
    pc::Picture shown = pc::Screen();
    EXPECT_EQ(At(shown, 0, 0), Expected(30, 15));
    EXPECT_EQ(At(shown, 59, 39), Expected(89, 54));
    EXPECT_EQ(At(shown, 60, 0), 0);
    EXPECT_EQ(At(shown, 0, 40), 0);
    EXPECT_EQ(At(shown, 280, 170), Expected(0, 0));
    EXPECT_EQ(At(shown, 319, 199), Expected(39, 29));
    EXPECT_EQ(At(shown, 279, 199), 0);

    // A plain image goes the same way.
    IMAGE image;
    ASSERT_EQ(image.Create(8, 4, 4), 1);
    image.Clear(77);
    Grafix.DisplayImage(0, &image, 0, 0, 4, 4, 318, -2);
    shown = pc::Screen();
    EXPECT_EQ(At(shown, 318, 0), 77);
    EXPECT_EQ(At(shown, 319, 1), 77);
    EXPECT_EQ(At(shown, 317, 0), 0);
    EXPECT_EQ(At(shown, 318, 2), 0);
}

TEST_F(Display, ScaledDisplayKeepsDriverAndFacadeAgreed)
{
    // Factors set before the display exists reach the driver that SetDisplay makes.
    Grafix.SetScaleFactor(2, 1, 2, 1);
    ASSERT_EQ(Grafix.SetDisplay(1), 1);
    Grafix.ClearDisplay(0, 0);
    VSCREEN screen;
    Pattern(screen, 10, 10);
    Grafix.DisplayVScreen(&screen, 0, 0, 10, 10, 4, 6);
    pc::Picture shown = pc::Screen();
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 20; x++)
            ASSERT_EQ(At(shown, 4 + x, 6 + y), Expected(x / 2, y / 2)) << x << "," << y;
    EXPECT_EQ(At(shown, 24, 6), 0);
    EXPECT_EQ(At(shown, 4, 26), 0);
}

TEST_F(Display, PaletteGoesToTheDacAndBack)
{
    ASSERT_EQ(Grafix.SetDisplay(1), 1);
    RGBPALETTE palette;
    palette.SetGrayScale();
    palette.GetLogPal()[4 + 4 * 5 + 0] = 255;
    palette.GetLogPal()[4 + 4 * 5 + 1] = 128;
    palette.GetLogPal()[4 + 4 * 5 + 2] = 3;
    Grafix.SetPalette(0, &palette);
    pc::Picture shown = pc::Screen();
    EXPECT_EQ(shown.palette[5][0], pc::Dac8(63));
    EXPECT_EQ(shown.palette[5][1], pc::Dac8(32));
    EXPECT_EQ(shown.palette[200][2], pc::Dac8(50));
    RGBPALETTE read;
    Grafix.GetPalette(0, &read);
    EXPECT_EQ(read.GetLogPal()[4 + 4 * 5 + 0], 252);
    EXPECT_EQ(read.GetLogPal()[4 + 4 * 5 + 1], 128);
    EXPECT_EQ(read.GetLogPal()[4 + 4 * 5 + 2], 0);
}

TEST_F(Display, PrimitivesReachTheScreenClipped)
{
    ASSERT_EQ(Grafix.SetDisplay(1), 1);
    Grafix.ClearDisplay(0, 0);
    Grafix.color = 5;
    Grafix.fillColor = 9;
    Grafix.DrawLine(dc, -50, 7, 500, 7);    // across the whole screen
    Grafix.DrawLine(dc, 10, 300, 10, -300); // vertical, from below the screen upwards
    Grafix.FillRect(dc, 330, 20, 310, 22);  // right edge, corners given right to left
    Grafix.DrawRect(dc, 100, 100, 103, 102);
    Grafix.DrawPixel(dc, 50, 50);
    Grafix.FillEllipse(dc, 200, 150, 2, 2);
    Grafix.DrawText(dc, "nothing on VGA", 0, 0);
    pc::Picture shown = pc::Screen();
    EXPECT_EQ(At(shown, 0, 7), 5);
    EXPECT_EQ(At(shown, 319, 7), 5);
    EXPECT_EQ(At(shown, 10, 0), 5);
    EXPECT_EQ(At(shown, 10, 199), 5);
    EXPECT_EQ(At(shown, 310, 20), 9);
    EXPECT_EQ(At(shown, 319, 22), 9);
    EXPECT_EQ(At(shown, 309, 21), 0);
    EXPECT_EQ(At(shown, 100, 100), 5);
    EXPECT_EQ(At(shown, 103, 102), 5);
    EXPECT_EQ(At(shown, 101, 101), 0);
    EXPECT_EQ(At(shown, 50, 50), 5);
    EXPECT_EQ(At(shown, 198, 150), 9);
    EXPECT_EQ(At(shown, 200, 148), 9);
    EXPECT_EQ(At(shown, 197, 150), 0);
    EXPECT_EQ(At(shown, 5, 100), 0);

    // Without a driver the display variants do nothing at all.
    Grafix.DeInit();
    Grafix.DrawLine(dc, 0, 0, 10, 10);
    Grafix.FillRect(dc, 0, 0, 10, 10);
    Grafix.DrawText(dc, "x", 0, 0);
    Grafix.ClearDisplay(0, 3);
    EXPECT_EQ(pc::Screen().index, shown.index);
}
