// Frames and the message loop of GUIAPP::Run, multiple-document frames and their document
// windows, child and floating windows, and menus.
#include "tests/support/guitest.h"

#include "drivers/win/gdidriver.h"
#include "grafix/grafix.h"

#ifndef _WIN32
// Linux only: the menus, clicks and close box come from the headless back end's script.
TEST_F(GuiTest, RunShowsTheFrameDeliversMenuCommandsAndEndsWhenTheFrameCloses)
{
    CallLog log, otherLog;
    int frameDeleted = 0, otherDeleted = 0;
    auto *frame = new Recorder<GUIFRAME>(&log, &frameDeleted);
    frame->Create("frame", 10, 10, 320, 240, nullptr);
    GUIMENU menu;
    ASSERT_EQ(menu.Load("GUIMENUBAR"), 1);
    frame->SetMenu(&menu);
    EXPECT_EQ(GetMenu(frame->GetHandle()), menu.GetHandle());
    // A second top-level window outlives the loop; its object goes with the registry.
    auto *other = new Recorder<GUIWINDOW>(&otherLog, &otherDeleted);
    other->Create("other", 40, 40, 200, 100, nullptr);
    HWND otherHandle = other->GetHandle(), otherClient = other->GetClient();
    HWND frameHandle = frame->GetHandle();
    EXPECT_EQ(frame->IsMDISupported(), 0);
    EXPECT_FALSE(IsWindowVisible(frameHandle));

    win32sub::SetScript("menu File/Open\nmenu Move/Backward\nclose");
    GUIAPP app;
    app.Run(3, frame);

    EXPECT_NE(dynamic_cast<GDIDRIVER *>(Grafix.GetDriver()), nullptr) << "any mode gives the GDI driver";
    // The frame object is gone: its log is not.
    EXPECT_EQ(Filter(log, "OnCommand"), (CallLog{"OnCommand 101", "OnCommand 202"}));
    EXPECT_EQ(Filter(log, "OnClose").size(), 1u);
    EXPECT_EQ(log.back(), "OnDestroy");
    EXPECT_FALSE(IsWindow(frameHandle));
    EXPECT_EQ(frameDeleted, 1);
    EXPECT_EQ(otherDeleted, 1);
    EXPECT_TRUE(IsWindow(otherHandle));
    // The client window of the deleted object no longer calls it.
    SendMessageA(otherClient, WM_CHAR, 'a', 0);
    SendMessageA(otherClient, WM_LBUTTONDOWN, 0, 0);
    DestroyWindow(otherHandle);
    EXPECT_EQ(otherDeleted, 1);
    Grafix.DeInit();
}
#endif

TEST_F(GuiTest, RunWithoutAFrameReturnsAtOnce)
{
    GUIAPP app;
    app.Run(1, nullptr);
    EXPECT_EQ(Grafix.GetDriver(), nullptr);
}

TEST_F(GuiTest, MenuLoadReportsWhatIsNotAMenu)
{
    GUIMENU menu;
    EXPECT_EQ(menu.Load("NOSUCHMENU"), 0);
    EXPECT_EQ(menu.GetHandle(), nullptr);
    EXPECT_EQ(menu.Load("GUISETTINGS"), 0) << "a dialog template is not a menu";
    ASSERT_EQ(menu.Load("GUIMENUBAR"), 1);
    HMENU first = menu.GetHandle();
    ASSERT_EQ(menu.Load("GUIMENUBAR"), 1);
    EXPECT_FALSE(IsMenu(first)) << "a new load destroys the old menu";
    EXPECT_TRUE(IsMenu(menu.GetHandle()));
}

