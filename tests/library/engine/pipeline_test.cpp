#include "engine/engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{

MESH Triangle(int a, int b, int c, uint16_t flags = MESH_FLIPNORMAL)
{
    MESH m{};
    m.a = a;
    m.b = b;
    m.c = c;
    m.flags = flags;
    return m;
}

// An object whose points are given in camera space directly.
void Fill(G3DOBJECT &object, const std::vector<POINT3D> &points, const std::vector<MESH> &meshes)
{
    ASSERT_EQ(object.CreatePoints(static_cast<int>(points.size())), 1);
    ASSERT_EQ(object.CreateMeshes(static_cast<int>(meshes.size())), 1);
    for (size_t i = 0; i < points.size(); i++)
        object.localPoints[i] = object.worldPoints[i] = object.cameraPoints[i] = points[i];
    for (size_t i = 0; i < meshes.size(); i++)
        object.meshes[i] = meshes[i];
}

// A world of one object holding the given local points and triangles.
G3DWORLD *OneObjectWorld(const std::vector<POINT3D> &points, const std::vector<MESH> &meshes)
{
    G3DWORLD *world = new G3DWORLD;
    world->CreateObjects(1);
    world->CreateLights(1);
    world->GetLightList()[0]->SetDirection(1, 0, 1);
    Fill(*world->GetObjectList()[0], points, meshes);
    return world;
}

} // namespace

TEST(Pipeline, NearTestKeepsTrianglesReachingZTen)
{
    // The corners lie on a plane facing the eye, wound clockwise on the screen, so only
    // the depth decides.
    struct Case {
        double za, zb, zc;
        int visible;
        double minZ, maxZ;
    } cases[] = {
        {12, 8, 5, 1, 5, 12}, {9.99, 8, 5, 0, 0, 0},
        {10, 5, 5, 1, 5, 10}, // exactly at the plane counts as beyond it
        {5, 8, 12, 1, 5, 12}, {8, 12, 5, 1, 5, 12},
    };
    for (const Case &c : cases) {
        G3DOBJECT object;
        Fill(object, {{-1, 1, c.za}, {1, 1, c.zb}, {0, -1, c.zc}}, {Triangle(0, 1, 2)});
        object.meshes[0].minZ = object.meshes[0].maxZ = -1; // left alone when dropped
        object.ProcessMeshes();
        EXPECT_EQ(object.MeshVisible(0), c.visible) << c.za;
        EXPECT_EQ((object.meshes[0].flags & MESH_VISIBLE) != 0, c.visible == 1) << c.za;
        if (c.visible) {
            EXPECT_EQ(object.meshes[0].minZ, c.minZ) << c.za;
            EXPECT_EQ(object.meshes[0].maxZ, c.maxZ) << c.za;
        } else {
            EXPECT_EQ(object.meshes[0].maxZ, -1) << c.za;
            EXPECT_EQ(object.normalCounts[0], 0u) << c.za;
        }
    }
}

TEST(Pipeline, ProjectionDividesByDepthAndTruncates)
{
    struct Case {
        POINT3D p;
        int x, y;
    } cases[] = {
        {{10, 20, 100}, 20, -40},      {{-10, -20, 100}, -20, 40}, {{3, 3, 200}, 3, -3}, // 3.0 exactly
        {{1, -1, 300}, 0, 0},                                     // 0.66 and -0.66 truncate towards zero
        {{0.01, 0.02, 0.0}, 20, -40},                             // z = 0 divides by 0.1
        {{0.01, 0.02, -0.0}, 20, -40}, {{10, 10, -100}, -20, 20}, // behind the eye: projected all the same
    };
    for (const Case &c : cases) {
        G3DOBJECT object;
        Fill(object, {c.p}, {});
        object.Project(200);
        EXPECT_EQ(object.screenPoints[0].x, c.x) << c.p.x << " " << c.p.z;
        EXPECT_EQ(object.screenPoints[0].y, c.y) << c.p.x << " " << c.p.z;
    }
}

