// The FLI/FLC writer, played back by the library's FLIC player and decoded by ffmpeg.

#include "imagefiles/flicwriter.h"

#include "imagefiles/flic.h"
#include "tests/support/animcheck.h"

#include <memory>

using namespace filetest;
using namespace animcheck;

namespace
{

struct FRAME {
    std::unique_ptr<IMAGE> image;
    std::unique_ptr<RGBPALETTE> palette;
};

std::unique_ptr<IMAGE> Blank(int w, int h)
{
    auto image = std::make_unique<IMAGE>();
    EXPECT_EQ(image->Create(8, w, h), 1);
    image->Clear(0);
    return image;
}

FRAME Next(const FRAME &from)
{
    FRAME f{Blank(from.image->GetWidth(), from.image->GetHeight()), std::make_unique<RGBPALETTE>()};
    for (int y = 0; y < from.image->GetHeight(); y++)
        std::memcpy(f.image->SetOffset(0, y), from.image->SetOffset(0, y),
                    static_cast<size_t>(from.image->GetWidth()));
    for (int i = 0; i < 256; i++)
        f.palette->SetColor(i, from.palette->GetColor(i));
    return f;
}

// Frames that reach every kind of chunk the writer makes: a first picture of rows that
// alternate runs of three and single pixels (more run-length packets than a line count can
// hold, at 640 pixels), a moved block, a repeat (a frame without chunks), new colours with
// the last pixel of the picture, a new picture everywhere, and every fourth pixel changed
// (more delta packets than a line count can hold, at 1101 pixels).
std::vector<FRAME> Sequence(int w, int h)
{
    std::vector<FRAME> frames;
    FRAME first{Blank(w, h), std::make_unique<RGBPALETTE>()};
    ColourPalette(*first.palette);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            first.image->SetOffset(x, y)[0] = static_cast<unsigned char>(x % 4 == 3 ? 200 + y : x / 4 + y);
    frames.push_back(std::move(first));

    frames.push_back(Next(frames.back()));
    for (int y = h / 4; y <= h / 2; y++)
        for (int x = w / 4; x <= w / 2; x++)
            frames.back().image->SetOffset(x, y)[0] += 1;
    frames.push_back(Next(frames.back()));

    frames.push_back(Next(frames.back()));
    for (int i : {10, 11, 12, 20, 255})
        frames.back().palette->SetColor(i, {static_cast<unsigned char>(4 * i), 8, 200});
    frames.back().image->SetOffset(w - 1, h - 1)[0] ^= 0x55;

    frames.push_back(Next(frames.back()));
    Pattern(*frames.back().image, w, h, 256, static_cast<unsigned>(w + h));

    frames.push_back(Next(frames.back()));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x += 4)
            frames.back().image->SetOffset(x, y)[0] ^= 0x80;
    return frames;
}

class FlicWriter : public FileTest
{
protected:
    int Write(const std::string &path, int kind, std::vector<FRAME> &frames, int delay)
    {
        FILE *fp = std::fopen(path.c_str(), "wb");
        if (!fp)
            return 0;
        int ok;
        {
            FLICWRITER writer(fp);
            ok = writer.Begin(kind, frames[0].image->GetWidth(), frames[0].image->GetHeight(), delay);
            for (size_t i = 0; ok && i < frames.size(); i++)
                ok = writer.AddFrame(frames[i].image.get(), frames[i].palette.get());
            ok = writer.End() && ok;
        }
        std::fclose(fp);
        return ok;
    }
};

// The colours as a player of the kind shows them: 64 levels in an FLI.
RGBColor Shown(RGBColor c, int kind)
{
    if (kind == FLIC_FLC)
        return c;
    return {static_cast<unsigned char>(c.red & 0xFC), static_cast<unsigned char>(c.green & 0xFC),
            static_cast<unsigned char>(c.blue & 0xFC)};
}

