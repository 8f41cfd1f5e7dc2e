// Drawing: lines, rectangles, ellipses, pixels, brush fills, text and the DC attributes they use.

#include <algorithm>
#include <cmath>

#include "platform/win32/core.h"
#include "platform/win32/raster.h"

namespace w32
{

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

} // namespace w32

using namespace w32;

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
        DirtyDC(dc);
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
        DirtyDC(dc);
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
    DirtyDC(dc);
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
    DirtyDC(dc);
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
    DirtyDC(dc);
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
        DirtyDC(dc);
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
        DirtyDC(dc);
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