TEST(Pipeline, ProjectionHoldsCoordinatesTheRasteriserCanTake)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    G3DOBJECT object;
    Fill(object, {{1e6, -1e6, 1e-300}, {1e300, 5, 10}, {inf, -inf, 10}, {nan, 5, 10}, {5, 5, nan}}, {});
    object.Project(200);
    const POINT2D expected[] = {{TRI_COORD_LIMIT, TRI_COORD_LIMIT},
                                {TRI_COORD_LIMIT, -100},
                                {TRI_COORD_LIMIT, TRI_COORD_LIMIT},
                                {0, -100},
                                {0, 0}};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(object.screenPoints[i].x, expected[i].x) << i;
        EXPECT_EQ(object.screenPoints[i].y, expected[i].y) << i;
    }
}

TEST(Pipeline, FlippedTrianglesShowWhenClockwiseOnScreen)
{
    // Corners at depth 100 in front of the eye, so screen x = 2x and screen y = -2y.
    struct Case {
        const char *what;
        std::vector<POINT3D> points;
        uint16_t flags;
        int visible;
    } cases[] = {
        // Screen (-2, -2), (2, -2), (0, 2): clockwise with y downwards.
        {"clockwise", {{-1, 1, 100}, {1, 1, 100}, {0, -1, 100}}, MESH_FLIPNORMAL, 1},
        {"counter-clockwise", {{1, 1, 100}, {-1, 1, 100}, {0, -1, 100}}, MESH_FLIPNORMAL, 0},
        {"clockwise, not flipped", {{-1, 1, 100}, {1, 1, 100}, {0, -1, 100}}, 0, 0},
        {"counter-clockwise, not flipped", {{1, 1, 100}, {-1, 1, 100}, {0, -1, 100}}, 0, 1},
        {"collinear", {{0, 0, 100}, {1, 1, 100}, {2, 2, 100}}, MESH_FLIPNORMAL, 1},
        {"edge on", {{0, 0, 100}, {0, 1, 110}, {0, 0, 120}}, MESH_FLIPNORMAL, 1},
    };
    for (const Case &c : cases) {
        G3DOBJECT object;
        Fill(object, c.points, {Triangle(0, 1, 2, c.flags)});
        object.Project(200);
        object.ProcessMeshes();
        EXPECT_EQ((object.meshes[0].flags & MESH_VISIBLE) != 0, c.visible == 1) << c.what;
    }
    // The visible one's unit normal points along the line of sight, away from the eye.
    G3DOBJECT object;
    Fill(object, cases[0].points, {Triangle(0, 1, 2)});
    object.ProcessMeshes();
    EXPECT_DOUBLE_EQ(object.meshes[0].normal.z, 1.0);
    EXPECT_EQ(object.meshes[0].normal.x, 0.0);
}

TEST(Pipeline, PointNormalsGatherEveryTriangleBeyondTheNearPlane)
{
    // Triangle 0 faces the eye, triangle 1 faces away, triangle 2 lies before the near plane.
    G3DOBJECT object;
    Fill(object, {{-1, 1, 100}, {1, 1, 100}, {0, -1, 100}, {0, 0, 5}, {1, 0, 5}, {0, 1, 9.5}},
         {Triangle(0, 1, 2), Triangle(1, 0, 2), Triangle(3, 4, 5)});
    object.normalCounts[4] = 7; // stale values from an earlier frame are cleared
    object.ProcessMeshes();
    EXPECT_NE(object.meshes[0].flags & MESH_VISIBLE, 0);
    EXPECT_EQ(object.meshes[1].flags & MESH_VISIBLE, 0);
    EXPECT_EQ(object.meshes[2].flags & MESH_VISIBLE, 0);
    EXPECT_EQ(object.normalCounts[0], 2u);
    EXPECT_EQ(object.normalCounts[2], 2u);
    EXPECT_EQ(object.normalCounts[3], 0u);
    EXPECT_EQ(object.normalCounts[4], 0u);
    // Opposite faces cancel.
    EXPECT_EQ(object.normalSums[0].z, 0.0);
}

