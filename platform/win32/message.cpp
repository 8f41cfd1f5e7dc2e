// The message queue: posted and sent messages, input from the back end, paint and timer
// messages, key state, the default window procedure.
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>

#include "platform/win32/core.h"
#include "platform/win32/host.h"

namespace w32
{

int g_callDepth = 0;

namespace
{

// Posted messages may come from any thread.
std::mutex g_postLock;
std::deque<MSG> g_posted;
bool g_quit = false;
int g_quitCode = 0;

// The rest is the GUI thread's.
std::deque<Input> g_input;
struct Timer {
    uintptr_t hwnd;
    UINT_PTR id;
    UINT elapse;
    DWORD due;
    TIMERPROC proc;
    uint64_t order;
};
std::vector<Timer> g_timers;
uint64_t g_timerOrder = 0;
UINT_PTR g_nextThreadTimer = 0x7000;
uint8_t g_keys[256];
DWORD g_msgTime = 0;
POINT g_msgPos{0, 0};
POINT g_mouse{0, 0};
int g_sendDepth = 0;
long g_messageCount = 0;
long g_messageLimit = -1;

bool Due(DWORD now, DWORD due)
{
    return (int32_t)(now - due) >= 0;
}

bool Matches(const MSG &m, HWND filter, UINT lo, UINT hi)
{
    if (filter == (HWND)-1) {
        if (m.hwnd)
            return false;
    } else if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd)) {
        return false;
    }
    if (lo == 0 && hi == 0)
        return true;
    return m.message >= lo && m.message <= hi;
}

void CountMessage()
{
    if (g_messageLimit < 0)
        g_messageLimit = EnvNumber("WIN_MESSAGE_LIMIT", 20000000);
    if (++g_messageCount > g_messageLimit && g_messageLimit > 0) {
        Trace("message limit of %ld reached", g_messageLimit);
        win32sub::Shutdown();
        fflush(stderr);
        _Exit(3);
    }
}

WORD ScanCode(int vk)
{
    static const struct {
        int vk;
        WORD scan;
    } map[] = {{VK_ESCAPE, 0x01},   {'1', 0x02},         {'2', 0x03},          {'3', 0x04},
               {'4', 0x05},         {'5', 0x06},         {'6', 0x07},          {'7', 0x08},
               {'8', 0x09},         {'9', 0x0A},         {'0', 0x0B},          {VK_OEM_MINUS, 0x0C},
               {VK_OEM_PLUS, 0x0D}, {VK_BACK, 0x0E},     {VK_TAB, 0x0F},       {'Q', 0x10},
               {'W', 0x11},         {'E', 0x12},         {'R', 0x13},          {'T', 0x14},
               {'Y', 0x15},         {'U', 0x16},         {'I', 0x17},          {'O', 0x18},
               {'P', 0x19},         {VK_OEM_4, 0x1A},    {VK_OEM_6, 0x1B},     {VK_RETURN, 0x1C},
               {VK_CONTROL, 0x1D},  {'A', 0x1E},         {'S', 0x1F},          {'D', 0x20},
               {'F', 0x21},         {'G', 0x22},         {'H', 0x23},          {'J', 0x24},
               {'K', 0x25},         {'L', 0x26},         {VK_OEM_1, 0x27},     {VK_OEM_7, 0x28},
               {VK_OEM_3, 0x29},    {VK_SHIFT, 0x2A},    {VK_OEM_5, 0x2B},     {'Z', 0x2C},
               {'X', 0x2D},         {'C', 0x2E},         {'V', 0x2F},          {'B', 0x30},
               {'N', 0x31},         {'M', 0x32},         {VK_OEM_COMMA, 0x33}, {VK_OEM_PERIOD, 0x34},
               {VK_OEM_2, 0x35},    {VK_MULTIPLY, 0x37}, {VK_MENU, 0x38},      {VK_SPACE, 0x39},
               {VK_CAPITAL, 0x3A},  {VK_F1, 0x3B},       {VK_F2, 0x3C},        {VK_F3, 0x3D},
               {VK_F4, 0x3E},       {VK_F5, 0x3F},       {VK_F6, 0x40},        {VK_F7, 0x41},
               {VK_F8, 0x42},       {VK_F9, 0x43},       {VK_F10, 0x44},       {VK_NUMLOCK, 0x45},
               {VK_SCROLL, 0x46},   {VK_HOME, 0x47},     {VK_UP, 0x48},        {VK_PRIOR, 0x49},
               {VK_SUBTRACT, 0x4A}, {VK_LEFT, 0x4B},     {VK_RIGHT, 0x4D},     {VK_ADD, 0x4E},
               {VK_END, 0x4F},      {VK_DOWN, 0x50},     {VK_NEXT, 0x51},      {VK_INSERT, 0x52},
               {VK_DELETE, 0x53},   {VK_F11, 0x57},      {VK_F12, 0x58}};
    for (auto &m : map)
        if (m.vk == vk)
            return m.scan;
    return 0;
}

