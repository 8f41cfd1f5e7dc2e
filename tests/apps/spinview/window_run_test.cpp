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
#include <string>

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

} // namespace

TEST(WindowRun, TheModelSpinsInAWindowUntilEscIsPressedThere)
{
    if (!OnPath("Xvfb") || !OnPath("import") || !OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb, ImageMagick or xdotool is missing";
    fs::path dir = fs::temp_directory_path() / ("spinview-window-" + std::to_string(getpid()));
    fs::create_directories(dir);
    xserver::VirtualScreen screen;
    ASSERT_TRUE(screen.Ok()) << "Xvfb did not start";
    std::string x = screen.Env();

    // Standard input is no terminal, so the prompt's key wait passes at once; the script
    // sets the model turning, and the Esc comes from the X server. A run that never sees
    // the Esc is stopped rather than left to hang the suite.
    std::string command =
        "cd '" GFX_BINARY_DIR "/assets' && env -u PC_SNAPSHOT " + x +
        "PC_VIDEO=sdl PC_SCALE=2 PC_MAX_FRAMES=0 PC_KEYS='X*2 Y*3' timeout 180 '" GFX_BINARY_DIR
        "/apps/spinview/spinview' torus.asc </dev/null 2>'" +
        (dir / "err.txt").string() + "'";
    FILE *program = popen(command.c_str(), "r");
    ASSERT_NE(program, nullptr);

    // The window: 640 x 400 on the 800 x 600 screen, the frame's grey background around a
    // model of other colours.
    std::string shot = (dir / "shot.rgb").string();
    size_t shotSize = 0, background = 0, model = 0;
    xserver::WaitUntil(
        [&] {
            screen.Run("import -window root -depth 8 rgb:'" + shot + "'");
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
    screen.Run("import -window root '" + (dir / "shot.png").string() + "'");
    EXPECT_EQ(shotSize, 800u * 600 * 3);
    EXPECT_GT(background, 100000u);
    EXPECT_GT(model, 5000u);

    // The program polls the key table once a frame, so a tap shorter than a frame can pass
    // unseen (a slow sanitizer build under load draws a frame in a tenth of a second or more):
    // hold Esc down until the program has gone, then let it go.
    screen.Run("xdotool search --sync --onlyvisible --name spinview windowfocus --sync keydown Escape");
    std::string out;
    char line[256];
    while (fgets(line, sizeof line, program))
        out += line;
    int status = pclose(program);
    screen.Run("xdotool keyup Escape");
    screen.Stop();
    EXPECT_NE(out.find("\nPress any key to continue and ESC to terminate...\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" frames per second.\n"), std::string::npos) << out << Slurp(dir / "err.txt");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Slurp(dir / "err.txt");
    if (!HasFailure())
        fs::remove_all(dir);
}
