// The depth sort of the draw list: farthest first, equal depths in the order they were
// added, for depths of every sign and size.

#include "engine/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

TEST(DepthSort, MatchesAStableSortByCompareMesh)
{
    // Few distinct values, so that many depths tie, spread over signs and exponents; and
    // depths too close together to be told apart by their difference.
    const std::vector<double> spread = {
        -1e300, -250.5, -0.0, 0.0, 1e-300, 9.999, 10.0, 10.000000000000002, 333.25, 512.0, 511.99999999999994,
        1e12,   1e300};
    const std::vector<double> close = {1e-310, 2e-310, 3e-310, 0.0};
    std::mt19937 random(7);
    for (const std::vector<double> &depths : {spread, close})
        for (int count : {2, 3, 17, 48, 49, 1000, 20000}) {
            G3DWORLD *world = new G3DWORLD;
            world->CreateObjects(1);
            G3DOBJECT *object = world->GetObjectList()[0];
            ASSERT_EQ(object->CreateMeshes(count), 1);
            for (int i = 0; i < count; i++)
                object->meshes[i].maxZ =
                    i % 3 ? depths[random() % depths.size()] : 10.0 + (random() % 100000) * 0.01;
            G3DENGINE engine;
            engine.SetWorld(world);
            for (int i = 0; i < count; i++)
                engine.AddVisibleMesh(object, &object->meshes[i]);
            std::vector<VISIBLEMESH> expected(engine.visibleList, engine.visibleList + count);
            std::stable_sort(expected.begin(), expected.end(),
                             [](const VISIBLEMESH &p, const VISIBLEMESH &q) {
                                 return G3DENGINE::CompareMesh(&p, &q) < 0;
                             });
            engine.SortMesh();
            for (int i = 0; i < count; i++)
                ASSERT_EQ(engine.visibleList[i].mesh, expected[i].mesh) << count << " entries, at " << i;
        }
}

TEST(DepthSort, AFrameDrawsTheVisibleTrianglesOfAllObjectsInTheStableOrder)
{
    // Three objects, the middle one without triangles; every triangle has two equal corners,
    // so its normal is zero and it faces the eye, and its largest depth is one of a few
    // values, so that most tie. Some lie wholly before the near plane and are dropped.
    const double depths[] = {5.0, 20.0, 30.5, 30.5, 47.0, 1e6};
    std::mt19937 random(11);
    G3DWORLD *world = new G3DWORLD;
    world->CreateObjects(3);
    const int counts[3] = {3000, 0, 2500};
    for (int o = 0; o < 3; o++) {
        G3DOBJECT *object = world->GetObjectList()[o];
        ASSERT_EQ(object->CreatePoints(64), 1);
        for (int i = 0; i < 64; i++)
            object->localPoints[i] = {double(i % 8), double(i / 8), depths[random() % 6]};
        ASSERT_EQ(object->CreateMeshes(counts[o]), 1);
        for (int i = 0; i < counts[o]; i++) {
            MESH &m = object->meshes[i];
            m.a = m.b = static_cast<int32_t>(random() % 64);
            m.c = static_cast<int32_t>(random() % 64);
            m.flags = MESH_SOLID;
        }
    }
    G3DENGINE engine;
    engine.SetWorld(world);
    engine.SetViewData(160, 100, 200);
    engine.ShowView(nullptr);

    std::vector<VISIBLEMESH> expected;
    for (int o = 0; o < 3; o++) {
        G3DOBJECT *object = world->GetObjectList()[o];
        for (int i = 0; i < counts[o]; i++)
            if (object->meshes[i].flags & MESH_VISIBLE)
                expected.push_back({object, &object->meshes[i]});
    }
    std::stable_sort(expected.begin(), expected.end(), [](const VISIBLEMESH &p, const VISIBLEMESH &q) {
        return G3DENGINE::CompareMesh(&p, &q) < 0;
    });
    ASSERT_EQ(engine.numVisible, static_cast<int>(expected.size()));
    ASSERT_GT(engine.numVisible, 3000);
    for (int k = 0; k < engine.numVisible; k++) {
        ASSERT_EQ(engine.visibleList[k].object, expected[k].object) << k;
        ASSERT_EQ(engine.visibleList[k].mesh, expected[k].mesh) << k;
    }
}
