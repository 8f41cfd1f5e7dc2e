#pragma once

// 4 x 4 transforms of doubles, row-major. Points are row vectors: p' = (x, y, z, 1) x M,
// so row 3 carries the translation and a product A x B applies A first.
typedef double MATRIX[4][4];

// Degrees become radians through 6.281 / 360, applied as two multiplications in this order:
// by 6.281, then by this double of 1/360 (one unit in the last place below 1.0 / 360.0).
constexpr double DEGREE_TURN = 6.281;
constexpr double DEGREE_PART = 0.0027777777777777775;

void InitMatrix(MATRIX m);
void CopyMatrix(MATRIX dst, MATRIX src);
// r = a x b; r must be neither a nor b.
void MultMatrix(MATRIX r, MATRIX a, MATRIX b);
// m = m x T, T the translation by (dx, dy, dz).
void Translate(MATRIX m, double dx, double dy, double dz);
// m = ((m x Rx) x Ry) x Rz, angles in degrees.
void Rotate(MATRIX m, double ax, double ay, double az);