#ifndef _WIN32
// Linux only: the menus, clicks and close box come from the headless back end's script.
TEST_F(GuiTest, MultipleDocumentFramePassesUnhandledCommandsToTheActiveDocument)
{
    CallLog frameLog, documentLog;
    auto *frame = new Recorder<GUIMDIFRAME>(&frameLog);
    frame->Create("documents", 10, 10, 400, 300, nullptr);
    EXPECT_EQ(frame->IsMDISupported(), 1);
    char name[64];
    GetClassNameA(frame->GetClient(), name, sizeof name);
    EXPECT_STREQ(name, "MDICLIENT");
    EXPECT_EQ(GetWindow(frame->GetHandle(), GW_CHILD), frame->GetClient());

    // No document window: the command stops at the frame.
    SendMessageA(frame->GetHandle(), WM_COMMAND, 300, 0);
    EXPECT_EQ(frameLog.back(), "OnCommand 300");

    auto *document = new Recorder<GUIMDICHILD>(&documentLog);
    EXPECT_EQ(frame->AddChild(document, "doc", 0, 0, 160, 120), 1);
    ASSERT_TRUE(IsWindow(document->GetHandle()));
    EXPECT_EQ(GetParent(document->GetHandle()), frame->GetClient());
    EXPECT_EQ(FindWindow(document->GetHandle()), document);
    EXPECT_STREQ(document->GetCreateRecord().szClass, "GUIMDICHILD");
    EXPECT_STREQ(document->GetCreateRecord().szTitle, "doc");
    EXPECT_EQ(document->GetCreateRecord().cx, 160);
    EXPECT_EQ(documentLog.front(), "OnCreate");

    SendMessageA(frame->GetHandle(), WM_COMMAND, 301, 0);
    EXPECT_EQ(frameLog.back(), "OnCommand 301");
    EXPECT_EQ(documentLog.back(), "OnCommand 301");
    frame->answers["OnCommand"] = 1;
    documentLog.clear();
    SendMessageA(frame->GetHandle(), WM_COMMAND, 302, 0);
    EXPECT_EQ(frameLog.back(), "OnCommand 302");
    EXPECT_TRUE(documentLog.empty()) << "a handled command goes no further";

    // The multiple-document loop ends with the frame too.
    frame->answers["OnCommand"] = 0;
    HWND frameHandle = frame->GetHandle();
    win32sub::SetScript("close");
    GUIAPP app;
    app.Run(2, frame);
    EXPECT_FALSE(IsWindow(frameHandle));
    Grafix.DeInit();
}
#endif

