// gfxtool convert: an image in another of the three formats, palette included.

#include "grafix/grafix.h"
#include "graphics/palette.h"
#include "tool.h"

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
        return UsageError(command, "the output's extension must be .bmp, .pcx or .gif");

    int inType;
    FILEKIND kind = Identify(input, &inType);
    if (kind == KIND_MISSING)
        return Fail(TOOL_FAILED, command, "cannot open '%s'", input);
    if (kind != KIND_IMAGE)
        return Fail(TOOL_FAILED, command, "'%s' is not a BMP, PCX or GIF image", input);
    IMAGE image;
    RGBPALETTE palette;
    ClearPalette(&palette);
    if (!Grafix.LoadImage(input, &image, &palette))
        return Fail(TOOL_FAILED, command, "cannot read the %s image '%s'", ImageTypeName(inType), input);
    if (!Grafix.SaveImage(output, outType, &image, 0, 0, image.GetWidth(), image.GetHeight(), &palette))
        return Fail(TOOL_FAILED, command, "cannot write '%s'", output);
    return TOOL_OK;
}
