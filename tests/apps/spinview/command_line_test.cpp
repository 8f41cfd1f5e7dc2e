// spinview run as a person runs it from the shell: its whole output and exit status.

#include "tests/support/shell.h"
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using testshell::Outcome;
using testshell::Quote;

Outcome Spinview(const std::vector<std::string> &args)
{
    std::string command = Quote(GFX_BINARY_DIR "/apps/spinview/spinview");
    for (const std::string &a : args)
        command += ' ' + Quote(a);
    command += " </dev/null";
    return testshell::Run(command);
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

namespace
{

// spinview on a terminal of its own (a pseudo-terminal), started by a shell that then prints
// the terminal's settings; keys are typed once the output holds each step's text. What the
// terminal showed, or "" when the run did not end.
std::string OnTerminal(const std::vector<std::pair<std::string, std::string>> &steps)
{
    int terminal = -1;
    pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0)
        return "";
    if (pid == 0) {
        // The keys pace the frames, so there is time to type while the model spins.
        execl("/bin/sh", "sh", "-c",
              "trap 'echo interrupted' INT; cd '" GFX_BINARY_DIR "/assets' && env -u DISPLAY -u WAYLAND_DISPLAY "
              "PC_VIDEO=headless PC_PACE=100 PC_MAX_FRAMES=0 PC_KEYS='~150 ESC' '" GFX_BINARY_DIR
              "/apps/spinview/spinview' torus.asc; stty -a",
              nullptr);
        _exit(127);
    }
    std::string shown;
    size_t step = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        if (step < steps.size() && shown.find(steps[step].first) != std::string::npos) {
            // As a person types: a while after the text, when the program reads the keys.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (write(terminal, steps[step].second.data(), steps[step].second.size()) < 0)
                break;
            step++;
        }
        pollfd p{terminal, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0)
            continue;
        char chunk[512];
        ssize_t n = read(terminal, chunk, sizeof chunk);
        if (n <= 0)
            break; // the shell has gone
        shown.append(chunk, size_t(n));
    }
    close(terminal);
    int status;
    // The shell may close the terminal a moment before it ends.
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool ended = false;
    while (!(ended = waitpid(pid, &status, WNOHANG) == pid) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return "";
    }
    return shown;
}

} // namespace

// Keys typed while the model spins are not echoed over the program's output, and the
// terminal is itself again afterwards, whether the program ends or Ctrl+C ends it.
TEST(CommandLine, TheTerminalStaysQuietWhileTheModelSpinsAndIsRestoredAfter)
{
    const std::string prompt = "ESC to terminate...", rate = "frames per second.";
    std::string ended = OnTerminal({{prompt, " "}, {prompt, "xyz"}, {rate, "q"}});
    std::string interrupted = OnTerminal({{prompt, " "}, {prompt, "xyz\x03"}});
    for (const std::string &shown : {ended, interrupted}) {
        ASSERT_NE(shown.find("icanon"), std::string::npos) << "the run did not end: " << shown;
        EXPECT_EQ(shown.find("xyz"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("-icanon"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("-echo "), std::string::npos) << shown;
    }
    EXPECT_NE(ended.find(rate), std::string::npos) << ended;
    EXPECT_NE(interrupted.find("interrupted"), std::string::npos) << interrupted;
}
