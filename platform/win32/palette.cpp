// Logical palettes and the system palette they are realised into.

#include <algorithm>

#include "platform/win32/core.h"
#include "platform/win32/raster.h"

namespace w32
{

uint32_t g_systemPalette[256];

} // namespace w32

using namespace w32;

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
        DirtyDC(dc);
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
