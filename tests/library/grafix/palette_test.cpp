#include "grafix/grafix.h"
#include "graphics/palette.h"

#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

std::vector<unsigned char> ReadAll(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Riff(int count, const std::vector<unsigned char> &entries)
{
    std::string s = "RIFF";
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++)
            s += static_cast<char>(v >> (8 * i));
    };
    u32(4 + 12 + 4 + 4 * count);
    s += "PAL data";
    u32(4 + 4 * count);
    s += '\0';
    s += '\3';
    s += static_cast<char>(count & 0xFF);
    s += static_cast<char>((count >> 8) & 0xFF);
    s.append(entries.begin(), entries.end());
    return s;
}

// Every entry i set to (i, 255 - i, 3 i) with flags i & 7.
void Colourful(RGBPALETTE &palette)
{
    unsigned char *e = palette.GetLogPal() + 4;
    for (int i = 0; i < 256; i++, e += 4) {
        e[0] = static_cast<unsigned char>(i);
        e[1] = static_cast<unsigned char>(255 - i);
        e[2] = static_cast<unsigned char>(3 * i);
        e[3] = static_cast<unsigned char>(i & 7);
    }
}

void Fill(RGBPALETTE &palette, unsigned char value)
{
    std::memset(palette.GetLogPal() + 4, value, 1024);
}

std::vector<int> Entry(RGBPALETTE &palette, int i)
{
    const unsigned char *e = palette.GetLogPal() + 4 + 4 * i;
    return {e[0], e[1], e[2], e[3]};
}

class PaletteFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.ok());
        dir = temp.File("");
    }
    std::string Path(const char *name) { return (dir / name).string(); }
    TempDir temp;
    fs::path dir;
};

} // namespace

TEST_F(PaletteFiles, RiffFileIsTheLogicalPaletteBehindAHeader)
{
    RGBPALETTE palette;
    Colourful(palette);
    ASSERT_EQ(Grafix.SavePalette(Path("a.pal").c_str(), &palette, PAL_RIFF), 1);
    std::vector<unsigned char> bytes = ReadAll(Path("a.pal"));
    ASSERT_EQ(bytes.size(), 1048u);
    const unsigned char head[] = {'R', 'I', 'F', 'F', 0x10, 0x04, 0,    0,    'P', 'A',
                                  'L', ' ', 'd', 'a', 't',  'a',  0x04, 0x04, 0,   0};
    EXPECT_EQ(std::memcmp(bytes.data(), head, sizeof head), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 20, palette.GetLogPal(), 1028), 0);

    RGBPALETTE loaded;
    Fill(loaded, 0xAA);
    ASSERT_EQ(Grafix.LoadPalette(Path("a.pal").c_str(), &loaded), 1);
    EXPECT_EQ(std::memcmp(loaded.GetLogPal() + 4, palette.GetLogPal() + 4, 1024), 0) << "flags included";
}

TEST_F(PaletteFiles, JascFileIsTextAndLoadsWithFlagsZero)
{
    RGBPALETTE palette;
    Colourful(palette);
    ASSERT_EQ(Grafix.SavePalette(Path("a.pal").c_str(), &palette, PAL_JASC), 1);
    std::vector<unsigned char> bytes = ReadAll(Path("a.pal"));
    std::string text(bytes.begin(), bytes.end());
    std::string expected = "JASC-PAL\n0100\n256\n";
    for (int i = 0; i < 256; i++)
        expected +=
            std::to_string(i) + " " + std::to_string(255 - i) + " " + std::to_string((3 * i) & 255) + "\n";
    EXPECT_EQ(text, expected);

    RGBPALETTE loaded;
    Fill(loaded, 0xAA);
    ASSERT_EQ(Grafix.LoadPalette(Path("a.pal").c_str(), &loaded), 1);
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(Entry(loaded, i), (std::vector<int>{i, 255 - i, (3 * i) & 255, 0})) << i;
}

