#pragma once
// Triangle fills beyond the viewers' own, for the tools: every fill method tested against a
// depth per pixel, so that overlapping faces are drawn right whatever order they come in, and
// textures mapped perspective-correct, so that a face close to the eye does not bend. The
// same fill convention as DrawTriangle: rows from the top corner to the bottom one, each from
// the floor of its left edge to the floor of its right edge.

#include <cstdint>
#include <vector>

#include "render/depthspans.h"
#include "render/rasteriser.h"

class IMAGE;
class SHADETABLE;
class VSCREEN;

// A depth per pixel: 2^30 / z of the nearest face drawn there, 0 where nothing is yet.
class DEPTHBUFFER
{
public:
    // false when there is no memory for it.
    bool Create(int width, int height);
    // Every pixel as far as can be.
    void Clear();
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    uint32_t *Row(int y) { return values.data() + std::ptrdiff_t(y) * width; }

    // The depth of a point z units in front of the eye.
    static constexpr double SCALE = 1073741824.0;

private:
    std::vector<uint32_t> values;
    int width = 0, height = 0;
};

// A screen corner with its distance in front of the eye (camera-space z, at least the near
// plane's 10).
struct DepthVertex {
    TriVertex t;
    double z;
};

// Fills a screen triangle as DrawTriangle does (the same TRI_* bits, colour, texture, flat
// intensity and shade table), with depth, when not null, tested and written per pixel (a
// pixel is drawn where the face is nearer than what the buffer holds), and with the texture
// mapped perspective-correct when perspective is set. Values along the triangle are those of
// its plane in screen space: 1/z, and u/z and v/z for the perspective texture, whose u and v
// are worked out exactly every PERSPECTIVE_RUN pixels and stepped linearly between.
void DrawDepthTriangle(VSCREEN *screen, const DepthVertex corners[3], unsigned char colour, IMAGE *texture,
                       int intensity, int flags, const SHADETABLE *shadeTable, DEPTHBUFFER *depth,
                       bool perspective);
