#include "imagefiles/gif.h"

#include "tests/support/filetest.h"

using namespace filetest;

namespace
{

// Builds GIF files a block at a time, with the image data given as LZW codes. The code
// width follows the format's rule: after every code but the first after a clear, a string
// is added, and the width grows when the next free code reaches 2 to the power of it.
class GifBuilder
{
public:
    explicit GifBuilder(const char *version = "89a")
    {
        bytes = {'G',
                 'I',
                 'F',
                 static_cast<unsigned char>(version[0]),
                 static_cast<unsigned char>(version[1]),
                 static_cast<unsigned char>(version[2])};
    }
    GifBuilder &Screen(int width, int height, int tableBits = -1)
    {
        Put16(bytes, static_cast<unsigned>(width));
        Put16(bytes, static_cast<unsigned>(height));
        bytes.push_back(tableBits < 0 ? 0 : static_cast<unsigned char>(0x80 | (tableBits - 1)));
        bytes.insert(bytes.end(), {0, 0});
        if (tableBits > 0)
            Colours(1 << tableBits, 0);
        return *this;
    }
    // Entry i is (i + shift, 2 i, 255 - i).
    GifBuilder &Colours(int count, int shift)
    {
        for (int i = 0; i < count; i++)
            bytes.insert(bytes.end(),
                         {static_cast<unsigned char>(i + shift), static_cast<unsigned char>(2 * i),
                          static_cast<unsigned char>(255 - i)});
        return *this;
    }
    GifBuilder &Extension(int label, const Bytes &data)
    {
        bytes.insert(bytes.end(), {0x21, static_cast<unsigned char>(label)});
        SubBlocks(data);
        return *this;
    }
    GifBuilder &Raw(const Bytes &raw)
    {
        bytes.insert(bytes.end(), raw.begin(), raw.end());
        return *this;
    }
    GifBuilder &Image(int width, int height, int flags = 0, int localBits = 0)
    {
        bytes.push_back(0x2C);
        Put16(bytes, 0);
        Put16(bytes, 0);
        Put16(bytes, static_cast<unsigned>(width));
        Put16(bytes, static_cast<unsigned>(height));
        bytes.push_back(static_cast<unsigned char>(flags | (localBits ? 0x80 | (localBits - 1) : 0)));
        if (localBits)
            Colours(1 << localBits, 100);
        return *this;
    }
    // The minimum code size, the codes packed into sub-blocks, the block terminator.
    GifBuilder &Codes(int minSize, const std::vector<int> &codes, bool terminate = true)
    {
        bytes.push_back(static_cast<unsigned char>(minSize));
        const int clear = 1 << minSize;
        int size = minSize + 1, next = clear + 2;
        bool first = true;
        Bytes data;
        uint32_t buffer = 0;
        int count = 0;
        for (int code : codes) {
            buffer |= static_cast<uint32_t>(code) << count;
            count += size;
            while (count >= 8) {
                data.push_back(static_cast<unsigned char>(buffer));
                buffer >>= 8;
                count -= 8;
            }
            if (code == clear) {
                size = minSize + 1;
                next = clear + 2;
                first = true;
            } else if (first) {
                first = false;
            } else if (next < 4096) {
                next++;
                if (next >= 1 << size && size < 12)
                    size++;
            }
        }
        if (count > 0)
            data.push_back(static_cast<unsigned char>(buffer));
        SubBlocks(data, terminate);
        return *this;
    }
    GifBuilder &Trailer()
    {
        bytes.push_back(0x3B);
        return *this;
    }
    Bytes bytes;

private:
    void SubBlocks(const Bytes &data, bool terminate = true)
    {
        for (size_t at = 0; at < data.size(); at += 255) {
            size_t n = std::min<size_t>(255, data.size() - at);
            bytes.push_back(static_cast<unsigned char>(n));
            bytes.insert(bytes.end(), data.begin() + static_cast<long>(at),
                         data.begin() + static_cast<long>(at + n));
        }
        if (terminate)
            bytes.push_back(0);
    }
};

class Gif : public FileTest
{
protected:
    // Loads bytes written to a file; the image is left as the tool leaves it.
    int LoadBytes(const Bytes &file, IMAGE *image, RGBPALETTE *palette = nullptr)
    {
        WriteBytes(File("t.gif"), file);
        return Load<GIFFILETOOL>(File("t.gif"), image, palette);
    }
};

} // namespace

