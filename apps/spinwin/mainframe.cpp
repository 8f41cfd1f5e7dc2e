// MAINFRAME: the handlers of spinwin's frame window.

#include "mainframe.h"

#include "engine/engine.h"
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

// The camera's step forward and backward.
constexpr double CAMERA_STEP = 10.0;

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
    } else {
        delete toolBar;
        toolBar = nullptr;
    }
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

int MAINFRAME::OnSize(int width, int height)
{
    CreateView(width, height);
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
    if (!dialog.Execute(this, nullptr))
        return;
    // The dialog made the file's folder the current one: the bare name opens it.
    char name[GUIFILEDIALOG::NAME_SIZE] = "";
    dialog.GetFileName(name);
    LoadModel(name);
}

int MAINFRAME::LoadModel(const char *name)
{
    if (engine->CreateDatabase(name, 0.0, 0.0, static_cast<double>(objectDistance))) {
        modelLoaded = 1;
        SetTimer(0);
        rotationSpeed = {0.0, 0.0, 0.0};
        return 1;
    }
    char text[GUIFILEDIALOG::NAME_SIZE + 32];
    std::snprintf(text, sizeof text, "Can not load %s", name);
    ShowMessageBox("Error", text, MB_OK);
    return 0;
}

int MAINFRAME::OnCommand(uint32_t command)
{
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
        break;
    case CMD_FLAT:
        engine->SetShadeMethod(1);
        break;
    case CMD_NO_SHADING:
        engine->SetShadeMethod(0);
        break;
    case CMD_TEXTURE:
        engine->SetSurfaceMethod(2);
        break;
    case CMD_SOLID:
        engine->SetSurfaceMethod(1);
        break;
    case CMD_WIREFRAME:
        engine->SetSurfaceMethod(0);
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