bool Extended(int vk)
{
    switch (vk) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_INSERT:
    case VK_DELETE:
    case VK_DIVIDE:
    case VK_RCONTROL:
    case VK_RMENU:
        return true;
    }
    return false;
}

WPARAM MouseKeys()
{
    WPARAM k = 0;
    if (g_keys[VK_LBUTTON] & 0x80)
        k |= MK_LBUTTON;
    if (g_keys[VK_RBUTTON] & 0x80)
        k |= MK_RBUTTON;
    if (g_keys[VK_MBUTTON] & 0x80)
        k |= MK_MBUTTON;
    if (g_keys[VK_SHIFT] & 0x80)
        k |= MK_SHIFT;
    if (g_keys[VK_CONTROL] & 0x80)
        k |= MK_CONTROL;
    return k;
}

void UpdateKey(int vk, bool down)
{
    vk &= 0xFF;
    if (down) {
        if (!(g_keys[vk] & 0x80))
            g_keys[vk] ^= 1; // toggled on every fresh press
        g_keys[vk] |= 0x80;
    } else {
        g_keys[vk] &= ~0x80;
    }
    int generic = 0;
    if (vk == VK_LSHIFT || vk == VK_RSHIFT)
        generic = VK_SHIFT;
    if (vk == VK_LCONTROL || vk == VK_RCONTROL)
        generic = VK_CONTROL;
    if (vk == VK_LMENU || vk == VK_RMENU)
        generic = VK_MENU;
    if (generic)
        UpdateKey(generic, down);
}

// A button pressed in a child window is told to its parents, from the nearest up, in their
// own coordinates, as far as WS_EX_NOPARENTNOTIFY lets it. False: the window went meanwhile.
bool NotifyParentsOfPress(Window *w, UINT kind)
{
    const uintptr_t h = w->handle;
    POINT screen = g_mouse;
    for (Window *c = w; c->IsChild() && !(c->exStyle & WS_EX_NOPARENTNOTIFY); c = c->parent) {
        POINT pt = screen;
        ScreenToClient(c->parent->Handle(), &pt);
        Send(c->parent, WM_PARENTNOTIFY, MAKEWPARAM(kind, 0), MAKELPARAM(pt.x, pt.y));
        if (!HandleAlive(h, Kind::Window) || !HandleAlive(c->handle, Kind::Window))
            return HandleAlive(h, Kind::Window);
    }
    return true;
}

