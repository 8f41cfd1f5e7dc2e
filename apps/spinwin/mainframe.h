#pragma once
// The frame window of spinwin: menu bar, toolbar and the spinning model below them. A timer
// message draws one frame; menu and toolbar commands change the view; the model comes from
// the file-open dialog.

#include "gui/frame.h"

#include <cstdint>

class GUIFILEDIALOG;
class GUITOOLBAR;
class VSCREEN;
class RGBPALETTE;
class SHADETABLE;
class G3DENGINE;

// Command numbers of the menu MENU_3D and of the toolbar.
enum : uint32_t {
    CMD_OPEN = 101,
    CMD_EXIT = 102,
    CMD_FORWARD = 201,
    CMD_BACKWARD = 202,
    CMD_GOURAUD = 301,
    CMD_FLAT = 302,
    CMD_NO_SHADING = 303,
    CMD_TEXTURE = 401,
    CMD_SOLID = 402,
    CMD_WIREFRAME = 403,
    // The rotation speeds are changed from the toolbar only.
    CMD_X_FASTER = 501,
    CMD_X_SLOWER = 502,
    CMD_Y_FASTER = 503,
    CMD_Y_SLOWER = 504,
    CMD_Z_FASTER = 505,
    CMD_Z_SLOWER = 506,
};

// Height of the toolbar strip above the client window.
constexpr int BAR_HEIGHT = 30;

// Degrees added to the model's rotation about each axis on every timer tick.
struct ROTATIONSPEED {
    double X, Y, Z;
};

class MAINFRAME : public GUIFRAME
{
public:
    MAINFRAME();
    // Deletes the menu, the virtual screen, the palette, the shade table and the engine; the
    // toolbar belongs to the window registry once its window is made.
    ~MAINFRAME() override;

    int OnPaint(HDC display) override;
    int OnCommand(uint32_t command) override;
    // Menu, toolbar, palette and shade table.
    int OnCreate() override;
    // Asks whether to end; -1 keeps the window.
    int OnClose() override;
    int OnSize(int width, int height) override;
    // One frame of the model.
    int OnTimer() override;
    // Keeps the window's width a multiple of 4.
    int OnPosChanging(WINPOSITION *position) override;
    // Dragging with the left button turns the model.
    int OnMouse(UINT message, uint32_t keys, int x, int y) override;
    // The mouse wheel moves the camera as Forward and Backward do.
    int UserProc(HWND window, UINT message, WPARAM first, LPARAM second) override;

    // The virtual screen and the view for a view of width x height (the client window below
    // the toolbar); the camera goes back to the origin.
    void CreateView(int width, int height);
    // Loads the model file name (relative to the current directory): on success it shows,
    // standing still, on the next tick; otherwise the "Can not load" box. 1 when loaded.
    int LoadModel(const char *name);

    // The filter entries of the Open command's dialog: ASC files, all files.
    static void SetUpOpenDialog(GUIFILEDIALOG *dialog);
    // Ctrl+O for Open and Alt+F4 for Exit; the caller destroys the table.
    static HACCEL CreateAccelerators();

    GUITOOLBAR *GetToolBar() const { return toolBar; }
    VSCREEN *GetVirtualScreen() const { return virtualScreen; }
    G3DENGINE *GetEngine() const { return engine; }
    int GetModelLoaded() const { return modelLoaded; }
    const ROTATIONSPEED &GetRotationSpeed() const { return rotationSpeed; }

private:
    // Command 101: the file-open dialog and the model it names.
    void OpenModel();
    // Shows the last frame drawn.
    void ShowFrame();
    // The empty view before the first model: the background and how to open one.
    void ShowEmptyView();
    // Check marks on the current shading and surface items of the menus.
    void CheckMethods();

    GUIMENU *menu;
    GUITOOLBAR *toolBar;
    VSCREEN *virtualScreen;
    RGBPALETTE *palette;
    SHADETABLE *shadeTable;
    G3DENGINE *engine;
    int32_t modelLoaded = 0;
    int32_t objectDistance = 500;
    int32_t zoomFactor = 200;
    ROTATIONSPEED rotationSpeed{0.0, 0.0, 0.0};
    int32_t shadeMethod = 2, surfaceMethod = 2; // as the engine starts
    // Where the left button was pressed or last moved to while it is held, for the drag.
    int32_t dragging = 0, dragX = 0, dragY = 0;
    // 1 until the toolbar's window is made and the window registry takes the object.
    int32_t toolBarOwned = 1;
};
