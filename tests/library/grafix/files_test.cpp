#include "grafix/grafix.h"
#include "graphics/palette.h"
#include "render/shadetable.h"
#include "system/errors.h"
#include "tests/support/fulldisk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace
{

std::string ReadAll(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ImageFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/gfx-images-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        ErrorMgr.SetError(ERR_NONE);
        ASSERT_EQ(picture.Create(8, 12, 7), 1);
        for (int y = 0; y < 7; y++)
            for (int x = 0; x < 12; x++)
                *picture.SetOffset(x, y) = static_cast<unsigned char>(20 * y + x);
        unsigned char *e = palette.GetLogPal() + 4;
        for (int i = 0; i < 256; i++, e += 4) {
            e[0] = static_cast<unsigned char>(i);
            e[1] = static_cast<unsigned char>(255 - i);
            e[2] = static_cast<unsigned char>(i * 3);
        }
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const char *name) { return (dir / name).string(); }

    fs::path dir;
    IMAGE picture;
    RGBPALETTE palette;
};

} // namespace

TEST_F(ImageFiles, EachTypeSavesAndLoadsBackTheBlockAndItsColours)
{
    for (int type : {FT_PCX, FT_GIF, FT_BMP}) {
        SCOPED_TRACE(type);
        ASSERT_EQ(Grafix.SaveImage(Path("a").c_str(), type, &picture, 2, 1, 8, 5, &palette), 1);
        FILE *fp = std::fopen(Path("a").c_str(), "rb");
        EXPECT_EQ(Grafix.GetImageFileType(fp), type);
        std::fclose(fp);

        IMAGE loaded;
        RGBPALETTE colours;
        ASSERT_EQ(Grafix.LoadImage(Path("a").c_str(), &loaded, &colours), 1);
        ASSERT_EQ(loaded.GetWidth(), 8);
        ASSERT_EQ(loaded.GetHeight(), 5);
        for (int y = 0; y < 5; y++)
            for (int x = 0; x < 8; x++)
                ASSERT_EQ(*loaded.SetOffset(x, y), *picture.SetOffset(2 + x, 1 + y)) << x << "," << y;
        // The colours of every index the block uses come back.
        for (int index : {22, 99})
            EXPECT_EQ(
                std::memcmp(colours.GetLogPal() + 4 + 4 * index, palette.GetLogPal() + 4 + 4 * index, 3), 0)
                << index;
        // Without a palette only the picture is read.
        IMAGE again;
        EXPECT_EQ(Grafix.LoadImage(Path("a").c_str(), &again, nullptr), 1);
    }
}

TEST_F(ImageFiles, SaveClipsTheBlockToTheViewPort)
{
    picture.SetViewPort(4, 2, 9, 5);
    ASSERT_EQ(Grafix.SaveImage(Path("b.bmp").c_str(), FT_BMP, &picture, 0, 0, 100, 100, &palette), 1);
    IMAGE loaded;
    ASSERT_EQ(Grafix.LoadImage(Path("b.bmp").c_str(), &loaded, nullptr), 1);
    EXPECT_EQ(loaded.GetWidth(), 6);
    EXPECT_EQ(loaded.GetHeight(), 4);
    EXPECT_EQ(*loaded.SetOffset(0, 0), *picture.SetOffset(4, 2));
}

TEST_F(ImageFiles, RefusedSavesLeaveAnExistingFileAlone)
{
    std::ofstream(Path("keep.bmp")) << "precious";
    IMAGE empty;
    EXPECT_EQ(Grafix.SaveImage(Path("keep.bmp").c_str(), 7, &picture, 0, 0, 4, 4, &palette), 0);
    EXPECT_EQ(Grafix.SaveImage(Path("keep.bmp").c_str(), FT_UNKNOWN, &picture, 0, 0, 4, 4, &palette), 0);
    EXPECT_EQ(Grafix.SaveImage(Path("keep.bmp").c_str(), FT_BMP, &picture, 50, 50, 4, 4, &palette), 0);
    EXPECT_EQ(Grafix.SaveImage(Path("keep.bmp").c_str(), FT_BMP, &empty, 0, 0, 4, 4, &palette), 0);
    EXPECT_EQ(Grafix.SaveImage(Path("keep.bmp").c_str(), FT_BMP, nullptr, 0, 0, 4, 4, &palette), 0);
    EXPECT_EQ(ReadAll(Path("keep.bmp")), "precious");
    EXPECT_FALSE(fs::exists(Path("new.gif")));
    EXPECT_EQ(Grafix.SaveImage(Path("new.gif").c_str(), 5, &picture, 0, 0, 4, 4, &palette), 0);
    EXPECT_FALSE(fs::exists(Path("new.gif")));
    // Types compare as 16-bit numbers.
    EXPECT_EQ(Grafix.SaveImage(Path("wide.bmp").c_str(), 0x10000 + FT_BMP, &picture, 0, 0, 4, 4, &palette),
              1);
    EXPECT_EQ(Grafix.SaveImage(Path("x").c_str(), FT_BMP, &picture, 0, 0, 4, 4, &palette), 1);
    EXPECT_EQ(ErrorMgr.GetError(), ERR_NONE) << "saving records nothing";
}