TEST_F(GuiTest, ChildAndFloatingWindowsGetTheirStyles)
{
    CallLog log;
    auto *frame = new Recorder<GUIFRAME>(&log);
    frame->Create("frame", 10, 10, 320, 240, nullptr);
    auto *child = new Recorder<GUICHILD>(&log);
    auto *floating = new Recorder<GUIFLOAT>(&log);
    frame->AddChild(child, "child", 0, 0, 50, 50);
    frame->AddChild(floating, "float", 100, 100, 120, 90);
    LONG childStyle = GetWindowLongA(child->GetHandle(), GWL_STYLE);
    EXPECT_EQ(childStyle & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
    EXPECT_EQ(GetParent(child->GetHandle()), frame->GetClient());
    EXPECT_EQ(GetWindowLongA(floating->GetHandle(), GWL_STYLE) & WS_CHILD, 0);
    EXPECT_NE(GetWindowLongA(floating->GetHandle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_EQ(GetWindow(floating->GetHandle(), GW_OWNER), frame->GetHandle());
    char name[64];
    GetClassNameA(floating->GetHandle(), name, sizeof name);
    EXPECT_STREQ(name, "GUIFLOAT");
    // Closing a child or a floating window ends only that window.
    floating->CloseWindow();
    child->CloseWindow();
    EXPECT_TRUE(IsWindow(frame->GetHandle()));
    MSG message;
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    DestroyWindow(frame->GetHandle());
    EXPECT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        << "a frame's end posts the quit";
}

TEST_F(GuiTest, MultipleDocumentFramePaintsItsOwnWindowOnly)
{
    CallLog log;
    auto *frame = new Recorder<GUIMDIFRAME>(&log);
    frame->Create("documents", 10, 10, 400, 300, nullptr);
    HWND handle = frame->GetHandle(), documents = frame->GetClient();
    // A size message fits the document client window to the frame.
    SetWindowPos(handle, nullptr, 0, 0, 420, 310, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_GT(ClientRect(documents).right, 0);
    frame->ShowWindow(SW_SHOW);
    Pump();
    frame->paintWindows.clear();

    InvalidateRect(handle, nullptr, TRUE); // the document client window with it
    RECT update;
    ASSERT_TRUE(GetUpdateRect(documents, &update, FALSE));
    SendMessageA(handle, WM_PAINT, 0, 0);
    EXPECT_EQ(frame->paintWindows, std::vector<HWND>{handle});
    EXPECT_FALSE(GetUpdateRect(handle, &update, FALSE));
    EXPECT_TRUE(GetUpdateRect(documents, &update, FALSE)) << "the frame leaves its client window alone";
    // The client window paints itself; the frame hears nothing of it.
    Pump();
    EXPECT_FALSE(GetUpdateRect(documents, &update, FALSE));
    EXPECT_EQ(frame->paintWindows.size(), 1u);
    DestroyWindow(handle);
}

#ifndef _WIN32
// Linux only: the menus, clicks and close box come from the headless back end's script.
TEST_F(GuiTest, MultipleDocumentFrameHearsTheMouseOnlyFromAClientWindow)
{
    CallLog log;
    auto *frame = new Recorder<GUIMDIFRAME>(&log);
    frame->Create("documents", 20, 20, 300, 200, nullptr);
    HWND handle = frame->GetHandle();
    // Sized, so the document client window covers the frame's client area.
    SetWindowPos(handle, nullptr, 0, 0, 310, 210, SWP_NOMOVE | SWP_NOZORDER);
    frame->ShowWindow(SW_SHOW);
    Pump();
    log.clear();
    // The platform's messages, to the frame and to its document client window, never arrive.
    const int errors = win32sub::ScriptErrors();
    RunScript("click 40 50\nclick 60 70 right\nmove 80 90");
    EXPECT_EQ(win32sub::ScriptErrors(), errors);
    for (UINT message = WM_MOUSEFIRST; message <= WM_MOUSELAST; message++)
        SendMessageA(handle, message, MK_LBUTTON, MAKELPARAM(7, 9));
    EXPECT_TRUE(frame->Calls("OnMouse").empty());

    // Marked as coming from a client window, each of them does; the messages around them are
    // no mouse messages.
    const struct {
        UINT message;
        const char *call; // none: not OnMouse
    } cases[] = {
        {WM_MOUSEFIRST - 1, nullptr},
        {WM_MOUSEMOVE, "OnMouse 512 1 7 9"},
        {WM_LBUTTONDOWN, "OnMouse 513 1 7 9"},
        {WM_RBUTTONUP, "OnMouse 517 1 7 9"},
        {WM_MBUTTONDBLCLK, "OnMouse 521 1 7 9"},
        {WM_MOUSELAST + 1, nullptr},
    };
    for (const auto &c : cases) {
        log.clear();
        frame->WndProc(handle, c.message, MK_LBUTTON, MAKELPARAM(7, 9), 1);
        EXPECT_EQ(log, c.call ? CallLog{c.call} : CallLog{}) << "message " << c.message;
    }
    // The flag alone decides: a frame whose client window is not made yet takes them too.
    Recorder<GUIMDIFRAME> unmade(&log);
    log.clear();
    unmade.WndProc(nullptr, WM_LBUTTONDOWN, 0, MAKELPARAM(3, 4), 1);
    EXPECT_EQ(log, CallLog{"OnMouse 513 0 3 4"});
    DestroyWindow(handle);
}
#endif

TEST_F(GuiTest, DocumentWindowsLeaveWhatTheyDoNotHandleToTheDocumentDefault)
{
    CallLog frameLog, firstLog, secondLog;
    auto *frame = new Recorder<GUIMDIFRAME>(&frameLog);
    frame->Create("documents", 10, 10, 400, 300, nullptr);
    SetWindowPos(frame->GetHandle(), nullptr, 0, 0, 420, 310, SWP_NOMOVE | SWP_NOZORDER);
    auto *first = new Recorder<GUIMDICHILD>(&firstLog);
    auto *second = new Recorder<GUIMDICHILD>(&secondLog);
    frame->AddChild(first, "first", 0, 0, 160, 120);
    frame->AddChild(second, "second", 40, 40, 160, 120);
    HWND documents = frame->GetClient(), one = first->GetHandle(), two = second->GetHandle();
    auto active = [&] { return reinterpret_cast<HWND>(SendMessageA(documents, WM_MDIGETACTIVE, 0, 0)); };
    ASSERT_EQ(active(), two);

    // A document window's default makes it the active one; a plain window's would not.
    for (UINT message : {WM_CHILDACTIVATE, WM_SETFOCUS}) {
        SendMessageA(documents, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(two), 0);
        ASSERT_EQ(active(), two);
        SendMessageA(one, message, 0, 0);
        EXPECT_EQ(active(), one) << "message " << message;
    }

    // A handled close keeps the document; otherwise the client window destroys it and the
    // other document becomes the active one.
    first->answers["OnClose"] = -1;
    SendMessageA(one, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(one));
    first->answers["OnClose"] = 0;
    SendMessageA(one, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(one));
    EXPECT_EQ(firstLog.back(), "OnDestroy");
    EXPECT_EQ(active(), two);
    DestroyWindow(frame->GetHandle());
}
