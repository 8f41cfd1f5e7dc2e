// gfxtool turntable end to end: every frame of the animation is the picture gfxtool render
// draws at that frame's angle, as giflib, ImageMagick, ffmpeg and the library's FLIC player
// read the files; timing, looping and frame counts as asked; the command line's errors.

#include "grafix/grafix.h"
#include "imagefiles/flic.h"
#include "imagefiles/pngfile.h"
#include "platform/dos/pc.h"
#include "tests/support/animcheck.h"

#include <sys/wait.h>

using namespace filetest;
using namespace animcheck;

namespace
{

const std::string ASSETS = std::string(GFX_BINARY_DIR) + "/assets/";

struct CASE {
    const char *model;
    const char *options; // shared by render and turntable
    const char *axisOption;
    int axis;
    double start[3];
    int frames;
};

const CASE CASES[] = {
    {"cube.asc", "--width 96 --height 64 --zoom 100", "", 1, {0, 0, 0}, 5},
    {"torus.asc",
     "--width 81 --height 50 --zoom 60 --shade flat --surface solid",
     "--axis x",
     0,
     {10, 20, 0},
     4},
    {"sphere.asc", "--width 70 --height 70 --zoom 80 --surface wire", "--axis z", 2, {0, 30, 5}, 3},
};

class Turntable : public FileTest
{
protected:
    // Runs gfxtool with the arguments; its standard error goes to err.
    int Run(const std::string &arguments)
    {
        const std::string line =
            Quote(GFXTOOL) + " " + arguments + " >" + Quote(File("out.txt")) + " 2>" + Quote(File("err.txt"));
        const int status = std::system(line.c_str());
        Bytes text = ReadBytes(File("err.txt"));
        err.assign(text.begin(), text.end());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // gfxtool render's picture of the model at the angles, with the other options.
    Bytes Rendered(const std::string &model, const std::string &options, const double angles[3])
    {
        char text[128];
        std::snprintf(text, sizeof text, "%.17g,%.17g,%.17g", angles[0], angles[1], angles[2]);
        const std::string path = File("frame.bmp");
        std::filesystem::remove(path);
        EXPECT_EQ(
            Run("render " + options + " --angles " + text + " " + Quote(ASSETS + model) + " " + Quote(path)),
            0)
            << err;
        IMAGE image;
        if (!Grafix.LoadImage(path.c_str(), &image, nullptr))
            return {};
        return Pixels(image);
    }

    // What each frame of the case should be: render's picture at the start angle plus
    // 360 k / N degrees about the axis.
    std::vector<Bytes> ExpectedFrames(const CASE &c)
    {
        std::vector<Bytes> frames;
        for (int k = 0; k < c.frames; k++) {
            double angles[3] = {c.start[0], c.start[1], c.start[2]};
            angles[c.axis] += 360.0 * k / c.frames;
            frames.push_back(Rendered(c.model, c.options, angles));
        }
        return frames;
    }

    std::string err;
};

std::string StartOption(const CASE &c)
{
    char text[96];
    std::snprintf(text, sizeof text, "--angles %g,%g,%g", c.start[0], c.start[1], c.start[2]);
    return text;
}

} // namespace

TEST_F(Turntable, GifFramesAreTheRenderedFrames)
{
    if (!HaveReaders())
        GTEST_SKIP() << "ImageMagick or ffmpeg is not installed";
    for (const CASE &c : CASES) {
        SCOPED_TRACE(c.model);
        std::vector<Bytes> expected = ExpectedFrames(c);
        const std::string path = File("turn.gif");
        ASSERT_EQ(Run("turntable --frames " + std::to_string(c.frames) + " " + c.axisOption + " " +
                      StartOption(c) + " " + c.options + " " + Quote(ASSETS + c.model) + " " + Quote(path)),
                  0)
            << err;
        EXPECT_EQ(err, ""); // no progress bar without a terminal

        GIFREAD gif = ReadWithGiflib(path);
        ASSERT_TRUE(gif.ok) << gif.error;
        ASSERT_EQ(gif.frames.size(), expected.size());
        RGBPALETTE grey;
        grey.SetGrayScale();
        Bytes magick = MagickFrames(path, File("im.rgb"));
        const size_t pixels = expected[0].size();
        ASSERT_EQ(magick.size(), 3 * pixels * expected.size());
        for (size_t k = 0; k < expected.size(); k++) {
            EXPECT_EQ(FirstDifference(gif.frames[k], expected[k]), -1) << "frame " << k;
            for (size_t i = 0; i < pixels; i++) {
                const unsigned char *rgb = magick.data() + 3 * (pixels * k + i);
                RGBColor want = grey.GetColor(expected[k][i]);
                ASSERT_TRUE(rgb[0] == want.red && rgb[1] == want.green && rgb[2] == want.blue)
                    << "frame " << k << " pixel " << i;
            }
        }
        // The model turns: no two frames of a circle are the same.
        EXPECT_NE(expected[0], expected[1]);

        // The same frames as numbered 8-bit palette PNGs, index for index.
        ASSERT_EQ(Run("turntable --frames " + std::to_string(c.frames) + " " + c.axisOption + " " +
                      StartOption(c) + " " + c.options + " " + Quote(ASSETS + c.model) + " " +
                      Quote(File("turn%02d.png"))),
                  0)
            << err;
        for (size_t k = 0; k < expected.size(); k++) {
            char name[32];
            std::snprintf(name, sizeof name, "turn%02zu.png", k);
            PNGPICTURE png;
            ASSERT_TRUE(ReadPngFile(File(name).c_str(), &png, nullptr)) << name;
            EXPECT_EQ(png.kind, PNGPICTURE::PNG_PALETTE);
            EXPECT_EQ(FirstDifference(Bytes(png.pixels.begin(), png.pixels.end()), expected[k]), -1) << name;
        }
    }
}

TEST_F(Turntable, FlicFramesAreTheRenderedFrames)
{
    if (!HaveReaders())
        GTEST_SKIP() << "ffmpeg is not installed";
    std::vector<CASE> cases(std::begin(CASES), std::end(CASES));
    // An FLI is 320 x 200, the default size.
    cases.push_back({"cube.asc", "--zoom 150", "", 1, {0, 0, 0}, 3});
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.model + std::string(" ") + c.options);
        const bool fli = std::string(c.options) == "--zoom 150";
        std::vector<Bytes> expected = ExpectedFrames(c);
        const std::string path = File(fli ? "turn.fli" : "turn.flc");
        ASSERT_EQ(Run("turntable --frames " + std::to_string(c.frames) + " " + c.axisOption + " " +
                      StartOption(c) + " " + c.options + " " + Quote(ASSETS + c.model) + " " + Quote(path)),
                  0)
            << err;

