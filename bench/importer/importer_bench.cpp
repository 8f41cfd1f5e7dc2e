// A torus of 70,000 triangles (250 x 140 quads, 35,000 points) written by the benchmark in
// four formats, then read back: OBJ text, binary PLY and binary STL through the importer, and
// the same mesh as ASC through the engine's own loader.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/engine.h"
#include "engine/importer.h"

namespace
{

constexpr int AROUND = 250, ACROSS = 140;

struct MESHFILES {
    std::string obj, ply, stl, asc;
    MESHFILES()
    {
        const std::string base = "/tmp/bench-importer-" + std::to_string(getpid());
        obj = base + ".obj";
        ply = base + ".ply";
        stl = base + ".stl";
        asc = base + ".asc";
        std::vector<float> p;
        for (int i = 0; i < AROUND; i++)
            for (int j = 0; j < ACROSS; j++) {
                const double u = 2 * M_PI * i / AROUND, v = 2 * M_PI * j / ACROSS;
                p.insert(p.end(), {static_cast<float>((100 + 40 * std::cos(v)) * std::cos(u)),
                                   static_cast<float>(40 * std::sin(v)),
                                   static_cast<float>((100 + 40 * std::cos(v)) * std::sin(u))});
            }
        std::vector<uint32_t> f;
        auto at = [](int i, int j) { return static_cast<uint32_t>((i % AROUND) * ACROSS + j % ACROSS); };
        for (int i = 0; i < AROUND; i++)
            for (int j = 0; j < ACROSS; j++)
                f.insert(f.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1),
                                   at(i, j + 1)});
        const size_t points = p.size() / 3, faces = f.size() / 3;

        FILE *out = std::fopen(obj.c_str(), "w");
        for (size_t i = 0; i < points; i++)
            std::fprintf(out, "v %.6f %.6f %.6f\n", p[3 * i], p[3 * i + 1], p[3 * i + 2]);
        for (size_t i = 0; i < faces; i++)
            std::fprintf(out, "f %u %u %u\n", f[3 * i] + 1, f[3 * i + 1] + 1, f[3 * i + 2] + 1);
        std::fclose(out);

        out = std::fopen(ply.c_str(), "wb");
        std::fprintf(
            out,
            "ply\nformat binary_little_endian 1.0\nelement vertex %zu\nproperty float x\nproperty float y\n"
            "property float z\nelement face %zu\nproperty list uchar int vertex_indices\nend_header\n",
            points, faces);
        std::fwrite(p.data(), sizeof(float), p.size(), out);
        for (size_t i = 0; i < faces; i++) {
            const unsigned char three = 3;
            std::fwrite(&three, 1, 1, out);
            std::fwrite(&f[3 * i], sizeof(uint32_t), 3, out);
        }
        std::fclose(out);

        out = std::fopen(stl.c_str(), "wb");
        char header[80] = "bench";
        std::fwrite(header, 1, 80, out);
        const uint32_t count = static_cast<uint32_t>(faces);
        std::fwrite(&count, 4, 1, out);
        for (size_t i = 0; i < faces; i++) {
            const float normal[3] = {0, 0, 0};
            std::fwrite(normal, sizeof normal, 1, out);
            for (int k = 0; k < 3; k++)
                std::fwrite(&p[3 * f[3 * i + k]], sizeof(float), 3, out);
            const uint16_t attributes = 0;
            std::fwrite(&attributes, 2, 1, out);
        }
        std::fclose(out);

        out = std::fopen(asc.c_str(), "w");
        std::fprintf(out, "Named object: \"torus\"\nTri-mesh, Vertices: %zu     Faces: %zu\nVertex list:\n",
                     points, faces);
        for (size_t i = 0; i < points; i++)
            std::fprintf(out, "Vertex %zu:  X:%.6f     Y:%.6f     Z:%.6f\n", i, p[3 * i], p[3 * i + 1],
                         p[3 * i + 2]);
        std::fprintf(out, "Face list:\n");
        for (size_t i = 0; i < faces; i++)
            std::fprintf(out, "Face %zu:    A:%u B:%u C:%u AB:1 BC:1 CA:1\n", i, f[3 * i], f[3 * i + 1],
                         f[3 * i + 2]);
        std::fclose(out);
    }
    ~MESHFILES()
    {
        for (const std::string *name : {&obj, &ply, &stl, &asc})
            std::remove(name->c_str());
    }
};

const MESHFILES &Files()
{
    static MESHFILES files;
    return files;
}

void Import(benchmark::State &state, const std::string &name)
{
    for (auto _ : state) {
        IMPORTEDMODEL model;
        std::string why;
        if (!ImportModel(name.c_str(), IMPORTOPTIONS{}, &model, &why)) {
            state.SkipWithError(why.c_str());
            return;
        }
        benchmark::DoNotOptimize(model.corners.data());
        state.counters["triangles"] = model.GetNumTriangles();
    }
}

void BM_ImportObj(benchmark::State &state)
{
    Import(state, Files().obj);
}
void BM_ImportPly(benchmark::State &state)
{
    Import(state, Files().ply);
}
void BM_ImportStl(benchmark::State &state)
{
    Import(state, Files().stl);
}

void BM_LoadAscOwnLoader(benchmark::State &state)
{
    G3DENGINE engine;
    for (auto _ : state) {
        LINKEDLIST<POINT3D> points;
        LINKEDLIST<MESH> meshes;
        engine.LoadASC(Files().asc.c_str(), &points, &meshes);
        state.counters["triangles"] = meshes.GetNumObjects();
    }
}

} // namespace

BENCHMARK(BM_ImportObj)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportPly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportStl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAscOwnLoader)->Unit(benchmark::kMillisecond);
