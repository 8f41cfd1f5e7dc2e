// The Windows flavour's display: everything is shown through GDI, whatever mode is asked for,
// and there is no retrace to wait for.

#include <new>

#include "drivers/win/gdidriver.h"
#include "grafix/grafix.h"

int GRAFIX::IsDisplayMode(int)
{
    return 1;
}

DISPLAYDRIVER *GRAFIX::NewDriver(int)
{
    return new (std::nothrow) GDIDRIVER;
}

void GRAFIX::WaitForRetrace(int) {}

void GRAFIX::WaitForRetrace() {}
