// GUIWINDOW: creation, the client window, and which handler each platform message reaches,
// with what arguments, in what order.
#include "tests/support/guitest.h"

namespace
{

using WINDOW = Recorder<GUIWINDOW>;

WINDOW *MakeWindow(CallLog *log, int *deleted = nullptr, uint32_t extraStyle = 0)
{
    auto *window = new WINDOW(log, deleted);
    window->AddWinStyle(extraStyle);
    window->Create("window", 20, 20, 300, 200, nullptr);
    return window;
}

} // namespace

TEST_F(GuiTest, CreateMakesTheWindowAndItsClientAndMovesScrollBarsToTheClient)
{
    CallLog log;
    auto *window = new WINDOW(&log);
    window->AddWinStyle(WS_VSCROLL);
    window->AddClassStyle(CS_OWNDC);
    window->SetClientAreaPos(0, 24); // as a toolbar made during creation would
    ASSERT_EQ(window->Create("window", 20, 20, 300, 200, nullptr), 1);
    HWND handle = window->GetHandle(), client = window->GetClient();
    ASSERT_TRUE(IsWindow(handle));
    ASSERT_TRUE(IsWindow(client));
    EXPECT_NE(client, handle);
    EXPECT_EQ(FindWindow(handle), window);
    EXPECT_EQ(GetParent(client), handle);
    char name[64];
    GetClassNameA(handle, name, sizeof name);
    EXPECT_STREQ(name, "GUIWINDOW");
    GetClassNameA(client, name, sizeof name);
    EXPECT_STREQ(name, "GUICLIENT");

    // The scroll bar and the own device context belong to the client window.
    EXPECT_EQ(GetWindowLongA(handle, GWL_STYLE) & WS_VSCROLL, 0);
    EXPECT_NE(GetWindowLongA(client, GWL_STYLE) & WS_VSCROLL, 0);
    EXPECT_EQ(window->GetClassStyle() & CS_OWNDC, 0u);
    EXPECT_NE(window->GetClientClassStyle() & CS_OWNDC, 0u);

    // The client window covers the client area below the offset.
    RECT area = ClientRect(handle), inner;
    GetWindowRect(client, &inner);
    POINT corner{0, 0};
    ClientToScreen(handle, &corner);
    EXPECT_EQ(inner.left - corner.x, 0);
    EXPECT_EQ(inner.top - corner.y, 24);
    EXPECT_EQ(inner.right - inner.left, area.right);
    EXPECT_EQ(inner.bottom - inner.top, area.bottom - 24);

    // OnCreate came first, while the window was being created.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "OnCreate");
    DestroyWindow(handle);
}

TEST_F(GuiTest, EachMessageReachesItsHandler)
{
    CallLog log;
    auto *window = MakeWindow(&log);
    HWND handle = window->GetHandle();
    const struct {
        UINT message;
        WPARAM first;
        LPARAM second;
        const char *call;
    } cases[] = {
        {WM_CHAR, 'a', 0, "OnKey 97"},
        // The whole command word, notification code included.
        {WM_COMMAND, MAKEWPARAM(101, 1), 0, "OnCommand 65637"},
        {WM_TIMER, 0, 0, "OnTimer"},
        {WM_HSCROLL, SB_LINEDOWN, MAKELPARAM(7, 9), "OnScroll 0 1 7"},
        {WM_VSCROLL, SB_THUMBTRACK, MAKELPARAM(300, 1), "OnScroll 1 5 300"},
        {WM_USER + 5, 0, 0, "UserProc 1029"},
        {WM_SIZE, 0, MAKELPARAM(123, 45), "OnSize 123 45"},
    };
    for (const auto &c : cases) {
        log.clear();
        SendMessageA(handle, c.message, c.first, c.second);
        EXPECT_EQ(log, CallLog{c.call}) << "message " << c.message;
    }
    // A size message fits the client window to the real client area, whatever it reports.
    RECT area = ClientRect(handle), inner = ClientRect(window->GetClient());
    EXPECT_EQ(inner.right, area.right);
    EXPECT_EQ(inner.bottom, area.bottom);
    DestroyWindow(handle);
}

#ifndef _WIN32
// Linux only: the close box, clicks and keys come from the headless back end's script.
TEST_F(GuiTest, CloseIsRefusedByANonzeroOnCloseAndOtherwiseDestroysTheWindow)
{
    CallLog log;
    int deleted = 0;
    auto *window = MakeWindow(&log, &deleted);
    HWND handle = window->GetHandle();
    window->answers["OnClose"] = -1;
    window->CloseWindow();
    EXPECT_TRUE(IsWindow(handle));
    EXPECT_EQ(window->Calls("OnClose").size(), 1u);
    EXPECT_TRUE(window->Calls("OnDestroy").empty());

    window->answers["OnClose"] = 0;
    window->ShowWindow(SW_SHOW);
    Pump();
    log.clear();
    RunScript("close");
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(log, (CallLog{"OnClose", "OnDestroy"}));
}
#endif

TEST_F(GuiTest, PaintingGivesOnPaintTheClientWindowsContext)
{
    CallLog log;
    auto *window = MakeWindow(&log);
    window->ShowWindow(SW_SHOW);
    Pump();
    window->paintWindows.clear();
    log.clear();
    InvalidateRect(window->GetClient(), nullptr, TRUE);
    window->InvalidateClient();
    window->UpdateWindow();
    UpdateWindow(window->GetClient());
    Pump();
    ASSERT_FALSE(window->paintWindows.empty());
    for (HWND painted : window->paintWindows)
        EXPECT_EQ(painted, window->GetClient());
    // Both windows were validated.
    RECT update;
    EXPECT_FALSE(GetUpdateRect(window->GetHandle(), &update, FALSE));
    EXPECT_FALSE(GetUpdateRect(window->GetClient(), &update, FALSE));
    DestroyWindow(window->GetHandle());
}

