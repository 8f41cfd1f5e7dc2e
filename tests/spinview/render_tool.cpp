// gfxtool render against the viewer: the state a key script leaves spinview in, given to
// gfxtool as options, gives the same frame, pixel index for pixel index.

#include "grafix/grafix.h"
#include "graphics/image.h"

#include <gtest/gtest.h>
#include <zlib.h>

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

uint32_t Get32(const unsigned char *p)
{
    return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// The pixel indices of an 8-bit palette PNG, as the emulated PC's snapshots are written.
Indexed ReadPngIndices(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> png{std::istreambuf_iterator<char>(in), {}};
    Indexed picture;
    std::vector<unsigned char> packed;
    size_t at = 8;
    bool paletted = false;
    while (at + 12 <= png.size()) {
        uint32_t length = Get32(&png[at]);
        std::string type(png.begin() + at + 4, png.begin() + at + 8);
        if (at + 12 + length > png.size())
            break;
        const unsigned char *data = &png[at + 8];
        if (type == "IHDR" && length >= 13) {
            picture.width = int(Get32(data));
            picture.height = int(Get32(data + 4));
            paletted = data[8] == 8 && data[9] == 3 && data[12] == 0;
        } else if (type == "IDAT") {
            packed.insert(packed.end(), data, data + length);
        }
        at += 12 + length;
    }
    if (!paletted || picture.width <= 0 || picture.height <= 0)
        return {};
    size_t stride = size_t(picture.width) + 1;
    std::vector<unsigned char> rows(stride * picture.height);
    uLongf size = rows.size();
    if (uncompress(rows.data(), &size, packed.data(), packed.size()) != Z_OK || size != rows.size())
        return {};
    picture.index.resize(size_t(picture.width) * picture.height);
    for (int y = 0; y < picture.height; y++) {
        const unsigned char *row = &rows[y * stride];
        unsigned char *out = &picture.index[size_t(y) * picture.width];
        const unsigned char *up = y ? out - picture.width : nullptr;
        for (int x = 0; x < picture.width; x++) {
            int a = x ? out[x - 1] : 0, b = up ? up[x] : 0, c = x && up ? up[x - 1] : 0;
            int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            int predict[5] = {0, a, b, (a + b) / 2, pa <= pb && pa <= pc ? a : pb <= pc ? b : c};
            if (row[0] > 4)
                return {};
            out[x] = static_cast<unsigned char>(row[1 + x] + predict[row[0]]);
        }
    }
    return picture;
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
    const struct {
        const char *model, *options, *keys, *render;
    } cases[] = {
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
