// The non-client area: border widths, the frames, captions and scroll bars of child windows,
// and scroll-bar clicks.

#include <algorithm>

#include "platform/win32/core.h"
#include "platform/win32/raster.h"

namespace w32
{

RECT NonClientMetrics(const Window *w)
{
    RECT m{0, 0, 0, 0};
    int frame = 0;
    if (w->style & WS_THICKFRAME)
        frame = 4;
    else if ((w->style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME))
        frame = 3;
    else if (w->style & WS_BORDER)
        frame = 1;
    m.left = m.top = m.right = m.bottom = frame;
    if ((w->style & WS_CAPTION) == WS_CAPTION)
        m.top += kCaption;
    if (!w->IsChild() && w->menu)
        m.top += kMenuBar;
    if (w->style & WS_VSCROLL)
        m.right += kScrollBar;
    if (w->style & WS_HSCROLL)
        m.bottom += kScrollBar;
    return m;
}

static void NonClientRegion(const Window *w, Region &out)
{
    out.Clear();
    if (!w->IsChild() || !ReallyVisible(w))
        return;
    out.Add(WindowRectOnSurface(w));
    out.Subtract(ClientRectOnSurface(w));
    for (const Window *a = w; a->IsChild(); a = a->parent) {
        out.Intersect(ClientRectOnSurface(a->parent));
        if (a->style & WS_CLIPSIBLINGS)
            for (const Window *s : a->parent->children) {
                if (s == a)
                    break;
                if (ReallyVisible(s))
                    out.Subtract(WindowRectOnSurface(s));
            }
    }
}

// Borders and scroll bars of child windows; a top-level window's frame belongs to the back end.
void DrawNonClient(Window *w)
{
    w->ncDirty = false;
    Window *top = TopLevelOf(w);
    if (!w->IsChild() || !top || !top->surface.bits)
        return;
    Target t;
    t.surface = &top->surface;
    NonClientRegion(w, t.clip);
    if (t.clip.Empty())
        return;
    RECT wr = WindowRectOnSurface(w);
    RECT m = NonClientMetrics(w);
    auto fill = [&](int l, int tp, int r, int b, uint32_t rgb) {
        FillSurfaceRect(t, RECT{l, tp, r, b}, rgb);
    };
    int frame = m.left;
    if (frame > 0) {
        fill(wr.left, wr.top, wr.right, wr.bottom, 0xC0C0C0);
        fill(wr.left, wr.top, wr.right, wr.top + 1, 0x000000);
        fill(wr.left, wr.bottom - 1, wr.right, wr.bottom, 0x000000);
        fill(wr.left, wr.top, wr.left + 1, wr.bottom, 0x000000);
        fill(wr.right - 1, wr.top, wr.right, wr.bottom, 0x000000);
    }
    if ((w->style & WS_CAPTION) == WS_CAPTION) {
        fill(wr.left + frame, wr.top + frame, wr.right - frame, wr.top + frame + kCaption, 0x000080);
        DrawTextRun(t, wr.left + frame + 3, wr.top + frame + 4, w->text.c_str(), (int)w->text.size(),
                    0xFFFFFF, 0, false);
    }
    RECT c = ClientRectOnSurface(w);
    auto bar = [&](int which, RECT r) {
        fill(r.left, r.top, r.right, r.bottom, 0xE0E0E0);
        const ScrollBar &sb = w->scroll[which];
        bool vert = which == SB_VERT;
        int len = vert ? r.bottom - r.top : r.right - r.left;
        int box = std::min(kScrollBar, len / 2);
        RECT a1 =
            vert ? RECT{r.left, r.top, r.right, r.top + box} : RECT{r.left, r.top, r.left + box, r.bottom};
        RECT a2 = vert ? RECT{r.left, r.bottom - box, r.right, r.bottom}
                       : RECT{r.right - box, r.top, r.right, r.bottom};
        fill(a1.left, a1.top, a1.right, a1.bottom, 0x808080);
        fill(a2.left, a2.top, a2.right, a2.bottom, 0x808080);
        int track = len - 2 * box - box;
        if (track > 0 && sb.max > sb.min) {
            int at = box + (int)((long long)(sb.pos - sb.min) * track / (sb.max - sb.min));
            RECT th = vert ? RECT{r.left, r.top + at, r.right, r.top + at + box}
                           : RECT{r.left + at, r.top, r.left + at + box, r.bottom};
            fill(th.left, th.top, th.right, th.bottom, 0x404040);
        }
    };
    if (w->style & WS_VSCROLL)
        bar(SB_VERT, RECT{c.right, c.top, c.right + kScrollBar, c.bottom});
    if (w->style & WS_HSCROLL)
        bar(SB_HORZ, RECT{c.left, c.bottom, c.right, c.bottom + kScrollBar});
    SurfaceDirty(top);
}

// Which scroll-bar part a point of a window's non-client area is: returns the bar and code.
static bool ScrollHit(Window *w, POINT pt, int *bar, int *code)
{
    RECT c = ClientRectOf(w);
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    (void)width;
    (void)height;
    auto hit = [&](int b, int pos, int lo, int hi) {
        int len = hi - lo;
        int box = std::min(kScrollBar, len / 2);
        const ScrollBar &sb = w->scroll[b];
        int track = len - 3 * box;
        int thumb =
            lo + box +
            (track > 0 && sb.max > sb.min ? (int)((long long)(sb.pos - sb.min) * track / (sb.max - sb.min))
                                          : 0);
        *bar = b;
        if (pos < lo + box)
            *code = SB_LINEUP;
        else if (pos >= hi - box)
            *code = SB_LINEDOWN;
        else if (pos < thumb)
            *code = SB_PAGEUP;
        else if (pos >= thumb + box)
            *code = SB_PAGEDOWN;
        else
            *code = SB_THUMBPOSITION;
        return true;
    };
    if ((w->style & WS_VSCROLL) && pt.x >= c.right && pt.x < c.right + kScrollBar && pt.y >= c.top &&
        pt.y < c.bottom)
        return hit(SB_VERT, pt.y, c.top, c.bottom);
    if ((w->style & WS_HSCROLL) && pt.y >= c.bottom && pt.y < c.bottom + kScrollBar && pt.x >= c.left &&
        pt.x < c.right)
        return hit(SB_HORZ, pt.x, c.left, c.right);
    return false;
}

bool ScrollBarClick(Window *w, POINT windowPt, UINT *msg, WPARAM *wp)
{
    int bar, code;
    if (!ScrollHit(w, windowPt, &bar, &code))
        return false;
    *msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    *wp = MAKEWPARAM(code, code == SB_THUMBPOSITION ? w->scroll[bar].pos : 0);
    return true;
}

} // namespace w32

