// The display of gfxtool's screens in the DOS flavour: none is needed.
#include "tool.h"

DISPLAY ToolDisplay()
{
    return 0;
}
