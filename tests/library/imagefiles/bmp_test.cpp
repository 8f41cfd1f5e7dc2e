#include "imagefiles/bmp.h"

#include "tests/support/filetest.h"

using namespace filetest;

namespace
{

// A bitmap with a 40-byte information header; rows given bottom row first, already padded.
Bytes Bitmap(int width, int height, int bits, uint32_t colours, const Bytes &table, const Bytes &rows,
             uint32_t compression = 0)
{
    Bytes b = {'B', 'M'};
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, static_cast<uint32_t>(54 + table.size()));
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(width));
    Put32(b, static_cast<uint32_t>(height));
    Put16(b, 1);
    Put16(b, static_cast<unsigned>(bits));
    Put32(b, compression);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, colours);
    Put32(b, 0);
    b.insert(b.end(), table.begin(), table.end());
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

// A bitmap with the old 12-byte information header; table entries of three bytes.
Bytes CoreBitmap(int width, int height, int bits, const Bytes &table, const Bytes &rows)
{
    Bytes b = {'B', 'M'};
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, static_cast<uint32_t>(26 + table.size()));
    Put32(b, 12);
    Put16(b, static_cast<unsigned>(width));
    Put16(b, static_cast<unsigned>(height));
    Put16(b, 1);
    Put16(b, static_cast<unsigned>(bits));
    b.insert(b.end(), table.begin(), table.end());
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

// Colour table entries as blue, green, red, reserved.
Bytes Table(std::initializer_list<RGBColor> colours)
{
    Bytes t;
    for (RGBColor c : colours)
        t.insert(t.end(), {c.blue, c.green, c.red, 0x55});
    return t;
}

class Bmp : public FileTest
{
};

} // namespace

TEST_F(Bmp, ReadsPackedDepthsWithTheirColourTables)
{
    // 4 bits, 3 wide: rows of 4 bytes; pixels high nibble, low nibble, high nibble.
    WriteBytes(File("4.bmp"),
               Bitmap(3, 2, 4, 0, Table({{1, 2, 3}, {4, 5, 6}}), {0x12, 0x30, 0xEE, 0xEE, 0xAB, 0xC0, 0, 0}));
    IMAGE image;
    RGBPALETTE palette;
    ASSERT_EQ(Load<BMPFILETOOL>(File("4.bmp"), &image, &palette), 1);
    EXPECT_EQ(Pixels(image), (Bytes{0xA, 0xB, 0xC, 1, 2, 3}));
    // Only the table's entries change; their flag bytes become 0.
    EXPECT_EQ(palette.GetColor(1).blue, 6);
    EXPECT_EQ(palette.GetLogPal()[4 + 4 + 3], 0);

    // 1 bit with colours-used 0: a 2-entry table, rows from offset 62, most significant
    // bit first.
    Bytes one = Bitmap(10, 1, 1, 0, Table({{0, 0, 0}, {255, 255, 255}}), {0xA5, 0x80, 0, 0});
    ASSERT_EQ(one.size(), 66u);
    WriteBytes(File("1.bmp"), one);
    ASSERT_EQ(Load<BMPFILETOOL>(File("1.bmp"), &image, nullptr), 1);
    EXPECT_EQ(Pixels(image), (Bytes{1, 0, 1, 0, 0, 1, 0, 1, 1, 0}));

    // 8 bits, 5 wide: padding dropped, bottom row first.
    WriteBytes(File("8.bmp"), Bitmap(5, 2, 8, 3, Table({{0, 0, 0}, {9, 9, 9}, {7, 7, 7}}),
                                     {1, 2, 3, 4, 5, 0, 0, 0, 6, 7, 8, 9, 10, 0, 0, 0}));
    ASSERT_EQ(Load<BMPFILETOOL>(File("8.bmp"), &image, &palette), 1);
    EXPECT_EQ(Pixels(image), (Bytes{6, 7, 8, 9, 10, 1, 2, 3, 4, 5}));
}