TEST_F(PaletteFiles, ShortPalettesChangeOnlyTheirEntries)
{
    std::vector<unsigned char> entries;
    for (int i = 0; i < 16; i++)
        entries.insert(entries.end(), {static_cast<unsigned char>(i), 1, 2, 3});
    WriteAll(Path("riff16.pal"), Riff(16, entries));
    WriteAll(Path("jasc2.pal"),
             "JASC-PAL\r\n0200\r\n2\r\n1 2 3\r\n300 -1 +7"); // other version, CRLF, no final newline
    RGBPALETTE palette;

    Fill(palette, 0xAA);
    ASSERT_EQ(Grafix.LoadPalette(Path("riff16.pal").c_str(), &palette), 1);
    EXPECT_EQ(Entry(palette, 15), (std::vector<int>{15, 1, 2, 3}));
    EXPECT_EQ(Entry(palette, 16), (std::vector<int>{0xAA, 0xAA, 0xAA, 0xAA}));

    Fill(palette, 0xAA);
    ASSERT_EQ(Grafix.LoadPalette(Path("jasc2.pal").c_str(), &palette), 1);
    EXPECT_EQ(Entry(palette, 0), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(Entry(palette, 1), (std::vector<int>{300 & 255, 255, 7, 0}))
        << "components keep their low byte";
    EXPECT_EQ(Entry(palette, 2), (std::vector<int>{0xAA, 0xAA, 0xAA, 0xAA}));
}

TEST_F(PaletteFiles, UnusableFilesAreRejected)
{
    std::vector<unsigned char> entries(4 * 256, 7);
    std::string riff = Riff(256, entries);
    struct Case {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"neither RIFF nor JASC-PAL", "GIF89a..........."},
        {"shorter than 8 bytes", "RIFF"},
        {"another RIFF form", "RIFF\x10\x04\0\0WAVEdata" + std::string(1032, '\0')},
        {"no data chunk first", "RIFF\x10\x04\0\0PAL LIST" + std::string(1032, '\0')},
        {"RIFF header cut short", riff.substr(0, 22)},
        {"RIFF entries cut short", riff.substr(0, 24 + 4 * 100 + 2)},
        {"JASC count missing", "JASC-PAL\n0100\n"},
        {"JASC entries cut short", "JASC-PAL\n0100\n3\n1 2 3\n4 5\n"},
        {"JASC entry not a number", "JASC-PAL\n0100\n1\n1 x 3\n"},
        {"JASC count negative", "JASC-PAL\n0100\n-5\n1 2 3\n"},
        {"RIFF count negative", Riff(-1, entries)},
    };
    RGBPALETTE palette;
    for (const Case &c : cases) {
        WriteAll(Path("bad.pal"), c.bytes);
        EXPECT_EQ(Grafix.LoadPalette(Path("bad.pal").c_str(), &palette), 0) << c.what;
    }
    EXPECT_EQ(Grafix.LoadPalette(Path("missing.pal").c_str(), &palette), 0);
    EXPECT_EQ(Grafix.LoadPalette(Path("bad.pal").c_str(), nullptr), 0);
}

TEST_F(PaletteFiles, SaveRefusesWithoutCreatingAFile)
{
    RGBPALETTE palette;
    EXPECT_EQ(Grafix.SavePalette(Path("x.pal").c_str(), &palette, 3), 0);
    EXPECT_EQ(Grafix.SavePalette(Path("y.pal").c_str(), nullptr, PAL_RIFF), 0);
    EXPECT_FALSE(fs::exists(Path("x.pal")));
    EXPECT_FALSE(fs::exists(Path("y.pal")));
    EXPECT_EQ(Grafix.SavePalette((dir / "no" / "such" / "dir.pal").string().c_str(), &palette, PAL_JASC), 0);
}

TEST(PaletteCorpus, SampleFilesLoad)
{
    fs::path corpus = fs::path(GFX_CORPUS) / "pal";
    if (!fs::exists(corpus))
        GTEST_SKIP() << "no sample files";
    struct Case {
        const char *file;
        int index;
        std::vector<int> rgb;
    } cases[] = {
        {"ColorPaletteCodable/riff/arne-v20-16.pal", 0, {0, 0, 0}},
        {"ColorPaletteCodable/riff/arne-v20-16.pal", 1, {157, 157, 157}},
        {"ColorPaletteCodable/riff/arne-v20-16.pal", 14, {49, 162, 242}},
        {"ColorPaletteCodable/riff/arne-v20-16.pal", 15, {178, 220, 239}},
        {"ColorPaletteCodable/jasc/jasc256.pal", 1, {128, 0, 0}},
        {"ColorPaletteCodable/jasc/jasc256.pal", 254, {0, 255, 255}},
        {"ColorPaletteCodable/jasc/jasc256.pal", 255, {255, 0, 255}},
    };
    for (const Case &c : cases) {
        RGBPALETTE palette;
        ASSERT_EQ(Grafix.LoadPalette((corpus / c.file).string().c_str(), &palette), 1) << c.file;
        std::vector<int> e = Entry(palette, c.index);
        e.pop_back();
        EXPECT_EQ(e, c.rgb) << c.file << " entry " << c.index;
    }
    // Files of every other flavour in the samples load too: no final newline, CRLF, no entries,
    // a data chunk that claims more than it holds.
    for (const char *file :
         {"ColorPaletteCodable/jasc/DB16.pal", "ColorPaletteCodable/jasc/paintnet-palette.pal",
          "ColorPaletteCodable/jasc/empty.pal", "ColorPaletteCodable/riff/sample.pal",
          "antonvladyka-palette/rainbow.pal"}) {
        RGBPALETTE palette;
        EXPECT_EQ(Grafix.LoadPalette((corpus / file).string().c_str(), &palette), 1) << file;
    }
    // Palettes of other programs are not these formats.
    for (const char *file : {"animator-pro/APW.COL", "ColorPaletteCodable/other/DB32-CDR.PAL"}) {
        RGBPALETTE palette;
        EXPECT_EQ(Grafix.LoadPalette((corpus / file).string().c_str(), &palette), 0) << file;
    }
}
