// The viewer's scene for gfxtool's drawing commands, and their shared options.

#include "scene.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/importer.h"
#include "engine/modelcheck.h"
#include "system/datafiles.h"

namespace
{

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

bool ParseNumber(const std::string &text, double *value)
{
    char *end = nullptr;
    errno = 0;
    *value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && errno == 0 && std::isfinite(*value);
}

const std::vector<std::string> &ViewOptionNames()
{
    static const std::vector<std::string> names = {"width",  "height",  "zoom",  "distance",
                                                   "angles", "camera",  "shade", "surface",
                                                   "table",  "palette", "colour"};
    return names;
}

const std::vector<std::string> &ViewFlagNames()
{
    static const std::vector<std::string> names = {"depth-buffer", "perspective"};
    return names;
}

bool ReadViewOptions(const char *command, const ARGS &args, VIEWOPTIONS *options)
{
    if (!args.Integer(command, "width", 1, 4096, 320, &options->width) ||
        !args.Integer(command, "height", 1, 4096, 200, &options->height) ||
        !args.Integer(command, "zoom", -1000000, 1000000, 200, &options->zoom) ||
        !args.Integer(command, "colour", 0, 255, -1, &options->colour))
        return false;
    auto option = [&](const char *name) { return args.options.at(name); };
    if (args.Has("distance") && !ParseNumber(option("distance"), &options->distance)) {
        Fail(TOOL_USAGE, command, "--distance wants a number, not '%s'", option("distance").c_str());
        return false;
    }
    if (args.Has("camera") && !ParseNumber(option("camera"), &options->camera)) {
        Fail(TOOL_USAGE, command, "--camera wants a number, not '%s'", option("camera").c_str());
        return false;
    }
    if (args.Has("angles")) {
        std::string text = option("angles");
        size_t first = text.find(','),
               second = first == std::string::npos ? first : text.find(',', first + 1);
        double *angles = options->angles;
        if (second == std::string::npos || !ParseNumber(text.substr(0, first), &angles[0]) ||
            !ParseNumber(text.substr(first + 1, second - first - 1), &angles[1]) ||
            !ParseNumber(text.substr(second + 1), &angles[2])) {
            Fail(TOOL_USAGE, command, "--angles wants three numbers X,Y,Z, not '%s'", text.c_str());
            return false;
        }
    }
    static const char *const SHADES[3] = {"none", "flat", "gouraud"};
    static const char *const SURFACES[3] = {"wire", "solid", "texture"};
    if (!Method(command, args, "shade", SHADES, 2, &options->shade) ||
        !Method(command, args, "surface", SURFACES, 2, &options->surface))
        return false;
    if (args.Has("table"))
        options->table = option("table");
    if (args.Has("palette") && option("palette") != "grey")
        options->palette = option("palette");
    options->depthBuffer = args.Has("depth-buffer");
    options->perspective = args.Has("perspective");
    return true;
}

int VIEWSCENE::Open(const char *command, const char *model, const VIEWOPTIONS &options)
{
    if (!engine.CreateDatabase(model, 0.0, 0.0, options.distance))
        return *ModelLoadReason()
                   ? Fail(TOOL_FAILED, command, "cannot read the model '%s': %s", model, ModelLoadReason())
                   : Fail(TOOL_FAILED, command, "cannot read the model '%s'", model);
    // The loader takes a file without a mesh (text, an empty file) for an empty model: a
    // picture of the background alone is no use to anyone.
    if (GetNumTriangles() == 0) {
        char reason[256];
        CheckModelFile(model, reason, sizeof reason);
        return Fail(TOOL_FAILED, command, "cannot read the model '%s': %s", model,
                    *reason ? reason : "it holds no triangles");
    }
    if (options.colour >= 0 && engine.world)
        for (int i = 0; i < engine.world->GetNumObjects(); i++) {
            G3DOBJECT *object = engine.world->GetObjectList()[i];
            for (int m = 0; m < object->GetNumMeshes(); m++)
                object->GetMeshList()[m].color = static_cast<unsigned char>(options.colour);
        }
    if (options.palette.empty())
        palette.SetGrayScale();
    else if (!LoadAnyPalette(command, options.palette.c_str(), &palette))
        return TOOL_FAILED;
    if (int status = OpenTable(command, model, options); status != TOOL_OK)
        return status;
    if (!screen.Create(ToolDisplay(), 8, options.width, options.height))
        return Fail(TOOL_FAILED, command, "no memory for a %d x %d screen", options.width, options.height);
    engine.SetViewData(options.width / 2, options.height / 2, options.zoom);
    engine.SetCamera(0, 0, options.camera, 0, 0, 0);
    engine.SetShadeTable(&table);
    engine.SetShadeMethod(options.shade);
    engine.SetSurfaceMethod(options.surface);
    if (options.depthBuffer && !depth.Create(options.width, options.height))
        return Fail(TOOL_FAILED, command, "no memory for a %d x %d depth buffer", options.width, options.height);
    if (options.depthBuffer || options.perspective)
        engine.SetDepthFill(options.depthBuffer ? &depth : nullptr, options.perspective);
    return TOOL_OK;
}

int VIEWSCENE::OpenTable(const char *command, const char *model, const VIEWOPTIONS &options)
{
    char tablePath[512];
    if (!options.table.empty())
        std::snprintf(tablePath, sizeof tablePath, "%s", options.table.c_str());
    else
        FindDataFile("SHADE.TBL", model, tablePath, sizeof tablePath);
    const int loaded = table.LoadTable(tablePath);
    if (!loaded && !options.table.empty())
        return Fail(TOOL_FAILED, command, "cannot read the shade table '%s'", tablePath);
    // The grey scale's table names grey levels: other colours get a table of their own with
    // the same levels, so that the light falls the same way.
    if (options.table.empty() && !options.palette.empty()) {
        const int dark = loaded ? table.GetNumDarkLevels() : 16,
                  light = loaded ? table.GetNumLightLevels() : 16;
        if (!table.CreateTable(dark, light))
            return Fail(TOOL_FAILED, command, "no memory for a table of %d rows", dark + 1 + light);
        CreateShadeTable(&palette, &table);
    }
    return TOOL_OK;
}

void VIEWSCENE::Draw(double ax, double ay, double az)
{
    // From the loaded pose, so that every frame is turned by exactly its own angles.
    if (engine.world && engine.world->GetNumObjects() > 0)
        engine.world->GetObjectList()[0]->SetAngle(0.0, 0.0, 0.0);
    screen.Clear(128);
    engine.MoveObject(0, 0.0, 0.0, 0.0, ax, ay, az);
    engine.ShowView(&screen);
}
