#pragma once
// The demo's texture: 256 x 256 grey levels. Every model triangle is mapped onto the lower
// right half of the square (corners (255, 0), (0, 255), (255, 255)), so the pattern is made
// to show how each triangle lies: a checkerboard that shears with the mapping, framed by
// dark borders along the square's sides and its diagonal.

constexpr int TEXTURE_SIZE = 256;

// Fills texels[v * 256 + u] with palette indices of the grey-scale palette.
void MakeTexture(unsigned char *texels);
