#include "graphics/palette.h"

#include "render/shadetable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

RGBPALETTE *Grey()
{
    auto *palette = new RGBPALETTE;
    palette->SetGrayScale();
    return palette;
}

// The entries of colour c from the darkest row to the lightest.
std::vector<int> Column(const SHADETABLE &shade, int c)
{
    std::vector<int> column;
    int rows = shade.GetNumDarkLevels() + 1 + shade.GetNumLightLevels();
    for (int level = 0; level < rows; level++)
        column.push_back(shade.GetTable()[level * 256 + c]);
    return column;
}

} // namespace

TEST(Palette, BlockHasTheLogicalPaletteHeaderAndFlags)
{
    RGBPALETTE palette;
    const unsigned char *block = palette.GetLogPal();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], 0x00);
    EXPECT_EQ(block[1], 0x03);
    EXPECT_EQ(block[2], 0x00);
    EXPECT_EQ(block[3], 0x01);
    for (int i = 0; i < 256; i++)
        EXPECT_EQ(block[4 + 4 * i + 3], 2) << i;

    palette.SetGrayScale();
    for (int i = 0; i < 256; i++) {
        const unsigned char *e = block + 4 + 4 * i;
        EXPECT_TRUE(e[0] == i && e[1] == i && e[2] == i && e[3] == 2) << i;
    }
    palette.SetColor(9, {1, 2, 3});
    EXPECT_EQ(block[4 + 36], 1);
    EXPECT_EQ(block[4 + 37], 2);
    EXPECT_EQ(block[4 + 38], 3);
    EXPECT_EQ(palette.GetColor(9).blue, 3);
}

TEST(Palette, DistanceIsTheSumOfComponentDifferences)
{
    RGBPALETTE palette;
    palette.SetColor(4, {13, 15, 30});
    palette.SetColor(5, {0, 0, 0});
    palette.SetColor(6, {255, 255, 255});
    EXPECT_EQ(palette.GetColorDistance({10, 20, 30}, 4), 8);
    EXPECT_EQ(palette.GetColorDistance({255, 255, 255}, 5), 765);
    EXPECT_EQ(palette.GetColorDistance({0, 0, 0}, 6), 765);
}

TEST(Palette, ClosestColourPrefersTheLowestIndexOnATie)
{
    std::unique_ptr<RGBPALETTE> grey(Grey());
    EXPECT_EQ(grey->GetClosestColor({100, 110, 120}), 110);
    EXPECT_EQ(grey->GetClosestColor({0, 0, 0}), 0);
    EXPECT_EQ(grey->GetClosestColor({255, 255, 255}), 255);

    RGBPALETTE palette;
    for (int i = 0; i < 256; i++)
        palette.SetColor(i, {200, 0, 200});
    palette.SetColor(7, {50, 50, 50});
    palette.SetColor(9, {50, 50, 50});
    EXPECT_EQ(palette.GetClosestColor({50, 50, 50}), 7);
    EXPECT_EQ(palette.GetClosestColor({52, 49, 50}), 7);
    // Every entry equally far: index 0.
    palette.SetColor(7, {200, 0, 200});
    palette.SetColor(9, {200, 0, 200});
    EXPECT_EQ(palette.GetClosestColor({0, 0, 0}), 0);
}

TEST(ShadeTables, DarkRowsRampUpFromBlack)
{
    std::unique_ptr<RGBPALETTE> grey(Grey());
    SHADETABLE shade;
    ASSERT_EQ(shade.CreateTable(4, 0), 1);
    CreateShadeTable(grey.get(), &shade);
    EXPECT_EQ(Column(shade, 200), (std::vector<int>{0, 50, 100, 150, 200}));
    EXPECT_EQ(Column(shade, 3), (std::vector<int>{0, 0, 1, 2, 3}));
    for (int c = 0; c < 256; c++)
        EXPECT_EQ(shade.GetTable()[4 * 256 + c], c);
}

TEST(ShadeTables, LiftedDarkRowsStartAtTheFloorAndKeepTheRest)
{
    std::unique_ptr<RGBPALETTE> grey(Grey());
    SHADETABLE shade;
    ASSERT_EQ(shade.CreateTable(4, 2), 1);
    CreateShadeTable(grey.get(), &shade);
    std::vector<int> plain = Column(shade, 200);
    LiftDarkLevels(grey.get(), &shade, 0);
    EXPECT_EQ(Column(shade, 200), plain);
    // Row L shows 20 % + 80 % * L / 4 of the colour; the colour's own row and the light
    // rows stay.
    LiftDarkLevels(grey.get(), &shade, 20);
    EXPECT_EQ(Column(shade, 200), (std::vector<int>{40, 80, 120, 160, 200, plain[5], 255}));
    EXPECT_EQ(Column(shade, 0), (std::vector<int>{0, 0, 0, 0, 0, 127, 255}));
}

TEST(ShadeTables, LightRowsRampToWhiteByTruncatedRunningSums)
{
    std::unique_ptr<RGBPALETTE> grey(Grey());
    SHADETABLE one;
    ASSERT_EQ(one.CreateTable(0, 1), 1);
    CreateShadeTable(grey.get(), &one);
    for (int c = 0; c < 256; c++) {
        EXPECT_EQ(one.GetTable()[c], c);
        EXPECT_EQ(one.GetTable()[256 + c], 255);
    }

    // From 64 in three steps of 63.666...: the sums reach 254.99999999999997, which
    // truncates to 254, where a product or a rounding would give 255.
    SHADETABLE three;
    ASSERT_EQ(three.CreateTable(0, 3), 1);
    CreateShadeTable(grey.get(), &three);
    EXPECT_EQ(Column(three, 64), (std::vector<int>{64, 127, 191, 254}));
    EXPECT_EQ(Column(three, 0), (std::vector<int>{0, 85, 170, 255}));
}

TEST(ShadeTables, OwnRowNamesTheFirstOfEqualColours)
{
    RGBPALETTE palette;
    palette.SetGrayScale();
    palette.SetColor(9, palette.GetColor(7));
    SHADETABLE shade;
    ASSERT_EQ(shade.CreateTable(1, 2), 1);
    CreateShadeTable(&palette, &shade);
    EXPECT_EQ(shade.GetTable()[256 + 9], 7);
    EXPECT_EQ(shade.GetTable()[256 + 8], 8);
    EXPECT_EQ(shade.GetTable()[9], 0);
    EXPECT_EQ(shade.GetTable()[512 + 9], 131); // 7 + (255 - 7) / 2
    EXPECT_EQ(shade.GetTable()[768 + 9], 255);
}

TEST(ShadeTables, ComputingIntoATableThatFailedToAllocateDoesNothing)
{
    std::unique_ptr<RGBPALETTE> grey(Grey());
    SHADETABLE shade;
    EXPECT_EQ(shade.CreateTable(-1, 2), 0);
    EXPECT_EQ(shade.GetTable(), nullptr);
    CreateShadeTable(grey.get(), &shade);
    CreateShadeTable(grey.get(), nullptr);
}
