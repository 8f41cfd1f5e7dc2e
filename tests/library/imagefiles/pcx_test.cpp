#include "imagefiles/pcx.h"

#include "tests/support/filetest.h"

using namespace filetest;

namespace
{

// A PCX header followed by the coded rows and, for 8 bits, the marker and 256 colours.
Bytes PcxFile(int width, int height, int bits, int planes, int perLine, const Bytes &data,
              const Bytes &headerColours = {}, bool withPalette = true)
{
    Bytes b(128, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = static_cast<unsigned char>(bits);
    b[8] = static_cast<unsigned char>(width - 1);
    b[9] = static_cast<unsigned char>((width - 1) >> 8);
    b[10] = static_cast<unsigned char>(height - 1);
    b[11] = static_cast<unsigned char>((height - 1) >> 8);
    std::copy(headerColours.begin(), headerColours.end(), b.begin() + 16);
    b[65] = static_cast<unsigned char>(planes);
    b[66] = static_cast<unsigned char>(perLine);
    b[67] = static_cast<unsigned char>(perLine >> 8);
    for (unsigned char byte : data)
        b.push_back(byte);
    if (bits == 8 && withPalette) {
        b.push_back(12);
        for (int i = 0; i < 256; i++)
            b.insert(b.end(), {static_cast<unsigned char>(i), 0, static_cast<unsigned char>(255 - i)});
    }
    return b;
}

class Pcx : public FileTest
{
};

} // namespace

TEST_F(Pcx, DecodesRunsAndDropsThePadByte)
{
    // 5 wide with 6 bytes per line. Row 0: a run of 3, a literal, a count byte of 192 (a run
    // of nothing), the pad byte. Row 1: one run of 6 whose last byte is the pad.
    Bytes data = {0xC3, 9, 4, 0xC0, 77, 0xC1, 200, 0, 0xC6, 5};
    WriteBytes(File("runs.pcx"), PcxFile(5, 2, 8, 1, 6, data));
    IMAGE image;
    RGBPALETTE palette;
    ASSERT_EQ(Load<PCXFILETOOL>(File("runs.pcx"), &image, &palette), 1);
    EXPECT_EQ(Pixels(image), (Bytes{9, 9, 9, 4, 200, 5, 5, 5, 5, 5}));
    EXPECT_EQ(palette.GetColor(200).blue, 55);
    EXPECT_EQ(palette.GetLogPal()[4 + 4 * 200 + 3], 2); // flags stay

    // Without a palette object the colours are not read at all.
    ASSERT_EQ(Load<PCXFILETOOL>(File("runs.pcx"), &image, nullptr), 1);
    EXPECT_EQ(Pixels(image)[4], 200);
}

TEST_F(Pcx, RunSplitByTheEndOfTheReadBufferStaysWhole)
{
    // Rows of 1000 literal bytes, except that row 65 has a run whose count byte is the
    // file's byte 65535, the last of the reader's first 64 KiB.
    const int width = 1000, height = 70;
    Bytes data, expected;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            if (y == 65 && x == 407) {
                data.insert(data.end(), {0xC5, 9});
                expected.insert(expected.end(), 5, 9);
                x += 4;
                continue;
            }
            const unsigned char value = static_cast<unsigned char>((x + y) % 0xC0);
            data.push_back(value);
            expected.push_back(value);
        }
    }
    Bytes file = PcxFile(width, height, 8, 1, width, data);
    ASSERT_EQ(file[65535], 0xC5);
    WriteBytes(File("long.pcx"), file);
    IMAGE image;
    ASSERT_EQ(Load<PCXFILETOOL>(File("long.pcx"), &image, nullptr), 1);
    EXPECT_EQ(FirstDifference(Pixels(image), expected), -1);
}

