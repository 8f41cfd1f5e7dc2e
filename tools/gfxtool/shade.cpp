// gfxtool shade: a shade table computed from a palette.

#include "grafix/grafix.h"
#include "graphics/palette.h"
#include "render/shadetable.h"
#include "tool.h"
#include <cerrno>

int RunShade(const char *command, int argc, char **argv)
{
    ARGS args;
    if (!ParseArgs(command, argc, argv, {"dark", "light", "palette"}, {}, &args))
        return TOOL_USAGE;
    if (args.positional.size() > 1)
        return UsageError(command, "wants at most one output file");
    int dark, light;
    if (!args.Integer(command, "dark", 0, 255, 16, &dark) ||
        !args.Integer(command, "light", 0, 255, 16, &light))
        return TOOL_USAGE;
    const char *output = args.positional.empty() ? "SHADE.TBL" : args.positional[0].c_str();

    RGBPALETTE palette;
    if (args.Has("palette")) {
        if (!LoadAnyPalette(command, args.options["palette"].c_str(), &palette))
            return TOOL_FAILED;
    } else {
        palette.SetGrayScale();
    }
    SHADETABLE table;
    if (!table.CreateTable(dark, light))
        return Fail(TOOL_FAILED, command, "no memory for a table of %d rows", dark + 1 + light);
    CreateShadeTable(&palette, &table);
    errno = 0;
    if (!table.SaveTable(output))
        return WriteError(command, output);
    return TOOL_OK;
}
