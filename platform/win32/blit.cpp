// Block transfers: raster operations and copies between DCs and from DIBs, stretched or mirrored.

#include <algorithm>
#include <cmath>

#include "platform/win32/core.h"
#include "platform/win32/expand.h"
#include "platform/win32/raster.h"

namespace w32
{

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

// map[i] = start + floor(i * extent / map.size()) (counted from the far end when mirrored),
// stepped without a division per entry.
void SampleMap(std::vector<int> &map, int extent, int start, bool mirror)
{
    const long long n = (long long)map.size();
    long long k = 0, rest = 0;
    for (size_t i = 0; i < map.size(); i++) {
        map[i] = mirror ? start + extent - 1 - (int)k : start + (int)k;
        rest += extent;
        while (rest >= n) {
            rest -= n;
            k++;
        }
    }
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
    uint32_t lut[256] = {};
    if (ss && ss->bpp <= 8) {
        const size_t entries = (size_t)1 << ss->bpp;
        for (size_t i = 0; i < entries; i++) {
            if (!ss->palIndices.empty() && srcPal)
                lut[i] = PalColor(srcPal, ss->palIndices[i]);
            else
                lut[i] = i < ss->table.size() ? ss->table[i] : 0;
        }
    }
    const bool fast32 = t.surface->bpp == 32 && rop == SRCCOPY && ss && ss->bpp == 8;
    const IndexExpander *expander = fast32 ? &IndexExpander::Of(lut) : nullptr;
    // Palette-index rows of the source's width go straight through the expansion.
    const bool straight = fast32 && !mirrorX && sw == w && !src->clip;
    // Column and row maps: destination i takes source sx + i * sw / w (sampled, no filter);
    // straight rows need no column map, nor a row map when unscaled.
    std::vector<int> colMap, rowMap;
    if (!straight) {
        colMap.resize((size_t)w);
        SampleMap(colMap, src ? sw : 0, sx, mirrorX);
    }
    if (!straight || sh != h) {
        rowMap.resize((size_t)h);
        SampleMap(rowMap, src ? sh : 0, sy, mirrorY);
    }
    RECT dr{x + t.ox, y + t.oy, x + w + t.ox, y + h + t.oy};
    for (const RECT &c : t.clip.rects) {
        RECT i = RectIntersect(dr, c);
        if (RectEmpty(i))
            continue;
        if (straight) {
            // Over the part inside the source.
            const int shift = sx + src->ox - dr.left;
            const int from = std::max<int>(i.left, -shift), to = std::min<int>(i.right, ss->width - shift);
            if (from >= to)
                continue;
            if (!rowMap.empty()) {
                for (int py = i.top; py < i.bottom; py++) {
                    const int syc = rowMap[(size_t)(py - dr.top)] + src->oy;
                    if (syc >= 0 && syc < ss->height)
                        expander->Expand((uint32_t *)t.surface->Row(py) + from, ss->Row(syc) + shift + from,
                                         to - from);
                }
                continue;
            }
            // Unscaled: source rows one apart (counted from the far end when mirrored, as the row
            // map would count them), those inside the source a run, all in one call.
            auto source = [&](int py) {
                const int r = py - dr.top;
                return (mirrorY ? sy + sh - 1 - r : sy + r) + src->oy;
            };
            int top = i.top, bottom = i.bottom;
            while (top < bottom && (source(top) < 0 || source(top) >= ss->height))
                top++;
            while (bottom > top && (source(bottom - 1) < 0 || source(bottom - 1) >= ss->height))
                bottom--;
            if (top == bottom)
                continue;
            const ptrdiff_t dstStep = t.surface->bottomUp ? -t.surface->stride : t.surface->stride;
            const ptrdiff_t srcStep = (mirrorY != ss->bottomUp) ? -ss->stride : ss->stride;
            expander->ExpandRows((uint32_t *)t.surface->Row(top) + from, dstStep, ss->Row(source(top)) + shift + from,
                                 srcStep, to - from, bottom - top);
            continue;
        }
        // A stretched copy whose every column of this rectangle samples inside the source:
        // rows that sample the source row of the row above are that row again.
        bool wholeRows = fast32 && !src->clip && sw != w;
        for (int px = i.left; wholeRows && px < i.right; px++) {
            int sxc = colMap[(size_t)(px - dr.left)] + src->ox;
            wholeRows = sxc >= 0 && sxc < ss->width;
        }
        const uint32_t *above = nullptr;
        int aboveSource = -1;
        for (int py = i.top; py < i.bottom; py++) {
            int syc = 0;
            const uint8_t *srow = nullptr;
            if (ss) {
                syc = rowMap[(size_t)(py - dr.top)] + src->oy;
                if (syc < 0 || syc >= ss->height)
                    continue;
                srow = ss->Row(syc);
            }
            uint32_t *drow32 = t.surface->bpp == 32 ? (uint32_t *)t.surface->Row(py) : nullptr;
            if (wholeRows) {
                if (syc == aboveSource) {
                    std::copy(above + i.left, above + i.right, drow32 + i.left);
                    continue;
                }
                above = drow32;
                aboveSource = syc;
                if (!mirrorX && w == 2 * sw) {
                    // Twice as wide: destination column q takes source column sx + q / 2.
                    int q = i.left - dr.left, px = i.left;
                    const uint8_t *sp = srow + sx + src->ox;
                    if (q & 1)
                        drow32[px++] = lut[sp[q++ / 2]];
                    expander->ExpandDoubled(drow32 + px, sp + q / 2, i.right - px);
                    continue;
                }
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
            DirtyDC(dst);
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
    DirtyDC(dst);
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
    DirtyDC(dc);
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
