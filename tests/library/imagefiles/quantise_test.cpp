#include "imagefiles/quantise.h"

#include "tests/support/filetest.h"

#include <array>
#include <cmath>

using namespace filetest;

namespace
{

RGBPICTURE Picture(int width, int height, const std::vector<std::array<uint8_t, 3>> &pixels)
{
    RGBPICTURE p;
    p.width = width;
    p.height = height;
    for (const auto &c : pixels)
        p.rgb.insert(p.rgb.end(), c.begin(), c.end());
    return p;
}

Bytes Rgb(IMAGE &image, const RGBPALETTE &palette)
{
    return ToRGB(image, palette);
}

class Quantise : public FileTest
{
};

} // namespace

TEST_F(Quantise, PictureOfAtMost256ColoursComesBackExact)
{
    // 256 colours exactly, each once, in an order of no pattern.
    RGBPICTURE picture;
    picture.width = 32;
    picture.height = 8;
    for (int i = 0; i < 256; i++) {
        const int k = (i * 97) & 0xFF;
        picture.rgb.insert(picture.rgb.end(), {static_cast<uint8_t>(k), static_cast<uint8_t>(255 - k),
                                               static_cast<uint8_t>(k * 13)});
    }
    for (bool dither : {false, true}) {
        IMAGE image;
        RGBPALETTE palette;
        std::string why;
        ASSERT_EQ(QuantisePicture(picture, dither, &image, &palette, &why), 1) << why;
        EXPECT_EQ(Rgb(image, palette), picture.rgb);
    }
}

TEST_F(Quantise, ManyColoursGetTheBest256)
{
    // A smooth field of 16384 colours: 256 well-chosen ones come within a few levels.
    RGBPICTURE picture;
    picture.width = 128;
    picture.height = 128;
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 128; x++)
            picture.rgb.insert(picture.rgb.end(), {static_cast<uint8_t>(2 * x), static_cast<uint8_t>(2 * y),
                                                   static_cast<uint8_t>(x + y)});
    IMAGE image;
    RGBPALETTE palette;
    ASSERT_EQ(QuantisePicture(picture, false, &image, &palette, nullptr), 1);
    const Bytes got = Rgb(image, palette);
    double squared = 0;
    for (size_t i = 0; i < got.size(); i++)
        squared += (got[i] - picture.rgb[i]) * (got[i] - picture.rgb[i]);
    const double psnr = 10 * std::log10(255.0 * 255.0 / (squared / static_cast<double>(got.size())));
    EXPECT_GT(psnr, 35.0);
}

TEST_F(Quantise, MappingTakesTheNearestColourAndDitheringKeepsTheMean)
{
    RGBPALETTE palette;
    for (int i = 0; i < 256; i++)
        palette.SetColor(i, {0, 0, 0});
    palette.SetColor(0, {0, 0, 0});
    palette.SetColor(1, {255, 255, 255});
    palette.SetColor(2, {255, 0, 0});
    palette.SetColor(3, {255, 0, 0}); // a repeat: the lower index wins
    const RGBPICTURE picture =
        Picture(5, 1, {{10, 10, 10}, {200, 200, 200}, {200, 40, 40}, {255, 0, 0}, {127, 0, 0}});
    IMAGE image;
    ASSERT_EQ(MapPicture(picture, palette, 4, false, &image), 1);
    EXPECT_EQ(Pixels(image), (Bytes{0, 1, 2, 2, 0}));

    // Flat 25 % grey over black and white: a quarter of the pixels white, spread out.
    RGBPICTURE grey;
    grey.width = grey.height = 64;
    grey.rgb.assign(64 * 64 * 3, 64);
    ASSERT_EQ(MapPicture(grey, palette, 2, true, &image), 1);
    int white = 0;
    for (unsigned char p : Pixels(image))
        white += p;
    EXPECT_NEAR(white, 64 * 64 / 4, 64);
    ASSERT_EQ(MapPicture(grey, palette, 2, false, &image), 1);
    EXPECT_EQ(Pixels(image), Bytes(64 * 64, 0));
}
