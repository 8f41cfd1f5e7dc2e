#include "imagefiles/png.h"
#include "imagefiles/pngfile.h"

#include "tests/support/filetest.h"

using namespace filetest;

namespace
{

class Png : public FileTest
{
};

// A picture whose every row differs and whose indices cover 0 to 255.
void FillPicture(IMAGE &image)
{
    for (int y = 0; y < image.GetHeight(); y++)
        for (int x = 0; x < image.GetWidth(); x++)
            image.SetOffset(x, y)[0] = static_cast<unsigned char>(x * 7 + y * 31);
}

} // namespace

TEST_F(Png, WrittenRectangleReadsBackIndexForIndexHereInLibpngAndInImageMagick)
{
    IMAGE image;
    ASSERT_EQ(image.Create(8, 41, 9), 1);
    FillPicture(image);
    RGBPALETTE palette;
    ColourPalette(palette);
    ASSERT_EQ(Save<PNGFILETOOL>(File("out.png"), &image, 3, 2, 37, 6, &palette), 1);

    IMAGE back;
    RGBPALETTE colours;
    ASSERT_EQ(Load<PNGFILETOOL>(File("out.png"), &back, &colours), 1);
    ASSERT_EQ(back.GetWidth(), 37);
    ASSERT_EQ(back.GetHeight(), 6);
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 37; x++)
            ASSERT_EQ(back.SetOffset(x, y)[0], image.SetOffset(x + 3, y + 2)[0]) << x << "," << y;
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(colours.GetColor(i).blue, palette.GetColor(i).blue) << i;

    // libpng on its own: an 8-bit palette file of 256 entries.
    PNGPICTURE png;
    std::string why;
    ASSERT_TRUE(ReadPngFile(File("out.png").c_str(), &png, &why)) << why;
    EXPECT_EQ(png.kind, PNGPICTURE::PNG_PALETTE);
    EXPECT_EQ(png.fileBits, 8);
    EXPECT_EQ(png.palette.size(), 768u);
    EXPECT_EQ(png.pixels, Pixels(back));

    if (!HaveTool(CONVERT))
        GTEST_SKIP() << "ImageMagick is not installed";
    EXPECT_EQ(FirstDifference(MagickRGB(File("out.png"), File("im.rgb")), ToRGB(back, colours)), -1);
}

TEST_F(Png, ReadsWhatImageMagickWritesAndRefusesTrueColourWithItsReason)
{
    if (!HaveTool(CONVERT))
        GTEST_SKIP() << "ImageMagick is not installed";
    // Palette files of 1 to 8 bits, interlaced or not, and grey of 1 to 8 bits, decode as
    // ImageMagick decodes them.
    struct Case {
        const char *make;
        int kind;
    } good[] = {
        {"-size 19x7 plasma:fractal -seed 4 -colors 200 PNG8:", PNGPICTURE::PNG_PALETTE},
        {"-size 19x7 plasma:fractal -seed 4 -colors 200 -interlace PNG PNG8:", PNGPICTURE::PNG_PALETTE},
        {"-size 19x7 plasma:fractal -seed 4 -colors 12 -define png:bit-depth=4 PNG8:",
         PNGPICTURE::PNG_PALETTE},
        {"-size 13x5 pattern:gray50 -type palette -define png:bit-depth=1 PNG8:", PNGPICTURE::PNG_PALETTE},
        {"-size 19x7 gradient: -colorspace gray -depth 8 PNG8:", PNGPICTURE::PNG_PALETTE},
        {"-size 19x7 gradient: -colorspace gray -depth 8 -define png:color-type=0 PNG:",
         PNGPICTURE::PNG_GREY},
        {"-size 19x7 gradient: -colorspace gray -depth 2 -define png:color-type=0 -define png:bit-depth=2 "
         "PNG:",
         PNGPICTURE::PNG_GREY},
    };
    for (const Case &c : good) {
        SCOPED_TRACE(c.make);
        std::string path = File("in.png");
        ASSERT_TRUE(RunCommand(std::string(CONVERT) + " " + c.make + Quote(path)));
        PNGPICTURE png;
        ASSERT_TRUE(ReadPngFile(path.c_str(), &png, nullptr));
        EXPECT_EQ(png.kind, c.kind);
        IMAGE image;
        RGBPALETTE palette;
        ASSERT_EQ(Load<PNGFILETOOL>(path, &image, &palette), 1);
        EXPECT_EQ(FirstDifference(ToRGB(image, palette), MagickRGB(path, File("im.rgb"))), -1);
    }
    struct Refused {
        const char *make;
        const char *reason;
    } refused[] = {
        {"-size 9x4 plasma:fractal PNG24:", "PNG with 24-bit colour (RGB, 8 bits a sample)"},
        {"-size 9x4 plasma:fractal -depth 16 -interlace PNG PNG48:", "interlaced PNG with 48-bit colour"},
        {"-size 9x4 plasma:fractal -alpha set PNG32:", "PNG with 32-bit colour (RGBA"},
    };
    for (const Refused &c : refused) {
        ASSERT_TRUE(RunCommand(std::string(CONVERT) + " " + c.make + Quote(File("deep.png"))));
        IMAGE image;
        IMAGEFILETOOL::SetLastReason("");
        EXPECT_EQ(Load<PNGFILETOOL>(File("deep.png"), &image, nullptr), 0) << c.make;
        EXPECT_NE(std::string(IMAGEFILETOOL::LastReason()).find(c.reason), std::string::npos)
            << c.make << ": " << IMAGEFILETOOL::LastReason();
    }
    // A damaged file names libpng's complaint.
    Bytes file = ReadBytes(File("deep.png"));
    file[20] ^= 0x55;
    WriteBytes(File("bad.png"), file);
    IMAGE image;
    EXPECT_EQ(Load<PNGFILETOOL>(File("bad.png"), &image, nullptr), 0);
    EXPECT_NE(std::string(IMAGEFILETOOL::LastReason()).find("damaged PNG: "), std::string::npos)
        << IMAGEFILETOOL::LastReason();
}
