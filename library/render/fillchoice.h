#pragma once
// The fill a triangle gets from its TRI_* bits and the data at hand, shared by the
// rasterisers: without a shade table a shaded fill draws unshaded, without texels a textured
// fill draws in colour (a flat-shaded one in its shaded colour).

#include <cstdint>

#include "graphics/image.h"
#include "render/rasteriser.h"
#include "render/shadetable.h"

struct FillChoice {
    FillMethod method = FillMethod::Flat;
    unsigned char colour;         // the colour of the untextured fills
    int32_t levels = 0;           // rows of the shade table, 0 without one
    const unsigned char *table = nullptr;
    const unsigned char *flatRow = nullptr; // the row of the flat-shaded fills
    const unsigned char *texels = nullptr;
    int32_t texRows = 0;          // rows of 256 texels the texture holds (at most 32768)
};

inline FillChoice ChooseFill(int flags, unsigned char colour, IMAGE *texture, int intensity,
                             const SHADETABLE *shadeTable)
{
    FillChoice c;
    c.colour = colour;
    c.levels = shadeTable ? shadeTable->GetNumLevels() : 0;
    c.table = c.levels ? shadeTable->GetTable() : nullptr;
    c.flatRow = c.table && (flags & TRI_FLAT) ? c.table + SHADETABLE::FlatLevel(intensity, c.levels) * 256 : nullptr;
    if ((flags & TRI_TEXTURE) && texture && texture->GetBuffer()) {
        int64_t bytes = int64_t(texture->GetBytesPerRow()) * texture->GetHeight();
        c.texRows = bytes / 256 > 32768 ? 32768 : static_cast<int32_t>(bytes / 256);
        if (c.texRows > 0)
            c.texels = texture->GetBuffer();
    }
    if (flags & TRI_TEXTURE) {
        if (!c.texels) {
            if ((flags & TRI_GOURAUD) && c.table)
                c.method = FillMethod::Gouraud;
            else if ((flags & TRI_FLAT) && c.table)
                c.colour = c.flatRow[colour];
        } else if ((flags & TRI_GOURAUD) && c.table) {
            c.method = FillMethod::TextureGouraud;
        } else if ((flags & TRI_GOURAUD) == 0 && (flags & TRI_FLAT) && c.table) {
            c.method = FillMethod::TextureFlat;
        } else {
            c.method = FillMethod::Texture;
        }
    } else if ((flags & TRI_GOURAUD) && c.table) {
        c.method = FillMethod::Gouraud;
    }
    return c;
}
