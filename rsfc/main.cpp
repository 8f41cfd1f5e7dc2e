// rsfc: compiles the resource script "main.rsf" of the current folder into "vorlane.prf".
#include "resource/rc.h"

int main()
{
    res = new Resource("vorlane.prf");
    CompileResource("main.rsf");
    delete res;
    res = nullptr;
    // What the file could not hold was reported; everything else is written.
    return LeftOut ? 1 : 0;
}
