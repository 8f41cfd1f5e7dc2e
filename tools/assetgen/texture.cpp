#include "texture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

// Distance of a texel to the nearest triangle edge: the sides of the square and the diagonal
// from (255, 0) to (0, 255).
double EdgeDistance(int u, int v)
{
    const int last = TEXTURE_SIZE - 1;
    double side = std::min(std::min(u, last - u), std::min(v, last - v));
    double diagonal = std::abs(u + v - last) / std::sqrt(2.0);
    return std::min(side, diagonal);
}

} // namespace

void MakeTexture(unsigned char *texels)
{
    for (int v = 0; v < TEXTURE_SIZE; v++)
        for (int u = 0; u < TEXTURE_SIZE; u++) {
            // Squares of 64 texels in two mid greys, which the shading can still lighten.
            bool odd = ((u >> 6) ^ (v >> 6)) & 1;
            int value = odd ? 168 : 104;
            double edge = EdgeDistance(u, v);
            if (edge < 5.0)
                value = 32;
            else if (edge < 8.0)
                value = 224;
            texels[v * TEXTURE_SIZE + u] = static_cast<unsigned char>(value);
        }
}

void MakeCushionTexture(unsigned char *texels)
{
    // The triangle's inradius is about 75 texels: the cushion rises over most of it and
    // stays flat in the middle third.
    const double rise = 32.0, dark = 112.0, light = 224.0;
    for (int v = 0; v < TEXTURE_SIZE; v++)
        for (int u = 0; u < TEXTURE_SIZE; u++) {
            double t = std::min(EdgeDistance(u, v) / rise, 1.0);
            double s = t * t * (3.0 - 2.0 * t);
            texels[v * TEXTURE_SIZE + u] = static_cast<unsigned char>(dark + (light - dark) * s + 0.5);
        }
}