TEST(Pipeline, CornersOutsideThePointsAreNeverVisible)
{
    G3DOBJECT object;
    Fill(object, {{-1, 1, 100}, {1, 1, 100}, {0, -1, 100}},
         {Triangle(0, 1, 3), Triangle(-1, 1, 2), Triangle(0, 1, 2)});
    object.ProcessMeshes();
    EXPECT_EQ(object.meshes[0].flags & MESH_VISIBLE, 0);
    EXPECT_EQ(object.meshes[1].flags & MESH_VISIBLE, 0);
    EXPECT_NE(object.meshes[2].flags & MESH_VISIBLE, 0);
}

TEST(Pipeline, ObjectsTurnByNegatedAnglesThenMove)
{
    G3DENGINE engine;
    engine.SetWorld(OneObjectWorld({{0, 1, 0}}, {}));
    G3DOBJECT *object = engine.world->GetObjectList()[0];
    EXPECT_EQ(object->worldPoints[0].y, 1.0); // SetWorld placed the points

    // +90 about X turns the point by -90: +y goes towards -z.
    engine.MoveObject(0, 5, 0, 100, 90, 0, 0);
    EXPECT_NEAR(object->worldPoints[0].x, 5.0, 1e-12);
    EXPECT_NEAR(object->worldPoints[0].y, 0.0, 1e-3);
    EXPECT_NEAR(object->worldPoints[0].z, 99.0, 1e-6);
    EXPECT_EQ(object->angle.x, 90.0);

    // Out of range: nothing moves.
    engine.MoveObject(1, 1, 1, 1, 1, 1, 1);
    engine.MoveObject(-1, 1, 1, 1, 1, 1, 1);
    EXPECT_EQ(object->position.x, 5.0);
    EXPECT_EQ(object->angle.x, 90.0);
}

TEST(Pipeline, CameraMovesTheWorldThenTurnsIt)
{
    G3DENGINE engine;
    engine.MoveObject(0, 1, 1, 1, 1, 1, 1); // no world yet: nothing happens
    engine.UpdateWorld();
    engine.SetWorld(OneObjectWorld({{100, 0, -100}}, {}));
    G3DOBJECT *object = engine.world->GetObjectList()[0];

    // Moved by (0, 0, 100) first, the point is at (100, 0, 0); turned by -90 about Y it then
    // lies ahead of the camera. Turning first would put it at (100, 0, 200).
    engine.SetCamera(0, 0, -100, 0, 90, 0);
    engine.UpdateWorld();
    EXPECT_NEAR(object->cameraPoints[0].x, 0.0, 0.1);
    EXPECT_NEAR(object->cameraPoints[0].z, 100.0, 1e-3);

    // A model 500 ahead comes 10 nearer with each forward step.
    G3DENGINE walk;
    walk.SetWorld(OneObjectWorld({{0, 0, 0}, {0, 0, 20}}, {}));
    walk.world->GetObjectList()[0]->SetPosition(0, 0, 500);
    walk.MoveObject(0, 0, 0, 0, 0, 0, 0);
    for (int frame = 0; frame < 49; frame++)
        walk.MoveCamera(0, 0, 10, 0, 0, 0);
    walk.UpdateWorld();
    G3DOBJECT *model = walk.world->GetObjectList()[0];
    EXPECT_EQ(model->cameraPoints[0].z, 10.0);
    EXPECT_EQ(model->minZ, 10.0);
    EXPECT_EQ(model->maxZ, 30.0);
}

