#include "scenes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

namespace
{

// Maps the generator's 32-bit output to [0, n) the same way on every library.
int Below(std::mt19937 &gen, int n)
{
    return static_cast<int>((static_cast<uint64_t>(gen()) * static_cast<uint32_t>(n)) >> 32);
}

} // namespace

std::vector<BenchTriangle> MakeTriangles(int count, int area, int width, int height, uint32_t seed,
                                         TexelDensity density)
{
    std::mt19937 gen(seed);
    std::vector<BenchTriangle> tris;
    const int reach = static_cast<int>(std::sqrt(area * 2.0) * 0.9);
    while (static_cast<int>(tris.size()) < count) {
        BenchTriangle t;
        int cx = reach + Below(gen, width - 2 * reach), cy = reach + Below(gen, height - 2 * reach);
        for (int k = 0; k < 3; k++) {
            t.x[k] = cx + Below(gen, 2 * reach + 1) - reach;
            t.y[k] = cy + Below(gen, 2 * reach + 1) - reach;
            t.intensity[k] = Below(gen, (BENCH_LEVELS - 1) * 256);
        }
        long twice = std::labs(static_cast<long>(t.x[1] - t.x[0]) * (t.y[2] - t.y[0]) -
                               static_cast<long>(t.x[2] - t.x[0]) * (t.y[1] - t.y[0]));
        if (twice < area * 2 * 3 / 4 || twice > area * 2 * 5 / 4)
            continue;
        if (density == TEXELS_PER_PIXEL) {
            // The texture laid on the screen turned and scaled by 0.75 to 1.25, at a random
            // place; u may wrap, v is kept inside the texture's rows.
            double angle = Below(gen, 3600) * 3.141592653589793 / 1800.0;
            double scale = 0.75 + Below(gen, 501) / 1000.0;
            double c = scale * std::cos(angle), s = scale * std::sin(angle);
            double u0 = Below(gen, 256), v0 = Below(gen, 256);
            double vs[3], vmin = 1e9, vmax = -1e9;
            for (int k = 0; k < 3; k++) {
                double dx = t.x[k] - cx, dy = t.y[k] - cy;
                t.u[k] = static_cast<int32_t>(std::floor(u0 + c * dx - s * dy));
                vs[k] = v0 + s * dx + c * dy;
                vmin = std::min(vmin, vs[k]);
                vmax = std::max(vmax, vs[k]);
            }
            double shift = vmin < 0 ? -vmin : vmax > 255 ? 255 - vmax : 0;
            for (int k = 0; k < 3; k++)
                t.v[k] = static_cast<int32_t>(std::floor(vs[k] + shift));
        } else {
            // Every corner anywhere in the texture, as a model mapped onto the whole texture
            // shows it: many texels per pixel.
            for (int k = 0; k < 3; k++) {
                t.u[k] = Below(gen, 256);
                t.v[k] = Below(gen, 256);
            }
        }
        tris.push_back(t);
    }
    return tris;
}

std::vector<unsigned char> MakeTexels(uint32_t seed)
{
    std::mt19937 gen(seed);
    std::vector<unsigned char> texels(256 * 256);
    for (unsigned char &t : texels)
        t = static_cast<unsigned char>(gen() >> 24);
    return texels;
}

SphereModel MakeSphere(int rings, int segments, double radius)
{
    SphereModel s;
    const double pi = 3.141592653589793;
    // Points on rings + 1 latitudes; each latitude repeats its first point so every quad
    // has four corners of its own.
    for (int r = 0; r <= rings; r++) {
        double lat = pi * r / rings;
        for (int k = 0; k <= segments; k++) {
            double lon = 2 * pi * k / segments;
            s.points.push_back(radius * std::sin(lat) * std::cos(lon));
            s.points.push_back(radius * std::cos(lat));
            s.points.push_back(radius * std::sin(lat) * std::sin(lon));
        }
    }
    auto at = [&](int r, int k) { return r * (segments + 1) + k; };
    for (int r = 0; r < rings; r++)
        for (int k = 0; k < segments; k++) {
            int p00 = at(r, k), p01 = at(r, k + 1), p10 = at(r + 1, k), p11 = at(r + 1, k + 1);
            s.corners.insert(s.corners.end(), {p00, p10, p11});
            s.corners.insert(s.corners.end(), {p00, p11, p01});
        }
    return s;
}
