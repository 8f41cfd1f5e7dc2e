// The display of gfxtool's screens in the Windows flavour: their section bitmaps need a
// device context, here a memory one of the screen, made once and kept to the end.
#include "tool.h"

#include "platform/win32api.h"

DISPLAY ToolDisplay()
{
    static const HDC context = CreateCompatibleDC(nullptr);
    return reinterpret_cast<DISPLAY>(context);
}
