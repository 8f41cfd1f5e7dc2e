// gfxtool texture: a person's picture as the viewers' texture, 256 x 256 in the grey palette.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "grafix/grafix.h"
#include "graphics/palette.h"
#include "imagefiles/quantise.h"
#include "render/shadetable.h"
#include "tool.h"

namespace
{

constexpr int SIDE = 256;

// The picture scaled to SIDE x SIDE: each texel the mean of the source pixels under it, or
// the source pixel it lies on when the picture is smaller.
RGBPICTURE Scale(const RGBPICTURE &in)
{
    RGBPICTURE out;
    out.width = out.height = SIDE;
    out.rgb.resize(size_t{SIDE} * SIDE * 3);
    for (int y = 0; y < SIDE; y++) {
        const int y0 = static_cast<int>(int64_t{y} * in.height / SIDE);
        const int y1 = std::max(y0 + 1, static_cast<int>(int64_t{y + 1} * in.height / SIDE));
        for (int x = 0; x < SIDE; x++) {
            const int x0 = static_cast<int>(int64_t{x} * in.width / SIDE);
            const int x1 = std::max(x0 + 1, static_cast<int>(int64_t{x + 1} * in.width / SIDE));
            int64_t sum[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; sy++)
                for (int sx = x0; sx < x1; sx++)
                    for (int k = 0; k < 3; k++)
                        sum[k] += in.At(sx, sy)[k];
            const int64_t n = int64_t{y1 - y0} * (x1 - x0);
            for (int k = 0; k < 3; k++)
                out.rgb[(size_t{static_cast<size_t>(y)} * SIDE + x) * 3 + k] =
                    static_cast<uint8_t>((sum[k] + n / 2) / n);
        }
    }
    return out;
}

} // namespace

int RunTexture(const char *command, int argc, char **argv)
{
    ARGS args;
    if (!ParseArgs(command, argc, argv, {"table"}, {"dither"}, &args))
        return TOOL_USAGE;
    if (args.positional.size() != 2)
        return UsageError(command, "wants a picture and an output file");
    const char *input = args.positional[0].c_str();
    const char *output = args.positional[1].c_str();
    int outType = ImageTypeOfName(output);
    if (outType == FT_UNKNOWN)
        return UsageError(command, "the output's extension must be .bmp, .pcx, .gif or .png");

    SHADETABLE table;
    const bool check = args.Has("table");
    if (check && !table.LoadTable(args.options.at("table").c_str()))
        return Fail(TOOL_FAILED, command, "cannot read the shade table '%s'",
                    args.options.at("table").c_str());

    RGBPICTURE picture;
    std::string why;
    if (!LoadRgbPicture(input, &picture, &why))
        return Fail(TOOL_FAILED, command, "cannot read '%s': %s", input, why.c_str());
    // Luminance first, so that the grey of each texel is the picture's brightness there.
    RGBPICTURE scaled = Scale(picture);
    for (size_t i = 0; i < scaled.rgb.size(); i += 3) {
        const int grey =
            (299 * scaled.rgb[i] + 587 * scaled.rgb[i + 1] + 114 * scaled.rgb[i + 2] + 500) / 1000;
        scaled.rgb[i] = scaled.rgb[i + 1] = scaled.rgb[i + 2] = static_cast<uint8_t>(grey);
    }
    RGBPALETTE grey;
    grey.SetGrayScale();
    IMAGE texture;
    if (!MapPicture(scaled, grey, RGBPALETTE::NUM_ENTRIES, args.Has("dither"), &texture))
        return Fail(TOOL_FAILED, command, "no memory for the texture");

    if (check) {
        // The table must be one of the grey palette: its row of the colours themselves leaves
        // every grey the texture uses as it is.
        const unsigned char *colours = table.GetTable() + size_t{256} * table.GetNumDarkLevels();
        for (int y = 0; y < SIDE; y++)
            for (int x = 0; x < SIDE; x++) {
                const int index = texture.SetOffset(x, y)[0];
                if (colours[index] != index)
                    return Fail(
                        TOOL_FAILED, command,
                        "the shade table '%s' is not one of the grey palette: its level %d turns grey %d "
                        "into %d",
                        args.options.at("table").c_str(), table.GetNumDarkLevels(), index, colours[index]);
            }
    }
    errno = 0;
    if (!Grafix.SaveImage(output, outType, &texture, 0, 0, SIDE, SIDE, &grey))
        return WriteError(command, output);
    return TOOL_OK;
}
