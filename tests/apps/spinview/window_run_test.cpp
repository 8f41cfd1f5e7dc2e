// spinview in a real window: the SDL back end of the emulated PC on a virtual X server,
// keys from the script and from the X server, the window's picture taken with ImageMagick.

#include "tests/support/xserver.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace
{

bool OnPath(const char *tool)
{
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Slurp(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string WM_CLOSE = GFX_BINARY_DIR "/tests/support/wm_close";

// A run of spinview in a window on a virtual X server of its own, until the test ends it.
class WindowRun : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!OnPath("Xvfb") || !OnPath("import") || !OnPath("xdotool"))
            GTEST_SKIP() << "Xvfb, ImageMagick or xdotool is missing";
        dir_ = fs::temp_directory_path() /
               ("spinview-window-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        ASSERT_TRUE(screen_.Ok()) << "Xvfb did not start";
    }
    void TearDown() override
    {
        screen_.Stop();
        if (!HasFailure())
            fs::remove_all(dir_);
    }

    // Standard input is no terminal, so the prompt's key wait passes at once; the script
    // sets the model turning. A run that never ends is stopped rather than left to hang
    // the suite.
    void Start(const std::string &options)
    {
        std::string command = "cd '" GFX_BINARY_DIR "/assets' && env -u PC_SNAPSHOT -u PC_PACE " + screen_.Env() +
                              "PC_VIDEO=sdl PC_SCALE=2 PC_MAX_FRAMES=0 PC_KEYS='X*2 Y*3' timeout 180 '" GFX_BINARY_DIR
                              "/apps/spinview/spinview' " +
                              options + " torus.asc </dev/null 2>'" + (dir_ / "err.txt").string() + "'";
        program_ = popen(command.c_str(), "r");
        ASSERT_NE(program_, nullptr);
    }

    // Waits for the window (640 x 400 on the 800 x 600 screen): the frame's grey background
    // around a model of other colours.
    void ExpectTheModelShown()
    {
        std::string shot = (dir_ / "shot.rgb").string();
        size_t shotSize = 0, background = 0, model = 0;
        xserver::WaitUntil(
            [&] {
                screen_.Run("import -window root -depth 8 rgb:'" + shot + "'");
                std::string pixels = Slurp(shot);
                shotSize = pixels.size();
                background = model = 0;
                for (size_t i = 0; i + 3 <= pixels.size(); i += 3) {
                    unsigned char r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
                    if (r == 130 && g == 130 && b == 130)
                        ++background;
                    else if (r == g && g == b && r != 0)
                        ++model; // grey levels of the palette, but not the X server's black
                }
                return background > 100000 && model > 5000;
            },
            xserver::PATIENCE, std::chrono::milliseconds(100));
        screen_.Run("import -window root '" + (dir_ / "shot.png").string() + "'");
        EXPECT_EQ(shotSize, 800u * 600 * 3);
        EXPECT_GT(background, 100000u);
        EXPECT_GT(model, 5000u);
    }

    // The grey levels of the model on screen: neither the background nor the X server's black.
    std::set<int> ModelGreys()
    {
        std::string shot = (dir_ / "greys.rgb").string();
        screen_.Run("import -window root -depth 8 rgb:'" + shot + "'");
        std::string pixels = Slurp(shot);
        std::set<int> greys;
        for (size_t i = 0; i + 3 <= pixels.size(); i += 3) {
            unsigned char r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
            if (r == g && g == b && r != 0 && r != 130)
                greys.insert(r);
        }
        return greys;
    }

    // Everything the program printed until it ended, and its exit status.
    std::string Finish(int *status)
    {
        std::string out;
        char line[256];
        while (fgets(line, sizeof line, program_))
            out += line;
        *status = pclose(program_);
        program_ = nullptr;
        return out;
    }

    // The rate of the report "It displayed %5.2f frames per second.", or -1.
    static double ReportedRate(const std::string &out)
    {
        size_t at = out.find("It displayed ");
        return at == std::string::npos ? -1 : std::atof(out.c_str() + at + 13);
    }

    fs::path dir_;
    xserver::VirtualScreen screen_;
    FILE *program_ = nullptr;
};

} // namespace

TEST_F(WindowRun, FramesArePacedByTheRefreshAndATapOfEscEndsTheRun)
{
    Start("");
    ExpectTheModelShown();
    // Let the clock run a little, then tap Esc: pressed and released at once, shorter than
    // any frame, and still seen.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    screen_.Run("xdotool search --sync --onlyvisible --name spinview windowfocus --sync key Escape");
    int status = 0;
    std::string out = Finish(&status);
    EXPECT_NE(out.find("\nPress any key to continue and ESC to terminate...\n"), std::string::npos) << out;
    // The window shows at most one frame a refresh (70 Hz); unpaced, the torus runs at
    // thousands a second.
    double rate = ReportedRate(out);
    EXPECT_GT(rate, 5.0) << out;
    EXPECT_LT(rate, 75.0) << out;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Slurp(dir_ / "err.txt");
}

TEST_F(WindowRun, TheCloseBoxEndsTheRunHoweverSoonItIsClicked)
{
    if (!fs::exists(WM_CLOSE))
        GTEST_SKIP() << "wm_close is not built";
    // Once the model spins, and as soon as the window is there: before the program has
    // installed its keyboard handler.
    for (bool early : {false, true}) {
        Start("/vsvga");
        if (!early)
            ExpectTheModelShown();
        // The request a window manager sends when its close box is clicked.
        EXPECT_EQ(std::system((screen_.Env() + "'" + WM_CLOSE + "' spinview").c_str()), 0);
        int status = 0;
        std::string out = Finish(&status);
        EXPECT_NE(out.find(" frames per second.\n"), std::string::npos) << early << out << Slurp(dir_ / "err.txt");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << early << Slurp(dir_ / "err.txt");
    }
}

TEST_F(WindowRun, TwoKeysTypedWithinAFrameAreBothSeen)
{
    Start("");
    ExpectTheModelShown();
    // Solid surfaces, then no shading, pressed and released as fast as xdotool types: the
    // model, smoothly shaded before, ends in one grey.
    EXPECT_GT(ModelGreys().size(), 1u);
    screen_.Run("xdotool search --sync --onlyvisible --name spinview windowfocus --sync key s n");
    size_t greys = 0;
    xserver::WaitUntil([&] { return (greys = ModelGreys().size()) == 1; }, xserver::PATIENCE,
                       std::chrono::milliseconds(100));
    EXPECT_EQ(greys, 1u);
    screen_.Run("xdotool search --onlyvisible --name spinview windowfocus --sync key Escape");
    int status = 0;
    Finish(&status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Slurp(dir_ / "err.txt");
}
