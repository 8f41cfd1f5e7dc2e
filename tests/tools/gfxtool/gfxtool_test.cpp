// gfxtool end to end: the program run on real files in a temporary folder, its results checked
// by the library and by ImageMagick, and files written by ImageMagick given to it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "grafix/grafix.h"
#include "graphics/palette.h"
#include "render/shadetable.h"
#include "tests/support/flicwriter.h"
#include "tests/support/fulldisk.h"
#include "tests/support/shell.h"

namespace fs = std::filesystem;

namespace
{

std::string ReadText(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool HaveImageMagick()
{
    return std::system("convert -version >/dev/null 2>&1") == 0;
}

class Gfxtool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/gfxtool-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Path(const std::string &name) const { return (dir / name).string(); }

    // Runs a shell command in the folder; its output streams are kept in out and err.
    int Shell(const std::string &command)
    {
        std::string line =
            "cd '" + dir.string() + "' && " + command + " >'" + Path(".out") + "' 2>'" + Path(".err") + "'";
        int status = std::system(line.c_str());
        out = ReadText(Path(".out"));
        err = ReadText(Path(".err"));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int Tool(const std::string &arguments) { return Shell(std::string("'") + GFXTOOL + "' " + arguments); }

    // The pixels of an image file as ImageMagick decodes them, 8-bit RGB.
    std::string Rgb(const std::string &name)
    {
        if (Shell("convert '" + name + "' -depth 8 rgb:'" + name + ".rgb'") != 0)
            return "(ImageMagick cannot read " + name + ": " + err + ")";
        return ReadText(Path(name + ".rgb"));
    }

    fs::path dir;
    std::string out, err;
};

} // namespace

TEST_F(Gfxtool, HelpListsTheCommandsAndBadCommandLinesFail)
{
    ASSERT_EQ(Tool("--help"), 0);
    for (const char *command : {"info", "convert", "palette", "shade", "frames"})
        EXPECT_NE(out.find(std::string("  ") + command), std::string::npos) << command;
    ASSERT_EQ(Tool("shade --help"), 0);
    EXPECT_NE(out.find("--dark N"), std::string::npos);

    struct Case {
        const char *arguments;
        int status;
        const char *message;
    } cases[] = {
        {"", 2, "usage: gfxtool"},
        {"paint x", 2, "unknown command 'paint'"},
        {"convert a.bmp", 2, "wants an input and an output file"},
        {"convert a.bmp b.jpg", 2, "extension must be .bmp, .pcx, .gif or .png"},
        {"convert missing.bmp b.pcx", 1, "'missing.bmp': No such file or directory"},
        {"info --colours a.bmp", 2, "unknown option '--colours'"},
        {"info", 2, "no file given"},
        {"shade --dark -1", 2, "--dark wants a whole number from 0 to 255"},
        {"shade --light", 2, "--light needs a value"},
        {"palette --riff --jasc a b", 2, "exclude each other"},
        {"frames missing.fli f%d.bmp", 1, "cannot open 'missing.fli'"},
        {"frames a.fli f%s.bmp", 2, "may hold one %d"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Tool(c.arguments), c.status) << c.arguments;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.arguments << ": " << err;
    }
}

TEST_F(Gfxtool, ConvertsImagesWrittenByImageMagickAndBack)
{
    if (!HaveImageMagick())
        GTEST_SKIP() << "no ImageMagick";
    // ImageMagick's built-in photograph reduced to 200 colours, in each of the four formats as
    // ImageMagick writes them.
    ASSERT_EQ(Shell("convert rose: -colors 200 -type Palette -compress None BMP3:im.bmp"), 0) << err;
    ASSERT_EQ(Shell("convert im.bmp PCX:im.pcx && convert im.bmp GIF:im.gif && convert im.bmp PNG8:im.png"),
              0)
        << err;
    const std::string expected = Rgb("im.bmp");
    ASSERT_EQ(expected.size(), 70u * 46 * 3);

    for (const char *input : {"im.bmp", "im.pcx", "im.gif", "im.png"})
        for (const char *ext : {"bmp", "pcx", "gif", "png"}) {
            std::string output = std::string("out-") + (input + 3) + "." + ext;
            ASSERT_EQ(Tool(std::string("convert ") + input + " " + output), 0)
                << input << " -> " << output << err;
            EXPECT_EQ(Rgb(output), expected) << input << " -> " << output;
        }
    // A chain through all three formats loses nothing either.
    ASSERT_EQ(Tool("convert im.gif a.pcx"), 0);
    ASSERT_EQ(Tool("convert a.pcx b.bmp"), 0);
    ASSERT_EQ(Tool("convert b.bmp c.gif"), 0);
    EXPECT_EQ(Rgb("c.gif"), expected);
}

TEST_F(Gfxtool, InfoTellsWhatFilesAre)
{
    flicwriter::Write(Path("anim.fli"), flicwriter::Animation(3, 8, 4, 5));
    std::ofstream(Path("noise.bin")) << "nothing in particular";
    RGBPALETTE palette;
    palette.SetGrayScale();
    ASSERT_EQ(Grafix.SavePalette(Path("grey.pal").c_str(), &palette, PAL_JASC), 1);
    IMAGE image;
    ASSERT_EQ(image.Create(8, 5, 3), 1);
    image.Clear(0);
    *image.SetOffset(4, 2) = 9;
    ASSERT_EQ(Grafix.SaveImage(Path("small.pcx").c_str(), FT_PCX, &image, 0, 0, 5, 3, &palette), 1);
    ASSERT_EQ(Tool("shade --dark 2 --light 1 levels.tbl"), 0) << err;
    // A bitmap with the old 12-byte header: 3 x 1 at 4 bits, its table cut to 3 entries.
    const unsigned char core[] = {'B', 'M', 48, 0, 0, 0, 0, 0, 0, 0, 35, 0, 0, 0, 12, 0,    0,    0, 3, 0,
                                  1,   0,   1,  0, 4, 0, 0, 0, 0, 9, 9,  9, 7, 7, 7,  0x12, 0x00, 0, 0};
    std::ofstream(Path("old.bmp"), std::ios::binary).write(reinterpret_cast<const char *>(core), sizeof core);

    ASSERT_EQ(Tool("info anim.fli grey.pal small.pcx levels.tbl old.bmp"), 0) << err;
    EXPECT_NE(out.find("anim.fli: FLI animation, 8 x 4, 3 frames, speed 5"), std::string::npos) << out;
    EXPECT_NE(out.find("grey.pal: JASC-PAL palette, 256 entries"), std::string::npos) << out;
    EXPECT_NE(out.find("small.pcx: PCX image, 5 x 3, 8 bits per pixel, 256-colour palette, 2 colours used"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("levels.tbl: shade table, 2 dark levels, 1 light levels (4 rows)"), std::string::npos)
        << out;
    EXPECT_NE(out.find("old.bmp: BMP image, 3 x 1, 4 bits per pixel, 3-colour palette"), std::string::npos)
        << out;

    ASSERT_EQ(Tool("info --palette grey.pal"), 0);
    EXPECT_NE(out.find("  200: 200 200 200\n"), std::string::npos);

    // One bad file among good ones: the good ones are still told, the status says failure.
    EXPECT_EQ(Tool("info grey.pal noise.bin missing.gif"), 1);
    EXPECT_NE(out.find("grey.pal: JASC-PAL"), std::string::npos);
    EXPECT_NE(err.find("'noise.bin': not a file type gfxtool knows: it is text"), std::string::npos) << err;
    EXPECT_NE(err.find("cannot open 'missing.gif': No such file or directory"), std::string::npos) << err;
    // A negative count is a damaged file, and the count is told as the file has it.
    std::ofstream(Path("minus.pal")) << "JASC-PAL\n0100\n-5\n1 2 3\n";
    EXPECT_EQ(Tool("info minus.pal"), 1);
    EXPECT_EQ(err, "gfxtool info: 'minus.pal' is a damaged palette file: it declares -5 entries\n");
    std::ofstream(Path("minus.pal"), std::ios::binary)
        << std::string("RIFF\x10\x04\0\0PAL data\x04\x04\0\0\0\x03\xFF\xFF", 24) << std::string(1024, '\0');
    EXPECT_EQ(Tool("info minus.pal"), 1);
    EXPECT_EQ(err, "gfxtool info: 'minus.pal' is a damaged palette file: it declares -1 entries\n");

    // A picture the readers refuse is still named from its header, and the reason given.
    const unsigned char deep[] = {'B', 'M', 0, 0, 0, 0, 0, 0,  0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0,
                                  0,   1,   0, 0, 0, 1, 0, 24, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0, 0,
                                  0,   0,   0, 0, 0, 0, 0, 0,  0, 0, 0,  0, 1, 2, 3,  4, 5, 6, 0, 0};
    std::ofstream(Path("deep.bmp"), std::ios::binary)
        .write(reinterpret_cast<const char *>(deep), sizeof deep);
    std::string odd(reinterpret_cast<const char *>(deep), sizeof deep);
    odd[28] = 2;
    std::ofstream(Path("odd.bmp"), std::ios::binary) << odd;
    EXPECT_EQ(Tool("info deep.bmp odd.bmp " + dir.string()), 1);
    // A true-colour picture is told as one.
    EXPECT_NE(out.find("deep.bmp: BMP image, 2 x 1, true colour, 2 colours used"), std::string::npos) << out;
    EXPECT_NE(out.find("odd.bmp: BMP image, 2 x 1, 2 bits per pixel"), std::string::npos) << out;
    EXPECT_NE(err.find("2-bit BMP: only 1, 4 and 8 bits per pixel are read"), std::string::npos) << err;
    EXPECT_NE(err.find("it is a folder"), std::string::npos) << err;
    // Writing into a folder that is not there names the system's reason.
    EXPECT_EQ(Tool("convert small.pcx nowhere/small.bmp"), 1);
    EXPECT_NE(err.find("cannot write 'nowhere/small.bmp': No such file or directory"), std::string::npos)
        << err;
    // A picture taller than a PCX file holds is refused with that reason, not a stale one of
    // the system's, and leaves no file.
    IMAGE tall;
    ASSERT_EQ(tall.Create(8, 1, 40000), 1);
    tall.Clear(5);
    RGBPALETTE grey;
    ASSERT_EQ(Grafix.SaveImage(Path("tall.bmp").c_str(), FT_BMP, &tall, 0, 0, 1, 40000, &grey), 1);
    EXPECT_EQ(Tool("convert tall.bmp tall.pcx"), 1);
    EXPECT_NE(err.find("cannot write 'tall.pcx': 1 x 40000 pixels: a PCX file holds at most 32766 x 32766\n"),
              std::string::npos)
        << err;
    EXPECT_FALSE(fs::exists(Path("tall.pcx")));
}

TEST_F(Gfxtool, PalettesConvertBetweenFormatsAndComeOutOfImages)
{
    RGBPALETTE palette;
    unsigned char *e = palette.GetLogPal() + 4;
    for (int i = 0; i < 256; i++, e += 4) {
        e[0] = static_cast<unsigned char>(i);
        e[1] = static_cast<unsigned char>(i * 7);
        e[2] = static_cast<unsigned char>(255 - i);
    }
    ASSERT_EQ(Grafix.SavePalette(Path("a.pal").c_str(), &palette, PAL_RIFF), 1);
    ASSERT_EQ(Tool("palette a.pal b.pal"), 0) << err; // RIFF in, so JASC-PAL out
    EXPECT_EQ(ReadText(Path("b.pal")).substr(0, 27), "JASC-PAL\n0100\n256\n0 0 255\n1");
    ASSERT_EQ(Tool("palette b.pal c.pal"), 0) << err; // and back
    RGBPALETTE back;
    ASSERT_EQ(Grafix.LoadPalette(Path("c.pal").c_str(), &back), 1);
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(0, std::memcmp(back.GetLogPal() + 4 + 4 * i, palette.GetLogPal() + 4 + 4 * i, 3)) << i;
    EXPECT_EQ(fs::file_size(Path("c.pal")), 1048u);

    IMAGE image;
    ASSERT_EQ(image.Create(8, 4, 4), 1);
    image.Clear(3);
    ASSERT_EQ(Grafix.SaveImage(Path("pic.bmp").c_str(), FT_BMP, &image, 0, 0, 4, 4, &palette), 1);
    ASSERT_EQ(Tool("palette --jasc pic.bmp d.pal"), 0) << err;
    EXPECT_EQ(ReadText(Path("d.pal")), ReadText(Path("b.pal")));

    EXPECT_EQ(Tool("palette pic.bmp " + Path("no/such/folder.pal")), 1);
    EXPECT_NE(err.find("cannot write"), std::string::npos);
    std::ofstream(Path("bad.pal")) << "JASC-PAL\n0100\n5\n1 2 3\n";
    EXPECT_EQ(Tool("palette bad.pal e.pal"), 1);
    EXPECT_NE(err.find("damaged palette"), std::string::npos) << err;
}

TEST_F(Gfxtool, ShadeTablesRampFromBlackThroughTheColourToWhite)
{
    ASSERT_EQ(Tool("shade --dark 4 --light 0"), 0) << err;
    ASSERT_EQ(fs::file_size(Path("SHADE.TBL")), 136u + 5 * 256);
    SHADETABLE table;
    ASSERT_EQ(table.LoadTable(Path("SHADE.TBL").c_str()), 1);
    for (int level = 0; level <= 4; level++)
        EXPECT_EQ(table.GetTable()[level * 256 + 200], 50 * level) << level;

    // From a palette file: two colours, so every level is one of the two.
    std::ofstream(Path("two.pal")) << "JASC-PAL\n0100\n2\n0 0 0\n255 255 255\n";
    ASSERT_EQ(Tool("shade --palette two.pal --dark 1 --light 1 two.tbl"), 0) << err;
    SHADETABLE two;
    ASSERT_EQ(two.LoadTable(Path("two.tbl").c_str()), 1);
    EXPECT_EQ(two.GetNumDarkLevels(), 1);
    EXPECT_EQ(two.GetNumLightLevels(), 1);
    EXPECT_EQ(two.GetTable()[0 * 256 + 1], 0); // white at the darkest level is black
    EXPECT_EQ(two.GetTable()[1 * 256 + 1], 1); // white itself
    EXPECT_EQ(two.GetTable()[2 * 256 + 0], 1); // black at the lightest level is white
}

TEST_F(Gfxtool, FramesOfAnAnimationBecomeImages)
{
    flicwriter::Write(Path("anim.fli"), flicwriter::Animation(4, 6, 3, 2));
    ASSERT_EQ(Tool("frames anim.fli f%02d.pcx"), 0) << err;
    for (int i = 0; i < 4; i++) {
        IMAGE image;
        RGBPALETTE palette;
        char name[16];
        std::snprintf(name, sizeof name, "f%02d.pcx", i);
        ASSERT_EQ(Grafix.LoadImage(Path(name).c_str(), &image, &palette), 1) << name;
        EXPECT_EQ(image.GetWidth(), 6);
        EXPECT_EQ(image.GetHeight(), 3);
        EXPECT_EQ(*image.SetOffset(5, 2), i + 1) << name;
        EXPECT_EQ(palette.GetLogPal()[4 + 4 * 200 + 1], 55) << "the animation's colours";
    }
    EXPECT_FALSE(fs::exists(Path("f04.pcx")));

    ASSERT_EQ(Tool("frames --first 2 anim.fli out.bmp"), 0) << err;
    EXPECT_FALSE(fs::exists(Path("out001.bmp")));
    EXPECT_TRUE(fs::exists(Path("out002.bmp")));
    EXPECT_TRUE(fs::exists(Path("out003.bmp")));
    if (HaveImageMagick()) {
        std::string rgb = Rgb("out003.bmp");
        ASSERT_EQ(rgb.size(), 6u * 3 * 3);
        EXPECT_EQ(rgb.substr(0, 3), std::string("\x04\xFB\x02", 3)) << "colour 4 = (4, 251, 2)";
    }

    EXPECT_EQ(Tool("frames --last 9 anim.fli g.gif"), 2);
    EXPECT_NE(err.find("--last wants a whole number from 0 to 3"), std::string::npos) << err;
    std::ofstream(Path("cut.fli"), std::ios::binary) << flicwriter::Animation(4, 6, 3, 2).substr(0, 300);
    EXPECT_EQ(Tool("frames cut.fli g.gif"), 1);
    EXPECT_NE(err.find("damaged"), std::string::npos) << err;
    // A GIF giflib refuses without naming an error (an image of no pixels) is told as damaged.
    const std::string empty = std::string("GIF87a\xB9\0\0\0\x7F\xBE\xC9\x2C\x31\x30", 16) + std::string(18, '\0');
    std::ofstream(Path("empty.gif"), std::ios::binary) << empty;
    EXPECT_EQ(Tool("frames empty.gif e%d.bmp"), 1);
    EXPECT_NE(err.find("cannot read the GIF animation 'empty.gif': damaged GIF"), std::string::npos) << err;
}

TEST_F(Gfxtool, FramesOfASampleAnimationShowTheKnownColours)
{
    fs::path sample = fs::path(GFX_CORPUS) / "flic/serenity/serenity.fli";
    if (!fs::exists(sample) || !HaveImageMagick())
        GTEST_SKIP() << "no sample animation or no ImageMagick";
    ASSERT_EQ(Tool("frames '" + sample.string() + "' s%d.gif"), 0) << err;
    const char *probe = "-format '%[pixel:p{115,67}] %[pixel:p{124,108}]' info:";
    ASSERT_EQ(Shell(std::string("convert s0.gif ") + probe), 0) << err;
    EXPECT_EQ(out, "srgb(144,144,252) srgb(0,0,0)");
    ASSERT_EQ(Shell(std::string("convert s1.gif ") + probe), 0) << err;
    EXPECT_EQ(out, "srgb(144,144,252) srgb(156,28,20)");
}

// Every command that writes a file, onto a disk that runs out of room and into a folder
// that cannot be written: status 1, the system's reason, and the file it was to replace as
// it was. Output that cannot reach the standard output fails as well.
TEST_F(Gfxtool, FailedWritesSayWhyAndKeepTheOldFile)
{
    using testshell::Quote;
    // A picture no format packs into the few hundred bytes a capped run may write.
    ASSERT_EQ(Shell("convert -seed 7 -size 160x120 plasma:fractal -colors 250 -type Palette BMP3:noise.bmp"),
              0)
        << err;
    flicwriter::Write(Path("anim.fli"), flicwriter::Animation(2, 160, 120, 2));
    const std::string cube = Quote(std::string(GFX_BINARY_DIR) + "/assets/cube.asc");
    const struct {
        const char *command; // OUT stands for the output named on the command line
        const char *name;
        const char *output; // the file written
    } cases[] = {
        {"convert noise.bmp OUT", "out.pcx", "out.pcx"},
        {"convert noise.bmp OUT", "out.gif", "out.gif"},
        {"palette noise.bmp OUT", "out.pal", "out.pal"},
        {"palette --jasc noise.bmp OUT", "out.pal", "out.pal"},
        {"shade --dark 20 --light 20 OUT", "out.tbl", "out.tbl"},
        {"frames --first 1 anim.fli OUT", "f%d.bmp", "f1.bmp"},
        {"render --width 160 --height 120 CUBE OUT", "out.bmp", "out.bmp"},
        {"turntable --frames 2 --quiet --width 160 --height 120 CUBE OUT", "out.gif", "out.gif"},
    };
    const std::string old = "the old file";
    for (const auto &c : cases) {
        std::string command = c.command;
        if (size_t at = command.find("CUBE"); at != std::string::npos)
            command.replace(at, 4, cube);
        auto run = [&](const std::string &prefix, const std::string &output) {
            std::string line = command;
            line.replace(line.find("OUT"), 3, Quote(output));
            return Shell(prefix + Quote(GFXTOOL) + " " + line);
        };
        for (testdisk::Kind kind : testdisk::Kinds()) {
            SCOPED_TRACE(std::string(c.command) + " " + c.output + " on a " + testdisk::KindName(kind));
            testdisk::FullDisk disk(kind);
            ASSERT_TRUE(disk.ok());
            std::string target = disk.Path(c.output);
            std::ofstream(target) << old;
            EXPECT_EQ(run(disk.Prefix(), disk.Path(c.name)), 1);
            EXPECT_NE(err.find("cannot write '" + target + "': " + std::strerror(disk.Reason())),
                      std::string::npos)
                << err;
            EXPECT_EQ(ReadText(target), old);
            EXPECT_EQ(disk.Files(), std::vector<std::string>{c.output});
        }
        SCOPED_TRACE(std::string(c.command) + " " + c.output + " in a read-only folder");
        testdisk::ReadOnlyFolder locked({{c.output, old}});
        ASSERT_TRUE(locked.ok());
        EXPECT_EQ(run("", locked.Path(c.name)), 1);
        EXPECT_NE(err.find(std::strerror(locked.Reason())), std::string::npos) << err;
        EXPECT_EQ(ReadText(locked.Path(c.output)), old);
        EXPECT_EQ(locked.Names(), std::vector<std::string>{c.output});
    }

    for (const char *arguments : {"--help", "convert --help", "info noise.bmp"}) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(Shell("(" + Quote(GFXTOOL) + " " + arguments + " >/dev/full; echo status $? >&2)"), 0);
        EXPECT_EQ(err, "gfxtool: cannot write the standard output: No space left on device\nstatus 1\n");
    }
}

TEST_F(Gfxtool, TrueColourPicturesGetTheirColoursAndPhotosBecomeTextures)
{
    if (!HaveImageMagick())
        GTEST_SKIP() << "no ImageMagick";
    // 200 colours in 24-bit files come back exact; the full photograph gets 256 close ones.
    ASSERT_EQ(
        Shell("convert rose: -colors 200 -type TrueColor BMP3:few.bmp && convert few.bmp PNG24:few.png && "
              "convert few.bmp few.gif && convert few.bmp -quality 95 photo.jpg && convert rose: "
              "PNG24:rose.png"),
        0)
        << err;
    const std::string few = Rgb("few.bmp");
    // ImageMagick's TGA writer marks top-down rows as bottom-up: ffmpeg writes the TGA.
    const bool tga = Shell("ffmpeg -v error -i few.png few.tga") == 0;
    for (const char *input : {"few.bmp", "few.png", "few.tga"}) {
        if (!tga && std::string(input) == "few.tga")
            continue;
        ASSERT_EQ(Tool(std::string("convert ") + input + " out.png"), 0) << input << err;
        EXPECT_EQ(Rgb("out.png"), few) << input;
    }
    ASSERT_EQ(Tool("convert --dither rose.png rose.gif"), 0) << err;
    ASSERT_EQ(Shell("compare -metric PSNR rose.png rose.gif null:"), 1);
    EXPECT_GT(std::atof(err.c_str()), 30.0) << err;
    // Onto the grey scale: every pixel a grey.
    ASSERT_EQ(Tool("convert --palette grey photo.jpg grey.bmp"), 0) << err;
    const std::string grey = Rgb("grey.bmp");
    for (size_t i = 0; i < grey.size(); i += 3)
        ASSERT_TRUE(grey[i] == grey[i + 1] && grey[i + 1] == grey[i + 2]) << i;
    ASSERT_EQ(Tool("info photo.jpg"), 0) << err;
    EXPECT_NE(out.find("photo.jpg: JPEG image, 70 x 46, true colour"), std::string::npos) << out;

    // The texture: 256 x 256, 8 bits, the grey palette, the photo's brightness.
    ASSERT_EQ(Tool("texture --table '" GFX_BINARY_DIR "/assets/SHADE.TBL' photo.jpg texture.pcx"), 0) << err;
    IMAGE texture;
    RGBPALETTE palette;
    ASSERT_EQ(Grafix.LoadImage(Path("texture.pcx").c_str(), &texture, &palette), 1);
    EXPECT_EQ(texture.GetWidth(), 256);
    EXPECT_EQ(texture.GetHeight(), 256);
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(palette.GetColor(i).green, i);
    ASSERT_EQ(Shell("convert photo.jpg -resize 256x256! -colorspace gray -depth 8 gray:ref.gray"), 0);
    const std::string reference = ReadText(Path("ref.gray"));
    ASSERT_EQ(reference.size(), 256u * 256);
    double squared = 0;
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++) {
            const double d = texture.SetOffset(x, y)[0] - static_cast<unsigned char>(reference[y * 256 + x]);
            squared += d * d;
        }
    EXPECT_LT(std::sqrt(squared / 65536), 12.0);
    // A shade table of another palette is refused, and nothing is written.
    ASSERT_EQ(Tool("shade --palette few.gif --dark 2 --light 2 other.tbl"), 0) << err;
    EXPECT_EQ(Tool("texture --table other.tbl photo.jpg t2.pcx"), 1);
    EXPECT_NE(err.find("is not one of the grey palette"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(Path("t2.pcx")));
}

TEST_F(Gfxtool, AnimatedGifFramesAndModelsAreTold)
{
    if (!HaveImageMagick())
        GTEST_SKIP() << "no ImageMagick";
    ASSERT_EQ(Shell("convert -size 20x10 xc:red \\( -size 8x4 xc:blue \\) -geometry +3+2 -composite a.gif && "
                    "convert -delay 5 -dispose none a.gif \\( -size 5x5 xc:lime -repage 20x10+10+4 \\) "
                    "\\( -size 3x3 xc:yellow -repage 20x10+1+1 \\) anim.gif"),
              0)
        << err;
    ASSERT_EQ(Tool("info anim.gif"), 0) << err;
    EXPECT_NE(out.find(", 3 frames"), std::string::npos) << out;
    ASSERT_EQ(Tool("frames anim.gif f%d.png"), 0) << err;
    ASSERT_EQ(Shell("convert anim.gif -coalesce c%d.png"), 0) << err;
    for (int i = 0; i < 3; i++) {
        const std::string n = std::to_string(i);
        EXPECT_EQ(Rgb("f" + n + ".png"), Rgb("c" + n + ".png")) << i;
    }

    std::ofstream(Path("tri.obj"))
        << "o a\nv 0 0 0\nv 2 0 0\nv 0 3 0\nf 1 2 3\no b\nv 0 0 1\nv 1 0 1\nv 0 1 -4\nf 4 5 6\n";
    ASSERT_EQ(Tool("info tri.obj '" GFX_BINARY_DIR "/assets/cube.asc'"), 0) << err;
    EXPECT_NE(out.find("tri.obj: OBJ model, 2 objects, 2 triangles, 6 points, bounds 0 0 -4 to 2 3 1"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("cube.asc: ASC model, 1 object, 432 triangles"), std::string::npos) << out;
    // A real model the viewer's render draws, through the importer.
    ASSERT_EQ(Tool("render --surface solid '" GFX_SOURCE_DIR "/assets/models/house.obj' house.png"), 0)
        << err;
    ASSERT_EQ(Tool("info house.png"), 0);
    EXPECT_EQ(out.find(" 1 colours used"), std::string::npos) << out;
    EXPECT_EQ(Tool("render stray.stl x.png"), 1);
    EXPECT_NE(err.find("cannot read the model 'stray.stl': No such file or directory"), std::string::npos)
        << err;
    // Text and a device give no triangles: refused with the reason, and no picture.
    std::ofstream(Path("notes.asc")) << "not a model\n";
    for (const auto &[model, reason] : {std::pair{"notes.asc", "holds no triangles: no 3D Studio ASCII object"},
                                        std::pair{"/dev/null", "is not a regular file"}}) {
        std::filesystem::remove(Path("x.png"));
        EXPECT_EQ(Tool(std::string("render ") + model + " x.png"), 1) << model;
        EXPECT_NE(err.find(std::string(model) + "': " + reason), std::string::npos) << err;
        EXPECT_FALSE(std::filesystem::exists(Path("x.png"))) << model;
    }
}

TEST_F(Gfxtool, ModelsOfEveryFormatDrawAsTheirObj)
{
    if (std::system("assimp version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Assimp's command-line tool is not installed";
    // The sample house in each format Assimp's exporter writes, drawn flat (Gouraud shading
    // follows how a format shares its corners): the OBJ's picture, index for index. A 3DS file
    // holds Z-up axes, which the importer keeps as the file has them.
    const std::string house = GFX_SOURCE_DIR "/assets/models/house.obj";
    const std::string view = "render --shade flat --angles 20,30,0 ";
    ASSERT_EQ(Tool(view + "'" + house + "' obj.pcx"), 0) << err;
    IMAGE expected;
    ASSERT_EQ(Grafix.LoadImage(Path("obj.pcx").c_str(), &expected, nullptr), 1);
    for (const char *format :
         {"stl:stl", "stlb:stl", "ply:ply", "plyb:ply", "gltf2:gltf", "glb2:glb", "collada:dae"}) {
        const std::string exporter(format, std::strchr(format, ':')),
            extension = std::strchr(format, ':') + 1;
        const std::string model = "house-" + exporter + "." + extension;
        ASSERT_EQ(Shell("assimp export '" + house + "' " + model + " -f" + exporter), 0) << err;
        ASSERT_EQ(Tool(view + model + " out.pcx"), 0) << model << err;
        IMAGE image;
        ASSERT_EQ(Grafix.LoadImage(Path("out.pcx").c_str(), &image, nullptr), 1);
        int differ = 0;
        for (int y = 0; y < image.GetHeight(); y++)
            for (int x = 0; x < image.GetWidth(); x++)
                differ += image.SetOffset(x, y)[0] != expected.SetOffset(x, y)[0];
        EXPECT_EQ(differ, 0) << model;
    }
}