// Every saver of the library on a disk that runs out of room and in a folder that cannot be
// written: the save fails with the system's reason and the file it was to replace keeps its
// bytes, with nothing left beside it.
TEST_F(ImageFiles, FailedSavesOfEveryKindKeepTheOldFile)
{
    IMAGE noise;
    ASSERT_EQ(noise.Create(8, 200, 150), 1);
    uint32_t seed = 1;
    for (int y = 0; y < 150; y++)
        for (int x = 0; x < 200; x++)
            *noise.SetOffset(x, y) = static_cast<unsigned char>((seed = seed * 1103515245 + 12345) >> 24);
    SHADETABLE shade;
    ASSERT_EQ(shade.CreateTable(31, 32), 1);
    const struct {
        const char *what;
        std::function<int(const char *)> save;
    } savers[] = {
        {"PCX",
         [&](const char *name) { return Grafix.SaveImage(name, FT_PCX, &noise, 0, 0, 200, 150, &palette); }},
        {"GIF",
         [&](const char *name) { return Grafix.SaveImage(name, FT_GIF, &noise, 0, 0, 200, 150, &palette); }},
        {"BMP",
         [&](const char *name) { return Grafix.SaveImage(name, FT_BMP, &noise, 0, 0, 200, 150, &palette); }},
        {"RIFF palette", [&](const char *name) { return Grafix.SavePalette(name, &palette, PAL_RIFF); }},
        {"JASC palette", [&](const char *name) { return Grafix.SavePalette(name, &palette, PAL_JASC); }},
        {"shade table", [&](const char *name) { return shade.SaveTable(name); }},
    };
    const std::string old = "the old file";
    for (const auto &saver : savers) {
        for (testdisk::Kind kind : testdisk::Kinds()) {
            SCOPED_TRACE(std::string(saver.what) + " on a " + testdisk::KindName(kind));
            testdisk::FullDisk disk(kind);
            ASSERT_TRUE(disk.ok());
            std::string target = disk.Path("target");
            std::ofstream(target) << old;
            int result = disk.Run([&] { return saver.save(target.c_str()) ? 100 : errno; });
            EXPECT_EQ(result, disk.Reason()) << (result == 100 ? "saved" : std::strerror(result));
            EXPECT_EQ(ReadAll(target), old);
            EXPECT_EQ(disk.Files(), std::vector<std::string>{"target"});
        }
        SCOPED_TRACE(std::string(saver.what) + " in a read-only folder");
        testdisk::ReadOnlyFolder locked({{"target", old}});
        ASSERT_TRUE(locked.ok());
        errno = 0;
        EXPECT_EQ(saver.save(locked.Path("target").c_str()), 0);
        EXPECT_EQ(errno, locked.Reason());
        EXPECT_EQ(ReadAll(locked.Path("target")), old);
        EXPECT_EQ(locked.Names(), std::vector<std::string>{"target"});
        // And where it can be written, the old file is replaced.
        ASSERT_EQ(saver.save(Path("target").c_str()), 1);
        EXPECT_NE(ReadAll(Path("target")), old);
    }
}

TEST_F(ImageFiles, LoadFailuresRecordWhatWentWrong)
{
    IMAGE image;
    EXPECT_EQ(Grafix.LoadImage(Path("missing.pcx").c_str(), &image, &palette), 0);
    EXPECT_EQ(ErrorMgr.GetError(), ERR_FILE);

    std::ofstream(Path("text.pcx")) << "plain text, no picture";
    EXPECT_EQ(Grafix.LoadImage(Path("text.pcx").c_str(), &image, &palette), 0);
    EXPECT_EQ(ErrorMgr.GetError(), ERR_NO_MEMORY) << "no tool for an unknown type";

    std::ofstream(Path("bad.bmp"), std::ios::binary) << "BM" << std::string(60, '\xFF');
    EXPECT_EQ(Grafix.LoadImage(Path("bad.bmp").c_str(), &image, &palette), 0);
    EXPECT_EQ(ErrorMgr.GetError(), ERR_INVALID);

    ASSERT_EQ(Grafix.SaveImage(Path("good.gif").c_str(), FT_GIF, &picture, 0, 0, 12, 7, &palette), 1);
    ErrorMgr.SetError(ERR_NONE);
    EXPECT_EQ(Grafix.LoadImage(Path("good.gif").c_str(), nullptr, &palette), 0);
    EXPECT_EQ(ErrorMgr.GetError(), ERR_INVALID);
}

TEST(ImageCorpus, SampleFilesOfEachTypeLoad)
{
    fs::path corpus(GFX_CORPUS);
    if (!fs::exists(corpus / "bmp"))
        GTEST_SKIP() << "no sample files";
    struct Case {
        const char *file;
        int type, width, height;
    } cases[] = {
        {"bmp/bmpsuite/g/pal8.bmp", FT_BMP, 127, 64},
        {"bmp/bmpsuite/g/pal4.bmp", FT_BMP, 127, 64},
        {"pcx/zigimg/test-bpp8.pcx", FT_PCX, 27, 27},
        {"pcx/allegro5/mysha.pcx", FT_PCX, 320, 200},
        {"gif/giflib/pic/porsche.gif", FT_GIF, 320, 200},
        {"gif/giflib/pic/treescap-interlaced.gif", FT_GIF, 40, 40},
    };
    for (const Case &c : cases) {
        FILE *fp = std::fopen((corpus / c.file).c_str(), "rb");
        ASSERT_NE(fp, nullptr) << c.file;
        EXPECT_EQ(Grafix.GetImageFileType(fp), c.type) << c.file;
        std::fclose(fp);
        IMAGE image;
        RGBPALETTE palette;
        ASSERT_EQ(Grafix.LoadImage((corpus / c.file).c_str(), &image, &palette), 1) << c.file;
        EXPECT_EQ(image.GetWidth(), c.width) << c.file;
        EXPECT_EQ(image.GetHeight(), c.height) << c.file;
    }
}
