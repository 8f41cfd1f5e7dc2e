// The host side: choosing the back end, resources compiled into the program, pictures of
// window surfaces, the end of a run.
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "imagefiles/pngfile.h"
#include "platform/win32/audio.h"
#include "platform/win32/core.h"
#include "platform/win32/host.h"

namespace w32
{
namespace
{

std::mutex g_backendLock;
Backend *g_backend = nullptr;

std::vector<Resource> &Resources()
{
    static std::vector<Resource> r;
    return r;
}

bool SameName(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (toupper((unsigned char)a[i]) != toupper((unsigned char)b[i]))
            return false;
    return true;
}

} // namespace

Backend &Host()
{
    std::lock_guard<std::mutex> lock(g_backendLock);
    if (g_backend)
        return *g_backend;
    const char *want = getenv("WIN_VIDEO");
    bool display = (getenv("DISPLAY") && *getenv("DISPLAY")) ||
                   (getenv("WAYLAND_DISPLAY") && *getenv("WAYLAND_DISPLAY"));
    bool gtk = want ? std::string(want) == "gtk" : display;
    if (want && std::string(want) != "gtk" && std::string(want) != "headless")
        Trace("WIN_VIDEO=%s is not a back end (gtk, headless); using headless", want);
    if (gtk) {
        g_backend = MakeGtk();
        if (!g_backend)
            Trace("no display can be opened; using the headless back end");
    }
    if (!g_backend)
        g_backend = MakeHeadless();
    return *g_backend;
}

Backend *HostIfReady()
{
    std::lock_guard<std::mutex> lock(g_backendLock);
    return g_backend;
}

const Resource *FindResource(int type, LPCSTR name)
{
    std::string key =
        IS_INTRESOURCE(name) ? "#" + std::to_string((unsigned)(ULONG_PTR)name) : std::string(name);
    for (const Resource &r : Resources())
        if (r.type == type && SameName(r.name, key))
            return &r;
    return nullptr;
}

bool WritePng(const char *path, int width, int height, const std::vector<uint8_t> &rgb)
{
    if (width <= 0 || height <= 0 || rgb.size() < (size_t)width * height * 3)
        return false;
    return WriteRgbPngFile(path, width, height, rgb.data(), nullptr);
}

bool SnapshotWindow(Window *top, const char *path)
{
    const Surface &s = top->surface;
    if (!s.bits || s.width <= 0 || s.height <= 0)
        return false;
    std::vector<uint8_t> rgb((size_t)s.width * s.height * 3);
    size_t i = 0;
    for (int y = 0; y < s.height; y++)
        for (int x = 0; x < s.width; x++) {
            uint32_t c = SurfaceGet(s, x, y, nullptr);
            rgb[i++] = (uint8_t)(c >> 16);
            rgb[i++] = (uint8_t)(c >> 8);
            rgb[i++] = (uint8_t)c;
        }
    return WritePng(path, s.width, s.height, rgb);
}

} // namespace w32

namespace win32sub
{

const char *BackendName()
{
    return w32::Host().Name();
}

uint32_t SurfacePixel(HWND hwnd, int x, int y)
{
    w32::Window *w = w32::Get<w32::Window>(hwnd, w32::Kind::Window);
    if (!w)
        return CLR_INVALID;
    w32::Window *top = w32::TopLevelOf(w);
    POINT o = w32::ClientOriginOnSurface(w);
    RECT c;
    GetClientRect(hwnd, &c);
    if (x < 0 || y < 0 || x >= c.right || y >= c.bottom)
        return CLR_INVALID;
    int sx = x + o.x, sy = y + o.y;
    if (sx < 0 || sy < 0 || sx >= top->surface.width || sy >= top->surface.height)
        return CLR_INVALID;
    return w32::SurfaceGet(top->surface, sx, sy, nullptr);
}

bool Snapshot(HWND hwnd, const char *path)
{
    w32::Window *w = w32::Get<w32::Window>(hwnd, w32::Kind::Window);
    if (!w || !path)
        return false;
    return w32::SnapshotWindow(w32::TopLevelOf(w), path);
}

void RegisterResource(ResourceType type, const char *name, const unsigned char *data, size_t size)
{
    if (!name || !data)
        return;
    w32::Resources().push_back(w32::Resource{(int)type, name, data, size});
}

void Shutdown()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    w32::Host().Shutdown();
    w32audio::ShutdownAudio();
}

} // namespace win32sub
