// spinview end to end on the headless emulated PC: scripted keys, the printed messages and
// exit status, and the snapshot of the last frame read back with ImageMagick.

#include "tests/support/shell.h"
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

const std::string SPINVIEW = GFX_BINARY_DIR "/apps/spinview/spinview";
const std::string ASSETS = GFX_BINARY_DIR "/assets";

const std::string CREDIT = "\n3D Demo Program \n        spin3d team\n";
const std::string PROMPT = "\nPress any key to continue and ESC to terminate...\n";
// The grey-scale palette's index 128, the background of every frame, as the DAC shows it.
const int BACKGROUND = 130;

using testshell::Outcome;
using testshell::Quote;

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> grey; // top row first

    int At(int x, int y) const { return grey[size_t(y) * width + x]; }
    // Pixels that are not the background.
    int Drawn() const
    {
        int n = 0;
        for (unsigned char g : grey)
            n += g != BACKGROUND;
        return n;
    }
    // Columns of the leftmost and rightmost drawn pixel, -1 when nothing is drawn.
    std::pair<int, int> DrawnColumns() const
    {
        int lo = -1, hi = -1;
        for (int x = 0; x < width; x++)
            for (int y = 0; y < height; y++)
                if (At(x, y) != BACKGROUND) {
                    if (lo < 0)
                        lo = x;
                    hi = x;
                    break;
                }
        return {lo, hi};
    }
};

Picture ReadPicture(const std::string &file)
{
    Picture p;
    Outcome size = testshell::Run("identify -format '%w %h' " + Quote(file) + " 2>/dev/null");
    std::istringstream(size.out) >> p.width >> p.height;
    Outcome pixels = testshell::Run("convert " + Quote(file) + " -depth 8 gray:- 2>/dev/null");
    p.grey.assign(pixels.out.begin(), pixels.out.end());
    if (p.grey.size() != size_t(p.width) * p.height)
        p = Picture{};
    return p;
}

