#pragma once
// True-colour pictures into 8-bit ones: the best 256 colours for the picture (libimagequant,
// as pngquant chooses them), or the nearest colours of a given palette; either with
// Floyd-Steinberg dithering on request.

#include <string>

#include "imagefiles/truecolour.h"

class IMAGE;
class RGBPALETTE;

// Creates image as an 8-bit picture of the colours chosen for it, which go into palette
// (entries past those chosen become black). A picture of 256 or fewer colours keeps them
// exactly. 1 on success; 0 with the reason in *why.
int QuantisePicture(const RGBPICTURE &picture, bool dither, IMAGE *image, RGBPALETTE *palette, std::string *why);

// QuantisePicture's choosing for a picture of more than 256 colours (libimagequant; a build
// without it fails with that reason).
int QuantiseManyColours(const RGBPICTURE &picture, bool dither, IMAGE *image, RGBPALETTE *palette,
                        std::string *why);

// Creates image as an 8-bit picture of the nearest of the palette's first count colours
// (squared distance, the lowest index among equals). 1 on success, 0 without memory.
int MapPicture(const RGBPICTURE &picture, const RGBPALETTE &palette, int count, bool dither, IMAGE *image);
