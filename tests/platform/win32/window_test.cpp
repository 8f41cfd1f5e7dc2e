// The window manager: message order, sent and posted messages, geometry, longs, handles.
#include <thread>

#include "testwin.h"

TEST(Window, CreationAndDestructionMessagesComeInWindowsOrder)
{
    RegisterLogClass("order");
    HWND top = MakeTop("order");
    ASSERT_TRUE(top);
    HWND child =
        CreateWindowExA(0, "order", "", WS_CHILD | WS_VISIBLE, 5, 5, 50, 40, top, (HMENU)7, nullptr, nullptr);
    ASSERT_TRUE(child);
    const std::vector<UINT> life = {WM_GETMINMAXINFO, WM_NCCREATE,     WM_CREATE,  WM_SIZE,
                                    WM_MOVE,          WM_PARENTNOTIFY, WM_DESTROY, WM_NCDESTROY};
    EXPECT_EQ(Messages(life, top), (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_CREATE, WM_SIZE,
                                                      WM_MOVE, WM_PARENTNOTIFY}));
    EXPECT_EQ(Messages(life, child), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
    Log().clear();
    ASSERT_TRUE(DestroyWindow(top));
    // WM_DESTROY parent first, then children; WM_NCDESTROY children first.
    std::vector<std::pair<HWND, UINT>> seen;
    for (const Logged &l : Log())
        if (l.msg == WM_DESTROY || l.msg == WM_NCDESTROY)
            seen.push_back({l.hwnd, l.msg});
    std::vector<std::pair<HWND, UINT>> want = {
        {top, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
    EXPECT_EQ(seen, want);
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
}

TEST(Window, CreateFailsWhenCreateAnswersMinusOne)
{
    RegisterLogClass("refuse");
    Log().clear();
    Hook() = [](HWND, UINT m, WPARAM, LPARAM, LRESULT *r) {
        if (m != WM_CREATE)
            return false;
        *r = -1;
        return true;
    };
    EXPECT_EQ(MakeTop("refuse"), nullptr);
    // The half-made window is destroyed without hearing WM_DESTROY.
    EXPECT_EQ(Count(WM_DESTROY), 0);
    EXPECT_EQ(Count(WM_NCDESTROY), 1);
    Hook() = nullptr;
    // A child needs a live parent.
    EXPECT_EQ(CreateWindowExA(0, "refuse", "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
}

TEST(Window, UnknownClassFails)
{
    EXPECT_EQ(MakeTop("no such class"), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_CANNOT_FIND_WND_CLASS);
}

TEST(Window, SentMessagesRunAtOncePostedOnesWhenDispatchedInOrder)
{
    RegisterLogClass("sp");
    HWND w = MakeTop("sp");
    Hook() = [](HWND, UINT m, WPARAM wp, LPARAM, LRESULT *r) {
        if (m != WM_USER)
            return false;
        *r = (LRESULT)wp * 2;
        return true;
    };
    Log().clear();
    EXPECT_EQ(SendMessageA(w, WM_USER, 21, 0), 42);
    EXPECT_EQ(Count(WM_USER), 1);
    ASSERT_TRUE(PostMessageA(w, WM_USER + 1, 1, 0));
    ASSERT_TRUE(PostMessageA(w, WM_USER + 1, 2, 0));
    EXPECT_EQ(Count(WM_USER + 1), 0);
    PostQuitMessage(5);
    Log().clear();
    MSG m;
    std::vector<WPARAM> order;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        if (m.message == WM_USER + 1)
            order.push_back(m.wParam);
        DispatchMessageA(&m);
    }
    EXPECT_EQ(m.message, (UINT)WM_QUIT);
    EXPECT_EQ(m.wParam, 5u); // the quit comes after the posted messages
    EXPECT_EQ(order, (std::vector<WPARAM>{1, 2}));
    EXPECT_EQ(Count(WM_USER + 1), 2);
    // Messages posted to a window that is gone are dropped.
    PostMessageA(w, WM_USER + 2, 0, 0);
    DestroyWindow(w);
    Log().clear();
    Pump();
    EXPECT_EQ(Count(WM_USER + 2), 0);
    EXPECT_FALSE(PostMessageA(w, WM_USER, 0, 0));
    EXPECT_EQ(SendMessageA(w, WM_USER, 1, 0), 0);
}

TEST(Window, PostFromAnotherThreadArrivesAndSendIsRefused)
{
    RegisterLogClass("threads");
    HWND w = MakeTop("threads");
    LRESULT sent = -1;
    std::thread t([&] {
        for (int i = 0; i < 100; i++)
            PostMessageA(w, WM_USER, (WPARAM)i, 0);
        sent = SendMessageA(w, WM_USER + 1, 0, 0);
    });
    t.join();
    EXPECT_EQ(sent, 0);
    Log().clear();
    Pump();
    EXPECT_EQ(Count(WM_USER), 100);
    EXPECT_EQ(Count(WM_USER + 1), 0);
}

TEST(Window, PosChangingHandlerDecidesTheSizeAndSizeReportsTheClientArea)
{
    RegisterLogClass("pos");
    HWND w = MakeTop("pos", 300, 200);
    Hook() = [](HWND, UINT m, WPARAM, LPARAM lp, LRESULT *) {
        if (m == WM_WINDOWPOSCHANGING) {
            auto *p = (WINDOWPOS *)lp;
            p->cx = (p->cx + 3) / 4 * 4;
        }
        return false;
    };
    Log().clear();
    ASSERT_TRUE(SetWindowPos(w, nullptr, 0, 0, 401, 250, SWP_NOMOVE | SWP_NOZORDER));
    RECT r, c;
    GetWindowRect(w, &r);
    GetClientRect(w, &c);
    EXPECT_EQ(r.right - r.left, 404);
    RECT probe{0, 0, 0, 0};
    AdjustWindowRect(&probe, WS_OVERLAPPEDWINDOW, FALSE);
    EXPECT_EQ(c.right, 404 - (probe.right - probe.left));
    LPARAM last = 0;
    for (const Logged &l : Log())
        if (l.msg == WM_SIZE)
            last = l.lp;
    EXPECT_EQ(LOWORD(last), c.right);
    EXPECT_EQ(HIWORD(last), c.bottom);
    // Showing a top-level window the first time reports its size again.
    Log().clear();
    ShowWindow(w, SW_SHOW);
    EXPECT_EQ(Messages({WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE}, w),
              (std::vector<UINT>{WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE}));
    Log().clear();
    ShowWindow(w, SW_HIDE);
    ShowWindow(w, SW_SHOW);
    EXPECT_EQ(Count(WM_SIZE, w), 0);
}

// Sizes stay within the tracking sizes, as on Windows: the defaults (the screen and a frame),
// what the window answers to WM_GETMINMAXINFO, and never beyond what a surface can be.
TEST(Window, SizesStayWithinTheTrackingSizes)
{
    RegisterLogClass("track");
    const LONG maxX = GetSystemMetrics(SM_CXMAXTRACK), maxY = GetSystemMetrics(SM_CYMAXTRACK);
    EXPECT_EQ(maxX, 1292);
    EXPECT_EQ(maxY, 1036);
    POINT answer{0, 0}; // the window's own maximum, none when 0
    Hook() = [&](HWND, UINT m, WPARAM, LPARAM lp, LRESULT *) {
        if (m == WM_GETMINMAXINFO && answer.x)
            ((MINMAXINFO *)lp)->ptMaxTrackSize = answer;
        return false;
    };
    const struct {
        POINT answer;
        int cx, cy;
        LONG width, height;
    } cases[] = {
        {{0, 0}, 100000, 100000, maxX, maxY},
        {{0, 0}, 40000, 300, maxX, 300},
        {{0, 0}, 10, 5, 112, 27}, // the smallest tracking size
        {{640, 480}, 800, 600, 640, 480},
        {{100000, 100000}, 100000, 100000, 8192, 8192},
    };
    for (const auto &c : cases) {
        answer = c.answer;
        HWND w = CreateWindowExA(0, "track", "t", WS_OVERLAPPEDWINDOW, 0, 0, c.cx, c.cy, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(w, nullptr);
        RECT r;
        GetWindowRect(w, &r);
        EXPECT_LE(r.right - r.left, c.width < 112 ? 112 : c.width) << c.cx;
        ASSERT_TRUE(SetWindowPos(w, nullptr, 0, 0, 200, 200, SWP_NOMOVE | SWP_NOZORDER));
        ASSERT_TRUE(SetWindowPos(w, nullptr, 0, 0, c.cx, c.cy, SWP_NOMOVE | SWP_NOZORDER));
        GetWindowRect(w, &r);
        EXPECT_EQ(r.right - r.left, c.width) << c.cx << " x " << c.cy;
        EXPECT_EQ(r.bottom - r.top, c.height) << c.cx << " x " << c.cy;
        DestroyWindow(w);
    }
    Hook() = nullptr;
}

TEST(Window, ScrollBarStylesTakeRoomFromTheClientArea)
{
    RegisterLogClass("scroll");
    HWND top = MakeTop("scroll", 300, 200);
    HWND plain = CreateWindowExA(0, "scroll", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 80, top, nullptr, nullptr,
                                 nullptr);
    HWND vs = CreateWindowExA(0, "scroll", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 100, 80, top,
                              nullptr, nullptr, nullptr);
    RECT a, b;
    GetClientRect(plain, &a);
    GetClientRect(vs, &b);
    EXPECT_EQ(a.right, 100);
    EXPECT_EQ(b.right, 100 - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(GetScrollPos(vs, SB_VERT), 0);
    ASSERT_TRUE(SetScrollRange(vs, SB_VERT, 10, 20, TRUE));
    EXPECT_EQ(SetScrollPos(vs, SB_VERT, 50, TRUE), 10); // clamped into the range
    EXPECT_EQ(GetScrollPos(vs, SB_VERT), 20);
    int lo, hi;
    ASSERT_TRUE(GetScrollRange(vs, SB_VERT, &lo, &hi));
    EXPECT_EQ(lo, 10);
    EXPECT_EQ(hi, 20);
    // An empty range hides the bar and gives the room back.
    SetScrollRange(vs, SB_VERT, 0, 0, TRUE);
    GetClientRect(vs, &b);
    EXPECT_EQ(b.right, 100);
}

TEST(Window, ScrollBarArrowClickScrollsALine)
{
    RegisterLogClass("arrow");
    HWND top = MakeTop("arrow", 300, 200);
    HWND vs = CreateWindowExA(0, "arrow", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 100, 80, top,
                              nullptr, nullptr, nullptr);
    ASSERT_TRUE(SetScrollRange(vs, SB_VERT, 10, 20, TRUE));
    // A press on the bar's lower arrow scrolls a line down; the bar is the window's, not the parent's.
    ShowWindow(top, SW_SHOW);
    Log().clear();
    RECT wr;
    GetWindowRect(vs, &wr);
    POINT arrow{wr.right - 4, wr.bottom - 4};
    ScreenToClient(top, &arrow);
    win32sub::SetScript("click " + std::to_string(arrow.x) + " " + std::to_string(arrow.y));
    RunLoop();
    ASSERT_EQ(Count(WM_VSCROLL, vs), 1);
    for (const Logged &l : Log())
        if (l.msg == WM_VSCROLL) {
            EXPECT_EQ(LOWORD(l.wp), SB_LINEDOWN);
        }
    EXPECT_EQ(Count(WM_LBUTTONDOWN), 0);
}

TEST(Window, LongsAndExtraBytesHoldPointersAndBadIndicesFail)
{
    RegisterLogClass("longs", 0, 4);
    HWND w = MakeTop("longs");
    int object;
    EXPECT_EQ(SetWindowLongPtrA(w, 0, (LONG_PTR)&object), 0);
    EXPECT_EQ(GetWindowLongPtrA(w, 0), (LONG_PTR)&object);
    SetLastError(0);
    EXPECT_EQ(GetWindowLongA(w, 64), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_INDEX);
    EXPECT_EQ((DWORD)GetWindowLongA(w, GWL_STYLE) & WS_CAPTION, (DWORD)WS_CAPTION);
    SetWindowLongPtrA(w, GWLP_USERDATA, 99);
    EXPECT_EQ(GetWindowLongPtrA(w, GWLP_USERDATA), 99);
    EXPECT_EQ(GetClassLongA(w, GCL_CBWNDEXTRA), 4u);
}

TEST(Window, StaleAndForeignHandlesFail)
{
    RegisterLogClass("stale");
    HWND w = MakeTop("stale");
    HDC dc = GetDC(w);
    ASSERT_TRUE(dc);
    ReleaseDC(w, dc);
    DestroyWindow(w);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(ShowWindow(w, SW_SHOW));
    EXPECT_EQ(GetDC(w), nullptr);
    EXPECT_FALSE(DestroyWindow(w));
    // The released DC is gone; a pen is not a window; made-up values are nothing.
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    EXPECT_FALSE(IsWindow((HWND)pen));
    EXPECT_FALSE(IsWindow((HWND)(uintptr_t)0xDEADBEEF));
    EXPECT_EQ(GetDC((HWND)(uintptr_t)0x12345678), nullptr);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen));
    // A window that destroys itself in its own handler: the calls it makes afterwards fail.
    HWND self = MakeTop("stale");
    LRESULT after = 1;
    Hook() = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT *r) {
        if (m != WM_USER)
            return false;
        DestroyWindow(h);
        after = DefWindowProcA(h, WM_SETTEXT, 0, (LPARAM) "x") + SendMessageA(h, WM_GETTEXTLENGTH, 0, 0);
        *r = 0;
        return true;
    };
    SendMessageA(self, WM_USER, 0, 0);
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(IsWindow(self));
}

TEST(Window, StaleHandleErrorIsInvalidWindowHandle)
{
    RegisterLogClass("dead");
    HWND w = MakeTop("dead");
    DestroyWindow(w);
    SetLastError(0);
    EXPECT_FALSE(DestroyWindow(w));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
}

TEST(Window, KeyStateFollowsTheMessagesTakenFromTheQueue)
{
    RegisterLogClass("keys");
    HWND w = MakeTop("keys");
    ShowWindow(w, SW_SHOW);
    std::vector<std::pair<UINT, bool>> seen;
    Hook() = [&](HWND, UINT m, WPARAM wp, LPARAM, LRESULT *) {
        if (m == WM_KEYDOWN || m == WM_KEYUP)
            seen.push_back({m, GetKeyState((int)wp) < 0});
        if (m == WM_CHAR)
            seen.push_back({m, GetKeyState(VK_SHIFT) < 0});
        return false;
    };
    win32sub::SetScript("keydown shift; key x; keyup shift");
    RunLoop();
    std::vector<std::pair<UINT, bool>> want = {
        {WM_KEYDOWN, true}, {WM_KEYDOWN, true}, {WM_CHAR, true}, {WM_KEYUP, false}, {WM_KEYUP, false}};
    EXPECT_EQ(seen, want);
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 1, 1); // pressed once: toggled
}

TEST(Window, OwnDeviceContextLivesAsLongAsItsWindow)
{
    RegisterLogClass("owndc", CS_OWNDC);
    HWND w = MakeTop("owndc");
    HDC a = GetDC(w), b = GetDC(w);
    EXPECT_EQ(a, b);
    EXPECT_EQ(ReleaseDC(w, a), 1);
    SetTextColor(a, RGB(1, 2, 3));
    EXPECT_EQ(GetTextColor(GetDC(w)), RGB(1, 2, 3)); // the same context, settings kept
    RegisterLogClass("common");
    HWND v = MakeTop("common");
    HDC c = GetDC(v), d = GetDC(v);
    EXPECT_NE(c, d);
    ReleaseDC(v, c);
    ReleaseDC(v, d);
    DestroyWindow(w);
}

TEST(Window, OwnDeviceContextGoesWithItsWindow)
{
    RegisterLogClass("owndc2", CS_OWNDC);
    HWND w = MakeTop("owndc2");
    HDC a = GetDC(w);
    ReleaseDC(w, a);
    DestroyWindow(w);
    EXPECT_EQ(GetTextColor(a), CLR_INVALID);
}

TEST(Window, CloseBoxGoesThroughCloseAndDefaultDestroys)
{
    RegisterLogClass("close");
    HWND w = MakeTop("close");
    ShowWindow(w, SW_SHOW);
    bool refuse = true;
    Hook() = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT *r) {
        if (m != WM_CLOSE || !refuse)
            return false;
        *r = 0;
        return true;
    };
    win32sub::SetScript("close");
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0)
        DispatchMessageA(&m);
    EXPECT_TRUE(IsWindow(w)); // the handler kept it
    refuse = false;
    win32sub::SetScript("close");
    while (GetMessageA(&m, nullptr, 0, 0) > 0)
        DispatchMessageA(&m);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(Count(WM_CLOSE), 2);
}

