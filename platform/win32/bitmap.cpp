// Bitmaps: device-dependent ones, DIB sections and bitmap resources.

#include <algorithm>
#include <cmath>

#include "platform/win32/core.h"
#include "platform/win32/host.h"
#include "platform/win32/raster.h"

namespace w32
{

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

} // namespace w32

using namespace w32;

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
    // Palette indices name entries of the DC's palette: without a DC there is none (as on
    // Windows).
    if (!hdc && usage == DIB_PAL_COLORS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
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
    if (!b->surface.Allocate(width, height, 32, false)) {
        delete b;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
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
    if (!b->surface.Allocate(width, height, (int)bpp, false)) {
        delete b;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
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
    if (!b->surface.Allocate(dib.width, dib.height, 32, false)) {
        delete b;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    for (int y = 0; y < dib.height; y++)
        for (int x = 0; x < dib.width; x++)
            SurfacePut(b->surface, x, y, SurfaceGet(dib, x, y, nullptr));
    if (!AddHandle(b, Kind::Bitmap)) {
        delete b;
        return nullptr;
    }
    return (HBITMAP)b->handle;
}
