#include "allegro_sprites.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>

struct PeerPicture {
    BITMAP *bitmap;
};

bool PeerSpritesStart()
{
    static int started = -1;
    if (started < 0) {
        started = install_allegro(SYSTEM_NONE, &errno, atexit) == 0;
        if (started)
            set_color_depth(8);
    }
    return started == 1;
}

PeerPicture *PeerPictureCreate(int width, int height, const unsigned char *pixels, int pitch)
{
    auto *p = new PeerPicture{create_bitmap_ex(8, width, height)};
    for (int y = 0; y < height; y++)
        std::memcpy(p->bitmap->line[y], pixels + static_cast<long>(y) * pitch, static_cast<size_t>(width));
    return p;
}

void PeerPictureDestroy(PeerPicture *p)
{
    destroy_bitmap(p->bitmap);
    delete p;
}

void PeerMaskedCopy(PeerPicture *src, PeerPicture *dst)
{
    masked_blit(src->bitmap, dst->bitmap, 0, 0, 0, 0, src->bitmap->w, src->bitmap->h);
}

void PeerStretchCopy(PeerPicture *src, PeerPicture *dst, int width, int height)
{
    stretch_blit(src->bitmap, dst->bitmap, 0, 0, src->bitmap->w, src->bitmap->h, 0, 0, width, height);
}
