// assetgen: makes the demo's data files, the same bytes on every run.
//   assetgen cube|sphere|torus|teapot OUT.asc    a sample model
//   assetgen shade OUT.TBL DARK LIGHT [FLOOR]    the shade table of the grey-scale palette,
//                                                its darkest row at FLOOR % of each colour
//   assetgen texture OUT.pcx [checker|cushion]   a texture, an 8-bit PCX picture (checker
//                                                by default; cushion is the demo's)

#include "shapes.h"
#include "texture.h"

#include "grafix/grafix.h"
#include "graphics/image.h"
#include "graphics/palette.h"
#include "render/shadetable.h"
#include "system/version.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

const char USAGE[] = "usage: assetgen cube|sphere|torus|teapot OUT.asc\n"
                     "       assetgen shade OUT.TBL DARK LIGHT [FLOOR]\n"
                     "       assetgen texture OUT.pcx [checker|cushion]\n";

int Usage()
{
    std::fputs(USAGE, stderr);
    return 2;
}

const char DESCRIPTION[] = "\nMakes the demo's data files, the same bytes on every run: a sample model,\n"
                           "the shade table of the grey-scale palette with DARK and LIGHT levels (its\n"
                           "darkest row at FLOOR % of each colour), or a 256 x 256 texture.\n";

// The failed write's message, with the system's reason when it left one.
int CannotWrite(const char *out)
{
    if (errno)
        std::fprintf(stderr, "assetgen: cannot write %s: %s\n", out, std::strerror(errno));
    else
        std::fprintf(stderr, "assetgen: cannot write %s\n", out);
    return 1;
}

int SaveModel(const std::string &kind, const char *out)
{
    TriMesh mesh;
    std::string name;
    if (kind == "cube") {
        mesh = MakeCube(200.0, 6);
        name = "Cube";
    } else if (kind == "sphere") {
        mesh = MakeSphere(150.0, 48, 24);
        name = "Sphere";
    } else if (kind == "torus") {
        mesh = MakeTorus(105.0, 45.0, 64, 32);
        name = "Torus";
    } else if (kind == "teapot") {
        mesh = MakeTeapot(18, 340.0);
        name = "Teapot";
    } else {
        return Usage();
    }
    errno = 0;
    if (!WriteAsc(mesh, name, out))
        return CannotWrite(out);
    return 0;
}

int SaveShadeTable(const char *out, const char *darkText, const char *lightText, const char *floorText)
{
    int dark = std::atoi(darkText), light = std::atoi(lightText), floor = std::atoi(floorText);
    if (dark < 0 || light < 0 || dark + light > 255) {
        std::fprintf(stderr, "assetgen: level counts must be 0 or more and add up to at most 255\n");
        return 2;
    }
    if (floor < 0 || floor > 100) {
        std::fprintf(stderr, "assetgen: the floor is a percentage, 0 to 100\n");
        return 2;
    }
    RGBPALETTE palette;
    palette.SetGrayScale();
    SHADETABLE table;
    if (!table.CreateTable(dark, light)) {
        std::fprintf(stderr, "assetgen: no memory for the shade table\n");
        return 1;
    }
    CreateShadeTable(&palette, &table);
    LiftDarkLevels(&palette, &table, floor);
    errno = 0;
    if (!table.SaveTable(out))
        return CannotWrite(out);
    return 0;
}

int SaveTexture(const char *out, const char *kind)
{
    void (*make)(unsigned char *) = nullptr;
    if (std::strcmp(kind, "checker") == 0)
        make = MakeTexture;
    else if (std::strcmp(kind, "cushion") == 0)
        make = MakeCushionTexture;
    else
        return Usage();
    IMAGE texture;
    if (!texture.Create(8, TEXTURE_SIZE, TEXTURE_SIZE)) {
        std::fprintf(stderr, "assetgen: no memory for the texture\n");
        return 1;
    }
    unsigned char texels[TEXTURE_SIZE * TEXTURE_SIZE];
    make(texels);
    for (int y = 0; y < TEXTURE_SIZE; y++)
        std::memcpy(texture.SetOffset(0, y), texels + y * TEXTURE_SIZE, TEXTURE_SIZE);
    RGBPALETTE palette;
    palette.SetGrayScale();
    errno = 0;
    if (!Grafix.SaveImage(out, FT_PCX, &texture, 0, 0, TEXTURE_SIZE, TEXTURE_SIZE, &palette))
        return CannotWrite(out);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        return PrintVersion("assetgen");
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
        return PrintProgramText(USAGE) | PrintProgramText(DESCRIPTION);
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "texture") == 0)
        return SaveTexture(argv[2], argc == 4 ? argv[3] : "checker");
    if (argc == 3 && std::strcmp(argv[1], "shade") != 0)
        return SaveModel(argv[1], argv[2]);
    if ((argc == 5 || argc == 6) && std::strcmp(argv[1], "shade") == 0)
        return SaveShadeTable(argv[2], argv[3], argv[4], argc == 6 ? argv[5] : "0");
    return Usage();
}
