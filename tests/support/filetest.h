#pragma once
// Shared pieces of the image file tests: a scratch folder, byte files, running the tools
// under test on real streams and the reference decoders of this machine as processes.

#include "graphics/image.h"
#include "graphics/palette.h"
#include "imagefiles/imagefiletool.h"
#include "tests/support/shell.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace filetest
{

using Bytes = std::vector<unsigned char>;

inline Bytes ReadBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string &path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void Put16(Bytes &b, unsigned v)
{
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}

inline void Put32(Bytes &b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

inline std::string Corpus(const std::string &relative)
{
    return std::string(GFX_CORPUS) + "/" + relative;
}

inline bool HaveCorpus()
{
    return std::string(GFX_CORPUS).size() > 0 && std::filesystem::exists(GFX_CORPUS);
}

inline Bytes Pixels(IMAGE &image)
{
    Bytes pixels;
    for (int y = 0; y < image.GetHeight(); y++)
        pixels.insert(pixels.end(), image.SetOffset(0, y), image.SetOffset(0, y) + image.GetWidth());
    return pixels;
}

// Loads path with the tool type T on its own stream; 1 on success. A tool that also reads a
// file's bytes from memory loads them that way too, from the same palette, and must come to
// the same result, picture, colours and reason.
template <class T> int Load(const std::string &path, IMAGE *image, RGBPALETTE *palette)
{
    FILE *fp = std::fopen(path.c_str(), "rb");
    if (!fp)
        return 0;
    RGBPALETTE memoryPalette;
    if (palette)
        std::memcpy(memoryPalette.GetLogPal(), palette->GetLogPal(), RGBPALETTE::BLOCK_SIZE);
    const int ok = T(fp).LoadImage(image, palette);
    std::fclose(fp);
    if constexpr (std::is_constructible_v<T, const void *, size_t>) {
        const std::string reason = IMAGEFILETOOL::LastReason();
        const Bytes bytes = ReadBytes(path);
        IMAGE memoryImage;
        const int fromMemory = T(bytes.data(), bytes.size()).LoadImage(image ? &memoryImage : nullptr,
                                                                       palette ? &memoryPalette : nullptr);
        EXPECT_EQ(fromMemory, ok) << path << " from memory";
        if (ok && fromMemory && image) {
            EXPECT_EQ(memoryImage.GetWidth(), image->GetWidth()) << path << " from memory";
            EXPECT_EQ(memoryImage.GetHeight(), image->GetHeight()) << path << " from memory";
            EXPECT_TRUE(Pixels(memoryImage) == Pixels(*image)) << path << " from memory";
        }
        if (ok && fromMemory && palette) {
            EXPECT_EQ(std::memcmp(memoryPalette.GetLogPal(), palette->GetLogPal(), RGBPALETTE::BLOCK_SIZE), 0)
                << path << " from memory";
        }
        if (!ok && !fromMemory) {
            EXPECT_EQ(IMAGEFILETOOL::LastReason(), reason) << path << " from memory";
        }
        IMAGEFILETOOL::SetLastReason(reason.c_str());
    }
    return ok;
}

template <class T>
int Save(const std::string &path, IMAGE *image, int x, int y, int w, int h, RGBPALETTE *palette)
{
    FILE *fp = std::fopen(path.c_str(), "wb");
    if (!fp)
        return 0;
    int ok;
    {
        T tool(fp);
        ok = tool.SaveImage(image, x, y, w, h, palette);
    }
    std::fclose(fp);
    return ok;
}

// The picture as red, green, blue bytes through its palette.
inline Bytes ToRGB(IMAGE &image, const RGBPALETTE &palette)
{
    Bytes rgb;
    for (int y = 0; y < image.GetHeight(); y++) {
        const unsigned char *row = image.SetOffset(0, y);
        for (int x = 0; x < image.GetWidth(); x++) {
            RGBColor c = palette.GetColor(row[x]);
            rgb.insert(rgb.end(), {c.red, c.green, c.blue});
        }
    }
    return rgb;
}

// Runs a shell command; true when it exits with status 0.
inline bool RunCommand(const std::string &command)
{
    return std::system(("(" + command + ") >/dev/null 2>&1").c_str()) == 0;
}

using testshell::Quote;

// ImageMagick's own convert (a program of that name elsewhere on the path may not be it).
constexpr const char *CONVERT = "/usr/bin/convert";

inline bool HaveTool(const char *path)
{
    return std::filesystem::exists(path);
}

// ImageMagick's decoding of the first image of path as RGB bytes; empty when it fails.
inline Bytes MagickRGB(const std::string &path, const std::string &scratch)
{
    std::filesystem::remove(scratch);
    if (!RunCommand(std::string(CONVERT) + " " + Quote(path + "[0]") + " +repage -depth 8 " +
                    Quote("rgb:" + scratch)))
        return {};
    return ReadBytes(scratch);
}

// The index of the first differing byte, for readable failures; -1 when equal.
inline long FirstDifference(const Bytes &a, const Bytes &b)
{
    if (a == b)
        return -1;
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; i++)
        if (a[i] != b[i])
            return static_cast<long>(i);
    return static_cast<long>(n);
}

// A test picture: a few bands, a diagonal and scattered values over `colours` indices.
inline void Pattern(IMAGE &image, int width, int height, int colours, unsigned seed = 1)
{
    ASSERT_EQ(image.Create(8, width, height), 1);
    for (int y = 0; y < height; y++) {
        unsigned char *row = image.SetOffset(0, y);
        for (int x = 0; x < width; x++) {
            seed = seed * 1103515245u + 12345u;
            int value =
                (seed >> 16) % 5 == 0 ? static_cast<int>(seed >> 20) : x / 3 + y / 2 + (x == y ? 7 : 0);
            row[x] = static_cast<unsigned char>(value % colours);
        }
    }
}

// Distinct colours for every index.
inline void ColourPalette(RGBPALETTE &palette)
{
    for (int i = 0; i < 256; i++)
        palette.SetColor(i, {static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                             static_cast<unsigned char>((i * 37) & 0xFF)});
}

class FileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.ok()); }
    std::string File(const std::string &name) const { return dir.File(name); }
    TempDir dir;
};

} // namespace filetest
