// GIF animations through giflib, composed frame by frame.

#include "animgif.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace
{

struct CLOSER {
    void operator()(GifFileType *gif) const
    {
        int error;
        DGifCloseFile(gif, &error);
    }
};

// giflib's text for an error, which it has only for the codes it names.
std::string GifReason(int error)
{
    const char *text = GifErrorString(error);
    return text ? text : "damaged GIF";
}

std::unique_ptr<GifFileType, CLOSER> Slurp(const char *path, std::string *why)
{
    int error = 0;
    std::unique_ptr<GifFileType, CLOSER> gif(DGifOpenFileName(path, &error));
    if (!gif) {
        if (why)
            *why = GifReason(error);
        return nullptr;
    }
    if (DGifSlurp(gif.get()) != GIF_OK) {
        if (why)
            *why = GifReason(gif->Error);
        return nullptr;
    }
    return gif;
}

} // namespace

int CountGifFrames(const char *path, std::string *why)
{
    auto gif = Slurp(path, why);
    return gif ? gif->ImageCount : -1;
}

bool LoadGifAnimation(const char *path, GIFANIMATION *animation, std::string *why)
{
    auto gif = Slurp(path, why);
    if (!gif)
        return false;
    const int width = gif->SWidth, height = gif->SHeight;
    if (width <= 0 || height <= 0 || int64_t{width} * height > (int64_t{1} << 26)) {
        if (why)
            *why = "a screen of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return false;
    }
    RGBPICTURE canvas;
    canvas.width = width;
    canvas.height = height;
    canvas.rgb.assign(size_t(width) * height * 3, 0);
    uint8_t background[3] = {0, 0, 0};
    if (gif->SColorMap && gif->SBackGroundColor < gif->SColorMap->ColorCount) {
        const GifColorType &c = gif->SColorMap->Colors[gif->SBackGroundColor];
        background[0] = c.Red;
        background[1] = c.Green;
        background[2] = c.Blue;
    }
    for (size_t i = 0; i < canvas.rgb.size(); i += 3)
        std::memcpy(&canvas.rgb[i], background, 3);

    animation->width = width;
    animation->height = height;
    for (int n = 0; n < gif->ImageCount; n++) {
        const SavedImage &image = gif->SavedImages[n];
        const GifImageDesc &d = image.ImageDesc;
        const ColorMapObject *map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        GraphicsControlBlock control = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(gif.get(), n, &control);
        const RGBPICTURE before = canvas;
        if (map && image.RasterBits)
            for (int y = 0; y < d.Height; y++)
                for (int x = 0; x < d.Width; x++) {
                    const int cx = d.Left + x, cy = d.Top + y;
                    const int index = image.RasterBits[size_t(y) * d.Width + x];
                    if (cx >= width || cy >= height || index == control.TransparentColor ||
                        index >= map->ColorCount)
                        continue;
                    const GifColorType &c = map->Colors[index];
                    uint8_t *p = &canvas.rgb[(size_t(cy) * width + cx) * 3];
                    p[0] = c.Red;
                    p[1] = c.Green;
                    p[2] = c.Blue;
                }
        animation->frames.push_back(canvas);
        animation->delays.push_back(control.DelayTime);
        if (control.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = d.Top; y < std::min(height, d.Top + d.Height); y++)
                for (int x = d.Left; x < std::min(width, d.Left + d.Width); x++)
                    std::memcpy(&canvas.rgb[(size_t(y) * width + x) * 3], background, 3);
        } else if (control.DisposalMode == DISPOSE_PREVIOUS) {
            canvas = before;
        }
    }
    return true;
}
