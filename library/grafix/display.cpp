// GRAFIX: creating the display driver for a display mode.

#include <new>

#include "grafix/grafix.h"
#include "system/errors.h"

int GRAFIX::SetDisplay(int mode)
{
    if (!IsDisplayMode(mode)) {
        ErrorMgr.SetError(ERR_INVALID);
        return 0;
    }
    DISPLAYDRIVER *made = NewDriver(mode);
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
