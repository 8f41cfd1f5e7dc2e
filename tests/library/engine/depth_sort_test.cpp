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
