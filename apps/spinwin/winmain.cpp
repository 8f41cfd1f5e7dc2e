// spinwin: the 3D model viewer as a Windows program.

#include "mainframe.h"

#include "system/input.h"
#include "system/version.h"

#include <cstring>

namespace
{

const char HELP[] = "usage: spinwin [--help | --version]\n\n"
                    "The 3D model viewer as a Windows program: the frame window \"3D Demo for Windows\"\n"
                    "with a menu bar, a toolbar and the model spinning below them. File/Open\n"
                    "chooses a model: 3D Studio ASCII (.asc), or OBJ, STL, PLY, glTF, GLB, 3DS or\n"
                    "Collada through the importer; SHADE.TBL and texture.pcx are read from the\n"
                    "current directory, beside the model or from the installed data.\n"
                    "Started in the demo's folder (share/spin3d/demo) it shows the sample models\n"
                    "with the demo's own texture and shade table.\n\n"
                    "The environment chooses the back end: WIN_VIDEO (gtk or headless),\n"
                    "WIN_SCRIPT and WIN_SCRIPT_FILE (the headless script), WIN_SNAPSHOT (a PNG\n"
                    "of the window's last picture).\n";

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE prevInstance, LPSTR commandLine, int showCommand)
{
    if (std::strcmp(commandLine, "--version") == 0)
        return PrintVersion("spinwin");
    if (std::strcmp(commandLine, "--help") == 0)
        return PrintProgramText(HELP);
    AppInstance = instance;
    AppPrevInstance = prevInstance;
    // The words are stored as the library's arguments, which the viewer does not read.
    INPUT::PrepareArg(commandLine);
    AppShowCommand = showCommand;
    INPUT::InitApp();
    // The toolbar's tooltips are a common control.
    InitCommonControls();

    MAINFRAME *frame = new MAINFRAME;
    frame->Create("3D Demo for Windows", CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr);
    // The registry deletes the frame when the loop is over.
    GUIAPP app;
    HACCEL keys = MAINFRAME::CreateAccelerators();
    app.SetAccelerators(keys);
    app.Run(3, frame);
    DestroyAcceleratorTable(keys);
    return 0;
}
