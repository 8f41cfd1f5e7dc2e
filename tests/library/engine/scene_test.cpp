#include "engine/scene.h"

#include "graphics/image.h"

#include <gtest/gtest.h>

TEST(Light, DirectionIsStoredAsUnitVector)
{
    struct Case {
        double x, y, z;
        double ex, ey, ez;
    } cases[] = {
        {3, 0, 4, 0.6, 0, 0.8},
        {0, 0, 0, 0, 0, 0}, // nothing to normalise: kept as it is
        {0, -2, 0, 0, -1, 0},
    };
    for (const Case &c : cases) {
        G3DLIGHT light;
        light.SetDirection(c.x, c.y, c.z);
        EXPECT_DOUBLE_EQ(light.direction.x, c.ex);
        EXPECT_DOUBLE_EQ(light.direction.y, c.ey);
        EXPECT_DOUBLE_EQ(light.direction.z, c.ez);
    }
}

TEST(Object, ArraysFollowTheLastCreate)
{
    G3DOBJECT object;
    EXPECT_EQ(object.numPoints, 0);
    EXPECT_EQ(object.localPoints, nullptr);
    EXPECT_EQ(object.meshes, nullptr);

    ASSERT_EQ(object.CreatePoints(4), 1);
    ASSERT_EQ(object.CreatePoints(6), 1);
    EXPECT_EQ(object.numPoints, 6);
    for (void *array : {(void *)object.localPoints, (void *)object.worldPoints, (void *)object.cameraPoints,
                        (void *)object.normalSums, (void *)object.normalCounts, (void *)object.intensities,
                        (void *)object.screenPoints})
        EXPECT_NE(array, nullptr);
    object.worldPoints[5] = {1, 2, 3}; // every array holds the new count

    ASSERT_EQ(object.CreateMeshes(3), 1);
    for (int i = 0; i < 3; i++)
        object.meshes[i].flags = 0xFF;
    ASSERT_EQ(object.CreateMeshes(3), 1);
    EXPECT_EQ(object.numMeshes, 3);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(object.meshes[i].flags, 0);
}

TEST(Object, FailedCreateLeavesNoStaleCount)
{
    G3DOBJECT object;
    ASSERT_EQ(object.CreatePoints(5), 1);
    ASSERT_EQ(object.CreateMeshes(2), 1);
    EXPECT_EQ(object.CreatePoints(-1), 0);
    EXPECT_EQ(object.numPoints, 0);
    EXPECT_EQ(object.localPoints, nullptr);
    EXPECT_EQ(object.screenPoints, nullptr);
    EXPECT_EQ(object.CreateMeshes(-1), 0);
    EXPECT_EQ(object.numMeshes, 0);
    EXPECT_EQ(object.meshes, nullptr);
}

TEST(Camera, MovesAddComponentwise)
{
    G3DCAMERA camera;
    EXPECT_EQ(camera.GetPosition().z, 0.0);
    camera.SetPosition(1, 2, 3);
    camera.SetAngle(10, 20, 30);
    camera.MovePosition(0.5, -2, 10);
    camera.MoveAngle(-10, 1, 360);
    POINT3D p = camera.GetPosition(), a = camera.GetAngle();
    EXPECT_EQ(p.x, 1.5);
    EXPECT_EQ(p.y, 0.0);
    EXPECT_EQ(p.z, 13.0);
    EXPECT_EQ(a.x, 0.0);
    EXPECT_EQ(a.y, 21.0);
    EXPECT_EQ(a.z, 390.0);
}

TEST(World, CreatesFreshMembersAndReplacesOldOnes)
{
    G3DWORLD world;
    EXPECT_EQ(world.GetNumObjects(), 0);
    EXPECT_EQ(world.GetObjectList(), nullptr);

    ASSERT_EQ(world.CreateObjects(2), 1);
    ASSERT_EQ(world.CreateLights(1), 1);
    ASSERT_EQ(world.CreateTextures(1), 1);
    EXPECT_EQ(world.GetNumObjects(), 2);
    EXPECT_EQ(world.numLights, 1);
    EXPECT_EQ(world.GetNumTextures(), 1);
    ASSERT_NE(world.GetObjectList()[1], nullptr);
    EXPECT_EQ(world.GetObjectList()[1]->numPoints, 0);
    EXPECT_EQ(world.GetTextureList()[0]->GetBuffer(), nullptr);
    EXPECT_EQ(world.GetTextureList()[0]->GetWidth(), 0);
    EXPECT_EQ(world.GetLightList()[0]->direction.x, 0.0);

    // A second create replaces the members: the new object is a new, empty one.
    world.GetObjectList()[0]->CreatePoints(3);
    ASSERT_EQ(world.CreateObjects(1), 1);
    EXPECT_EQ(world.GetNumObjects(), 1);
    EXPECT_EQ(world.GetObjectList()[0]->numPoints, 0);

    EXPECT_EQ(world.CreateLights(-1), 0);
    EXPECT_EQ(world.numLights, 0);
    EXPECT_EQ(world.GetLightList(), nullptr);
}
