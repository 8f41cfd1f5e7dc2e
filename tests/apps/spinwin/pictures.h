#pragma once
// Pictures the tests compare: PNG files of the Win32 subset (RGB) and of the emulated PC
// (palette indices), and frames written by gfxtool, read back as 8-bit palette indices.

#include "imagefiles/pngfile.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct PICTURE {
    int width = 0, height = 0;
    // 3 for RGB, 1 for palette indices.
    int channels = 0;
    std::vector<unsigned char> data;

    const unsigned char *At(int x, int y) const { return &data[(size_t(y) * width + x) * channels]; }
};

// An RGB or palette PNG; empty on anything else.
inline PICTURE ReadPng(const std::string &file)
{
    PNGPICTURE png;
    if (!ReadPngFile(file.c_str(), &png, nullptr) ||
        (png.kind != PNGPICTURE::PNG_PALETTE && png.kind != PNGPICTURE::PNG_RGB))
        return {};
    PICTURE picture;
    picture.width = png.width;
    picture.height = png.height;
    picture.channels = png.Channels();
    picture.data = std::move(png.pixels);
    return picture;
}

// The palette indices of a snapshot of a window that shows the grey-scale palette: index n is
// the colour (n, n, n). A pixel of another colour becomes -1.
inline std::vector<int> GreyIndices(const PICTURE &picture, int top, int height)
{
    std::vector<int> out;
    for (int y = top; y < top + height && y < picture.height; y++)
        for (int x = 0; x < picture.width; x++) {
            const unsigned char *p = picture.At(x, y);
            out.push_back(picture.channels == 1 ? p[0] : p[0] == p[1] && p[1] == p[2] ? p[0] : -1);
        }
    return out;
}
