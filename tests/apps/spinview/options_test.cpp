// The option scan, driven through the argument store as main drives it.

#include "spinview.h"

#include "system/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct Options {
    int32_t zoom;
    double distance;
    int32_t mode;
    int32_t scale;
    int32_t help;
    std::string file;
};

Options Scan(std::vector<std::string> args)
{
    ZoomFactor = 200;
    ObjectDistance = 500.0;
    DisplayMode = 1;
    ZoomScale = 1;
    HelpRequested = 0;
    ObjectFileName[0] = '\0';

    args.insert(args.begin(), "spinview");
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    INPUT::ProcessArgs(static_cast<int>(argv.size()), argv.data());
    ProcessArgs();
    return {ZoomFactor, ObjectDistance, DisplayMode, ZoomScale, HelpRequested, ObjectFileName};
}

} // namespace

TEST(Options, EachOptionAndItsValue)
{
    const double D = 500.0; // the default distance
    struct Case {
        std::vector<std::string> args;
        Options expected; // zoom, distance, mode, scale, help, file
    } cases[] = {
        {{"model.asc"}, {200, D, 1, 1, 0, "model.asc"}},
        {{"/vsvga", "m.asc"}, {200, D, 2, 2, 0, "m.asc"}},
        {{"/VSvGa"}, {200, D, 2, 2, 0, ""}},
        {{"/v"}, {200, D, 1, 1, 0, ""}},
        {{"/vga"}, {200, D, 1, 1, 0, ""}},
        {{"/vSVGAX"}, {200, D, 1, 1, 0, ""}},
        {{"/z0"}, {0, D, 1, 1, 0, ""}},
        {{"/Z300"}, {300, D, 1, 1, 0, ""}},
        {{"/z300"}, {300, D, 1, 1, 0, ""}},
        {{"/z-40abc"}, {-40, D, 1, 1, 0, ""}},
        {{"/zabc"}, {0, D, 1, 1, 0, ""}},
        {{"/z99999999999"}, {2147483647, D, 1, 1, 0, ""}}, // held to 32 bits
        {{"/z-99999999999"}, {-2147483647 - 1, D, 1, 1, 0, ""}},
        {{"/d"}, {200, 0.0, 1, 1, 0, ""}},
        {{"/d800"}, {200, 800.0, 1, 1, 0, ""}},
        {{"/D-12.5e1"}, {200, -125.0, 1, 1, 0, ""}},
        {{"/h"}, {200, D, 1, 1, 1, ""}},
        {{"/H", "model.asc"}, {200, D, 1, 1, 1, "model.asc"}},
        {{"/x", "/", "/q7"}, {200, D, 1, 1, 0, ""}},
        {{"first.asc", "second.asc"}, {200, D, 1, 1, 0, "second.asc"}},
        {{"/z100", "a.asc", "/d50", "/z150", "/vsvga"}, {150, 50.0, 2, 2, 0, "a.asc"}},
        {{std::string(200, 'n')}, {200, D, 1, 1, 0, std::string(200, 'n')}},
        {{std::string(INPUT::ARG_BUFFER_SIZE + 10, 'n')},
         {200, D, 1, 1, 0, std::string(INPUT::ARG_BUFFER_SIZE - 1, 'n')}}, // cut to the buffer
        // An absolute path is a file name: it holds a second '/', or names an existing file.
        {{"/home/me/cube.asc"}, {200, D, 1, 1, 0, "/home/me/cube.asc"}},
        {{"/z300", "/no/such/dir/"}, {300, D, 1, 1, 0, "/no/such/dir/"}},
        {{GFX_BINARY_DIR "/assets/cube.asc", "/d9"}, {200, 9.0, 1, 1, 0, GFX_BINARY_DIR "/assets/cube.asc"}},
        {{"/tmp"}, {200, D, 1, 1, 0, ""}}, // a folder is no file: the unknown option t
        {{"--help"}, {200, D, 1, 1, 1, ""}},
        {{"a.asc", "-h"}, {200, D, 1, 1, 1, "a.asc"}},
    };
    for (const Case &c : cases) {
        std::string line;
        for (const std::string &a : c.args)
            line += a + ' ';
        Options got = Scan(c.args);
        EXPECT_EQ(got.zoom, c.expected.zoom) << line;
        EXPECT_EQ(got.distance, c.expected.distance) << line;
        EXPECT_EQ(got.mode, c.expected.mode) << line;
        EXPECT_EQ(got.scale, c.expected.scale) << line;
        EXPECT_EQ(got.help, c.expected.help) << line;
        EXPECT_EQ(got.file, c.expected.file) << line;
    }
}