        FLICFILE flic;
        ASSERT_EQ(flic.Load(path.c_str()), 1);
        ASSERT_EQ(flic.GetNumFrames(), c.frames);
        EXPECT_EQ(flic.GetKind(), fli ? 0 : 1);
        for (int k = 0; k < c.frames; k++) {
            ASSERT_EQ(flic.PlayFrame(1), 1);
            EXPECT_EQ(FirstDifference(Pixels(*flic.GetImage()), expected[k]), -1) << "frame " << k;
            RGBColor c128 = flic.GetPalette()->GetColor(128);
            EXPECT_EQ(c128.red, fli ? 128 : 128); // grey, 128 is a multiple of 4
        }

        // ffmpeg: the frames, then the ring frame back to the first.
        Bytes ff = FfmpegFrames(path, File("ff.raw"));
        const size_t pixels = expected[0].size(), frameSize = pixels + 1024;
        ASSERT_EQ(ff.size(), frameSize * (c.frames + 1));
        for (int k = 0; k <= c.frames; k++) {
            const unsigned char *theirs = ff.data() + frameSize * k;
            EXPECT_EQ(FirstDifference(Bytes(theirs, theirs + pixels), expected[k % c.frames]), -1)
                << "frame " << k;
            for (int i = 0; i < 256; i++) {
                const unsigned char *bgra = theirs + pixels + 4 * i;
                const int shift = fli ? 2 : 0; // 64 levels in an FLI
                ASSERT_TRUE(bgra[0] >> shift == i >> shift && bgra[1] >> shift == i >> shift &&
                            bgra[2] >> shift == i >> shift)
                    << "colour " << i;
            }
        }
    }
}