TEST(Window, ClicksReachTheWindowUnderThePointerInItsCoordinates)
{
    RegisterLogClass("mouse", CS_DBLCLKS);
    HWND top = MakeTop("mouse", 300, 200);
    HWND child = CreateWindowExA(0, "mouse", "", WS_CHILD | WS_VISIBLE, 20, 30, 100, 50, top, nullptr,
                                 nullptr, nullptr);
    ShowWindow(top, SW_SHOW);
    Log().clear();
    win32sub::SetScript("click 25 40; click 200 150; dblclick 21 31; key a; key shift+b");
    RunLoop();
    std::vector<Logged> downs;
    for (const Logged &l : Log())
        if (l.msg == WM_LBUTTONDOWN || l.msg == WM_LBUTTONDBLCLK)
            downs.push_back(l);
    ASSERT_EQ(downs.size(), 4u);
    EXPECT_EQ(downs[0].hwnd, child);
    EXPECT_EQ(LOWORD(downs[0].lp), 5);
    EXPECT_EQ(HIWORD(downs[0].lp), 10);
    EXPECT_EQ(downs[0].wp & MK_LBUTTON, (WPARAM)MK_LBUTTON);
    EXPECT_EQ(downs[1].hwnd, top);
    EXPECT_EQ(downs[3].msg, (UINT)WM_LBUTTONDBLCLK);
    std::string chars;
    for (const Logged &l : Log())
        if (l.msg == WM_CHAR)
            chars += (char)l.wp;
    EXPECT_EQ(chars, "aB");
    EXPECT_EQ(win32sub::ScriptErrors(), 0);
}
