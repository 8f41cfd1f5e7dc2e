#include "engine/engine.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

CLIPVERTEX Corner(double x, double y, double z, int u = 0, int v = 0, int intensity = 0)
{
    return {x, y, z, u, v, intensity};
}

void ExpectCorner(const CLIPVERTEX &got, const CLIPVERTEX &want, int index)
{
    EXPECT_DOUBLE_EQ(got.x, want.x) << index;
    EXPECT_DOUBLE_EQ(got.y, want.y) << index;
    EXPECT_EQ(got.z, want.z) << index;
    EXPECT_EQ(got.u, want.u) << index;
    EXPECT_EQ(got.v, want.v) << index;
    EXPECT_EQ(got.intensity, want.intensity) << index;
}

} // namespace

TEST(NearClip, CutsTrianglesAtZTen)
{
    const int all = MESH_TEXTURE | MESH_GOURAUD;
    struct Case {
        const char *what;
        CLIPVERTEX in[3];
        std::vector<CLIPVERTEX> out;
    } cases[] = {
        {"one corner in front: cut of C-A, A, B, cut of B-C",
         {Corner(0, 0, 20, 0, 0, 0), Corner(10, 0, 20, 100, 0, 200), Corner(0, 10, 0, 0, 100, 100)},
         {Corner(0, 5, 10, 0, 50, 50), Corner(0, 0, 20, 0, 0, 0), Corner(10, 0, 20, 100, 0, 200),
          Corner(5, 5, 10, 50, 50, 150)}},
        {"two corners in front: cut of C-A, A, cut of A-B",
         {Corner(0, 0, 30, 0, 0, 0), Corner(20, 0, 0, 90, 0, 0), Corner(0, 20, 5, 0, 80, 0)},
         {Corner(0, 16, 10, 0, 64, 0), Corner(0, 0, 30), Corner(20.0 * 2 / 3, 0, 10, 60, 0, 0)}},
        {"a corner on the plane is beyond it",
         {Corner(1, 2, 10, 7, 8, 9), Corner(5, 5, 5, 1, 1, 1), Corner(6, 6, 5, 2, 2, 2)},
         {Corner(1, 2, 10, 7, 8, 9), Corner(1, 2, 10, 7, 8, 9), Corner(1, 2, 10, 7, 8, 9)}},
        {"nothing in front",
         {Corner(0, 0, 10), Corner(1, 0, 11), Corner(0, 1, 12)},
         {Corner(0, 0, 10), Corner(1, 0, 11), Corner(0, 1, 12)}},
        {"everything in front", {Corner(0, 0, 9), Corner(1, 0, 0), Corner(0, 1, -5)}, {}},
    };
    G3DENGINE engine;
    for (const Case &c : cases) {
        CLIPVERTEX out[4];
        int n = engine.ZClip(c.in, out, all);
        ASSERT_EQ(n, static_cast<int>(c.out.size())) << c.what;
        SCOPED_TRACE(c.what);
        for (int i = 0; i < n; i++)
            ExpectCorner(out[i], c.out[i], i);
    }
}

TEST(NearClip, CutCornersCarryOnlyTheFlaggedValues)
{
    // Inside at z 20 with intensity 0 and u 255, outside at z 0 with 256 and 0: the cut is
    // halfway, 128 and 127 (127.5 truncated).
    CLIPVERTEX inside = Corner(0, 0, 20, 255, 10, 0), outside = Corner(0, 0, 0, 0, 11, 256);
    G3DENGINE engine;
    struct Case {
        int flags;
        int u, v, intensity;
    } cases[] = {
        {MESH_TEXTURE | MESH_GOURAUD, 127, 10, 128},
        {MESH_TEXTURE, 127, 10, -7},
        {MESH_GOURAUD, -7, -7, 128},
        {MESH_FLAT | MESH_SOLID, -7, -7, -7},
    };
    for (const Case &c : cases) {
        CLIPVERTEX out = Corner(-7, -7, -7, -7, -7, -7);
        engine.ZIntersect(&inside, &outside, &out, c.flags);
        EXPECT_EQ(out.z, 10.0);
        EXPECT_EQ(out.u, c.u) << c.flags;
        EXPECT_EQ(out.v, c.v) << c.flags;
        EXPECT_EQ(out.intensity, c.intensity) << c.flags;
    }
}
