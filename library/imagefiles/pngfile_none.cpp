// PNG files in a build without libpng (the Windows build): a PNG is still recognised, and
// every read or write fails with that reason.
#include "imagefiles/pngfile.h"

#include <cstring>

namespace
{

bool Unsupported(std::string *why)
{
    if (why)
        *why = "PNG files are not supported by this build (it has no libpng)";
    return false;
}

} // namespace

bool IsPngSignature(const unsigned char *bytes, size_t size)
{
    return size >= 8 && std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) == 0;
}

bool ReadPng(FILE *, PNGPICTURE *, std::string *why)
{
    return Unsupported(why);
}

bool ReadPngFile(const char *, PNGPICTURE *, std::string *why)
{
    return Unsupported(why);
}

bool WritePalettePng(FILE *, int, int, const uint8_t *, ptrdiff_t, const uint8_t *, std::string *why)
{
    return Unsupported(why);
}

bool WritePalettePngFile(const char *, int, int, const uint8_t *, ptrdiff_t, const uint8_t *,
                         std::string *why)
{
    return Unsupported(why);
}

bool WriteRgbPngFile(const char *, int, int, const uint8_t *, std::string *why)
{
    return Unsupported(why);
}