// Turns one back-end event into the message the window under it receives. False: the event
// is dropped (the window has gone, or it is disabled under a modal dialog).
bool InputToMessage(const Input &in, MSG &m, bool commit)
{
    Window *top = Get<Window>((HWND)in.hwnd, Kind::Window);
    if (!top || top->destroying)
        return false;
    m = MSG{};
    m.time = Now();
    POINT screen{in.x, in.y};
    ClientToScreen(top->Handle(), &screen);
    m.pt = screen;
    if (in.kind == WM_MOUSEWHEEL) {
        // To the focus window when it lies in this top-level window, as key messages go.
        if (top->style & WS_DISABLED)
            return false;
        Window *focus = Get<Window>((HWND)FocusHandle(), Kind::Window);
        Window *target = (focus && TopLevelOf(focus) == top) ? focus : top;
        m.hwnd = target->Handle();
        m.message = WM_MOUSEWHEEL;
        m.wParam = MAKEWPARAM(MouseKeys(), (WORD)(short)in.wheel);
        m.lParam = MAKELPARAM(screen.x, screen.y);
        return true;
    }
    bool mouse = in.kind >= WM_MOUSEFIRST && in.kind <= WM_MOUSELAST;
    if (mouse) {
        if (commit)
            g_mouse = screen;
        if (in.kind == WM_LBUTTONDOWN)
            UpdateKey(VK_LBUTTON, true);
        if (in.kind == WM_LBUTTONUP)
            UpdateKey(VK_LBUTTON, false);
        if (in.kind == WM_RBUTTONDOWN)
            UpdateKey(VK_RBUTTON, true);
        if (in.kind == WM_RBUTTONUP)
            UpdateKey(VK_RBUTTON, false);
        if (in.kind == WM_MBUTTONDOWN)
            UpdateKey(VK_MBUTTON, true);
        if (in.kind == WM_MBUTTONUP)
            UpdateKey(VK_MBUTTON, false);
        Window *target;
        POINT pt;
        bool inClient = true;
        Window *cap = Get<Window>((HWND)CaptureHandle(), Kind::Window);
        if (cap) {
            target = cap;
            pt = screen;
            ScreenToClient(cap->Handle(), &pt);
        } else {
            if (top->style & WS_DISABLED)
                return false;
            target = WindowAtPoint(top, in.x, in.y, &inClient, &pt);
            if (!target)
                return false;
        }
        m.hwnd = target->Handle();
        if (!inClient) {
            // Scroll bars answer presses on their own; the rest of a frame does nothing here.
            UINT sm;
            WPARAM swp;
            if ((in.kind == WM_LBUTTONDOWN || in.kind == WM_LBUTTONDBLCLK) &&
                ScrollBarClick(target, pt, &sm, &swp)) {
                m.message = sm;
                m.wParam = swp;
                m.lParam = 0;
                return true;
            }
            return false;
        }
        UINT kind = in.kind;
        if (kind == WM_LBUTTONDOWN || kind == WM_RBUTTONDOWN || kind == WM_MBUTTONDOWN) {
            bool dbl = (target->cls->style & CS_DBLCLKS) && target->lastClickMsg == kind &&
                       m.time - target->lastClickTime <= GetDoubleClickTime() &&
                       std::abs(pt.x - target->lastClickPos.x) <= 2 &&
                       std::abs(pt.y - target->lastClickPos.y) <= 2;
            if (dbl)
                kind += 2;
            if (commit) {
                if (dbl) {
                    target->lastClickMsg = 0;
                } else {
                    target->lastClickMsg = kind;
                    target->lastClickTime = m.time;
                    target->lastClickPos = pt;
                }
                Window *t2 = TopLevelOf(target);
                if (t2 && t2->handle != ActiveWindowHandle())
                    SetActiveWindow(t2->Handle());
                if (!dbl && !NotifyParentsOfPress(target, kind))
                    return false;
            }
        }
        m.message = kind;
        m.wParam = MouseKeys();
        m.lParam = MAKELPARAM(pt.x, pt.y);
        return true;
    }
    // Keys go to the focus window when it lies in this top-level window.
    if (top->style & WS_DISABLED)
        return false;
    Window *focus = Get<Window>((HWND)FocusHandle(), Kind::Window);
    Window *target = (focus && TopLevelOf(focus) == top) ? focus : top;
    bool prevDown = (g_keys[in.vk & 0xFF] & 0x80) != 0;
    UpdateKey(in.vk, in.down);
    bool alt = (g_keys[VK_MENU] & 0x80) != 0;
    bool sys = (alt && in.vk != VK_MENU) || in.vk == VK_F10 || (in.vk == VK_MENU);
    m.hwnd = target->Handle();
    if (sys && !(g_keys[VK_CONTROL] & 0x80))
        m.message = in.down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    else
        m.message = in.down ? WM_KEYDOWN : WM_KEYUP;
    m.wParam = (WPARAM)in.vk;
    DWORD lp = 1 | ((DWORD)ScanCode(in.vk) << 16);
    if (Extended(in.vk))
        lp |= 1u << 24;
    if (alt)
        lp |= 1u << 29;
    if (prevDown || !in.down)
        lp |= 1u << 30;
    if (!in.down)
        lp |= 1u << 31;
    m.lParam = (LPARAM)lp;
    return true;
}

// The window, in tree order (parents before children), that waits for painting.
Window *PaintWindow(Window *w, HWND filter)
{
    if (!(w->style & WS_VISIBLE) || w->destroying)
        return nullptr;
    if (!w->update.Empty() && (!filter || w->Handle() == filter || IsChild(filter, w->Handle())))
        return w;
    for (Window *c : w->children)
        if (Window *p = PaintWindow(c, filter))
            return p;
    return nullptr;
}