TEST_F(Bmp, ReadsTheOld12ByteHeaderWithThreeByteColours)
{
    // 4 bits, 3 wide, 16-bit width and height: a full 16-entry table of 3-byte entries,
    // then rows of 4 bytes.
    Bytes table;
    for (int i = 0; i < 16; i++)
        table.insert(table.end(), {static_cast<unsigned char>(i), static_cast<unsigned char>(2 * i),
                                   static_cast<unsigned char>(3 * i)});
    WriteBytes(File("core4.bmp"), CoreBitmap(3, 2, 4, table, {0x12, 0x30, 0xEE, 0xEE, 0xAB, 0xC0, 0, 0}));
    IMAGE image;
    RGBPALETTE palette;
    ASSERT_EQ(Load<BMPFILETOOL>(File("core4.bmp"), &image, &palette), 1);
    EXPECT_EQ(Pixels(image), (Bytes{0xA, 0xB, 0xC, 1, 2, 3}));
    for (int i : {0, 1, 15}) {
        RGBColor c = palette.GetColor(i);
        EXPECT_EQ((Bytes{c.red, c.green, c.blue}),
                  (Bytes{static_cast<unsigned char>(3 * i), static_cast<unsigned char>(2 * i),
                         static_cast<unsigned char>(i)}))
            << i;
        EXPECT_EQ(palette.GetLogPal()[4 + 4 * i + 3], 0) << i;
    }

    // 8 bits, 300 wide (above one byte), with a table of only two entries: the pixel offset
    // marks where the table ends, and the entries past it keep their colours.
    Bytes rows(300, 1);
    rows[0] = 0;
    Bytes file = CoreBitmap(300, 1, 8, {1, 2, 3, 4, 5, 6}, rows);
    WriteBytes(File("core8.bmp"), file);
    palette.SetColor(2, {7, 8, 9});
    ASSERT_EQ(Load<BMPFILETOOL>(File("core8.bmp"), &image, &palette), 1);
    ASSERT_EQ(image.GetWidth(), 300);
    EXPECT_EQ(Pixels(image), rows);
    EXPECT_EQ(palette.GetColor(1).red, 6);
    EXPECT_EQ(palette.GetColor(1).blue, 4);
    EXPECT_EQ(palette.GetColor(2).red, 7);

    // 1 bit with no palette asked for: the 2-entry table is passed over.
    WriteBytes(File("core1.bmp"), CoreBitmap(10, 1, 1, {0, 0, 0, 255, 255, 255}, {0xA5, 0x80, 0, 0}));
    ASSERT_EQ(Load<BMPFILETOOL>(File("core1.bmp"), &image, nullptr), 1);
    EXPECT_EQ(Pixels(image), (Bytes{1, 0, 1, 0, 0, 1, 0, 1, 1, 0}));
}

TEST_F(Bmp, RejectsWhatItCannotReadWithoutTouchingTheImageAndSaysWhy)
{
    Bytes rows(16, 0);
    struct Case {
        const char *name;
        Bytes file;
        const char *reason;
    } cases[] = {
        {"not BM",
         [] {
             Bytes b = Bitmap(2, 2, 8, 1, Table({{1, 1, 1}}), Bytes(8, 0));
             b[1] = 'A';
             return b;
         }(),
         "not a BMP file"},
        {"24 bits", Bitmap(2, 2, 24, 0, {}, rows), "24-bit BMP: only 1, 4 and 8 bits per pixel are read"},
        {"2 bits", Bitmap(2, 2, 2, 0, Table({{1, 1, 1}}), rows), "2-bit BMP"},
        {"bit fields", Bitmap(2, 2, 8, 1, Table({{1, 1, 1}}), rows, 3), "bit-field colour masks"},
        {"4-bit run-length coding at 8 bits", Bitmap(2, 2, 8, 1, Table({{1, 1, 1}}), rows, 2),
         "4-bit run-length coding in a 8-bit BMP"},
        {"top-down run-length rows", Bitmap(2, -2, 8, 1, Table({{1, 1, 1}}), rows, 1), "top-down rows"},
        {"zero width", Bitmap(0, 2, 8, 1, Table({{1, 1, 1}}), rows), "a picture of 0 x 2 pixels"},
        {"beyond the pixel limit", Bitmap(1 << 20, 1 << 20, 8, 1, Table({{1, 1, 1}}), rows), "more than the"},
        {"header cut short", Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0}, "cut short"},
        {"16-byte header",
         [] {
             Bytes b = Bitmap(2, 2, 8, 1, {}, Bytes(8, 0));
             b[14] = 16;
             return b;
         }(),
         "information header of 16 bytes"},
        {"12-byte header cut short",
         [] {
             Bytes b = CoreBitmap(2, 2, 8, {}, {});
             b.pop_back();
             return b;
         }(),
         "cut short"},
        {"12-byte header at 24 bits", CoreBitmap(2, 2, 24, {}, rows), "24-bit BMP"},
    };
    for (const Case &c : cases) {
        WriteBytes(File("bad.bmp"), c.file);
        IMAGE image;
        ASSERT_EQ(image.Create(8, 3, 3), 1);
        unsigned char *before = image.GetBuffer();
        RGBPALETTE palette;
        IMAGEFILETOOL::SetLastReason("");
        EXPECT_EQ(Load<BMPFILETOOL>(File("bad.bmp"), &image, &palette), 0) << c.name;
        EXPECT_EQ(image.GetBuffer(), before) << c.name;
        EXPECT_EQ(image.GetWidth(), 3) << c.name;
        EXPECT_NE(std::string(IMAGEFILETOOL::LastReason()).find(c.reason), std::string::npos)
            << c.name << ": " << IMAGEFILETOOL::LastReason();
    }
    IMAGE image;
    EXPECT_EQ(BMPFILETOOL(nullptr).LoadImage(nullptr, nullptr), 0);
}

