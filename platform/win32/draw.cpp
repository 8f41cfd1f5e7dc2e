// GDI: stock objects, pens, brushes, palettes, bitmaps and DIB sections, memory device
// contexts, and the rasterisation of lines, rectangles, ellipses, pixels, text and block
// copies into window surfaces and bitmaps.
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/win32/core.h"
#include "platform/win32/host.h"

namespace w32
{

uint32_t g_systemPalette[256];

namespace
{

const uint32_t kStatic20[20] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080,
                                0xC0C0C0, 0xC0DCC0, 0xA6CAF0, 0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000,
                                0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

struct Stock {
    Object *objects[18] = {};
    Bitmap *monoBitmap = nullptr;
    Brush *sysBrushes[32] = {};
};

Stock &Stocks();

template <class T> T *MakeStock(T *o, Kind k)
{
    o->stock = true;
    AddHandle(o, k);
    return o;
}

Stock &Stocks()
{
    static Stock s;
    static bool made = false;
    if (made)
        return s;
    made = true;
    auto brush = [&](int i, UINT style, COLORREF c) {
        auto *b = new Brush;
        b->style = style;
        b->color = c;
        s.objects[i] = MakeStock(b, Kind::Brush);
    };
    brush(WHITE_BRUSH, BS_SOLID, RGB(255, 255, 255));
    brush(LTGRAY_BRUSH, BS_SOLID, RGB(192, 192, 192));
    brush(GRAY_BRUSH, BS_SOLID, RGB(128, 128, 128));
    brush(DKGRAY_BRUSH, BS_SOLID, RGB(64, 64, 64));
    brush(BLACK_BRUSH, BS_SOLID, RGB(0, 0, 0));
    brush(NULL_BRUSH, BS_NULL, 0);
    auto pen = [&](int i, int style, COLORREF c) {
        auto *p = new Pen;
        p->style = style;
        p->color = c;
        s.objects[i] = MakeStock(p, Kind::Pen);
    };
    pen(WHITE_PEN, PS_SOLID, RGB(255, 255, 255));
    pen(BLACK_PEN, PS_SOLID, 0);
    pen(NULL_PEN, PS_NULL, 0);
    for (int i : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT,
                  SYSTEM_FIXED_FONT, DEFAULT_GUI_FONT})
        s.objects[i] = MakeStock(new Font, Kind::Font);
    auto *pal = new Palette;
    for (uint32_t c : kStatic20)
        pal->entries.push_back(PALETTEENTRY{(BYTE)(c >> 16), (BYTE)(c >> 8), (BYTE)c, 0});
    s.objects[DEFAULT_PALETTE] = MakeStock(pal, Kind::Palette);
    auto *mono = new Bitmap;
    mono->surface.Allocate(1, 1, 1, false);
    mono->surface.table = {0x000000, 0xFFFFFF};
    s.monoBitmap = MakeStock(mono, Kind::Bitmap);
    for (int i = 0; i < 10; i++) {
        g_systemPalette[i] = kStatic20[i];
        g_systemPalette[246 + i] = kStatic20[10 + i];
    }
    return s;
}

// Nearest entry of a colour table (squared distance, lowest index on ties).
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

uint32_t PalColor(const Palette *p, unsigned index)
{
    if (!p || p->entries.empty())
        return 0;
    if (index >= p->entries.size())
        index = 0;
    const PALETTEENTRY &e = p->entries[index];
    return ((uint32_t)e.peRed << 16) | ((uint32_t)e.peGreen << 8) | e.peBlue;
}

DC *GetDCObj(HDC hdc)
{
    DC *dc = Get<DC>(hdc, Kind::DC);
    if (!dc)
        SetLastError(ERROR_INVALID_HANDLE);
    return dc;
}

Object *AnyGdiObject(HGDIOBJ h, Kind *kind)
{
    for (Kind k : {Kind::Pen, Kind::Brush, Kind::Font, Kind::Bitmap, Kind::Palette}) {
        if (Object *o = Lookup((uintptr_t)h, k)) {
            *kind = k;
            return o;
        }
    }
    return nullptr;
}

// Reads the header and colour table of a DIB given by the caller. False: not one we show.
bool ParseDibHeader(const BITMAPINFO *info, UINT usage, Surface &s, int *height, size_t *tableBytes)
{
    if (!info)
        return false;
    const BITMAPINFOHEADER &h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1)
        return false;
    if (h.biCompression != BI_RGB)
        return false;
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    if (h.biWidth > 32768 || h.biHeight > 32768 || h.biHeight < -32768)
        return false;
    if (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)
        return false;
    s.width = h.biWidth;
    s.height = std::abs(h.biHeight);
    s.bpp = bpp;
    s.stride = ((s.width * bpp + 31) / 32) * 4;
    s.bottomUp = h.biHeight > 0;
    *height = h.biHeight;
    *tableBytes = 0;
    s.table.clear();
    s.palIndices.clear();
    if (bpp <= 8) {
        size_t n = h.biClrUsed ? std::min<size_t>(h.biClrUsed, (size_t)1 << bpp) : (size_t)1 << bpp;
        const uint8_t *colors = reinterpret_cast<const uint8_t *>(info) + h.biSize;
        if (usage == DIB_PAL_COLORS) {
            const uint16_t *idx = reinterpret_cast<const uint16_t *>(colors);
            for (size_t i = 0; i < n; i++)
                s.palIndices.push_back(idx[i]);
            s.palIndices.resize((size_t)1 << bpp, 0);
            *tableBytes = n * 2;
        } else {
            const RGBQUAD *q = reinterpret_cast<const RGBQUAD *>(colors);
            for (size_t i = 0; i < n; i++)
                s.table.push_back(((uint32_t)q[i].rgbRed << 16) | ((uint32_t)q[i].rgbGreen << 8) |
                                  q[i].rgbBlue);
            s.table.resize((size_t)1 << bpp, 0);
            *tableBytes = n * 4;
        }
    }
    return true;
}

} // namespace

Palette *DefaultPalette()
{
    return static_cast<Palette *>(Stocks().objects[DEFAULT_PALETTE]);
}

void AddRefs(DCState &st)
{
    Stock &s = Stocks();
    if (!st.pen)
        Select(st.pen, static_cast<Pen *>(s.objects[BLACK_PEN]));
    else
        st.pen->selected++;
    if (!st.brush)
        Select(st.brush, static_cast<Brush *>(s.objects[WHITE_BRUSH]));
    else
        st.brush->selected++;
    if (!st.font)
        Select(st.font, static_cast<Font *>(s.objects[SYSTEM_FONT]));
    else
        st.font->selected++;
    if (!st.palette)
        Select(st.palette, DefaultPalette());
    else
        st.palette->selected++;
    if (st.bitmap)
        st.bitmap->selected++;
}

