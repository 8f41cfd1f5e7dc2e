#include "imagefiles/flic.h"

#include "tests/support/filetest.h"

using namespace filetest;

namespace
{

// One chunk: its type and data (the 6-byte head is added when the file is built).
struct Chunk {
    int type;
    Bytes data;
};

// Writes FLI (0xAF11) or FLC (0xAF12) files frame by frame.
class FlicBuilder
{
public:
    FlicBuilder(int fileMagic, int w, int h, int frameSpeed = 5)
        : magic(fileMagic), width(w), height(h), speed(frameSpeed)
    {
    }
    FlicBuilder &Prefix(const Bytes &body)
    {
        Put32(frames, static_cast<uint32_t>(16 + body.size()));
        Put16(frames, 0xF100);
        Put16(frames, 1);
        frames.insert(frames.end(), 8, 0);
        frames.insert(frames.end(), body.begin(), body.end());
        return *this;
    }
    FlicBuilder &Frame(const std::vector<Chunk> &chunks, int type = 0xF1FA)
    {
        Bytes body;
        for (const Chunk &c : chunks) {
            Put32(body, static_cast<uint32_t>(6 + c.data.size()));
            Put16(body, static_cast<unsigned>(c.type));
            body.insert(body.end(), c.data.begin(), c.data.end());
        }
        Put32(frames, static_cast<uint32_t>(16 + body.size()));
        Put16(frames, static_cast<unsigned>(type));
        Put16(frames, static_cast<unsigned>(chunks.size()));
        frames.insert(frames.end(), 8, 0);
        frames.insert(frames.end(), body.begin(), body.end());
        count++;
        return *this;
    }
    Bytes Build(int declaredFrames = -1) const
    {
        Bytes b;
        Put32(b, static_cast<uint32_t>(128 + frames.size()));
        Put16(b, static_cast<unsigned>(magic));
        Put16(b, static_cast<unsigned>(declaredFrames < 0 ? count : declaredFrames));
        Put16(b, static_cast<unsigned>(width));
        Put16(b, static_cast<unsigned>(height));
        Put16(b, 8);
        Put16(b, 0);
        Put32(b, static_cast<uint32_t>(speed));
        b.resize(128, 0);
        b.insert(b.end(), frames.begin(), frames.end());
        return b;
    }

private:
    int magic, width, height, speed;
    int count = 0;
    Bytes frames;
};

// Colour packets: (skip, colours as r, g, b triples; an empty list means 256 colours).
Chunk Colours(int type, const std::vector<std::pair<int, Bytes>> &packets)
{
    Chunk c{type, {}};
    Put16(c.data, static_cast<unsigned>(packets.size()));
    for (const auto &[skip, rgb] : packets) {
        c.data.push_back(static_cast<unsigned char>(skip));
        c.data.push_back(static_cast<unsigned char>(rgb.empty() ? 0 : rgb.size() / 3));
        if (rgb.empty())
            for (int i = 0; i < 256; i++)
                c.data.insert(c.data.end(), {static_cast<unsigned char>(i), static_cast<unsigned char>(i / 2),
                                             static_cast<unsigned char>(255 - i)});
        c.data.insert(c.data.end(), rgb.begin(), rgb.end());
    }
    return c;
}

// A picture coded as one run-length packet list per row: runs of `value` and literals.
Chunk BRunRows(const std::vector<Bytes> &rows)
{
    Chunk c{FLI_BRUN, {}};
    for (const Bytes &row : rows)
        c.data.insert(c.data.end(), row.begin(), row.end());
    return c;
}

class Flic : public FileTest
{
protected:
    // Loads bytes as an animation file.
    int LoadBytes(FLICFILE &flic, const Bytes &file)
    {
        WriteBytes(File("t.flc"), file);
        return flic.Load(File("t.flc").c_str());
    }
};

} // namespace

