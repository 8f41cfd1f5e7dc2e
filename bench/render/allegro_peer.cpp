#include "allegro_peer.h"

#include <cerrno>
#include <cstdlib>

#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>

struct PeerScreen {
    BITMAP *bitmap;
    BITMAP *texture;
    ZBUFFER *depth = nullptr;
};

static COLOR_MAP lightTable;

bool PeerStart()
{
    static int started = -1;
    if (started < 0) {
        started = install_allegro(SYSTEM_NONE, &errno, atexit) == 0;
        if (started) {
            set_color_depth(8);
            PALETTE grey;
            for (int i = 0; i < 256; i++)
                grey[i].r = grey[i].g = grey[i].b = static_cast<unsigned char>(i >> 2);
            create_light_table(&lightTable, grey, 0, 0, 0, nullptr);
            color_map = &lightTable;
        }
    }
    return started == 1;
}

PeerScreen *PeerCreate(int width, int height, const std::vector<unsigned char> &texels)
{
    PeerScreen *s = new PeerScreen;
    s->bitmap = create_bitmap_ex(8, width, height);
    s->texture = create_bitmap_ex(8, 256, 256);
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++)
            s->texture->line[y][x] = texels[y * 256 + x];
    return s;
}

void PeerDestroy(PeerScreen *s)
{
    if (s->depth) {
        set_zbuffer(nullptr);
        destroy_zbuffer(s->depth);
    }
    destroy_bitmap(s->bitmap);
    destroy_bitmap(s->texture);
    delete s;
}

void PeerClear(PeerScreen *s, int colour)
{
    clear_to_color(s->bitmap, colour);
}

unsigned char PeerPixel(PeerScreen *s, int x, int y)
{
    return s->bitmap->line[y][x];
}

void PeerClearDepth(PeerScreen *s)
{
    if (!s->depth) {
        s->depth = create_zbuffer(s->bitmap);
        set_zbuffer(s->depth);
    }
    clear_zbuffer(s->depth, 0);
}

void PeerDraw(PeerScreen *s, int fill, const std::vector<BenchTriangle> &tris, int colour,
              const std::vector<double> *z)
{
    static const int types[] = {POLYTYPE_FLAT, POLYTYPE_GCOL,     POLYTYPE_ATEX,
                                POLYTYPE_ATEX_LIT, POLYTYPE_PTEX, POLYTYPE_PTEX_LIT};
    const int kind = fill & ~PEER_ZBUF;
    const int type = types[kind] | ((fill & PEER_ZBUF) ? POLYTYPE_ZBUF : 0);
    V3D_f v[3];
    V3D_f *corners[3] = {&v[0], &v[1], &v[2]};
    size_t n = 0;
    for (const BenchTriangle &t : tris) {
        for (int k = 0; k < 3; k++, n++) {
            v[k].x = static_cast<float>(t.x[k]);
            v[k].y = static_cast<float>(t.y[k]);
            v[k].z = z ? static_cast<float>((*z)[n]) : 1.0f;
            v[k].u = static_cast<float>(t.u[k]);
            v[k].v = static_cast<float>(t.v[k]);
            v[k].c = kind == PEER_FLAT ? colour : (t.intensity[k] * 255) / (BENCH_LEVELS * 256);
        }
        polygon3d_f(s->bitmap, type, s->texture, 3, corners);
    }
}
