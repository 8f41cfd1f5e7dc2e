// rsfc: compiles the resource script "main.rsf" of the current folder into "vorlane.prf".
#include "resource/rc.h"
#include "system/version.h"

#include <cstring>

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        return PrintVersion("rsfc");
    // The compiler takes no arguments: any other is answered with how it is used.
    if (argc > 1) {
        PrintProgramText("usage: rsfc\n\n"
                         "Compiles the resource script main.rsf of the current folder into the resource\n"
                         "file vorlane.prf there; when vorlane.prf exists, new items are appended to it.\n"
                         "It takes no arguments: given any other than --version, it prints this and\n"
                         "writes nothing.\n");
        return 2;
    }
    res = new Resource("vorlane.prf");
    CompileResource("main.rsf");
    delete res;
    res = nullptr;
    // What the file could not hold was reported; everything else is written.
    return LeftOut ? 1 : 0;
}
