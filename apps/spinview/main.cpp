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
    // What the argument store cannot hold is refused, not cut.
    size_t total = 0;
    for (int i = 1; i < argc; ++i) {
        size_t length = std::strlen(argv[i]);
        total += length + 1;
        if (length >= size_t(INPUT::ARG_BUFFER_SIZE) || total >= size_t(INPUT::ARG_TEXT_SIZE)) {
            std::fprintf(stderr,
                         "spinview: arguments of at most %d characters each and %d in all are taken\n",
                         INPUT::ARG_BUFFER_SIZE - 1, INPUT::ARG_TEXT_SIZE - 1);
            return 1;
        }
    }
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
