#pragma once
// Shared by the still-image reader harnesses: the input as a read-only stream in memory,
// and a check that whatever a tool loads survives its own save and a reload unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/image.h"
#include "graphics/palette.h"

namespace imagefuzz
{

// A stream over the bytes; fmemopen wants at least one byte.
inline FILE *OpenBytes(const uint8_t *data, size_t size)
{
    static const uint8_t empty = 0;
    return size ? fmemopen(const_cast<uint8_t *>(data), size, "rb")
                : fmemopen(const_cast<uint8_t *>(&empty), 0, "rb");
}

// Loads with a Tool; when that works and the picture is not huge, saves it into memory,
// loads it back and aborts on any difference of pixels or colours.
template <class Tool> void LoadSaveLoad(const uint8_t *data, size_t size)
{
    FILE *in = OpenBytes(data, size);
    if (!in)
        return;
    IMAGE image;
    RGBPALETTE palette;
    int loaded = Tool(in).LoadImage(&image, &palette);
    std::fclose(in);
    if (!loaded || int64_t{image.GetWidth()} * image.GetHeight() > (1 << 20) || image.GetWidth() > 0xFFFF ||
        image.GetHeight() > 0xFFFF)
        return;

    char *saved = nullptr;
    size_t savedSize = 0;
    FILE *out = open_memstream(&saved, &savedSize);
    if (!out)
        return;
    int ok = Tool(out).SaveImage(&image, 0, 0, image.GetWidth(), image.GetHeight(), &palette);
    std::fclose(out);
    if (!ok)
        std::abort();
    FILE *back = OpenBytes(reinterpret_cast<uint8_t *>(saved), savedSize);
    IMAGE again;
    RGBPALETTE colours;
    if (!back || !Tool(back).LoadImage(&again, &colours) || again.GetWidth() != image.GetWidth() ||
        again.GetHeight() != image.GetHeight())
        std::abort();
    std::fclose(back);
    std::free(saved);
    for (int y = 0; y < image.GetHeight(); y++)
        if (std::memcmp(image.SetOffset(0, y), again.SetOffset(0, y),
                        static_cast<size_t>(image.GetWidth())) != 0)
            std::abort();
    for (int i = 0; i < 256; i++) {
        RGBColor a = palette.GetColor(i), b = colours.GetColor(i);
        if (a.red != b.red || a.green != b.green || a.blue != b.blue)
            std::abort();
    }
}

} // namespace imagefuzz
