// A small Windows program for the end-to-end tests: a window with a menu that fills its
// client area with a colour, counts timer ticks and asks before it closes.
#include <cstdio>

#include "platform/win32/win32.h"

namespace
{
COLORREF g_fill = RGB(255, 255, 255);
int g_ticks = 0;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case 101:
            g_fill = RGB(255, 0, 0);
            printf("command 101\n");
            fflush(stdout);
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case 102:
            g_fill = RGB(0, 0, 255);
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case 103:
            SetTimer(hwnd, 0, 0, nullptr);
            return 0;
        case 104:
            SendMessageA(hwnd, WM_CLOSE, 0, 0);
            return 0;
        }
        return 0;
    case WM_TIMER:
        g_ticks++;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN: {
        HDC dc = GetDC(hwnd);
        HBRUSH b = CreateSolidBrush(RGB(0, 160, 0));
        RECT r{GET_X_LPARAM(lp) - 2, GET_Y_LPARAM(lp) - 2, GET_X_LPARAM(lp) + 3, GET_Y_LPARAM(lp) + 3};
        FillRect(dc, &r, b);
        DeleteObject(b);
        ReleaseDC(hwnd, dc);
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        HBRUSH b = CreateSolidBrush(g_fill);
        FillRect(dc, &r, b);
        DeleteObject(b);
        char text[32];
        int n = snprintf(text, sizeof text, "ticks %d", g_ticks);
        SetBkMode(dc, TRANSPARENT);
        TextOutA(dc, 4, 4, text, n);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_CLOSE:
        if (MessageBoxA(hwnd, "Really quit?", "Demo", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return 0;
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        printf("ticks %d\n", g_ticks);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}
} // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int show)
{
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = Proc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = "w32demo";
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, "w32demo", "w32demo", WS_OVERLAPPEDWINDOW, 20, 20, 248, 200, nullptr,
                             LoadMenuA(inst, "DEMOMENU"), inst, nullptr);
    if (!w)
        return 1;
    ShowWindow(w, show);
    UpdateWindow(w);
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    return (int)m.wParam;
}