TEST_F(Gif, HeaderMustNameAKnownVersion)
{
    for (const char *version : {"87a", "89a", "88a", "90a"}) {
        Bytes file = GifBuilder(version).Screen(1, 1, 1).Image(1, 1).Codes(2, {4, 1, 5}).Trailer().bytes;
        IMAGE image;
        EXPECT_EQ(LoadBytes(file, &image), version[1] == '7' || version[1] == '9' ? 1 : 0) << version;
    }
    Bytes notGif = GifBuilder().Screen(1, 1, 1).Image(1, 1).Codes(2, {4, 1, 5}).Trailer().bytes;
    notGif[0] = 'J';
    IMAGE image;
    EXPECT_EQ(LoadBytes(notGif, &image), 0);
}

TEST_F(Gif, FirstImageIsFoundPastExtensionsAndStrayBytes)
{
    // A graphic control extension (whose bytes include zeros), a comment holding the
    // separator byte, an application extension of two sub-blocks, a stray 0, then the image.
    Bytes file = GifBuilder()
                     .Screen(3, 1, 2)
                     .Extension(0xF9, {4, 0, 0, 0, 0})
                     .Extension(0xFE, {',', ',', 0x2C})
                     .Extension(0xFF, Bytes(300, 0x2C))
                     .Raw({0})
                     .Image(3, 1)
                     .Codes(2, {4, 1, 2, 3, 5})
                     .Trailer()
                     .bytes;
    IMAGE image;
    RGBPALETTE palette;
    ASSERT_EQ(LoadBytes(file, &image, &palette), 1);
    EXPECT_EQ(Pixels(image), (Bytes{1, 2, 3}));
    EXPECT_EQ(palette.GetColor(3).blue, 252);

    // The trailer ends the search: an image after it is not read, and the image is kept.
    Bytes late =
        GifBuilder().Screen(1, 1, 1).Extension(0xFE, {1}).Trailer().Image(1, 1).Codes(2, {4, 1, 5}).bytes;
    IMAGE kept;
    ASSERT_EQ(kept.Create(8, 2, 2), 1);
    EXPECT_EQ(LoadBytes(late, &kept), 0);
    EXPECT_EQ(kept.GetWidth(), 2);
    EXPECT_EQ(LoadBytes(GifBuilder().Screen(1, 1, 1).Extension(0xFE, {1}).bytes, &kept), 0);
}

TEST_F(Gif, InterlacedRowsArriveInTheirPassOrder)
{
    struct Case {
        int height;
        Bytes rows; // row r holds the value of the code read in its place
    } cases[] = {
        {3, {10, 12, 11}}, {5, {10, 13, 12, 14, 11}}, {10, {10, 15, 13, 16, 12, 17, 14, 18, 11, 19}}};
    for (const Case &c : cases) {
        std::vector<int> codes = {256};
        for (int i = 0; i < c.height; i++)
            codes.push_back(10 + i);
        codes.push_back(257);
        Bytes file =
            GifBuilder().Screen(1, c.height).Image(1, c.height, 0x40).Codes(8, codes).Trailer().bytes;
        IMAGE image;
        ASSERT_EQ(LoadBytes(file, &image), 1);
        EXPECT_EQ(Pixels(image), c.rows) << c.height;
    }
}

TEST_F(Gif, StringsRunOnFromRowToRow)
{
    // 2 wide: code 258 (1, 2) is split over rows 1 and 2 after a single pixel in row 1.
    Bytes file = GifBuilder().Screen(2, 3).Image(2, 3).Codes(8, {256, 1, 2, 3, 258, 4, 257}).Trailer().bytes;
    IMAGE image;
    ASSERT_EQ(LoadBytes(file, &image), 1);
    EXPECT_EQ(Pixels(image), (Bytes{1, 2, 3, 1, 2, 4}));
}

TEST_F(Gif, ClearCodesAndTheCodeBeingDefined)
{
    // A clear at 9 bits keeps 9-bit codes; after it, 7 and then the code about to be
    // defined (258) decode as 7, 7, 7.
    Bytes file =
        GifBuilder().Screen(5, 1).Image(5, 1).Codes(8, {256, 5, 6, 256, 7, 258, 257}).Trailer().bytes;
    IMAGE image;
    ASSERT_EQ(LoadBytes(file, &image), 1);
    EXPECT_EQ(Pixels(image), (Bytes{5, 6, 7, 7, 7}));
}

