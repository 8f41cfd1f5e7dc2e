// The handle table, last-error value, rectangles and regions.
#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/win32/core.h"

namespace w32
{
namespace
{

struct Slot {
    Object *obj = nullptr;
    Kind kind = Kind::Free;
    uint32_t generation = 0;
};

// Handle value: generation in the high part, slot index in the low 24 bits. Freed slots are
// reused oldest first, so a stale handle meets a fresh generation long before it could alias.
constexpr uintptr_t kIndexBits = 24;
constexpr uintptr_t kIndexMask = (uintptr_t(1) << kIndexBits) - 1;
constexpr uint32_t kFirstIndex = 16;

std::mutex g_tableLock;
std::vector<Slot> g_slots;
std::deque<uint32_t> g_freeSlots;

// When the process ends, the objects it never destroyed (windows, GDI objects, menus,
// cursors) are freed, as the system frees a process's objects when it ends; no message is
// sent. Made after the table, so it goes first.
struct TEARDOWN {
    ~TEARDOWN()
    {
        // Device contexts first, the usual way: the objects deleted while still selected
        // into one go with it.
        std::vector<DC *> contexts;
        {
            std::lock_guard<std::mutex> lock(g_tableLock);
            for (Slot &s : g_slots)
                if (s.obj && s.kind == Kind::DC)
                    contexts.push_back(static_cast<DC *>(s.obj));
        }
        for (DC *dc : contexts)
            FreeDC(dc);
        std::lock_guard<std::mutex> lock(g_tableLock);
        for (Slot &s : g_slots) {
            delete s.obj;
            s.obj = nullptr;
            s.kind = Kind::Free;
        }
    }
} g_teardown;
std::atomic<bool> g_haveGui{false};
std::thread::id g_guiThread;
std::mutex g_guiLock;

uint32_t GenerationMask()
{
    return sizeof(uintptr_t) >= 8 ? 0xFFFFFFFFu : 0xFFu;
}

uintptr_t Encode(uint32_t index, uint32_t gen)
{
    return (uintptr_t(gen) << kIndexBits) | index;
}

thread_local DWORD t_lastError = 0;

} // namespace

bool OnGuiThread()
{
    if (!g_haveGui.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(g_guiLock);
        if (!g_haveGui.load(std::memory_order_relaxed)) {
            g_guiThread = std::this_thread::get_id();
            g_haveGui.store(true, std::memory_order_release);
        }
    }
    return std::this_thread::get_id() == g_guiThread;
}

uintptr_t AddHandle(Object *obj, Kind kind)
{
    std::lock_guard<std::mutex> lock(g_tableLock);
    if (g_slots.size() < kFirstIndex)
        g_slots.resize(kFirstIndex);
    uint32_t index;
    // Keep a reserve of freed slots before reusing one, so that generations grow slowly.
    if (g_freeSlots.size() > 64 || (g_slots.size() > kIndexMask && !g_freeSlots.empty())) {
        index = g_freeSlots.front();
        g_freeSlots.pop_front();
    } else if (g_slots.size() <= kIndexMask) {
        index = (uint32_t)g_slots.size();
        g_slots.emplace_back();
    } else {
        return 0;
    }
    Slot &s = g_slots[index];
    s.generation = (s.generation + 1) & GenerationMask();
    if (s.generation == 0)
        s.generation = 1;
    s.obj = obj;
    s.kind = kind;
    obj->kind = kind;
    obj->handle = Encode(index, s.generation);
    return obj->handle;
}

static Slot *FindSlot(uintptr_t handle, Kind kind)
{
    uintptr_t index = handle & kIndexMask;
    uint32_t gen = uint32_t(handle >> kIndexBits) & GenerationMask();
    if (index < kFirstIndex || index >= g_slots.size())
        return nullptr;
    if ((handle >> kIndexBits) > GenerationMask())
        return nullptr;
    Slot &s = g_slots[index];
    if (s.kind != kind || s.generation != gen || !s.obj)
        return nullptr;
    return &s;
}

Object *Lookup(uintptr_t handle, Kind kind)
{
    // Objects belong to the GUI thread: another thread gets nothing to touch.
    if (!handle || !OnGuiThread())
        return nullptr;
    std::lock_guard<std::mutex> lock(g_tableLock);
    Slot *s = FindSlot(handle, kind);
    return s ? s->obj : nullptr;
}

bool HandleAlive(uintptr_t handle, Kind kind)
{
    if (!handle)
        return false;
    std::lock_guard<std::mutex> lock(g_tableLock);
    return FindSlot(handle, kind) != nullptr;
}

void RemoveHandle(uintptr_t handle)
{
    std::lock_guard<std::mutex> lock(g_tableLock);
    uintptr_t index = handle & kIndexMask;
    if (index < kFirstIndex || index >= g_slots.size())
        return;
    Slot &s = g_slots[index];
    if (!s.obj || s.obj->handle != handle)
        return;
    s.obj = nullptr;
    s.kind = Kind::Free;
    g_freeSlots.push_back((uint32_t)index);
}

long EnvNumber(const char *name, long fallback)
{
    const char *v = getenv(name);
    if (!v || !*v)
        return fallback;
    char *end = nullptr;
    long n = strtol(v, &end, 10);
    return (end && *end == 0) ? n : fallback;
}

void Trace(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    fputs("win32: ", stderr);
    vfprintf(stderr, fmt, ap);
    fputc('\n', stderr);
    va_end(ap);
}

// ---------------------------------------------------------------------------------------------
// Rectangles and regions

bool RectEmpty(const RECT &r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

RECT MakeRect(int l, int t, int r, int b)
{
    return RECT{l, t, r, b};
}

RECT RectIntersect(const RECT &a, const RECT &b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (RectEmpty(r))
        r = RECT{0, 0, 0, 0};
    return r;
}

void Region::Subtract(const RECT &cut)
{
    if (RectEmpty(cut))
        return;
    std::vector<RECT> out;
    out.reserve(rects.size() + 4);
    for (const RECT &r : rects) {
        RECT i = RectIntersect(r, cut);
        if (RectEmpty(i)) {
            out.push_back(r);
            continue;
        }
        if (r.top < i.top)
            out.push_back(RECT{r.left, r.top, r.right, i.top});
        if (i.bottom < r.bottom)
            out.push_back(RECT{r.left, i.bottom, r.right, r.bottom});
        if (r.left < i.left)
            out.push_back(RECT{r.left, i.top, i.left, i.bottom});
        if (i.right < r.right)
            out.push_back(RECT{i.right, i.top, r.right, i.bottom});
    }
    rects.swap(out);
}

void Region::Add(const RECT &r)
{
    if (RectEmpty(r))
        return;
    Subtract(r);
    rects.push_back(r);
    // Keep the list short: a region that has grown fragmented is replaced by its bounds
    // only where that loses nothing, i.e. when the pieces tile the bounds.
    if (rects.size() > 64) {
        RECT b = Bounds();
        long long area = 0;
        for (const RECT &x : rects)
            area += (long long)(x.right - x.left) * (x.bottom - x.top);
        if (area == (long long)(b.right - b.left) * (b.bottom - b.top))
            rects.assign(1, b);
    }
}

void Region::Intersect(const RECT &r)
{
    std::vector<RECT> out;
    for (const RECT &x : rects) {
        RECT i = RectIntersect(x, r);
        if (!RectEmpty(i))
            out.push_back(i);
    }
    rects.swap(out);
}

void Region::IntersectRegion(const Region &other)
{
    std::vector<RECT> out;
    for (const RECT &a : rects)
        for (const RECT &b : other.rects) {
            RECT i = RectIntersect(a, b);
            if (!RectEmpty(i))
                out.push_back(i);
        }
    rects.swap(out);
}

void Region::Offset(int dx, int dy)
{
    for (RECT &r : rects) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

RECT Region::Bounds() const
{
    if (rects.empty())
        return RECT{0, 0, 0, 0};
    RECT b = rects[0];
    for (const RECT &r : rects) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

bool Region::Contains(int x, int y) const
{
    for (const RECT &r : rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return true;
    return false;
}

} // namespace w32

using namespace w32;

DWORD GetLastError()
{
    return t_lastError;
}
void SetLastError(DWORD code)
{
    t_lastError = code;
}

BOOL SetRect(LPRECT r, int l, int t, int rr, int b)
{
    if (!r)
        return FALSE;
    *r = RECT{l, t, rr, b};
    return TRUE;
}
BOOL SetRectEmpty(LPRECT r)
{
    return SetRect(r, 0, 0, 0, 0);
}
BOOL IsRectEmpty(const RECT *r)
{
    return !r || RectEmpty(*r);
}
BOOL PtInRect(const RECT *r, POINT p)
{
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
BOOL IntersectRect(LPRECT d, const RECT *a, const RECT *b)
{
    if (!d || !a || !b)
        return FALSE;
    *d = RectIntersect(*a, *b);
    return !RectEmpty(*d);
}
BOOL UnionRect(LPRECT d, const RECT *a, const RECT *b)
{
    if (!d || !a || !b)
        return FALSE;
    if (RectEmpty(*a))
        *d = *b;
    else if (RectEmpty(*b))
        *d = *a;
    else
        *d = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                  std::max(a->bottom, b->bottom)};
    if (RectEmpty(*d)) {
        *d = RECT{0, 0, 0, 0};
        return FALSE;
    }
    return TRUE;
}
BOOL OffsetRect(LPRECT r, int dx, int dy)
{
    if (!r)
        return FALSE;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return TRUE;
}
BOOL InflateRect(LPRECT r, int dx, int dy)
{
    if (!r)
        return FALSE;
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return TRUE;
}
BOOL EqualRect(const RECT *a, const RECT *b)
{
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
