// gfxtool frames: the frames of a FLI/FLC or GIF animation as numbered image files.

#include <cerrno>
#include <cstdio>
#include <string>

#include "animgif.h"
#include "grafix/grafix.h"
#include "graphics/palette.h"
#include "imagefiles/flic.h"
#include "imagefiles/quantise.h"
#include "tool.h"

namespace
{

// The frames --first and --last ask for of count frames: TOOL_OK, or the status after the
// message.
int FrameRange(const char *command, const char *input, const ARGS &args, int count, int *first, int *last)
{
    if (count <= 0)
        return Fail(TOOL_FAILED, command, "'%s' has no frames", input);
    if (!args.Integer(command, "first", 0, count - 1, 0, first) ||
        !args.Integer(command, "last", 0, count - 1, count - 1, last))
        return TOOL_USAGE;
    if (*first > *last)
        return UsageError(command, "--first comes after --last");
    return TOOL_OK;
}

// The frames of a GIF animation, each written with its own colours (exactly, since a frame
// rarely holds more than 256; else the best 256).
int GifFrames(const char *command, const char *input, const std::string &pattern, int type, const ARGS &args)
{
    GIFANIMATION animation;
    std::string why;
    if (!LoadGifAnimation(input, &animation, &why))
        return Fail(TOOL_FAILED, command, "cannot read the GIF animation '%s': %s", input, why.c_str());
    const int count = static_cast<int>(animation.frames.size());
    int first, last;
    if (int status = FrameRange(command, input, args, count, &first, &last); status != TOOL_OK)
        return status;
    for (int frame = first; frame <= last; frame++) {
        IMAGE image;
        RGBPALETTE palette;
        if (!QuantisePicture(animation.frames[static_cast<size_t>(frame)], false, &image, &palette, &why))
            return Fail(TOOL_FAILED, command, "frame %d of '%s': %s", frame, input, why.c_str());
        std::string name;
        FrameName(command, pattern, frame, &name);
        errno = 0;
        if (!Grafix.SaveImage(name.c_str(), type, &image, 0, 0, image.GetWidth(), image.GetHeight(),
                              &palette))
            return WriteError(command, name.c_str());
    }
    return TOOL_OK;
}

} // namespace

int RunFrames(const char *command, int argc, char **argv)
{
    ARGS args;
    if (!ParseArgs(command, argc, argv, {"first", "last"}, {}, &args))
        return TOOL_USAGE;
    if (args.positional.size() != 2)
        return UsageError(command, "wants an animation and an output name");
    const char *input = args.positional[0].c_str();
    const std::string &pattern = args.positional[1];
    int type = ImageTypeOfName(pattern);
    if (type == FT_UNKNOWN)
        return UsageError(command, "the output's extension must be .bmp, .pcx, .gif or .png");
    std::string probe;
    if (!FrameName(command, pattern, 0, &probe))
        return TOOL_USAGE;

    int imageType;
    FILEKIND kind = Identify(input, &imageType);
    if (kind == KIND_MISSING)
        return Fail(TOOL_FAILED, command, "cannot open '%s': %s", input, WhatItLooksLike(input).c_str());
    if (kind == KIND_IMAGE && imageType == FT_GIF)
        return GifFrames(command, input, pattern, type, args);
    if (kind != KIND_FLIC)
        return Fail(TOOL_FAILED, command, "'%s' is not a FLI/FLC or GIF animation: it is %s", input,
                    WhatItLooksLike(input).c_str());
    FLICFILE flic;
    if (!flic.Load(input))
        return Fail(TOOL_FAILED, command, "'%s' is a damaged FLI/FLC animation", input);
    int count = flic.GetNumFrames();
    int first, last;
    if (int status = FrameRange(command, input, args, count, &first, &last); status != TOOL_OK)
        return status;
    if (!flic.SetDisplay(ToolDisplay()))
        return Fail(TOOL_FAILED, command, "no memory for a %s frame", input);

    // Frames are deltas of their predecessors, so every frame up to the last is decoded.
    for (int frame = 0; frame <= last; frame++) {
        if (!flic.PlayFrame(1))
            return Fail(TOOL_FAILED, command, "frame %d of '%s' is damaged", frame, input);
        if (frame < first)
            continue;
        std::string name;
        FrameName(command, pattern, frame, &name);
        VSCREEN *image = flic.GetImage();
        errno = 0;
        if (!Grafix.SaveImage(name.c_str(), type, image, 0, 0, image->GetWidth(), image->GetHeight(),
                              flic.GetPalette()))
            return WriteError(command, name.c_str());
    }
    return TOOL_OK;
}