TEST(Pipeline, DrawListIsSortedFarthestFirst)
{
    G3DENGINE engine;
    std::vector<MESH> meshes(5, Triangle(0, 0, 0));
    engine.SetWorld(OneObjectWorld({{0, 0, 0}}, meshes));
    EXPECT_EQ(engine.visibleCapacity, 10);
    G3DOBJECT *object = engine.world->GetObjectList()[0];
    const double depths[] = {30, 50, 10, 50, 40};
    for (int i = 0; i < 5; i++) {
        object->meshes[i].maxZ = depths[i];
        engine.AddVisibleMesh(object, &object->meshes[i]);
    }
    EXPECT_EQ(G3DENGINE::CompareMesh(&engine.visibleList[1], &engine.visibleList[0]), -1);
    EXPECT_EQ(G3DENGINE::CompareMesh(&engine.visibleList[0], &engine.visibleList[1]), 1);
    EXPECT_EQ(G3DENGINE::CompareMesh(&engine.visibleList[1], &engine.visibleList[3]), 0);
    engine.SortMesh();
    ASSERT_EQ(engine.numVisible, 5);
    const double sorted[] = {50, 50, 40, 30, 10};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(engine.visibleList[i].mesh->maxZ, sorted[i]) << i;

    // The list never grows past its room.
    for (int i = 0; i < 20; i++)
        engine.AddVisibleMesh(object, &object->meshes[0]);
    EXPECT_EQ(engine.numVisible, 10);
}

TEST(Pipeline, EmptyWorldsAndObjectsAreHarmless)
{
    G3DENGINE engine;
    engine.SetWorld(nullptr);
    EXPECT_EQ(engine.world, nullptr);
    G3DWORLD *world = new G3DWORLD;
    world->CreateObjects(1);
    engine.SetWorld(world);
    engine.UpdateWorld();
    G3DOBJECT *object = world->GetObjectList()[0];
    object->Project(200);
    object->ProcessMeshes();
    EXPECT_EQ(object->maxZ, 0.0);
    EXPECT_EQ(engine.visibleCapacity, 0);
    engine.AddVisibleMesh(object, nullptr);
    EXPECT_EQ(engine.numVisible, 0);
    engine.SortMesh();
}

namespace
{

// Camera points for the batch tests: ordinary values with every awkward one mixed in
// (undefined, infinite, signed zeros, the near plane itself, repeated points).
std::vector<POINT3D> AwkwardPoints(unsigned seed, int n)
{
    const double special[] = {std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              0.0,
                              -0.0,
                              NEAR_Z,
                              1e-300,
                              1e300};
    std::vector<POINT3D> points;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFF;
    };
    auto value = [&](double scale, double offset) {
        if (next() % 16 == 0)
            return special[next() % 8];
        return (next() / 65536.0 - 0.5) * scale + offset;
    };
    for (int i = 0; i < n; i++) {
        if (i > 0 && next() % 10 == 0) {
            points.push_back(points[next() % i]);
            continue;
        }
        points.push_back({value(400, 0), value(400, 0), value(300, 120)});
    }
    return points;
}

} // namespace

