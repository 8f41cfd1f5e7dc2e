// spinview: shows a 3D Studio ASCII model spinning in a 256-colour mode.

#include "spinview.h"

#include "system/input.h"

#include <cstdio>

int main(int argc, char **argv)
{
    INPUT::ProcessArgs(argc, argv);
    ShowCredit();
    if (INPUT::GetNumArgs() < 1) {
        std::printf("\nYou must specify the object file name.\n");
        std::printf("Type spinview /h to see the help.\n");
        return 0;
    }
    ProcessArgs();
    if (HelpRequested) {
        ShowHelp();
        return 0;
    }
    return RunRenderPhase();
}
