// Frames and the message loop of GUIAPP::Run, multiple-document frames and their document
// windows, child and floating windows, and menus.
#include "guitest.h"

#include "drivers/gdidriver.h"
#include "graphics/grafix.h"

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