TEST(Pipeline, WholeObjectStepsMatchTheTriangleStep)
{
    // ProcessMeshes goes through the triangles in batches where the processor allows; every
    // bit of its results must be what MeshVisible gives one triangle at a time.
    for (unsigned seed = 1; seed <= 40; seed++) {
        const int numPoints = 30;
        std::vector<POINT3D> points = AwkwardPoints(seed, numPoints - 6);
        // Six points on one plane through the eye: their triangles are seen edge on, where
        // the facing test's sign comes down to rounding.
        for (int k = 0; k < 6; k++) {
            const double a = 3.0 + k * 1.7 + seed * 0.01, b = 20.0 + k * k * 0.3;
            points.push_back({a * 0.3 + b * 0.1, a * -0.7 + b * 0.2, a * 0.1 + b * 1.3});
        }
        std::vector<MESH> meshes;
        unsigned s = seed * 7919u;
        auto next = [&s]() {
            s = s * 1664525u + 1013904223u;
            return s >> 8;
        };
        int numMeshes = static_cast<int>(seed % 37) + 3 * static_cast<int>(seed);
        for (int i = 0; i < numMeshes; i++) {
            int corner[3];
            for (int &c : corner)
                c = next() % 50 == 0 ? (next() % 2 ? -1 : numPoints) : static_cast<int>(next() % numPoints);
            MESH m = Triangle(corner[0], corner[1], corner[2], next() % 2 ? MESH_FLIPNORMAL : 0);
            m.flags |= next() % 2 ? MESH_VISIBLE : 0;
            meshes.push_back(m);
        }
        G3DOBJECT batched, single, batchedBare, singleBare;
        Fill(batched, points, meshes);
        Fill(single, points, meshes);
        Fill(batchedBare, points, meshes);
        Fill(singleBare, points, meshes);
        batched.ProcessMeshes();
        // Without the normals the facing test may skip their lengths; it must decide alike.
        batchedBare.ProcessMeshes(false, false);
        for (int i = 0; i < numMeshes; i++)
            singleBare.MeshVisible(i, false, false);
        for (int i = 0; i < numPoints; i++) {
            single.normalCounts[i] = 0;
            single.normalSums[i] = {0.0, 0.0, 0.0};
        }
        for (int i = 0; i < numMeshes; i++)
            single.MeshVisible(i);
        // Bit for bit, zeros by their sign; an undefined value matches any undefined value,
        // since which of two undefined operands an operation passes on is the compiler's choice.
        auto same = [](double x, double y) {
            return (std::isnan(x) && std::isnan(y)) || std::memcmp(&x, &y, sizeof x) == 0;
        };
        auto samePoint = [&](const POINT3D &p, const POINT3D &q) {
            return same(p.x, q.x) && same(p.y, q.y) && same(p.z, q.z);
        };
        for (int i = 0; i < numMeshes; i++) {
            const MESH &m = batched.meshes[i], &r = single.meshes[i];
            EXPECT_EQ(m.flags, r.flags) << "seed " << seed << " triangle " << i;
            for (const G3DOBJECT *bare : {&batchedBare, &singleBare}) {
                const MESH &b = bare->meshes[i];
                EXPECT_EQ(b.flags, r.flags) << "seed " << seed << " triangle " << i;
                if (r.flags & MESH_VISIBLE) {
                    EXPECT_TRUE(same(b.minZ, r.minZ) && same(b.maxZ, r.maxZ)) << "seed " << seed << " triangle " << i;
                }
            }
            EXPECT_TRUE(same(m.minZ, r.minZ) && same(m.maxZ, r.maxZ) && samePoint(m.normal, r.normal))
                << "seed " << seed << " triangle " << i;
        }
        for (int i = 0; i < numPoints; i++) {
            EXPECT_EQ(batched.normalCounts[i], single.normalCounts[i]) << "seed " << seed << " point " << i;
            EXPECT_TRUE(samePoint(batched.normalSums[i], single.normalSums[i]))
                << "seed " << seed << " point " << i;
        }
    }
}

