// assetgen: makes the demo's data files, the same bytes on every run.
//   assetgen cube|sphere|torus|teapot OUT.asc    a sample model
//   assetgen shade OUT.TBL DARK LIGHT            the shade table of the grey-scale palette
//   assetgen texture OUT.pcx                     the texture, an 8-bit PCX picture

#include "shapes.h"
#include "texture.h"

#include "grafix/grafix.h"
#include "graphics/image.h"
#include "graphics/palette.h"
#include "render/shadetable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

int Usage()
{
    std::fprintf(stderr, "usage: assetgen cube|sphere|torus|teapot OUT.asc\n"
                         "       assetgen shade OUT.TBL DARK LIGHT\n"
                         "       assetgen texture OUT.pcx\n");
    return 2;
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
    if (!WriteAsc(mesh, name, out)) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", out);
        return 1;
    }
    return 0;
}

int SaveShadeTable(const char *out, const char *darkText, const char *lightText)
{
    int dark = std::atoi(darkText), light = std::atoi(lightText);
    if (dark < 0 || light < 0 || dark + light > 255) {
        std::fprintf(stderr, "assetgen: level counts must be 0 or more and add up to at most 255\n");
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
    if (!table.SaveTable(out)) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", out);
        return 1;
    }
    return 0;
}

int SaveTexture(const char *out)
{
    IMAGE texture;
    if (!texture.Create(8, TEXTURE_SIZE, TEXTURE_SIZE)) {
        std::fprintf(stderr, "assetgen: no memory for the texture\n");
        return 1;
    }
    unsigned char texels[TEXTURE_SIZE * TEXTURE_SIZE];
    MakeTexture(texels);
    for (int y = 0; y < TEXTURE_SIZE; y++)
        std::memcpy(texture.SetOffset(0, y), texels + y * TEXTURE_SIZE, TEXTURE_SIZE);
    RGBPALETTE palette;
    palette.SetGrayScale();
    if (!Grafix.SaveImage(out, FT_PCX, &texture, 0, 0, TEXTURE_SIZE, TEXTURE_SIZE, &palette)) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", out);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "texture") == 0)
        return SaveTexture(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "shade") != 0)
        return SaveModel(argv[1], argv[2]);
    if (argc == 5 && std::strcmp(argv[1], "shade") == 0)
        return SaveShadeTable(argv[2], argv[3], argv[4]);
    return Usage();
}
