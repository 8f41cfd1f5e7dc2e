#pragma once
// Pictures of any kind as 8-bit RGB, for turning into 8-bit pictures (quantise.h): what the
// library's own tools read (BMP of 1, 4 and 8 bits, PCX, GIF) through their palettes, PNG of
// every kind through libpng, and 16, 24 and 32-bit BMP, JPEG and TGA through stb_image.

#include <cstdint>
#include <string>
#include <vector>

struct RGBPICTURE {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // rows top to bottom, red, green, blue a pixel

    const uint8_t *At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// 1 on success; 0 with the decoder's reason in *why.
int LoadRgbPicture(const char *path, RGBPICTURE *picture, std::string *why);
