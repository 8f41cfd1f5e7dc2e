// The depth sort of the draw list: farthest first, equal depths in the order they were
// added, for depths of every sign and size.

#include "engine/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

TEST(DepthSort, MatchesAStableSortByCompareMesh)
{
    std::mt19937 random(7);
    for (int count : {2, 3, 17, 1000, 20000}) {
        G3DWORLD *world = new G3DWORLD;
        world->CreateObjects(1);
        G3DOBJECT *object = world->GetObjectList()[0];
        ASSERT_EQ(object->CreateMeshes(count), 1);
        // Few distinct values, so that many depths tie, spread over signs and exponents.
        const double depths[] = {-1e300, -250.5, -0.0, 0.0, 1e-300, 9.999, 10.0, 10.000000000000002,
                                 333.25, 512.0, 511.99999999999994, 1e12, 1e300};
        for (int i = 0; i < count; i++)
            object->meshes[i].maxZ = depths[random() % std::size(depths)];
        G3DENGINE engine;
        engine.SetWorld(world);
        for (int i = 0; i < count; i++)
            engine.AddVisibleMesh(object, &object->meshes[i]);
        std::vector<VISIBLEMESH> expected(engine.visibleList, engine.visibleList + count);
        std::stable_sort(expected.begin(), expected.end(), [](const VISIBLEMESH &p, const VISIBLEMESH &q) {
            return G3DENGINE::CompareMesh(&p, &q) < 0;
        });
        engine.SortMesh();
        for (int i = 0; i < count; i++)
            ASSERT_EQ(engine.visibleList[i].mesh, expected[i].mesh) << count << " entries, at " << i;
    }
}
