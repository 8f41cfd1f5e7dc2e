// Window classes, the window tree, geometry, styles and window longs, showing, moving and
// destroying windows, scroll bars, cursors and icons.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>

#include "platform/win32/core.h"

namespace w32
{
namespace
{

std::vector<std::unique_ptr<WndClass>> g_classes;
std::vector<Window *> g_topLevels;
std::vector<Window *> g_dead; // destroyed windows, freed once no window procedure runs
int g_defaultPlacement = 0;
uintptr_t g_active = 0, g_focus = 0, g_capture = 0;
HCURSOR g_cursor = nullptr;

constexpr int kCaption = 18, kMenuBar = 18, kScrollBar = 16;
constexpr int kDefaultWidth = 648, kDefaultHeight = 512;

bool SameName(const std::string &a, const char *b)
{
    size_t n = strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; i++)
        if (tolower((unsigned char)a[i]) != tolower((unsigned char)b[i]))
            return false;
    return true;
}

std::string ClassKey(LPCSTR name)
{
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string((unsigned)(ULONG_PTR)name);
    return name;
}

} // namespace

std::vector<Window *> &TopLevels()
{
    return g_topLevels;
}

WndClass *FindClass(const char *name)
{
    if (!name)
        return nullptr;
    for (auto &c : g_classes)
        if (SameName(c->name, name))
            return c.get();
    return nullptr;
}