void DropRefs(DCState &st)
{
    Pen *p = nullptr;
    Brush *b = nullptr;
    Font *f = nullptr;
    Palette *pl = nullptr;
    Bitmap *bm = nullptr;
    if (st.bitmap && st.bitmap->selected == 1)
        st.bitmap->selectedDC = 0;
    std::swap(p, st.pen);
    std::swap(b, st.brush);
    std::swap(f, st.font);
    std::swap(pl, st.palette);
    std::swap(bm, st.bitmap);
    Pen *np = nullptr;
    Brush *nb = nullptr;
    Font *nf = nullptr;
    Palette *npl = nullptr;
    Bitmap *nbm = nullptr;
    // Selecting null into a slot holding the object drops one reference.
    np = p, nb = b, nf = f, npl = pl, nbm = bm;
    Select(np, (Pen *)nullptr);
    Select(nb, (Brush *)nullptr);
    Select(nf, (Font *)nullptr);
    Select(npl, (Palette *)nullptr);
    Select(nbm, (Bitmap *)nullptr);
}

void ReleaseSelections(DC *dc)
{
    for (DCState &s : dc->saved)
        DropRefs(s);
    dc->saved.clear();
    DropRefs(dc->st);
}

void Surface::Allocate(int w, int h, int b, bool bu)
{
    width = w;
    height = h;
    bpp = b;
    stride = ((w * b + 31) / 32) * 4;
    bottomUp = bu;
    owned.assign((size_t)stride * (size_t)h + 4, 0);
    bits = owned.data();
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

static void Dirty(DC *dc)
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

static inline void PutClient(Target &t, int x, int y, uint32_t rgb)
{
    int sx = x + t.ox, sy = y + t.oy;
    if (t.clip.Contains(sx, sy))
        SurfacePut(*t.surface, sx, sy, rgb);
}

// Hatch patterns repeat every 8 pixels of the surface.
static bool HatchBit(int hatch, int x, int y)
{
    x &= 7;
    y &= 7;
    switch (hatch) {
    case HS_HORIZONTAL:
        return y == 4;
    case HS_VERTICAL:
        return x == 4;
    case HS_FDIAGONAL:
        return x == y;
    case HS_BDIAGONAL:
        return x == 7 - y;
    case HS_CROSS:
        return x == 4 || y == 4;
    case HS_DIAGCROSS:
        return x == y || x == 7 - y;
    }
    return false;
}

static void FillWithBrush(DC *dc, Target &t, const RECT &r, const Brush *b)
{
    if (!b || b->style == BS_NULL)
        return;
    uint32_t rgb = ResolveColor(dc, b->color);
    if (b->style != BS_HATCHED) {
        FillSurfaceRect(t, r, rgb);
        return;
    }
    uint32_t bk = ResolveColor(dc, dc->st.bkColor);
    RECT s{r.left + t.ox, r.top + t.oy, r.right + t.ox, r.bottom + t.oy};
    for (const RECT &c : t.clip.rects) {
        RECT i = RectIntersect(s, c);
        for (int y = i.top; y < i.bottom; y++)
            for (int x = i.left; x < i.right; x++) {
                if (HatchBit(b->hatch, x, y))
                    SurfacePut(*t.surface, x, y, rgb);
                else if (dc->st.bkMode == OPAQUE)
                    SurfacePut(*t.surface, x, y, bk);
            }
    }
}

static void PenDot(Target &t, int x, int y, int width, uint32_t rgb)
{
    if (width <= 1) {
        PutClient(t, x, y, rgb);
        return;
    }
    int h = width / 2;
    for (int dy = -h; dy < width - h; dy++)
        for (int dx = -h; dx < width - h; dx++)
            PutClient(t, x + dx, y + dy, rgb);
}

// A line from (x0, y0) up to but not including (x1, y1).
static void DrawLineTo(DC *dc, Target &t, int x0, int y0, int x1, int y1)
{
    Pen *p = dc->st.pen;
    if (!p || p->style == PS_NULL)
        return;
    uint32_t rgb = ResolveColor(dc, p->color);
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    int x = x0, y = y0;
    long guard = (long)dx - dy + 2;
    while (!(x == x1 && y == y1) && guard-- > 0) {
        PenDot(t, x, y, p->width, rgb);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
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

// ---------------------------------------------------------------------------------------------
// Block copies

namespace
{

struct Source {
    const Surface *surface = nullptr;
    int ox = 0, oy = 0; // client origin on the source surface
    const Region *clip = nullptr;
};

uint32_t Rop3(DWORD rop, uint32_t s, uint32_t d, uint32_t p)
{
    switch (rop) {
    case SRCCOPY:
        return s;
    case SRCPAINT:
        return s | d;
    case SRCAND:
        return s & d;
    case SRCINVERT:
        return s ^ d;
    case SRCERASE:
        return s & ~d;
    case NOTSRCCOPY:
        return ~s;
    case NOTSRCERASE:
        return ~(s | d);
    case MERGEPAINT:
        return ~s | d;
    case PATCOPY:
        return p;
    case PATINVERT:
        return p ^ d;
    case DSTINVERT:
        return ~d;
    case BLACKNESS:
        return 0;
    case WHITENESS:
        return 0xFFFFFF;
    }
    return d;
}

bool RopNeedsSource(DWORD rop)
{
    return rop != PATCOPY && rop != PATINVERT && rop != DSTINVERT && rop != BLACKNESS && rop != WHITENESS;
}

bool RopKnown(DWORD rop)
{
    switch (rop) {
    case SRCCOPY:
    case SRCPAINT:
    case SRCAND:
    case SRCINVERT:
    case SRCERASE:
    case NOTSRCCOPY:
    case NOTSRCERASE:
    case MERGEPAINT:
    case PATCOPY:
    case PATINVERT:
    case DSTINVERT:
    case BLACKNESS:
    case WHITENESS:
        return true;
    }
    return false;
}

// Copies the source block (sx, sy, sw, sh) to (x, y, w, h) of the target; negative extents
// mirror. Source pixels outside the source surface are left out. srcPal resolves a
// palette-index source.
void Blit(DC *dst, Target &t, int x, int y, int w, int h, const Source *src, int sx, int sy, int sw, int sh,
          const Palette *srcPal, DWORD rop)
{
    if (w == 0 || h == 0)
        return;
    bool mirrorX = (w < 0) != (sw < 0), mirrorY = (h < 0) != (sh < 0);
    if (w < 0) {
        x += w + 1;
        w = -w;
    }
    if (h < 0) {
        y += h + 1;
        h = -h;
    }
    if (sw < 0) {
        sx += sw + 1;
        sw = -sw;
    }
    if (sh < 0) {
        sy += sh + 1;
        sh = -sh;
    }
    if (src && (sw == 0 || sh == 0))
        return;
    uint32_t pat = 0;
    if (dst->st.brush && dst->st.brush->style != BS_NULL)
        pat = ResolveColor(dst, dst->st.brush->color);
    // Column and row maps: destination i takes source sx + i * sw / w (sampled, no filter).
    std::vector<int> colMap((size_t)w), rowMap((size_t)h);
    for (int i = 0; i < w; i++) {
        int k = src ? (int)((long long)i * sw / w) : 0;
        colMap[(size_t)i] = mirrorX ? sx + sw - 1 - k : sx + k;
    }
    for (int j = 0; j < h; j++) {
        int k = src ? (int)((long long)j * sh / h) : 0;
        rowMap[(size_t)j] = mirrorY ? sy + sh - 1 - k : sy + k;
    }
    // A copy within one surface reads from a snapshot so overlapping blocks move cleanly.
    Surface copy;
    const Surface *ss = src ? src->surface : nullptr;
    if (ss && ss == t.surface) {
        copy = *ss;
        copy.bits = copy.owned.data();
        if (copy.owned.empty()) {
            copy.owned.assign(ss->bits, ss->bits + (size_t)ss->stride * ss->height);
            copy.bits = copy.owned.data();
        }
        ss = &copy;
    }
    // Colours of an 8-bit or smaller source, looked up once.
    std::vector<uint32_t> lut;
    if (ss && ss->bpp <= 8) {
        lut.resize((size_t)1 << ss->bpp);
        for (size_t i = 0; i < lut.size(); i++) {
            if (!ss->palIndices.empty() && srcPal)
                lut[i] = PalColor(srcPal, ss->palIndices[i]);
            else
                lut[i] = i < ss->table.size() ? ss->table[i] : 0;
        }
    }
    RECT dr{x + t.ox, y + t.oy, x + w + t.ox, y + h + t.oy};
    for (const RECT &c : t.clip.rects) {
        RECT i = RectIntersect(dr, c);
        if (RectEmpty(i))
            continue;
        for (int py = i.top; py < i.bottom; py++) {
            int syc = 0;
            const uint8_t *srow = nullptr;
            if (ss) {
                syc = rowMap[(size_t)(py - dr.top)] + src->oy;
                if (syc < 0 || syc >= ss->height)
                    continue;
                srow = ss->Row(syc);
            }
            bool fast32 = t.surface->bpp == 32 && rop == SRCCOPY && ss && ss->bpp == 8;
            uint32_t *drow32 = t.surface->bpp == 32 ? (uint32_t *)t.surface->Row(py) : nullptr;
            if (fast32 && !mirrorX && sw == w && !src->clip) {
                // Unscaled palette-index rows: one look-up per pixel over the part inside the source.
                int shift = sx + src->ox - dr.left;
                int from = std::max<int>(i.left, -shift), to = std::min<int>(i.right, ss->width - shift);
                const uint8_t *sp = srow + shift;
                const uint32_t *l = lut.data();
                for (int px = from; px < to; px++)
                    drow32[px] = l[sp[px]];
                continue;
            }
            for (int px = i.left; px < i.right; px++) {
                uint32_t s = 0;
                if (ss) {
                    int sxc = colMap[(size_t)(px - dr.left)] + src->ox;
                    if (sxc < 0 || sxc >= ss->width)
                        continue;
                    if (src->clip && !src->clip->Contains(sxc, syc))
                        continue;
                    if (fast32) {
                        drow32[px] = lut[srow[sxc]];
                        continue;
                    }
                    if (ss->bpp <= 8) {
                        unsigned idx = ss->bpp == 8   ? srow[sxc]
                                       : ss->bpp == 4 ? (srow[sxc / 2] >> ((sxc & 1) ? 0 : 4)) & 15
                                                      : (srow[sxc / 8] >> (7 - (sxc & 7))) & 1;
                        s = lut[idx];
                    } else {
                        s = SurfaceGet(*ss, sxc, syc, nullptr);
                    }
                }
                uint32_t d = (rop == SRCCOPY || rop == PATCOPY || rop == BLACKNESS || rop == WHITENESS)
                                 ? 0
                                 : SurfaceGet(*t.surface, px, py, t.palette);
                uint32_t out = Rop3(rop, s, d, pat) & 0xFFFFFF;
                if (drow32)
                    drow32[px] = out;
                else
                    SurfacePut(*t.surface, px, py, out);
            }
        }
    }
}

bool SourceOf(DC *dc, Source &s, Region &clipStore)
{
    Target t;
    if (!GetTarget(dc, t))
        return false;
    s.surface = t.surface;
    s.ox = t.ox;
    s.oy = t.oy;
    if (dc->type == DC::WindowDC) {
        clipStore = t.clip;
        s.clip = &clipStore;
    }
    return true;
}

} // namespace
} // namespace w32

using namespace w32;

// ---------------------------------------------------------------------------------------------
// Objects

HGDIOBJ GetStockObject(int index)
{
    if (!OnGuiThread() || index < 0 || index >= 18)
        return nullptr;
    Object *o = Stocks().objects[index];
    return o ? (HGDIOBJ)o->handle : nullptr;
}

DWORD GetSysColor(int index)
{
    switch (index) {
    case COLOR_WINDOW:
        return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
    case COLOR_MENUTEXT:
    case COLOR_BTNTEXT:
        return 0;
    case COLOR_BTNFACE:
    case COLOR_MENU:
    case COLOR_SCROLLBAR:
        return RGB(192, 192, 192);
    case COLOR_BTNSHADOW:
    case COLOR_GRAYTEXT:
    case COLOR_APPWORKSPACE:
        return RGB(128, 128, 128);
    case COLOR_BTNHIGHLIGHT:
    case COLOR_HIGHLIGHTTEXT:
    case COLOR_CAPTIONTEXT:
        return RGB(255, 255, 255);
    case COLOR_HIGHLIGHT:
    case COLOR_ACTIVECAPTION:
        return RGB(0, 0, 128);
    case COLOR_INACTIVECAPTION:
        return RGB(128, 128, 128);
    case COLOR_BACKGROUND:
        return RGB(0, 128, 128);
    }
    return RGB(192, 192, 192);
}

HBRUSH GetSysColorBrush(int index)
{
    if (index < 0 || index >= 31 || !OnGuiThread())
        return nullptr;
    Stock &s = Stocks();
    if (!s.sysBrushes[index]) {
        auto *b = new Brush;
        b->color = GetSysColor(index);
        s.sysBrushes[index] = MakeStock(b, Kind::Brush);
    }
    return (HBRUSH)s.sysBrushes[index]->handle;
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    if (!OnGuiThread() || style < PS_SOLID || style > PS_INSIDEFRAME)
        return nullptr;
    auto *p = new Pen;
    p->style = style;
    p->width = std::clamp(width, 1, 1024);
    p->color = color;
    if (!AddHandle(p, Kind::Pen)) {
        delete p;
        return nullptr;
    }
    return (HPEN)p->handle;
}

HBRUSH CreateBrushIndirect(const LOGBRUSH *lb)
{
    if (!OnGuiThread() || !lb)
        return nullptr;
    if (lb->lbStyle != BS_SOLID && lb->lbStyle != BS_NULL && lb->lbStyle != BS_HATCHED)
        return nullptr;
    if (lb->lbStyle == BS_HATCHED && lb->lbHatch > HS_DIAGCROSS)
        return nullptr;
    auto *b = new Brush;
    b->style = lb->lbStyle;
    b->color = lb->lbColor;
    b->hatch = (int)lb->lbHatch;
    if (!AddHandle(b, Kind::Brush)) {
        delete b;
        return nullptr;
    }
    return (HBRUSH)b->handle;
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    LOGBRUSH lb{BS_SOLID, color, 0};
    return CreateBrushIndirect(&lb);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    LOGBRUSH lb{BS_HATCHED, color, (ULONG_PTR)hatch};
    return CreateBrushIndirect(&lb);
}

BOOL DeleteObject(HGDIOBJ h)
{
    Kind k;
    Object *o = AnyGdiObject(h, &k);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (o->stock)
        return TRUE;
    RemoveHandle(o->handle);
    // An object still selected into a DC lives on there until it is deselected.
    if (o->selected > 0)
        o->deleted = true;
    else
        delete o;
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ h)
{
    Kind k;
    if (AnyGdiObject(h, &k)) {
        switch (k) {
        case Kind::Pen:
            return OBJ_PEN;
        case Kind::Brush:
            return OBJ_BRUSH;
        case Kind::Font:
            return OBJ_FONT;
        case Kind::Bitmap:
            return OBJ_BITMAP;
        case Kind::Palette:
            return OBJ_PAL;
        default:
            break;
        }
    }
    if (DC *dc = Get<DC>(h, Kind::DC))
        return dc->type == DC::MemoryDC ? OBJ_MEMDC : OBJ_DC;
    return 0;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h)
{
    DC *dc = GetDCObj((HDC)hdc);
    if (!dc)
        return nullptr;
    Kind k;
    Object *o = AnyGdiObject(h, &k);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HGDIOBJ old = nullptr;
    switch (k) {
    case Kind::Pen:
        old = (HGDIOBJ)dc->st.pen->handle;
        Select(dc->st.pen, static_cast<Pen *>(o));
        return old;
    case Kind::Brush:
        old = (HGDIOBJ)dc->st.brush->handle;
        Select(dc->st.brush, static_cast<Brush *>(o));
        return old;
    case Kind::Font:
        old = (HGDIOBJ)dc->st.font->handle;
        Select(dc->st.font, static_cast<Font *>(o));
        return old;
    case Kind::Bitmap: {
        auto *b = static_cast<Bitmap *>(o);
        if (dc->type != DC::MemoryDC)
            return nullptr;
        // A bitmap is in one memory DC at a time.
        if (b->selectedDC && b->selectedDC != dc->handle && HandleAlive(b->selectedDC, Kind::DC) && !b->stock)
            return nullptr;
        Bitmap *prev = dc->st.bitmap;
        old = prev ? (HGDIOBJ)prev->handle : nullptr;
        if (prev && prev != b)
            prev->selectedDC = 0;
        b->selectedDC = dc->handle;
        Select(dc->st.bitmap, b);
        return old;
    }
    default:
        return nullptr; // palettes go through SelectPalette
    }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    DC *dc = GetDCObj(hdc);
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_PEN:
        return (HGDIOBJ)dc->st.pen->handle;
    case OBJ_BRUSH:
        return (HGDIOBJ)dc->st.brush->handle;
    case OBJ_FONT:
        return (HGDIOBJ)dc->st.font->handle;
    case OBJ_PAL:
        return (HGDIOBJ)dc->st.palette->handle;
    case OBJ_BITMAP:
        return dc->st.bitmap ? (HGDIOBJ)dc->st.bitmap->handle : nullptr;
    }
    return nullptr;
}

int GetObjectA(HGDIOBJ h, int size, LPVOID buffer)
{
    Kind k;
    Object *o = AnyGdiObject(h, &k);
    if (!o)
        return 0;
    if (k == Kind::Bitmap) {
        auto *b = static_cast<Bitmap *>(o);
        if (!buffer)
            return sizeof(BITMAP);
        if (size < (int)sizeof(BITMAP))
            return 0;
        BITMAP bm{0,
                  b->surface.width,
                  b->surface.height,
                  b->surface.stride,
                  1,
                  (WORD)b->surface.bpp,
                  b->dibSection ? b->surface.bits : nullptr};
        memcpy(buffer, &bm, sizeof bm);
        return sizeof(BITMAP);
    }
    if (k == Kind::Brush) {
        auto *b = static_cast<Brush *>(o);
        if (!buffer)
            return sizeof(LOGBRUSH);
        if (size < (int)sizeof(LOGBRUSH))
            return 0;
        LOGBRUSH lb{b->style, b->color, (ULONG_PTR)b->hatch};
        memcpy(buffer, &lb, sizeof lb);
        return sizeof(LOGBRUSH);
    }
    if (k == Kind::Palette) {
        if (!buffer)
            return sizeof(WORD);
        if (size < (int)sizeof(WORD))
            return 0;
        WORD n = (WORD) static_cast<Palette *>(o)->entries.size();
        memcpy(buffer, &n, sizeof n);
        return sizeof(WORD);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Device contexts

HDC CreateCompatibleDC(HDC hdc)
{
    if (!OnGuiThread())
        return nullptr;
    if (hdc && !GetDCObj(hdc))
        return nullptr;
    auto *dc = new DC;
    dc->type = DC::MemoryDC;
    if (!AddHandle(dc, Kind::DC)) {
        delete dc;
        return nullptr;
    }
    AddRefs(dc->st);
    Select(dc->st.bitmap, Stocks().monoBitmap);
    return (HDC)dc->handle;
}

BOOL DeleteDC(HDC hdc)
{
    DC *dc = GetDCObj(hdc);
    if (!dc)
        return FALSE;
    if (dc->type != DC::MemoryDC)
        return FALSE; // window contexts go back through ReleaseDC
    if (dc->st.bitmap)
        dc->st.bitmap->selectedDC = 0;
    FreeDC(dc);
    return TRUE;
}

int SaveDC(HDC hdc)
{
    DC *dc = GetDCObj(hdc);
    if (!dc)
        return 0;
    dc->saved.push_back(dc->st);
    AddRefs(dc->saved.back());
    return (int)dc->saved.size();
}

BOOL RestoreDC(HDC hdc, int saved)
{
    DC *dc = GetDCObj(hdc);
    if (!dc)
        return FALSE;
    int n = (int)dc->saved.size();
    if (saved < 0)
        saved = n + 1 + saved;
    if (saved < 1 || saved > n)
        return FALSE;
    Bitmap *keepBitmap = dc->st.bitmap;
    DropRefs(dc->st);
    dc->st = dc->saved[(size_t)saved - 1];
    for (int i = n - 1; i >= saved; i--)
        DropRefs(dc->saved[(size_t)i]);
    dc->saved.resize((size_t)saved - 1);
    if (keepBitmap && keepBitmap != dc->st.bitmap)
        keepBitmap->selectedDC = 0;
    if (dc->st.bitmap)
        dc->st.bitmap->selectedDC = dc->handle;
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int index)
{
    DC *dc = GetDCObj(hdc);
    if (!dc)
        return 0;
    bool mem = dc->type == DC::MemoryDC && dc->st.bitmap;
    switch (index) {
    case HORZRES:
        return mem ? dc->st.bitmap->surface.width : GetSystemMetrics(SM_CXSCREEN);
    case VERTRES:
        return mem ? dc->st.bitmap->surface.height : GetSystemMetrics(SM_CYSCREEN);
    case BITSPIXEL:
        return mem ? dc->st.bitmap->surface.bpp : 8;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return 20;
    case RASTERCAPS:
        return RC_PALETTE | 1 | 8 | 0x800;
    case SIZEPALETTE:
        return 256;
    case NUMRESERVED:
        return 20;
    case COLORRES:
        return 24;
    }
    return 0;
}

int GetClipBox(HDC hdc, LPRECT rect)
{
    DC *dc = GetDCObj(hdc);
    if (!dc || !rect)
        return ERROR;
    if (dc->type == DC::DesktopDC) {
        *rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        return SIMPLEREGION;
    }
    Target t;
    if (!GetTarget(dc, t)) {
        *rect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    RECT b = t.clip.Bounds();
    if (t.clip.Empty()) {
        *rect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    *rect = RECT{b.left - t.ox, b.top - t.oy, b.right - t.ox, b.bottom - t.oy};
    return t.clip.rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// ---------------------------------------------------------------------------------------------
// Bitmaps

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO *info, UINT usage, void **bits, HANDLE section,
                         DWORD offset)
{
    if (bits)
        *bits = nullptr;
    if (!OnGuiThread())
        return nullptr;
    (void)offset;
    if (section)
        return nullptr; // no file mappings here
    DC *dc = hdc ? GetDCObj(hdc) : nullptr;
    if (hdc && !dc)
        return nullptr;
    auto *b = new Bitmap;
    b->dibSection = true;
    int height;
    size_t tableBytes;
    Surface &s = b->surface;
    if (!ParseDibHeader(info, usage, s, &height, &tableBytes) || (size_t)s.stride * s.height > (size_t)1
                                                                                                   << 30) {
        delete b;
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    try {
        s.owned.assign((size_t)s.stride * s.height, 0);
    } catch (...) {
        delete b;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    s.bits = s.owned.data();
    if (!s.palIndices.empty()) {
        // The table as RGB for drawing into the section: the DC's palette as it is now.
        const Palette *p = dc ? dc->st.palette : DefaultPalette();
        s.table.resize(s.palIndices.size());
        for (size_t i = 0; i < s.palIndices.size(); i++)
            s.table[i] = PalColor(p, s.palIndices[i]);
    }
    if (!AddHandle(b, Kind::Bitmap)) {
        delete b;
        return nullptr;
    }
    if (bits)
        *bits = s.bits;
    return (HBITMAP)b->handle;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height)
{
    if (!OnGuiThread() || !GetDCObj(hdc))
        return nullptr;
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto *b = new Bitmap;
    try {
        b->surface.Allocate(width, height, 32, false);
    } catch (...) {
        delete b;
        return nullptr;
    }
    if (!AddHandle(b, Kind::Bitmap)) {
        delete b;
        return nullptr;
    }
    return (HBITMAP)b->handle;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bpp, const void *bits)
{
    if (!OnGuiThread() || width <= 0 || height <= 0 || width > 16384 || height > 16384 || planes != 1 ||
        (bpp != 1 && bpp != 8 && bpp != 24 && bpp != 32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto *b = new Bitmap;
    b->surface.Allocate(width, height, (int)bpp, false);
    if (bpp == 1)
        b->surface.table = {0x000000, 0xFFFFFF};
    if (bpp == 8) {
        for (int i = 0; i < 256; i++)
            b->surface.table.push_back(g_systemPalette[i]);
    }
    if (bits) {
        // Device-dependent rows are padded to 16 bits.
        int src = ((width * (int)bpp + 15) / 16) * 2;
        for (int y = 0; y < height; y++)
            memcpy(b->surface.Row(y), (const uint8_t *)bits + (size_t)y * src,
                   (size_t)std::min(src, b->surface.stride));
    }
    if (!AddHandle(b, Kind::Bitmap)) {
        delete b;
        return nullptr;
    }
    return (HBITMAP)b->handle;
}

// A bitmap resource: a packed DIB (information header, colour table, pixels).
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name)
{
    if (!OnGuiThread() || !name)
        return nullptr;
    if (!instance) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND); // no system bitmaps
        return nullptr;
    }
    const Resource *res = FindResource(win32sub::RES_BITMAP, name);
    if (!res) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    if (res->size < sizeof(BITMAPINFOHEADER)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    BITMAPINFOHEADER h;
    memcpy(&h, res->data, sizeof h);
    if (h.biSize < sizeof h || h.biSize > res->size) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // The header and table are copied so that the parser reads aligned, bounded memory.
    size_t tableMax = h.biBitCount <= 8 ? ((size_t)1 << std::min<int>(h.biBitCount, 8)) * 4 : 0;
    std::vector<uint8_t> head(h.biSize + std::max<size_t>(tableMax, 4), 0);
    memcpy(head.data(), res->data, std::min(head.size(), res->size));
    Surface dib;
    int height;
    size_t tableBytes;
    if (!ParseDibHeader(reinterpret_cast<const BITMAPINFO *>(head.data()), DIB_RGB_COLORS, dib, &height,
                        &tableBytes) ||
        h.biSize + tableBytes > res->size) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    size_t pixels = (size_t)dib.stride * dib.height;
    size_t at = h.biSize + tableBytes;
    if (res->size - at < pixels) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    dib.bits = const_cast<uint8_t *>(res->data + at);
    auto *b = new Bitmap;
    b->surface.Allocate(dib.width, dib.height, 32, false);
    for (int y = 0; y < dib.height; y++)
        for (int x = 0; x < dib.width; x++)
            SurfacePut(b->surface, x, y, SurfaceGet(dib, x, y, nullptr));
    if (!AddHandle(b, Kind::Bitmap)) {
        delete b;
        return nullptr;
    }
    return (HBITMAP)b->handle;
}

// ---------------------------------------------------------------------------------------------
// Palettes

HPALETTE CreatePalette(const LOGPALETTE *lp)
{
    if (!OnGuiThread() || !lp || lp->palNumEntries == 0 || lp->palNumEntries > 1024) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto *p = new Palette;
    p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
    if (!AddHandle(p, Kind::Palette)) {
        delete p;
        return nullptr;
    }
    return (HPALETTE)p->handle;
}

HPALETTE SelectPalette(HDC hdc, HPALETTE hpal, BOOL forceBackground)
{
    (void)forceBackground;
    DC *dc = GetDCObj(hdc);
    Palette *p = Get<Palette>(hpal, Kind::Palette);
    if (!dc || !p) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HPALETTE old = (HPALETTE)dc->st.palette->handle;
    Select(dc->st.palette, p);
    if (dc->type == DC::WindowDC)
        Dirty(dc);
    return old;
}

UINT RealizePalette(HDC hdc)
{
    DC *dc = GetDCObj(hdc);
    if (!dc)
        return (UINT)-1;
    // A true-colour display has room for every entry: realising writes them all.
    const Palette *p = dc->st.palette;
    UINT n = (UINT)std::min<size_t>(p->entries.size(), 256);
    if (p == DefaultPalette())
        return 0;
    for (UINT i = 0; i < n; i++)
        g_systemPalette[i] = PalColor(p, i);
    return n;
}

UINT GetPaletteEntries(HPALETTE hpal, UINT start, UINT count, LPPALETTEENTRY out)
{
    Palette *p = Get<Palette>(hpal, Kind::Palette);
    if (!p)
        return 0;
    if (!out)
        return (UINT)p->entries.size();
    if (start >= p->entries.size())
        return 0;
    UINT n = std::min<UINT>(count, (UINT)p->entries.size() - start);
    memcpy(out, p->entries.data() + start, n * sizeof(PALETTEENTRY));
    return n;
}

UINT SetPaletteEntries(HPALETTE hpal, UINT start, UINT count, const PALETTEENTRY *in)
{
    Palette *p = Get<Palette>(hpal, Kind::Palette);
    if (!p || !in || p->stock || start >= p->entries.size())
        return 0;
    UINT n = std::min<UINT>(count, (UINT)p->entries.size() - start);
    memcpy(p->entries.data() + start, in, n * sizeof(PALETTEENTRY));
    return n;
}

UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, LPPALETTEENTRY out)
{
    if (!GetDCObj(hdc))
        return 0;
    Stocks();
    if (!out)
        return 256;
    if (start >= 256)
        return 0;
    UINT n = std::min<UINT>(count, 256 - start);
    for (UINT i = 0; i < n; i++) {
        uint32_t c = g_systemPalette[start + i];
        out[i] = PALETTEENTRY{(BYTE)(c >> 16), (BYTE)(c >> 8), (BYTE)c, 0};
    }
    return n;
}

UINT GetNearestPaletteIndex(HPALETTE hpal, COLORREF color)
{
    Palette *p = Get<Palette>(hpal, Kind::Palette);
    if (!p)
        return CLR_INVALID;
    std::vector<uint32_t> t;
    for (size_t i = 0; i < p->entries.size(); i++)
        t.push_back(PalColor(p, (unsigned)i));
    return (UINT)Nearest(t, ColorRefToRgb(color));
}

// ---------------------------------------------------------------------------------------------
// Drawing

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT prev)
{
    DC *dc = GetDCObj(hdc);
    if (!dc)
        return FALSE;
    if (prev)
        *prev = dc->st.pos;
    dc->st.pos = POINT{x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT p)
{
    DC *dc = GetDCObj(hdc);
    if (!dc || !p)
        return FALSE;
    *p = dc->st.pos;
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y)
{
    DC *dc = GetDCObj(hdc);
    if (!dc)
        return FALSE;
    Target t;
    if (GetTarget(dc, t)) {
        DrawLineTo(dc, t, dc->st.pos.x, dc->st.pos.y, x, y);
        Dirty(dc);
    }
    dc->st.pos = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT *pts, int count)
{
    DC *dc = GetDCObj(hdc);
    if (!dc || !pts || count < 2)
        return FALSE;
    Target t;
    if (GetTarget(dc, t)) {
        for (int i = 1; i < count; i++)
            DrawLineTo(dc, t, pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y);
        Dirty(dc);
    }
    return TRUE;
}

BOOL Rectangle(HDC hdc, int l, int t0, int r, int b)
{
    DC *dc = GetDCObj(hdc);
    if (!dc)
        return FALSE;
    if (r < l)
        std::swap(l, r);
    if (b < t0)
        std::swap(t0, b);
    Target t;
    if (!GetTarget(dc, t))
        return TRUE;
    Pen *p = dc->st.pen;
    bool pen = p && p->style != PS_NULL;
    // The shape covers l .. r-1 and t .. b-1; the pen draws its edge, the brush the rest.
    if (pen) {
        FillWithBrush(dc, t, RECT{l + 1, t0 + 1, r - 1, b - 1}, dc->st.brush);
        uint32_t rgb = ResolveColor(dc, p->color);
        if (r - l >= 1 && b - t0 >= 1) {
            if (p->width <= 1) {
                FillSurfaceRect(t, RECT{l, t0, r, t0 + 1}, rgb);
                FillSurfaceRect(t, RECT{l, b - 1, r, b}, rgb);
                FillSurfaceRect(t, RECT{l, t0, l + 1, b}, rgb);
                FillSurfaceRect(t, RECT{r - 1, t0, r, b}, rgb);
            } else {
                DrawLineTo(dc, t, l, t0, r - 1, t0);
                DrawLineTo(dc, t, r - 1, t0, r - 1, b - 1);
                DrawLineTo(dc, t, r - 1, b - 1, l, b - 1);
                DrawLineTo(dc, t, l, b - 1, l, t0);
            }
        }
    } else {
        FillWithBrush(dc, t, RECT{l, t0, r - 1, b - 1}, dc->st.brush);
    }
    Dirty(dc);
    return TRUE;
}

BOOL Ellipse(HDC hdc, int l, int t0, int r, int b)
{
    DC *dc = GetDCObj(hdc);
    if (!dc)
        return FALSE;
    if (r < l)
        std::swap(l, r);
    if (b < t0)
        std::swap(t0, b);
    Target t;
    if (!GetTarget(dc, t) || r - l <= 0 || b - t0 <= 0)
        return TRUE;
    // Pixel centres inside the ellipse inscribed in l .. r-1, t .. b-1 belong to it; those with
    // a 4-neighbour outside form its outline.
    double cx = (l + r) / 2.0, cy = (t0 + b) / 2.0, ax = (r - l) / 2.0, ay = (b - t0) / 2.0;
    auto inside = [&](int x, int y) {
        if (x < l || x >= r || y < t0 || y >= b)
            return false;
        double dx = (x + 0.5 - cx) / ax, dy = (y + 0.5 - cy) / ay;
        return dx * dx + dy * dy <= 1.0;
    };
    Pen *p = dc->st.pen;
    bool pen = p && p->style != PS_NULL;
    uint32_t penRgb = pen ? ResolveColor(dc, p->color) : 0;
    Brush *br = dc->st.brush;
    bool fill = br && br->style != BS_NULL;
    uint32_t brushRgb = fill ? ResolveColor(dc, br->color) : 0;
    uint32_t bk = ResolveColor(dc, dc->st.bkColor);
    for (int y = t0; y < b; y++)
        for (int x = l; x < r; x++) {
            if (!inside(x, y))
                continue;
            bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            if (edge && pen)
                PutClient(t, x, y, penRgb);
            else if (fill) {
                if (br->style == BS_HATCHED) {
                    if (HatchBit(br->hatch, x + t.ox, y + t.oy))
                        PutClient(t, x, y, brushRgb);
                    else if (dc->st.bkMode == OPAQUE)
                        PutClient(t, x, y, bk);
                } else {
                    PutClient(t, x, y, brushRgb);
                }
            }
        }
    Dirty(dc);
    return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    DC *dc = GetDCObj(hdc);
    if (!dc)
        return CLR_INVALID;
    Target t;
    if (!GetTarget(dc, t) || !t.clip.Contains(x + t.ox, y + t.oy))
        return CLR_INVALID;
    uint32_t rgb = ResolveColor(dc, color);
    SurfacePut(*t.surface, x + t.ox, y + t.oy, rgb);
    Dirty(dc);
    return RgbToColorRef(SurfaceGet(*t.surface, x + t.ox, y + t.oy, t.palette));
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    DC *dc = GetDCObj(hdc);
    if (!dc)
        return CLR_INVALID;
    Target t;
    if (!GetTarget(dc, t) || !t.clip.Contains(x + t.ox, y + t.oy))
        return CLR_INVALID;
    return RgbToColorRef(SurfaceGet(*t.surface, x + t.ox, y + t.oy, t.palette));
}

int FillRect(HDC hdc, const RECT *r, HBRUSH hbr)
{
    DC *dc = GetDCObj(hdc);
    if (!dc || !r)
        return 0;
    if ((ULONG_PTR)hbr > 0 && (ULONG_PTR)hbr <= 31)
        hbr = GetSysColorBrush((int)(ULONG_PTR)hbr - 1);
    Brush *b = Get<Brush>(hbr, Kind::Brush);
    if (!b)
        return 0;
    Target t;
    if (GetTarget(dc, t)) {
        FillWithBrush(dc, t, *r, b);
        Dirty(dc);
    }
    return 1;
}

int FrameRect(HDC hdc, const RECT *r, HBRUSH hbr)
{
    if (!r)
        return 0;
    RECT e[4] = {{r->left, r->top, r->right, r->top + 1},
                 {r->left, r->bottom - 1, r->right, r->bottom},
                 {r->left, r->top, r->left + 1, r->bottom},
                 {r->right - 1, r->top, r->right, r->bottom}};
    for (RECT &x : e)
        if (!FillRect(hdc, &x, hbr))
            return 0;
    return 1;
}

COLORREF SetTextColor(HDC hdc, COLORREF c)
{
    DC *dc = GetDCObj(hdc);
    if (!dc)
        return CLR_INVALID;
    COLORREF old = dc->st.textColor;
    dc->st.textColor = c;
    return old;
}
COLORREF GetTextColor(HDC hdc)
{
    DC *dc = GetDCObj(hdc);
    return dc ? dc->st.textColor : CLR_INVALID;
}
COLORREF SetBkColor(HDC hdc, COLORREF c)
{
    DC *dc = GetDCObj(hdc);
    if (!dc)
        return CLR_INVALID;
    COLORREF old = dc->st.bkColor;
    dc->st.bkColor = c;
    return old;
}
COLORREF GetBkColor(HDC hdc)
{
    DC *dc = GetDCObj(hdc);
    return dc ? dc->st.bkColor : CLR_INVALID;
}
int SetBkMode(HDC hdc, int mode)
{
    DC *dc = GetDCObj(hdc);
    if (!dc || (mode != OPAQUE && mode != TRANSPARENT))
        return 0;
    int old = dc->st.bkMode;
    dc->st.bkMode = mode;
    return old;
}
int GetBkMode(HDC hdc)
{
    DC *dc = GetDCObj(hdc);
    return dc ? dc->st.bkMode : 0;
}
UINT SetTextAlign(HDC hdc, UINT align)
{
    DC *dc = GetDCObj(hdc);
    if (!dc)
        return (UINT)-1;
    UINT old = dc->st.textAlign;
    dc->st.textAlign = align;
    return old;
}
int SetStretchBltMode(HDC hdc, int mode)
{
    DC *dc = GetDCObj(hdc);
    if (!dc || mode < 1 || mode > 4)
        return 0;
    int old = dc->st.stretchMode;
    dc->st.stretchMode = mode;
    return old;
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int len)
{
    DC *dc = GetDCObj(hdc);
    if (!dc || (len > 0 && !text) || len < 0)
        return FALSE;
    UINT a = dc->st.textAlign;
    if (a & TA_UPDATECP) {
        x = dc->st.pos.x;
        y = dc->st.pos.y;
    }
    int width = len * kFontWidth;
    if ((a & TA_CENTER) == TA_CENTER)
        x -= width / 2;
    else if (a & TA_RIGHT)
        x -= width;
    if ((a & TA_BASELINE) == TA_BASELINE)
        y -= kFontAscent;
    else if (a & TA_BOTTOM)
        y -= kFontHeight;
    Target t;
    if (GetTarget(dc, t) && len > 0) {
        DrawTextRun(t, x, y, text, len, ResolveColor(dc, dc->st.textColor), ResolveColor(dc, dc->st.bkColor),
                    dc->st.bkMode == OPAQUE);
        Dirty(dc);
    }
    if (a & TA_UPDATECP)
        dc->st.pos.x += ((a & TA_CENTER) == TA_CENTER) ? 0 : ((a & TA_RIGHT) ? -width : width);
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int len, LPSIZE size)
{
    if (!GetDCObj(hdc) || !size || len < 0 || (len && !text))
        return FALSE;
    size->cx = len * kFontWidth;
    size->cy = kFontHeight;
    return TRUE;
}

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA *tm)
{
    if (!GetDCObj(hdc) || !tm)
        return FALSE;
    memset(tm, 0, sizeof *tm);
    tm->tmHeight = kFontHeight;
    tm->tmAscent = kFontAscent;
    tm->tmDescent = kFontHeight - kFontAscent;
    tm->tmAveCharWidth = tm->tmMaxCharWidth = kFontWidth;
    tm->tmWeight = 400;
    tm->tmFirstChar = 32;
    tm->tmLastChar = 126;
    tm->tmDefaultChar = '?';
    tm->tmBreakChar = ' ';
    tm->tmPitchAndFamily = 0x30;
    return TRUE;
}

int DrawTextA(HDC hdc, LPCSTR text, int len, LPRECT r, UINT format)
{
    if (!text || !r)
        return 0;
    if (len < 0)
        len = (int)strlen(text);
    int width = len * kFontWidth;
    int x = r->left, y = r->top;
    if (format & DT_CENTER)
        x = (r->left + r->right - width) / 2;
    else if (format & DT_RIGHT)
        x = r->right - width;
    if (format & DT_VCENTER)
        y = (r->top + r->bottom - kFontHeight) / 2;
    else if (format & DT_BOTTOM)
        y = r->bottom - kFontHeight;
    DC *dc = GetDCObj(hdc);
    if (!dc)
        return 0;
    UINT saved = dc->st.textAlign;
    dc->st.textAlign = 0;
    TextOutA(hdc, x, y, text, len);
    dc->st.textAlign = saved;
    return kFontHeight;
}

// ---------------------------------------------------------------------------------------------
// Block transfers

BOOL StretchBlt(HDC hdst, int x, int y, int w, int h, HDC hsrc, int sx, int sy, int sw, int sh, DWORD rop)
{
    DC *dst = GetDCObj(hdst);
    if (!dst || !RopKnown(rop))
        return FALSE;
    Target t;
    bool haveTarget = GetTarget(dst, t);
    if (!RopNeedsSource(rop)) {
        if (haveTarget) {
            Blit(dst, t, x, y, w, h, nullptr, 0, 0, 0, 0, nullptr, rop);
            Dirty(dst);
        }
        return TRUE;
    }
    DC *src = GetDCObj(hsrc);
    if (!src)
        return FALSE;
    Source s;
    Region srcClip;
    if (!SourceOf(src, s, srcClip))
        return haveTarget ? TRUE : TRUE;
    if (!haveTarget)
        return TRUE;
    Blit(dst, t, x, y, w, h, &s, sx, sy, sw, sh, dst->st.palette, rop);
    Dirty(dst);
    return TRUE;
}

BOOL BitBlt(HDC hdst, int x, int y, int w, int h, HDC hsrc, int sx, int sy, DWORD rop)
{
    if (w < 0 || h < 0)
        return FALSE;
    return StretchBlt(hdst, x, y, w, h, hsrc, sx, sy, w, h, rop);
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop)
{
    if (RopNeedsSource(rop))
        return FALSE;
    return StretchBlt(hdc, x, y, w, h, nullptr, 0, 0, 0, 0, rop);
}

int StretchDIBits(HDC hdc, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void *bits,
                  const BITMAPINFO *info, UINT usage, DWORD rop)
{
    DC *dc = GetDCObj(hdc);
    if (!dc || !bits || !RopKnown(rop))
        return 0;
    Surface view;
    int height;
    size_t tableBytes;
    if (!ParseDibHeader(info, usage, view, &height, &tableBytes))
        return 0;
    view.bits = const_cast<uint8_t *>(static_cast<const uint8_t *>(bits));
    // Only whole rows inside biSizeImage are read when it is given.
    if (info->bmiHeader.biSizeImage) {
        int rows =
            (int)std::min<size_t>((size_t)view.height, info->bmiHeader.biSizeImage / (size_t)view.stride);
        size_t partial = info->bmiHeader.biSizeImage / (size_t)view.stride;
        if (partial < (size_t)view.height) {
            // A short buffer of a bottom-up DIB holds its lowest rows: keep the rows that exist.
            if (view.bottomUp) {
                view.height = rows;
            } else {
                view.height = rows;
            }
        }
    }
    if (view.height <= 0)
        return 0;
    Target t;
    if (!GetTarget(dc, t))
        return std::abs(sh);
    // A bottom-up DIB counts its source rows from the bottom.
    int H = std::abs(height);
    int top = view.bottomUp ? H - sy - sh : sy;
    if (view.bottomUp && view.height < H)
        top -= H - view.height; // rows missing at the top
    Source s;
    s.surface = &view;
    Blit(dc, t, x, y, w, h, &s, sx, top, sw, sh, dc->st.palette, rop);
    Dirty(dc);
    return std::abs(sh);
}

int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD w, DWORD h, int sx, int sy, UINT startScan, UINT scanLines,
                      const void *bits, const BITMAPINFO *info, UINT usage)
{
    if (!info || startScan != 0 || scanLines != (UINT)std::abs(info->bmiHeader.biHeight))
        return 0;
    if (!StretchDIBits(hdc, x, y, (int)w, (int)h, sx, sy, (int)w, (int)h, bits, info, usage, SRCCOPY))
        return 0;
    return (int)scanLines;
}
