// The pixel primitives under GDI: surface pixels, colour matching, where a DC draws, rectangle
// fills and text runs of the built-in font.

#include <algorithm>
#include <new>

#include "platform/win32/core.h"
#include "platform/win32/raster.h"

namespace w32
{

int Nearest(const std::vector<uint32_t> &table, uint32_t rgb)
{
    int best = 0;
    long bestD = -1;
    for (size_t i = 0; i < table.size(); i++) {
        long dr = (long)((table[i] >> 16) & 0xFF) - (long)((rgb >> 16) & 0xFF);
        long dg = (long)((table[i] >> 8) & 0xFF) - (long)((rgb >> 8) & 0xFF);
        long db = (long)(table[i] & 0xFF) - (long)(rgb & 0xFF);
        long d = dr * dr + dg * dg + db * db;
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = (int)i;
            if (d == 0)
                break;
        }
    }
    return best;
}

bool Surface::Allocate(int w, int h, int b, bool bu)
{
    width = w;
    height = h;
    bpp = b;
    stride = (int)(((int64_t)w * b + 31) / 32 * 4);
    bottomUp = bu;
    try {
        owned.assign((size_t)stride * (size_t)h + 4, 0);
    } catch (const std::bad_alloc &) {
        std::vector<uint8_t>().swap(owned);
        width = height = stride = 0;
        bits = nullptr;
        return false;
    }
    bits = owned.data();
    return true;
}

uint32_t SurfaceGet(const Surface &s, int x, int y, const Palette *pal)
{
    const uint8_t *row = s.Row(y);
    unsigned index;
    switch (s.bpp) {
    case 32: {
        const uint8_t *p = row + x * 4;
        return ((uint32_t)p[2] << 16) | ((uint32_t)p[1] << 8) | p[0];
    }
    case 24: {
        const uint8_t *p = row + x * 3;
        return ((uint32_t)p[2] << 16) | ((uint32_t)p[1] << 8) | p[0];
    }
    case 16: {
        unsigned v = row[x * 2] | (row[x * 2 + 1] << 8);
        unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        return ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2);
    }
    case 8:
        index = row[x];
        break;
    case 4:
        index = (row[x / 2] >> ((x & 1) ? 0 : 4)) & 15;
        break;
    default:
        index = (row[x / 8] >> (7 - (x & 7))) & 1;
        break;
    }
    if (!s.palIndices.empty() && pal)
        return PalColor(pal, s.palIndices[index]);
    return index < s.table.size() ? s.table[index] : 0;
}

void SurfacePut(Surface &s, int x, int y, uint32_t rgb)
{
    uint8_t *row = s.Row(y);
    switch (s.bpp) {
    case 32: {
        uint8_t *p = row + x * 4;
        p[0] = (uint8_t)rgb;
        p[1] = (uint8_t)(rgb >> 8);
        p[2] = (uint8_t)(rgb >> 16);
        p[3] = 0;
        return;
    }
    case 24: {
        uint8_t *p = row + x * 3;
        p[0] = (uint8_t)rgb;
        p[1] = (uint8_t)(rgb >> 8);
        p[2] = (uint8_t)(rgb >> 16);
        return;
    }
    case 16: {
        unsigned v = (((rgb >> 19) & 31) << 10) | (((rgb >> 11) & 31) << 5) | ((rgb >> 3) & 31);
        row[x * 2] = (uint8_t)v;
        row[x * 2 + 1] = (uint8_t)(v >> 8);
        return;
    }
    }
    int index = Nearest(s.table, rgb);
    if (s.bpp == 8)
        row[x] = (uint8_t)index;
    else if (s.bpp == 4) {
        int shift = (x & 1) ? 0 : 4;
        row[x / 2] = (uint8_t)((row[x / 2] & ~(15 << shift)) | ((index & 15) << shift));
    } else {
        int bit = 7 - (x & 7);
        row[x / 8] = (uint8_t)((row[x / 8] & ~(1 << bit)) | ((index & 1) << bit));
    }
}

uint32_t ResolveColor(const DC *dc, COLORREF c)
{
    if ((c >> 24) == 1)
        return PalColor(dc && dc->st.palette ? dc->st.palette : DefaultPalette(), c & 0xFFFF);
    return ColorRefToRgb(c & 0xFFFFFF);
}

bool GetTarget(DC *dc, Target &t)
{
    t = Target{};
    t.palette = dc->st.palette;
    if (dc->type == DC::MemoryDC) {
        Bitmap *b = dc->st.bitmap;
        if (!b || !b->surface.bits)
            return false;
        t.surface = &b->surface;
        t.clip.Add(RECT{0, 0, b->surface.width, b->surface.height});
        return true;
    }
    if (dc->type == DC::DesktopDC)
        return false; // the screen outside our windows shows nothing
    Window *w = Get<Window>((HWND)dc->hwnd, Kind::Window);
    if (!w)
        return false;
    Window *top = TopLevelOf(w);
    if (!top->surface.bits)
        return false;
    t.surface = &top->surface;
    POINT o = ClientOriginOnSurface(w);
    t.ox = o.x;
    t.oy = o.y;
    VisibleRegion(w, t.clip);
    t.clip.Intersect(RECT{0, 0, top->surface.width, top->surface.height});
    if (dc->painting)
        t.clip.IntersectRegion(dc->paintClip);
    return true;
}

void DirtyDC(DC *dc)
{
    if (dc->type != DC::WindowDC)
        return;
    if (Window *w = Get<Window>((HWND)dc->hwnd, Kind::Window))
        SurfaceDirty(TopLevelOf(w));
}

void FillSurfaceRect(Target &t, const RECT &r, uint32_t rgb)
{
    RECT s{r.left + t.ox, r.top + t.oy, r.right + t.ox, r.bottom + t.oy};
    for (const RECT &c : t.clip.rects) {
        RECT i = RectIntersect(s, c);
        if (RectEmpty(i))
            continue;
        for (int y = i.top; y < i.bottom; y++) {
            if (t.surface->bpp == 32) {
                uint32_t *row = (uint32_t *)t.surface->Row(y);
                std::fill(row + i.left, row + i.right, rgb);
            } else {
                for (int x = i.left; x < i.right; x++)
                    SurfacePut(*t.surface, x, y, rgb);
            }
        }
    }
}

void DrawTextRun(Target &t, int x, int y, const char *text, int len, uint32_t fg, uint32_t bg, bool opaque)
{
    for (int i = 0; i < len; i++) {
        const uint8_t *g = Glyph((unsigned char)text[i]);
        int cx = x + i * kFontWidth;
        for (int row = 0; row < kFontHeight; row++)
            for (int col = 0; col < kFontWidth; col++) {
                bool on = col < 5 && (g[row] & (0x10 >> col));
                int px = cx + col + t.ox, py = y + row + t.oy;
                if (!t.clip.Contains(px, py))
                    continue;
                if (on)
                    SurfacePut(*t.surface, px, py, fg);
                else if (opaque)
                    SurfacePut(*t.surface, px, py, bg);
            }
    }
}

} // namespace w32
