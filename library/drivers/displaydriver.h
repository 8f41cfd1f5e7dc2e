#pragma once
// The display driver interface: GRAFIX owns one driver and reaches the visible display only
// through these operations. Also the table of display modes that GRAFIX::SetDisplay and the
// DOS drivers index by mode number.

#include <cstdint>

#include "graphics/image.h"
#include "system/root.h"

class RGBPALETTE;

// One row of VideoModeTable.
struct VIDEOMODE {
    int32_t modeNumber; // BIOS video mode (rows 0, 1) or VBE mode number (rows 2 to 4)
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;
    int32_t usesVesa;
};

enum { NUM_VIDEO_MODES = 5 };
extern const VIDEOMODE VideoModeTable[NUM_VIDEO_MODES];

// Size of bitmapInfo: a 40-byte bitmap information header and 256 four-byte colour entries.
enum { BITMAPINFO_SIZE = 40 + 256 * 4 };

class DISPLAYDRIVER : public DRIVER
{
public:
    DISPLAYDRIVER();
    ~DISPLAYDRIVER() override;

    virtual int SetUp(int mode) = 0;
    virtual void Reset() = 0;
    virtual void Clear(DISPLAY context, int32_t colour);
    virtual int GetWidth(DISPLAY context) = 0;
    virtual int GetHeight(DISPLAY context) = 0;
    virtual void BitBlit(IMAGE *image, int sx, int sy, int width, int height, DISPLAY context, int dx,
                         int dy) = 0;
    virtual void BlitScreen(VSCREEN *vscreen, int sx, int sy, int width, int height, DISPLAY context, int dx,
                            int dy) = 0;
    virtual void SetPalette(DISPLAY context, RGBPALETTE *palette) = 0;
    virtual void GetPalette(DISPLAY context, RGBPALETTE *palette) = 0;
    virtual void DrawLine(DISPLAY context, int x1, int y1, int x2, int y2, int32_t colour) = 0;
    virtual void DrawRect(DISPLAY context, int x1, int y1, int x2, int y2, int32_t colour) = 0;
    virtual void FillRect(DISPLAY context, int x1, int y1, int x2, int y2, int32_t colour) = 0;
    virtual void DrawPixel(DISPLAY context, int x, int y, int32_t colour) = 0;
    virtual void DrawEllipse(DISPLAY context, int cx, int cy, int a, int b, int32_t colour) = 0;
    virtual void FillEllipse(DISPLAY context, int cx, int cy, int a, int b, int32_t colour) = 0;
    virtual void DrawText(DISPLAY context, const char *text, int x, int y, int32_t colour);

    void SetScaleFactor(int xMul, int xDiv, int yMul, int yDiv);

protected:
    // 1 when a block copy is one to one in both directions.
    int IsUnscaled() const { return xScaleMul == xScaleDiv && yScaleMul == yScaleDiv; }
    // 1 when the factors allow a scaled copy: multipliers above 0, divisors not negative.
    int CanSample() const { return xScaleMul > 0 && yScaleMul > 0 && xScaleDiv >= 0 && yScaleDiv >= 0; }
    // 16.16 source columns per destination column of a scaled copy (CanSample must hold).
    int32_t ScaleStep() const;
    // Source row offset (from the block's first source row) shown on destination row j.
    int32_t ScaledSourceRow(int j) const;

    unsigned char *bitmapInfo;
    int32_t xScaleMul;
    int32_t yScaleMul;
    int32_t xScaleDiv;
    int32_t yScaleDiv;
};
