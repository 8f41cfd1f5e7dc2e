// Pictures of the screen as PNG files: 8-bit palette images, compressed with zlib.

#include "platform/dos/machine.h"

#include "library/system/safefile.h"

#include <cstdio>
#include <vector>
#include <zlib.h>

namespace pc::detail
{
namespace
{

void Put32(std::vector<uint8_t> &out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

void Chunk(std::vector<uint8_t> &out, const char type[4], const std::vector<uint8_t> &data)
{
    Put32(out, uint32_t(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, out.data() + start, uInt(out.size() - start));
    Put32(out, uint32_t(crc));
}

} // namespace

bool WritePng(const std::string &file, const Picture &picture)
{
    if (picture.width <= 0 || picture.height <= 0)
        return false;
    std::vector<uint8_t> header;
    Put32(header, uint32_t(picture.width));
    Put32(header, uint32_t(picture.height));
    header.insert(header.end(), {8, 3, 0, 0, 0}); // 8 bits, palette, deflate, no filter, no interlace

    std::vector<uint8_t> palette(&picture.palette[0][0], &picture.palette[0][0] + 256 * 3);

    std::vector<uint8_t> rows;
    rows.reserve(size_t(picture.height) * (picture.width + 1));
    for (int y = 0; y < picture.height; ++y) {
        rows.push_back(0);
        auto row = picture.index.begin() + ptrdiff_t(y) * picture.width;
        rows.insert(rows.end(), row, row + picture.width);
    }
    uLongf packedSize = compressBound(uLong(rows.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), uLong(rows.size()), 6) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Chunk(png, "IHDR", header);
    Chunk(png, "PLTE", palette);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", {});

    return SAFEFILE::WriteFile(file.c_str(), png.data(), png.size()) == 1;
}

} // namespace pc::detail
