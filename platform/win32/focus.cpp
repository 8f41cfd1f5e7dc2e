// Activation, keyboard focus and mouse capture, and enabling windows.

#include "platform/win32/core.h"

namespace w32
{

namespace
{

uintptr_t g_active = 0, g_focus = 0, g_capture = 0;

} // namespace

void SetActive(Window *w)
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

void FocusTo(Window *w)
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

void DropActive()
{
    g_active = 0;
}

void ForgetInputWindow(uintptr_t h)
{
    if (h == g_active)
        g_active = 0;
    if (h == g_focus)
        g_focus = 0;
    if (h == g_capture)
        g_capture = 0;
}

} // namespace w32

using namespace w32;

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
