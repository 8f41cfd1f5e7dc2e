// GRAFIX: the global instance, display management and the operations forwarded to the driver.

#include "grafix/grafix.h"

constinit GRAFIX Grafix;

GRAFIX::~GRAFIX()
{
    DeInit();
}

void GRAFIX::DeInit()
{
    delete driver;
    driver = nullptr;
}

void GRAFIX::ResetDisplay()
{
    if (driver)
        driver->Reset();
}

void GRAFIX::SetScaleFactor(int xMul, int xDiv, int yMul, int yDiv)
{
    xScaleMul = xMul < 0 ? 1 : xMul;
    xScaleDiv = xDiv < 0 ? 1 : xDiv;
    yScaleMul = yMul < 0 ? 1 : yMul;
    yScaleDiv = yDiv < 0 ? 1 : yDiv;
    if (driver)
        driver->SetScaleFactor(xScaleMul, xScaleDiv, yScaleMul, yScaleDiv);
}

void GRAFIX::ClearDisplay(DISPLAY display, int colour)
{
    if (driver)
        driver->Clear(display, colour);
}

int GRAFIX::GetWidth(DISPLAY display)
{
    return driver ? driver->GetWidth(display) : 0;
}

int GRAFIX::GetHeight(DISPLAY display)
{
    return driver ? driver->GetHeight(display) : 0;
}

void GRAFIX::SetPalette(DISPLAY display, RGBPALETTE *palette)
{
    if (driver)
        driver->SetPalette(display, palette);
}

void GRAFIX::GetPalette(DISPLAY display, RGBPALETTE *palette)
{
    if (driver)
        driver->GetPalette(display, palette);
}