TEST_F(Turntable, DelaysLoopsAndFrameCountsAsAsked)
{
    if (!HaveReaders())
        GTEST_SKIP() << "ImageMagick or ffmpeg is not installed";
    const std::string model = Quote(ASSETS + "cube.asc");
    ASSERT_EQ(Run("turntable --frames 4 --delay 70 --loop 3 --width 40 --height 30 " + model + " " +
                  Quote(File("t.gif"))),
              0)
        << err;
    GIFREAD gif = ReadWithGiflib(File("t.gif"));
    ASSERT_TRUE(gif.ok) << gif.error;
    EXPECT_EQ(gif.frames.size(), 4u);
    EXPECT_EQ(gif.loops, 2); // the repeats after the first showing
    EXPECT_EQ(gif.delays, (std::vector<int>{7, 7, 7, 7}));
    MAGICKTIMING timing = MagickTiming(File("t.gif"), File("t.txt"));
    EXPECT_EQ(timing.loops, 3); // the times it plays
    for (auto [plays, extension] : {std::pair{0, 0}, {1, -1}, {2, 1}, {65536, 65535}}) {
        ASSERT_EQ(Run("turntable --frames 2 --width 8 --height 8 --loop " + std::to_string(plays) + " " +
                      model + " " + Quote(File("l.gif"))),
                  0)
            << err;
        EXPECT_EQ(ReadWithGiflib(File("l.gif")).loops, extension) << plays;
    }
    EXPECT_EQ(timing.delays, (std::vector<int>{7, 7, 7, 7}));

    // The header's speed: milliseconds in an FLC, seventieths of a second in an FLI; ffmpeg
    // takes the frame rate from it.
    struct {
        const char *name, *size;
        int speed;
        const char *rate;
    } flics[] = {{"t.flc", "--width 40 --height 30", 70, "100/7"}, {"t.fli", "", 5, "14/1"}};
    for (const auto &f : flics) {
        ASSERT_EQ(Run(std::string("turntable --frames 4 --delay 70 ") + f.size + " " + model + " " +
                      Quote(File(f.name))),
                  0)
            << err;
        FLICFILE flic;
        ASSERT_EQ(flic.Load(File(f.name).c_str()), 1);
        EXPECT_EQ(flic.GetNumFrames(), 4);
        EXPECT_EQ(flic.GetDefaultSpeed(), f.speed);
        ASSERT_EQ(
            std::system(("/usr/bin/ffprobe -v error -select_streams v -show_entries stream=r_frame_rate -of "
                         "csv=p=0 " +
                         Quote(File(f.name)) + " > " + Quote(File("rate.txt")))
                            .c_str()),
            0);
        Bytes rate = ReadBytes(File("rate.txt"));
        EXPECT_EQ(std::string(rate.begin(), rate.end()), std::string(f.rate) + "\n") << f.name;
    }
}

TEST_F(Turntable, ProgressBarOnATerminal)
{
    if (!HaveTool("/usr/bin/script"))
        GTEST_SKIP() << "no script(1) to give the tool a terminal";
    const std::string inner = Quote(GFXTOOL) + " turntable --frames 3 --width 32 --height 24 " +
                              Quote(ASSETS + "cube.asc") + " " + Quote(File("p.gif"));
    ASSERT_EQ(
        std::system(
            ("/usr/bin/script -qec " + Quote(inner) + " /dev/null > " + Quote(File("tty.txt"))).c_str()),
        0);
    Bytes text = ReadBytes(File("tty.txt"));
    const std::string shown(text.begin(), text.end());
    EXPECT_NE(shown.find("0/3 frames"), std::string::npos) << shown;
    EXPECT_NE(shown.find("3/3 frames"), std::string::npos) << shown;
    EXPECT_EQ(Run("turntable --quiet --frames 3 --width 32 --height 24 " + Quote(ASSETS + "cube.asc") + " " +
                  Quote(File("q.gif"))),
              0);
    EXPECT_EQ(err, "");
}

TEST_F(Turntable, BadModelsExtensionsAndOptionsFailClearly)
{
    WriteBytes(File("broken.asc"), Bytes{'n', 'o', 't', ' ', 'a', ' ', 'm', 'o', 'd', 'e', 'l'});
    const std::string cube = Quote(ASSETS + "cube.asc");
    struct {
        std::string arguments;
        int status;
        const char *message;
    } cases[] = {
        {Quote(File("missing.asc")) + " " + Quote(File("x.gif")), 1, "cannot read the model"},
        {Quote(File("broken.asc")) + " " + Quote(File("x.gif")), 1, "cannot read the model"},
        {cube + " " + Quote(File("x.jpg")), 2, "extension must be .gif, .flc or .fli, or .png"},
        {cube + " " + Quote(File("x%s.png")), 2, "may hold one %d"},
        {"--frames 0 " + cube + " " + Quote(File("x.gif")), 2, "--frames wants a whole number from 1"},
        {"--width 5000 " + cube + " " + Quote(File("x.gif")), 2, "--width wants a whole number"},
        {"--width 640 --height 480 " + cube + " " + Quote(File("x.fli")), 2,
         "an .fli animation is 320 x 200"},
        {"--axis w " + cube + " " + Quote(File("x.gif")), 2, "--axis wants x, y or z"},
        {"--delay -1 " + cube + " " + Quote(File("x.flc")), 2, "--delay wants"},
        {cube, 2, "wants a model and an output file"},
        {cube + " " + Quote(File("no/such/folder/x.gif")), 1, "cannot write"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Run("turntable " + c.arguments), c.status) << c.arguments;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.arguments << ": " << err;
        EXPECT_FALSE(std::filesystem::exists(File("x.gif")) || std::filesystem::exists(File("x.fli")) ||
                     std::filesystem::exists(File("x.flc")))
            << c.arguments;
    }
    // The help names the command's own options and the shared ones.
    ASSERT_EQ(Run("turntable --help"), 0);
    Bytes help = ReadBytes(File("out.txt"));
    const std::string text(help.begin(), help.end());
    for (const char *option : {"--frames", "--axis", "--delay", "--loop", "--quiet", "--zoom", "--shade"})
        EXPECT_NE(text.find(option), std::string::npos) << option;
}

