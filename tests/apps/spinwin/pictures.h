#pragma once
// Pictures the tests compare: PNG files of the Win32 subset (RGB) and of the emulated PC
// (palette indices), and frames written by gfxtool, read back as 8-bit palette indices.

#include <zlib.h>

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

inline uint32_t PngWord(const unsigned char *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// An 8-bit RGB or palette PNG without interlacing; empty on anything else.
inline PICTURE ReadPng(const std::string &file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> png{std::istreambuf_iterator<char>(in), {}};
    PICTURE picture;
    std::vector<unsigned char> packed;
    size_t at = 8;
    int type = -1;
    while (at + 12 <= png.size()) {
        uint32_t length = PngWord(&png[at]);
        if (at + 12 + length > png.size())
            break;
        std::string kind(png.begin() + at + 4, png.begin() + at + 8);
        const unsigned char *chunk = &png[at + 8];
        if (kind == "IHDR" && length >= 13) {
            picture.width = int(PngWord(chunk));
            picture.height = int(PngWord(chunk + 4));
            if (chunk[8] == 8 && chunk[12] == 0 && (chunk[9] == 2 || chunk[9] == 3))
                type = chunk[9];
        } else if (kind == "IDAT") {
            packed.insert(packed.end(), chunk, chunk + length);
        }
        at += 12 + length;
    }
    if (type < 0 || picture.width <= 0 || picture.height <= 0)
        return {};
    const int bpp = type == 2 ? 3 : 1;
    const size_t stride = size_t(picture.width) * bpp + 1;
    std::vector<unsigned char> rows(stride * picture.height);
    uLongf size = rows.size();
    if (uncompress(rows.data(), &size, packed.data(), packed.size()) != Z_OK || size != rows.size())
        return {};
    picture.channels = bpp;
    const size_t line = stride - 1;
    picture.data.resize(line * picture.height);
    for (int y = 0; y < picture.height; y++) {
        const unsigned char *row = &rows[y * stride];
        unsigned char *out = &picture.data[y * line];
        const unsigned char *up = y ? out - line : nullptr;
        if (row[0] > 4)
            return {};
        for (size_t i = 0; i < line; i++) {
            int a = i >= size_t(bpp) ? out[i - bpp] : 0, b = up ? up[i] : 0;
            int c = up && i >= size_t(bpp) ? up[i - bpp] : 0;
            int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            int predict[5] = {0, a, b, (a + b) / 2, pa <= pb && pa <= pc ? a : pb <= pc ? b : c};
            out[i] = static_cast<unsigned char>(row[1 + i] + predict[row[0]]);
        }
    }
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