TEST_F(Bmp, TopDownRowsComeTheRightWayUp)
{
    // The same picture stored both ways, at each depth: rows given top row first.
    struct Case {
        int bits;
        Bytes top, bottom; // the file rows of the top and the bottom picture row
        Bytes pixels;
    } cases[] = {
        {1, {0xA0, 0, 0, 0}, {0x40, 0, 0, 0}, {1, 0, 1, 0, 1, 0}},
        {4, {0x12, 0x30, 0, 0}, {0x45, 0x60, 0, 0}, {1, 2, 3, 4, 5, 6}},
        {8, {7, 8, 9, 0}, {10, 11, 12, 0}, {7, 8, 9, 10, 11, 12}},
    };
    for (const Case &c : cases) {
        Bytes table = Table({{0, 0, 0}, {255, 255, 255}});
        Bytes down = c.top, up = c.bottom;
        down.insert(down.end(), c.bottom.begin(), c.bottom.end());
        up.insert(up.end(), c.top.begin(), c.top.end());
        IMAGE fromTop, fromBottom;
        WriteBytes(File("down.bmp"), Bitmap(3, -2, c.bits, 2, table, down));
        WriteBytes(File("up.bmp"), Bitmap(3, 2, c.bits, 2, table, up));
        ASSERT_EQ(Load<BMPFILETOOL>(File("down.bmp"), &fromTop, nullptr), 1) << c.bits;
        ASSERT_EQ(Load<BMPFILETOOL>(File("up.bmp"), &fromBottom, nullptr), 1) << c.bits;
        EXPECT_EQ(fromTop.GetHeight(), 2);
        EXPECT_EQ(Pixels(fromTop), c.pixels) << c.bits;
        EXPECT_EQ(Pixels(fromBottom), c.pixels) << c.bits;
    }
    // A top-down file cut short keeps its bottom rows black.
    WriteBytes(File("short.bmp"), Bitmap(3, -3, 8, 2, Table({{0, 0, 0}}), {7, 8, 9, 0}));
    IMAGE image;
    ASSERT_EQ(Load<BMPFILETOOL>(File("short.bmp"), &image, nullptr), 1);
    EXPECT_EQ(Pixels(image), (Bytes{7, 8, 9, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Bmp, LargePicturesLandRowByRowInEitherOrder)
{
    // Rows across the reader's first block and its buffer, with and without padding, cut
    // short or whole: each file row lands on its own picture row, rows not in the file black.
    struct Case {
        int width, height;
        bool topDown;
        int cut; // bytes missing from the end of the file
    } cases[] = {
        {640, 480, false, 0}, {640, 480, true, 0}, {639, 200, false, 0}, {257, 300, true, 0},
        {640, 480, false, 1000}, {639, 200, true, 700},
    };
    for (const Case &c : cases) {
        const int rowLength = (c.width + 3) / 4 * 4;
        Bytes rows;
        for (int i = 0; i < c.height; i++)
            for (int x = 0; x < rowLength; x++)
                rows.push_back(x < c.width ? static_cast<unsigned char>(i * 7 + x * 3) : 0xEE);
        rows.resize(rows.size() - c.cut);
        const int whole = static_cast<int>(rows.size()) / rowLength;
        WriteBytes(File("large.bmp"), Bitmap(c.width, c.topDown ? -c.height : c.height, 8, 1, Table({{0, 0, 0}}), rows));
        IMAGE image;
        ASSERT_EQ(Load<BMPFILETOOL>(File("large.bmp"), &image, nullptr), 1) << c.width;
        ASSERT_EQ(image.GetHeight(), c.height);
        Bytes expected;
        for (int r = 0; r < c.height; r++) {
            const int i = c.topDown ? r : c.height - 1 - r;
            for (int x = 0; x < c.width; x++)
                expected.push_back(i < whole ? static_cast<unsigned char>(i * 7 + x * 3) : 0);
        }
        EXPECT_TRUE(Pixels(image) == expected) << c.width << "x" << c.height << (c.topDown ? " top-down" : "")
                                               << ", " << c.cut << " bytes cut";
    }
}

TEST_F(Bmp, ShortFileLoadsWithTheMissingTopRowsBlack)
{
    // Three 4-byte rows announced, one and a half present (the bottom one is read first).
    Bytes file = Bitmap(4, 3, 8, 0, {}, {1, 2, 3, 4, 5, 6});
    // A full-size table of 256 entries, then the cut rows.
    Bytes table(1024, 0x40);
    file.insert(file.begin() + 54, table.begin(), table.end());
    file[10] = (54 + 1024) & 0xFF;
    file[11] = (54 + 1024) >> 8;
    WriteBytes(File("short.bmp"), file);
    // A dirty block for the picture to land in.
    {
        IMAGE dirty;
        ASSERT_EQ(dirty.Create(8, 4, 3), 1);
        dirty.Clear(0xEE);
    }
    IMAGE image;
    ASSERT_EQ(Load<BMPFILETOOL>(File("short.bmp"), &image, nullptr), 1);
    EXPECT_EQ(Pixels(image), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4}));
}

TEST_F(Bmp, RunLengthRowsFollowTheirEscapes)
{
    // 5 x 3 at 8 bits, bottom row first: a run and an odd literal run (padded), end of row;
    // a move of one right and one up; a run cut at the width; end of picture. Pixels the
    // data never reaches stay 0.
    Bytes rle = {3, 7, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 1, 1, 9, 4, 0, 1};
    WriteBytes(File("rle8.bmp"), Bitmap(5, 3, 8, 1, Table({{1, 1, 1}}), rle, 1));
    IMAGE image;
    ASSERT_EQ(Load<BMPFILETOOL>(File("rle8.bmp"), &image, nullptr), 1);
    EXPECT_EQ(Pixels(image), (Bytes{0, 4, 4, 4, 4, /**/ 0, 0, 0, 0, 0, /**/ 7, 7, 7, 1, 2}));

    // At 4 bits a value holds two pixels; a literal run of 3 takes two bytes, already even.
    Bytes rle4 = {3, 0x12, 0, 3, 0x34, 0x50, 0, 0, 0, 1};
    WriteBytes(File("rle4.bmp"), Bitmap(6, 1, 4, 1, Table({{1, 1, 1}}), rle4, 2));
    ASSERT_EQ(Load<BMPFILETOOL>(File("rle4.bmp"), &image, nullptr), 1);
    EXPECT_EQ(Pixels(image), (Bytes{1, 2, 1, 3, 4, 5}));
}

TEST_F(Bmp, OversizedColourTableFillsThePaletteAndNoFurther)
{
    Bytes table;
    for (int i = 0; i < 300; i++)
        table.insert(table.end(), {static_cast<unsigned char>(i), 0, 0, 0});
    WriteBytes(File("big.bmp"), Bitmap(1, 1, 8, 300, table, {255, 0, 0, 0}));
    IMAGE image;
    RGBPALETTE palette;
    ASSERT_EQ(Load<BMPFILETOOL>(File("big.bmp"), &image, &palette), 1);
    EXPECT_EQ(palette.GetColor(255).blue, 255);
    EXPECT_EQ(Pixels(image), Bytes{255});
}

TEST_F(Bmp, SavesTheRectangleBottomRowFirstWithTheFinalHeader)
{
    IMAGE image;
    ASSERT_EQ(image.Create(8, 7, 3), 1);
    for (int i = 0; i < 21; i++)
        image.GetBuffer()[i] = static_cast<unsigned char>(i + 1);
    RGBPALETTE palette;
    ColourPalette(palette);
    ASSERT_EQ(Save<BMPFILETOOL>(File("rect.bmp"), &image, 1, 0, 5, 2, &palette), 1);
    Bytes file = ReadBytes(File("rect.bmp"));
    ASSERT_EQ(file.size(), 1094u);
    auto u32 = [&file](int at) {
        return static_cast<uint32_t>(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24);
    };
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(u32(2), 1094u);
    EXPECT_EQ(u32(6), 0u);
    EXPECT_EQ(u32(10), 1078u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), 5u);
    EXPECT_EQ(u32(22), 2u);
    EXPECT_EQ(file[26] | file[27] << 8, 1);
    EXPECT_EQ(file[28] | file[29] << 8, 8);
    EXPECT_EQ(u32(30), 0u);
    EXPECT_EQ(u32(34), 10u); // the unpadded pixel count
    EXPECT_EQ(u32(46), 0u);
    // Entry 3 as blue, green, red, 0.
    EXPECT_EQ(Bytes(file.begin() + 54 + 12, file.begin() + 54 + 16), (Bytes{(3 * 37) & 0xFF, 252, 3, 0}));
    // Rows of 8: the 5 pixels, then the rest of the image row, then 0 past its end.
    EXPECT_EQ(Bytes(file.begin() + 1078, file.end()),
              (Bytes{9, 10, 11, 12, 13, 14, 0, 0, 2, 3, 4, 5, 6, 7, 0, 0}));

    // A rectangle at the right edge pads past the image row entirely with 0.
    ASSERT_EQ(Save<BMPFILETOOL>(File("edge.bmp"), &image, 6, 2, 1, 1, &palette), 1);
    file = ReadBytes(File("edge.bmp"));
    EXPECT_EQ(Bytes(file.begin() + 1078, file.end()), (Bytes{21, 0, 0, 0}));
}

