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

TEST(FrameWindow, IsMadeWithItsMenuToolbarAndADeviceContextOfItsOwn)
{
    INPUT::InitApp();
    Grafix.SetDisplay(3);
    auto *frame = new MAINFRAME;
    ASSERT_EQ(frame->Create("3D Demo for Windows", CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr), 1);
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
    EXPECT_EQ(frame->GetVirtualScreen()->GetWidth(), area.right) << "the size message builds the view";
    EXPECT_EQ(frame->GetVirtualScreen()->GetHeight(), area.bottom);
    HDC own = GetDC(frame->GetClient());
    EXPECT_EQ(frame->GetVirtualScreen()->GetDisplay(), reinterpret_cast<DISPLAY>(own));
    ReleaseDC(frame->GetClient(), own);

    DestroyWindow(window);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
    DeInitWinHashTable();
    Grafix.DeInit();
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
