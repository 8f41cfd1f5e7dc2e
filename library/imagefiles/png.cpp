#include "imagefiles/png.h"

#include "graphics/image.h"
#include "graphics/palette.h"
#include "imagefiles/pngfile.h"

#include <cstring>
#include <vector>

int PNGFILETOOL::LoadImage(IMAGE *image, RGBPALETTE *palette)
{
    if (!image || !fp)
        return 0;
    std::fseek(fp, 0, SEEK_SET);
    PNGPICTURE png;
    std::string why;
    if (!ReadPng(fp, &png, &why))
        return Refuse("%s", why.c_str());
    if (png.kind != PNGPICTURE::PNG_PALETTE && png.kind != PNGPICTURE::PNG_GREY) {
        const char *type = png.fileColourType == 0   ? "grey"
                           : png.fileColourType == 4 ? "grey and alpha"
                           : png.fileColourType == 6 ? "RGBA"
                                                     : "RGB";
        const int channels = png.fileColourType == 0   ? 1
                             : png.fileColourType == 4 ? 2
                             : png.fileColourType == 6 ? 4
                                                       : 3;
        return Refuse(
            "%sPNG with %d-bit colour (%s, %d bits a sample): only palette and 8-bit grey pictures are "
            "read as they are",
            png.interlaced ? "interlaced " : "", channels * png.fileBits, type, png.fileBits);
    }
    if (!CreatePicture(image, png.width, png.height))
        return 0;
    for (int y = 0; y < png.height; y++)
        std::memcpy(image->SetOffset(0, y), png.pixels.data() + static_cast<size_t>(y) * png.width,
                    static_cast<size_t>(png.width));
    unsigned char *entries = palette ? palette->GetLogPal() : nullptr;
    if (entries) {
        entries += RGBPALETTE::HEADER_SIZE;
        if (png.kind == PNGPICTURE::PNG_PALETTE) {
            const size_t count = png.palette.size() / 3 < 256 ? png.palette.size() / 3 : 256;
            for (size_t i = 0; i < count; i++)
                std::memcpy(entries + 4 * i, png.palette.data() + 3 * i, 3);
        } else {
            // Grey levels of fewer than 8 bits are scaled; level v is at index v of 8 bits.
            for (int i = 0; i < 256; i++)
                std::memset(entries + 4 * i, i, 3);
        }
    }
    return 1;
}

int PNGFILETOOL::SaveImage(IMAGE *image, int x, int y, int width, int height, RGBPALETTE *palette)
{
    if (!InsideImage(image, x, y, width, height) || !palette || !palette->GetLogPal())
        return 0;
    unsigned char rgb[768];
    const unsigned char *entries = palette->GetLogPal() + RGBPALETTE::HEADER_SIZE;
    for (int i = 0; i < 256; i++)
        std::memcpy(rgb + 3 * i, entries + 4 * i, 3);
    // Rows may run either way in memory: copy the rectangle top row first.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; row++)
        std::memcpy(pixels.data() + static_cast<size_t>(row) * width, image->SetOffset(x, y + row),
                    static_cast<size_t>(width));
    std::string why;
    return WritePalettePng(fp, width, height, pixels.data(), width, rgb, &why) ? 1 : 0;
}
