// Placement: window and client geometry, visible regions, invalidation, showing, moving and
// sizing windows, coordinate mapping and system metrics.

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/win32/core.h"

namespace w32
{

RECT ClientRectOf(const Window *w)
{
    RECT m = NonClientMetrics(w);
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    RECT c{m.left, m.top, std::max<LONG>(m.left, width - m.right), std::max<LONG>(m.top, height - m.bottom)};
    return c;
}

POINT ClientOriginOnSurface(const Window *w)
{
    POINT p{0, 0};
    // The top-level surface starts at the top-level client origin.
    while (w && w->IsChild()) {
        RECT c = ClientRectOf(w);
        p.x += w->rect.left + c.left;
        p.y += w->rect.top + c.top;
        w = w->parent;
    }
    return p;
}

RECT WindowRectOnSurface(const Window *w)
{
    POINT po = ClientOriginOnSurface(w->parent);
    return RECT{w->rect.left + po.x, w->rect.top + po.y, w->rect.right + po.x, w->rect.bottom + po.y};
}

RECT ClientRectOnSurface(const Window *w)
{
    POINT o = ClientOriginOnSurface(w);
    RECT c = ClientRectOf(w);
    return RECT{o.x, o.y, o.x + c.right - c.left, o.y + c.bottom - c.top};
}

void VisibleRegion(const Window *w, Region &out)
{
    out.Clear();
    if (!ReallyVisible(w))
        return;
    out.Add(ClientRectOnSurface(w));
    for (const Window *a = w; a->IsChild(); a = a->parent) {
        out.Intersect(ClientRectOnSurface(a->parent));
        if (a->style & WS_CLIPSIBLINGS) {
            for (const Window *s : a->parent->children) {
                if (s == a)
                    break;
                if (ReallyVisible(s))
                    out.Subtract(WindowRectOnSurface(s));
            }
        }
    }
    if (w->style & WS_CLIPCHILDREN)
        for (const Window *c : w->children)
            if (c->style & WS_VISIBLE)
                out.Subtract(WindowRectOnSurface(c));
}

Window *WindowAtPoint(Window *top, int x, int y, bool *inClient, POINT *clientPt)
{
    // x, y: client coordinates of top.
    Window *w = top;
    POINT p{x, y};
    for (;;) {
        Window *hit = nullptr;
        for (Window *c : w->children) {
            if (!(c->style & WS_VISIBLE))
                continue;
            if (p.x >= c->rect.left && p.x < c->rect.right && p.y >= c->rect.top && p.y < c->rect.bottom) {
                hit = c;
                break;
            }
        }
        if (!hit)
            break;
        if (hit->style & WS_DISABLED)
            break; // a disabled child's clicks are lost to its parent
        POINT wp{p.x - hit->rect.left, p.y - hit->rect.top};
        RECT c = ClientRectOf(hit);
        if (wp.x < c.left || wp.x >= c.right || wp.y < c.top || wp.y >= c.bottom) {
            *inClient = false;
            *clientPt = wp; // window coordinates for a non-client hit
            return hit;
        }
        w = hit;
        p = POINT{wp.x - c.left, wp.y - c.top};
    }
    *inClient = true;
    *clientPt = p;
    return w;
}

void ChangeGeometry() {}

bool KeepsTrackingSizes(const Window *w)
{
    return (w->style & WS_THICKFRAME) || !(w->style & (WS_POPUP | WS_CHILD));
}

MINMAXINFO TrackingSizes(Window *w)
{
    MINMAXINFO mm{};
    mm.ptMaxSize = POINT{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    mm.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mm.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    if (w)
        Send(w, WM_GETMINMAXINFO, 0, (LPARAM)&mm);
    // However the window answers, its surface stays one the system can hold.
    mm.ptMaxTrackSize.x = std::clamp<LONG>(mm.ptMaxTrackSize.x, 0, kLargestWindow);
    mm.ptMaxTrackSize.y = std::clamp<LONG>(mm.ptMaxTrackSize.y, 0, kLargestWindow);
    mm.ptMinTrackSize.x = std::clamp<LONG>(mm.ptMinTrackSize.x, 0, mm.ptMaxTrackSize.x);
    mm.ptMinTrackSize.y = std::clamp<LONG>(mm.ptMinTrackSize.y, 0, mm.ptMaxTrackSize.y);
    return mm;
}

void ResizeSurface(Window *top)
{
    RECT c = ClientRectOf(top);
    int w = c.right - c.left, h = c.bottom - c.top;
    Surface &s = top->surface;
    if (s.bits && s.width == w && s.height == h)
        return;
    Surface n;
    // Without the memory the window keeps the surface it had, and draws clipped to it.
    if (!n.Allocate(std::max(w, 0), std::max(h, 0), 32, false))
        return;
    uint32_t bg = 0xFFFFFF;
    for (int y = 0; y < n.height; y++) {
        uint32_t *row = (uint32_t *)n.Row(y);
        for (int x = 0; x < n.width; x++)
            row[x] = bg;
    }
    if (s.bits)
        for (int y = 0; y < std::min(s.height, n.height); y++)
            memcpy(n.Row(y), s.Row(y), (size_t)std::min(s.width, n.width) * 4);
    top->surface = std::move(n);
    top->surface.bits = top->surface.owned.data();
}

void InvalidateWindow(Window *w, const RECT *r, bool erase, bool withChildren)
{
    RECT c = ClientRectOf(w);
    RECT area{0, 0, c.right - c.left, c.bottom - c.top};
    RECT add = r ? RectIntersect(*r, area) : area;
    if (!RectEmpty(add)) {
        w->update.Add(add);
        if (erase)
            w->erase = true;
    }
    w->ncDirty = true;
    if (!withChildren)
        return;
    for (Window *ch : w->children) {
        RECT cr = RectIntersect(add, ch->rect);
        if (RectEmpty(cr))
            continue;
        RECT cc = ClientRectOf(ch);
        OffsetRect(&cr, -ch->rect.left - cc.left, -ch->rect.top - cc.top);
        InvalidateWindow(ch, &cr, erase, !(ch->style & WS_CLIPCHILDREN));
    }
}

// The area a child covers in its parent, repainted when the child moves, hides or goes.
static void ExposeInParent(Window *w, const RECT &windowRect)
{
    if (!w->IsChild())
        return;
    Window *p = w->parent;
    RECT pc = ClientRectOf(p);
    (void)pc;
    InvalidateWindow(p, &windowRect, true, false);
    for (Window *s : p->children) {
        if (s == w)
            continue;
        RECT i = RectIntersect(windowRect, s->rect);
        if (RectEmpty(i))
            continue;
        RECT sc = ClientRectOf(s);
        OffsetRect(&i, -s->rect.left - sc.left, -s->rect.top - sc.top);
        InvalidateWindow(s, &i, true, true);
    }
}

void SendSizeMove(Window *w)
{
    RECT c = ClientRectOf(w);
    WPARAM kind = SIZE_RESTORED;
    Send(w, WM_SIZE, kind, MAKELPARAM(c.right - c.left, c.bottom - c.top));
    if (!HandleAlive(w->handle, Kind::Window))
        return;
    POINT o{w->rect.left + c.left, w->rect.top + c.top};
    Send(w, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
}

// The core of SetWindowPos, ShowWindow and frame changes.
static BOOL PlaceWindow(Window *w, HWND after, int x, int y, int cx, int cy, UINT flags,
                        const std::function<void()> &changeFrame = nullptr)
{
    WINDOWPOS wp{w->Handle(), after, x, y, cx, cy, flags};
    if (flags & SWP_NOMOVE) {
        wp.x = w->rect.left;
        wp.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        wp.cx = w->rect.right - w->rect.left;
        wp.cy = w->rect.bottom - w->rect.top;
    }
    uintptr_t h = w->handle;
    if (!(flags & SWP_NOSENDCHANGING)) {
        Send(w, WM_WINDOWPOSCHANGING, 0, (LPARAM)&wp);
        if (!HandleAlive(h, Kind::Window))
            return FALSE;
    }
    flags = wp.flags;
    // Whatever the window procedure made of it, a top-level window's surface stays one the
    // system can hold.
    if (!w->IsChild()) {
        wp.cx = std::min(wp.cx, kLargestWindow);
        wp.cy = std::min(wp.cy, kLargestWindow);
    }
    RECT oldRect = w->rect, oldClient = ClientRectOf(w);
    bool wasVisible = ReallyVisible(w);
    if (changeFrame)
        changeFrame();
    if (!(flags & SWP_NOMOVE))
        OffsetRect(&w->rect, wp.x - w->rect.left, wp.y - w->rect.top);
    if (!(flags & SWP_NOSIZE)) {
        w->rect.right = w->rect.left + std::max(0, wp.cx);
        w->rect.bottom = w->rect.top + std::max(0, wp.cy);
    }
    if (!(flags & SWP_NOZORDER) && w->IsChild()) {
        auto &sib = w->parent->children;
        sib.erase(std::find(sib.begin(), sib.end(), w));
        if (wp.hwndInsertAfter == HWND_BOTTOM)
            sib.push_back(w);
        else if (wp.hwndInsertAfter == HWND_TOP || wp.hwndInsertAfter == HWND_TOPMOST ||
                 wp.hwndInsertAfter == HWND_NOTOPMOST)
            sib.insert(sib.begin(), w);
        else {
            auto it = std::find(sib.begin(), sib.end(), Get<Window>(wp.hwndInsertAfter, Kind::Window));
            sib.insert(it == sib.end() ? sib.begin() : it + 1, w);
        }
    }
    if (!(flags & SWP_NOZORDER) && !w->IsChild()) {
        if (wp.hwndInsertAfter == HWND_TOPMOST)
            w->exStyle |= WS_EX_TOPMOST;
        if (wp.hwndInsertAfter == HWND_NOTOPMOST)
            w->exStyle &= ~WS_EX_TOPMOST;
    }
    if (flags & SWP_SHOWWINDOW)
        w->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW)
        w->style &= ~WS_VISIBLE;
    RECT newClient = ClientRectOf(w);
    bool sized = (newClient.right - newClient.left) != (oldClient.right - oldClient.left) ||
                 (newClient.bottom - newClient.top) != (oldClient.bottom - oldClient.top);
    bool moved = oldRect.left + oldClient.left != w->rect.left + newClient.left ||
                 oldRect.top + oldClient.top != w->rect.top + newClient.top;
    bool geometry = !EqualRect(&oldRect, &w->rect) || (flags & SWP_FRAMECHANGED);
    bool nowVisible = ReallyVisible(w);
    if (!w->IsChild())
        ResizeSurface(w);
    // Repaint what changed: the parent where the child was, the window where it now is.
    if (wasVisible && (geometry || !nowVisible))
        ExposeInParent(w, oldRect);
    if (nowVisible && (!wasVisible || geometry || (flags & SWP_FRAMECHANGED))) {
        bool redrawAll = !wasVisible || (flags & SWP_FRAMECHANGED) ||
                         ((w->cls->style & CS_HREDRAW) &&
                          newClient.right - newClient.left != oldClient.right - oldClient.left) ||
                         ((w->cls->style & CS_VREDRAW) &&
                          newClient.bottom - newClient.top != oldClient.bottom - oldClient.top) ||
                         (w->IsChild() && moved);
        if (redrawAll)
            InvalidateWindow(w, nullptr, true, true);
        else if (sized) {
            // Only the newly uncovered strips of the client area.
            int ow = oldClient.right - oldClient.left, oh = oldClient.bottom - oldClient.top;
            int nw = newClient.right - newClient.left, nh = newClient.bottom - newClient.top;
            if (nw > ow) {
                RECT r{ow, 0, nw, nh};
                InvalidateWindow(w, &r, true, true);
            }
            if (nh > oh) {
                RECT r{0, oh, nw, nh};
                InvalidateWindow(w, &r, true, true);
            }
        }
        if (w->IsChild() && geometry)
            ExposeInParent(w, w->rect);
        w->ncDirty = true;
    }
    if (!w->IsChild() && (geometry || wasVisible != nowVisible))
        Host().TopLevelChanged(w);
    if (!sized)
        flags |= SWP_NOCLIENTSIZE;
    if (!moved)
        flags |= SWP_NOCLIENTMOVE;
    if (w->needSize && nowVisible) {
        // The first showing of a top-level window reports its size once more.
        w->needSize = false;
        flags &= ~(SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE);
    }
    wp.flags = flags;
    wp.x = w->rect.left;
    wp.y = w->rect.top;
    wp.cx = w->rect.right - w->rect.left;
    wp.cy = w->rect.bottom - w->rect.top;
    Send(w, WM_WINDOWPOSCHANGED, 0, (LPARAM)&wp);
    return TRUE;
}

BOOL PlaceWindowInternal(Window *w, int x, int y, int cx, int cy, UINT flags,
                         const std::function<void()> &change)
{
    return PlaceWindow(w, nullptr, x, y, cx, cy, flags, change);
}

} // namespace w32

using namespace w32;

// ---------------------------------------------------------------------------------------------
// Showing and placing

BOOL ShowWindow(HWND hwnd, int command)
{
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return FALSE;
    BOOL wasVisible = (w->style & WS_VISIBLE) != 0;
    if (command == SW_HIDE) {
        if (!wasVisible)
            return FALSE;
        Send(w, WM_SHOWWINDOW, FALSE, 0);
        if (!HandleAlive((uintptr_t)hwnd, Kind::Window))
            return wasVisible;
        PlaceWindow(w, nullptr, 0, 0, 0, 0,
                    SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (HandleAlive((uintptr_t)hwnd, Kind::Window) && !w->IsChild() &&
            ActiveWindowHandle() == w->handle) {
            DropActive();
            for (Window *t : TopLevels())
                if (t != w && ReallyVisible(t)) {
                    SetActive(t);
                    break;
                }
        }
        return wasVisible;
    }
    if (command < 0 || command > SW_SHOWDEFAULT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!wasVisible) {
        Send(w, WM_SHOWWINDOW, TRUE, 0);
        if (!HandleAlive((uintptr_t)hwnd, Kind::Window))
            return FALSE;
        PlaceWindow(w, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
        if (!HandleAlive((uintptr_t)hwnd, Kind::Window))
            return FALSE;
    }
    bool activate = command != SW_SHOWNOACTIVATE && command != SW_SHOWNA && command != SW_SHOWMINNOACTIVE &&
                    command != SW_MINIMIZE;
    if (activate && !w->IsChild() && !(w->style & WS_DISABLED))
        SetActive(w);
    return wasVisible;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return FALSE;
    if (insertAfter && insertAfter != HWND_BOTTOM && insertAfter != HWND_TOPMOST &&
        insertAfter != HWND_NOTOPMOST && !(flags & SWP_NOZORDER) && !Get<Window>(insertAfter, Kind::Window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    flags &= 0x07FF;
    BOOL ok = PlaceWindow(w, insertAfter, x, y, cx, cy, flags);
    if (ok && (flags & SWP_SHOWWINDOW) && !(flags & SWP_NOACTIVATE) &&
        HandleAlive((uintptr_t)hwnd, Kind::Window) && !w->IsChild())
        SetActive(w);
    return ok;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL GetClientRect(HWND hwnd, LPRECT rect)
{
    Window *w = GetWindowObj(hwnd);
    if (!w || !rect)
        return FALSE;
    RECT c = ClientRectOf(w);
    *rect = RECT{0, 0, c.right - c.left, c.bottom - c.top};
    return TRUE;
}

static POINT ScreenOrigin(const Window *w)
{
    // The window rectangle's corner in screen coordinates.
    POINT p{w->rect.left, w->rect.top};
    for (const Window *x = w; x->IsChild(); x = x->parent) {
        RECT c = ClientRectOf(x->parent);
        p.x += x->parent->rect.left + c.left;
        p.y += x->parent->rect.top + c.top;
    }
    return p;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect)
{
    Window *w = GetWindowObj(hwnd);
    if (!w || !rect)
        return FALSE;
    POINT o = ScreenOrigin(w);
    *rect = RECT{o.x, o.y, o.x + w->rect.right - w->rect.left, o.y + w->rect.bottom - w->rect.top};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT p)
{
    Window *w = GetWindowObj(hwnd);
    if (!w || !p)
        return FALSE;
    POINT o = ScreenOrigin(w);
    RECT c = ClientRectOf(w);
    p->x += o.x + c.left;
    p->y += o.y + c.top;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT p)
{
    Window *w = GetWindowObj(hwnd);
    if (!w || !p)
        return FALSE;
    POINT o = ScreenOrigin(w);
    RECT c = ClientRectOf(w);
    p->x -= o.x + c.left;
    p->y -= o.y + c.top;
    return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (!rect)
        return FALSE;
    Window probe;
    probe.style = style;
    if (!(style & WS_CHILD) && !(style & WS_POPUP))
        probe.style |= WS_CAPTION;
    probe.exStyle = exStyle;
    probe.menu = menu ? 1 : 0;
    probe.handle = 0;
    RECT m = NonClientMetrics(&probe);
    rect->left -= m.left;
    rect->top -= m.top;
    rect->right += m.right;
    rect->bottom += m.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu)
{
    return AdjustWindowRectEx(rect, style, menu, 0);
}

HWND ChildWindowFromPoint(HWND parent, POINT pt)
{
    Window *w = GetWindowObj(parent);
    if (!w)
        return nullptr;
    RECT c = ClientRectOf(w);
    if (pt.x < 0 || pt.y < 0 || pt.x >= c.right - c.left || pt.y >= c.bottom - c.top)
        return nullptr;
    for (Window *ch : w->children)
        if (pt.x >= ch->rect.left && pt.x < ch->rect.right && pt.y >= ch->rect.top && pt.y < ch->rect.bottom)
            return ch->Handle();
    return parent;
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
        return 1280;
    case SM_CYSCREEN:
        return 1024;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
        return kScrollBar;
    case SM_CYCAPTION:
        return kCaption;
    case SM_CYMENU:
        return kMenuBar;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXMIN:
    case SM_CXMINTRACK:
        return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK:
        return 27;
    // The screen and a sizing frame around it, as Windows has it.
    case SM_CXMAXTRACK:
        return 1280 + 12;
    case SM_CYMAXTRACK:
        return 1024 + 12;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    }
    return 0;
}

UINT GetDoubleClickTime()
{
    return 500;
}