TEST_F(Gif, FullTableKeepsTwelveBitCodesAndAddsNothing)
{
    // Roots r_i = i % 200: every root after the first adds the string (r_i-1, r_i), so
    // code 258 + k is (r_k+1, r_k+2) and the table is full after 3839 roots. Then 258 and
    // 4095 still name their strings, with 12-bit codes and no clear.
    std::vector<int> codes = {256};
    Bytes expected;
    for (int i = 1; i <= 3839; i++) {
        codes.push_back(i % 200);
        expected.push_back(static_cast<unsigned char>(i % 200));
    }
    codes.insert(codes.end(), {258, 4095, 7, 257});
    expected.insert(expected.end(), {1, 2, 38, 39, 7});
    const int width = static_cast<int>(expected.size());
    Bytes file = GifBuilder().Screen(width, 1).Image(width, 1).Codes(8, codes).Trailer().bytes;
    IMAGE image;
    ASSERT_EQ(LoadBytes(file, &image), 1);
    EXPECT_EQ(FirstDifference(Pixels(image), expected), -1);
}

TEST_F(Gif, SmallAndLargeMinimumCodeSizes)
{
    // Two-bit pixels: clear 4, end 5.
    Bytes small = GifBuilder().Screen(4, 1, 2).Image(4, 1).Codes(2, {4, 3, 0, 6, 5}).Trailer().bytes;
    IMAGE image;
    ASSERT_EQ(LoadBytes(small, &image), 1);
    EXPECT_EQ(Pixels(image), (Bytes{3, 0, 3, 0}));
    // A minimum size of 11 (clear 2048, 12-bit codes from the start).
    Bytes large = GifBuilder().Screen(4, 1).Image(4, 1).Codes(11, {2048, 255, 0, 2050, 2049}).Trailer().bytes;
    ASSERT_EQ(LoadBytes(large, &image), 1);
    EXPECT_EQ(Pixels(image), (Bytes{255, 0, 255, 0}));
}

TEST_F(Gif, CodesTheTableCannotHoldFailTheLoad)
{
    struct Case {
        const char *name;
        int minSize;
        std::vector<int> codes;
    } cases[] = {
        {"above the next free code", 8, {256, 1, 2, 261, 257}},
        {"a string code first after a clear", 8, {256, 258, 257}},
        {"a root that is no palette index", 9, {512, 300, 513}},
        {"minimum code size 0", 0, {1, 0, 2}},
        {"minimum code size 12", 12, {4096, 1, 4097}},
    };
    for (const Case &c : cases) {
        Bytes file = GifBuilder().Screen(4, 1).Image(4, 1).Codes(c.minSize, c.codes).Trailer().bytes;
        IMAGE image;
        EXPECT_EQ(LoadBytes(file, &image), 0) << c.name;
    }
}

TEST_F(Gif, DataThatEndsEarlyLeavesTheRestBlack)
{
    IMAGE source;
    Pattern(source, 40, 30, 256);
    RGBPALETTE palette;
    ColourPalette(palette);
    ASSERT_EQ(Save<GIFFILETOOL>(File("whole.gif"), &source, 0, 0, 40, 30, &palette), 1);
    Bytes whole = ReadBytes(File("whole.gif"));
    const size_t dataStart = 13 + 768 + 10 + 1;
    {
        IMAGE dirty;
        ASSERT_EQ(dirty.Create(8, 40, 30), 1);
        dirty.Clear(0xEE);
    }
    // Cut in the middle of the first sub-block, and at once after the code size.
    for (size_t cut : {dataStart + 120, dataStart}) {
        Bytes part(whole.begin(), whole.begin() + static_cast<long>(cut));
        IMAGE image;
        ASSERT_EQ(LoadBytes(part, &image), 1) << cut;
        Bytes pixels = Pixels(image), expected = Pixels(source);
        size_t decoded = 0;
        while (decoded < pixels.size() && pixels[decoded] == expected[decoded])
            decoded++;
        EXPECT_LT(decoded, pixels.size());
        for (size_t i = decoded; i < pixels.size(); i++)
            ASSERT_EQ(pixels[i], 0) << "pixel " << i << " of a cut at " << cut;
    }
    // A zero-length sub-block ends the data: the bytes after it are not image data.
    Bytes file = GifBuilder()
                     .Screen(4, 1)
                     .Image(4, 1)
                     .Codes(8, {256, 9, 8}, false)
                     .Raw({0, 3, 0xFF, 0xFF, 0xFF, 0})
                     .Trailer()
                     .bytes;
    IMAGE image;
    ASSERT_EQ(LoadBytes(file, &image), 1);
    EXPECT_EQ(Pixels(image), (Bytes{9, 8, 0, 0}));
}

