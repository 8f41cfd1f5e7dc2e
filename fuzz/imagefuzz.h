#pragma once
// Shared by the still-image reader harnesses: the input as a read-only stream in memory (and,
// for the tools that read them so, the bytes themselves, which must load alike), and a check
// that whatever a tool loads survives its own save and a reload unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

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

// 1 when both pictures have the same size, pixels and colours.
inline bool SamePicture(IMAGE &a, const RGBPALETTE &aColours, IMAGE &b, const RGBPALETTE &bColours)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return false;
    for (int y = 0; y < a.GetHeight(); y++)
        if (std::memcmp(a.SetOffset(0, y), b.SetOffset(0, y), static_cast<size_t>(a.GetWidth())) != 0)
            return false;
    for (int i = 0; i < 256; i++) {
        RGBColor p = aColours.GetColor(i), q = bColours.GetColor(i);
        if (p.red != q.red || p.green != q.green || p.blue != q.blue)
            return false;
    }
    return true;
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
    if constexpr (std::is_constructible_v<Tool, const void *, size_t>) {
        // Straight from the bytes: the same result, picture and colours.
        IMAGE direct;
        RGBPALETTE colours;
        if (Tool(data, size).LoadImage(&direct, &colours) != loaded)
            std::abort();
        if (loaded && !SamePicture(image, palette, direct, colours))
            std::abort();
    }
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
    if (!SamePicture(image, palette, again, colours))
        std::abort();
}

} // namespace imagefuzz
