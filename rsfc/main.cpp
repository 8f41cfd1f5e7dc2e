// rsfc: compiles the resource script "main.rsf" of the current folder into "vorlane.prf".
#include "resource/rc.h"
#include "system/version.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        return PrintVersion("rsfc");
    // The run takes no arguments: one given is a question, and nothing is written.
    if (argc > 1) {
        std::fprintf(stderr, "usage: rsfc\n\n"
                             "Compiles the resource script main.rsf of the current folder into the\n"
                             "resource file vorlane.prf there: the shapes made of the frame files it names,\n"
                             "the files it stores and the bound table. An existing vorlane.prf keeps its\n"
                             "items and gets the new ones after them; a run that fails leaves it as it was.\n"
                             "rsfc takes no arguments. Exit status: 0 done, 1 some items could not be\n"
                             "stored (each is reported), 2 arguments given, 255 a fatal error.\n");
        return 2;
    }
    res = new Resource("vorlane.prf");
    CompileResource("main.rsf");
    delete res;
    res = nullptr;
    // What the file could not hold was reported; everything else is written.
    int status = LeftOut ? 1 : 0;
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "rsfc: cannot write the standard output: %s\n",
                     std::strerror(errno ? errno : EIO));
        status = 1;
    }
    return status;
}