TEST_F(Gif, LocalColoursOverwriteTheFirstGlobalEntries)
{
    Bytes file = GifBuilder().Screen(2, 1, 3).Image(2, 1, 0, 1).Codes(2, {4, 1, 6, 5}).Trailer().bytes;
    IMAGE image;
    RGBPALETTE palette;
    palette.SetColor(9, {1, 2, 3});
    ASSERT_EQ(LoadBytes(file, &image, &palette), 1);
    EXPECT_EQ(palette.GetColor(0).red, 100); // local
    EXPECT_EQ(palette.GetColor(1).red, 101); // local
    EXPECT_EQ(palette.GetColor(7).red, 7);   // global
    EXPECT_EQ(palette.GetColor(9).red, 1);   // untouched
}

TEST_F(Gif, SavedOnePixelImageHasTheExactBytes)
{
    IMAGE image;
    ASSERT_EQ(image.Create(8, 3, 2), 1);
    image.Clear(0);
    image.SetOffset(1, 1)[0] = 5;
    RGBPALETTE palette;
    ColourPalette(palette);
    ASSERT_EQ(Save<GIFFILETOOL>(File("one.gif"), &image, 1, 1, 1, 1, &palette), 1);
    Bytes expected = {'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0xF7, 0, 0};
    for (int i = 0; i < 256; i++) {
        RGBColor c = palette.GetColor(i);
        expected.insert(expected.end(), {c.red, c.green, c.blue});
    }
    expected.insert(expected.end(),
                    {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x07, 8, 4, 0x00, 0x0B, 0x04, 0x04, 0, 0x3B});
    EXPECT_EQ(ReadBytes(File("one.gif")), expected);
}

TEST_F(Gif, SaveFailsWithoutAPaletteAfterTheScreenDescriptor)
{
    IMAGE image;
    Pattern(image, 4, 4, 256);
    EXPECT_EQ(Save<GIFFILETOOL>(File("none.gif"), &image, 0, 0, 4, 4, nullptr), 0);
    EXPECT_EQ(ReadBytes(File("none.gif")).size(), 13u);
    RGBPALETTE palette;
    EXPECT_EQ(Save<GIFFILETOOL>(File("out.gif"), &image, 0, 3, 4, 4, &palette), 0);
}

TEST_F(Gif, RoundTripsThroughTableClears)
{
    // Random pixels fill the 4096 codes many times over.
    IMAGE image;
    Pattern(image, 600, 400, 256, 7);
    for (int i = 0; i < 600 * 400; i += 3)
        image.GetBuffer()[i] = static_cast<unsigned char>((i * 2654435761u) >> 24);
    RGBPALETTE palette;
    ColourPalette(palette);
    ASSERT_EQ(Save<GIFFILETOOL>(File("big.gif"), &image, 0, 0, 600, 400, &palette), 1);
    IMAGE back;
    ASSERT_EQ(Load<GIFFILETOOL>(File("big.gif"), &back, nullptr), 1);
    EXPECT_EQ(FirstDifference(Pixels(back), Pixels(image)), -1);
}

TEST_F(Gif, ImageMagickAndGiflibReadWhatWeWrite)
{
    constexpr const char *GIF2RGB = "/usr/bin/gif2rgb";
    if (!HaveTool(CONVERT) || !HaveTool(GIF2RGB))
        GTEST_SKIP() << "ImageMagick or the giflib tools are not installed";
    RGBPALETTE palette;
    ColourPalette(palette);
    auto check = [&](IMAGE &image, const char *what) {
        const int w = image.GetWidth(), h = image.GetHeight();
        std::string path = File("ours.gif");
        ASSERT_EQ(Save<GIFFILETOOL>(path, &image, 0, 0, w, h, &palette), 1) << what;
        Bytes expected = ToRGB(image, palette);
        EXPECT_EQ(FirstDifference(MagickRGB(path, File("im.rgb")), expected), -1) << what;
        std::string out = File("giflib.rgb");
        std::filesystem::remove(out);
        EXPECT_TRUE(RunCommand(std::string(GIF2RGB) + " -1 -o " + Quote(out) + " " + Quote(path))) << what;
        EXPECT_EQ(FirstDifference(ReadBytes(out), expected), -1) << what;
    };
    for (auto [w, h, colours] : {std::tuple{1, 1, 256}, {13, 7, 2}, {64, 3, 16}, {640, 480, 256}}) {
        IMAGE image;
        Pattern(image, w, h, colours, static_cast<unsigned>(w));
        check(image, "pattern");
    }
    // Image data that fills its last sub-block exactly: no empty block may follow it
    // before the terminator.
    bool found = false;
    for (int w = 1; w < 2000 && !found; w++) {
        IMAGE image;
        Pattern(image, w, 1, 256, 99);
        std::string path = File("probe.gif");
        ASSERT_EQ(Save<GIFFILETOOL>(path, &image, 0, 0, w, 1, &palette), 1);
        Bytes file = ReadBytes(path);
        size_t at = 13 + 768 + 10 + 1;
        size_t last = 0;
        while (at < file.size() && file[at] != 0) {
            last = file[at];
            at += file[at] + 1u;
        }
        ASSERT_EQ(file.size(), at + 2) << w; // the terminator and the trailer
        if (last == 255) {
            found = true;
            check(image, "exact sub-block");
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(Gif, ReadsWhatImageMagickWrites)
{
    if (!HaveTool(CONVERT))
        GTEST_SKIP() << "ImageMagick is not installed";
    // Versions 87a and 89a, interlaced or not, 2 colours (a small code table) to 256.
    struct Case {
        const char *source;
        const char *format;
        const char *options;
    } cases[] = {
        {"-size 13x5 pattern:gray50 -type bilevel", "GIF87", ""},
        {"-size 31x9 gradient:red-blue -colors 16", "GIF", ""},
        {"-size 31x9 gradient:red-blue -colors 16", "GIF", "-interlace GIF"},
        {"-size 199x131 plasma:fractal -seed 3 -colors 256", "GIF", ""},
        {"-size 199x131 plasma:fractal -seed 3 -colors 256", "GIF87", "-interlace GIF"},
    };
    for (const Case &c : cases) {
        std::string path = File("im.gif");
        ASSERT_TRUE(RunCommand(std::string(CONVERT) + " " + c.source + " " + c.options + " " + c.format +
                               ":" + Quote(path)));
        Bytes file = ReadBytes(path);
        ASSERT_GT(file.size(), 6u);
        EXPECT_EQ(file[4], std::string(c.format) == "GIF87" ? '7' : '9');
        IMAGE image;
        RGBPALETTE palette;
        ASSERT_EQ(Load<GIFFILETOOL>(path, &image, &palette), 1) << c.source;
        EXPECT_EQ(FirstDifference(ToRGB(image, palette), MagickRGB(path, File("im.rgb"))), -1)
            << c.source << " " << c.format << " " << c.options;
    }
}

TEST_F(Gif, SampleFilesDecodeAsTheReferencesDo)
{
    if (!HaveCorpus())
        GTEST_SKIP() << "no sample files";
    // giflib's own decodings of its single-image pictures, kept beside them.
    for (const char *name : {"gifgrid", "porsche", "solid2", "treescap", "treescap-interlaced", "x-trans"}) {
        IMAGE image;
        RGBPALETTE palette;
        ASSERT_EQ(Load<GIFFILETOOL>(Corpus("gif/giflib/pic/") + name + ".gif", &image, &palette), 1) << name;
        EXPECT_EQ(
            FirstDifference(ToRGB(image, palette), ReadBytes(Corpus("gif/giflib/tests/") + name + ".rgb")),
            -1)
            << name;
    }
    // Code tables kept full without a clear, cleared at 4095, at 255 codes, and large code
    // sizes: each decodes to the suite's picture.
    Bytes rgba = ReadBytes(Corpus("gif/pygif-test-suite/random-image.rgba"));
    Bytes expected;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        expected.insert(expected.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    for (const char *name : {"4095-codes", "4095-codes-clear", "255-codes", "large-codes", "max-codes"}) {
        IMAGE image;
        RGBPALETTE palette;
        ASSERT_EQ(Load<GIFFILETOOL>(Corpus("gif/pygif-test-suite/") + name + ".gif", &image, &palette), 1)
            << name;
        EXPECT_EQ(FirstDifference(ToRGB(image, palette), expected), -1) << name;
    }
    // Broken files of other projects' test suites load or fail without harm.
    for (const char *folder : {"gif/image-gif/crashtest", "gif/image-gif/stall", "gif/pygif-test-suite",
                               "gif/metadata-extractor-images/ImageTestSuite"}) {
        for (const auto &entry : std::filesystem::directory_iterator(Corpus(folder))) {
            if (entry.path().extension() != ".gif")
                continue;
            IMAGE image;
            RGBPALETTE palette;
            Load<GIFFILETOOL>(entry.path().string(), &image, &palette);
        }
    }
}