TEST_F(Bmp, SaveFailsWithoutAPaletteAfterTheInformationHeader)
{
    IMAGE image;
    ASSERT_EQ(image.Create(8, 4, 4), 1);
    EXPECT_EQ(Save<BMPFILETOOL>(File("none.bmp"), &image, 0, 0, 4, 4, nullptr), 0);
    EXPECT_EQ(ReadBytes(File("none.bmp")).size(), 54u);
    RGBPALETTE palette;
    EXPECT_EQ(Save<BMPFILETOOL>(File("null.bmp"), nullptr, 0, 0, 4, 4, &palette), 0);
    // A rectangle outside the picture is refused rather than read out of bounds.
    EXPECT_EQ(Save<BMPFILETOOL>(File("out.bmp"), &image, 2, 0, 4, 4, &palette), 0);
}

TEST_F(Bmp, ImageMagickReadsWhatWeWrite)
{
    if (!HaveTool(CONVERT))
        GTEST_SKIP() << "ImageMagick is not installed";
    RGBPALETTE palette;
    ColourPalette(palette);
    for (auto [w, h] : {std::pair{1, 1}, {13, 7}, {64, 3}, {255, 2}}) {
        IMAGE image;
        Pattern(image, w, h, 256);
        ASSERT_EQ(Save<BMPFILETOOL>(File("ours.bmp"), &image, 0, 0, w, h, &palette), 1);
        EXPECT_EQ(FirstDifference(MagickRGB(File("ours.bmp"), File("im.rgb")), ToRGB(image, palette)), -1)
            << w << "x" << h;
    }
}

