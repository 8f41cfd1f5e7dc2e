// The animated GIF writer, read back by giflib, ImageMagick and the library's own reader.

#include "imagefiles/gifanim.h"

#include "imagefiles/gif.h"
#include "tests/support/animcheck.h"

#include <memory>

using namespace filetest;
using namespace animcheck;

namespace
{

using Frames = std::vector<std::unique_ptr<IMAGE>>;

std::unique_ptr<IMAGE> Copy(IMAGE &from)
{
    auto image = std::make_unique<IMAGE>();
    EXPECT_EQ(image->Create(8, from.GetWidth(), from.GetHeight()), 1);
    for (int y = 0; y < from.GetHeight(); y++)
        std::memcpy(image->SetOffset(0, y), from.SetOffset(0, y), static_cast<size_t>(from.GetWidth()));
    return image;
}

void Square(IMAGE &image, int left, int top, int size, int colour)
{
    for (int y = top; y < top + size; y++)
        for (int x = left; x < left + size; x++)
            image.SetOffset(x, y)[0] = static_cast<unsigned char>(colour + x + y);
}

// Frames that exercise every way a frame can differ from the one before: a patterned first
// frame, a small square moving over it, a repeat, a change in two opposite corners only, and
// a changed region that uses every index, so that none is free to stand for "unchanged".
// At least 32 x 28 pixels.
Frames Sequence(int w, int h)
{
    Frames frames;
    IMAGE base;
    Pattern(base, w, h, 200, 7);
    // The last frame's region starts one above what it will become, so all of it changes.
    for (int i = 0; i < 256; i++)
        base.SetOffset(i % 32, 20 + i / 32)[0] = static_cast<unsigned char>(256 - i);
    frames.push_back(Copy(base));
    for (int step = 0; step < 3; step++) {
        frames.push_back(Copy(base));
        Square(*frames.back(), 5 + 3 * step, 4 + step, 6, 210);
    }
    frames.push_back(Copy(*frames.back()));
    frames.push_back(Copy(*frames.back()));
    frames.back()->SetOffset(0, 0)[0] ^= 1;
    frames.back()->SetOffset(w - 1, h - 1)[0] ^= 1;
    frames.push_back(Copy(*frames.back()));
    for (int i = 0; i < 256; i++)
        frames.back()->SetOffset(i % 32, 20 + i / 32)[0] = static_cast<unsigned char>(255 - i);
    return frames;
}

class GifAnim : public FileTest
{
protected:
    // Writes frames with delay 3 + i for frame i; 1 on success.
    int Write(const std::string &path, Frames &frames, int loops)
    {
        FILE *fp = std::fopen(path.c_str(), "wb");
        if (!fp)
            return 0;
        int ok;
        {
            GIFANIMWRITER writer(fp);
            ok = writer.Begin(frames[0]->GetWidth(), frames[0]->GetHeight(), &palette, loops);
            for (size_t i = 0; ok && i < frames.size(); i++)
                ok = writer.AddFrame(frames[i].get(), static_cast<int>(3 + i));
            ok = writer.End() && ok;
        }
        std::fclose(fp);
        return ok;
    }
    void SetUp() override
    {
        FileTest::SetUp();
        ColourPalette(palette);
    }
    RGBPALETTE palette;
};

TEST_F(GifAnim, EveryFrameReadsBackAsWritten)
{
    if (!HaveReaders())
        GTEST_SKIP() << "ImageMagick or ffmpeg is not installed";
    // The largest fills the coder's table, which it keeps while it codes well.
    for (auto [w, h] : {std::pair{40, 30}, {33, 57}, {300, 200}}) {
        Frames frames = Sequence(w, h);
        const std::string path = File("anim.gif");
        ASSERT_EQ(Write(path, frames, 0), 1);

        GIFREAD gif = ReadWithGiflib(path);
        ASSERT_TRUE(gif.ok) << gif.error;
        ASSERT_EQ(gif.frames.size(), frames.size());
        EXPECT_EQ(gif.loops, 0);
        Bytes colours;
        for (int i = 0; i < 256; i++) {
            RGBColor c = palette.GetColor(i);
            colours.insert(colours.end(), {c.red, c.green, c.blue});
        }
        EXPECT_EQ(gif.colours, colours);

        Bytes magick = MagickFrames(path, File("im.rgb"));
        const size_t frameBytes = static_cast<size_t>(3 * w * h);
        ASSERT_EQ(magick.size(), frameBytes * frames.size());
        MAGICKTIMING timing = MagickTiming(path, File("im.txt"));
        EXPECT_EQ(timing.loops, 0);
        ASSERT_EQ(timing.delays.size(), frames.size());
        for (size_t i = 0; i < frames.size(); i++) {
            EXPECT_EQ(FirstDifference(gif.frames[i], Pixels(*frames[i])), -1)
                << w << "x" << h << " frame " << i;
            Bytes theirs(magick.begin() + static_cast<long>(frameBytes * i),
                         magick.begin() + static_cast<long>(frameBytes * (i + 1)));
            EXPECT_EQ(FirstDifference(theirs, ToRGB(*frames[i], palette)), -1)
                << w << "x" << h << " frame " << i;
            EXPECT_EQ(gif.delays[i], static_cast<int>(3 + i));
            EXPECT_EQ(timing.delays[i], static_cast<int>(3 + i));
        }

        // The library's still-image reader finds the first frame.
        IMAGE first;
        RGBPALETTE back;
        ASSERT_EQ(Load<GIFFILETOOL>(path, &first, &back), 1);
        EXPECT_EQ(Pixels(first), Pixels(*frames[0]));
    }
}

TEST_F(GifAnim, OnlyTheChangedRectangleIsStored)
{
    Frames frames = Sequence(64, 48);
    const std::string path = File("anim.gif");
    ASSERT_EQ(Write(path, frames, 0), 1);
    GIFREAD gif = ReadWithGiflib(path);
    ASSERT_TRUE(gif.ok) << gif.error;
    ASSERT_EQ(gif.rects.size(), frames.size());
    using R = std::vector<int>;
    EXPECT_EQ(gif.rects[0], (R{0, 0, 64, 48}));
    EXPECT_EQ(gif.rects[1], (R{5, 4, 6, 6}));   // the square on the pattern
    EXPECT_EQ(gif.rects[2], (R{5, 4, 9, 7}));   // where it was and where it is
    EXPECT_EQ(gif.rects[4], (R{0, 0, 1, 1}));   // a repeat: one pixel as it was
    EXPECT_EQ(gif.rects[5], (R{0, 0, 64, 48})); // two opposite corners
    EXPECT_EQ(gif.rects[6], (R{0, 20, 32, 8}));
    // Only two pixels of the corner frame changed: the rest of it codes best as the
    // transparent index. Every index is drawn in the last one, so none is free.
    EXPECT_GE(gif.transparent[5], 0);
    EXPECT_EQ(gif.transparent[6], -1);
    EXPECT_EQ(gif.transparent[0], -1);
}

TEST_F(GifAnim, LoopCountOrNoLoopingExtension)
{
    Frames frames = Sequence(32, 28);
    for (int loops : {0, 5, 65535, -1}) {
        ASSERT_EQ(Write(File("loop.gif"), frames, loops), 1);
        GIFREAD gif = ReadWithGiflib(File("loop.gif"));
        ASSERT_TRUE(gif.ok) << gif.error;
        EXPECT_EQ(gif.loops, loops);
    }
}

TEST_F(GifAnim, RefusesWhatItCannotWrite)
{
    IMAGE small, wide, deep;
    ASSERT_EQ(small.Create(8, 10, 10), 1);
    ASSERT_EQ(wide.Create(8, 11, 10), 1);
    ASSERT_EQ(deep.Create(24, 10, 10), 1);
    FILE *fp = std::fopen(File("bad.gif").c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    {
        GIFANIMWRITER writer(fp);
        EXPECT_EQ(writer.AddFrame(&small, 1), 0); // not begun
        EXPECT_EQ(writer.Begin(0, 10, &palette, 0), 0);
        EXPECT_EQ(writer.Begin(10, 65536, &palette, 0), 0);
        EXPECT_EQ(writer.Begin(10, 10, nullptr, 0), 0);
        ASSERT_EQ(writer.Begin(10, 10, &palette, 0), 1);
        EXPECT_EQ(writer.AddFrame(&wide, 1), 0);
        EXPECT_EQ(writer.AddFrame(&deep, 1), 0);
        EXPECT_EQ(writer.AddFrame(nullptr, 1), 0);
        EXPECT_EQ(writer.AddFrame(&small, 65536), 0);
        EXPECT_EQ(writer.AddFrame(&small, 1), 1);
        EXPECT_EQ(writer.End(), 1);
        EXPECT_EQ(writer.GetNumFrames(), 1);
    }
    std::fclose(fp);
}

} // namespace
