#pragma once
// The DOS display drivers: VGA mode 13h (VGADRIVER) and the banked VESA modes (VESADRIVER),
// both writing through the 64 KiB frame-buffer window at linear address 0xA0000.

#include <cstdint>

#include "drivers/displaydriver.h"

class VGADRIVER : public DISPLAYDRIVER
{
public:
    VGADRIVER();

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
    // One horizontal run on row y, clipped to the screen.
    virtual void DrawHorizLine(DISPLAY context, int x1, int x2, int y, int32_t colour);

    // The four mirror images of the ellipse point (px, py) about the centre, as pixels.
    void DrawEllipsePoint(DISPLAY context, int cx, int cy, int px, int py, int32_t colour);
    // The two mirrored runs of the ellipse point (px, py), rows above and below the centre.
    void FillEllipsePoint(DISPLAY context, int cx, int cy, int px, int py, int32_t colour);

protected:
    void CopyBlock(IMAGE *image, int sx, int sy, int width, int height, int dx, int dy);
    // Walks the first quadrant of the ellipse; fill selects the runs instead of the outline.
    void WalkEllipse(DISPLAY context, int cx, int cy, int a, int b, int32_t colour, bool fill);

    int32_t gcIndexPort;
    int32_t gcDataPort;
    int32_t pelMaskPort;
    int32_t dacReadPort;
    int32_t dacWritePort;
    int32_t dacDataPort;
    uint32_t pixelAddress; // linear address of the last pixel DrawPixel wrote
    int32_t modeIndex;
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;
};

class VESADRIVER : public VGADRIVER
{
public:
    VESADRIVER();
    ~VESADRIVER() override;

    int SetUp(int mode) override;
    void Reset() override;
    void Clear(DISPLAY context, int32_t colour) override;
    void BitBlit(IMAGE *image, int sx, int sy, int width, int height, DISPLAY context, int dx,
                 int dy) override;
    void BlitScreen(VSCREEN *vscreen, int sx, int sy, int width, int height, DISPLAY context, int dx,
                    int dy) override;
    void DrawLine(DISPLAY context, int x1, int y1, int x2, int y2, int32_t colour) override;
    void DrawRect(DISPLAY context, int x1, int y1, int x2, int y2, int32_t colour) override;
    void FillRect(DISPLAY context, int x1, int y1, int x2, int y2, int32_t colour) override;
    void DrawPixel(DISPLAY context, int x, int y, int32_t colour) override;
    void DrawHorizLine(DISPLAY context, int x1, int x2, int y, int32_t colour) override;

    // 1 when a VBE answers function 4F00h with the "VESA" signature.
    int DetectVESA();
    int SetVESAMode(int mode);
    int SetVESABank(int bank);
    int SetRowSize(int pixels);

protected:
    void CopyBlock(IMAGE *image, int sx, int sy, int width, int height, int dx, int dy);

    enum { VBEINFO_SIZE = 516 };
    unsigned char *vbeInfo;
    int32_t rowBytes;
};
