#pragma once
// Runs of spinwin as a person uses it, on the headless Win32 subset, and the frames the
// engine draws for the same state through gfxtool render.

#include "mainframe.h"
#include "pictures.h"
#include "tests/support/shell.h"

#include "grafix/grafix.h"
#include "graphics/image.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

inline const std::string SPINWIN = GFX_BINARY_DIR "/apps/spinwin/spinwin";
inline const std::string GFXTOOL = GFX_BINARY_DIR "/tools/gfxtool/gfxtool";
inline const std::string ASSETS = GFX_BINARY_DIR "/assets";

using testshell::Quote;

inline std::string Slurp(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline int Shell(const std::string &command)
{
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A folder of its own per test: SHADE.TBL where the program starts, the model with its
// texture in the subfolder models/.
struct WORKDIR {
    fs::path dir;
    WORKDIR()
    {
        dir = fs::temp_directory_path() / ("spinwin-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "models");
        fs::copy_file(ASSETS + "/SHADE.TBL", dir / "SHADE.TBL");
        for (const char *name : {"torus.asc", "texture.pcx"})
            fs::copy_file(ASSETS + "/" + name, dir / "models" / name);
    }
    ~WORKDIR()
    {
        if (!::testing::Test::HasFailure())
            fs::remove_all(dir);
    }
    std::string operator/(const std::string &name) const { return (dir / name).string(); }
};

struct RUN {
    int status;
    std::string err;
};

// spinwin in dir with the script; its standard error holds the subset's notes of every
// dialog and message box.
// prefix goes before the program (another user, say).
inline RUN RunSpinwin(const WORKDIR &work, const std::string &script, const std::string &prefix = "")
{
    std::string err = work / "stderr.txt";
    int status =
        Shell("cd " + Quote(work.dir.string()) +
              " && env -u DISPLAY -u WAYLAND_DISPLAY WIN_VIDEO=headless WIN_SCRIPT=" + Quote(script) + " " +
              prefix + Quote(SPINWIN) + " </dev/null >/dev/null 2>" + Quote(err));
    return {status, Slurp(err)};
}

// What the viewer's engine draws for a state: one frame of a width x height screen.
struct VIEW {
    int width = 640, height = 468;
    const char *shade = "gouraud";
    const char *surface = "texture";
    int ax = 0, ay = 0, az = 0;
    int camera = 0;
};

inline std::vector<int> ReferenceFrame(const VIEW &v, const std::string &model = "torus.asc")
{
    std::string out =
        (fs::temp_directory_path() / ("spinwin-frame-" + std::to_string(getpid()) + ".pcx")).string();
    std::ostringstream command;
    command << "cd " << Quote(ASSETS) << " && " << Quote(GFXTOOL) << " render --width " << v.width
            << " --height " << v.height << " --shade " << v.shade << " --surface " << v.surface
            << " --angles " << v.ax << "," << v.ay << "," << v.az << " --camera " << v.camera << " " << model
            << " " << Quote(out);
    std::vector<int> indices;
    if (Shell(command.str()) != 0)
        return indices;
    IMAGE image;
    if (Grafix.LoadImage(out.c_str(), &image, nullptr) && image.GetBitSize() == 8)
        for (int y = 0; y < image.GetHeight(); y++) {
            const unsigned char *row = image.SetOffset(0, y);
            indices.insert(indices.end(), row, row + image.GetWidth());
        }
    fs::remove(out);
    return indices;
}

// The snapshot's client window (below the toolbar) shows the frame the engine draws for a
// screen of its own size: width x (height - BAR_HEIGHT), v giving the frame window's client
// area.
inline ::testing::AssertionResult ShowsFrame(const std::string &snapshot, const VIEW &v)
{
    PICTURE shot = ReadPng(snapshot);
    if (shot.width != v.width || shot.height != v.height)
        return ::testing::AssertionFailure() << snapshot << " is " << shot.width << " x " << shot.height
                                             << ", not " << v.width << " x " << v.height;
    VIEW below = v;
    below.height = v.height - BAR_HEIGHT;
    std::vector<int> frame = ReferenceFrame(below);
    if (frame.size() != size_t(below.width) * below.height)
        return ::testing::AssertionFailure() << "gfxtool drew no frame";
    std::vector<int> shown = GreyIndices(shot, BAR_HEIGHT, below.height);
    size_t differ = 0, first = 0, drawn = 0;
    for (size_t i = 0; i < shown.size(); i++) {
        drawn += frame[i] != 128;
        if (shown[i] != frame[i] && differ++ == 0)
            first = i;
    }
    if (differ)
        return ::testing::AssertionFailure()
               << snapshot << ": " << differ << " pixels differ, the first at (" << first % v.width << ", "
               << first / v.width + BAR_HEIGHT << "): " << shown[first] << " instead of " << frame[first];
    if (drawn < 500)
        return ::testing::AssertionFailure() << snapshot << ": the model is hardly in view";
    return ::testing::AssertionSuccess();
}