class RenderLoop : public testing::Test
{
protected:
    void SetUp() override
    {
        if (testshell::Run("command -v convert >/dev/null && command -v identify >/dev/null").status != 0)
            GTEST_SKIP() << "ImageMagick is missing";
        dir_ = fs::temp_directory_path() / ("spinview-" + std::to_string(getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // spinview run from the data directory with a key script (and further settings of the
    // emulated PC); the snapshot goes to shot.png.
    Outcome Spinview(const std::string &keys, const std::vector<std::string> &args,
                     const std::string &env = "")
    {
        std::string command =
            "cd " + Quote(ASSETS) +
            " && env -u DISPLAY -u WAYLAND_DISPLAY PC_VIDEO=headless PC_KEYS=" + Quote(keys) +
            " PC_SNAPSHOT=" + Quote(Shot()) + " " + env + " " + Quote(SPINVIEW);
        for (const std::string &a : args)
            command += " " + Quote(a);
        return testshell::Run(command + " </dev/null 2>" + Quote((dir_ / "stderr.txt").string()));
    }
    std::string Shot() const { return (dir_ / "shot.png").string(); }
    std::string Stderr() const { return Slurp(dir_ / "stderr.txt"); }
    static std::string Slurp(const fs::path &file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir_;
};

const std::regex REPORT("It displayed [ 0-9]{2,}\\.[0-9]{2} frames per second\\.\n");

} // namespace

TEST_F(RenderLoop, SpinsTheModelUntilEscAndReportsTheFrameRate)
{
    Outcome run = Spinview("SPACE ~2 X*2 Y*3 ~20 ESC", {"sphere.asc"});
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.out.substr(0, CREDIT.size() + PROMPT.size()), CREDIT + PROMPT);
    EXPECT_TRUE(std::regex_match(run.out.substr(CREDIT.size() + PROMPT.size()), REPORT)) << run.out;

    Picture shot = ReadPicture(Shot());
    ASSERT_EQ(shot.width, 320);
    ASSERT_EQ(shot.height, 200);
    EXPECT_EQ(shot.At(0, 0), BACKGROUND);
    EXPECT_NE(shot.At(160, 100), BACKGROUND);
    EXPECT_GT(shot.Drawn(), 320 * 200 / 8); // a globe about 120 pixels across
    // Lit from the front left: the left half of the globe is the brighter one.
    double sum[2] = {0, 0}, count[2] = {0, 0};
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            if (shot.At(x, y) != BACKGROUND) {
                sum[x >= 160] += shot.At(x, y);
                count[x >= 160]++;
            }
    ASSERT_GT(count[0], 0);
    ASSERT_GT(count[1], 0);
    EXPECT_GT(sum[0] / count[0], 1.3 * sum[1] / count[1]);
}

TEST_F(RenderLoop, AModelThatCannotBeLoadedEndsTheProgramWithItsReason)
{
    auto write = [&](const char *name, const std::string &text) {
        std::ofstream((dir_ / name).string(), std::ios::binary) << text;
        return (dir_ / name).string();
    };
    const std::string header = "Named object: \"x\"\nTri-mesh, Vertices: 3     Faces: 1\nVertex list:\n"
                               "Vertex 0:  X:0 Y:0 Z:0\nVertex 1:  X:1 Y:0 Z:0\nVertex 2:  X:0 Y:1 Z:0\n";
    const std::string empty = write("empty.asc", ""), obj = write("points.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n"),
                      noFaces = write("nofaces.asc", header),
                      badCorner = write("corner.asc", header + "Face list:\nFace 0:    A:0 B:1 C:7\n"),
                      folder = dir_.string() + "/";
    const struct {
        std::vector<std::string> args;
        // The file as printed; the line on stderr after it, or its start where the words are
        // another reader's (ending without a new line).
        std::string name, reason;
    } cases[] = {
        {{"nosuch.asc"}, "nosuch.asc", "spinview: nosuch.asc: No such file or directory\n"},
        {{"/z300"}, "", "spinview: no model file was named\n"}, // options but no file name
        {{folder}, folder, "spinview: " + folder + ": is a directory\n"},
        {{empty}, empty, "spinview: " + empty + ": holds no triangles: no 3D Studio ASCII object in it (no \"Vertices:\")\n"},
        {{"texture.pcx"}, "texture.pcx", "spinview: texture.pcx: "}, // no model format
        {{obj}, obj, "spinview: " + obj + ": "},                     // points only
        {{noFaces}, noFaces, "spinview: " + noFaces + ": holds no triangles: no \"Face list:\" after line 2\n"},
        {{badCorner}, badCorner, "spinview: " + badCorner + ": holds no triangles: line 8: face 0 names point 7 of 3 points\n"},
    };
    for (const auto &c : cases) {
        Outcome run = Spinview("SPACE ESC", c.args);
        EXPECT_EQ(run.out, CREDIT + "Can not initialize with " + c.name + ".\n");
        EXPECT_EQ(run.status, 255);
        std::string err = Stderr();
        if (c.reason.back() == '\n')
            EXPECT_EQ(err, c.reason);
        else
            EXPECT_TRUE(err.rfind(c.reason, 0) == 0 && err.size() > c.reason.size() + 1 &&
                        err.find('\n') == err.size() - 1)
                << err;
        EXPECT_FALSE(fs::exists(Shot())); // the display was never touched
    }
}

TEST_F(RenderLoop, PacedFramesArePictureForPictureTheUnpacedOnes)
{
    const std::string keys = "SPACE ~2 X*2 Y*3 ~5 F ~3 W ~3 ESC";
    Outcome unpaced = Spinview(keys, {"torus.asc"}, "PC_PACE=off");
    ASSERT_EQ(unpaced.status, 0);
    std::string first = Slurp(Shot());
    fs::remove(Shot());
    Outcome paced = Spinview(keys, {"torus.asc"}, "PC_PACE=refresh");
    ASSERT_EQ(paced.status, 0);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(Slurp(Shot()), first);
}

TEST_F(RenderLoop, AtDistanceZeroNothingShowsUntilTheCameraBacksOff)
{
    Outcome still = Spinview("SPACE ~3 ESC", {"/d0", "sphere.asc"});
    EXPECT_EQ(still.status, 0);
    EXPECT_EQ(ReadPicture(Shot()).Drawn(), 0);

    // 20 steps back put the camera 200 behind the sphere's centre; on the way the surface
    // crosses the near plane and is cut there.
    Outcome backed = Spinview("SPACE DOWN*20 ~2 ESC", {"/d0", "sphere.asc"});
    EXPECT_EQ(backed.status, 0);
    Picture shot = ReadPicture(Shot());
    EXPECT_GT(shot.Drawn(), 320 * 200 / 2);
    EXPECT_NE(shot.At(160, 100), BACKGROUND);
}

TEST_F(RenderLoop, EscOnTheFirstFrameReportsNoRateWhenNoTickPassed)
{
    // With the clock held still no tick falls between the loop's two readings, however long
    // the frame takes on a busy machine.
    Outcome run = Spinview("SPACE ESC", {"cube.asc"}, "PC_CLOCK=stopped");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.substr(std::min(run.out.size(), CREDIT.size() + PROMPT.size())),
              "It displayed  0.00 frames per second.\n");
}

TEST_F(RenderLoop, SvgaUses640x400AndDoublesTheZoom)
{
    Spinview("SPACE ~2 Y*4 ~5 ESC", {"cube.asc"});
    Picture vga = ReadPicture(Shot());
    Spinview("SPACE ~2 Y*4 ~5 ESC", {"/vsvga", "cube.asc"});
    Picture svga = ReadPicture(Shot());
    ASSERT_EQ(vga.width, 320);
    ASSERT_EQ(svga.width, 640);
    ASSERT_EQ(svga.height, 400);
    // The same view at twice the size: the model spans twice the columns.
    auto [vgaLeft, vgaRight] = vga.DrawnColumns();
    auto [svgaLeft, svgaRight] = svga.DrawnColumns();
    ASSERT_GT(vgaRight - vgaLeft, 50);
    EXPECT_NEAR(svgaLeft, 2 * vgaLeft, 2);
    EXPECT_NEAR(svgaRight, 2 * vgaRight + 1, 2);
}

TEST_F(RenderLoop, KeypadMinusEightTimesZoomsTheModelDownToAPoint)
{
    Spinview("SPACE ~2 ESC", {"torus.asc"});
    Picture full = ReadPicture(Shot());
    Spinview("SPACE KP_MINUS*7 ~2 ESC", {"torus.asc"});
    Picture small = ReadPicture(Shot());
    Spinview("SPACE KP_MINUS*8 ~2 ESC", {"torus.asc"});
    Picture point = ReadPicture(Shot());
    // Zoom 25: an eighth of the size; zoom 0: every corner on the centre pixel.
    auto [fullLeft, fullRight] = full.DrawnColumns();
    auto [left, right] = small.DrawnColumns();
    EXPECT_NEAR(right - left, (fullRight - fullLeft) / 8.0, 2);
    EXPECT_LE(point.Drawn(), 1);
}

TEST_F(RenderLoop, EveryMethodDrawsItsOwnPicture)
{
    const struct {
        const char *keys;
        const char *name;
    } methods[] = {{"W", "wireframe"}, {"S N", "solid"},        {"S F", "flat"},           {"S G", "gouraud"},
                   {"T N", "texture"}, {"T F", "flat texture"}, {"T G", "gouraud texture"}};
    std::vector<std::vector<unsigned char>> pictures;
    for (const auto &m : methods) {
        std::string keys = std::string("SPACE ~2 X*2 Y*3 ~10 ") + m.keys + " ~2 ESC";
        Outcome run = Spinview(keys, {"teapot.asc"});
        EXPECT_EQ(run.status, 0) << m.name;
        Picture shot = ReadPicture(Shot());
        ASSERT_EQ(shot.width, 320) << m.name;
        EXPECT_GT(shot.Drawn(), 2000) << m.name;
        for (size_t k = 0; k < pictures.size(); k++)
            EXPECT_NE(shot.grey, pictures[k]) << m.name << " vs " << methods[k].name;
        pictures.push_back(shot.grey);
    }
}

TEST_F(RenderLoop, TheDemoRunsHeadlessThroughEveryMethodAndNamesItsSnapshot)
{
    Outcome run =
        testshell::Run("env -u DISPLAY -u WAYLAND_DISPLAY GFX_BUILD_DIR=" + Quote(GFX_BINARY_DIR) + " " +
              Quote(GFX_SOURCE_DIR "/scripts/demo.sh") + " " + Quote(GFX_BINARY_DIR "/demo/cube.asc") + " 2>&1");
    EXPECT_EQ(run.status, 0) << run.out;
    std::smatch found;
    ASSERT_TRUE(std::regex_search(run.out, found,
                                  std::regex("It displayed [ 0-9.]+ frames per second\\.\n"
                                             "Snapshot of the last frame: (.*)\n$")))
        << run.out;
    Picture shot = ReadPicture(found[1]);
    EXPECT_EQ(shot.width, 320);
    EXPECT_GT(shot.Drawn(), 3000);
}
