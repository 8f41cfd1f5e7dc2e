#include "drivers/displaydriver.h"

#include <cstdint>
#include <new>

const VIDEOMODE VideoModeTable[NUM_VIDEO_MODES] = {
    {0x03, 80, 25, 4, 0},    // colour text mode
    {0x13, 320, 200, 8, 0},  // VGA 256 colours
    {0x100, 640, 400, 8, 1}, // VESA 640x400
    {0x101, 640, 480, 8, 1}, // VESA 640x480
    {0x103, 800, 600, 8, 1}, // VESA 800x600
};

DISPLAYDRIVER::DISPLAYDRIVER()
    : bitmapInfo(new (std::nothrow) unsigned char[BITMAPINFO_SIZE]), xScaleMul(1), yScaleMul(1), xScaleDiv(1),
      yScaleDiv(1)
{
}

DISPLAYDRIVER::~DISPLAYDRIVER()
{
    delete[] bitmapInfo;
}

void DISPLAYDRIVER::Clear(DISPLAY, int32_t) {}

void DISPLAYDRIVER::DrawText(DISPLAY, const char *, int, int, int32_t) {}

void DISPLAYDRIVER::SetScaleFactor(int xMul, int xDiv, int yMul, int yDiv)
{
    xScaleMul = xMul;
    xScaleDiv = xDiv;
    yScaleMul = yMul;
    yScaleDiv = yDiv;
}

int32_t DISPLAYDRIVER::ScaleStep() const
{
    int64_t step = (static_cast<int64_t>(xScaleDiv) << 16) / xScaleMul;
    return step > INT32_MAX ? INT32_MAX : static_cast<int32_t>(step);
}

int32_t DISPLAYDRIVER::ScaledSourceRow(int j) const
{
    if (j <= 0)
        return 0;
    int64_t row = static_cast<int64_t>(j) * yScaleDiv / yScaleMul;
    return row > INT32_MAX ? INT32_MAX : static_cast<int32_t>(row);
}
