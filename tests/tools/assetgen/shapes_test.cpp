// The sample models: closed where they should be, facing outwards, no slivers.

#include "shapes.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace
{

struct EdgeCount {
    int closedEdges = 0; // directed edges whose reverse is used by another face
    int openEdges = 0;   // directed edges whose reverse no face uses
    int clashes = 0;     // directed edges that two faces use the same way round
};

EdgeCount CountEdges(const TriMesh &mesh)
{
    std::map<std::pair<int, int>, int> uses;
    for (const Face &f : mesh.faces)
        for (int k = 0; k < 3; k++)
            uses[{f[k], f[(k + 1) % 3]}]++;
    EdgeCount count;
    for (const auto &[edge, n] : uses) {
        if (n > 1)
            count.clashes++;
        if (uses.count({edge.second, edge.first}))
            count.closedEdges++;
        else
            count.openEdges++;
    }
    return count;
}

} // namespace

TEST(Shapes, ClosedShapesAreSealedAndFaceOutwards)
{
    struct Case {
        const char *name;
        TriMesh mesh;
    } cases[] = {
        {"cube", MakeCube(200.0, 6)},
        {"sphere", MakeSphere(150.0, 48, 24)},
        {"torus", MakeTorus(105.0, 45.0, 64, 32)},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        TriMesh welded = c.mesh;
        welded.Weld(1e-6); // the cube's faces have points of their own
        EdgeCount edges = CountEdges(welded);
        EXPECT_EQ(edges.openEdges, 0);
        EXPECT_EQ(edges.clashes, 0);
        EXPECT_GT(c.mesh.SignedVolume6(), 0.0);
        size_t before = c.mesh.faces.size();
        c.mesh.DropDegenerate(1e-6);
        EXPECT_EQ(c.mesh.faces.size(), before);
    }
}

TEST(Shapes, EveryFaceOfAConvexShapeFacesAwayFromItsCentre)
{
    for (const TriMesh &mesh : {MakeCube(200.0, 3), MakeSphere(150.0, 12, 6)}) {
        for (const Face &f : mesh.faces)
            ASSERT_GT(Dot(mesh.FaceNormal(f), mesh.points[f[0]] + mesh.points[f[1]] + mesh.points[f[2]]),
                      0.0);
    }
}

TEST(Shapes, TeapotPatchesJoinTheSameWayRound)
{
    TriMesh teapot = MakeTeapot(8, 340.0);
    EdgeCount edges = CountEdges(teapot);
    // Neighbouring patches share their edge points and agree on which side is out.
    EXPECT_EQ(edges.clashes, 0);
    EXPECT_GT(edges.closedEdges, 10 * edges.openEdges);
    EXPECT_GT(teapot.SignedVolume6(), 0.0);
    // 32 patches of 8 x 8 squares, less the slivers at the lid's knob and the bottom's centre.
    EXPECT_EQ(teapot.faces.size(), 32u * 8 * 8 * 2 - 8u * 8);
}

TEST(Shapes, NormaliseCentresAndScalesTheLargestSide)
{
    TriMesh mesh;
    mesh.AddPoint({10, 20, 30});
    mesh.AddPoint({14, 21, 32});
    mesh.Normalise(100.0);
    EXPECT_DOUBLE_EQ(mesh.points[0].x, -50.0);
    EXPECT_DOUBLE_EQ(mesh.points[1].x, 50.0);
    EXPECT_DOUBLE_EQ(mesh.points[0].y, -12.5);
    EXPECT_DOUBLE_EQ(mesh.points[1].z, 25.0);
}
