// GDI objects: the stock objects, pens and brushes, and what selecting, deleting and
// querying them does.

#include <algorithm>

#include "platform/win32/core.h"
#include "platform/win32/raster.h"

namespace w32
{

namespace
{

const uint32_t kStatic20[20] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080,
                                0xC0C0C0, 0xC0DCC0, 0xA6CAF0, 0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000,
                                0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

template <class T> T *MakeStock(T *o, Kind k)
{
    o->stock = true;
    AddHandle(o, k);
    return o;
}

} // namespace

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
