// spinwin: the 3D model viewer as a Windows program.

#include "mainframe.h"

#include "system/input.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE prevInstance, LPSTR commandLine, int showCommand)
{
    AppInstance = instance;
    AppPrevInstance = prevInstance;
    // The words are stored as the library's arguments, which the viewer does not read.
    INPUT::PrepareArg(commandLine);
    AppShowCommand = showCommand;
    INPUT::InitApp();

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
