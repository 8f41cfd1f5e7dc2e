// gfxtool convert: an image in another of the three formats, palette included.

#include "grafix/grafix.h"
#include "graphics/palette.h"
#include "tool.h"
#include <cerrno>

int RunConvert(const char *command, int argc, char **argv)
{
    ARGS args;
    if (!ParseArgs(command, argc, argv, {}, {}, &args))
        return TOOL_USAGE;
    if (args.positional.size() != 2)
        return UsageError(command, "wants an input and an output file");
    const char *input = args.positional[0].c_str();
    const char *output = args.positional[1].c_str();
    int outType = ImageTypeOfName(output);
    if (outType == FT_UNKNOWN)
        return UsageError(command, "the output's extension must be .bmp, .pcx, .gif or .png");

    int inType;
    FILEKIND kind = Identify(input, &inType);
    if (kind == KIND_MISSING)
        return Fail(TOOL_FAILED, command, "cannot open '%s': %s", input, WhatItLooksLike(input).c_str());
    if (kind != KIND_IMAGE)
        return Fail(TOOL_FAILED, command, "'%s' is not a BMP, PCX or GIF image: it is %s", input,
                    WhatItLooksLike(input).c_str());
    IMAGE image;
    RGBPALETTE palette;
    ClearPalette(&palette);
    if (!Grafix.LoadImage(input, &image, &palette))
        return Fail(TOOL_FAILED, command, "cannot read the %s image '%s'%s", ImageTypeName(inType), input,
                    Because().c_str());
    errno = 0;
    if (!Grafix.SaveImage(output, outType, &image, 0, 0, image.GetWidth(), image.GetHeight(), &palette))
        return WriteError(command, output);
    return TOOL_OK;
}
