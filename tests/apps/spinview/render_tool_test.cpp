// gfxtool render against the viewer: the state a key script leaves spinview in, given to
// gfxtool as options, gives the same frame, pixel index for pixel index.

#include "grafix/grafix.h"
#include "graphics/image.h"
#include "imagefiles/pngfile.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

struct Indexed {
    int width = 0, height = 0;
    std::vector<unsigned char> index;
};

// The pixel indices of an 8-bit palette PNG, as the emulated PC's snapshots are written.
Indexed ReadPngIndices(const fs::path &file)
{
    PNGPICTURE png;
    if (!ReadPngFile(file.c_str(), &png, nullptr) || png.kind != PNGPICTURE::PNG_PALETTE)
        return {};
    return {png.width, png.height, png.pixels};
}

Indexed ReadWithLibrary(const fs::path &file)
{
    IMAGE image;
    Indexed picture;
    if (!Grafix.LoadImage(file.c_str(), &image, nullptr) || image.GetBitSize() != 8)
        return picture;
    picture.width = image.GetWidth();
    picture.height = image.GetHeight();
    for (int y = 0; y < picture.height; y++) {
        const unsigned char *row = image.SetOffset(0, y);
        picture.index.insert(picture.index.end(), row, row + picture.width);
    }
    return picture;
}

int Shell(const std::string &command)
{
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(RenderTool, GivesTheFrameTheViewerShowsForTheSameState)
{
    fs::path dir = fs::temp_directory_path() / ("spinview-render-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The keys a frame after the loop has begun: the speeds grow by one per frame held and
    // each frame turns by the speed of the frame before, so X*2 then 14 frames give
    // 1 + 14 x 2 = 29 degrees.
    // A model of another format goes through the importer in both, named from the data
    // directory (spinview takes a name that starts with / for an option).
    const std::string house =
        fs::relative(GFX_SOURCE_DIR "/assets/models/house.obj", GFX_BINARY_DIR "/assets").string();
    const struct {
        const char *model, *options, *keys, *render;
    } cases[] = {
        {house.c_str(), "/z150", "SPACE ~3 Y*1 KP_MINUS N ~5 ESC", "--zoom 125 --angles 0,7,0 --shade none"},
        {"teapot.asc", "", "SPACE ~3 X*2 Y*3 KP_PLUS*2 F ~8 ESC", "--angles 29,36,0 --zoom 250 --shade flat"},
        {"torus.asc", "/vsvga", "SPACE ~3 Z*3 S ~6 ESC",
         "--width 640 --height 400 --zoom 400 --angles 0,0,24 --surface solid"},
        // Moved 40 towards the ring, the eye sees its near side cut by the near plane.
        {"torus.asc", "/d100", "SPACE ~3 UP*4 ~4 ESC", "--distance 100 --camera 40"},
        {"torus.asc", "/d80", "SPACE ~3 UP*2 DOWN W ~4 ESC", "--distance 80 --camera 10 --surface wire"},
        {"cube.asc", "/z150", "SPACE ~3 Y*1 KP_MINUS N ~5 ESC", "--zoom 125 --angles 0,7,0 --shade none"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        fs::path shot = dir / "shot.png", frame = dir / "frame.pcx";
        fs::remove(shot);
        std::string assets = "cd '" GFX_BINARY_DIR "/assets' && ";
        ASSERT_EQ(Shell(assets + "env -u DISPLAY PC_VIDEO=headless PC_KEYS='" + c.keys + "' PC_SNAPSHOT='" +
                        shot.string() + "' '" GFX_BINARY_DIR "/apps/spinview/spinview' " + c.options + " " +
                        c.model + " </dev/null >/dev/null"),
                  0);
        ASSERT_EQ(Shell(assets + "'" GFX_BINARY_DIR "/tools/gfxtool/gfxtool' render " + c.render + " " +
                        c.model + " '" + frame.string() + "'"),
                  0);
        Indexed viewer = ReadPngIndices(shot), tool = ReadWithLibrary(frame);
        ASSERT_GT(viewer.width, 0);
        ASSERT_EQ(viewer.width, tool.width);
        ASSERT_EQ(viewer.height, tool.height);
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < viewer.index.size(); i++)
            if (viewer.index[i] != tool.index[i] && differ++ == 0)
                first = i;
        EXPECT_EQ(differ, 0u) << "first at (" << first % viewer.width << ", " << first / viewer.width
                              << "): viewer " << int(viewer.index[first]) << ", gfxtool "
                              << int(tool.index[first]);
        size_t drawn = 0;
        for (unsigned char i : tool.index)
            drawn += i != 128;
        EXPECT_GT(drawn, 1000u);
    }
    fs::remove_all(dir);
}
