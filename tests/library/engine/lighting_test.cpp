#include "engine/engine.h"
#include "render/shadetable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

// Engine and world with one light along (1, 0, 1) and a table of the given levels.
class Lighting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.CreateLights(1);
        world.GetLightList()[0]->SetDirection(1.0, 0.0, 1.0);
        SetLevels(2, 1);
    }
    void TearDown() override { engine.SetShadeTable(nullptr); }

    void SetLevels(int dark, int light)
    {
        ASSERT_EQ(table.CreateTable(dark, light), 1);
        engine.SetShadeTable(&table);
    }

    int Flat(double nx, double ny, double nz)
    {
        MESH mesh{};
        mesh.normal = {nx, ny, nz};
        return world.GetMeshIntensity(&object, &mesh);
    }

    G3DENGINE engine;
    G3DWORLD world;
    G3DOBJECT object;
    SHADETABLE table;
};

} // namespace

TEST_F(Lighting, ShadeTableSetsTheLevels)
{
    EXPECT_EQ(engine.shadeTable, &table);
    EXPECT_EQ(NumShadeLevels, 4);
    EXPECT_EQ(LightScale, 1024);

    SHADETABLE empty; // as after a failed load: no rows at all
    engine.SetShadeTable(&empty);
    EXPECT_EQ(NumShadeLevels, 1);
    EXPECT_EQ(LightScale, 256);
    EXPECT_EQ(Flat(0.7071067811865476, 0, 0.7071067811865476), 0);

    ASSERT_EQ(table.CreateTable(0, 0), 1);
    engine.SetShadeTable(&table);
    EXPECT_EQ(NumShadeLevels, 1);
    EXPECT_EQ(Flat(0.7071067811865476, 0, 0.7071067811865476), 0);
}

TEST_F(Lighting, FlatValueIsTheClampedCosine)
{
    const double r = std::sqrt(0.5); // the light's own components
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        POINT3D normal;
        int value;
    } cases[] = {
        {{0.3 / r / 2, 0, 0.3 / r / 2}, 307}, // cosine 0.3: row 1, fraction 51
        {{r, 0, r}, 768},                     // 1024 clamped to the brightest row
        {{1, 0, 0}, 724},                     // cosine 0.7071...
        {{0, 1, 0}, 0},
        {{-r, 0, -r}, 0}, // turned away
        {{nan, 0, 0}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Flat(c.normal.x, c.normal.y, c.normal.z), c.value) << c.normal.x;

    object.SetLightSource(3); // no such light
    EXPECT_EQ(Flat(r, 0, r), 0);
}

TEST_F(Lighting, PointValuesAverageTheNormalsAround)
{
    // Point 0 is shared by faces of normals (1, 0, 0) and (0, 0, 1), point 1 by opposite
    // faces, point 2 by none, point 3 by one face turned away.
    ASSERT_EQ(object.CreatePoints(4), 1);
    object.normalSums[0] = {1, 0, 1};
    object.normalCounts[0] = 2;
    object.normalSums[1] = {0, 0, 0};
    object.normalCounts[1] = 2;
    object.normalSums[2] = {0, 0, 0};
    object.normalCounts[2] = 0;
    object.normalSums[3] = {-1, 0, 0};
    object.normalCounts[3] = 1;
    object.ComputePointIntensity(world.GetLightList(), world.numLights);
    EXPECT_EQ(object.intensities[0], Flat(1, 0, 0)); // (0.5, 0, 0.5) lights as each face
    EXPECT_EQ(object.intensities[0], 724);
    EXPECT_EQ(object.intensities[1], 0);
    EXPECT_EQ(object.intensities[2], 0);
    EXPECT_EQ(object.intensities[3], 0);
}

TEST_F(Lighting, PointsSharedByManyTrianglesAverageCorrectly)
{
    // A fan of 300 triangles around point 0 in the plane z = 100, all facing the eye with
    // normal (0, 0, 1). Their average is their common normal, so the point lights exactly
    // as each face does under the light (1, 0, 1); a count that wrapped at 256 would make
    // it brighter.
    const int fan = 300;
    ASSERT_EQ(object.CreatePoints(fan + 1), 1);
    ASSERT_EQ(object.CreateMeshes(fan), 1);
    object.cameraPoints[0] = {0, 0, 100};
    for (int i = 1; i <= fan; i++) {
        double a = 6.283185307179586 * (i - 1) / fan;
        object.cameraPoints[i] = {10 * std::cos(a), 10 * std::sin(a), 100};
    }
    for (int i = 0; i < fan; i++) {
        object.meshes[i].a = 0;
        object.meshes[i].b = i + 1;
        object.meshes[i].c = i + 1 < fan ? i + 2 : 1;
        object.meshes[i].flags = 0;
    }
    object.ProcessMeshes();
    EXPECT_EQ(object.normalCounts[0], unsigned(fan));
    object.ComputePointIntensity(world.GetLightList(), world.numLights);
    EXPECT_EQ(object.intensities[0],
              Flat(object.meshes[0].normal.x, object.meshes[0].normal.y, object.meshes[0].normal.z));
    EXPECT_EQ(object.intensities[0], 724);
    EXPECT_EQ(object.intensities[1], 724);
}