TEST_F(Bmp, ReadsWhatImageMagickWritesAtEveryDepth)
{
    if (!HaveTool(CONVERT))
        GTEST_SKIP() << "ImageMagick is not installed";
    // Both of its information header versions (124 bytes by default, 40 for BMP3), odd
    // widths, and 2, 16 and 256 colours, which it stores in 1, 4 and 8 bits, the last
    // run-length coded unless told otherwise.
    struct Case {
        const char *source;
        const char *format;
        int bits;
    } cases[] = {
        {"-size 13x5 pattern:checkerboard -type bilevel", "BMP3", 1},
        {"-size 13x5 pattern:checkerboard -type bilevel", "BMP", 1},
        {"-size 31x9 gradient:red-blue -colors 16 -type palette", "BMP3", 4},
        {"-size 31x9 gradient:red-blue -colors 16 -type palette", "BMP", 4},
        {"-size 37x11 plasma:fractal -seed 3 -colors 200 -type palette", "BMP3", 8},
        {"-size 37x11 plasma:fractal -seed 3 -colors 200 -type palette", "BMP", 8},
        {"-size 37x11 plasma:fractal -seed 3 -colors 200 -type palette -compress none", "BMP3", 8},
        // The old 12-byte header and 3-byte colours.
        {"-size 13x5 pattern:checkerboard -type bilevel", "BMP2", 1},
        {"-size 31x9 gradient:red-blue -colors 16 -type palette", "BMP2", 4},
        {"-size 37x11 plasma:fractal -seed 3 -colors 200 -type palette", "BMP2", 8},
    };
    for (const Case &c : cases) {
        std::string path = File("im.bmp");
        ASSERT_TRUE(RunCommand(std::string(CONVERT) + " " + c.source + " " + c.format + ":" + Quote(path)));
        Bytes file = ReadBytes(path);
        ASSERT_GT(file.size(), 30u);
        // The bit count sits at offset 28 after a 40-byte or longer header, 24 after 12 bytes.
        ASSERT_EQ(file[file[14] == 12 ? 24 : 28], c.bits) << c.format << " " << c.source;
        IMAGE image;
        RGBPALETTE palette;
        ASSERT_EQ(Load<BMPFILETOOL>(path, &image, &palette), 1) << c.source;
        EXPECT_EQ(FirstDifference(ToRGB(image, palette), MagickRGB(path, File("im.rgb"))), -1)
            << c.format << " " << c.bits;
    }
}

