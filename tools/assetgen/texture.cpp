#include "texture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

void MakeTexture(unsigned char *texels)
{
    const int last = TEXTURE_SIZE - 1;
    for (int v = 0; v < TEXTURE_SIZE; v++)
        for (int u = 0; u < TEXTURE_SIZE; u++) {
            // Squares of 64 texels in two mid greys, which the shading can still lighten.
            bool odd = ((u >> 6) ^ (v >> 6)) & 1;
            int value = odd ? 168 : 104;
            // Distance to the nearest triangle edge: the sides of the square and the
            // diagonal from (255, 0) to (0, 255).
            double side = std::min(std::min(u, last - u), std::min(v, last - v));
            double diagonal = std::abs(u + v - last) / std::sqrt(2.0);
            double edge = std::min(side, diagonal);
            if (edge < 5.0)
                value = 32;
            else if (edge < 8.0)
                value = 224;
            texels[v * TEXTURE_SIZE + u] = static_cast<unsigned char>(value);
        }
}
