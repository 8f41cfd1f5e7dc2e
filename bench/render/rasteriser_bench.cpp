// DrawTriMesh for each fill method on fixed sets of tiny (~4 pixel, as most of the sample
// models' triangles are), small (~200 pixel) and large (~5,000 pixel) triangles, into
// 320x200 and 640x400 virtual screens, beside the peer renderer on the same triangles and a
// memset of the screen. Rates are pixels per second, counted per renderer from the pixels
// each one covers (its fill convention decides how many).

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "graphics/image.h"
#include "graphics/palette.h"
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
#if HAVE_PEER
    PeerFill peer;
#endif
};

const Method methods[] = {
#if HAVE_PEER
    {"flat", MESH_SOLID, PEER_FLAT},
    {"gouraud", MESH_GOURAUD, PEER_GCOL},
    {"texture", MESH_TEXTURE, PEER_ATEX},
    {"texture_flat", MESH_TEXTURE | MESH_FLAT, PEER_ATEX_LIT},
    {"texture_gouraud", MESH_TEXTURE | MESH_GOURAUD, PEER_ATEX_LIT},
#else
    {"flat", MESH_SOLID},
    {"gouraud", MESH_GOURAUD},
    {"texture", MESH_TEXTURE},
    {"texture_flat", MESH_TEXTURE | MESH_FLAT},
    {"texture_gouraud", MESH_TEXTURE | MESH_GOURAUD},
#endif
};

// Textured fills also run with the texture squeezed onto each triangle, where nearly every
// pixel reads a texel from another cache line.
struct Size {
    const char *name;
    int area, count;
    TexelDensity density;
} sizes[] = {{"tiny", 4, 20000, TEXELS_PER_PIXEL},
             {"small", 200, 2000, TEXELS_PER_PIXEL},
             {"large", 5000, 100, TEXELS_PER_PIXEL},
             {"small_minified", 200, 2000, TEXELS_MINIFIED},
             {"large_minified", 5000, 100, TEXELS_MINIFIED}};

struct Screen {
    int width, height;
} screens[] = {{320, 200}, {640, 400}};

// Our renderer with its shade table and texture.
struct Scene {
    VSCREEN screen;
    IMAGE texture;
    SHADETABLE table;
    G3DENGINE engine;

    Scene(int width, int height)
    {
        screen.Create(1, 8, width, height);
        screen.Clear(BACKGROUND);
        texture.Create(8, 256, 256);
        std::vector<unsigned char> texels = MakeTexels(7);
        std::memcpy(texture.GetBuffer(), texels.data(), texels.size());
        RGBPALETTE palette;
        palette.SetGrayScale();
        table.CreateTable(BENCH_DARK, BENCH_LIGHT);
        CreateShadeTable(&palette, &table);
        engine.SetShadeTable(&table);
    }

    void Draw(const BenchTriangle &t, int flags)
    {
        TriVertex v[3];
        for (int k = 0; k < 3; k++)
            v[k] = {t.x[k], t.y[k], t.u[k], t.v[k], t.intensity[k]};
        engine.DrawTriMesh(&screen, v, 200, &texture, 0x0A80, flags);
    }
};

// Pixels a renderer covers for the set: each triangle alone on a clear screen.
template <class DrawOne, class Pixel, class Clear>
long Coverage(const std::vector<BenchTriangle> &tris, DrawOne draw, Pixel pixel, Clear clear)
{
    long total = 0;
    for (const BenchTriangle &t : tris) {
        clear();
        draw(t);
        int x0 = t.x[0], x1 = t.x[0], y0 = t.y[0], y1 = t.y[0];
        for (int k = 1; k < 3; k++) {
            x0 = std::min(x0, t.x[k]);
            x1 = std::max(x1, t.x[k]);
            y0 = std::min(y0, t.y[k]);
            y1 = std::max(y1, t.y[k]);
        }
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++)
                total += pixel(x, y) != BACKGROUND;
    }
    return total;
}

void Report(benchmark::State &state, long pixels, size_t triangles)
{
    state.SetItemsProcessed(state.iterations() * pixels);
    state.counters["pixels/tri"] = static_cast<double>(pixels) / triangles;
}

void BenchOurs(benchmark::State &state, const Method &m, const Size &s, const Screen &sc)
{
    std::vector<BenchTriangle> tris = MakeTriangles(s.count, s.area, sc.width, sc.height, 1234, s.density);
    Scene scene(sc.width, sc.height);
    long pixels = Coverage(
        tris, [&](const BenchTriangle &t) { scene.Draw(t, MESH_SOLID); },
        [&](int x, int y) { return scene.screen.GetBuffer()[y * sc.width + x]; },
        [&] { scene.screen.Clear(BACKGROUND); });
    for (auto _ : state) {
        for (const BenchTriangle &t : tris)
            scene.Draw(t, m.flags);
        benchmark::ClobberMemory();
    }
    Report(state, pixels, tris.size());
}

#if HAVE_PEER
void BenchPeer(benchmark::State &state, const Method &m, const Size &s, const Screen &sc)
{
    if (!PeerStart()) {
        state.SkipWithError("peer renderer did not start");
        return;
    }
    std::vector<BenchTriangle> tris = MakeTriangles(s.count, s.area, sc.width, sc.height, 1234, s.density);
    PeerScreen *screen = PeerCreate(sc.width, sc.height, MakeTexels(7));
    std::vector<BenchTriangle> one(1);
    long pixels = Coverage(
        tris,
        [&](const BenchTriangle &t) {
            one[0] = t;
            PeerDraw(screen, PEER_FLAT, one, 1);
        },
        [&](int x, int y) { return PeerPixel(screen, x, y); }, [&] { PeerClear(screen, BACKGROUND); });
    PeerClear(screen, BACKGROUND);
    // A constant light level for the flat-shaded texture.
    std::vector<BenchTriangle> lit = tris;
    if (m.flags == (MESH_TEXTURE | MESH_FLAT))
        for (BenchTriangle &t : lit)
            t.intensity[0] = t.intensity[1] = t.intensity[2] = 0x0A80;
    for (auto _ : state) {
        PeerDraw(screen, m.peer, lit, 200);
        benchmark::ClobberMemory();
    }
    Report(state, pixels, tris.size());
    PeerDestroy(screen);
}
#endif

void BenchMemset(benchmark::State &state, const Screen &sc)
{
    VSCREEN screen;
    screen.Create(1, 8, sc.width, sc.height);
    for (auto _ : state) {
        std::memset(screen.GetBuffer(), 1, sc.width * sc.height);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * sc.width * sc.height);
}

int Register()
{
    for (const Screen &sc : screens) {
        std::string screenName = std::to_string(sc.width) + "x" + std::to_string(sc.height);
        benchmark::RegisterBenchmark(("memset/" + screenName).c_str(), BenchMemset, sc);
        for (const Size &s : sizes)
            for (const Method &m : methods) {
                if (s.density == TEXELS_MINIFIED && !(m.flags & MESH_TEXTURE))
                    continue;
                std::string name = std::string(m.name) + "/" + s.name + "/" + screenName;
                benchmark::RegisterBenchmark(("ours/" + name).c_str(), BenchOurs, m, s, sc);
#if HAVE_PEER
                benchmark::RegisterBenchmark(("peer/" + name).c_str(), BenchPeer, m, s, sc);
#endif
            }
    }
    return 0;
}

const int registered = Register();

} // namespace