TEST_F(Bmp, SampleFilesDecodeAsTheReferenceDoesOrAreRefused)
{
    if (!HaveCorpus() || !HaveTool(CONVERT))
        GTEST_SKIP() << "no sample files or no ImageMagick";
    // The palette files decode as ImageMagick decodes them, with either header form.
    for (const char *name :
         {"g/pal1.bmp", "g/pal1bg.bmp", "g/pal1wb.bmp", "g/pal4.bmp", "g/pal4gs.bmp", "g/pal4rle.bmp",
          "g/pal8rle.bmp", "g/pal8.bmp", "g/pal8-0.bmp", "g/pal8gs.bmp", "g/pal8nonsquare.bmp",
          "g/pal8v4.bmp", "g/pal8v5.bmp", "g/pal8w124.bmp", "g/pal8w125.bmp", "g/pal8w126.bmp",
          "g/pal8os2.bmp", "q/pal8os2sp.bmp", "g/pal8topdown.bmp"}) {
        std::string path = Corpus("bmp/bmpsuite/") + name;
        IMAGE image;
        RGBPALETTE palette;
        ASSERT_EQ(Load<BMPFILETOOL>(path, &image, &palette), 1) << name;
        EXPECT_EQ(FirstDifference(ToRGB(image, palette), MagickRGB(path, File("im.rgb"))), -1) << name;
    }
    // Run-length rows cannot be stored top-down.
    IMAGE refused;
    EXPECT_EQ(Load<BMPFILETOOL>(Corpus("bmp/bmpsuite/b/rletopdown.bmp"), &refused, nullptr), 0);
    EXPECT_STREQ(IMAGEFILETOOL::LastReason(), "run-length coded BMP with top-down rows");
    // These differ from g/pal8os2.bmp only in header fields nobody reads (file size,
    // reserved words); the reference decodes them alike but fails its run over the file size.
    const Bytes reference = MagickRGB(Corpus("bmp/bmpsuite/g/pal8os2.bmp"), File("im.rgb"));
    for (const char *name : {"q/pal8os2-hs.bmp", "q/pal8os2-sz.bmp"}) {
        IMAGE image;
        RGBPALETTE palette;
        ASSERT_EQ(Load<BMPFILETOOL>(Corpus("bmp/bmpsuite/") + name, &image, &palette), 1) << name;
        EXPECT_EQ(FirstDifference(ToRGB(image, palette), reference), -1) << name;
    }
    // Broken and unusual files load or fail, but never read out of bounds (the sanitizer
    // builds watch this).
    for (const char *folder : {"bmp/bmpsuite/b", "bmp/bmpsuite/q"}) {
        for (const auto &entry : std::filesystem::directory_iterator(Corpus(folder))) {
            IMAGE image;
            RGBPALETTE palette;
            Load<BMPFILETOOL>(entry.path().string(), &image, &palette);
        }
    }
}

TEST_F(Bmp, PixelLimitCanBeLowered)
{
    WriteBytes(File("12.bmp"), Bitmap(4, 3, 8, 1, Table({{1, 1, 1}}), Bytes(12, 0)));
    IMAGE image;
    IMAGEFILETOOL::SetMaxPixels(11);
    EXPECT_EQ(Load<BMPFILETOOL>(File("12.bmp"), &image, nullptr), 0);
    IMAGEFILETOOL::SetMaxPixels(12);
    EXPECT_EQ(Load<BMPFILETOOL>(File("12.bmp"), &image, nullptr), 1);
    IMAGEFILETOOL::SetMaxPixels(IMAGEFILETOOL::DEFAULT_MAX_PIXELS);
}
