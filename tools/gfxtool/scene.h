#pragma once
// The model in the viewer's one-object scene, drawn frame by frame with the viewer's engine
// calls, and the command-line options that set it up: shared by render and turntable.

#include <string>
#include <vector>

#include "engine/engine.h"
#include "graphics/image.h"
#include "graphics/palette.h"
#include "render/depthraster.h"
#include "render/shadetable.h"
#include "tool.h"

// The settings of a drawn frame.
struct VIEWOPTIONS {
    int width = 320;
    int height = 200;
    int zoom = 200;
    double distance = 500.0;
    double camera = 0.0;
    double angles[3] = {0.0, 0.0, 0.0};
    int shade = 2;       // 0 none, 1 flat, 2 Gouraud
    int surface = 2;     // 0 wireframe, 1 solid, 2 texture
    std::string table;   // the shade table; empty: SHADE.TBL where the viewer finds it
    std::string palette; // the colours; empty or "grey": the viewer's grey scale
    int colour = -1;     // the palette index of untextured triangles; -1: the loader's 255
    bool depthBuffer = false; // faces tested against a depth per pixel
    bool perspective = false; // perspective-correct texels
};

// The valued options and the flags VIEWOPTIONS comes from, for ParseArgs.
const std::vector<std::string> &ViewOptionNames();
const std::vector<std::string> &ViewFlagNames();
// Reads them from args; false, after the message, for a value out of range or not a number.
bool ReadViewOptions(const char *command, const ARGS &args, VIEWOPTIONS *options);
// A decimal number, finite; false when text is not one.
bool ParseNumber(const std::string &text, double *value);

// The help lines of those options, for a command's help text.
#define VIEW_OPTIONS_HELP                                                                                    \
    "  --width N        width of the frame (default 320)\n"                                                  \
    "  --height N       height of the frame (default 200)\n"                                                 \
    "  --zoom N         projection zoom (default 200)\n"                                                     \
    "  --distance D     distance of the model from the eye (default 500)\n"                                  \
    "  --angles X,Y,Z   the model's turn about X, Y and Z in degrees (default 0,0,0)\n"                      \
    "  --camera Z       the camera's position along the line of sight (default 0)\n"                         \
    "  --shade M        none, flat or gouraud (default gouraud)\n"                                           \
    "  --surface M      wire, solid or texture (default texture)\n"                                          \
    "  --table FILE     the shade table instead of SHADE.TBL\n"                                              \
    "  --palette FILE   the colours (a palette file or an image's palette, or grey); without\n"              \
    "                   --table the shade table is made for them, with SHADE.TBL's levels\n"                 \
    "  --colour N       the palette index untextured triangles are drawn in (default 255)\n"               \
    "  --depth-buffer   test every pixel against a depth buffer instead of relying on the sort\n"        \
    "  --perspective    map textures perspective-correct instead of linearly on the screen\n"

class VIEWSCENE
{
public:
    // The viewer's order: the model, the palette (grey scale unless asked), the shade table,
    // the screen and the view. TOOL_OK, or the exit status after the message.
    int Open(const char *command, const char *model, const VIEWOPTIONS &options);
    // Draws the frame with the model turned to (ax, ay, az) degrees from where it was loaded.
    void Draw(double ax, double ay, double az);

    // The triangles of the loaded model: none when the file held no mesh.
    int GetNumTriangles()
    {
        return engine.world && engine.world->GetNumObjects() > 0
                   ? engine.world->GetObjectList()[0]->GetNumMeshes()
                   : 0;
    }
    VSCREEN *GetScreen() { return &screen; }
    RGBPALETTE *GetPalette() { return &palette; }

private:
    int OpenTable(const char *command, const char *model, const VIEWOPTIONS &options);

    G3DENGINE engine;
    RGBPALETTE palette;
    SHADETABLE table;
    VSCREEN screen;
    DEPTHBUFFER depth;
};
