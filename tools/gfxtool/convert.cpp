// gfxtool convert: an image in another format, palette included; a true-colour picture gets
// its best 256 colours, or the nearest colours of a palette given.

#include <cerrno>
#include <string>

#include "grafix/grafix.h"
#include "graphics/palette.h"
#include "imagefiles/quantise.h"
#include "tool.h"

namespace
{

// The input as an 8-bit picture: exactly as the library reads it, or with colours chosen
// (true colour, or --dither) or mapped onto a palette (--palette FILE|grey). false after the
// message.
bool LoadEightBit(const char *command, const char *input, const ARGS &args, IMAGE *image, RGBPALETTE *palette)
{
    const bool dither = args.Has("dither");
    std::string why;
    if (args.Has("palette")) {
        const std::string &name = args.options.at("palette");
        if (name == "grey" || name == "gray")
            palette->SetGrayScale();
        else if (!LoadAnyPalette(command, name.c_str(), palette))
            return false;
        RGBPICTURE picture;
        if (!LoadRgbPicture(input, &picture, &why)) {
            Fail(TOOL_FAILED, command, "cannot read '%s': %s", input, why.c_str());
            return false;
        }
        if (!MapPicture(picture, *palette, RGBPALETTE::NUM_ENTRIES, dither, image)) {
            Fail(TOOL_FAILED, command, "no memory for a %d x %d picture", picture.width, picture.height);
            return false;
        }
        return true;
    }
    // An 8-bit picture the library reads keeps its pixels and colours exactly.
    ClearPalette(palette);
    if (!dither && Grafix.LoadImage(input, image, palette))
        return true;
    RGBPICTURE picture;
    if (!LoadRgbPicture(input, &picture, &why)) {
        Fail(TOOL_FAILED, command, "cannot read '%s': %s", input, why.c_str());
        return false;
    }
    if (!QuantisePicture(picture, dither, image, palette, &why)) {
        Fail(TOOL_FAILED, command, "cannot choose the colours of '%s': %s", input, why.c_str());
        return false;
    }
    return true;
}

} // namespace

int RunConvert(const char *command, int argc, char **argv)
{
    ARGS args;
    if (!ParseArgs(command, argc, argv, {"palette"}, {"dither"}, &args))
        return TOOL_USAGE;
    if (args.positional.size() != 2)
        return UsageError(command, "wants an input and an output file");
    const char *input = args.positional[0].c_str();
    const char *output = args.positional[1].c_str();
    int outType = ImageTypeOfName(output);
    if (outType == FT_UNKNOWN)
        return UsageError(command, "the output's extension must be .bmp, .pcx, .gif or .png");

    IMAGE image;
    RGBPALETTE palette;
    if (!LoadEightBit(command, input, args, &image, &palette))
        return TOOL_FAILED;
    errno = 0;
    if (!Grafix.SaveImage(output, outType, &image, 0, 0, image.GetWidth(), image.GetHeight(), &palette))
        return WriteError(command, output);
    return TOOL_OK;
}
