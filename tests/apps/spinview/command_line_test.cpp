// spinview run as a person runs it from the shell: its whole output and exit status.

#include "tests/support/shell.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{

struct Outcome {
    std::string out;
    int status = -1;
};

using testshell::Quote;

Outcome Spinview(const std::vector<std::string> &args)
{
    std::string command = Quote(GFX_BINARY_DIR "/apps/spinview/spinview");
    for (const std::string &a : args)
        command += ' ' + Quote(a);
    command += " </dev/null";
    Outcome run;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char chunk[512];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0)
        run.out.append(chunk, n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

const std::string kCredit = "\n3D Demo Program \n"
                            "        spin3d team\n";

const std::string kUsage = "\nYou must specify the object file name.\n"
                           "Type spinview /h to see the help.\n";

const std::string kHelp = "\nSyntax :\n"
                          "    spinview [/parameters] filename\n"
                          "\nParameters :\n"
                          "    /z[Number]  -  Set zooming factor.\n"
                          "    /d[Number]  -  Initial distance of object.\n"
                          "    /v[SVGA]    -  Set to 640x400 256 Color Mode.\n"
                          "    /h          -  Show this help.\n"
                          "\nCommand Keys :\n"
                          "    G - Gouraud Shading On.\n"
                          "    F - Flat Shading On.\n"
                          "    N - Shading Off.\n"
                          "    T - Texture Mapping On.\n"
                          "    S - Solid Color Mode.\n"
                          "    W - Wireframe Mode.\n"
                          "\nMovement Keys :\n"
                          "    X / SHIFT + X   - Increase / decrease X rotation speed.\n"
                          "    Y / SHIFT + Y   - Increase / decrease Y rotation speed.\n"
                          "    Z / SHIFT + Z   - Increase / decrease Z rotation speed.\n"
                          "    Arrow UP / DOWN - Move forward / backward.\n"
                          "    + / -           - Increase / decrease zooming factor.\n";

} // namespace

TEST(CommandLine, NoArgumentPrintsTheUsage)
{
    Outcome run = Spinview({});
    EXPECT_EQ(run.out, kCredit + kUsage);
    EXPECT_EQ(run.status, 0);
}

TEST(CommandLine, HelpWinsOverEverythingElse)
{
    const std::vector<std::vector<std::string>> lines = {
        {"/h"},
        {"/H"},
        {"model.asc", "/h"}, // the file is never opened
        {"/h", "/z300", "/vsvga", "/d0", "no such dir/none.asc"},
        {"/x", "/help"},
        {"--help"},
        {"-h", "model.asc"},
    };
    for (const auto &args : lines) {
        Outcome run = Spinview(args);
        EXPECT_EQ(run.out, kCredit + kHelp) << args.front();
        EXPECT_EQ(run.status, 0) << args.front();
    }
}

// Arguments as long as the system's paths are taken whole, however many options come first;
// longer ones are refused with the limit, not cut.
TEST(CommandLine, LongPathsAndOptionsAreTakenWhole)
{
    std::string path;
    while (path.size() < 3000)
        path += "a-folder-of-a-long-name/";
    path += "model.asc";
    Outcome run = Spinview({"/z" + std::string(300, '3'), "/d" + std::string(200, '1'), path});
    EXPECT_EQ(run.out, kCredit + "Can not initialize with " + path + ".\n");

    run = Spinview({std::string(5000, 'm')});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 1);
}