Window *GetWindowObj(HWND hwnd)
{
    Window *w = Get<Window>(hwnd, Kind::Window);
    if (!w)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

Window *TopLevelOf(Window *w)
{
    while (w && w->IsChild())
        w = w->parent;
    return w;
}

bool ReallyVisible(const Window *w)
{
    for (; w; w = w->IsChild() ? w->parent : nullptr)
        if (!(w->style & WS_VISIBLE) || w->destroying)
            return false;
    return true;
}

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

static RECT WindowRectOnSurface(const Window *w)
{
    // The window rectangle of a child, in its top-level's surface coordinates.
    POINT po = ClientOriginOnSurface(w->parent);
    return RECT{w->rect.left + po.x, w->rect.top + po.y, w->rect.right + po.x, w->rect.bottom + po.y};
}

static RECT ClientRectOnSurface(const Window *w)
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

void SurfaceDirty(Window *top)
{
    if (top && !top->IsChild())
        Host().SurfaceChanged(top);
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
    auto bar = [&](int bar, RECT r) {
        fill(r.left, r.top, r.right, r.bottom, 0xE0E0E0);
        const ScrollBar &sb = w->scroll[bar];
        bool vert = bar == SB_VERT;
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

void ResizeSurface(Window *top)
{
    RECT c = ClientRectOf(top);
    int w = c.right - c.left, h = c.bottom - c.top;
    Surface &s = top->surface;
    if (s.bits && s.width == w && s.height == h)
        return;
    Surface n;
    n.Allocate(std::max(w, 0), std::max(h, 0), 32, false);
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

void FlushDeadWindows()
{
    extern int g_callDepth;
    if (g_callDepth > 0)
        return;
    for (Window *w : g_dead)
        delete w;
    g_dead.clear();
}

static void SetActive(Window *w)
{
    uintptr_t h = w ? w->handle : 0;
    if (h == g_active)
        return;
    uintptr_t old = g_active;
    g_active = h;
    if (Window *o = Get<Window>((HWND)old, Kind::Window))
        Send(o, WM_ACTIVATE, WA_INACTIVE, (LPARAM)h);
    if (w && HandleAlive(h, Kind::Window))
        Send(w, WM_ACTIVATE, WA_ACTIVE, (LPARAM)old);
}

static void FocusTo(Window *w)
{
    uintptr_t h = w ? w->handle : 0;
    if (h == g_focus)
        return;
    uintptr_t old = g_focus;
    g_focus = h;
    if (Window *o = Get<Window>((HWND)old, Kind::Window))
        Send(o, WM_KILLFOCUS, (WPARAM)h, 0);
    if (w && HandleAlive(h, Kind::Window))
        Send(w, WM_SETFOCUS, (WPARAM)old, 0);
}

uintptr_t ActiveWindowHandle()
{
    return g_active;
}
uintptr_t FocusHandle()
{
    return g_focus;
}
uintptr_t CaptureHandle()
{
    return g_capture;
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

static void DestroyTree(Window *w);

static void SendDestroy(Window *w)
{
    uintptr_t h = w->handle;
    Send(w, WM_DESTROY, 0, 0);
    if (!HandleAlive(h, Kind::Window))
        return;
    std::vector<Window *> kids = w->children;
    for (Window *c : kids)
        if (HandleAlive(c->handle, Kind::Window))
            SendDestroy(c);
}

extern void KillWindowTimers(uintptr_t hwnd);
extern void DestroyWindowMenu(Window *w);

static void DestroyTree(Window *w)
{
    std::vector<Window *> kids = w->children;
    for (Window *c : kids)
        DestroyTree(c);
    Send(w, WM_NCDESTROY, 0, 0);
    KillWindowTimers(w->handle);
    if (w->handle == g_active)
        g_active = 0;
    if (w->handle == g_focus)
        g_focus = 0;
    if (w->handle == g_capture)
        g_capture = 0;
    if (w->ownDC)
        if (DC *dc = Get<DC>((HDC)w->ownDC, Kind::DC))
            FreeDC(dc);
    if (w->IsChild()) {
        auto &sib = w->parent->children;
        sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
    } else {
        DestroyWindowMenu(w);
        Host().TopLevelDestroyed(w);
        g_topLevels.erase(std::remove(g_topLevels.begin(), g_topLevels.end(), w), g_topLevels.end());
        for (Window *t : g_topLevels)
            if (t->owner == w)
                t->owner = nullptr;
    }
    w->children.clear();
    RemoveHandle(w->handle);
    g_dead.push_back(w);
}

int &ClassWindowCount(WndClass *c);

} // namespace w32

using namespace w32;

namespace w32
{
int g_callDepth = 0;
std::vector<std::pair<WndClass *, int>> g_classUse;
int &ClassWindowCount(WndClass *c)
{
    for (auto &p : g_classUse)
        if (p.first == c)
            return p.second;
    g_classUse.emplace_back(c, 0);
    return g_classUse.back().second;
}
} // namespace w32

// ---------------------------------------------------------------------------------------------
// Classes

ATOM RegisterClassA(const WNDCLASSA *wc)
{
    if (!OnGuiThread())
        return 0;
    RegisterSystemClasses();
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || wc->cbClsExtra < 0 || wc->cbWndExtra < 0 ||
        wc->cbClsExtra > 40000 || wc->cbWndExtra > 40000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string name = ClassKey(wc->lpszClassName);
    if (FindClass(name.c_str())) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto c = std::make_unique<WndClass>();
    c->name = name;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    c->clsExtra = wc->cbClsExtra;
    c->wndExtra = wc->cbWndExtra;
    c->instance = wc->hInstance;
    c->icon = wc->hIcon;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName))
        c->menuName = wc->lpszMenuName;
    c->extra.assign((size_t)((wc->cbClsExtra + 7) & ~7), 0);
    g_classes.push_back(std::move(c));
    return (ATOM)(0xC000 + g_classes.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    if (!OnGuiThread() || !className)
        return FALSE;
    std::string name = ClassKey(className);
    for (auto it = g_classes.begin(); it != g_classes.end(); ++it) {
        if (!SameName((*it)->name, name.c_str()) || (*it)->system)
            continue;
        if (ClassWindowCount(it->get()) > 0) {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
        // The record stays allocated: windows destroyed earlier may still point at it.
        (*it)->name = "";
        (*it)->system = true;
        return TRUE;
    }
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
}

BOOL GetClassInfoA(HINSTANCE, LPCSTR className, LPWNDCLASSA wc)
{
    if (!OnGuiThread() || !className || !wc)
        return FALSE;
    RegisterSystemClasses();
    WndClass *c = FindClass(ClassKey(className).c_str());
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    wc->style = c->style;
    wc->lpfnWndProc = c->proc;
    wc->cbClsExtra = c->clsExtra;
    wc->cbWndExtra = c->wndExtra;
    wc->hInstance = c->instance;
    wc->hIcon = c->icon;
    wc->hCursor = c->cursor;
    wc->hbrBackground = c->background;
    wc->lpszMenuName = nullptr;
    wc->lpszClassName = className;
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Creation and destruction

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parentHandle, HMENU menu, HINSTANCE instance, LPVOID param)
{
    if (!OnGuiThread())
        return nullptr;
    RegisterSystemClasses();
    if (!className) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    WndClass *cls = FindClass(ClassKey(className).c_str());
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    Window *parent = nullptr;
    if (parentHandle && parentHandle != HWND_MESSAGE) {
        parent = GetWindowObj(parentHandle);
        if (!parent || parent->destroying)
            return nullptr;
    }
    if ((style & WS_CHILD) && !parent) {
        SetLastError(1406); // a child window needs a parent
        return nullptr;
    }
    auto *w = new Window;
    w->cls = cls;
    w->proc = cls->proc;
    bool wantVisible = (style & WS_VISIBLE) != 0;
    w->style = style & ~WS_VISIBLE;
    if (!(style & WS_CHILD) && !(style & WS_POPUP))
        w->style |= WS_CLIPSIBLINGS | WS_CAPTION;
    w->exStyle = exStyle;
    w->text = windowName && !IS_INTRESOURCE(windowName) ? windowName : "";
    w->instance = instance;
    w->extra.assign(
        (size_t)((cls->wndExtra + (int)sizeof(LONG_PTR) - 1) / (int)sizeof(LONG_PTR) * (int)sizeof(LONG_PTR)),
        0);
    if (style & WS_CHILD) {
        w->parent = parent;
        w->id = (UINT_PTR)menu;
    } else {
        w->owner = parent ? TopLevelOf(parent) : nullptr;
    }
    // Placement: the default position and size of top-level windows cascade.
    if (!(style & WS_CHILD)) {
        if (x == CW_USEDEFAULT) {
            x = 16 + 24 * (g_defaultPlacement % 8);
            y = 16 + 24 * (g_defaultPlacement % 8);
            g_defaultPlacement++;
        }
        if (width == CW_USEDEFAULT) {
            width = kDefaultWidth;
            height = kDefaultHeight;
        }
    } else {
        if (x == CW_USEDEFAULT)
            x = y = 0;
        if (width == CW_USEDEFAULT)
            width = height = 0;
    }
    w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
    if (AddHandle(w, Kind::Window) == 0) {
        delete w;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    ClassWindowCount(cls)++;
    HWND h = w->Handle();
    if (!(style & WS_CHILD)) {
        HMENU m = menu;
        if (!m && !cls->menuName.empty())
            m = LoadMenuA(instance, cls->menuName.c_str());
        if (Get<Menu>(m, Kind::Menu))
            w->menu = (uintptr_t)m;
        g_topLevels.push_back(w);
        w->needSize = true;
        ResizeSurface(w);
        Host().TopLevelCreated(w);
    } else {
        parent->children.insert(parent->children.begin(), w);
    }
    if (cls->style & (CS_OWNDC | CS_CLASSDC)) {
        auto *dc = new DC;
        dc->type = DC::WindowDC;
        dc->hwnd = w->handle;
        dc->own = true;
        if (AddHandle(dc, Kind::DC)) {
            w->ownDC = dc->handle;
            AddRefs(dc->st);
        } else {
            delete dc;
        }
    }

    CREATESTRUCTA cs{param, instance, menu,        parentHandle, height,    width,
                     y,     x,        (LONG)style, windowName,   className, exStyle};
    auto fail = [&]() -> HWND {
        if (HandleAlive((uintptr_t)h, Kind::Window))
            DestroyWindow(h);
        return nullptr;
    };
    if (!(style & WS_CHILD)) {
        MINMAXINFO mm{};
        mm.ptMaxSize = POINT{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        mm.ptMinTrackSize = POINT{112, 27};
        mm.ptMaxTrackSize = POINT{16384, 16384};
        Send(w, WM_GETMINMAXINFO, 0, (LPARAM)&mm);
        if (!HandleAlive((uintptr_t)h, Kind::Window))
            return nullptr;
    }
    if (!Send(w, WM_NCCREATE, 0, (LPARAM)&cs))
        return fail();
    if (!HandleAlive((uintptr_t)h, Kind::Window))
        return nullptr;
    if (Send(w, WM_CREATE, 0, (LPARAM)&cs) == -1)
        return fail();
    if (!HandleAlive((uintptr_t)h, Kind::Window))
        return nullptr;
    w->created = true;
    SendSizeMove(w);
    if (!HandleAlive((uintptr_t)h, Kind::Window))
        return nullptr;
    if ((style & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY)) {
        for (Window *p = parent; p; p = p->IsChild() ? p->parent : nullptr) {
            Send(p, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, w->id), (LPARAM)h);
            if (!HandleAlive((uintptr_t)h, Kind::Window))
                return nullptr;
            if (p->exStyle & WS_EX_NOPARENTNOTIFY)
                break;
        }
    }
    if (wantVisible)
        ShowWindow(h, SW_SHOW);
    if (!HandleAlive((uintptr_t)h, Kind::Window))
        return nullptr;
    return h;
}

BOOL DestroyWindow(HWND hwnd)
{
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return FALSE;
    if (w->destroying)
        return TRUE;
    // Owned windows go first.
    for (;;) {
        Window *owned = nullptr;
        for (Window *t : g_topLevels)
            if (t->owner == w && !t->destroying)
                owned = t;
        if (!owned)
            break;
        DestroyWindow(owned->Handle());
    }
    if (!HandleAlive((uintptr_t)hwnd, Kind::Window))
        return TRUE;
    if (w->IsChild() && !(w->exStyle & WS_EX_NOPARENTNOTIFY)) {
        for (Window *p = w->parent; p; p = p->IsChild() ? p->parent : nullptr) {
            Send(p, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, w->id), (LPARAM)hwnd);
            if (!HandleAlive((uintptr_t)hwnd, Kind::Window))
                return TRUE;
            if (p->exStyle & WS_EX_NOPARENTNOTIFY)
                break;
        }
    }
    if (w->style & WS_VISIBLE) {
        PlaceWindow(w, nullptr, 0, 0, 0, 0,
                    SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (!HandleAlive((uintptr_t)hwnd, Kind::Window))
            return TRUE;
    }
    w->destroying = true;
    std::function<void(Window *)> mark = [&](Window *x) {
        x->destroying = true;
        for (Window *c : x->children)
            mark(c);
    };
    mark(w);
    if (!w->IsChild() && g_active == w->handle) {
        g_active = 0;
        Window *next = w->owner;
        if (!next)
            for (Window *t : g_topLevels)
                if (t != w && !t->destroying && (t->style & WS_VISIBLE))
                    next = t;
        if (next && !next->destroying)
            SetActive(next);
    }
    SendDestroy(w);
    if (Get<Window>(hwnd, Kind::Window)) {
        Window *parent = w->IsChild() ? w->parent : nullptr;
        std::function<void(Window *)> count = [&](Window *x) {
            ClassWindowCount(x->cls)--;
            for (Window *c : x->children)
                count(c);
        };
        count(w);
        DestroyTree(w);
        if (parent)
            SurfaceDirty(TopLevelOf(parent));
    }
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Queries

BOOL IsWindow(HWND hwnd)
{
    return Get<Window>(hwnd, Kind::Window) != nullptr;
}

BOOL IsWindowVisible(HWND hwnd)
{
    Window *w = Get<Window>(hwnd, Kind::Window);
    return w && ReallyVisible(w);
}

BOOL IsWindowEnabled(HWND hwnd)
{
    Window *w = Get<Window>(hwnd, Kind::Window);
    return w && !(w->style & WS_DISABLED);
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    if (wasDisabled != !enable) {
        Send(w, WM_ENABLE, enable ? TRUE : FALSE, 0);
        if (!enable && HandleAlive(w->handle, Kind::Window)) {
            if (g_focus && (g_focus == w->handle || IsChild(hwnd, (HWND)g_focus)))
                FocusTo(nullptr);
            if (g_capture == w->handle)
                g_capture = 0;
        }
    }
    return wasDisabled;
}

BOOL IsChild(HWND parentHandle, HWND hwnd)
{
    Window *p = Get<Window>(parentHandle, Kind::Window), *w = Get<Window>(hwnd, Kind::Window);
    if (!p || !w)
        return FALSE;
    for (Window *x = w; x->IsChild(); x = x->parent)
        if (x->parent == p)
            return TRUE;
    return FALSE;
}

HWND GetParent(HWND hwnd)
{
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return nullptr;
    if (w->IsChild())
        return w->parent->Handle();
    return w->owner ? w->owner->Handle() : nullptr;
}

HWND GetWindow(HWND hwnd, UINT command)
{
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return nullptr;
    std::vector<Window *> *list = w->IsChild() ? &w->parent->children : &g_topLevels;
    auto it = std::find(list->begin(), list->end(), w);
    switch (command) {
    case GW_CHILD:
        return w->children.empty() ? nullptr : w->children.front()->Handle();
    case GW_OWNER:
        return (!w->IsChild() && w->owner) ? w->owner->Handle() : nullptr;
    case GW_HWNDFIRST:
        return list->front()->Handle();
    case GW_HWNDLAST:
        return list->back()->Handle();
    case GW_HWNDNEXT:
        return (it != list->end() && it + 1 != list->end()) ? (*(it + 1))->Handle() : nullptr;
    case GW_HWNDPREV:
        return (it != list->begin() && it != list->end()) ? (*(it - 1))->Handle() : nullptr;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

HWND GetDesktopWindow()
{
    return nullptr;
}
HWND GetActiveWindow()
{
    return (HWND)(HandleAlive(g_active, Kind::Window) ? g_active : 0);
}
HWND SetActiveWindow(HWND hwnd)
{
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return nullptr;
    w = TopLevelOf(w);
    HWND old = GetActiveWindow();
    SetActive(w);
    return old;
}
HWND GetFocus()
{
    return (HWND)(HandleAlive(g_focus, Kind::Window) ? g_focus : 0);
}
HWND SetFocus(HWND hwnd)
{
    HWND old = GetFocus();
    if (!hwnd) {
        FocusTo(nullptr);
        return old;
    }
    Window *w = GetWindowObj(hwnd);
    if (!w || (w->style & WS_DISABLED))
        return nullptr;
    Window *top = TopLevelOf(w);
    if (top->handle != g_active)
        SetActive(top);
    if (HandleAlive((uintptr_t)hwnd, Kind::Window))
        FocusTo(w);
    return old;
}
HWND GetCapture()
{
    return (HWND)(HandleAlive(g_capture, Kind::Window) ? g_capture : 0);
}
HWND SetCapture(HWND hwnd)
{
    HWND old = GetCapture();
    Window *w = GetWindowObj(hwnd);
    if (w)
        g_capture = w->handle;
    return old;
}
BOOL ReleaseCapture()
{
    g_capture = 0;
    return TRUE;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName)
{
    for (Window *t : g_topLevels) {
        if (t->destroying)
            continue;
        if (className && !IS_INTRESOURCE(className) && !SameName(t->cls->name, className))
            continue;
        if (windowName && t->text != windowName)
            continue;
        return t->Handle();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Window and class longs

static bool ExtraSlot(std::vector<uint8_t> &extra, int index, size_t size)
{
    if (index < 0 || (size_t)index + size > extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return false;
    }
    return true;
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index)
{
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return (LONG_PTR)w->proc;
    case GWLP_HINSTANCE:
        return (LONG_PTR)w->instance;
    case GWLP_HWNDPARENT:
        return (LONG_PTR)GetParent(hwnd);
    case GWLP_ID:
        return (LONG_PTR)w->id;
    case GWL_STYLE:
        return (LONG_PTR)(LONG)w->style;
    case GWL_EXSTYLE:
        return (LONG_PTR)(LONG)w->exStyle;
    case GWLP_USERDATA:
        return w->userData;
    }
    if (!ExtraSlot(w->extra, index, sizeof(LONG_PTR)))
        return 0;
    LONG_PTR v;
    memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value)
{
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return 0;
    LONG_PTR old = 0;
    switch (index) {
    case GWLP_WNDPROC:
        if (!value)
            return 0;
        old = (LONG_PTR)w->proc;
        w->proc = (WNDPROC)value;
        return old;
    case GWLP_HINSTANCE:
        old = (LONG_PTR)w->instance;
        w->instance = (HINSTANCE)value;
        return old;
    case GWLP_ID:
        old = (LONG_PTR)w->id;
        w->id = (UINT_PTR)value;
        return old;
    case GWLP_USERDATA:
        old = w->userData;
        w->userData = value;
        return old;
    case GWL_STYLE:
    case GWL_EXSTYLE:
        return SetWindowLongA(hwnd, index, (LONG)value);
    case GWLP_HWNDPARENT:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    if (!ExtraSlot(w->extra, index, sizeof(LONG_PTR)))
        return 0;
    memcpy(&old, w->extra.data() + index, sizeof old);
    memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
}

LONG GetWindowLongA(HWND hwnd, int index)
{
    if (index < 0)
        return (LONG)GetWindowLongPtrA(hwnd, index);
    Window *w = GetWindowObj(hwnd);
    if (!w || !ExtraSlot(w->extra, index, sizeof(LONG)))
        return 0;
    LONG v;
    memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value)
{
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return 0;
    if (index == GWL_STYLE || index == GWL_EXSTYLE) {
        DWORD &field = index == GWL_STYLE ? w->style : w->exStyle;
        LONG old = (LONG)field;
        DWORD v = (DWORD)value;
        if (index == GWL_STYLE)
            v = (v & ~(WS_CHILD)) | (field & WS_CHILD); // a window never changes its kind
        field = v;
        w->ncDirty = true;
        return old;
    }
    if (index < 0)
        return (LONG)SetWindowLongPtrA(hwnd, index, value);
    if (!ExtraSlot(w->extra, index, sizeof(LONG)))
        return 0;
    LONG old;
    memcpy(&old, w->extra.data() + index, sizeof old);
    memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
}

ULONG_PTR GetClassLongPtrA(HWND hwnd, int index)
{
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return 0;
    WndClass *c = w->cls;
    switch (index) {
    case GCL_STYLE:
        return c->style;
    case GCL_WNDPROC:
        return (ULONG_PTR)c->proc;
    case GCL_HBRBACKGROUND:
        return (ULONG_PTR)c->background;
    case GCL_HCURSOR:
        return (ULONG_PTR)c->cursor;
    case GCL_HICON:
        return (ULONG_PTR)c->icon;
    case GCL_CBWNDEXTRA:
        return (ULONG_PTR)c->wndExtra;
    case GCL_CBCLSEXTRA:
        return (ULONG_PTR)c->clsExtra;
    }
    if (index < 0 || (size_t)index + sizeof(ULONG_PTR) > c->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    ULONG_PTR v;
    memcpy(&v, c->extra.data() + index, sizeof v);
    return v;
}

ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value)
{
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return 0;
    WndClass *c = w->cls;
    ULONG_PTR old = GetClassLongPtrA(hwnd, index);
    switch (index) {
    case GCL_STYLE:
        c->style = (UINT)value;
        return old;
    case GCL_WNDPROC:
        if (value)
            c->proc = (WNDPROC)value;
        return old;
    case GCL_HBRBACKGROUND:
        c->background = (HBRUSH)value;
        return old;
    case GCL_HCURSOR:
        c->cursor = (HCURSOR)value;
        return old;
    case GCL_HICON:
        c->icon = (HICON)value;
        return old;
    case GCL_CBWNDEXTRA:
    case GCL_CBCLSEXTRA:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    if (index < 0 || (size_t)index + sizeof(ULONG_PTR) > c->extra.size())
        return 0;
    memcpy(c->extra.data() + index, &value, sizeof value);
    return old;
}

DWORD GetClassLongA(HWND hwnd, int index)
{
    return (DWORD)GetClassLongPtrA(hwnd, index);
}
DWORD SetClassLongA(HWND hwnd, int index, LONG value)
{
    return (DWORD)SetClassLongPtrA(hwnd, index, value);
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int size)
{
    Window *w = GetWindowObj(hwnd);
    if (!w || !buffer || size <= 0)
        return 0;
    int n = std::min((int)w->cls->name.size(), size - 1);
    memcpy(buffer, w->cls->name.data(), (size_t)n);
    buffer[n] = 0;
    return n;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text)
{
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return FALSE;
    return (BOOL)Send(w, WM_SETTEXT, 0, (LPARAM)(text ? text : ""));
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size)
{
    Window *w = GetWindowObj(hwnd);
    if (!w || !buffer || size <= 0)
        return 0;
    return (int)Send(w, WM_GETTEXT, (WPARAM)size, (LPARAM)buffer);
}

int GetWindowTextLengthA(HWND hwnd)
{
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return 0;
    return (int)Send(w, WM_GETTEXTLENGTH, 0, 0);
}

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
        if (HandleAlive((uintptr_t)hwnd, Kind::Window) && !w->IsChild() && g_active == w->handle) {
            g_active = 0;
            for (Window *t : g_topLevels)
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
        return 112;
    case SM_CYMIN:
        return 27;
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
        PlaceWindow(w, nullptr, 0, 0, 0, 0,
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

// ---------------------------------------------------------------------------------------------
// Cursors and icons: the system ones exist as handles; programs bring none of their own.

namespace w32
{
struct CursorObj : Object {
    int id = 0;
    bool icon = false;
};
} // namespace w32

static HICON SystemCursorOrIcon(LPCSTR name, bool icon)
{
    static std::vector<CursorObj *> made;
    if (!IS_INTRESOURCE(name))
        return nullptr;
    int id = (int)(ULONG_PTR)name;
    bool known =
        icon ? (id >= 32512 && id <= 32517) : ((id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32650));
    if (!known)
        return nullptr;
    for (CursorObj *c : made)
        if (c->id == id && c->icon == icon)
            return (HICON)c->handle;
    auto *c = new CursorObj;
    c->id = id;
    c->icon = icon;
    c->stock = true;
    if (!AddHandle(c, Kind::Cursor)) {
        delete c;
        return nullptr;
    }
    made.push_back(c);
    return (HICON)c->handle;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    if (!OnGuiThread() || !name)
        return nullptr;
    HCURSOR c = instance ? nullptr : SystemCursorOrIcon(name, false);
    if (!c)
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return c;
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    if (!OnGuiThread() || !name)
        return nullptr;
    HICON c = instance ? nullptr : SystemCursorOrIcon(name, true);
    if (!c)
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return c;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR old = g_cursor;
    if (!cursor || Get<CursorObj>(cursor, Kind::Cursor))
        g_cursor = cursor;
    return old;
}
HCURSOR GetCursor()
{
    return g_cursor;
}
BOOL DestroyCursor(HCURSOR c)
{
    return Get<CursorObj>(c, Kind::Cursor) != nullptr;
}
BOOL DestroyIcon(HICON c)
{
    return Get<CursorObj>(c, Kind::Cursor) != nullptr;
}
