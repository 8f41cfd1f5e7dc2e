// rsfc: compiles the resource script "main.rsf" of the current folder into "vorlane.prf".
#include "resource/rc.h"

int main()
{
    res = new Resource("vorlane.prf");
    CompileResource("main.rsf");
    delete res;
    res = nullptr;
    // Names that did not fit were reported; everything else is written.
    return RefusedNames ? 1 : 0;
}
