// Invalidation and painting, window device contexts.
#include <algorithm>

#include "platform/win32/core.h"

namespace w32
{

void FreeDC(DC *dc)
{
    ReleaseSelections(dc);
    RemoveHandle(dc->handle);
    delete dc;
}

static DC *NewWindowDC(Window *w)
{
    auto *dc = new DC;
    dc->type = w ? DC::WindowDC : DC::DesktopDC;
    dc->hwnd = w ? w->handle : 0;
    if (!AddHandle(dc, Kind::DC)) {
        delete dc;
        return nullptr;
    }
    AddRefs(dc->st);
    return dc;
}

} // namespace w32

using namespace w32;

BOOL InvalidateRect(HWND hwnd, const RECT *rect, BOOL erase)
{
    if (!hwnd) {
        for (Window *t : TopLevels())
            InvalidateWindow(t, nullptr, erase, true);
        return TRUE;
    }
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return FALSE;
    InvalidateWindow(w, rect, erase, !(w->style & WS_CLIPCHILDREN));
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT *rect)
{
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return FALSE;
    if (rect)
        w->update.Subtract(*rect);
    else
        w->update.Clear();
    if (w->update.Empty())
        w->erase = false;
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase)
{
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return FALSE;
    RECT b = w->update.Bounds();
    if (rect)
        *rect = b;
    if (erase && w->erase && !w->update.Empty()) {
        HDC dc = GetDC(hwnd);
        if (dc) {
            if (DC *d = Get<DC>(dc, Kind::DC)) {
                POINT o = ClientOriginOnSurface(w);
                d->paintClip = w->update;
                d->paintClip.Offset(o.x, o.y);
                d->painting = true;
                w->erase = false;
                Send(w, WM_ERASEBKGND, (WPARAM)dc, 0);
                if ((d = Get<DC>(dc, Kind::DC))) {
                    d->painting = false;
                    d->paintClip.Clear();
                }
            }
            ReleaseDC(hwnd, dc);
        }
    }
    return !RectEmpty(b);
}

namespace
{

// Paints a window with something to paint, then its children, as Windows does.
void PaintNow(Window *w)
{
    uintptr_t h = w->handle;
    if (ReallyVisible(w) && !w->update.Empty())
        Send(w, WM_PAINT, 0, 0);
    if (!HandleAlive(h, Kind::Window))
        return;
    std::vector<Window *> kids = w->children;
    for (Window *c : kids)
        if (HandleAlive(c->handle, Kind::Window))
            PaintNow(c);
}

} // namespace

BOOL UpdateWindow(HWND hwnd)
{
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return FALSE;
    PaintNow(w);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps)
{
    Window *w = GetWindowObj(hwnd);
    if (!w || !ps)
        return nullptr;
    if (w->IsChild())
        DrawNonClient(w);
    Region area = w->update;
    bool erase = w->erase;
    w->update.Clear();
    w->erase = false;
    DC *dc = w->ownDC ? Get<DC>((HDC)w->ownDC, Kind::DC) : NewWindowDC(w);
    if (!dc)
        return nullptr;
    POINT o = ClientOriginOnSurface(w);
    dc->painting = true;
    dc->paintClip = area;
    dc->paintClip.Offset(o.x, o.y);
    memset(ps, 0, sizeof *ps);
    ps->hdc = (HDC)dc->handle;
    ps->rcPaint = area.Bounds();
    ps->fErase = FALSE;
    if (erase) {
        uintptr_t h = dc->handle;
        LRESULT erased = Send(w, WM_ERASEBKGND, (WPARAM)h, 0);
        ps->fErase = erased ? FALSE : TRUE;
        if (!HandleAlive(h, Kind::DC))
            return nullptr;
    }
    return ps->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT *ps)
{
    if (!ps)
        return FALSE;
    DC *dc = Get<DC>(ps->hdc, Kind::DC);
    if (!dc || !dc->painting || (dc->hwnd != (uintptr_t)hwnd))
        return FALSE;
    dc->painting = false;
    dc->paintClip.Clear();
    if (!dc->own)
        FreeDC(dc);
    return TRUE;
}

HDC GetDC(HWND hwnd)
{
    if (!OnGuiThread())
        return nullptr;
    if (!hwnd) {
        DC *dc = NewWindowDC(nullptr);
        return dc ? (HDC)dc->handle : nullptr;
    }
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return nullptr;
    if (w->ownDC)
        return (HDC)w->ownDC;
    DC *dc = NewWindowDC(w);
    return dc ? (HDC)dc->handle : nullptr;
}

int ReleaseDC(HWND hwnd, HDC hdc)
{
    DC *dc = Get<DC>(hdc, Kind::DC);
    if (!dc || dc->type == DC::MemoryDC)
        return 0;
    if (dc->hwnd != (uintptr_t)hwnd)
        return 0;
    if (dc->own)
        return 1;
    if (dc->painting)
        return 0;
    FreeDC(dc);
    return 1;
}

HWND WindowFromDC(HDC hdc)
{
    DC *dc = Get<DC>(hdc, Kind::DC);
    return dc ? (HWND)dc->hwnd : nullptr;
}
