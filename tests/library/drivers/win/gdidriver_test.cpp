// The GDI driver: what it shows in a window, compared pixel by pixel with the pictures and
// palettes it was given.
#include "tests/support/gdi_test.h"

#include "drivers/win/gdidriver.h"
#include "grafix/grafix.h"

#include <cstring>

namespace
{

int32_t Read32(const unsigned char *block, int at)
{
    int32_t value;
    std::memcpy(&value, block + at, 4);
    return value;
}

int Read16(const unsigned char *block, int at)
{
    return block[at] | block[at + 1] << 8;
}

// Expects the window to show source pixel (sx + f(i), sy + g(j)) of picture at
// (dx + i, dy + j) for the whole block, through the test palette.
template <class F>
void ExpectBlock(const GDIWINDOW &window, int dx, int dy, int width, int height, F sourcePixel)
{
    for (int j = 0; j < height; j++)
        for (int i = 0; i < width; i++)
            ASSERT_EQ(window.Pixel(dx + i, dy + j), Rgb(TestColour(sourcePixel(i, j))))
                << "at " << dx + i << "," << dy + j;
}

class GdiDriverTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        FillTestPalette(palette);
        driver.SetPalette(window.Display(), &palette);
        driver.Clear(window.Display(), BACKGROUND);
    }

    static constexpr COLORREF BACKGROUND = RGB(9, 8, 7);
    static constexpr uint32_t BACKGROUND_RGB = 0x090807;
    GDIWINDOW window;
    GDIDRIVER driver;
    RGBPALETTE palette;
};

} // namespace

TEST_F(GdiDriverTest, ClipBoxGivesTheSizeAndClearFillsIt)
{
    EXPECT_EQ(driver.SetUp(4), 1);
    EXPECT_EQ(driver.GetWidth(window.Display()), 320);
    EXPECT_EQ(driver.GetHeight(window.Display()), 200);
    for (auto [x, y] : {std::pair{0, 0}, {319, 0}, {0, 199}, {319, 199}, {160, 100}})
        EXPECT_EQ(window.Pixel(x, y), BACKGROUND_RGB) << x << "," << y;
}

TEST_F(GdiDriverTest, BitmapHeaderDescribesTheLastImage)
{
    GDIDRIVER fresh;
    const unsigned char *info = fresh.GetBitmapInfo();
    EXPECT_EQ(Read32(info, 0), 40);
    EXPECT_EQ(Read32(info, 4), 0);
    EXPECT_EQ(Read32(info, 8), 0);
    EXPECT_EQ(Read16(info, 12), 1);
    EXPECT_EQ(Read16(info, 14), 0);
    for (int at : {16, 20, 24, 28, 32, 36})
        EXPECT_EQ(Read32(info, at), 0) << at;
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(Read16(info, 40 + 2 * i), i);

    IMAGE image;
    ASSERT_EQ(image.Create(8, 64, 48), 1);
    fresh.BitBlit(&image, 0, 0, 64, 48, window.Display(), 0, 0);
    EXPECT_EQ(Read32(info, 4), 64);
    EXPECT_EQ(Read32(info, 8), -48) << "rows stored top-down";
    EXPECT_EQ(Read16(info, 14), 8);
    EXPECT_EQ(Read32(info, 20), 3072);

    // A bitmap-backed screen is shown as the bottom-up bitmap it is.
    VSCREEN screen;
    ASSERT_EQ(screen.Create(window.Display(), 8, 32, 16), 1);
    fresh.BitBlit(&screen, 0, 0, 32, 16, window.Display(), 0, 0);
    EXPECT_EQ(Read32(info, 4), 32);
    EXPECT_EQ(Read32(info, 8), 16);
    EXPECT_EQ(Read32(info, 20), 512);
    // A block of rows hands over those rows only.
    fresh.BitBlit(&image, 0, 10, 64, 5, window.Display(), 0, 0);
    EXPECT_EQ(Read32(info, 8), -5);
    EXPECT_EQ(Read32(info, 20), 320);
}

