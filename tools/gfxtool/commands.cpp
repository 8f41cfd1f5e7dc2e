// The table of gfxtool's subcommands. A new command is a file with its Run function and one
// entry here.

#include "scene.h"
#include "tool.h"

int RunInfo(const char *name, int argc, char **argv);
int RunConvert(const char *name, int argc, char **argv);
int RunPalette(const char *name, int argc, char **argv);
int RunShade(const char *name, int argc, char **argv);
int RunFrames(const char *name, int argc, char **argv);
int RunRender(const char *name, int argc, char **argv);
int RunTurntable(const char *name, int argc, char **argv);
int RunTexture(const char *name, int argc, char **argv);

const std::vector<COMMAND> &Commands()
{
    static const std::vector<COMMAND> commands = {
        {"info", "[--palette] FILE...", "tell what files are: type, size, depth, palette, frames, levels",
         "Prints one line per file: for an image its type, width x height, bits per pixel in the\n"
         "file, palette size and how many colours its pixels use; for a palette its format and\n"
         "entries; for an animation its size, frame count and speed; for a shade table its dark\n"
         "and light levels.\n\n"
         "  --palette   also list the palette entries (index: red green blue)\n",
         RunInfo},
        {"convert", "[--palette FILE|grey] [--dither] INPUT OUTPUT",
         "convert an image between BMP, PCX, GIF and PNG; true colour to 256 colours",
         "Reads a picture and writes it, with its palette, in the format named by OUTPUT's\n"
         "extension (.bmp, .pcx, .gif or .png), as 8 bits per pixel. A BMP, PCX, GIF or PNG of up\n"
         "to 8 bits keeps its pixels and colours exactly; a true-colour picture (16, 24 or 32-bit\n"
         "BMP, RGB or grey PNG, JPEG, TGA) gets the best 256 colours for it.\n\n"
         "  --palette F   map the picture onto this palette instead: a RIFF or JASC-PAL file, an\n"
         "                image's palette, or grey (the viewers' grey scale)\n"
         "  --dither      spread each pixel's error over its neighbours (Floyd-Steinberg)\n",
         RunConvert},
        {"texture", "[--dither] [--table SHADE.TBL] PICTURE OUTPUT",
         "turn a picture (a photo) into the viewers' 256 x 256 grey texture",
         "Reads any picture convert reads, scales it to 256 x 256, takes its brightness and writes\n"
         "it in the viewers' grey palette as an 8-bit image (texture.pcx for the viewers).\n\n"
         "  --dither      spread each texel's error over its neighbours (Floyd-Steinberg)\n"
         "  --table F     check the texture against a shade table: the table must leave every\n"
         "                grey the texture uses as it is in its row of the colours themselves\n",
         RunTexture},
        {"palette", "[--riff | --jasc] INPUT OUTPUT",
         "convert a palette file, or take the palette of an image",
         "Reads a RIFF or JASC-PAL palette file, or the palette of a BMP, PCX, GIF or PNG image, and\n"
         "writes it as a 256-entry palette file. Without an option a palette file is written in\n"
         "the other format and an image's palette as RIFF.\n\n"
         "  --riff      write a RIFF \"PAL \" file (binary, 1048 bytes)\n"
         "  --jasc      write a JASC-PAL text file\n",
         RunPalette},
        {"shade", "[--dark N] [--light N] [--palette FILE] [OUTPUT]", "make a shade table from a palette",
         "Computes a shade table for a palette and writes it (default file name SHADE.TBL).\n"
         "Row 0 is the darkest level, row N of --dark the colours themselves, and the last row\n"
         "the lightest. Each level holds, for every colour, the nearest palette colour.\n\n"
         "  --dark N      levels darker than the colours (0 to 255, default 16)\n"
         "  --light N     levels lighter than the colours (0 to 255, default 16)\n"
         "  --palette F   the palette: a RIFF or JASC-PAL file or an image (default: grey scale)\n",
         RunShade},
        {"frames", "[--first N] [--last N] ANIMATION OUTPUT",
         "write the frames of a FLI/FLC or GIF animation as images",
         "Plays a FLI, FLC or GIF animation and writes frames (default: all) as images with the\n"
         "animation's palette at that frame (a GIF frame: its own colours). OUTPUT names the files: a %d (or "
         "%03d and the like)\n"
         "is replaced by the frame number; without one the number goes before the extension\n"
         "(out.bmp gives out000.bmp, out001.bmp, ...). The extension picks BMP, PCX, GIF or PNG.\n\n"
         "  --first N   first frame to write (counting from 0)\n"
         "  --last N    last frame to write\n",
         RunFrames},
        {"render", "[options] MODEL OUTPUT",
         "draw one frame of a model (ASC, OBJ, STL, PLY, glTF, ...) as an image",
         "Loads the model as the viewer does (with texture.pcx and SHADE.TBL from the current\n"
         "directory, from beside the model or from the installed data): a 3D Studio ASCII file,\n"
         "or OBJ, STL, PLY, glTF, GLB, 3DS, Collada and the other formats the importer reads.\n"
         "Turns it to the given angles and writes one frame with the grey-scale palette; the\n"
         "extension of OUTPUT picks BMP, PCX, GIF or PNG. The same settings give the same picture\n"
         "as the viewer's "
         "frame.\n\n" VIEW_OPTIONS_HELP,
         RunRender},
        {"turntable", "[options] MODEL OUTPUT",
         "write a model turning a full circle as a GIF or FLC animation",
         "Draws the model as render does in N frames, turning it a full circle about one axis\n"
         "(frame k at the start angle plus 360 k / N degrees), and writes them as an animation\n"
         "picked by OUTPUT's extension: .gif (GIF 89a, looping, each frame after the first\n"
         "stored as the rectangle that changed), .flc (FLC: run-length first frame, line deltas,\n"
         "a ring frame back to the first) or .fli (FLI, 320 x 200 only, 64-level colours); .png,\n"
         ".bmp or .pcx write each frame as an image, numbered as frames numbers them. A\n"
         "progress bar goes to the standard error stream when it is a terminal.\n\n"
         "  --frames N       frames in the circle (1 to 32767, default 36)\n"
         "  --axis A         x, y or z: the axis to turn about (default y, the vertical one)\n"
         "  --delay MS       time per frame in milliseconds (default 40); a GIF keeps it in\n"
         "                   hundredths of a second, an FLI in seventieths\n"
         "  --loop N         GIF only: how many times it plays, 0 for ever (default 0)\n"
         "  --quiet          no progress bar\n" VIEW_OPTIONS_HELP,
         RunTurntable},
    };
    return commands;
}
