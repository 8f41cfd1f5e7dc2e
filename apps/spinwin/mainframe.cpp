// MAINFRAME: the handlers of spinwin's frame window.

#include "mainframe.h"

#include "engine/engine.h"
#include "engine/modelcheck.h"
#include "grafix/grafix.h"
#include "graphics/image.h"
#include "graphics/palette.h"
#include "gui/dialog.h"
#include "gui/toolbar.h"
#include "render/shadetable.h"
#include "system/datafiles.h"

#include <cstdio>

namespace
{

// The toolbar: 14 buttons of 22 x 18 pixels in groups (move, shade, surface, rotation about
// X, Y and Z), each showing its image of the bitmap TOOL3D.
constexpr int BUTTON_COUNT = 14;
constexpr TOOLBUTTON BUTTONS[BUTTON_COUNT] = {
    {6, 3, CMD_FORWARD, 0},    {33, 3, CMD_BACKWARD, 0},    {70, 3, CMD_GOURAUD, 0},
    {97, 3, CMD_FLAT, 0},      {124, 3, CMD_NO_SHADING, 0}, {161, 3, CMD_TEXTURE, 0},
    {188, 3, CMD_SOLID, 0},    {215, 3, CMD_WIREFRAME, 0},  {252, 3, CMD_X_FASTER, 0},
    {279, 3, CMD_X_SLOWER, 0}, {311, 3, CMD_Y_FASTER, 0},   {338, 3, CMD_Y_SLOWER, 0},
    {370, 3, CMD_Z_FASTER, 0}, {397, 3, CMD_Z_SLOWER, 0}};

constexpr int BUTTON_WIDTH = 22;
constexpr int BUTTON_HEIGHT = 18;

// What each button does, shown when the pointer rests on it.
constexpr const char *BUTTON_TIPS[BUTTON_COUNT] = {
    "Forward",        "Backward",       "Gouraud shading", "Flat shading",   "No shading",
    "Texture",        "Solid",          "Wireframe",       "Faster about X", "Slower about X",
    "Faster about Y", "Slower about Y", "Faster about Z",  "Slower about Z"};

// A tooltip control naming the buttons of the toolbar window bar.
void AddButtonTips(HWND owner, HWND bar)
{
    HWND tips = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                0, 0, 0, 0, owner, nullptr, ProgramInstance(), nullptr);
    if (!tips)
        return;
    for (int i = 0; i < BUTTON_COUNT; i++) {
        const TOOLBUTTON &b = BUTTONS[i];
        TOOLINFOA tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_SUBCLASS;
        tool.hwnd = bar;
        tool.uId = UINT_PTR(i);
        tool.rect = {b.x, b.y, b.x + BUTTON_WIDTH + 5, b.y + BUTTON_HEIGHT + 5};
        tool.lpszText = const_cast<char *>(BUTTON_TIPS[i]);
        SendMessageA(tips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

// The camera's step forward and backward, and of one notch of the mouse wheel.
constexpr double CAMERA_STEP = 10.0;
// Degrees the model turns per pixel the mouse is dragged.
constexpr double DRAG_DEGREES = 0.5;

constexpr char TITLE[] = "3D Demo for Windows";
constexpr char EMPTY_HINT[] = "File > Open...";

} // namespace

MAINFRAME::MAINFRAME()
    : menu(new GUIMENU), toolBar(new GUITOOLBAR), virtualScreen(new VSCREEN), palette(new RGBPALETTE),
      shadeTable(new SHADETABLE), engine(new G3DENGINE)
{
    // The framework moves the own device context to the client window, where the virtual
    // screen keeps it for the window's whole life.
    AddClassStyle(CS_OWNDC);
}

MAINFRAME::~MAINFRAME()
{
    delete menu;
    delete virtualScreen;
    delete palette;
    delete shadeTable;
    delete engine;
    // A frame whose window was never made still holds its toolbar.
    if (toolBarOwned)
        delete toolBar;
}

int MAINFRAME::OnCreate()
{
    menu->Load("MENU_3D");
    SetMenu(menu);
    toolBar->SetButtonSize(BUTTON_WIDTH, BUTTON_HEIGHT);
    toolBar->SetBarHeight(BAR_HEIGHT);
    toolBar->Load("TOOL3D", BUTTON_COUNT, BUTTONS);
    // Without its bitmap the bar is not made; its object then has no owner but us.
    if (toolBar->Create(this)) {
        toolBarOwned = 0;
        AddButtonTips(handle, toolBarHandle);
    } else {
        delete toolBar;
        toolBar = nullptr;
    }
    CheckMethods();
    palette->SetGrayScale();
    // The current directory first, then the installed data.
    char path[512];
    FindDataFile("SHADE.TBL", nullptr, path, sizeof path);
    shadeTable->LoadTable(path);
    return 0;
}

void MAINFRAME::CreateView(int width, int height)
{
    HDC display = GetDisplay(client);
    Grafix.SetPalette(reinterpret_cast<DISPLAY>(display), palette);
    engine->SetShadeTable(shadeTable);
    virtualScreen->Create(reinterpret_cast<DISPLAY>(display), 8, width, height);
    engine->SetViewData(width / 2, height / 2, zoomFactor);
    engine->SetCamera(0, 0, 0, 0, 0, 0);
    ReleaseDisplay(client, display);
}

int MAINFRAME::OnSize(int, int)
{
    // The framework has fitted the client window below the toolbar: the view is that
    // window, so its centre is the centre of what a person sees.
    RECT view{0, 0, 0, 0};
    GetClientRect(client, &view);
    CreateView(view.right - view.left, view.bottom - view.top);
    return 0;
}

int MAINFRAME::OnPosChanging(WINPOSITION *position)
{
    position->width = (position->width + 3) / 4 * 4;
    return 0;
}

void MAINFRAME::ShowFrame()
{
    Grafix.DisplayVScreen(virtualScreen, 0, 0, virtualScreen->GetWidth(), virtualScreen->GetHeight(), 0, 0);
}

void MAINFRAME::ShowEmptyView()
{
    virtualScreen->Clear(128);
    ShowFrame();
    HDC display = GetDisplay(client);
    SIZE size{0, 0};
    GetTextExtentPoint32A(display, EMPTY_HINT, int(sizeof EMPTY_HINT - 1), &size);
    SetBkMode(display, TRANSPARENT);
    SetTextColor(display, RGB(255, 255, 255));
    TextOutA(display, (virtualScreen->GetWidth() - size.cx) / 2, (virtualScreen->GetHeight() - size.cy) / 2,
             EMPTY_HINT, int(sizeof EMPTY_HINT - 1));
    ReleaseDisplay(client, display);
}

void MAINFRAME::CheckMethods()
{
    HMENU bar = menu->GetHandle();
    for (int method = 0; method < 3; method++) {
        CheckMenuItem(bar, CMD_NO_SHADING - method, MF_BYCOMMAND | (method == shadeMethod ? MF_CHECKED : MF_UNCHECKED));
        CheckMenuItem(bar, CMD_WIREFRAME - method,
                      MF_BYCOMMAND | (method == surfaceMethod ? MF_CHECKED : MF_UNCHECKED));
    }
}

int MAINFRAME::OnTimer()
{
    if (!modelLoaded)
        return 0;
    virtualScreen->Clear(128);
    engine->MoveObject(0, 0.0, 0.0, 0.0, rotationSpeed.X, rotationSpeed.Y, rotationSpeed.Z);
    engine->ShowView(virtualScreen);
    ShowFrame();
    return 0;
}

int MAINFRAME::OnPaint(HDC)
{
    if (modelLoaded == 1)
        ShowFrame();
    else
        ShowEmptyView();
    return 0;
}

int MAINFRAME::OnClose()
{
    KillTimer();
    if (ShowMessageBox("Exit", "Exit 3D Demo?", MB_OKCANCEL) == IDOK)
        return 0;
    SetTimer(0);
    return -1;
}

void MAINFRAME::SetUpOpenDialog(GUIFILEDIALOG *dialog)
{
    dialog->CreateExtensions(3);
    dialog->SetExtension(0, "*.ASC", "3D Studio ASC File");
    // The formats the importer reads, after the one the viewer was made for.
    dialog->SetExtension(1, "*.OBJ;*.STL;*.PLY;*.GLTF;*.GLB;*.3DS;*.DAE", "Other Models");
    dialog->SetExtension(2, "*.*", "All Files");
}

void MAINFRAME::OpenModel()
{
    GUIFILEDIALOG dialog(GUIFILEDIALOG::MODE_OPEN);
    SetUpOpenDialog(&dialog);
    KillTimer();
    // The dialog made the file's folder the current one: the bare name opens it.
    char name[GUIFILEDIALOG::NAME_SIZE] = "";
    if (dialog.Execute(this, nullptr)) {
        dialog.GetFileName(name);
        LoadModel(name);
    }
    // Cancelled or failed: the model that was showing goes on turning.
    SetTimer(0);
}

int MAINFRAME::LoadModel(const char *name)
{
    // A file without a triangle is refused before it could replace the model on show.
    char reason[256];
    if (CheckModelFile(name, reason, sizeof reason) &&
        engine->CreateDatabase(name, 0.0, 0.0, static_cast<double>(objectDistance))) {
        modelLoaded = 1;
        SetTimer(0);
        rotationSpeed = {0.0, 0.0, 0.0};
        char title[GUIFILEDIALOG::NAME_SIZE + sizeof TITLE + 3];
        std::snprintf(title, sizeof title, "%s - %s", name, TITLE);
        SetWindowTextA(handle, title);
        return 1;
    }
    char text[GUIFILEDIALOG::NAME_SIZE + 32];
    std::snprintf(text, sizeof text, "Can not load %s", name);
    ShowMessageBox("Error", text, MB_OK);
    return 0;
}

HACCEL MAINFRAME::CreateAccelerators()
{
    ACCEL keys[] = {
        {FVIRTKEY | FCONTROL, 'O', CMD_OPEN},
        {FVIRTKEY | FALT, VK_F4, CMD_EXIT},
    };
    return CreateAcceleratorTableA(keys, int(sizeof keys / sizeof keys[0]));
}

int MAINFRAME::OnMouse(UINT message, uint32_t keys, int x, int y)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        dragging = 1, dragX = x, dragY = y;
        // Moves outside the window still turn the model until the button is let go.
        SetCapture(client);
        break;
    case WM_MOUSEMOVE:
        if (!dragging)
            break;
        if (!(keys & MK_LBUTTON)) {
            dragging = 0;
            ReleaseCapture();
            break;
        }
        // Across the view turns about the vertical axis, up and down about the horizontal.
        if (modelLoaded)
            engine->MoveObject(0, 0.0, 0.0, 0.0, (y - dragY) * DRAG_DEGREES, (x - dragX) * DRAG_DEGREES, 0.0);
        dragX = x, dragY = y;
        break;
    case WM_LBUTTONUP:
        if (dragging) {
            dragging = 0;
            ReleaseCapture();
        }
        break;
    default:
        break;
    }
    return 0;
}

