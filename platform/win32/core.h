#pragma once
// Inside the Win32 subset: handles, the window tree, regions, surfaces, device contexts and
// the interface of the back ends. Only platform/win32 includes this.
//
// Threads: every call except PostMessageA and mciSendCommandA belongs to the GUI thread (the
// first thread that makes a window call). The handle table and the posted-message queue
// have their own locks; everything else is the GUI thread's alone.

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/win32.h"

namespace w32
{

// ---------------------------------------------------------------------------------------------
// Handles

enum class Kind : uint8_t { Free, Window, Menu, DC, Pen, Brush, Bitmap, Palette, Font, Cursor, Accel };

struct Object {
    Kind kind = Kind::Free;
    uintptr_t handle = 0;
    bool stock = false;   // never freed
    bool deleted = false; // DeleteObject while selected: goes when no DC holds it
    int selected = 0;     // number of DCs that hold it
    virtual ~Object() = default;
};

// Enters obj in the table and gives it its handle (obj is then owned by the table).
uintptr_t AddHandle(Object *obj, Kind kind);
// The live object of that handle and kind, or null (GUI thread only).
Object *Lookup(uintptr_t handle, Kind kind);
// Whether the handle names a live object of that kind (any thread).
bool HandleAlive(uintptr_t handle, Kind kind);
// Takes the handle out of the table; the object itself is not deleted.
void RemoveHandle(uintptr_t handle);
bool OnGuiThread();

template <class T> T *Get(const void *h, Kind k)
{
    return static_cast<T *>(Lookup(reinterpret_cast<uintptr_t>(h), k));
}
template <class H> H ToHandle(const Object *o)
{
    return o ? reinterpret_cast<H>(o->handle) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Regions: sets of disjoint rectangles

struct Region {
    std::vector<RECT> rects;
    bool Empty() const { return rects.empty(); }
    void Clear() { rects.clear(); }
    void Add(const RECT &r);
    void Subtract(const RECT &r);
    void Intersect(const RECT &r);
    void IntersectRegion(const Region &other);
    void Offset(int dx, int dy);
    RECT Bounds() const;
    bool Contains(int x, int y) const;
};
bool RectEmpty(const RECT &r);
RECT RectIntersect(const RECT &a, const RECT &b);
RECT MakeRect(int l, int t, int r, int b);

// ---------------------------------------------------------------------------------------------
// Surfaces: pixel stores of windows and bitmaps

struct Surface {
    int width = 0, height = 0;
    int bpp = 32;               // 1, 4, 8, 16, 24 or 32
    int stride = 0;             // bytes per row, positive
    bool bottomUp = false;      // rows stored bottom to top
    std::vector<uint8_t> owned; // the pixels unless they live elsewhere
    uint8_t *bits = nullptr;
    std::vector<uint32_t> table;      // colour table as 0x00RRGGBB (bpp <= 8)
    std::vector<uint16_t> palIndices; // non-empty: the table is palette indices
    uint8_t *Row(int y) const { return bits + (size_t)(bottomUp ? height - 1 - y : y) * stride; }
    // false, with an empty surface, when the memory cannot be had.
    bool Allocate(int w, int h, int bits, bool bottomUpRows);
};
// Colour of a pixel as 0x00RRGGBB; palette-index tables resolve through pal (may be null).
struct Palette;
uint32_t SurfaceGet(const Surface &s, int x, int y, const Palette *pal);
void SurfacePut(Surface &s, int x, int y, uint32_t rgb);
inline uint32_t ColorRefToRgb(COLORREF c)
{
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF RgbToColorRef(uint32_t rgb)
{
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// ---------------------------------------------------------------------------------------------
// GDI objects

struct Pen : Object {
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};
struct Brush : Object {
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
};
struct Font : Object {
};
struct Palette : Object {
    std::vector<PALETTEENTRY> entries;
};
struct Bitmap : Object {
    Surface surface;
    uintptr_t selectedDC = 0; // the memory DC that holds it
    bool dibSection = false;
};

struct DCState {
    Pen *pen = nullptr;
    Brush *brush = nullptr;
    Font *font = nullptr;
    Palette *palette = nullptr;
    Bitmap *bitmap = nullptr;
    COLORREF textColor = 0, bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    UINT textAlign = 0;
    POINT pos{0, 0};
    int stretchMode = BLACKONWHITE;
};

struct Window;
struct DC : Object {
    enum Type { WindowDC, MemoryDC, DesktopDC } type = WindowDC;
    uintptr_t hwnd = 0;
    bool own = false;      // the CS_OWNDC context of its window
    bool painting = false; // between BeginPaint and EndPaint
    Region paintClip;      // surface coordinates, while painting
    DCState st;
    std::vector<DCState> saved;
};

// Selections hold their objects: an object deleted while selected goes with its last DC.
template <class T> void Select(T *&slot, T *obj)
{
    if (obj)
        obj->selected++;
    T *old = slot;
    slot = obj;
    if (old && --old->selected == 0 && old->deleted)
        delete old;
}
void AddRefs(DCState &st);
void DropRefs(DCState &st);
void ReleaseSelections(DC *dc);
void FreeDC(DC *dc);
Palette *DefaultPalette();
extern uint32_t g_systemPalette[256];

// The stock objects, made on first use.
struct Stock {
    Object *objects[18] = {};
    Bitmap *monoBitmap = nullptr;
    Brush *sysBrushes[32] = {};
};
Stock &Stocks();
Object *AnyGdiObject(HGDIOBJ h, Kind *kind); // a pen, brush, font, bitmap or palette
DC *GetDCObj(HDC hdc);                       // sets ERROR_INVALID_HANDLE on failure
// Reads the header and colour table of a DIB given by the caller. False: not one we show.
bool ParseDibHeader(const BITMAPINFO *info, UINT usage, Surface &s, int *height, size_t *tableBytes);

// The built-in font
constexpr int kFontWidth = 6, kFontHeight = 10, kFontAscent = 8;
const uint8_t *Glyph(unsigned char c); // kFontHeight rows, bit 4 = leftmost of 5 columns

// ---------------------------------------------------------------------------------------------
// Window classes and windows

struct WndClass {
    std::string name; // as registered
    UINT style = 0;
    WNDPROC proc = nullptr;
    int clsExtra = 0, wndExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::string menuName;
    std::vector<uint8_t> extra;
    bool system = false;
};
WndClass *FindClass(const char *name);
bool SameName(const std::string &a, const char *b); // class names compare without case
std::string ClassKey(LPCSTR name);                  // the name an atom or a string registers under
int &ClassWindowCount(WndClass *c);                 // windows of the class alive

struct ScrollBar {
    int min = 0, max = 100, pos = 0;
};

struct Menu;
struct Window : Object {
    WndClass *cls = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0, exStyle = 0;
    std::string text;
    Window *parent = nullptr;       // child windows only
    Window *owner = nullptr;        // owned top-level windows
    std::vector<Window *> children; // z-order, topmost first
    RECT rect{0, 0, 0, 0}; // window rectangle in the parent's client coordinates (screen for top-level)
    uintptr_t menu = 0;    // top-level: its menu bar
    UINT_PTR id = 0;       // child: its identifier
    HINSTANCE instance = nullptr;
    std::vector<uint8_t> extra;
    LONG_PTR userData = 0;
    Region update; // client coordinates
    bool erase = false;
    bool created = false; // WM_CREATE answered
    bool destroying = false;
    bool everShown = false;
    Surface surface; // top-level windows: the client area as shown
    uintptr_t ownDC = 0;
    ScrollBar scroll[2];
    void *backend = nullptr; // the back end's own data of a top-level window
    // Dialogs
    DLGPROC dlgProc = nullptr;
    bool dialogEnded = false;
    INT_PTR dialogResult = 0;
    LRESULT msgResult = 0;
    // Controls
    int check = 0;
    bool pressed = false;
    // MDI client
    UINT mdiFirstChild = 0;
    uintptr_t mdiActive = 0;
    bool ncDirty = true;
    bool needSize = false; // top-level: the first show reports the size again
    // Double clicks
    DWORD lastClickTime = 0;
    UINT lastClickMsg = 0;
    POINT lastClickPos{0, 0};
    bool IsChild() const { return (style & WS_CHILD) != 0 && parent; }
    HWND Handle() const { return reinterpret_cast<HWND>(handle); }
};

Window *GetWindowObj(HWND hwnd); // sets ERROR_INVALID_WINDOW_HANDLE on failure
Window *TopLevelOf(Window *w);
std::vector<Window *> &TopLevels(); // creation order
bool ReallyVisible(const Window *w);
extern int g_callDepth; // window procedures running now: destroyed windows wait until none does
// Internal WINDOWPOS flags: the client area kept its size, its origin.
constexpr UINT SWP_NOCLIENTSIZE = 0x0800;
constexpr UINT SWP_NOCLIENTMOVE = 0x1000;
RECT ClientRectOf(const Window *w);           // client area in window coordinates (0,0 = window corner)
POINT ClientOriginOnSurface(const Window *w); // client (0,0) in its top-level's surface
RECT NonClientMetrics(const Window *w);       // border widths left, top, right, bottom
RECT WindowRectOnSurface(const Window *w);    // a child's window rectangle on its top-level's surface
RECT ClientRectOnSurface(const Window *w);
void VisibleRegion(const Window *w, Region &out); // surface coordinates
constexpr int kCaption = 18, kMenuBar = 18, kScrollBar = 16;
// Which scroll-bar part a click at windowPt (window coordinates) hits: the message it sends.
bool ScrollBarClick(Window *w, POINT windowPt, UINT *msg, WPARAM *wp);
void InvalidateWindow(Window *w, const RECT *clientRect, bool erase, bool withChildren);
void ChangeGeometry(); // drops cached clip regions
void DrawNonClient(Window *w);
Window *WindowAtPoint(Window *top, int x, int y, bool *inClient, POINT *clientPt);
void ResizeSurface(Window *top);
// The sizes a window keeps to (the tracking sizes of WM_GETMINMAXINFO, asked of the window
// when it is given), for top-level and sizable windows, as on Windows. No window grows
// beyond kLargestWindow, whatever it answers.
constexpr int kLargestWindow = 8192;
bool KeepsTrackingSizes(const Window *w);
MINMAXINFO TrackingSizes(Window *w);
void SurfaceDirty(Window *top);
void SendSizeMove(Window *w);
BOOL PlaceWindowInternal(Window *w, int x, int y, int cx, int cy, UINT flags,
                         const std::function<void()> &changeFrame = nullptr);
LRESULT Send(Window *w, UINT msg, WPARAM wp, LPARAM lp);
LRESULT SendH(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
void FlushDeadWindows();

// Activation, focus and capture
uintptr_t ActiveWindowHandle();
uintptr_t FocusHandle();
uintptr_t CaptureHandle();
void SetActive(Window *w);              // sends WM_ACTIVATE to the old and the new window
void FocusTo(Window *w);                // sends WM_KILLFOCUS and WM_SETFOCUS
void DropActive();                      // no window is active, and none is told
void ForgetInputWindow(uintptr_t hwnd); // a window going away is no longer active, focused or capturing

// Controls and dialogs
void RegisterSystemClasses();
LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiClientProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TooltipProc(HWND, UINT, WPARAM, LPARAM); // tooltip.cpp
bool DialogKey(Window *dialog, const MSG &msg);

// Menus
struct MenuItem {
    UINT flags = 0;
    UINT_PTR id = 0;
    std::string text;
    uintptr_t popup = 0;
};
struct Menu : Object {
    bool popup = false;
    std::vector<MenuItem> items;
};
// Finds a menu item by a path of item texts ("File/Open"); returns its command identifier.
bool FindMenuPath(uintptr_t menu, const std::string &path, UINT_PTR *id, std::string *why);
std::string MenuLabel(const std::string &text); // '&' and accelerator text removed, trimmed
void DestroyWindowMenu(Window *w);

// ---------------------------------------------------------------------------------------------
// Message queue

struct Input {
    uintptr_t hwnd = 0; // top-level window the event came to
    UINT kind = 0;      // WM_ mouse or key message, WM_CHAR is never queued here
    int x = 0, y = 0;   // client coordinates of the top-level window
    int vk = 0;
    bool down = false;
    int wheel = 0; // WM_MOUSEWHEEL: the turn, WHEEL_DELTA per notch
};
void PostInput(const Input &in); // GUI thread
void PostToWindow(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
void SetKeyDown(int vk, bool down);
bool KeyDown(int vk);
DWORD Now();
bool QueueIdle(); // nothing posted, no input, no paint, no timer due
void RunModalLoop(Window *dialog, bool *done);
void KillWindowTimers(uintptr_t hwnd);

// ---------------------------------------------------------------------------------------------
// Back ends

class Backend
{
public:
    virtual ~Backend() = default;
    virtual const char *Name() const = 0;
    virtual DWORD Now() = 0;
    // Nothing is waiting in the queue. Lets the outside world act, waiting at most until
    // the next timer (when there is one). Returns false when the run has nothing more to give.
    virtual bool Idle(bool haveTimer, DWORD nextTimer) = 0;
    // A timer is due: hands over what the outside world has delivered already (input, window
    // changes, drawing), without waiting. True when that may have queued something.
    virtual bool Poll() { return false; }
    virtual void Wake() = 0; // any thread: a message was posted
    virtual void Sleep(DWORD ms) = 0;
    virtual void TopLevelCreated(Window *) {}
    virtual void TopLevelDestroyed(Window *) {}
    virtual void TopLevelChanged(Window *) {} // shown, hidden, moved, resized, retitled
    virtual void MenuChanged(Window *) {}
    virtual void SurfaceChanged(Window *) {}
    virtual bool FileDialog(OPENFILENAMEA *ofn, bool save, std::string &chosen, int &filterIndex) = 0;
    virtual int MessageBox(Window *owner, const std::string &text, const std::string &caption, UINT type) = 0;
    virtual void Shutdown() {}
};
Backend &Host();
Backend *HostIfReady(); // null before the first window call chose one
Backend *MakeHeadless();
Backend *MakeGtk(); // null when no display can be opened

// Resources
struct Resource {
    int type;
    std::string name;
    const unsigned char *data;
    size_t size;
};
const Resource *FindResource(int type, LPCSTR name);

// Sound playing in real time: whether a play that will post a notification is still going,
// and a bounded wait for the audio to fall silent.
bool SoundPending();
void WaitForSound(int maxMs);

// Pictures
bool WritePng(const char *path, int width, int height, const std::vector<uint8_t> &rgb);
bool SnapshotWindow(Window *top, const char *path);

// Settings from the environment
long EnvNumber(const char *name, long fallback);
void Trace(const char *fmt, ...);

} // namespace w32