TEST(Pipeline, PointStepsGiveTheFormulasResultsForEveryPoint)
{
    // The per-point steps go through the points in batches where the processor allows; each
    // point must still get exactly what the step's formula gives it alone.
    auto same = [](double x, double y) {
        return (std::isnan(x) && std::isnan(y)) || std::memcmp(&x, &y, sizeof x) == 0;
    };
    auto clamped = [](double value) {
        const double limit = TRI_COORD_LIMIT;
        return value >= limit    ? TRI_COORD_LIMIT
               : value <= -limit ? -TRI_COORD_LIMIT
               : value != value  ? 0
                                 : static_cast<int32_t>(value);
    };
    for (unsigned seed = 1; seed <= 12; seed++) {
        const int n = static_cast<int>(seed) * 3 + 1;
        std::vector<POINT3D> points = AwkwardPoints(seed, n);
        G3DOBJECT object;
        Fill(object, points, {});
        object.SetPosition(0.5 * seed, -3.25, 500.0 / seed);

        MATRIX m;
        InitMatrix(m);
        Rotate(m, 17.0 * seed, -5.5, 3.0 + seed);
        m[3][0] = 1.0 / 3.0;
        m[3][1] = -7.0;
        m[3][2] = 250.0;
        object.TransformLocalToWorld(m);
        object.TransformWorldToCamera(m);
        double minZ = 0, maxZ = 0;
        for (int i = 0; i < n; i++) {
            const POINT3D &p = points[i];
            POINT3D w = {p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0] + object.position.x,
                         p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1] + object.position.y,
                         p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2] + object.position.z};
            POINT3D c = {w.x * m[0][0] + w.y * m[1][0] + w.z * m[2][0] + m[3][0],
                         w.x * m[0][1] + w.y * m[1][1] + w.z * m[2][1] + m[3][1],
                         w.x * m[0][2] + w.y * m[1][2] + w.z * m[2][2] + m[3][2]};
            EXPECT_TRUE(same(object.worldPoints[i].x, w.x) && same(object.worldPoints[i].y, w.y) &&
                        same(object.worldPoints[i].z, w.z))
                << "seed " << seed << " point " << i;
            EXPECT_TRUE(same(object.cameraPoints[i].x, c.x) && same(object.cameraPoints[i].y, c.y) &&
                        same(object.cameraPoints[i].z, c.z))
                << "seed " << seed << " point " << i;
            if (i == 0)
                minZ = maxZ = c.z;
            else if (c.z < minZ)
                minZ = c.z;
            else if (c.z > maxZ)
                maxZ = c.z;
        }
        EXPECT_TRUE(same(object.minZ, minZ) && same(object.maxZ, maxZ)) << "seed " << seed;

        // Projection and point lighting of the awkward points themselves.
        for (int i = 0; i < n; i++)
            object.cameraPoints[i] = points[i];
        object.Project(200 + static_cast<int>(seed));
        const double zoom = 200 + static_cast<int>(seed);
        for (int i = 0; i < n; i++) {
            const POINT3D &p = points[i];
            double z = p.z == 0.0 ? 0.1 : p.z;
            EXPECT_EQ(object.screenPoints[i].x, clamped((zoom * p.x) / z))
                << "seed " << seed << " point " << i;
            EXPECT_EQ(object.screenPoints[i].y, clamped(-((zoom * p.y) / z)))
                << "seed " << seed << " point " << i;
        }

        G3DLIGHT light, *lights[1] = {&light};
        light.SetDirection(1.0, -2.0, 3.0 / seed);
        NumShadeLevels = seed % 2 ? 1 : 32;
        LightScale = NumShadeLevels * 256;
        object.SetLightSource(0);
        for (int i = 0; i < n; i++) {
            object.normalSums[i] = points[(i * 7) % n];
            object.normalCounts[i] = i % 5;
        }
        object.ComputePointIntensity(lights, 1);
        for (int i = 0; i < n; i++) {
            POINT3D s = object.normalSums[i];
            if (object.normalCounts[i] != 0) {
                double count = object.normalCounts[i];
                s.x /= count;
                s.y /= count;
                s.z /= count;
            }
            double v =
                LightScale * (s.x * light.direction.x + s.y * light.direction.y + s.z * light.direction.z);
            int32_t expected = !(v > 0.0)              ? 0
                               : v >= LightScale - 256 ? LightScale - 256
                                                       : static_cast<int32_t>(v);
            EXPECT_EQ(object.intensities[i], expected) << "seed " << seed << " point " << i;
        }
        NumShadeLevels = 1;
        LightScale = 256;
    }
}
