// gfxtool turntable: a model turning a full circle, drawn frame by frame like render, written
// as an animated GIF or an FLC/FLI animation.

#include <cerrno>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "turntable.h"

#include "grafix/grafix.h"
#include "imagefiles/flicwriter.h"
#include "imagefiles/gifanim.h"
#include "system/files.h"
#include "tool.h"

TURNTABLEFILE TurntableFileOfName(const std::string &path)
{
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return TURN_UNKNOWN;
    std::string ext = path.substr(dot + 1);
    for (auto &ch : ext)
        ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    return ext == "gif" ? TURN_GIF : ext == "flc" ? TURN_FLC : ext == "fli" ? TURN_FLI : TURN_UNKNOWN;
}

void DrawTurntableFrame(VIEWSCENE *scene, const VIEWOPTIONS &options, const TURNTABLE &turn, int frame)
{
    double angles[3] = {options.angles[0], options.angles[1], options.angles[2]};
    angles[turn.axis] += 360.0 * frame / turn.frames;
    scene->Draw(angles[0], angles[1], angles[2]);
}

int WriteTurntable(VIEWSCENE *scene, const VIEWOPTIONS &options, const TURNTABLE &turn, FILE *fp,
                   const std::function<void(int)> &progress)
{
    GIFANIMWRITER gif(fp);
    FLICWRITER flic(fp);
    const bool isGif = turn.kind == TURN_GIF;
    // The looping extension counts the repeats after the first showing, and without one
    // the animation plays once.
    const int loops = turn.plays == 0 ? 0 : turn.plays == 1 ? -1 : turn.plays - 1;
    int ok = isGif ? gif.Begin(options.width, options.height, scene->GetPalette(), loops)
                   : flic.Begin(turn.kind == TURN_FLI ? FLIC_FLI : FLIC_FLC, options.width, options.height,
                                turn.delay);
    for (int frame = 0; ok && frame < turn.frames; frame++) {
        DrawTurntableFrame(scene, options, turn, frame);
        ok = isGif ? gif.AddFrame(scene->GetScreen(), (turn.delay + 5) / 10)
                   : flic.AddFrame(scene->GetScreen(), scene->GetPalette());
        if (progress)
            progress(frame + 1);
    }
    return (isGif ? gif.End() : flic.End()) && ok;
}

namespace
{

// "frames done of total" as a bar on the standard error stream, redrawn in place.
class PROGRESS
{
public:
    PROGRESS(const char *name, int frames, bool visible) : command(name), total(frames), shown(visible) {}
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
    std::vector<std::string> flags = ViewFlagNames();
    flags.push_back("quiet");
    if (!ParseArgs(command, argc, argv, valued, flags, &args))
        return TOOL_USAGE;
    if (args.positional.size() != 2)
        return UsageError(command, "wants a model and an output file");
    const char *model = args.positional[0].c_str();
    const std::string output = args.positional[1];
    TURNTABLE turn;
    turn.kind = TurntableFileOfName(output);
    // An image extension other than .gif names numbered frames, one image each.
    const int frameType = turn.kind == TURN_UNKNOWN ? ImageTypeOfName(output) : FT_UNKNOWN;
    std::string probe;
    if (turn.kind == TURN_UNKNOWN && frameType == FT_UNKNOWN)
        return UsageError(command, "the output's extension must be .gif, .flc or .fli, or .png, .bmp or .pcx "
                                   "for numbered frames");
    if (frameType != FT_UNKNOWN && !FrameName(command, output, 0, &probe))
        return TOOL_USAGE;
    VIEWOPTIONS options;
    if (!ReadViewOptions(command, args, &options) ||
        !args.Integer(command, "frames", 1, FLICWRITER::MAX_FRAMES, 36, &turn.frames) ||
        !args.Integer(command, "delay", 0, 655350, 40, &turn.delay) ||
        !args.Integer(command, "loop", 0, 0x10000, 0, &turn.plays))
        return TOOL_USAGE;
    if (args.Has("axis")) {
        const std::string &name = args.options.at("axis");
        turn.axis = name == "x" ? 0 : name == "y" ? 1 : name == "z" ? 2 : -1;
        if (turn.axis < 0)
            return Fail(TOOL_USAGE, command, "--axis wants x, y or z, not '%s'", name.c_str());
    }
    if (turn.kind == TURN_FLI && (options.width != 320 || options.height != 200))
        return Fail(TOOL_USAGE, command,
                    "an .fli animation is 320 x 200, not %d x %d (write .flc for other sizes)", options.width,
                    options.height);

    VIEWSCENE scene;
    if (int status = scene.Open(command, model, options); status != TOOL_OK)
        return status;

    errno = 0;
    if (frameType != FT_UNKNOWN) {
        PROGRESS progress(command, turn.frames, !args.Has("quiet") && isatty(STDERR_FILENO));
        for (int frame = 0; frame < turn.frames; frame++) {
            DrawTurntableFrame(&scene, options, turn, frame);
            std::string name;
            FrameName(command, output, frame, &name);
            errno = 0;
            if (!Grafix.SaveImage(name.c_str(), frameType, scene.GetScreen(), 0, 0, options.width,
                                  options.height, scene.GetPalette()))
                return WriteError(command, name.c_str());
            progress.Show(frame + 1);
        }
        return TOOL_OK;
    }
    FILE *fp = FileSys.Open(output.c_str(), FS_WRITE | FS_BINARY);
    if (!fp)
        return WriteError(command, output.c_str());
    PROGRESS progress(command, turn.frames, !args.Has("quiet") && isatty(STDERR_FILENO));
    progress.Show(0);
    int ok = WriteTurntable(&scene, options, turn, fp, [&](int done) { progress.Show(done); });
    if (!ok) {
        FileSys.Discard(fp);
        return WriteError(command, output.c_str());
    }
    if (!FileSys.Close(fp))
        return WriteError(command, output.c_str());
    return TOOL_OK;
}