int MAINFRAME::UserProc(HWND, UINT message, WPARAM first, LPARAM)
{
    if (message != WM_MOUSEWHEEL)
        return 0;
    // One notch is WHEEL_DELTA; away from the user is forward.
    int notches = GET_WHEEL_DELTA_WPARAM(first) / WHEEL_DELTA;
    engine->MoveCamera(0, 0, CAMERA_STEP * notches, 0, 0, 0);
    return 1;
}

int MAINFRAME::OnCommand(uint32_t command)
{
    // An accelerator's command comes with 1 in the upper half.
    if (command >> 16 == 1)
        command &= 0xFFFF;
    switch (command) {
    case CMD_OPEN:
        OpenModel();
        break;
    case CMD_EXIT:
        CloseWindow();
        break;
    case CMD_FORWARD:
        engine->MoveCamera(0, 0, CAMERA_STEP, 0, 0, 0);
        break;
    case CMD_BACKWARD:
        engine->MoveCamera(0, 0, -CAMERA_STEP, 0, 0, 0);
        break;
    case CMD_GOURAUD:
        engine->SetShadeMethod(2);
        shadeMethod = 2;
        CheckMethods();
        break;
    case CMD_FLAT:
        engine->SetShadeMethod(1);
        shadeMethod = 1;
        CheckMethods();
        break;
    case CMD_NO_SHADING:
        engine->SetShadeMethod(0);
        shadeMethod = 0;
        CheckMethods();
        break;
    case CMD_TEXTURE:
        engine->SetSurfaceMethod(2);
        surfaceMethod = 2;
        CheckMethods();
        break;
    case CMD_SOLID:
        engine->SetSurfaceMethod(1);
        surfaceMethod = 1;
        CheckMethods();
        break;
    case CMD_WIREFRAME:
        engine->SetSurfaceMethod(0);
        surfaceMethod = 0;
        CheckMethods();
        break;
    case CMD_X_FASTER:
        rotationSpeed.X += 1.0;
        break;
    case CMD_X_SLOWER:
        rotationSpeed.X -= 1.0;
        break;
    case CMD_Y_FASTER:
        rotationSpeed.Y += 1.0;
        break;
    case CMD_Y_SLOWER:
        rotationSpeed.Y -= 1.0;
        break;
    case CMD_Z_FASTER:
        rotationSpeed.Z += 1.0;
        break;
    case CMD_Z_SLOWER:
        rotationSpeed.Z -= 1.0;
        break;
    default:
        break;
    }
    return 0;
}
