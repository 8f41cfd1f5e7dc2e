// spinview: shows a 3D Studio ASCII model spinning in a 256-colour mode.

#include "spinview.h"

#include "system/input.h"
#include "system/version.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        return PrintVersion("spinview");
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