TEST_F(GdiDriverTest, VirtualScreensShowPixelForPixelThroughThePalette)
{
    VSCREEN screen;
    ASSERT_EQ(screen.Create(window.Display(), 8, 64, 40), 1);
    Paint(screen);
    driver.BlitScreen(&screen, 0, 0, 64, 40, window.Display(), 10, 20);
    ExpectBlock(window, 10, 20, 64, 40, [](int i, int j) { return Pattern(i, j); });
    EXPECT_EQ(window.Pixel(9, 20), BACKGROUND_RGB);
    EXPECT_EQ(window.Pixel(74, 59), BACKGROUND_RGB);
    EXPECT_EQ(window.Pixel(10, 60), BACKGROUND_RGB);

    // A block from inside the screen.
    driver.BlitScreen(&screen, 5, 3, 20, 10, window.Display(), 100, 100);
    ExpectBlock(window, 100, 100, 20, 10, [](int i, int j) { return Pattern(5 + i, 3 + j); });
    EXPECT_EQ(window.Pixel(120, 100), BACKGROUND_RGB);
    EXPECT_EQ(window.Pixel(100, 110), BACKGROUND_RGB);

    // On a palette device the pixels are palette indices: a new palette recolours the next
    // copy. (A true-colour display fixes a section bitmap's colours when it is made.)
    if (!window.PaletteDevice())
        return;
    for (int i = 0; i < 256; i++)
        palette.SetColor(i, TestColour(255 - i));
    driver.SetPalette(window.Display(), &palette);
    driver.BlitScreen(&screen, 0, 0, 64, 40, window.Display(), 10, 20);
    ExpectBlock(window, 10, 20, 64, 40, [](int i, int j) { return 255 - Pattern(i, j); });
}

TEST_F(GdiDriverTest, ImagesShowInBothRowOrdersAndAnyRowLength)
{
    // A top-down image whose rows are not a multiple of 4 bytes long.
    IMAGE image;
    ASSERT_EQ(image.Create(8, 30, 20), 1);
    Paint(image);
    driver.BitBlit(&image, 0, 0, 30, 20, window.Display(), 0, 0);
    ExpectBlock(window, 0, 0, 30, 20, [](int i, int j) { return Pattern(i, j); });
    driver.BitBlit(&image, 2, 3, 10, 8, window.Display(), 50, 60);
    ExpectBlock(window, 50, 60, 10, 8, [](int i, int j) { return Pattern(2 + i, 3 + j); });
    EXPECT_EQ(window.Pixel(60, 60), BACKGROUND_RGB);

    // A bottom-up screen through the same image copy.
    VSCREEN screen;
    ASSERT_EQ(screen.Create(window.Display(), 8, 36, 24), 1);
    Paint(screen);
    driver.BitBlit(&screen, 0, 0, 36, 24, window.Display(), 100, 0);
    ExpectBlock(window, 100, 0, 36, 24, [](int i, int j) { return Pattern(i, j); });
    driver.BitBlit(&screen, 4, 5, 12, 9, window.Display(), 150, 100);
    ExpectBlock(window, 150, 100, 12, 9, [](int i, int j) { return Pattern(4 + i, 5 + j); });
    EXPECT_EQ(window.Pixel(150, 109), BACKGROUND_RGB);
}

TEST_F(GdiDriverTest, ScaledCopiesRepeatSourcePixelsAndStayInsideTheirBlock)
{
    VSCREEN screen;
    ASSERT_EQ(screen.Create(window.Display(), 8, 40, 30), 1);
    Paint(screen);
    IMAGE image;
    ASSERT_EQ(image.Create(8, 40, 30), 1);
    Paint(image);
    driver.SetScaleFactor(2, 1, 3, 1);
    // Width and height are the scaled extent, as GRAFIX hands them over.
    driver.BlitScreen(&screen, 0, 0, 80, 90, window.Display(), 0, 0);
    ExpectBlock(window, 0, 0, 80, 90, [](int i, int j) { return Pattern(i / 2, j / 3); });
    driver.BitBlit(&image, 10, 10, 60, 60, window.Display(), 100, 0);
    ExpectBlock(window, 100, 0, 60, 60, [](int i, int j) { return Pattern(10 + i / 2, 10 + j / 3); });
    EXPECT_EQ(window.Pixel(80, 0), BACKGROUND_RGB);
    EXPECT_EQ(window.Pixel(0, 90), BACKGROUND_RGB);
    EXPECT_EQ(window.Pixel(160, 0), BACKGROUND_RGB);
    // 2/2 is no scaling at all.
    driver.SetScaleFactor(2, 2, 1, 1);
    driver.BlitScreen(&screen, 0, 0, 40, 30, window.Display(), 200, 100);
    ExpectBlock(window, 200, 100, 40, 30, [](int i, int j) { return Pattern(i, j); });
}

