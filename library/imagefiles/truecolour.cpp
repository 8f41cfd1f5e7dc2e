// Decoding any picture into RGB: the library's tools where they read the file, libpng for
// PNG, stb_image for the rest.

#include "imagefiles/truecolour.h"

#include "graphics/image.h"
#include "graphics/palette.h"
#include "imagefiles/bmp.h"
#include "imagefiles/gif.h"
#include "imagefiles/pcx.h"
#include "imagefiles/pngfile.h"

#include <stb/stb_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{

// The tool of the library that reads a file with these first bytes, if any.
std::unique_ptr<IMAGEFILETOOL> LibraryTool(FILE *fp, const unsigned char *head, size_t got)
{
    if (got >= 1 && head[0] == 10)
        return std::make_unique<PCXFILETOOL>(fp);
    if (got >= 6 && std::memcmp(head, "GIF", 3) == 0)
        return std::make_unique<GIFFILETOOL>(fp);
    // BMP: the library's tool takes up to 8 bits a pixel, stb_image the deeper ones.
    if (got >= 30 && head[0] == 'B' && head[1] == 'M') {
        const unsigned size = head[14] | head[15] << 8;
        const unsigned bits = size == 12 ? (head[24] | head[25] << 8) : (head[28] | head[29] << 8);
        if (bits <= 8)
            return std::make_unique<BMPFILETOOL>(fp);
    }
    return nullptr;
}

int FromPalette(IMAGE &image, const RGBPALETTE &palette, RGBPICTURE *picture)
{
    picture->width = image.GetWidth();
    picture->height = image.GetHeight();
    picture->rgb.resize(static_cast<size_t>(picture->width) * picture->height * 3);
    uint8_t *out = picture->rgb.data();
    for (int y = 0; y < picture->height; y++) {
        const unsigned char *row = image.SetOffset(0, y);
        for (int x = 0; x < picture->width; x++) {
            const RGBColor c = palette.GetColor(row[x]);
            *out++ = c.red;
            *out++ = c.green;
            *out++ = c.blue;
        }
    }
    return 1;
}

int FromPng(const PNGPICTURE &png, RGBPICTURE *picture)
{
    picture->width = png.width;
    picture->height = png.height;
    const size_t count = static_cast<size_t>(png.width) * png.height;
    picture->rgb.resize(count * 3);
    uint8_t *out = picture->rgb.data();
    const uint8_t *in = png.pixels.data();
    const size_t entries = png.palette.size() / 3;
    for (size_t i = 0; i < count; i++, out += 3) {
        switch (png.kind) {
        case PNGPICTURE::PNG_PALETTE:
            if (in[i] < entries)
                std::memcpy(out, &png.palette[3 * in[i]], 3);
            else
                std::memset(out, 0, 3);
            break;
        case PNGPICTURE::PNG_GREY:
            std::memset(out, in[i], 3);
            break;
        case PNGPICTURE::PNG_RGB:
            std::memcpy(out, in + 3 * i, 3);
            break;
        default: // transparency is dropped: the colours as they are
            std::memcpy(out, in + 4 * i, 3);
            break;
        }
    }
    return 1;
}

} // namespace

int LoadRgbPicture(const char *path, RGBPICTURE *picture, std::string *why)
{
    auto fail = [&](const std::string &reason) {
        if (why)
            *why = reason;
        return 0;
    };
    errno = 0;
    FILE *fp = std::fopen(path, "rb");
    if (!fp)
        return fail(std::strerror(errno));
    std::unique_ptr<FILE, int (*)(FILE *)> closer(fp, std::fclose);
    unsigned char head[32] = {};
    const size_t got = std::fread(head, 1, sizeof head, fp);
    if (got == 0)
        return fail(std::ferror(fp) ? std::strerror(errno ? errno : EIO) : "an empty file");
    std::rewind(fp);

    if (IsPngSignature(head, got)) {
        PNGPICTURE png;
        std::string reason;
        if (!ReadPng(fp, &png, &reason))
            return fail(reason);
        return FromPng(png, picture);
    }
    if (std::unique_ptr<IMAGEFILETOOL> tool = LibraryTool(fp, head, got)) {
        IMAGE image;
        RGBPALETTE palette;
        for (int i = 0; i < RGBPALETTE::NUM_ENTRIES; i++)
            palette.SetColor(i, {0, 0, 0});
        IMAGEFILETOOL::SetLastReason("");
        if (!tool->LoadImage(&image, &palette))
            return fail(*IMAGEFILETOOL::LastReason() ? IMAGEFILETOOL::LastReason() : "cannot be read");
        return FromPalette(image, palette, picture);
    }
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_file(fp, &width, &height, &channels))
        return fail(std::string("not a picture this program reads (") + stbi_failure_reason() + ")");
    if (static_cast<int64_t>(width) * height > IMAGEFILETOOL::GetMaxPixels())
        return fail(std::to_string(width) + " x " + std::to_string(height) + " pixels: more than a picture may have");
    std::unique_ptr<stbi_uc, void (*)(void *)> pixels(stbi_load_from_file(fp, &width, &height, &channels, 3),
                                                      stbi_image_free);
    if (!pixels)
        return fail(std::string("damaged picture: ") + stbi_failure_reason());
    picture->width = width;
    picture->height = height;
    picture->rgb.assign(pixels.get(), pixels.get() + static_cast<size_t>(width) * height * 3);
    return 1;
}