TEST_F(Flic, LoadsTheHeaderAndFramesOrRefusesTheFile)
{
    FlicBuilder builder(0xAF12, 4, 2, 70);
    builder.Prefix(Bytes(20, 3)).Frame({{FLI_BLACK, {}}}).Frame({});
    FLICFILE flic;
    ASSERT_EQ(LoadBytes(flic, builder.Build()), 1);
    EXPECT_EQ(flic.GetNumFrames(), 2);
    EXPECT_EQ(flic.GetKind(), 1);
    EXPECT_EQ(flic.GetDefaultSpeed(), 70);
    EXPECT_EQ(flic.GetWidth(), 4);
    EXPECT_EQ(flic.GetHeight(), 2);
    EXPECT_EQ(flic.GetRepeatLimit(), -1);
    EXPECT_EQ(flic.GetSpeedOverride(), -1);
    ASSERT_NE(flic.GetFrameRecord(0), nullptr);
    EXPECT_EQ(flic.GetFrameRecord(0)->numChunks, 1);
    EXPECT_EQ(flic.GetFrameRecord(1)->numChunks, 0);

    struct Case {
        const char *name;
        Bytes file;
    } cases[] = {
        {"unknown magic", FlicBuilder(0xAF13, 4, 2).Frame({}).Build()},
        {"more frames than the file holds", FlicBuilder(0xAF11, 4, 2).Frame({}).Build(30000)},
        {"negative frame count", FlicBuilder(0xAF11, 4, 2).Frame({}).Build(0x8000)},
        {"unknown frame type", FlicBuilder(0xAF11, 4, 2).Frame({}, 0x1234).Build()},
        {"header cut short", Bytes(100, 0)},
        {"chunk running past the end",
         [] {
             Bytes b = FlicBuilder(0xAF11, 4, 2).Frame({{FLI_COPY, Bytes(8, 1)}}).Build();
             b.pop_back();
             return b;
         }()},
        {"chunk shorter than its head",
         [] {
             Bytes b = FlicBuilder(0xAF11, 4, 2).Frame({{FLI_BLACK, {}}}).Build();
             b[128 + 16] = 5;
             return b;
         }()},
        {"more chunks than the file holds",
         [] {
             Bytes b = FlicBuilder(0xAF11, 4, 2).Frame({{FLI_BLACK, {}}}).Build();
             b[128 + 6] = 0xFF;
             return b;
         }()},
    };
    for (const Case &c : cases) {
        FLICFILE bad;
        EXPECT_EQ(LoadBytes(bad, c.file), 0) << c.name;
    }
    EXPECT_EQ(flic.Load(File("missing.fli").c_str()), 0);
}

TEST_F(Flic, DecodesColourChunks)
{
    FLICFILE flic;
    // 64 levels: 63 becomes 252; two packets with odd counts follow each other directly.
    // 256 levels: a count byte of 0 sets all 256 entries.
    Bytes file = FlicBuilder(0xAF11, 2, 1)
                     .Frame({Colours(FLI_COLOR, {{1, {63, 0, 1}}, {2, {10, 20, 30, 40, 50, 60, 1, 2, 3}}})})
                     .Frame({Colours(FLI_COLOR256, {{0, {}}})})
                     .Build();
    ASSERT_EQ(LoadBytes(flic, file), 1);
    RGBPALETTE *palette = flic.GetPalette();
    palette->SetColor(0, {9, 9, 9});
    ASSERT_EQ(flic.PlayFrame(1), 1);
    EXPECT_TRUE(flic.IsPalChanged());
    EXPECT_EQ(palette->GetColor(0).red, 9);
    EXPECT_EQ(palette->GetColor(1).red, 252);
    EXPECT_EQ(palette->GetColor(1).blue, 4);
    EXPECT_EQ(palette->GetColor(4).green, 80);
    EXPECT_EQ(palette->GetColor(6).blue, 12);
    flic.PalProcessed();
    EXPECT_FALSE(flic.IsPalChanged());
    ASSERT_EQ(flic.PlayFrame(1), 1);
    EXPECT_EQ(palette->GetColor(0).red, 0);
    EXPECT_EQ(palette->GetColor(255).green, 127);
    EXPECT_EQ(palette->GetColor(255).blue, 0);

    // GetFirstPalette applies the colours of frame 0 alone.
    FLICFILE again;
    ASSERT_EQ(LoadBytes(again, file), 1);
    again.GetFirstPalette();
    EXPECT_EQ(again.GetPalette()->GetColor(1).red, 252);
    EXPECT_EQ(again.GetPalette()->GetColor(200).red, 0);
}