TEST_F(FlicWriter, PlayerAndFfmpegShowEveryFrameAsWritten)
{
    if (!HaveReaders())
        GTEST_SKIP() << "ffmpeg is not installed";
    struct Case {
        int kind, w, h, delay, speed;
    } cases[] = {
        {FLIC_FLC, 640, 8, 40, 40},    // word deltas; a first picture past the packet count
        {FLIC_FLC, 1101, 5, 100, 100}, // odd width: byte deltas, past the packet count
        {FLIC_FLC, 1, 1, 0, 0},
        {FLIC_FLI, 320, 200, 40, 3}, // 1/70 s: 2.8 rounds to 3
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) +
                     (c.kind == FLIC_FLI ? " FLI" : " FLC"));
        std::vector<FRAME> frames = Sequence(c.w, c.h);
        const std::string path = File(c.kind == FLIC_FLI ? "anim.fli" : "anim.flc");
        ASSERT_EQ(Write(path, c.kind, frames, c.delay), 1);
        const int n = static_cast<int>(frames.size());

        FLICFILE flic;
        ASSERT_EQ(flic.Load(path.c_str()), 1);
        EXPECT_EQ(flic.GetKind(), c.kind);
        EXPECT_EQ(flic.GetNumFrames(), n);
        EXPECT_EQ(flic.GetDefaultSpeed(), c.speed);
        ASSERT_EQ(flic.GetWidth(), c.w);
        ASSERT_EQ(flic.GetHeight(), c.h);
        // Twice round: after the last frame the player starts again at the first.
        for (int i = 0; i < 2 * n; i++) {
            ASSERT_EQ(flic.PlayFrame(1), 1) << "frame " << i;
            const FRAME &f = frames[i % n];
            ASSERT_EQ(FirstDifference(Pixels(*flic.GetImage()), Pixels(*f.image)), -1) << "frame " << i;
            for (int k = 0; k < 256; k++) {
                RGBColor want = Shown(f.palette->GetColor(k), c.kind), got = flic.GetPalette()->GetColor(k);
                ASSERT_TRUE(want.red == got.red && want.green == got.green && want.blue == got.blue)
                    << "frame " << i << " colour " << k;
            }
        }

        // ffmpeg also shows the ring frame, which brings back the first.
        Bytes ff = FfmpegFrames(path, File("ff.raw"));
        const size_t pixels = static_cast<size_t>(c.w) * c.h, frameSize = pixels + 1024;
        ASSERT_EQ(ff.size(), frameSize * (n + 1));
        for (int i = 0; i <= n; i++) {
            const FRAME &f = frames[i % n];
            const unsigned char *theirs = ff.data() + frameSize * i;
            ASSERT_EQ(FirstDifference(Bytes(theirs, theirs + pixels), Pixels(*f.image)), -1) << "frame " << i;
            for (int k = 0; k < 256; k++) {
                // ffmpeg widens 64 levels to 255 where the player gives 252: compare at 6 bits.
                RGBColor want = Shown(f.palette->GetColor(k), c.kind);
                const unsigned char *bgra = theirs + pixels + 4 * k;
                const int shift = c.kind == FLIC_FLI ? 2 : 0;
                ASSERT_TRUE(want.red >> shift == bgra[2] >> shift &&
                            want.green >> shift == bgra[1] >> shift && want.blue >> shift == bgra[0] >> shift)
                    << "frame " << i << " colour " << k;
            }
        }
    }
}

TEST_F(FlicWriter, OnlyWhatChangedIsStored)
{
    // A 200 x 100 picture where a 4 x 3 block moves by a pixel per frame.
    std::vector<FRAME> frames;
    frames.push_back({Blank(200, 100), std::make_unique<RGBPALETTE>()});
    ColourPalette(*frames.back().palette);
    for (int step = 1; step < 6; step++) {
        frames.push_back(Next(frames.back()));
        IMAGE &image = *frames.back().image;
        for (int y = 40; y < 43; y++) {
            std::memset(image.SetOffset(50 + step - 1, y), 0, 4);
            std::memset(image.SetOffset(50 + step, y), 9, 4);
        }
    }
    ASSERT_EQ(Write(File("small.flc"), FLIC_FLC, frames, 10), 1);
    FLICFILE flic;
    ASSERT_EQ(flic.Load(File("small.flc").c_str()), 1);
    // The first frame: colours and the picture; later ones a small delta and nothing else.
    const FLICFRAME *first = flic.GetFrameRecord(0);
    ASSERT_EQ(first->numChunks, 2);
    EXPECT_EQ(first->chunks[0].type, FLI_COLOR256);
    EXPECT_EQ(first->chunks[1].type, FLI_BRUN);
    for (int i = 1; i < flic.GetNumFrames(); i++) {
        const FLICFRAME *frame = flic.GetFrameRecord(i);
        ASSERT_EQ(frame->numChunks, 1);
        EXPECT_EQ(frame->chunks[0].type, FLI_SS2);
        // Three lines of one or two packets of at most six pixels, and a skip to them.
        EXPECT_LE(frame->chunks[0].size, 6 + 2 + 2 + 3 * (2 + 2 * (2 + 6)));
    }
    const Bytes file = ReadBytes(File("small.flc"));
    EXPECT_EQ(file.size(), file[0] | file[1] << 8 | file[2] << 16 | static_cast<size_t>(file[3]) << 24);
    EXPECT_LT(file.size(), 128u + 16 + 6 + 4 + 768 + 100 * 3 + 6 * 200);
}

TEST_F(FlicWriter, RefusesWhatItCannotWrite)
{
    IMAGE picture, other;
    ASSERT_EQ(picture.Create(8, 320, 200), 1);
    ASSERT_EQ(other.Create(8, 64, 64), 1);
    RGBPALETTE palette;
    FILE *fp = std::fopen(File("bad.flc").c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    {
        FLICWRITER writer(fp);
        EXPECT_EQ(writer.Begin(FLIC_FLI, 64, 64, 10), 0); // an FLI is 320 x 200
        EXPECT_EQ(writer.Begin(FLIC_FLC, 0, 64, 10), 0);
        EXPECT_EQ(writer.Begin(FLIC_FLC, 64, FLICWRITER::MAX_SIDE + 1, 10), 0);
        EXPECT_EQ(writer.Begin(FLIC_FLC, 64, 64, -1), 0);
        EXPECT_EQ(writer.Begin(7, 64, 64, 10), 0);
        ASSERT_EQ(writer.Begin(FLIC_FLC, 320, 200, 10), 1);
        EXPECT_EQ(writer.AddFrame(&other, &palette), 0);
        EXPECT_EQ(writer.AddFrame(&picture, nullptr), 0);
        EXPECT_EQ(writer.End(), 0); // no frames
    }
    std::fclose(fp);
}

} // namespace