TEST_F(Turntable, GifIsNoLargerThanFfmpegsFromTheSameFrames)
{
    if (!HaveReaders())
        GTEST_SKIP() << "ImageMagick or ffmpeg is not installed";
    // ffmpeg's GIF encoder, given the frames through the FLC (which it decodes exactly), also
    // stores changed rectangles with a transparent index.
    const std::string options =
        "--quiet --frames 12 --width 160 --height 100 --zoom 100 " + Quote(ASSETS + "torus.asc");
    ASSERT_EQ(Run("turntable " + options + " " + Quote(File("ours.gif"))), 0) << err;
    ASSERT_EQ(Run("turntable " + options + " " + Quote(File("ours.flc"))), 0) << err;
    ASSERT_TRUE(RunCommand("/usr/bin/ffmpeg -v error -y -i " + Quote(File("ours.flc")) + " -frames:v 12 " +
                           Quote(File("ffmpeg.gif"))));
    Bytes ours = MagickFrames(File("ours.gif"), File("a.rgb")),
          theirs = MagickFrames(File("ffmpeg.gif"), File("b.rgb"));
    ASSERT_EQ(ours.size(), 3u * 160 * 100 * 12);
    ASSERT_EQ(FirstDifference(ours, theirs), -1);
    EXPECT_LE(std::filesystem::file_size(File("ours.gif")), std::filesystem::file_size(File("ffmpeg.gif")));
}

namespace
{

// The screens GRAFIX::PlayFLIC showed, one per frame.
std::vector<pc::Picture> screens;

int Shot(FLICFILE *)
{
    screens.push_back(pc::Screen());
    return 0;
}

} // namespace

