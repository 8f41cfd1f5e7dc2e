#pragma once
// The textures of the sample data: 256 x 256 grey levels. Every model triangle is mapped onto
// the lower right half of the square (corners (255, 0), (0, 255), (255, 255)), so both are
// drawn in terms of that triangle, mirrored into the upper left half.

constexpr int TEXTURE_SIZE = 256;

// The checkerboard: squares of 64 texels in two mid greys that shear with the mapping,
// framed by thin dark borders along the square's sides and its diagonal, to show how each
// triangle lies.
void MakeTexture(unsigned char *texels);

// The demo's texture: one smooth cushion per triangle, light in the middle and dark towards
// the edges, with no fine detail, so that it reads the same on a triangle of a few pixels as
// on one that fills the screen, and stands out lighter and darker than the background.
void MakeCushionTexture(unsigned char *texels);