TEST_F(GdiDriverTest, PaletteIsRealisedAndReadBackAndAnAbsentOneDoesNothing)
{
    // The system palette is read back where there is one.
    if (window.PaletteDevice()) {
        RGBPALETTE back;
        driver.GetPalette(window.Display(), &back);
        for (int i = 0; i < 256; i++) {
            RGBColor c = back.GetColor(i);
            ASSERT_EQ(Rgb(c), Rgb(TestColour(i))) << i;
        }
    }
    HGDIOBJ selected = GetCurrentObject(window.dc, OBJ_PAL);
    driver.SetPalette(window.Display(), nullptr);
    driver.GetPalette(window.Display(), nullptr);
    EXPECT_EQ(GetCurrentObject(window.dc, OBJ_PAL), selected);
    // Pixel colours are still resolved through the selected palette.
    VSCREEN screen;
    ASSERT_EQ(screen.Create(window.Display(), 8, 8, 8), 1);
    screen.Clear(200);
    driver.BlitScreen(&screen, 0, 0, 8, 8, window.Display(), 0, 0);
    EXPECT_EQ(window.Pixel(7, 7), Rgb(TestColour(200)));
}

TEST_F(GdiDriverTest, DrawingFollowsTheGdiEdgeRulesAndLeavesTheContextAsItWas)
{
    const DISPLAY d = window.Display();
    const COLORREF red = RGB(250, 10, 20);
    const uint32_t redRgb = 0xFA0A14;
    HGDIOBJ pen = GetCurrentObject(window.dc, OBJ_PEN), brush = GetCurrentObject(window.dc, OBJ_BRUSH);
    COLORREF text = GetTextColor(window.dc);

    driver.DrawLine(d, 10, 10, 20, 10, red);
    EXPECT_EQ(window.Pixel(10, 10), redRgb);
    EXPECT_EQ(window.Pixel(19, 10), redRgb);
    EXPECT_EQ(window.Pixel(20, 10), BACKGROUND_RGB) << "the end point is left out";

    driver.DrawRect(d, 30, 30, 40, 36, red);
    EXPECT_EQ(window.Pixel(30, 30), redRgb);
    EXPECT_EQ(window.Pixel(39, 35), redRgb);
    EXPECT_EQ(window.Pixel(35, 33), BACKGROUND_RGB) << "an outline is hollow";
    EXPECT_EQ(window.Pixel(40, 33), BACKGROUND_RGB);
    EXPECT_EQ(window.Pixel(35, 36), BACKGROUND_RGB);
    driver.FillRect(d, 50, 30, 60, 36, red);
    EXPECT_EQ(window.Pixel(55, 33), redRgb);
    EXPECT_EQ(window.Pixel(60, 33), BACKGROUND_RGB);

    driver.DrawEllipse(d, 100, 100, 10, 6, red);
    EXPECT_EQ(window.Pixel(100, 100), BACKGROUND_RGB);
    EXPECT_EQ(window.Pixel(90, 100), redRgb);
    EXPECT_EQ(window.Pixel(110, 100), BACKGROUND_RGB);
    driver.FillEllipse(d, 150, 100, 10, 6, red);
    EXPECT_EQ(window.Pixel(150, 100), redRgb);
    EXPECT_EQ(window.Pixel(159, 100), redRgb);
    EXPECT_EQ(window.Pixel(160, 100), BACKGROUND_RGB);

    driver.DrawPixel(d, 5, 150, red);
    EXPECT_EQ(window.Pixel(5, 150), redRgb);
    driver.DrawPixel(d, -5, 150, red); // outside: nothing

    driver.DrawText(d, "HI", 200, 150, red);
    int lit = 0;
    for (int y = 150; y < 160; y++)
        for (int x = 200; x < 212; x++)
            lit += window.Pixel(x, y) == redRgb;
    EXPECT_GT(lit, 5);
    driver.DrawText(d, nullptr, 0, 0, red);

    EXPECT_EQ(GetCurrentObject(window.dc, OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(window.dc, OBJ_BRUSH), brush);
    EXPECT_EQ(GetTextColor(window.dc), text);
}

TEST_F(GdiDriverTest, GrafixShowsAVirtualScreenClippedToTheWindow)
{
    ASSERT_EQ(Grafix.SetDisplay(1), 1);
    ASSERT_NE(dynamic_cast<GDIDRIVER *>(Grafix.GetDriver()), nullptr);
    VSCREEN screen;
    ASSERT_EQ(screen.Create(window.Display(), 8, 400, 240), 1);
    Paint(screen);
    Grafix.DisplayVScreen(&screen, 0, 0, 400, 240, 0, 0);
    ExpectBlock(window, 0, 0, 320, 200, [](int i, int j) { return Pattern(i, j); });
    Grafix.SetScaleFactor(2, 1, 2, 1);
    Grafix.DisplayVScreen(&screen, 10, 10, 400, 240, 0, 0);
    ExpectBlock(window, 0, 0, 320, 200, [](int i, int j) { return Pattern(10 + i / 2, 10 + j / 2); });
    Grafix.SetScaleFactor(1, 1, 1, 1);
    Grafix.DeInit();
}
