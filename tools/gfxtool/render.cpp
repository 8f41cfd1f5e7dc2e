// gfxtool render: one frame of a 3D Studio ASCII model, drawn by the same engine calls as the
// viewer's render loop, written as an image with the grey-scale palette.

#include "grafix/grafix.h"
#include "scene.h"
#include "tool.h"
#include <cerrno>

int RunRender(const char *command, int argc, char **argv)
{
    ARGS args;
    if (!ParseArgs(command, argc, argv, ViewOptionNames(), ViewFlagNames(), &args))
        return TOOL_USAGE;
    if (args.positional.size() != 2)
        return UsageError(command, "wants a model and an output file");
    const char *model = args.positional[0].c_str();
    const char *output = args.positional[1].c_str();
    int outType = ImageTypeOfName(output);
    if (outType == FT_UNKNOWN)
        return UsageError(command, "the output's extension must be .bmp, .pcx, .gif or .png");
    VIEWOPTIONS options;
    if (!ReadViewOptions(command, args, &options))
        return TOOL_USAGE;

    VIEWSCENE scene;
    if (int status = scene.Open(command, model, options); status != TOOL_OK)
        return status;
    scene.Draw(options.angles[0], options.angles[1], options.angles[2]);
    VSCREEN *screen = scene.GetScreen();
    errno = 0;
    if (!Grafix.SaveImage(output, outType, screen, 0, 0, options.width, options.height, scene.GetPalette()))
        return WriteError(command, output);
    return TOOL_OK;
}
