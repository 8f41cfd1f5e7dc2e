#pragma once
// Helpers of the Win32 subset's tests: a window class that records what it receives. The
// cases that use only Win32 calls also build for Windows (tests/windows), where the real API
// checks them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32api.h"
#ifndef _WIN32
#include "platform/win32/host.h"
#else
// The subset's headless back end has no counterpart on Windows: the cases using it are left
// out of the Windows run (tests/windows/CMakeLists.txt), and fail here if ever run.
namespace win32sub
{
inline void SetScript(const std::string &) { ADD_FAILURE() << "scripts need the subset's headless back end"; }
inline int ScriptErrors() { return -1; }
inline void AdvanceTime(uint32_t) { ADD_FAILURE() << "virtual time needs the subset's headless back end"; }
} // namespace win32sub
#endif

struct Logged {
    HWND hwnd;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};

inline std::vector<Logged> &Log()
{
    static std::vector<Logged> log;
    return log;
}

// Per-message hooks a test installs; a hook returning true has answered with *result.
inline std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT *)> &Hook()
{
    static std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT *)> h;
    return h;
}

inline LRESULT CALLBACK LogProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    Log().push_back({h, m, w, l});
    LRESULT r = 0;
    if (Hook() && Hook()(h, m, w, l, &r))
        return r;
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProcA(h, m, w, l);
}

inline void RegisterLogClass(const char *name, UINT style = CS_HREDRAW | CS_VREDRAW, int extra = 0,
                             HBRUSH bg = nullptr)
{
    WNDCLASSA wc{};
    wc.style = style;
    wc.lpfnWndProc = LogProc;
    wc.cbWndExtra = extra;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = bg ? bg : (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = name;
    ASSERT_NE(RegisterClassA(&wc), 0);
}

// The messages of the log that are in the set, for one window or all.
inline std::vector<UINT> Messages(const std::vector<UINT> &set, HWND only = nullptr)
{
    std::vector<UINT> r;
    for (const Logged &l : Log())
        if ((!only || l.hwnd == only) && std::find(set.begin(), set.end(), l.msg) != set.end())
            r.push_back(l.msg);
    return r;
}

inline int Count(UINT msg, HWND only = nullptr)
{
    int n = 0;
    for (const Logged &l : Log())
        if (l.msg == msg && (!only || l.hwnd == only))
            n++;
    return n;
}

// Runs the message loop until the quit message (the script's end posts one).
inline int RunLoop()
{
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    return (int)m.wParam;
}

// Dispatches what is queued now, without letting the script or time move on.
inline void Pump()
{
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT)
            break;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

// The pixel (0x00RRGGBB) at a point of a window's client area, read through the window's
// device context as a program would; CLR_INVALID outside it.
inline uint32_t ClientPixel(HWND hwnd, int x, int y)
{
    HDC dc = GetDC(hwnd);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    if (c == CLR_INVALID)
        return CLR_INVALID;
    return (uint32_t)GetRValue(c) << 16 | (uint32_t)GetGValue(c) << 8 | GetBValue(c);
}

inline HWND MakeTop(const char *cls, int w = 208, int h = 160, DWORD style = WS_OVERLAPPEDWINDOW)
{
    return CreateWindowExA(0, cls, "test", style, 10, 10, w, h, nullptr, nullptr, GetModuleHandleA(nullptr),
                           nullptr);
}
