// rsfc: compiles the resource script "main.rsf" of the current folder into "vorlane.prf".
#include "resource/rc.h"
#include "system/version.h"

#include <cstring>

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        return PrintVersion("rsfc");
    res = new Resource("vorlane.prf");
    CompileResource("main.rsf");
    delete res;
    res = nullptr;
    // What the file could not hold was reported; everything else is written.
    return LeftOut ? 1 : 0;
}
