#include "imagefiles/lzw.h"

#include "imagefiles/gif.h"
#include "tests/support/filetest.h"

using namespace filetest;

namespace
{

class Blocks : public LZWSINK
{
public:
    void PutBlock(const unsigned char *block, int size) override
    {
        bytes.insert(bytes.end(), block, block + size);
    }
    Bytes bytes;
};

// A single-image GIF around an encoder's output, for the decoders to read.
Bytes Wrap(int width, int height, const Bytes &codes)
{
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(gif, static_cast<unsigned>(width));
    Put16(gif, static_cast<unsigned>(height));
    gif.insert(gif.end(), {0xF7, 0, 0});
    for (int i = 0; i < 256; i++)
        gif.insert(gif.end(), {static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                               static_cast<unsigned char>(i * 37)});
    gif.push_back(0x2C);
    Put16(gif, 0);
    Put16(gif, 0);
    Put16(gif, static_cast<unsigned>(width));
    Put16(gif, static_cast<unsigned>(height));
    gif.insert(gif.end(), {0, 8});
    gif.insert(gif.end(), codes.begin(), codes.end());
    gif.insert(gif.end(), {0, 0x3B});
    return gif;
}

class Lzw : public FileTest
{
};

TEST_F(Lzw, FullTablesClearedAtOnceOrKeptWhileTheyCodeWell)
{
    const int w = 256, h = 300;
    // Noise, then a smooth stretch that a table full of noise codes badly, then noise again.
    Bytes mixed(static_cast<size_t>(w) * h);
    unsigned seed = 5;
    for (size_t i = 0; i < mixed.size(); i++) {
        seed = seed * 1103515245u + 12345u;
        const size_t row = i / w;
        mixed[i] = row >= 100 && row < 200 ? static_cast<unsigned char>(i % w / 16)
                                           : static_cast<unsigned char>(seed >> 24);
    }
    int clears[2] = {};
    for (int deferred : {0, 1}) {
        Blocks out;
        LZWENCODER encoder(&out);
        encoder.SetDeferredClear(deferred);
        ASSERT_EQ(encoder.InitEncoding(8), 1);
        // Rows one at a time, as the still-image tool gives them.
        for (int y = 0; y < h; y++)
            encoder.Encode(mixed.data() + static_cast<size_t>(y) * w, w);
        encoder.Finish();
        clears[deferred] = encoder.GetNumClears();
        WriteBytes(File("lzw.gif"), Wrap(w, h, out.bytes));
        IMAGE image;
        ASSERT_EQ(Load<GIFFILETOOL>(File("lzw.gif"), &image, nullptr), 1);
        EXPECT_EQ(FirstDifference(Pixels(image), mixed), -1) << deferred;
        if (HaveTool(CONVERT)) {
            RGBPALETTE palette;
            ColourPalette(palette);
            EXPECT_EQ(FirstDifference(MagickRGB(File("lzw.gif"), File("lzw.rgb")), ToRGB(image, palette)), -1)
                << deferred;
        }
    }
    // Noise fills the table many times over; kept, it is cleared only where a stretch codes
    // worse than before, as where the picture turns smooth.
    EXPECT_GE(clears[1], 1);
    EXPECT_LT(clears[1], clears[0]);
}

TEST_F(Lzw, MinimumCodeSizesOfTwoToEight)
{
    Bytes pixels(5000);
    for (int size = 2; size <= 8; size++) {
        for (size_t i = 0; i < pixels.size(); i++)
            pixels[i] = static_cast<unsigned char>((i * i + i / 7) % (1u << size));
        Blocks out;
        LZWENCODER encoder(&out);
        ASSERT_EQ(encoder.InitEncoding(size), 1);
        encoder.Encode(pixels.data(), static_cast<int>(pixels.size()));
        encoder.Finish();
        Bytes gif = Wrap(100, 50, out.bytes);
        gif[13 + 768 + 10] = static_cast<unsigned char>(size);
        WriteBytes(File("small.gif"), gif);
        IMAGE image;
        ASSERT_EQ(Load<GIFFILETOOL>(File("small.gif"), &image, nullptr), 1) << size;
        EXPECT_EQ(FirstDifference(Pixels(image), pixels), -1) << size;
    }
    Blocks out;
    LZWENCODER encoder(&out);
    EXPECT_EQ(encoder.InitEncoding(1), 0);
    EXPECT_EQ(encoder.InitEncoding(9), 0);
}

} // namespace
