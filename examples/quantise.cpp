// Converts a picture between BMP, PCX and GIF and quantises it onto the grey-scale palette:
// every colour of the picture's own palette becomes the nearest grey, so a photo turns into
// a picture the viewers' grey shade tables can light.
//   quantise INPUT OUTPUT     (the extension of OUTPUT picks the format)

#include "grafix/grafix.h"
#include "graphics/image.h"
#include "graphics/palette.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{

int TypeOf(const char *name)
{
    const char *dot = std::strrchr(name, '.');
    if (dot && strcasecmp(dot, ".pcx") == 0)
        return FT_PCX;
    if (dot && strcasecmp(dot, ".gif") == 0)
        return FT_GIF;
    if (dot && strcasecmp(dot, ".bmp") == 0)
        return FT_BMP;
    return FT_UNKNOWN;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3 || TypeOf(argv[2]) == FT_UNKNOWN) {
        std::fprintf(stderr, "usage: quantise INPUT OUTPUT.bmp|.pcx|.gif\n");
        return 2;
    }
    IMAGE picture;
    RGBPALETTE colours;
    if (!Grafix.LoadImage(argv[1], &picture, &colours)) {
        std::fprintf(stderr, "quantise: cannot load %s\n", argv[1]);
        return 1;
    }

    // One look-up per palette entry, then one per pixel.
    RGBPALETTE grey;
    grey.SetGrayScale();
    unsigned char nearest[256];
    for (int i = 0; i < 256; i++)
        nearest[i] = static_cast<unsigned char>(grey.GetClosestColor(colours.GetColor(i)));
    for (int y = 0; y < picture.GetHeight(); y++) {
        unsigned char *row = picture.SetOffset(0, y);
        for (int x = 0; x < picture.GetWidth(); x++)
            row[x] = nearest[row[x]];
    }

    if (!Grafix.SaveImage(argv[2], TypeOf(argv[2]), &picture, 0, 0, picture.GetWidth(), picture.GetHeight(),
                          &grey)) {
        std::fprintf(stderr, "quantise: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
