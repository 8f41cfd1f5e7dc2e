// spinwin's frame window as it is made: its menu, its toolbar, the device context its client
// window keeps, and the filter of its Open dialog.

#include "mainframe.h"

#include "grafix/grafix.h"
#include "graphics/image.h"
#include "gui/dialog.h"
#include "gui/toolbar.h"
#include "system/input.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The items of the Shade and Mesh menus that carry a check mark.
std::string Checked(HMENU bar)
{
    std::string marked;
    for (UINT item : {301u, 302u, 303u, 401u, 402u, 403u})
        if (GetMenuState(bar, item, MF_BYCOMMAND) & MF_CHECKED)
            marked += std::to_string(item) + " ";
    return marked;
}

// Lets ms of the headless clock pass and handles what comes, timers included.
void Pass(DWORD ms)
{
    Sleep(ms);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}

// The frame window as WinMain makes it; the registry deletes it when its window goes.
MAINFRAME *MakeFrame()
{
    INPUT::InitApp();
    Grafix.SetDisplay(3);
    auto *frame = new MAINFRAME;
    return frame->Create("3D Demo for Windows", CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr) == 1 ? frame
                                                                                                : nullptr;
}

void DestroyFrame(HWND window)
{
    DestroyWindow(window);
    Pass(0);
    DeInitWinHashTable();
    Grafix.DeInit();
}

} // namespace

TEST(FrameWindow, TitleNamesTheModelAndTheMenusCheckTheCurrentMethods)
{
    MAINFRAME *frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    HWND window = frame->GetHandle();
    HMENU bar = GetMenu(window);
    EXPECT_EQ(Checked(bar), "301 401 ") << "Gouraud shading and texture mapping to begin with";
    const struct {
        uint32_t command;
        const char *checked;
    } steps[] = {{302, "302 401 "}, {403, "302 403 "}, {303, "303 403 "}, {402, "303 402 "},
                 {201, "303 402 "}, {301, "301 402 "}, {401, "301 401 "}};
    for (const auto &step : steps) {
        frame->OnCommand(step.command);
        EXPECT_EQ(Checked(bar), step.checked) << step.command;
    }

    char text[128];
    EXPECT_EQ(frame->LoadModel(GFX_BINARY_DIR "/assets/cube.asc"), 1);
    GetWindowTextA(window, text, sizeof text);
    EXPECT_STREQ(text, GFX_BINARY_DIR "/assets/cube.asc - 3D Demo for Windows");
    DestroyFrame(window);
}

TEST(FrameWindow, ATooltipNamesTheButtonThePointerRestsOn)
{
    MAINFRAME *frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    frame->ShowWindow(SW_SHOW);
    HWND tip = FindWindowA(TOOLTIPS_CLASSA, nullptr), bar = frame->GUIWINDOW::GetToolBar();
    ASSERT_NE(tip, nullptr);
    auto shows = [&] {
        char text[64] = "";
        GetWindowTextA(tip, text, sizeof text);
        return IsWindowVisible(tip) ? std::string(text) : std::string();
    };
    // The toolbar's own mouse messages, as the pointer brings them.
    SendMessageA(bar, WM_MOUSEMOVE, 0, MAKELPARAM(19, 15));
    Pass(100);
    EXPECT_EQ(shows(), "") << "not before the pointer has rested";
    Pass(500);
    EXPECT_EQ(shows(), "Forward");
    SendMessageA(bar, WM_MOUSEMOVE, 0, MAKELPARAM(390, 15));
    EXPECT_EQ(shows(), "") << "another button: the tip goes";
    Pass(600);
    EXPECT_EQ(shows(), "Faster about Z");
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(390, 15));
    EXPECT_EQ(shows(), "") << "a click puts it away";
    SendMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(390, 15));
    SendMessageA(bar, WM_MOUSEMOVE, 0, MAKELPARAM(60, 15)); // between two buttons
    Pass(600);
    EXPECT_EQ(shows(), "");

    DestroyFrame(frame->GetHandle());
}

TEST(FrameWindow, IsMadeWithItsMenuToolbarAndADeviceContextOfItsOwn)
{
    MAINFRAME *frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    HWND window = frame->GetHandle();
    char text[64];
    GetWindowTextA(window, text, sizeof text);
    EXPECT_STREQ(text, "3D Demo for Windows");
    EXPECT_EQ(frame->GetModelLoaded(), 0);

    // The menu bar, popup by popup, with the command numbers of its items (0 for the separator).
    const struct {
        const char *popup;
        std::vector<std::pair<std::string, UINT>> items;
    } popups[] = {{"&File", {{"&Open   ", 101}, {"", 0}, {"&Exit", 102}}},
                  {"&Move", {{"&Forward", 201}, {"&Backward   ", 202}}},
                  {"&Shade", {{"&Gouraud", 301}, {"&Flat", 302}, {"&No Shading   ", 303}}},
                  {"&Mesh", {{"&Texture", 401}, {"&Solid", 402}, {"&Wireframe   ", 403}}}};
    HMENU bar = GetMenu(window);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(GetMenuItemCount(bar), 4);
    for (int p = 0; p < 4; p++) {
        GetMenuStringA(bar, p, text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, popups[p].popup);
        HMENU popup = GetSubMenu(bar, p);
        ASSERT_EQ(GetMenuItemCount(popup), int(popups[p].items.size())) << popups[p].popup;
        for (int i = 0; i < GetMenuItemCount(popup); i++) {
            text[0] = 0;
            GetMenuStringA(popup, i, text, sizeof text, MF_BYPOSITION);
            EXPECT_EQ(text, popups[p].items[i].first);
            EXPECT_EQ(GetMenuItemID(popup, i), popups[p].items[i].second) << text;
        }
    }

    // The toolbar strip across the top, the client window below it with its own device
    // context, which the virtual screen keeps.
    GUITOOLBAR *toolBar = frame->GetToolBar();
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(toolBar->GetButtonCount(), 14);
    EXPECT_EQ(toolBar->GetBarHeight(), 30);
    EXPECT_EQ(frame->GetClassStyle() & CS_OWNDC, 0u);
    EXPECT_NE(GetClassLongA(frame->GetClient(), GCL_STYLE) & CS_OWNDC, 0u);
    frame->ShowWindow(SW_SHOW);
    RECT area;
    GetClientRect(window, &area);
    // The view is the client window below the toolbar.
    EXPECT_EQ(frame->GetVirtualScreen()->GetWidth(), area.right) << "the size message builds the view";
    EXPECT_EQ(frame->GetVirtualScreen()->GetHeight(), area.bottom - BAR_HEIGHT);
    HDC own = GetDC(frame->GetClient());
    EXPECT_EQ(frame->GetVirtualScreen()->GetDisplay(), reinterpret_cast<DISPLAY>(own));
    ReleaseDC(frame->GetClient(), own);

    DestroyFrame(window);
}

TEST(FrameWindow, OpenDialogListsAscFilesOtherModelsThenAllFiles)
{
    GUIFILEDIALOG dialog(GUIFILEDIALOG::MODE_OPEN);
    MAINFRAME::SetUpOpenDialog(&dialog);
    char filter[GUIFILEDIALOG::FILTER_SIZE];
    dialog.MakeFilter(filter);
    const char expected[] =
        "3D Studio ASC File\0*.ASC\0Other Models\0*.OBJ;*.STL;*.PLY;*.GLTF;*.GLB;*.3DS;*.DAE\0"
        "All Files\0*.*\0";
    EXPECT_EQ(std::string(filter, sizeof expected), std::string(expected, sizeof expected));
}