TEST_F(Flic, DecodesPictureChunks)
{
    // BRUN: '02 03 07 FE 01 02' is 7, 7, 7, 1, 2.
    Bytes file = FlicBuilder(0xAF12, 5, 3)
                     .Frame({BRunRows({{2, 3, 7, 0xFE, 1, 2}, {1, 5, 9}, {2, 0xFD, 1, 2, 3, 2, 4}})})
                     // LC: from line 1, one line: skip 1, copy 2; skip 0, repeat 8 twice.
                     .Frame({{FLI_LC, {1, 0, 1, 0, 2, 1, 2, 20, 21, 0, 0xFE, 8}}})
                     // SS2: one line skipped, then a line with its last pixel set and one packet
                     // of a copied pixel pair, then a packet repeating a pair.
                     .Frame({{FLI_SS2,
                              {2, 0, 0xFF, 0xFF, 0x63, 0x80, 1, 0, 0, 1, 30, 31,
                               /* next line */ 1, 0, 1, 0xFF, 40, 41}}})
                     .Frame({{FLI_COPY, Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
                             {FLI_PSTAMP, Bytes{1, 2, 3}}})
                     .Frame({{FLI_BLACK, {}}})
                     .Build();
    FLICFILE flic;
    ASSERT_EQ(LoadBytes(flic, file), 1);
    auto frame = [&flic]() { return Pixels(*flic.GetImage()); };
    ASSERT_EQ(flic.PlayFrame(1), 1);
    EXPECT_EQ(frame(), (Bytes{7, 7, 7, 1, 2, 9, 9, 9, 9, 9, 1, 2, 3, 4, 4}));
    ASSERT_EQ(flic.PlayFrame(1), 1);
    EXPECT_EQ(frame(), (Bytes{7, 7, 7, 1, 2, 9, 20, 21, 8, 8, 1, 2, 3, 4, 4}));
    ASSERT_EQ(flic.PlayFrame(1), 1);
    EXPECT_EQ(frame(), (Bytes{7, 7, 7, 1, 2, 30, 31, 21, 8, 0x63, 1, 40, 41, 4, 4}));
    ASSERT_EQ(flic.PlayFrame(1), 1);
    EXPECT_EQ(frame(), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    ASSERT_EQ(flic.PlayFrame(0), 1);
    EXPECT_EQ(flic.GetFrame(), 4);
    EXPECT_EQ(frame(), Bytes(15, 0));
}

TEST_F(Flic, RunsOfEveryLengthWriteTheirBytesAndNoMore)
{
    // Over a picture of 0xEE: row n - 1 has a run of n bytes of n, then n literal bytes, the
    // rest of the row left as it was; the same by line delta one row further right.
    const int width = 100, height = 40;
    Bytes brun, lc{0, 0, static_cast<unsigned char>(height), 0};
    Bytes expectedBRun(width * height, 0xEE), expectedLC;
    for (int n = 1; n <= height; n++) {
        const int row = (n - 1) * width;
        brun.insert(brun.end(), {2, static_cast<unsigned char>(n), static_cast<unsigned char>(n),
                                 static_cast<unsigned char>(-n)});
        lc.insert(lc.end(), {2, 1, static_cast<unsigned char>(-n), static_cast<unsigned char>(n), 0,
                             static_cast<unsigned char>(n)});
        for (int k = 0; k < n; k++) {
            brun.push_back(static_cast<unsigned char>(100 + k));
            lc.push_back(static_cast<unsigned char>(150 + k));
            expectedBRun[row + k] = static_cast<unsigned char>(n);
            expectedBRun[row + n + k] = static_cast<unsigned char>(100 + k);
        }
    }
    expectedLC = expectedBRun;
    for (int n = 1; n <= height; n++)
        for (int k = 0; k < n; k++) {
            expectedLC[(n - 1) * width + 1 + k] = static_cast<unsigned char>(n);
            expectedLC[(n - 1) * width + 1 + n + k] = static_cast<unsigned char>(150 + k);
        }
    Bytes file = FlicBuilder(0xAF12, width, height)
                     .Frame({{FLI_COPY, Bytes(width * height, 0xEE)}})
                     .Frame({{FLI_BRUN, brun}})
                     .Frame({{FLI_LC, lc}})
                     .Build();
    FLICFILE flic;
    ASSERT_EQ(LoadBytes(flic, file), 1);
    ASSERT_EQ(flic.PlayFrame(1), 1);
    ASSERT_EQ(flic.PlayFrame(1), 1);
    EXPECT_EQ(Pixels(*flic.GetImage()), expectedBRun);
    ASSERT_EQ(flic.PlayFrame(1), 1);
    EXPECT_EQ(Pixels(*flic.GetImage()), expectedLC);
}

TEST_F(Flic, ChunksThatOverrunOrLeaveThePictureFailTheFrame)
{
    struct Case {
        const char *name;
        Chunk chunk;
    } cases[] = {
        {"run past the row", BRunRows({{1, 6, 1}, {1, 5, 1}})},
        {"literal past the row", BRunRows({{1, 0xFA, 1, 2, 3, 4, 5, 6}, {1, 5, 1}})},
        {"run-length data cut short", BRunRows({{2, 3, 7}})},
        {"delta lines past the bottom", {FLI_LC, {1, 0, 2, 0, 0, 0}}},
        {"delta packet past the row", {FLI_LC, {0, 0, 1, 0, 1, 4, 2, 1, 2}}},
        {"delta cut short", {FLI_LC, {0, 0, 1, 0, 1, 0, 3, 1}}},
        {"word delta skip past the bottom", {FLI_SS2, {1, 0, 0xFE, 0xFF, 0, 0}}},
        {"word delta undefined opcode", {FLI_SS2, {1, 0, 0x00, 0x40}}},
        {"word delta pair past the row", {FLI_SS2, {1, 0, 1, 0, 4, 1, 1, 2}}},
        {"word delta more lines than rows", {FLI_SS2, {3, 0, 0, 0, 0, 0, 0, 0}}},
        {"copy shorter than the picture", {FLI_COPY, Bytes(9, 1)}},
        {"colours past entry 255",
         Colours(FLI_COLOR256, {{250, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7}}})},
        {"colour packet cut short", {FLI_COLOR256, {1, 0, 0, 2, 1, 2, 3}}},
        {"unknown chunk type", {27, {}}},
    };
    for (const Case &c : cases) {
        FLICFILE flic;
        ASSERT_EQ(LoadBytes(flic, FlicBuilder(0xAF12, 5, 2).Frame({c.chunk}).Build()), 1) << c.name;
        // It fails every time, and the frame does not advance.
        EXPECT_EQ(flic.PlayFrame(1), 0) << c.name;
        EXPECT_EQ(flic.PlayFrame(1), 0) << c.name;
        EXPECT_EQ(flic.GetFrame(), 0) << c.name;
    }
    FLICFILE empty;
    EXPECT_EQ(empty.PlayFrame(1), 0);
}

TEST_F(Flic, SetFrameReplaysFromTheStartAndClamps)
{
    // Frame 0 fills the picture with 1; frame k (1 to 9) sets pixel k to 10 + k.
    FlicBuilder builder(0xAF11, 10, 1);
    builder.Frame({BRunRows({{1, 10, 1}})});
    for (int k = 1; k < 10; k++)
        builder.Frame(
            {{FLI_LC,
              {0, 0, 1, 0, 1, static_cast<unsigned char>(k), 1, static_cast<unsigned char>(10 + k)}}});
    FLICFILE flic;
    ASSERT_EQ(LoadBytes(flic, builder.Build()), 1);
    flic.SetFrame(8);
    EXPECT_EQ(flic.GetFrame(), 8);
    EXPECT_EQ(Pixels(*flic.GetImage()), (Bytes{1, 11, 12, 13, 14, 15, 16, 17, 1, 1}));
    flic.SetFrame(5);
    EXPECT_EQ(flic.GetFrame(), 5);
    EXPECT_EQ(Pixels(*flic.GetImage()), (Bytes{1, 11, 12, 13, 14, 1, 1, 1, 1, 1}));
    flic.SetFrame(-3);
    EXPECT_EQ(flic.GetFrame(), 0);
    flic.SetFrame(1000);
    EXPECT_EQ(flic.GetFrame(), 9);

    // After the last frame play wraps to frame 0, and the picture is not cleared first.
    ASSERT_EQ(flic.PlayFrame(1), 1);
    EXPECT_EQ(Pixels(*flic.GetImage())[8], 18);
    ASSERT_EQ(flic.PlayFrame(1), 1);
    EXPECT_EQ(flic.GetFrame(), 1);
    EXPECT_EQ(Pixels(*flic.GetImage()), Bytes(10, 1));
    ASSERT_EQ(flic.PlayFrame(1), 1);
    EXPECT_EQ(Pixels(*flic.GetImage())[1], 11);

    // A new display rebuilds the picture up to the current frame.
    ASSERT_EQ(flic.SetDisplay(DISPLAY{7}), 1);
    EXPECT_EQ(flic.GetDisplay(), DISPLAY{7});
    EXPECT_EQ(flic.GetFrame(), 2);
    EXPECT_EQ(Pixels(*flic.GetImage()), (Bytes{1, 11, 1, 1, 1, 1, 1, 1, 1, 1}));
}

namespace
{

// ffmpeg's decoding of every frame as palette indices followed by 256 colours (blue,
// green, red, alpha each), or nothing when it fails.
Bytes FfmpegFrames(const std::string &path, const std::string &out)
{
    std::filesystem::remove(out);
    if (!RunCommand("/usr/bin/ffmpeg -v error -y -i " + Quote(path) + " -f rawvideo -pix_fmt pal8 " +
                    Quote(out)))
        return {};
    return ReadBytes(out);
}

// Plays every frame of path and compares it with ffmpeg's: the same indices, and the same
// colours to 6 bits (ffmpeg widens 64-level colours to 255 where we give 252).
void ExpectFramesLikeFfmpeg(const std::string &path, const std::string &scratch)
{
    FLICFILE flic;
    ASSERT_EQ(flic.Load(path.c_str()), 1) << path;
    const size_t pixels = static_cast<size_t>(flic.GetWidth()) * flic.GetHeight();
    const size_t frameSize = pixels + 1024;
    Bytes reference = FfmpegFrames(path, scratch);
    // ffmpeg also shows the ring frame after the last one, when the file has it.
    ASSERT_GE(reference.size(), frameSize * flic.GetNumFrames()) << path;
    for (int i = 0; i < flic.GetNumFrames(); i++) {
        ASSERT_EQ(flic.PlayFrame(1), 1) << path << " frame " << i;
        const unsigned char *expected = reference.data() + frameSize * i;
        Bytes indices = Pixels(*flic.GetImage());
        ASSERT_EQ(FirstDifference(indices, Bytes(expected, expected + pixels)), -1) << path << " frame " << i;
        for (int c = 0; c < 256; c++) {
            RGBColor ours = flic.GetPalette()->GetColor(c);
            const unsigned char *theirs = expected + pixels + 4 * c;
            ASSERT_EQ(ours.red >> 2, theirs[2] >> 2) << path << " frame " << i << " colour " << c;
            ASSERT_EQ(ours.green >> 2, theirs[1] >> 2) << path << " frame " << i << " colour " << c;
            ASSERT_EQ(ours.blue >> 2, theirs[0] >> 2) << path << " frame " << i << " colour " << c;
        }
    }
}

} // namespace

TEST_F(Flic, EveryChunkTypeDecodesAsFfmpegDecodesIt)
{
    if (!HaveTool("/usr/bin/ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";
    // 64 x 30 (a width whose rows ffmpeg stores unpadded: it puts the last pixel of a word
    // delta line at the end of its padded row). FLI: 64-level colours, a full run-length picture, byte
    // deltas, a black frame, an uncompressed picture and more deltas.
    const int w = 64, h = 30;
    std::vector<Bytes> rows;
    for (int y = 0; y < h; y++) {
        Bytes row = {3, 20, static_cast<unsigned char>(y), 0xF6}; // run of 20, 10 literals
        for (int i = 0; i < 10; i++)
            row.push_back(static_cast<unsigned char>(100 + i + y));
        row.insert(row.end(), {34, static_cast<unsigned char>(200 - y)});
        rows.push_back(row);
    }
    Bytes delta = {5, 0, 3, 0};
    for (int line = 0; line < 3; line++)
        delta.insert(delta.end(), {2, 4, 3, 7, 8, 9, 10, 0xFC, static_cast<unsigned char>(50 + line)});
    Bytes copy(w * h);
    for (size_t i = 0; i < copy.size(); i++)
        copy[i] = static_cast<unsigned char>(i * 7);
    Bytes fli =
        FlicBuilder(0xAF11, w, h)
            .Frame({Colours(FLI_COLOR, {{0,
                                         [] {
                                             Bytes rgb;
                                             for (int i = 0; i < 256; i++)
                                                 rgb.insert(rgb.end(),
                                                            {static_cast<unsigned char>(i & 63),
                                                             static_cast<unsigned char>((i >> 2) & 63), 63});
                                             return Bytes(rgb.begin(), rgb.begin() + 3 * 255);
                                         }()}}),
                    BRunRows(rows)})
            .Frame(
                {{FLI_LC, delta}, Colours(FLI_COLOR, {{3, {1, 2, 3}}, {1, {4, 5, 6, 7, 8, 9, 10, 11, 12}}})})
            .Frame({{FLI_BLACK, {}}})
            .Frame({{FLI_COPY, copy}})
            .Frame({{FLI_LC, delta}})
            .Build();
    WriteBytes(File("all.fli"), fli);
    ExpectFramesLikeFfmpeg(File("all.fli"), File("ff.raw"));

    // FLC: a prefix block, 256-level colours, word deltas with line skips and last pixels,
    // a preview stamp.
    Bytes words = {3, 0};
    words.insert(words.end(), {0xFE, 0xFF, 2, 0, 0, 2, 1, 2, 3, 4, 6, 0xFD, 9, 8}); // skip 2, two packets
    words.insert(words.end(), {0x77, 0x80, 1, 0, 30, 1, 66, 67});                   // last pixel, one packet
    words.insert(words.end(),
                 {0xF6, 0xFF, 0x11, 0x80, 1, 0, 0, 0xEC, 5, 6}); // skip 10, last pixel, a long repeat
    Bytes flc = FlicBuilder(0xAF12, w, h)
                    .Prefix(Bytes(30, 0))
                    .Frame({{FLI_PSTAMP, Bytes(40, 3)}, Colours(FLI_COLOR256, {{0, {}}}), BRunRows(rows)})
                    .Frame({{FLI_SS2, words}})
                    .Frame({Colours(FLI_COLOR256, {{10, {200, 100, 50}}, {5, {1, 2, 3}}}), {FLI_SS2, words}})
                    .Build();
    WriteBytes(File("all.flc"), flc);
    ExpectFramesLikeFfmpeg(File("all.flc"), File("ff.raw"));
}

TEST_F(Flic, SampleAnimationsDecodeAsFfmpegDecodesThem)
{
    if (!HaveCorpus() || !HaveTool("/usr/bin/ffmpeg"))
        GTEST_SKIP() << "no sample files or no ffmpeg";
    for (const char *name : {"pillow/a.fli", "pillow/2422.flc", "animator-pro/ANN2.FLI",
                             "animator-pro/SUN.CEL", "animator-pro/LOGO.CEL", "serenity/serenity.fli"})
        ExpectFramesLikeFfmpeg(Corpus("flic/") + name, File("ff.raw"));
    // Fuzzed and damaged files load or fail and play or fail, without harm.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(Corpus("flic/pillow"))) {
        if (!entry.is_regular_file())
            continue;
        FLICFILE flic;
        if (flic.Load(entry.path().string().c_str()))
            for (int i = 0; i < flic.GetNumFrames() && i < 50; i++)
                flic.PlayFrame(1);
    }
}
