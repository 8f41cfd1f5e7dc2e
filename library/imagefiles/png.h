#pragma once
// PNGFILETOOL: reads palette PNGs (1 to 8 bits, index for index) and grey PNGs of up to 8 bits
// (a grey level becomes the index of that grey) into an 8-bit image; writes a rectangle of one
// as an 8-bit palette PNG with 256 colours. True-colour pictures are refused with their
// reason: they need choosing colours first.

#include "imagefiles/imagefiletool.h"

class PNGFILETOOL : public IMAGEFILETOOL
{
public:
    explicit PNGFILETOOL(FILE *stream) : IMAGEFILETOOL(stream) {}

    int LoadImage(IMAGE *image, RGBPALETTE *palette) override;
    int SaveImage(IMAGE *image, int x, int y, int width, int height, RGBPALETTE *palette) override;
};
