#pragma once
// Fixed, seeded sets of screen triangles and a sphere model shared by the benchmarks.

#include <cstdint>
#include <vector>

struct BenchTriangle {
    int32_t x[3], y[3];
    int32_t u[3], v[3];
    int32_t intensity[3]; // 8.8, within the bench shade table
};

// How the texture lies on a triangle: about one texel per pixel, or corners anywhere in it.
enum TexelDensity { TEXELS_PER_PIXEL, TEXELS_MINIFIED };

// Triangles of roughly `area` pixels, wholly inside a width x height screen.
std::vector<BenchTriangle> MakeTriangles(int count, int area, int width, int height, uint32_t seed,
                                         TexelDensity density);

// The bench shade table's rows and a texture of 256 x 256 texels.
constexpr int BENCH_DARK = 15, BENCH_LIGHT = 16;
constexpr int BENCH_LEVELS = BENCH_DARK + 1 + BENCH_LIGHT;
std::vector<unsigned char> MakeTexels(uint32_t seed);

// A closed sphere of rings x segments x 2 triangles, corners wound like a loaded model's.
struct SphereModel {
    std::vector<double> points;   // x, y, z per point
    std::vector<int32_t> corners; // a, b, c per triangle
};
SphereModel MakeSphere(int rings, int segments, double radius);
