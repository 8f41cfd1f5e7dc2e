// gfxtool palette: a palette file in the other format, or an image's palette as a file.

#include "graphics/palette.h"
#include "grafix/grafix.h"
#include "tool.h"
#include <cerrno>

int RunPalette(const char *command, int argc, char **argv)
{
    ARGS args;
    if (!ParseArgs(command, argc, argv, {}, {"riff", "jasc"}, &args))
        return TOOL_USAGE;
    if (args.positional.size() != 2)
        return UsageError(command, "wants an input and an output file");
    if (args.Has("riff") && args.Has("jasc"))
        return UsageError(command, "--riff and --jasc exclude each other");
    const char *input = args.positional[0].c_str();
    const char *output = args.positional[1].c_str();

    int type;
    FILEKIND kind = Identify(input, &type);
    int format = kind == KIND_PALETTE_RIFF ? PAL_JASC : PAL_RIFF;
    if (args.Has("riff"))
        format = PAL_RIFF;
    if (args.Has("jasc"))
        format = PAL_JASC;
    RGBPALETTE palette;
    if (!LoadAnyPalette(command, input, &palette))
        return TOOL_FAILED;
    errno = 0;
    if (!Grafix.SavePalette(output, &palette, format))
        return WriteError(command, output);
    return TOOL_OK;
}
