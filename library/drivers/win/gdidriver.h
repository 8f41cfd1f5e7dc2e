#pragma once
// The display driver of the Windows flavour: it draws into a window through GDI, the display
// context being the window's device context. Virtual screens reach the window by a block copy
// from the memory device context that holds their bitmap; other images by a stretching copy
// of a device-independent bitmap whose colour table holds palette indices. Palettes are
// realised as logical palettes, and the drawing operations are GDI calls with GDI's edge
// rules (a line leaves out its end point, rectangles and ellipses their right and bottom
// edges).

#include "drivers/displaydriver.h"

class GDIDRIVER : public DISPLAYDRIVER
{
public:
    // Fills bitmapInfo as the header of an 8-bit bitmap whose colours are palette indices.
    GDIDRIVER();
    ~GDIDRIVER() override;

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

    // The bitmap information block: header fields describe the rows of the last image that
    // BitBlit showed.
    const unsigned char *GetBitmapInfo() const { return bitmapInfo; }

private:
    // A rectangle or an ellipse outlined with the colour's pen and filled with brush.
    void DrawShape(DISPLAY context, bool ellipse, int left, int top, int right, int bottom, int32_t colour,
                   bool filled);
};
