// The tooltip control (TOOLTIPS_CLASSA): a small top-most popup naming the tool under the
// pointer once the pointer has rested on it. Tools are rectangles of a window; with
// TTF_SUBCLASS the control watches that window's mouse messages itself, else the program
// hands them over with TTM_RELAYEVENT.

#include "platform/win32/core.h"

#include <map>
#include <string>
#include <vector>

namespace w32
{
namespace
{

constexpr UINT_PTR SHOW_TIMER = 1, LEAVE_TIMER = 2;
constexpr UINT SHOW_DELAY = 500, LEAVE_CHECK = 100;
constexpr COLORREF BACKGROUND = RGB(255, 255, 225);

struct Tool {
    HWND hwnd;
    UINT_PTR id;
    RECT rect;
    std::string text;
};

struct Tip {
    std::vector<Tool> tools;
    int hover = -1; // the tool under the pointer
    bool shown = false, active = true;
};

std::map<HWND, Tip> tips;
// Tool windows watched through TTF_SUBCLASS: their own procedure and their tooltip.
struct Watched {
    WNDPROC proc;
    HWND tip;
};
std::map<HWND, Watched> watched;

void Hide(HWND tipWindow, Tip &tip)
{
    KillTimer(tipWindow, SHOW_TIMER);
    KillTimer(tipWindow, LEAVE_TIMER);
    if (tip.shown)
        ShowWindow(tipWindow, SW_HIDE);
    tip.shown = false;
}

int ToolAt(const Tip &tip, HWND hwnd, POINT p)
{
    for (size_t i = 0; i < tip.tools.size(); i++) {
        const Tool &t = tip.tools[i];
        if (t.hwnd == hwnd && p.x >= t.rect.left && p.x < t.rect.right && p.y >= t.rect.top && p.y < t.rect.bottom)
            return int(i);
    }
    return -1;
}

void Relay(HWND tipWindow, const MSG &m)
{
    auto found = tips.find(tipWindow);
    if (found == tips.end())
        return;
    Tip &tip = found->second;
    if (m.message == WM_MOUSEMOVE) {
        int at = ToolAt(tip, m.hwnd, POINT{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)});
        if (at == tip.hover)
            return;
        Hide(tipWindow, tip);
        tip.hover = at;
        if (at >= 0 && tip.active)
            SetTimer(tipWindow, SHOW_TIMER, SHOW_DELAY, nullptr);
    } else if (m.message >= WM_LBUTTONDOWN && m.message <= WM_MBUTTONDBLCLK) {
        // A click puts the tip away until the pointer moves to another tool.
        Hide(tipWindow, tip);
    }
}

void Show(HWND tipWindow, Tip &tip)
{
    if (tip.hover < 0 || tip.hover >= int(tip.tools.size()))
        return;
    const Tool &tool = tip.tools[size_t(tip.hover)];
    SetWindowTextA(tipWindow, tool.text.c_str());
    HDC dc = GetDC(tipWindow);
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, tool.text.c_str(), int(tool.text.size()), &size);
    ReleaseDC(tipWindow, dc);
    POINT at{0, 0};
    GetCursorPos(&at);
    SetWindowPos(tipWindow, HWND_TOPMOST, at.x, at.y + 20, size.cx + 8, size.cy + 6, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(tipWindow, nullptr, TRUE);
    tip.shown = true;
    SetTimer(tipWindow, LEAVE_TIMER, LEAVE_CHECK, nullptr);
}

// The pointer has left the tool while the tip showed: the tool window saw no move then.
void CheckLeft(HWND tipWindow, Tip &tip)
{
    if (tip.hover < 0 || tip.hover >= int(tip.tools.size()))
        return Hide(tipWindow, tip);
    const Tool &tool = tip.tools[size_t(tip.hover)];
    POINT p{0, 0};
    GetCursorPos(&p);
    ScreenToClient(tool.hwnd, &p);
    if (ToolAt(tip, tool.hwnd, p) != tip.hover) {
        Hide(tipWindow, tip);
        tip.hover = -1;
    }
}

LRESULT CALLBACK WatchedProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp)
{
    auto found = watched.find(hwnd);
    if (found == watched.end())
        return DefWindowProcA(hwnd, message, wp, lp);
    Watched w = found->second;
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        MSG m{};
        m.hwnd = hwnd, m.message = message, m.wParam = wp, m.lParam = lp;
        Relay(w.tip, m);
    }
    if (message == WM_NCDESTROY)
        watched.erase(hwnd);
    return CallWindowProcA(w.proc, hwnd, message, wp, lp);
}

} // namespace

LRESULT CALLBACK TooltipProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp)
{
    switch (message) {
    case WM_CREATE:
        tips[hwnd] = Tip{};
        return 0;
    case TTM_ADDTOOLA: {
        auto *info = reinterpret_cast<const TOOLINFOA *>(lp);
        auto found = tips.find(hwnd);
        if (!info || found == tips.end() || !IsWindow(info->hwnd))
            return FALSE;
        found->second.tools.push_back(
            {info->hwnd, info->uId, info->rect, info->lpszText && info->lpszText != LPSTR_TEXTCALLBACKA ? info->lpszText : ""});
        if ((info->uFlags & TTF_SUBCLASS) && !watched.count(info->hwnd)) {
            auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(info->hwnd, GWLP_WNDPROC));
            watched[info->hwnd] = {proc, hwnd};
            SetWindowLongPtrA(info->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchedProc));
        }
        return TRUE;
    }
    case TTM_RELAYEVENT:
        if (lp)
            Relay(hwnd, *reinterpret_cast<const MSG *>(lp));
        return 0;
    case TTM_ACTIVATE:
        if (auto found = tips.find(hwnd); found != tips.end()) {
            found->second.active = wp != 0;
            if (!wp)
                Hide(hwnd, found->second);
        }
        return 0;
    case WM_TIMER:
        if (auto found = tips.find(hwnd); found != tips.end()) {
            if (wp == SHOW_TIMER) {
                KillTimer(hwnd, SHOW_TIMER);
                Show(hwnd, found->second);
            } else if (wp == LEAVE_TIMER) {
                CheckLeft(hwnd, found->second);
            }
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        HBRUSH fill = CreateSolidBrush(BACKGROUND), frame = CreateSolidBrush(RGB(0, 0, 0));
        FillRect(dc, &r, fill);
        FrameRect(dc, &r, frame);
        DeleteObject(fill);
        DeleteObject(frame);
        char text[256];
        int n = GetWindowTextA(hwnd, text, sizeof text);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        TextOutA(dc, 4, 3, text, n);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_DESTROY:
        tips.erase(hwnd);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wp, lp);
}

} // namespace w32

void InitCommonControls()
{
    w32::RegisterSystemClasses();
}
