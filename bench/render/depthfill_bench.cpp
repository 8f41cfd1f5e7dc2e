// The depth-tested fills (every method) and the perspective textures on the rasteriser
// benchmark's triangles, each corner given a depth, beside the peer renderer's z-buffered
// polygon types and its perspective textures on the same triangles. The depth buffers are
// cleared before each pass over the set, on both sides. Rates are pixels per second of the
// pixels each renderer covers.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "graphics/image.h"
#include "graphics/palette.h"
#include "render/depthraster.h"
#include "render/shadetable.h"
#include "scenes.h"
#if HAVE_PEER
#include "allegro_peer.h"
#endif

namespace
{

const unsigned char BACKGROUND = 128;

struct Method {
    const char *name;
    int flags;
    bool depth, perspective;
    int peer;
};

#if HAVE_PEER
#define PEER(x) x
#else
#define PEER(x) 0
#endif

const Method methods[] = {
    {"zbuf_flat", 0, true, false, PEER(PEER_FLAT | PEER_ZBUF)},
    {"zbuf_gouraud", TRI_GOURAUD, true, false, PEER(PEER_GCOL | PEER_ZBUF)},
    {"zbuf_texture", TRI_TEXTURE, true, false, PEER(PEER_ATEX | PEER_ZBUF)},
    {"zbuf_texture_flat", TRI_TEXTURE | TRI_FLAT, true, false, PEER(PEER_ATEX_LIT | PEER_ZBUF)},
    {"zbuf_texture_gouraud", TRI_TEXTURE | TRI_GOURAUD, true, false, PEER(PEER_ATEX_LIT | PEER_ZBUF)},
    {"ptex", TRI_TEXTURE, false, true, PEER(PEER_PTEX)},
    {"ptex_flat", TRI_TEXTURE | TRI_FLAT, false, true, PEER(PEER_PTEX_LIT)},
    {"ptex_gouraud", TRI_TEXTURE | TRI_GOURAUD, false, true, PEER(PEER_PTEX_LIT)},
    {"zbuf_ptex_gouraud", TRI_TEXTURE | TRI_GOURAUD, true, true, PEER(PEER_PTEX_LIT | PEER_ZBUF)},
};

struct Size {
    const char *name;
    int area, count;
} sizes[] = {{"small", 200, 2000}, {"large", 5000, 100}};

struct Screen {
    int width, height;
} screens[] = {{320, 200}, {640, 400}};

// Three depths per triangle between 200 and 800, the same on both sides.
std::vector<double> Depths(size_t triangles)
{
    std::vector<double> z(3 * triangles);
    uint32_t state = 99;
    for (double &d : z) {
        state = state * 1664525u + 1013904223u;
        d = 200.0 + (state >> 8) % 600;
    }
    return z;
}

struct Scene {
    VSCREEN screen;
    IMAGE texture;
    SHADETABLE table;
    DEPTHBUFFER depth;

    Scene(int width, int height)
    {
        screen.Create(1, 8, width, height);
        screen.Clear(BACKGROUND);
        depth.Create(width, height);
        texture.Create(8, 256, 256);
        std::vector<unsigned char> texels = MakeTexels(7);
        std::memcpy(texture.GetBuffer(), texels.data(), texels.size());
        RGBPALETTE palette;
        palette.SetGrayScale();
        table.CreateTable(BENCH_DARK, BENCH_LIGHT);
        CreateShadeTable(&palette, &table);
    }

    void Draw(const BenchTriangle &t, const double *z, const Method &m)
    {
        DepthVertex v[3];
        for (int k = 0; k < 3; k++)
            v[k] = {{t.x[k], t.y[k], t.u[k], t.v[k], t.intensity[k]}, z[k]};
        DrawDepthTriangle(&screen, v, 200, &texture, 0x0A80, m.flags, &table, m.depth ? &depth : nullptr,
                          m.perspective);
    }
};

long Covered(const unsigned char *pixels, size_t n)
{
    return static_cast<long>(n - std::count(pixels, pixels + n, BACKGROUND));
}

void BenchOurs(benchmark::State &state, const Method &m, const Size &s, const Screen &sc)
{
    std::vector<BenchTriangle> tris = MakeTriangles(s.count, s.area, sc.width, sc.height, 1234, TEXELS_PER_PIXEL);
    std::vector<double> z = Depths(tris.size());
    Scene scene(sc.width, sc.height);
    // Pixels covered: each triangle alone, untested.
    long pixels = 0;
    const Method alone = {"", 0, false, false, 0};
    for (size_t k = 0; k < tris.size(); k++) {
        scene.screen.Clear(BACKGROUND);
        scene.Draw(tris[k], &z[3 * k], alone);
        pixels += Covered(scene.screen.GetBuffer(), size_t(sc.width) * sc.height);
    }
    for (auto _ : state) {
        if (m.depth)
            scene.depth.Clear();
        for (size_t k = 0; k < tris.size(); k++)
            scene.Draw(tris[k], &z[3 * k], m);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * pixels);
}

#if HAVE_PEER
void BenchPeer(benchmark::State &state, const Method &m, const Size &s, const Screen &sc)
{
    if (!PeerStart()) {
        state.SkipWithError("peer renderer did not start");
        return;
    }
    std::vector<BenchTriangle> tris = MakeTriangles(s.count, s.area, sc.width, sc.height, 1234, TEXELS_PER_PIXEL);
    std::vector<double> z = Depths(tris.size());
    PeerScreen *screen = PeerCreate(sc.width, sc.height, MakeTexels(7));
    long pixels = 0;
    std::vector<BenchTriangle> one(1);
    for (const BenchTriangle &t : tris) {
        PeerClear(screen, BACKGROUND);
        one[0] = t;
        PeerDraw(screen, PEER_FLAT, one, 1);
        for (int y = 0; y < sc.height; y++)
            for (int x = 0; x < sc.width; x++)
                pixels += PeerPixel(screen, x, y) != BACKGROUND;
    }
    std::vector<BenchTriangle> lit = tris;
    if (m.flags == (TRI_TEXTURE | TRI_FLAT))
        for (BenchTriangle &t : lit)
            t.intensity[0] = t.intensity[1] = t.intensity[2] = 0x0A80;
    for (auto _ : state) {
        if (m.depth)
            PeerClearDepth(screen);
        PeerDraw(screen, m.peer, lit, 200, &z);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * pixels);
    PeerDestroy(screen);
}
#endif

int Register()
{
    for (const Screen &sc : screens)
        for (const Size &s : sizes)
            for (const Method &m : methods) {
                std::string name = std::string(m.name) + "/" + s.name + "/" + std::to_string(sc.width) + "x" +
                                   std::to_string(sc.height);
                benchmark::RegisterBenchmark(("ours/" + name).c_str(), BenchOurs, m, s, sc);
#if HAVE_PEER
                benchmark::RegisterBenchmark(("peer/" + name).c_str(), BenchPeer, m, s, sc);
#endif
            }
    return 0;
}

const int registered = Register();

} // namespace
