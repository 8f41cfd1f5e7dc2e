#pragma once
// What the install tests share: shell commands with their output and status, a scratch
// folder, and the example project built against an installed tree.

#include "tests/support/shell.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace scratch
{

using testshell::Quote;
namespace fs = std::filesystem;

using testshell::Outcome;

// A command's standard output and error together, with no standard input.
inline Outcome Sh(const std::string &command)
{
    return testshell::Run("{ " + command + "; } 2>&1 </dev/null");
}

// A new empty folder under the system's temporary one.
inline fs::path Folder(const std::string &name)
{
    fs::path dir = fs::temp_directory_path() / (name + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Configures and builds examples/ against the tree installed under prefix; "" when done,
// else what went wrong.
inline std::string BuildExamples(const fs::path &prefix, const fs::path &build)
{
    Outcome configure =
        Sh(Quote(GFX_CMAKE) + " -S " + Quote(GFX_SOURCE_DIR "/examples") + " -B " + Quote(build) +
           " -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH=" + Quote(prefix) +
           " -DCMAKE_CXX_COMPILER=" + Quote(GFX_CXX) + " -DCMAKE_CXX_FLAGS=" + Quote(GFX_EXAMPLE_FLAGS));
    if (configure.status != 0)
        return configure.out;
    Outcome build_ = Sh(Quote(GFX_CMAKE) + " --build " + Quote(build) + " -j 2");
    return build_.status == 0 ? std::string() : build_.out;
}

// The number of pixels in which two pictures differ (ImageMagick), -1 when they cannot be compared.
inline long Differing(const fs::path &a, const fs::path &b)
{
    Outcome run = Sh("compare -metric AE " + Quote(a) + " " + Quote(b) + " null:");
    try {
        return run.status <= 1 ? std::stol(run.out) : -1;
    } catch (...) {
        return -1;
    }
}

} // namespace scratch
