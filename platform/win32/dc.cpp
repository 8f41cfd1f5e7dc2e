// Device contexts: memory DCs, saving and restoring their state, capabilities and clip box.

#include <algorithm>

#include "platform/win32/core.h"
#include "platform/win32/raster.h"

namespace w32
{

DC *GetDCObj(HDC hdc)
{
    DC *dc = Get<DC>(hdc, Kind::DC);
    if (!dc)
        SetLastError(ERROR_INVALID_HANDLE);
    return dc;
}

} // namespace w32

using namespace w32;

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
