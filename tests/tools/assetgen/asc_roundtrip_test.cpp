// What the model tools write is what the viewer's loader reads.

#include "shapes.h"

#include "engine/engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

TEST(AscRoundTrip, TheLoaderReadsEveryPointAndFaceTheWriterWrote)
{
    std::string path =
        (std::filesystem::temp_directory_path() / ("roundtrip-" + std::to_string(getpid()) + ".asc"))
            .string();
    TriMesh negative;
    negative.AddPoint({-0.0000001, -1e-9, 12345.678901});
    negative.AddPoint({-150.25, 0.0, 1.0});
    negative.AddPoint({3, 4, 5});
    negative.AddFace(2, 1, 0);
    for (const TriMesh &mesh : {MakeCube(200.0, 2), MakeTeapot(3, 340.0), negative}) {
        ASSERT_EQ(WriteAsc(mesh, "Thing", path.c_str()), 1);
        G3DENGINE engine;
        LINKEDLIST<POINT3D> points;
        LINKEDLIST<MESH> faces;
        ASSERT_EQ(engine.LoadASC(path.c_str(), &points, &faces), 1);
        ASSERT_EQ(size_t(points.GetNumObjects()), mesh.points.size());
        ASSERT_EQ(size_t(faces.GetNumObjects()), mesh.faces.size());
        size_t i = 0;
        for (auto *node = points.GetHead(); node; node = node->next, i++) {
            EXPECT_NEAR(node->data.x, mesh.points[i].x, 5e-7);
            EXPECT_NEAR(node->data.y, mesh.points[i].y, 5e-7);
            EXPECT_NEAR(node->data.z, mesh.points[i].z, 5e-7);
        }
        i = 0;
        for (auto *node = faces.GetHead(); node; node = node->next, i++) {
            EXPECT_EQ(node->data.a, mesh.faces[i][0]);
            EXPECT_EQ(node->data.b, mesh.faces[i][1]);
            EXPECT_EQ(node->data.c, mesh.faces[i][2]);
        }
    }
    std::remove(path.c_str());
}
