// The per-frame steps of the view pipeline on a sphere of about 2,000 and 20,000 triangles:
// object rotation, camera transform, projection, visibility, point lighting, draw list and
// depth sort.

#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "render/shadetable.h"
#include "scenes.h"

namespace
{

void BenchFrame(benchmark::State &state, int rings, int segments)
{
    SphereModel model = MakeSphere(rings, segments, 100.0);
    int numPoints = static_cast<int>(model.points.size() / 3);
    int numMeshes = static_cast<int>(model.corners.size() / 3);

    G3DWORLD *world = new G3DWORLD;
    world->CreateObjects(1);
    world->CreateLights(1);
    world->GetLightList()[0]->SetDirection(1.0, 0.0, 1.0);
    G3DOBJECT *object = world->GetObjectList()[0];
    object->CreatePoints(numPoints);
    object->CreateMeshes(numMeshes);
    for (int i = 0; i < numPoints; i++)
        object->localPoints[i] = {model.points[3 * i], model.points[3 * i + 1], model.points[3 * i + 2]};
    for (int i = 0; i < numMeshes; i++) {
        MESH &m = object->meshes[i];
        m.a = model.corners[3 * i];
        m.b = model.corners[3 * i + 1];
        m.c = model.corners[3 * i + 2];
        m.flags = MESH_FLIPNORMAL | MESH_GOURAUD | MESH_TEXTURE;
    }
    object->SetPosition(0, 0, 500);
    object->SetLightSource(0);

    SHADETABLE table;
    table.CreateTable(BENCH_DARK, BENCH_LIGHT);
    G3DENGINE engine;
    engine.SetWorld(world);
    engine.SetViewData(160, 100, 200);
    engine.SetShadeTable(&table);

    for (auto _ : state) {
        engine.MoveObject(0, 0, 0, 0, 1.0, 2.0, 3.0);
        engine.UpdateWorld();
        object->Project(engine.zoom);
        object->ProcessMeshes();
        object->ComputePointIntensity(world->GetLightList(), world->numLights);
        engine.numVisible = 0;
        for (int i = 0; i < object->numMeshes; i++)
            if (object->meshes[i].flags & MESH_VISIBLE)
                engine.AddVisibleMesh(object, &object->meshes[i]);
        engine.SortMesh();
        benchmark::DoNotOptimize(engine.visibleList);
    }
    state.SetItemsProcessed(state.iterations() * numMeshes);
    state.counters["triangles"] = numMeshes;
    state.counters["visible"] = engine.numVisible;
}

BENCHMARK_CAPTURE(BenchFrame, tris_2000, 25, 40)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BenchFrame, tris_20000, 100, 100)->Unit(benchmark::kMicrosecond);

} // namespace
