// gfxtool turntable: a model turning a full circle, drawn frame by frame like render, written
// as an animated GIF or an FLC/FLI animation.

#include <cstdio>
#include <string>
#include <unistd.h>

#include "imagefiles/flicwriter.h"
#include "imagefiles/gifanim.h"
#include "scene.h"
#include "system/files.h"
#include "tool.h"

namespace
{

enum OUTKIND { OUT_GIF, OUT_FLC, OUT_FLI, OUT_UNKNOWN };

OUTKIND KindOfName(const std::string &path)
{
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return OUT_UNKNOWN;
    std::string ext = path.substr(dot + 1);
    for (auto &ch : ext)
        ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    return ext == "gif" ? OUT_GIF : ext == "flc" ? OUT_FLC : ext == "fli" ? OUT_FLI : OUT_UNKNOWN;
}

// "frames done of total" as a bar on the standard error stream, redrawn in place.
class PROGRESS
{
public:
    PROGRESS(const char *command, int total, bool shown) : command(command), total(total), shown(shown) {}
    ~PROGRESS()
    {
        if (shown && drawn)
            std::fputc('\n', stderr);
    }
    void Show(int done)
    {
        if (!shown)
            return;
        constexpr int WIDTH = 30;
        const int filled = static_cast<int>(int64_t{WIDTH} * done / total);
        std::fprintf(stderr, "\rgfxtool %s [%.*s%*s] %d/%d frames", command, filled,
                     "##############################", WIDTH - filled, "", done, total);
        std::fflush(stderr);
        drawn = true;
    }

private:
    const char *command;
    int total;
    bool shown;
    bool drawn = false;
};

} // namespace

int RunTurntable(const char *command, int argc, char **argv)
{
    std::vector<std::string> valued = ViewOptionNames();
    valued.insert(valued.end(), {"frames", "axis", "delay", "loop"});
    ARGS args;
    if (!ParseArgs(command, argc, argv, valued, {"quiet"}, &args))
        return TOOL_USAGE;
    if (args.positional.size() != 2)
        return UsageError(command, "wants a model and an output file");
    const char *model = args.positional[0].c_str();
    const std::string output = args.positional[1];
    const OUTKIND kind = KindOfName(output);
    if (kind == OUT_UNKNOWN)
        return UsageError(command, "the output's extension must be .gif, .flc or .fli");
    VIEWOPTIONS options;
    int frames, delay, plays;
    if (!ReadViewOptions(command, args, &options) ||
        !args.Integer(command, "frames", 1, FLICWRITER::MAX_FRAMES, 36, &frames) ||
        !args.Integer(command, "delay", 0, 655350, 40, &delay) ||
        !args.Integer(command, "loop", 0, 0x10000, 0, &plays))
        return TOOL_USAGE;
    int axis = 1;
    if (args.Has("axis")) {
        const std::string &name = args.options.at("axis");
        axis = name == "x" ? 0 : name == "y" ? 1 : name == "z" ? 2 : -1;
        if (axis < 0)
            return Fail(TOOL_USAGE, command, "--axis wants x, y or z, not '%s'", name.c_str());
    }
    if (kind == OUT_FLI && (options.width != 320 || options.height != 200))
        return Fail(TOOL_USAGE, command,
                    "an .fli animation is 320 x 200, not %d x %d (write .flc for other sizes)", options.width,
                    options.height);

    VIEWSCENE scene;
    if (int status = scene.Open(command, model, options); status != TOOL_OK)
        return status;
    // The loader takes a file without a mesh for an empty model: a circle of empty frames
    // is no use to anyone.
    if (scene.GetNumTriangles() == 0)
        return Fail(TOOL_FAILED, command, "cannot read the model '%s': it holds no triangles", model);

    FILE *fp = FileSys.Open(output.c_str(), FS_WRITE | FS_BINARY);
    if (!fp)
        return Fail(TOOL_FAILED, command, "cannot write '%s'", output.c_str());
    GIFANIMWRITER gif(fp);
    FLICWRITER flic(fp);
    // The looping extension counts the repeats after the first showing, and without one
    // the animation plays once.
    const int loops = plays == 0 ? 0 : plays == 1 ? -1 : plays - 1;
    int ok = kind == OUT_GIF
                 ? gif.Begin(options.width, options.height, scene.GetPalette(), loops)
                 : flic.Begin(kind == OUT_FLI ? FLIC_FLI : FLIC_FLC, options.width, options.height, delay);

    PROGRESS progress(command, frames, !args.Has("quiet") && isatty(STDERR_FILENO));
    progress.Show(0);
    for (int frame = 0; ok && frame < frames; frame++) {
        double angles[3] = {options.angles[0], options.angles[1], options.angles[2]};
        angles[axis] += 360.0 * frame / frames;
        scene.Draw(angles[0], angles[1], angles[2]);
        if (kind == OUT_GIF)
            ok = gif.AddFrame(scene.GetScreen(), (delay + 5) / 10);
        else
            ok = flic.AddFrame(scene.GetScreen(), scene.GetPalette());
        progress.Show(frame + 1);
    }
    ok = (kind == OUT_GIF ? gif.End() : flic.End()) && ok;
    FileSys.Close(fp);
    if (!ok) {
        std::remove(output.c_str());
        return Fail(TOOL_FAILED, command, "cannot write '%s'", output.c_str());
    }
    return TOOL_OK;
}
