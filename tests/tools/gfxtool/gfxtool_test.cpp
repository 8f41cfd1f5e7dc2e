// gfxtool end to end: the program run on real files in a temporary folder, its results checked
// by the library and by ImageMagick, and files written by ImageMagick given to it.

#include <gtest/gtest.h>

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
        {"convert missing.bmp b.pcx", 1, "cannot open 'missing.bmp': No such file or directory"},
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

    // A picture the readers refuse is still named from its header, and the reason given.
    const unsigned char deep[] = {'B', 'M', 0, 0, 0, 0, 0, 0,  0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0,
                                  0,   1,   0, 0, 0, 1, 0, 24, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0, 0,
                                  0,   0,   0, 0, 0, 0, 0, 0,  0, 0, 0,  0, 1, 2, 3,  4, 5, 6, 0, 0};
    std::ofstream(Path("deep.bmp"), std::ios::binary)
        .write(reinterpret_cast<const char *>(deep), sizeof deep);
    EXPECT_EQ(Tool("info deep.bmp " + dir.string()), 1);
    EXPECT_NE(out.find("deep.bmp: BMP image, 2 x 1, 24 bits per pixel"), std::string::npos) << out;
    EXPECT_NE(err.find("24-bit BMP: only 1, 4 and 8 bits per pixel are read"), std::string::npos) << err;
    EXPECT_NE(err.find("it is a folder"), std::string::npos) << err;
    // Writing into a folder that is not there names the system's reason.
    EXPECT_EQ(Tool("convert small.pcx nowhere/small.bmp"), 1);
    EXPECT_NE(err.find("cannot write 'nowhere/small.bmp': No such file or directory"), std::string::npos)
        << err;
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
