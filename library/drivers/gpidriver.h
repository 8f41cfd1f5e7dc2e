#pragma once
// A display driver that shows nothing: it stands in where a driver object is required.

#include "drivers/displaydriver.h"

class GPIDRIVER : public DISPLAYDRIVER
{
public:
    int SetUp(int mode) override;
    void Reset() override;
    void Clear(DISPLAY context, int32_t colour) override;
    int GetWidth(DISPLAY context) override;
    int GetHeight(DISPLAY context) override;
    void BitBlit(IMAGE *image, int sx, int sy, int width, int height, DISPLAY context, int dx,
                 int dy) override;
    void BlitScreen(VSCREEN *vscreen, int sx, int sy, int width, int height, DISPLAY context, int dx,
                    int dy) override;
    void SetPalette(DISPLAY context, RGBPALETTE *palette) override;
    void GetPalette(DISPLAY context, RGBPALETTE *palette) override;
    void DrawLine(DISPLAY context, int x1, int y1, int x2, int y2, int32_t colour) override;
    void DrawRect(DISPLAY context, int x1, int y1, int x2, int y2, int32_t colour) override;
    void FillRect(DISPLAY context, int x1, int y1, int x2, int y2, int32_t colour) override;
    void DrawPixel(DISPLAY context, int x, int y, int32_t colour) override;
    void DrawEllipse(DISPLAY context, int cx, int cy, int a, int b, int32_t colour) override;
    void FillEllipse(DISPLAY context, int cx, int cy, int a, int b, int32_t colour) override;
    void DrawText(DISPLAY context, const char *text, int x, int y, int32_t colour) override;
};