using namespace w32;

// ---------------------------------------------------------------------------------------------
// Scroll bars

static ScrollBar *BarOf(HWND hwnd, int bar, Window **out)
{
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return nullptr;
    if (bar != SB_HORZ && bar != SB_VERT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    *out = w;
    return &w->scroll[bar];
}

static void RedrawBar(Window *w)
{
    w->ncDirty = true;
    if (ReallyVisible(w))
        DrawNonClient(w);
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show)
{
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return FALSE;
    DWORD bits = bar == SB_HORZ   ? WS_HSCROLL
                 : bar == SB_VERT ? WS_VSCROLL
                 : bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL)
                                  : 0;
    if (!bits)
        return FALSE;
    DWORD after = show ? (w->style | bits) : (w->style & ~bits);
    if (after != w->style)
        PlaceWindowInternal(w, 0, 0, 0, 0,
                            SWP_FRAMECHANGED | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE,
                            [&] { w->style = after; });
    return TRUE;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL redraw)
{
    Window *w;
    ScrollBar *sb = BarOf(hwnd, bar, &w);
    if (!sb)
        return FALSE;
    if (maximum < minimum || (long long)maximum - minimum > 0x7FFFFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    sb->min = minimum;
    sb->max = maximum;
    sb->pos = std::clamp(sb->pos, minimum, maximum);
    // An empty range hides a window's scroll bar, a real one shows it.
    ShowScrollBar(hwnd, bar, minimum != maximum);
    if (redraw && HandleAlive((uintptr_t)hwnd, Kind::Window))
        RedrawBar(w);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, LPINT minimum, LPINT maximum)
{
    Window *w;
    ScrollBar *sb = BarOf(hwnd, bar, &w);
    if (!sb || !minimum || !maximum)
        return FALSE;
    *minimum = sb->min;
    *maximum = sb->max;
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int position, BOOL redraw)
{
    Window *w;
    ScrollBar *sb = BarOf(hwnd, bar, &w);
    if (!sb)
        return 0;
    int old = sb->pos;
    sb->pos = std::clamp(position, sb->min, sb->max);
    if (redraw)
        RedrawBar(w);
    return old;
}

int GetScrollPos(HWND hwnd, int bar)
{
    Window *w;
    ScrollBar *sb = BarOf(hwnd, bar, &w);
    return sb ? sb->pos : 0;
}