TEST_F(Pcx, DecodesBitPlanesLeastSignificantPlaneFirst)
{
    // 10 pixels, 2 bytes per plane line. Four planes give 16 colours.
    const Bytes planes = {0xF0, 0x00, 0xCC, 0x80, 0xAA, 0x40, 0x81, 0xC0};
    Bytes colours;
    for (int i = 0; i < 16; i++)
        colours.insert(colours.end(), {static_cast<unsigned char>(i * 16), 1, 2});
    struct Case {
        int planes;
        Bytes pixels;
    } cases[] = {
        {1, {1, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
        {2, {3, 3, 1, 1, 2, 2, 0, 0, 2, 0}},
        {3, {7, 3, 5, 1, 6, 2, 4, 0, 2, 4}},
        {4, {15, 3, 5, 1, 6, 2, 4, 8, 10, 12}},
    };
    for (const Case &c : cases) {
        // Bytes of 192 and more go out as runs of one.
        Bytes data;
        for (int i = 0; i < 2 * c.planes; i++) {
            if (planes[i] >= 0xC0)
                data.push_back(0xC1);
            data.push_back(planes[i]);
        }
        WriteBytes(File("planes.pcx"), PcxFile(10, 1, 1, c.planes, 2, data, colours));
        IMAGE image;
        RGBPALETTE palette;
        palette.SetColor(16, {9, 9, 9});
        ASSERT_EQ(Load<PCXFILETOOL>(File("planes.pcx"), &image, &palette), 1) << c.planes;
        EXPECT_EQ(Pixels(image), c.pixels) << c.planes;
        // The colours come from the header's map into entries 0 to 15 only.
        EXPECT_EQ(palette.GetColor(15).red, 240);
        EXPECT_EQ(palette.GetColor(16).red, 9);
    }
}

TEST_F(Pcx, TwoColourFileWithoutTwoColoursInItsMapIsBlackAndWhite)
{
    // Most writers leave the map zero; pcxtoppm shows such a file black and white, bit set
    // white. A map that tells 0 and 1 apart is the file's own colours.
    struct Case {
        Bytes map;
        RGBColor zero, one;
    } cases[] = {
        {{}, {0, 0, 0}, {255, 255, 255}},
        {{90, 90, 90, 90, 90, 90}, {0, 0, 0}, {255, 255, 255}},
        {{255, 0, 0, 0, 0, 255}, {255, 0, 0}, {0, 0, 255}},
    };
    for (const Case &c : cases) {
        WriteBytes(File("mono.pcx"), PcxFile(8, 1, 1, 1, 2, {0xA5, 0}, c.map));
        IMAGE image;
        RGBPALETTE palette;
        ASSERT_EQ(Load<PCXFILETOOL>(File("mono.pcx"), &image, &palette), 1);
        EXPECT_EQ(Pixels(image), (Bytes{1, 0, 1, 0, 0, 1, 0, 1}));
        for (int i = 0; i < 2; i++) {
            RGBColor want = i ? c.one : c.zero, got = palette.GetColor(i);
            EXPECT_EQ(got.red, want.red) << i;
            EXPECT_EQ(got.green, want.green) << i;
            EXPECT_EQ(got.blue, want.blue) << i;
        }
    }
    constexpr const char *PCXTOPPM = "/usr/bin/pcxtoppm";
    if (!HaveTool(PCXTOPPM))
        GTEST_SKIP() << "netpbm is not installed";
    WriteBytes(File("mono.pcx"), PcxFile(8, 1, 1, 1, 2, {0xA5, 0}));
    IMAGE image;
    RGBPALETTE palette;
    ASSERT_EQ(Load<PCXFILETOOL>(File("mono.pcx"), &image, &palette), 1);
    ASSERT_TRUE(
        RunCommand(std::string(PCXTOPPM) + " " + Quote(File("mono.pcx")) + " > " + Quote(File("m.ppm"))));
    Bytes netpbm = ReadBytes(File("m.ppm")), ours = ToRGB(image, palette);
    ASSERT_GE(netpbm.size(), ours.size());
    EXPECT_EQ(FirstDifference(ours, Bytes(netpbm.end() - static_cast<long>(ours.size()), netpbm.end())), -1);
}

TEST_F(Pcx, RefusesLayoutsItCannotReadAndSaysWhy)
{
    struct Case {
        const char *name;
        Bytes file;
        const char *reason;
    } cases[] = {
        {"not a PCX",
         [] {
             Bytes b = PcxFile(2, 2, 8, 1, 2, {1, 2, 3, 4});
             b[0] = 11;
             return b;
         }(),
         "not a PCX file"},
        {"24 bits in three planes", PcxFile(2, 1, 8, 3, 2, {1, 2, 3, 4, 5, 6}),
         "3 planes of 8 bits (true colour)"},
        {"2 bits per pixel", PcxFile(8, 1, 2, 1, 2, {1, 2}), "PCX of 1 plane of 2 bits"},
        {"5 bit-planes", PcxFile(8, 1, 1, 5, 1, {1, 2, 3, 4, 5}), "PCX of 5 planes of 1 bits"},
        {"line shorter than the width", PcxFile(8, 1, 8, 1, 4, {1, 2, 3, 4}), "too short for its width"},
        {"planes shorter than the width", PcxFile(17, 1, 1, 1, 2, {1, 2}), "too short for its width"},
        {"empty width", PcxFile(0, 1, 8, 1, 2, {1, 2}), "a picture of 0 x 1 pixels"},
        {"beyond the pixel limit", PcxFile(30000, 30000, 8, 1, 30000, {1, 2}), "more than the"},
        {"header cut short", Bytes{10, 5, 1, 8}, "cut short in its header"},
        {"rows cut short", PcxFile(2, 2, 8, 1, 2, {1, 2}, {}, false), "cut short in row 1 of 2"},
        {"palette overlapping the header", PcxFile(1, 1, 8, 1, 2, {1, 2}, {}, false), "256 colours"},
    };
    for (const Case &c : cases) {
        WriteBytes(File("bad.pcx"), c.file);
        IMAGE image;
        RGBPALETTE palette;
        IMAGEFILETOOL::SetLastReason("");
        EXPECT_EQ(Load<PCXFILETOOL>(File("bad.pcx"), &image, &palette), 0) << c.name;
        EXPECT_NE(std::string(IMAGEFILETOOL::LastReason()).find(c.reason), std::string::npos)
            << c.name << ": " << IMAGEFILETOOL::LastReason();
    }
    EXPECT_EQ(PCXFILETOOL(nullptr).LoadImage(nullptr, nullptr), 0);
}

TEST_F(Pcx, ShortFileFailsWithTheRowsItDidNotSupplyBlack)
{
    // Three rows announced, the data ends inside the second.
    Bytes file = PcxFile(4, 3, 8, 1, 4, {1, 2, 3, 4, 0xC2, 9}, {}, false);
    WriteBytes(File("short.pcx"), file);
    {
        IMAGE dirty;
        ASSERT_EQ(dirty.Create(8, 4, 3), 1);
        dirty.Clear(0xEE);
    }
    IMAGE image;
    EXPECT_EQ(Load<PCXFILETOOL>(File("short.pcx"), &image, nullptr), 0);
    ASSERT_EQ(image.GetHeight(), 3);
    EXPECT_EQ(Pixels(image), (Bytes{1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Pcx, WritesLongRunsInPiecesOf63AndPadsOddWidths)
{
    IMAGE image;
    ASSERT_EQ(image.Create(8, 70, 3), 1);
    std::memset(image.SetOffset(0, 0), 200, 64);
    std::memset(image.SetOffset(64, 0), 1, 6);
    std::memset(image.SetOffset(0, 1), 7, 64);
    std::memset(image.SetOffset(64, 1), 0xC5, 6);
    image.SetOffset(68, 1)[0] = 3;
    RGBPALETTE palette;
    ColourPalette(palette);
    // A 69-pixel rectangle: 70 bytes per line, so each row ends with one 0.
    ASSERT_EQ(Save<PCXFILETOOL>(File("rows.pcx"), &image, 0, 0, 69, 2, &palette), 1);
    Bytes file = ReadBytes(File("rows.pcx"));
    Bytes expectedHead(128, 0);
    for (auto [at, value] :
         {std::pair{0, 10}, {1, 5}, {2, 1}, {3, 8}, {8, 68}, {10, 1}, {65, 1}, {66, 70}, {68, 1}})
        expectedHead[at] = static_cast<unsigned char>(value);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 128), expectedHead);
    // 64 bytes of 200 are 255 200 193 200; 64 of 7 are 255 7 7; a single 0xC5 is 193 0xC5.
    const Bytes rows = {255, 200, 193, 200, 0xC5, 1, 0, /**/ 255, 7, 7, 0xC4, 0xC5, 3, 0};
    ASSERT_EQ(file.size(), 128 + rows.size() + 769);
    EXPECT_EQ(Bytes(file.begin() + 128, file.begin() + 128 + static_cast<long>(rows.size())), rows);
    EXPECT_EQ(file[128 + rows.size()], 12);
    EXPECT_EQ(file[128 + rows.size() + 1 + 3 * 9], 9);

    IMAGE back;
    RGBPALETTE colours;
    ASSERT_EQ(Load<PCXFILETOOL>(File("rows.pcx"), &back, &colours), 1);
    ASSERT_EQ(back.GetWidth(), 69);
    for (int y = 0; y < 2; y++)
        EXPECT_EQ(0, std::memcmp(back.SetOffset(0, y), image.SetOffset(0, y), 69)) << y;
    EXPECT_EQ(colours.GetColor(77).blue, palette.GetColor(77).blue);
}

TEST_F(Pcx, SaveFailsWithoutAPaletteAfterTheMarker)
{
    IMAGE image;
    Pattern(image, 4, 2, 256);
    EXPECT_EQ(Save<PCXFILETOOL>(File("none.pcx"), &image, 0, 0, 4, 2, nullptr), 0);
    Bytes file = ReadBytes(File("none.pcx"));
    ASSERT_GT(file.size(), 128u);
    EXPECT_EQ(file.back(), 12);
    RGBPALETTE palette;
    EXPECT_EQ(Save<PCXFILETOOL>(File("out.pcx"), &image, 1, 1, 4, 2, &palette), 0);
    // The header's signed fields hold widths up to 32766 (the padded line must fit too).
    IMAGE wide;
    ASSERT_EQ(wide.Create(8, 32767, 1), 1);
    wide.Clear(3);
    EXPECT_EQ(Save<PCXFILETOOL>(File("wide.pcx"), &wide, 0, 0, 32767, 1, &palette), 0);
    ASSERT_EQ(Save<PCXFILETOOL>(File("wide.pcx"), &wide, 0, 0, 32766, 1, &palette), 1);
    IMAGE back;
    ASSERT_EQ(Load<PCXFILETOOL>(File("wide.pcx"), &back, nullptr), 1);
    EXPECT_EQ(back.GetWidth(), 32766);
}

TEST_F(Pcx, ImageMagickReadsWhatWeWrite)
{
    if (!HaveTool(CONVERT))
        GTEST_SKIP() << "ImageMagick is not installed";
    RGBPALETTE palette;
    ColourPalette(palette);
    for (auto [w, h] : {std::pair{1, 1}, {13, 7}, {64, 3}, {300, 2}}) {
        IMAGE image;
        Pattern(image, w, h, 256);
        ASSERT_EQ(Save<PCXFILETOOL>(File("ours.pcx"), &image, 0, 0, w, h, &palette), 1);
        EXPECT_EQ(FirstDifference(MagickRGB(File("ours.pcx"), File("im.rgb")), ToRGB(image, palette)), -1)
            << w << "x" << h;
    }
}

TEST_F(Pcx, ReadsWhatImageMagickWrites)
{
    if (!HaveTool(CONVERT))
        GTEST_SKIP() << "ImageMagick is not installed";
    // It stores 16 and 256 colours in one plane of 8 bits, odd widths padded.
    for (const char *source : {"-size 31x9 gradient:red-blue -colors 16 -type palette",
                               "-size 37x11 plasma:fractal -seed 3 -colors 200 -type palette"}) {
        std::string path = File("im.pcx");
        ASSERT_TRUE(RunCommand(std::string(CONVERT) + " " + source + " " + Quote(path)));
        IMAGE image;
        RGBPALETTE palette;
        ASSERT_EQ(Load<PCXFILETOOL>(path, &image, &palette), 1) << source;
        EXPECT_EQ(FirstDifference(ToRGB(image, palette), MagickRGB(path, File("im.rgb"))), -1) << source;
    }
}

TEST_F(Pcx, TwoColourFilesOfImageMagickDecodeAsNetpbmDecodesThem)
{
    // ImageMagick writes a 1-bit PCX (from a 2-colour bitmap) with its bits inverted against
    // the header's colours and reads it back inverted too. The header's colour map is what
    // the format means: netpbm's reading, and ours, keeps to it.
    constexpr const char *PCXTOPPM = "/usr/bin/pcxtoppm";
    if (!HaveTool(CONVERT) || !HaveTool(PCXTOPPM))
        GTEST_SKIP() << "ImageMagick or netpbm is not installed";
    std::string bmp = File("two.bmp"), path = File("two.pcx");
    ASSERT_TRUE(
        RunCommand(std::string(CONVERT) + " -size 13x5 pattern:gray50 -type bilevel BMP3:" + Quote(bmp)));
    ASSERT_TRUE(RunCommand(std::string(CONVERT) + " " + Quote(bmp) + " " + Quote(path)));
    Bytes file = ReadBytes(path);
    ASSERT_EQ(file[3], 1);
    ASSERT_EQ(file[65], 1);
    IMAGE image;
    RGBPALETTE palette;
    ASSERT_EQ(Load<PCXFILETOOL>(path, &image, &palette), 1);
    std::string ppm = File("two.ppm");
    ASSERT_TRUE(RunCommand(std::string(PCXTOPPM) + " " + Quote(path) + " > " + Quote(ppm)));
    Bytes netpbm = ReadBytes(ppm);
    Bytes ours = ToRGB(image, palette);
    ASSERT_GE(netpbm.size(), ours.size());
    EXPECT_EQ(FirstDifference(ours, Bytes(netpbm.end() - static_cast<long>(ours.size()), netpbm.end())), -1);
    // ImageMagick's own reading is the exact inverse.
    Bytes magick = MagickRGB(path, File("im.rgb"));
    ASSERT_EQ(magick.size(), ours.size());
    for (size_t i = 0; i < ours.size(); i++)
        ASSERT_EQ(magick[i], 255 - ours[i]) << i;
}

TEST_F(Pcx, SampleFilesDecodeAsTheReferenceDoesOrAreRefused)
{
    if (!HaveCorpus() || !HaveTool(CONVERT))
        GTEST_SKIP() << "no sample files or no ImageMagick";
    for (const char *name : {"allegro5/allegro.pcx", "allegro5/planet.pcx",
                             "metadata-extractor-images/lena2.pcx", "metadata-extractor-images/lena4.pcx",
                             "metadata-extractor-images/lena6.pcx", "metadata-extractor-images/lena7.pcx",
                             "pillow/odd_stride.pcx", "pillow/p_4_planes.pcx", "zigimg/test-bpp8.pcx"}) {
        std::string path = Corpus("pcx/") + name;
        IMAGE image;
        RGBPALETTE palette;
        ASSERT_EQ(Load<PCXFILETOOL>(path, &image, &palette), 1) << name;
        EXPECT_EQ(FirstDifference(ToRGB(image, palette), MagickRGB(path, File("im.rgb"))), -1) << name;
    }
    // Depths and layouts that are not read, fuzzed files and a truncated one.
    for (const char *name : {"metadata-extractor-images/CGA_FSD.PCX", "metadata-extractor-images/lena3.pcx",
                             "metadata-extractor-images/GMARBLES.PCX", "zigimg/test-bpp24.pcx",
                             "pillow/01r_00.pcx", "pillow/ossfuzz-4836216264589312.pcx"}) {
        IMAGE image;
        RGBPALETTE palette;
        EXPECT_EQ(Load<PCXFILETOOL>(Corpus("pcx/") + name, &image, &palette), 0) << name;
    }
}