void DrawDirtyNonClient(Window *w)
{
    if (!(w->style & WS_VISIBLE))
        return;
    if (w->ncDirty && w->IsChild())
        DrawNonClient(w);
    for (Window *c : w->children)
        DrawDirtyNonClient(c);
}

// One look at the queue: fills msg and returns true when something is there. A timer message
// is made only when nothing else waits, the back end's pending events included: a program
// whose timer handler is slower than the period still gets its input and paint messages.
bool Fetch(MSG *msg, HWND filter, UINT lo, UINT hi, bool remove, bool poll = true)
{
    {
        std::lock_guard<std::mutex> lock(g_postLock);
        for (auto it = g_posted.begin(); it != g_posted.end(); ++it) {
            if (it->hwnd && !HandleAlive((uintptr_t)it->hwnd, Kind::Window)) {
                it = g_posted.erase(it);
                if (it == g_posted.end())
                    break;
                --it;
                continue;
            }
            if (!Matches(*it, filter, lo, hi))
                continue;
            *msg = *it;
            if (remove)
                g_posted.erase(it);
            return true;
        }
    }
    while (!g_input.empty()) {
        MSG m;
        Input in = g_input.front();
        if (!remove) {
            // Peeking at input without taking it: show what it would be, keep it queued.
            uint8_t saved[256];
            memcpy(saved, g_keys, sizeof saved);
            bool ok = InputToMessage(in, m, false);
            memcpy(g_keys, saved, sizeof saved);
            if (!ok) {
                g_input.pop_front();
                continue;
            }
            if (!Matches(m, filter, lo, hi))
                break;
            *msg = m;
            return true;
        }
        if (!InputToMessage(in, m, true)) {
            g_input.pop_front();
            continue;
        }
        if (!Matches(m, filter, lo, hi))
            break;
        g_input.pop_front();
        *msg = m;
        return true;
    }
    {
        std::lock_guard<std::mutex> lock(g_postLock);
        if (g_quit && (filter == nullptr || filter == (HWND)-1)) {
            *msg = MSG{nullptr, WM_QUIT, (WPARAM)g_quitCode, 0, Now(), g_mouse};
            if (remove)
                g_quit = false;
            return true;
        }
    }
    if (lo == 0 && hi == 0 ? true : (WM_PAINT >= lo && WM_PAINT <= hi)) {
        for (Window *t : TopLevels()) {
            DrawDirtyNonClient(t);
            if (Window *p = PaintWindow(t, filter)) {
                *msg = MSG{p->Handle(), WM_PAINT, 0, 0, Now(), g_mouse};
                return true;
            }
        }
    }
    if (lo == 0 && hi == 0 ? true : (WM_TIMER >= lo && WM_TIMER <= hi)) {
        DWORD now = Now();
        Timer *best = nullptr;
        for (Timer &t : g_timers) {
            if (!Due(now, t.due))
                continue;
            MSG probe{(HWND)t.hwnd, WM_TIMER, 0, 0, 0, {0, 0}};
            if (!Matches(probe, filter, lo, hi))
                continue;
            if (!best || (int32_t)(t.due - best->due) < 0 || (t.due == best->due && t.order < best->order))
                best = &t;
        }
        if (best && poll && Host().Poll())
            return Fetch(msg, filter, lo, hi, remove, false);
        if (best) {
            *msg = MSG{(HWND)best->hwnd, WM_TIMER, (WPARAM)best->id, (LPARAM)best->proc, now, g_mouse};
            // Expirations that were missed come as one message.
            if (remove)
                best->due = now + best->elapse;
            return true;
        }
    }
    return false;
}

bool NextTimer(DWORD *due)
{
    bool have = false;
    for (Timer &t : g_timers)
        if (!have || (int32_t)(t.due - *due) < 0) {
            *due = t.due;
            have = true;
        }
    return have;
}

} // namespace

DWORD Now()
{
    return Host().Now();
}

void PostInput(const Input &in)
{
    g_input.push_back(in);
}

void SetKeyDown(int vk, bool down)
{
    UpdateKey(vk, down);
}
bool KeyDown(int vk)
{
    return (g_keys[vk & 0xFF] & 0x80) != 0;
}

bool QueueIdle()
{
    MSG m;
    return !Fetch(&m, nullptr, 0, 0, false);
}

void KillWindowTimers(uintptr_t hwnd)
{
    g_timers.erase(
        std::remove_if(g_timers.begin(), g_timers.end(), [&](const Timer &t) { return t.hwnd == hwnd; }),
        g_timers.end());
}

