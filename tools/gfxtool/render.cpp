// gfxtool render: one frame of a 3D Studio ASCII model, drawn by the same engine calls as the
// viewer's render loop, written as an image with the grey-scale palette.

#include "engine/engine.h"
#include "graphics/grafix.h"
#include "graphics/image.h"
#include "render/palette.h"
#include "render/shadetable.h"
#include "system/datafiles.h"
#include "tool.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

// A decimal number, finite; false when text is not one.
bool Number(const std::string &text, double *value)
{
    char *end = nullptr;
    errno = 0;
    *value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && errno == 0 && std::isfinite(*value);
}

bool Method(const char *command, const ARGS &args, const char *option, const char *const names[3],
            int fallback, int *value)
{
    auto found = args.options.find(option);
    if (found == args.options.end()) {
        *value = fallback;
        return true;
    }
    for (int i = 0; i < 3; i++)
        if (found->second == names[i]) {
            *value = i;
            return true;
        }
    Fail(TOOL_USAGE, command, "--%s wants %s, %s or %s, not '%s'", option, names[0], names[1], names[2],
         found->second.c_str());
    return false;
}

} // namespace

int RunRender(const char *command, int argc, char **argv)
{
    ARGS args;
    if (!ParseArgs(command, argc, argv,
                   {"width", "height", "zoom", "distance", "angles", "camera", "shade", "surface", "table"},
                   {}, &args))
        return TOOL_USAGE;
    if (args.positional.size() != 2)
        return UsageError(command, "wants a model and an output file");
    const char *model = args.positional[0].c_str();
    const char *output = args.positional[1].c_str();
    int outType = ImageTypeOfName(output);
    if (outType == FT_UNKNOWN)
        return UsageError(command, "the output's extension must be .bmp, .pcx or .gif");

    int width, height, zoom;
    if (!args.Integer(command, "width", 1, 4096, 320, &width) ||
        !args.Integer(command, "height", 1, 4096, 200, &height) ||
        !args.Integer(command, "zoom", -1000000, 1000000, 200, &zoom))
        return TOOL_USAGE;
    double distance = 500.0, camera = 0.0, angles[3] = {0.0, 0.0, 0.0};
    if (args.Has("distance") && !Number(args.options["distance"], &distance))
        return Fail(TOOL_USAGE, command, "--distance wants a number, not '%s'",
                    args.options["distance"].c_str());
    if (args.Has("camera") && !Number(args.options["camera"], &camera))
        return Fail(TOOL_USAGE, command, "--camera wants a number, not '%s'", args.options["camera"].c_str());
    if (args.Has("angles")) {
        std::string text = args.options["angles"];
        size_t first = text.find(','),
               second = first == std::string::npos ? first : text.find(',', first + 1);
        if (second == std::string::npos || !Number(text.substr(0, first), &angles[0]) ||
            !Number(text.substr(first + 1, second - first - 1), &angles[1]) ||
            !Number(text.substr(second + 1), &angles[2]))
            return Fail(TOOL_USAGE, command, "--angles wants three numbers X,Y,Z, not '%s'", text.c_str());
    }
    static const char *const SHADES[3] = {"none", "flat", "gouraud"};
    static const char *const SURFACES[3] = {"wire", "solid", "texture"};
    int shade, surface;
    if (!Method(command, args, "shade", SHADES, 2, &shade) ||
        !Method(command, args, "surface", SURFACES, 2, &surface))
        return TOOL_USAGE;

    // The viewer's order: the model, the grey-scale palette, the shade table, the screen, the
    // view, then one frame turned to the angles.
    G3DENGINE engine;
    if (!engine.CreateDatabase(model, 0.0, 0.0, distance))
        return Fail(TOOL_FAILED, command, "cannot read the model '%s'", model);
    RGBPALETTE palette;
    palette.SetGrayScale();
    SHADETABLE table;
    char tablePath[512];
    if (args.Has("table"))
        std::snprintf(tablePath, sizeof tablePath, "%s", args.options["table"].c_str());
    else
        FindDataFile("SHADE.TBL", model, tablePath, sizeof tablePath);
    if (!table.LoadTable(tablePath) && args.Has("table"))
        return Fail(TOOL_FAILED, command, "cannot read the shade table '%s'", tablePath);
    VSCREEN screen;
    if (!screen.Create(1, 8, width, height))
        return Fail(TOOL_FAILED, command, "no memory for a %d x %d screen", width, height);
    engine.SetViewData(width / 2, height / 2, zoom);
    engine.SetCamera(0, 0, camera, 0, 0, 0);
    engine.SetShadeTable(&table);
    engine.SetShadeMethod(shade);
    engine.SetSurfaceMethod(surface);

    screen.Clear(128);
    engine.MoveObject(0, 0.0, 0.0, 0.0, angles[0], angles[1], angles[2]);
    engine.ShowView(&screen);
    if (!Grafix.SaveImage(output, outType, &screen, 0, 0, width, height, &palette))
        return Fail(TOOL_FAILED, command, "cannot write '%s'", output);
    return TOOL_OK;
}
