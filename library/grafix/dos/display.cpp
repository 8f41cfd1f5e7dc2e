// The DOS flavour's displays: the VGA and VESA drivers, chosen by the mode table, and the
// waits for the vertical retrace.

#include <new>

#include "drivers/dos/screenblit.h"
#include "drivers/dos/vgadriver.h"
#include "grafix/grafix.h"

// The drivers index the mode table by this number; a row that does not exist sets nothing.
int GRAFIX::IsDisplayMode(int mode)
{
    return mode >= 0 && mode < NUM_VIDEO_MODES;
}

DISPLAYDRIVER *GRAFIX::NewDriver(int mode)
{
    if (VideoModeTable[mode].usesVesa == 1)
        return new (std::nothrow) VESADRIVER;
    return new (std::nothrow) VGADRIVER;
}

void GRAFIX::WaitForRetrace(int count)
{
    WaitRetraces(count);
}

void GRAFIX::WaitForRetrace()
{
    WaitRetraceOnce();
}