LRESULT Send(Window *w, UINT msg, WPARAM wp, LPARAM lp)
{
    if (!w || !w->proc)
        return 0;
    // A runaway chain of sends ends here instead of in a stack overflow.
    if (g_sendDepth > 2000) {
        SetLastError(ERROR_STACK_OVERFLOW);
        return 0;
    }
    g_sendDepth++;
    g_callDepth++;
    LRESULT r = w->proc(w->Handle(), msg, wp, lp);
    g_callDepth--;
    g_sendDepth--;
    return r;
}

LRESULT SendH(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    Window *w = Get<Window>(hwnd, Kind::Window);
    return w ? Send(w, msg, wp, lp) : 0;
}

void PostToWindow(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    std::lock_guard<std::mutex> lock(g_postLock);
    g_posted.push_back(MSG{hwnd, msg, wp, lp, 0, {0, 0}});
}

void RunModalLoop(Window *dialog, bool *done)
{
    uintptr_t h = dialog->handle;
    MSG m;
    while (!*done && HandleAlive(h, Kind::Window)) {
        if (!GetMessageA(&m, nullptr, 0, 0)) {
            PostQuitMessage((int)m.wParam); // the outer loop sees the quit too
            break;
        }
        if (HandleAlive(h, Kind::Window) && IsDialogMessageA((HWND)h, &m))
            continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

} // namespace w32

using namespace w32;

// ---------------------------------------------------------------------------------------------

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT lo, UINT hi, UINT remove)
{
    if (!OnGuiThread() || !msg)
        return FALSE;
    if (hwnd && hwnd != (HWND)-1 && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    FlushDeadWindows();
    bool take = (remove & PM_REMOVE) != 0;
    if (!Fetch(msg, hwnd, lo, hi, take)) {
        Host().SurfaceChanged(nullptr);
        return FALSE;
    }
    if (take) {
        CountMessage();
        g_msgTime = msg->time;
        g_msgPos = msg->pt;
    }
    return TRUE;
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT lo, UINT hi)
{
    if (!OnGuiThread() || !msg)
        return -1;
    if (hwnd && hwnd != (HWND)-1 && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    for (;;) {
        FlushDeadWindows();
        if (Fetch(msg, hwnd, lo, hi, true)) {
            CountMessage();
            g_msgTime = msg->time;
            g_msgPos = msg->pt;
            return msg->message != WM_QUIT;
        }
        DWORD due = 0;
        bool have = NextTimer(&due);
        Host().SurfaceChanged(nullptr); // show what was drawn before waiting
        if (!Host().Idle(have, due)) {
            // Nothing more will come: the run ends as if the program had been told to quit.
            std::lock_guard<std::mutex> lock(g_postLock);
            g_quit = true;
            g_quitCode = 0;
        }
    }
}

BOOL WaitMessage()
{
    if (!OnGuiThread())
        return FALSE;
    MSG m;
    while (!Fetch(&m, nullptr, 0, 0, false)) {
        DWORD due = 0;
        bool have = NextTimer(&due);
        Host().SurfaceChanged(nullptr);
        if (!Host().Idle(have, due)) {
            std::lock_guard<std::mutex> lock(g_postLock);
            g_quit = true;
        }
    }
    return TRUE;
}

static int CharOfKey(int vk)
{
    bool shift = KeyDown(VK_SHIFT), ctrl = KeyDown(VK_CONTROL);
    bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
    if (vk >= 'A' && vk <= 'Z') {
        if (ctrl)
            return vk - 'A' + 1;
        return (shift != caps) ? vk : vk + 32;
    }
    if (ctrl)
        return vk == VK_RETURN ? 10 : vk == VK_BACK ? 0x7F : 0;
    if (vk >= '0' && vk <= '9')
        return shift ? ")!@#$%^&*("[vk - '0'] : vk;
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return '0' + vk - VK_NUMPAD0;
    switch (vk) {
    case VK_SPACE:
        return ' ';
    case VK_RETURN:
        return '\r';
    case VK_BACK:
        return 8;
    case VK_TAB:
        return 9;
    case VK_ESCAPE:
        return 27;
    case VK_MULTIPLY:
        return '*';
    case VK_ADD:
        return '+';
    case VK_SUBTRACT:
        return '-';
    case VK_DECIMAL:
        return '.';
    case VK_DIVIDE:
        return '/';
    case VK_OEM_1:
        return shift ? ':' : ';';
    case VK_OEM_PLUS:
        return shift ? '+' : '=';
    case VK_OEM_COMMA:
        return shift ? '<' : ',';
    case VK_OEM_MINUS:
        return shift ? '_' : '-';
    case VK_OEM_PERIOD:
        return shift ? '>' : '.';
    case VK_OEM_2:
        return shift ? '?' : '/';
    case VK_OEM_3:
        return shift ? '~' : '`';
    case VK_OEM_4:
        return shift ? '{' : '[';
    case VK_OEM_5:
        return shift ? '|' : '\\';
    case VK_OEM_6:
        return shift ? '}' : ']';
    case VK_OEM_7:
        return shift ? '"' : '\'';
    }
    return 0;
}

BOOL TranslateMessage(const MSG *msg)
{
    if (!OnGuiThread() || !msg)
        return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return FALSE;
    int c = CharOfKey((int)msg->wParam);
    if (!c)
        return FALSE;
    // The character comes next, before anything posted later.
    std::lock_guard<std::mutex> lock(g_postLock);
    g_posted.push_front(MSG{msg->hwnd, msg->message == WM_KEYDOWN ? (UINT)WM_CHAR : (UINT)WM_SYSCHAR,
                            (WPARAM)c, msg->lParam, msg->time, msg->pt});
    return TRUE;
}

LRESULT DispatchMessageA(const MSG *msg)
{
    if (!OnGuiThread() || !msg)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only a timer procedure this layer handed out is called.
        for (const Timer &t : g_timers)
            if (t.hwnd == (uintptr_t)msg->hwnd && t.id == msg->wParam && (LPARAM)t.proc == msg->lParam) {
                g_callDepth++;
                t.proc(msg->hwnd, WM_TIMER, msg->wParam, Now());
                g_callDepth--;
                return 0;
            }
        return 0;
    }
    if (!msg->hwnd)
        return 0;
    Window *w = GetWindowObj(msg->hwnd);
    if (!w)
        return 0;
    return Send(w, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int code)
{
    std::lock_guard<std::mutex> lock(g_postLock);
    g_quit = true;
    g_quitCode = code;
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wp, LPARAM lp)
{
    if (hwnd && !HandleAlive((uintptr_t)hwnd, Kind::Window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> lock(g_postLock);
        g_posted.push_back(MSG{hwnd, message, wp, lp, 0, {0, 0}});
    }
    if (!OnGuiThread())
        if (Backend *b = HostIfReady())
            b->Wake();
    return TRUE;
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wp, LPARAM lp)
{
    // Another thread's send would run the window procedure outside the GUI thread: refused.
    if (!OnGuiThread())
        return 0;
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return 0;
    return Send(w, message, wp, lp);
}

BOOL InSendMessage()
{
    return FALSE;
}
DWORD GetMessageTime()
{
    return g_msgTime;
}
DWORD GetMessagePos()
{
    return (DWORD)MAKELONG(g_msgPos.x, g_msgPos.y);
}
BOOL GetCursorPos(LPPOINT p)
{
    if (!p)
        return FALSE;
    *p = g_mouse;
    return TRUE;
}

SHORT GetKeyState(int vk)
{
    uint8_t k = g_keys[vk & 0xFF];
    return (SHORT)(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}
SHORT GetAsyncKeyState(int vk)
{
    return (SHORT)((g_keys[vk & 0xFF] & 0x80) ? 0x8000 : 0);
}

// ---------------------------------------------------------------------------------------------
// Timers

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    if (!OnGuiThread())
        return 0;
    if (hwnd && !GetWindowObj(hwnd))
        return 0;
    elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    if (!hwnd) {
        // Timers without a window get identifiers of their own.
        for (;;) {
            UINT_PTR n = ++g_nextThreadTimer;
            bool used = false;
            for (const Timer &t : g_timers)
                if (!t.hwnd && t.id == n)
                    used = true;
            if (!used) {
                id = n;
                break;
            }
        }
    }
    DWORD due = Now() + elapse;
    for (Timer &t : g_timers)
        if (t.hwnd == (uintptr_t)hwnd && t.id == id) {
            t.elapse = elapse;
            t.due = due;
            t.proc = proc;
            return hwnd ? (id ? id : 1) : id;
        }
    g_timers.push_back(Timer{(uintptr_t)hwnd, id, elapse, due, proc, g_timerOrder++});
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    if (!OnGuiThread())
        return FALSE;
    for (auto it = g_timers.begin(); it != g_timers.end(); ++it)
        if (it->hwnd == (uintptr_t)hwnd && it->id == id) {
            g_timers.erase(it);
            // A WM_TIMER of this timer that was posted already is not taken back: timers are
            // generated at fetch time, so none is pending.
            return TRUE;
        }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

DWORD GetTickCount()
{
    return Now();
}
void Sleep(DWORD ms)
{
    Host().Sleep(ms);
}

HMODULE GetModuleHandleA(LPCSTR name)
{
    static int instance;
    if (name)
        return nullptr;
    return reinterpret_cast<HMODULE>(&instance);
}

// ---------------------------------------------------------------------------------------------
// The default window procedure

LRESULT CALLBACK DefWindowProcA(HWND hwnd, UINT message, WPARAM wp, LPARAM lp)
{
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case WM_NCCREATE: {
        auto *cs = (CREATESTRUCTA *)lp;
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            w->text = cs->lpszName;
        return TRUE;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        if ((wp & 0xFFF0) == SC_CLOSE) {
            if (!(w->cls->style & CS_NOCLOSE))
                Send(w, WM_CLOSE, 0, 0);
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (BeginPaint(hwnd, &ps))
            EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH b = w->cls->background;
        if (!b)
            return 0;
        if ((ULONG_PTR)b <= 31)
            b = GetSysColorBrush((int)(ULONG_PTR)b - 1);
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect((HDC)wp, &r, b);
        return 1;
    }
    case WM_SETTEXT: {
        const char *t = (const char *)lp;
        w->text = t ? t : "";
        w->ncDirty = true;
        if (!w->IsChild())
            Host().TopLevelChanged(w);
        return TRUE;
    }
    case WM_GETTEXT: {
        if (!lp || wp == 0)
            return 0;
        size_t n = std::min(w->text.size(), (size_t)wp - 1);
        memcpy((char *)lp, w->text.data(), n);
        ((char *)lp)[n] = 0;
        return (LRESULT)n;
    }
    case WM_GETTEXTLENGTH:
        return (LRESULT)w->text.size();
    case WM_WINDOWPOSCHANGED: {
        auto *pos = (WINDOWPOS *)lp;
        if (!pos)
            return 0;
        RECT c = ClientRectOf(w);
        if (!(pos->flags & SWP_NOCLIENTSIZE))
            Send(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right - c.left, c.bottom - c.top));
        if (!(pos->flags & SWP_NOCLIENTMOVE) && HandleAlive((uintptr_t)hwnd, Kind::Window))
            Send(w, WM_MOVE, 0, MAKELPARAM(w->rect.left + c.left, w->rect.top + c.top));
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE) {
            HWND f = GetFocus();
            if (!f || (f != hwnd && !IsChild(hwnd, f)))
                SetFocus(hwnd);
        }
        return 0;
    case WM_MOUSEACTIVATE:
        return 1;
    case WM_WINDOWPOSCHANGING: {
        // A new size stays within the window's tracking sizes.
        auto *pos = (WINDOWPOS *)lp;
        if (pos && !(pos->flags & SWP_NOSIZE) && KeepsTrackingSizes(w)) {
            MINMAXINFO mm = TrackingSizes(w);
            pos->cx = std::clamp<int>(pos->cx, mm.ptMinTrackSize.x, mm.ptMaxTrackSize.x);
            pos->cy = std::clamp<int>(pos->cy, mm.ptMinTrackSize.y, mm.ptMaxTrackSize.y);
        }
        return 0;
    }
    case WM_GETMINMAXINFO:
    case WM_SHOWWINDOW:
        return 0;
    case WM_MOUSEWHEEL:
        // Unhandled, the turn goes to the parent.
        if (w->IsChild() && w->parent)
            return SendMessageA(w->parent->Handle(), WM_MOUSEWHEEL, wp, lp);
        return 0;
    case WM_SYSKEYDOWN:
        if (wp == VK_F4 && KeyDown(VK_MENU))
            PostMessageA(TopLevelOf(w)->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    }
    return 0;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wp, LPARAM lp)
{
    if (!proc)
        return 0;
    g_callDepth++;
    LRESULT r = proc(hwnd, message, wp, lp);
    g_callDepth--;
    return r;
}

HACCEL LoadAcceleratorsA(HINSTANCE, LPCSTR)
{
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}
