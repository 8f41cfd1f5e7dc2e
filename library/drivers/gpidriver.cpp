#include "drivers/gpidriver.h"

int GPIDRIVER::SetUp(int)
{
    return 1;
}
void GPIDRIVER::Reset() {}
void GPIDRIVER::Clear(DISPLAY, int32_t) {}
int GPIDRIVER::GetWidth(DISPLAY)
{
    return 0;
}
int GPIDRIVER::GetHeight(DISPLAY)
{
    return 0;
}
void GPIDRIVER::BitBlit(IMAGE *, int, int, int, int, DISPLAY, int, int) {}
void GPIDRIVER::BlitScreen(VSCREEN *, int, int, int, int, DISPLAY, int, int) {}
void GPIDRIVER::SetPalette(DISPLAY, RGBPALETTE *) {}
void GPIDRIVER::GetPalette(DISPLAY, RGBPALETTE *) {}
void GPIDRIVER::DrawLine(DISPLAY, int, int, int, int, int32_t) {}
void GPIDRIVER::DrawRect(DISPLAY, int, int, int, int, int32_t) {}
void GPIDRIVER::FillRect(DISPLAY, int, int, int, int, int32_t) {}
void GPIDRIVER::DrawPixel(DISPLAY, int, int, int32_t) {}
void GPIDRIVER::DrawEllipse(DISPLAY, int, int, int, int, int32_t) {}
void GPIDRIVER::FillEllipse(DISPLAY, int, int, int, int, int32_t) {}
void GPIDRIVER::DrawText(DISPLAY, const char *, int, int, int32_t) {}
