#pragma once
// PNG files through libpng, for the whole project: the library's PNG file tool, the pictures
// of the emulated PC and of the Win32 subset, and the tests' picture readers. Nothing here
// depends on the rest of the library.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct PNGPICTURE {
    int width = 0, height = 0;
    // PNG_PALETTE: one index a pixel, with palette; PNG_GREY: one grey level a pixel; PNG_RGB
    // and PNG_RGBA: 3 and 4 bytes a pixel.
    int kind = 0;
    std::vector<uint8_t> pixels;  // rows top to bottom, 8 bits a sample
    std::vector<uint8_t> palette; // red, green, blue of each entry (PNG_PALETTE only)
    // What the file stored: bits a sample, colour type, interlacing.
    int fileBits = 0, fileColourType = 0;
    bool interlaced = false;

    int Channels() const { return kind == PNG_RGB ? 3 : kind == PNG_RGBA ? 4 : 1; }

    static constexpr int PNG_PALETTE = 1;
    static constexpr int PNG_GREY = 2;
    static constexpr int PNG_RGB = 3;
    static constexpr int PNG_RGBA = 4;
};

// Reads a PNG from the stream's current position. Palette pictures keep their indices (1,
// 2 and 4 bits become one index a byte); grey of up to 8 bits stays grey levels (scaled to
// 0..255); everything else becomes 8-bit RGB, or RGBA when the file has transparency.
// 16-bit samples are cut to their high byte. false with the reason in *why.
bool ReadPng(FILE *fp, PNGPICTURE *picture, std::string *why);
bool ReadPngFile(const char *path, PNGPICTURE *picture, std::string *why);

// Writes an 8-bit palette PNG of width x height indices (row y at indices + y * stride) with
// the 256 colours of rgb (768 bytes), to the stream's current position.
bool WritePalettePng(FILE *fp, int width, int height, const uint8_t *indices, ptrdiff_t stride,
                     const uint8_t *rgb, std::string *why);
bool WritePalettePngFile(const char *path, int width, int height, const uint8_t *indices, ptrdiff_t stride,
                         const uint8_t *rgb, std::string *why);
// Writes an 8-bit RGB PNG, rows of 3 x width bytes one after another.
bool WriteRgbPngFile(const char *path, int width, int height, const uint8_t *rgb, std::string *why);

// 1 when the 8 bytes are PNG's signature.
bool IsPngSignature(const unsigned char *bytes, size_t size);