TEST_F(Turntable, GrafixPlaysTheAnimationOnTheScreen)
{
    // 320 x 200 in mode 13h of the emulated PC, as FLI and as FLC.
    const CASE c = {"cube.asc", "--zoom 150", "", 1, {0, 0, 0}, 3};
    std::vector<Bytes> expected = ExpectedFrames(c);
    for (const char *name : {"turn.fli", "turn.flc"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(Run("turntable --frames 3 --zoom 150 " + Quote(ASSETS + c.model) + " " + Quote(File(name))),
                  0)
            << err;
        pc::Reset();
        ASSERT_EQ(Grafix.SetDisplay(1), 1);
        FLICFILE flic;
        ASSERT_EQ(flic.Load(File(name).c_str()), 1);
        ASSERT_EQ(flic.SetDisplay(0), 1);
        flic.SetSpeedOverride(0); // one retrace a frame
        screens.clear();
        Grafix.PlayFLIC(&flic, Rect{0, 0, 319, 199}, 0, 0, 0, 0, PLAY_ALL, Shot);
        Grafix.DeInit();
        ASSERT_EQ(screens.size(), expected.size());
        for (size_t k = 0; k < screens.size(); k++) {
            ASSERT_EQ(screens[k].width, 320);
            EXPECT_EQ(FirstDifference(Bytes(screens[k].index.begin(), screens[k].index.end()), expected[k]),
                      -1)
                << "frame " << k;
            // The grey scale, through the DAC's six bits.
            for (int i = 0; i < 256; i++)
                ASSERT_EQ(screens[k].palette[i][0], pc::Dac8(static_cast<uint8_t>(i >> 2))) << "colour " << i;
        }
    }
    pc::Reset();
}

TEST_F(Turntable, ColoursOfAPaletteShadeTheModelAndTravelInTheGif)
{
    if (!HaveReaders())
        GTEST_SKIP() << "ImageMagick or ffmpeg is not installed";
    // An amber ramp: entry i is (i, i / 2, i / 4), so that every darker or lighter amber the
    // shade table asks for is amber again.
    std::string jasc = "JASC-PAL\r\n0100\r\n256\r\n";
    for (int i = 0; i < 256; i++)
        jasc += std::to_string(i) + " " + std::to_string(i / 2) + " " + std::to_string(i / 4) + "\r\n";
    const std::string pal = File("amber.pal");
    WriteBytes(pal, Bytes(jasc.begin(), jasc.end()));
    auto amber = [](const unsigned char *rgb) { return rgb[1] == rgb[0] / 2 && rgb[2] == rgb[0] / 4; };

    struct COLOURCASE {
        const char *options;
        int colour; // the one index of the model's pixels, or -1 for shaded ones
    } cases[] = {
        {"--surface texture --shade gouraud", -1},
        {"--surface solid --shade flat --colour 200", -1},
        {"--surface solid --shade none --colour 77", 77},
    };
    for (const COLOURCASE &k : cases) {
        SCOPED_TRACE(k.options);
        const CASE c = {"cube.asc", "", "", 1, {20, 30, 0}, 3};
        const std::string options = std::string("--width 96 --height 64 --zoom 100 --palette ") + Quote(pal) +
                                    " " + k.options;
        const CASE shown = {c.model, options.c_str(), "", 1, {20, 30, 0}, 3};
        std::vector<Bytes> expected = ExpectedFrames(shown);
        const std::string path = File("amber.gif");
        ASSERT_EQ(Run("turntable --frames 3 " + StartOption(c) + " " + options + " " + Quote(ASSETS + c.model) +
                      " " + Quote(path)),
                  0)
            << err;
        GIFREAD gif = ReadWithGiflib(path);
        ASSERT_TRUE(gif.ok) << gif.error;
        ASSERT_EQ(gif.colours.size(), 3u * 256);
        for (int i = 0; i < 256; i++)
            ASSERT_TRUE(gif.colours[3 * i] == i && amber(&gif.colours[3 * i])) << "entry " << i;
        Bytes magick = MagickFrames(path, File("im.rgb"));
        const size_t pixels = expected[0].size();
        ASSERT_EQ(magick.size(), 3 * pixels * expected.size());
        size_t model = 0, shades = 0;
        std::vector<bool> seen(256);
        for (size_t f = 0; f < expected.size(); f++) {
            EXPECT_EQ(FirstDifference(gif.frames[f], expected[f]), -1) << "frame " << f;
            for (size_t i = 0; i < pixels; i++) {
                const unsigned char *rgb = magick.data() + 3 * (pixels * f + i);
                ASSERT_TRUE(amber(rgb) && rgb[0] == expected[f][i]) << "frame " << f << " pixel " << i;
                if (expected[f][i] == 128)
                    continue;
                model++;
                if (k.colour >= 0) {
                    ASSERT_EQ(expected[f][i], k.colour) << "frame " << f << " pixel " << i;
                }
                shades += !seen[expected[f][i]];
                seen[expected[f][i]] = true;
            }
        }
        EXPECT_GT(model, 1000u);
        if (k.colour < 0) {
            EXPECT_GT(shades, 4u); // lit and unlit faces in several ambers
        }
    }
}

TEST_F(Turntable, DepthBufferAndPerspectiveDrawEveryFrame)
{
    const CASE plain = {"teapot.asc", "--width 96 --height 64 --zoom 100", "", 1, {30, 45, 0}, 2};
    const std::vector<Bytes> sorted = ExpectedFrames(plain);
    for (const char *flags : {"--depth-buffer", "--perspective", "--depth-buffer --perspective"}) {
        SCOPED_TRACE(flags);
        const std::string options = std::string(plain.options) + " " + flags;
        const CASE c = {plain.model, options.c_str(), "", 1, {30, 45, 0}, 2};
        std::vector<Bytes> expected = ExpectedFrames(c);
        EXPECT_NE(expected[0], sorted[0]);
        const std::string path = File("depth.gif");
        ASSERT_EQ(Run("turntable --frames 2 " + StartOption(c) + " " + options + " " + Quote(ASSETS + c.model) + " " +
                      Quote(path)),
                  0)
            << err;
        GIFREAD gif = ReadWithGiflib(path);
        ASSERT_TRUE(gif.ok) << gif.error;
        ASSERT_EQ(gif.frames.size(), 2u);
        for (size_t f = 0; f < 2; f++)
            EXPECT_EQ(FirstDifference(gif.frames[f], expected[f]), -1) << "frame " << f;
    }
}
