// Whole runs of a program on the emulated PC: headless with a key script, and one in a real
// window under a virtual X server.

#include "system/dos/scancodes.h"
#include "tests/support/xserver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

struct Result {
    int status = -1;
    std::string out, err;
};

std::string Slurp(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Runs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("pcruns-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the probe headless with the given environment settings and standard input.
    Result Probe(const std::string &mode, const std::string &env, const std::string &input = "/dev/null")
    {
        std::string command = "cd '" + dir_.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u PC_KEYS " +
                              "-u PC_SNAPSHOT -u PC_MAX_FRAMES PC_VIDEO=headless " + env + " '" + PCPROBE +
                              "' " + mode + " <" + input + " >out.txt 2>err.txt";
        Result r;
        int raw = std::system(command.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = Slurp(dir_ / "out.txt");
        r.err = Slurp(dir_ / "err.txt");
        return r;
    }

    fs::path dir_;
};

bool OnPath(const char *tool)
{
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// The picture as ImageMagick reads it: 8-bit RGB, rows top down; empty when it cannot.
std::string RgbOf(const fs::path &png)
{
    std::string command = "convert '" + png.string() + "' -depth 8 rgb:- 2>/dev/null";
    std::string bytes;
    if (FILE *p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            bytes.append(buffer, n);
        pclose(p);
    }
    return bytes;
}

std::string Pixel(const std::string &rgb, int width, int x, int y)
{
    size_t at = (size_t(y) * width + x) * 3;
    if (at + 3 > rgb.size())
        return "outside";
    return std::to_string(uint8_t(rgb[at])) + "," + std::to_string(uint8_t(rgb[at + 1])) + "," +
           std::to_string(uint8_t(rgb[at + 2]));
}

} // namespace

TEST_F(Runs, AKeyScriptMeetsTheSameFramesEveryTime)
{
    std::string env = "PC_KEYS='~2 LSHIFT+X*3 UP ~1 KP_PLUS*2 ESC' PC_SNAPSHOT=shot.png";
    Result first = Probe("frames", env);
    ASSERT_EQ(first.status, 0) << first.err;
    std::string firstShot = Slurp(dir_ / "shot.png");
    Result second = Probe("frames", env);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(firstShot, Slurp(dir_ / "shot.png"));

    // Steps follow each other: Shift and X down for frames 2 to 4, the grey Up for frame 5
    // (as its keypad twin), nothing for frame 6, keypad plus for 7 and 8, then Esc.
    EXPECT_EQ(first.out, "frame 0:\n"
                         "frame 1:\n"
                         "frame 2: 2a 2d\n"
                         "frame 3: 2a 2d\n"
                         "frame 4: 2a 2d\n"
                         "frame 5: 48\n"
                         "frame 6:\n"
                         "frame 7: 4e\n"
                         "frame 8: 4e\n"
                         "frame 9: 01\n");
    EXPECT_EQ(first.err, "");
}

TEST_F(Runs, TheSnapshotIsThePictureOnScreenWhenGraphicsModeEnds)
{
    Result r = Probe("frames", "PC_KEYS='~3 A*2 ESC' PC_SNAPSHOT=shot.png");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(fs::exists(dir_ / "shot.png"));
    // The last frame drawn is frame 4 with A (0x1E) down: background 4, row 0x1E in colour 0x1E,
    // in the default colours (4 a dark red, 0x1E a light grey).
    if (!OnPath("convert"))
        GTEST_SKIP() << "ImageMagick is missing";
    std::string rgb = RgbOf(dir_ / "shot.png");
    ASSERT_EQ(rgb.size(), 320u * 200 * 3);
    EXPECT_EQ(Pixel(rgb, 320, 10, 5), "170,0,0");
    EXPECT_EQ(Pixel(rgb, 320, 319, KEY_A), "235,235,235");
}

TEST_F(Runs, ARunThatWouldGoOnIsStopped)
{
    Result r = Probe("forever", "PC_MAX_FRAMES=25");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("25 frames"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("PC_MAX_FRAMES"), std::string::npos) << r.err;

    // Headless, a run stops by itself even when nobody set a limit.
    Result unlimited = Probe("forever", "");
    EXPECT_NE(unlimited.status, 0);
    EXPECT_NE(unlimited.err.find("PC_MAX_FRAMES"), std::string::npos) << unlimited.err;
}

TEST_F(Runs, ABadKeyScriptIsReported)
{
    for (const char *script : {"NOKEY", "A*0", "~x", "A+", "SHIFT"}) {
        Result r = Probe("frames", std::string("PC_KEYS='") + script + "'");
        EXPECT_NE(r.status, 0) << script;
        EXPECT_NE(r.err.find("PC_KEYS"), std::string::npos) << script << ": " << r.err;
        EXPECT_EQ(r.out, "") << script;
    }
}

TEST_F(Runs, TheConsoleReadTakesScriptKeysThenInputAndNeverWaitsAtItsEnd)
{
    // The script's first step reaches the BIOS before the program runs; then standard input.
    std::ofstream(dir_ / "in.txt") << "q";
    Result r = Probe("getch", "PC_KEYS='ENTER'", (dir_ / "in.txt").string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "13 113\n");

    Result empty = Probe("getch", "");
    EXPECT_EQ(empty.status, 0) << empty.err;
    EXPECT_EQ(empty.out, "-1 -1\n");
}

// ---- The window back end under a virtual X server

TEST_F(Runs, TheWindowShowsTheFrameBufferAndSendsKeys)
{
    if (!OnPath("Xvfb") || !OnPath("import") || !OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb, ImageMagick or xdotool is missing";
    xserver::VirtualScreen screen;
    ASSERT_TRUE(screen.Ok()) << "Xvfb did not start";
    std::string x = screen.Env();

#ifdef __SANITIZE_THREAD__
    // The GL drivers' own threads race among themselves; SDL's software renderer has none.
    x += "SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 ";
#endif
    std::string command = "cd '" + dir_.string() + "' && env -u PC_KEYS -u PC_SNAPSHOT " + x +
                          "PC_VIDEO=sdl PC_SCALE=2 PC_MAX_FRAMES=0 '" + PCPROBE +
                          "' window </dev/null 2>err.txt";
    FILE *probe = popen(command.c_str(), "r");
    ASSERT_NE(probe, nullptr);
    std::vector<std::string> lines;
    char line[256];
    while (fgets(line, sizeof line, probe)) {
        lines.emplace_back(line);
        if (lines.back() == "ready\n")
            break;
    }
    ASSERT_FALSE(lines.empty() || lines.back() != "ready\n") << Slurp(dir_ / "err.txt");

    // The picture: four bands of 640 x 100 pixels at twice the mode's size, once the window is up.
    std::string shot = (dir_ / "shot.rgb").string();
    const unsigned char bands[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    size_t count[4] = {};
    size_t shotSize = 0;
    xserver::WaitUntil(
        [&] {
            screen.Run("import -window root -depth 8 rgb:'" + shot + "'");
            std::string pixels = Slurp(shot);
            shotSize = pixels.size();
            bool all = true;
            for (int band = 0; band < 4; ++band) {
                count[band] = 0;
                for (size_t i = 0; i + 3 <= pixels.size(); i += 3)
                    if (std::equal(bands[band], bands[band] + 3,
                                   reinterpret_cast<const unsigned char *>(&pixels[i])))
                        ++count[band];
                all = all && count[band] == 640u * 100;
            }
            return all;
        },
        xserver::PATIENCE, std::chrono::milliseconds(100));
    EXPECT_EQ(shotSize, 800u * 600 * 3);
    for (int band = 0; band < 4; ++band)
        EXPECT_EQ(count[band], 640u * 100) << "band " << band;

    // Host keys become set-1 codes; the grey arrow with its prefix.
    screen.Run("xdotool search --sync --onlyvisible --name pcprobe windowfocus --sync key Up Escape");
    std::string rest;
    while (fgets(line, sizeof line, probe))
        rest += line;
    int status = pclose(probe);
    screen.Stop();
    EXPECT_EQ(rest, "key e0\nkey 48\nkey e0\nkey c8\nkey 01\nkey 81\n");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Slurp(dir_ / "err.txt");
}
