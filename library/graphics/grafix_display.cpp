// GRAFIX: creating the display driver for a display mode.

#include <new>

#include "graphics/grafix.h"
#include "render/blit.h"
#include "system/errors.h"

#if GFX_DOS
#include "drivers/vgadriver.h"
#endif
#if GFX_WIN
#include "drivers/gdidriver.h"
#endif

int GRAFIX::SetDisplay(int mode)
{
    DISPLAYDRIVER *made = nullptr;
#if GFX_DOS
    // The drivers index the mode table by this number; a row that does not exist sets nothing.
    if (mode < 0 || mode >= NUM_VIDEO_MODES) {
        ErrorMgr.SetError(ERR_INVALID);
        return 0;
    }
    if (VideoModeTable[mode].usesVesa == 1)
        made = new (std::nothrow) VESADRIVER;
    else
        made = new (std::nothrow) VGADRIVER;
#endif
#if GFX_WIN
    // Windows shows everything through GDI, whatever mode is asked for.
    made = new (std::nothrow) GDIDRIVER;
#endif
    // A second SetDisplay replaces the driver; the old one would otherwise be lost.
    delete driver;
    driver = made;
    if (!driver) {
        ErrorMgr.SetError(ERR_NO_MEMORY);
        return 0;
    }
    driver->SetScaleFactor(xScaleMul, xScaleDiv, yScaleMul, yScaleDiv);
    return driver->SetUp(mode);
}

void GRAFIX::WaitForRetrace(int count)
{
#if GFX_DOS
    WaitRetraces(count);
#else
    (void)count;
#endif
}

void GRAFIX::WaitForRetrace()
{
#if GFX_DOS
    WaitRetraceOnce();
#endif
}
