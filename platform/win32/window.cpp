// The window tree: creating and destroying windows, walking and querying the tree, window
// and class longs, window texts.

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/win32/core.h"

namespace w32
{

namespace
{

std::vector<Window *> g_topLevels;
// Destroyed windows, freed once no window procedure runs, or when the process ends.
std::vector<std::unique_ptr<Window>> g_dead;
int g_defaultPlacement = 0;

constexpr int kDefaultWidth = 648, kDefaultHeight = 512;

} // namespace

std::vector<Window *> &TopLevels()
{
    return g_topLevels;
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

void SurfaceDirty(Window *top)
{
    if (top && !top->IsChild())
        Host().SurfaceChanged(top);
}

void FlushDeadWindows()
{
    if (g_callDepth > 0)
        return;
    g_dead.clear();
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

static void DestroyTree(Window *w)
{
    std::vector<Window *> kids = w->children;
    for (Window *c : kids)
        DestroyTree(c);
    Send(w, WM_NCDESTROY, 0, 0);
    KillWindowTimers(w->handle);
    ForgetInputWindow(w->handle);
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
    g_dead.emplace_back(w);
}

} // namespace w32

using namespace w32;

static BOOL DestroyWindowAs(HWND hwnd, bool announce);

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
    // A top-level window starts within the default tracking sizes, and within its own
    // once it can be asked (below).
    if (KeepsTrackingSizes(w)) {
        MINMAXINFO mm = TrackingSizes(nullptr);
        width = std::min<int>(width, mm.ptMaxTrackSize.x);
        height = std::min<int>(height, mm.ptMaxTrackSize.y);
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
    // A window refused while being made hears only WM_NCDESTROY, as on Windows.
    auto fail = [&]() -> HWND {
        if (HandleAlive((uintptr_t)h, Kind::Window))
            DestroyWindowAs(h, false);
        return nullptr;
    };
    if (!(style & WS_CHILD)) {
        MINMAXINFO mm = TrackingSizes(w);
        if (!HandleAlive((uintptr_t)h, Kind::Window))
            return nullptr;
        if (KeepsTrackingSizes(w) && (w->rect.right - w->rect.left > mm.ptMaxTrackSize.x ||
                                      w->rect.bottom - w->rect.top > mm.ptMaxTrackSize.y)) {
            w->rect.right = w->rect.left + std::min<int>(w->rect.right - w->rect.left, mm.ptMaxTrackSize.x);
            w->rect.bottom = w->rect.top + std::min<int>(w->rect.bottom - w->rect.top, mm.ptMaxTrackSize.y);
            ResizeSurface(w);
        }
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
    return DestroyWindowAs(hwnd, true);
}

// announce: WM_PARENTNOTIFY and WM_DESTROY are sent (a window refused while being made hears
// only WM_NCDESTROY).
static BOOL DestroyWindowAs(HWND hwnd, bool announce)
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
    if (announce && w->IsChild() && !(w->exStyle & WS_EX_NOPARENTNOTIFY)) {
        for (Window *p = w->parent; p; p = p->IsChild() ? p->parent : nullptr) {
            Send(p, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, w->id), (LPARAM)hwnd);
            if (!HandleAlive((uintptr_t)hwnd, Kind::Window))
                return TRUE;
            if (p->exStyle & WS_EX_NOPARENTNOTIFY)
                break;
        }
    }
    if (w->style & WS_VISIBLE) {
        PlaceWindowInternal(w, 0, 0, 0, 0,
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
    if (!w->IsChild() && ActiveWindowHandle() == w->handle) {
        DropActive();
        Window *next = w->owner;
        if (!next)
            for (Window *t : g_topLevels)
                if (t != w && !t->destroying && (t->style & WS_VISIBLE))
                    next = t;
        if (next && !next->destroying)
            SetActive(next);
    }
    if (announce)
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