#ifndef _WIN32
// Linux only: the close box, clicks and keys come from the headless back end's script.
TEST_F(GuiTest, MouseInputArrivesOnlyThroughTheClientWindowInClientCoordinates)
{
    CallLog log;
    auto *window = new WINDOW(&log);
    window->SetClientAreaPos(0, 30);
    window->Create("mouse", 20, 20, 300, 200, nullptr);
    window->ShowWindow(SW_SHOW);
    Pump();
    log.clear();
    // The first click lands on the client window, the second on the strip above it.
    RunScript("click 40 50\nclick 40 10 right");
    EXPECT_EQ(window->Calls("OnMouse"), (CallLog{"OnMouse 513 1 40 20", "OnMouse 514 0 40 20"}));
    DestroyWindow(window->GetHandle());
}
#endif

TEST_F(GuiTest, OnPosChangingChangesTheSizeThePlatformApplies)
{
    CallLog log;
    auto *window = MakeWindow(&log);
    window->onPosChanging = [](WINPOSITION *p) { p->width = (p->width + 3) / 4 * 4; };
    SetWindowPos(window->GetHandle(), nullptr, 0, 0, 401, 250, SWP_NOMOVE | SWP_NOZORDER);
    RECT r;
    GetWindowRect(window->GetHandle(), &r);
    EXPECT_EQ(r.right - r.left, 404);
    EXPECT_EQ(r.bottom - r.top, 250);
    SetWindowPos(window->GetHandle(), nullptr, 0, 0, 400, 250, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(window->GetHandle(), &r);
    EXPECT_EQ(r.right - r.left, 400);
    DestroyWindow(window->GetHandle());
}

#ifndef _WIN32
// Linux only: the ticks come from the headless back end's virtual time.
TEST_F(GuiTest, TimerTicksUntilKilled)
{
    CallLog log;
    auto *window = MakeWindow(&log);
    window->ShowWindow(SW_SHOW);
    window->SetTimer(0);
    log.clear();
    RunScript("ticks 3");
    EXPECT_EQ(window->Calls("OnTimer").size(), 3u);
    window->KillTimer();
    log.clear();
    RunScript("wait 500");
    EXPECT_TRUE(window->Calls("OnTimer").empty());
    DestroyWindow(window->GetHandle());
}
#endif

TEST_F(GuiTest, ScrollBarsAndChildWindows)
{
    CallLog log;
    auto *window = MakeWindow(&log, nullptr, WS_VSCROLL);
    window->ShowWindow(SW_SHOW);
    window->SetScrollRange(SB_VERT, 5, 50);
    window->SetScrollPos(SB_VERT, 20);
    int low = 0, high = 0, position = 0;
    window->GetScrollRange(SB_VERT, &low, &high);
    window->GetScrollPos(SB_VERT, &position);
    EXPECT_EQ(low, 5);
    EXPECT_EQ(high, 50);
    EXPECT_EQ(position, 20);
    EXPECT_EQ(GetScrollPos(window->GetClient(), SB_VERT), 20) << "the bars are the client window's";

    CallLog childLog;
    auto *child = new Recorder<GUICHILD>(&childLog);
    EXPECT_EQ(window->AddChildWindow(nullptr, "none", 0, 0, 10, 10), 0);
    EXPECT_EQ(window->AddChildWindow(child, "child", 5, 6, 80, 60), 1);
    EXPECT_EQ(GetParent(child->GetHandle()), window->GetClient());
    EXPECT_EQ(child->GetParent(), window);
    EXPECT_TRUE(IsWindowVisible(child->GetHandle()));
    EXPECT_EQ(FindWindow(child->GetHandle()), child);
    EXPECT_EQ(childLog.front(), "OnCreate");
    DestroyWindow(window->GetHandle());
    EXPECT_EQ(FindWindow(child->GetHandle()), nullptr) << "children are discarded with their parent";
}

#ifndef _WIN32
// Linux only: the close box, clicks and keys come from the headless back end's script.
TEST_F(GuiTest, KeysArePolledByVirtualKeyCode)
{
    CallLog log;
    auto *window = MakeWindow(&log);
    window->ShowWindow(SW_SHOW);
    Pump();
    log.clear();
    win32sub::SetScript("keydown shift\nkeydown x");
    MSG message;
    int shiftSeen = -1, xSeen = -1;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
        if (message.message == WM_KEYDOWN && message.wParam == 'X') {
            shiftSeen = Input.IsKeyDown(VK_SHIFT);
            xSeen = Input.IsKeyDown('X');
        }
    }
    EXPECT_EQ(shiftSeen, 1);
    EXPECT_EQ(xSeen, 1);
    EXPECT_EQ(Input.IsKeyDown(VK_SPACE), 0);
    EXPECT_EQ(window->Calls("OnKey"), CallLog{"OnKey 88"}) << "shift and x make a capital X";
    RunScript("keyup x\nkeyup shift");
    EXPECT_EQ(Input.IsKeyDown(VK_SHIFT), 0);
    DestroyWindow(window->GetHandle());
}
#endif
