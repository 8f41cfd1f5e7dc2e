#pragma once
// GRAFIX: the graphics facade. It owns the one display driver, forwards the screen operations
// to it, and does the work on pictures itself: copying and scaling between images with
// clipping, showing images and virtual screens, image files, FLIC playback, 2D primitives and
// palette files. The library has exactly one instance, Grafix.

#include <cstdint>
#include <cstdio>

#include "drivers/displaydriver.h"
#include "graphics/image.h"
#include "imagefiles/imagefile.h"
#include "system/root.h"

class RGBPALETTE;
class FLICFILE;

inline int Min(int a, int b)
{
    return a <= b ? a : b;
}
inline int Max(int a, int b)
{
    return a >= b ? a : b;
}
inline void Swap(int *a, int *b)
{
    int t = *a;
    *a = *b;
    *b = t;
}

// PlayFLIC mode flags.
enum : int {
    PLAY_STEP = 0x1,   // decode the current frame, advance, show, return
    PLAY_LOOP = 0x2,   // after the last frame go back to the first
    PLAY_REDRAW = 0x4, // decode the current frame again, show, return
    PLAY_ALL = 0x8,    // every frame of the file, whatever first and last say
};

// Outcodes of a point against an inclusive rectangle (rows grow downwards).
enum : int {
    CLIP_LEFT = 0x1,
    CLIP_RIGHT = 0x2,
    CLIP_BOTTOM = 0x4,
    CLIP_TOP = 0x8,
};

// Palette file formats of SavePalette.
enum : int {
    PAL_RIFF = 1,
    PAL_JASC = 2,
};

class GRAFIX : public DCIClass
{
public:
    constexpr GRAFIX() { Init(); }
    ~GRAFIX() override;

    constexpr int Init() override
    {
        driver = nullptr;
        return 1;
    }
    void DeInit() override;

    // Display management. Everything that needs the driver does nothing (or gives 0) without one.
    int SetDisplay(int mode);
    void ResetDisplay();
    void SetScaleFactor(int xMul, int xDiv, int yMul, int yDiv);
    void ClearDisplay(DISPLAY display, int colour);
    int GetWidth(DISPLAY display);
    int GetHeight(DISPLAY display);
    void SetPalette(DISPLAY display, RGBPALETTE *palette);
    void GetPalette(DISPLAY display, RGBPALETTE *palette);
    void WaitForRetrace(int count);
    void WaitForRetrace();

    // Copying and showing blocks of pictures, clipped to source and destination.
    void CopyImage(IMAGE *src, int sx, int sy, int w, int h, IMAGE *dst, int dx, int dy);
    void ScaleImage(IMAGE *src, int sx, int sy, int w, int h, IMAGE *dst, int dx, int dy);
    void DisplayImage(DISPLAY display, IMAGE *image, int sx, int sy, int w, int h, int dx, int dy);
    void DisplayVScreen(VSCREEN *vscreen, int sx, int sy, int w, int h, int dx, int dy);
    // Clip a block (origin and size) to an inclusive rectangle; 1 when something is left.
    int ClipRect(const Rect *bounds, int *x, int *y, int *w, int *h);
    // The same for a destination block, moving the source origin along with it.
    int ClipDest(const Rect *bounds, int *sx, int *sy, int *w, int *h, int *dx, int *dy);

    // Image files and animation.
    int GetImageFileType(FILE *fp);
    int LoadImage(const char *name, IMAGE *image, RGBPALETTE *palette);
    int SaveImage(const char *name, int type, IMAGE *image, int x, int y, int w, int h, RGBPALETTE *palette);
    void PlayFLIC(FLICFILE *flic, Rect source, int dx, int dy, int first, int last, int flags,
                  int (*onFrame)(FLICFILE *));

    // Palette files (RIFF "PAL " and JASC-PAL).
    int SavePalette(const char *name, RGBPALETTE *palette, int format);
    int LoadPalette(const char *name, RGBPALETTE *palette);

    // 2D primitives. The image variants clip to the image's view port and write the pixels
    // themselves; the display variants clip lines and rectangles to the display and hand the
    // drawing to the driver. Outlines use color, filled shapes and runs fillColor.
    int GetCode(Rect r, int x, int y);
    int ClipLine(Rect r, int *x1, int *y1, int *x2, int *y2);

    void DrawPixel(IMAGE *image, int x, int y);
    void DrawLine(IMAGE *image, int x1, int y1, int x2, int y2);
    void DrawRect(IMAGE *image, int x1, int y1, int x2, int y2);
    void FillRect(IMAGE *image, int x1, int y1, int x2, int y2);
    void DrawEllipse(IMAGE *image, int cx, int cy, int a, int b);
    void FillEllipse(IMAGE *image, int cx, int cy, int a, int b);
    void DrawEllipsePoint(IMAGE *image, int cx, int cy, int px, int py);
    void FillEllipsePoint(IMAGE *image, int cx, int cy, int px, int py);
    void DrawHorizLine(IMAGE *image, int x1, int x2, int y);

    void DrawPixel(DISPLAY display, int x, int y);
    void DrawLine(DISPLAY display, int x1, int y1, int x2, int y2);
    void DrawRect(DISPLAY display, int x1, int y1, int x2, int y2);
    void FillRect(DISPLAY display, int x1, int y1, int x2, int y2);
    void DrawEllipse(DISPLAY display, int cx, int cy, int a, int b);
    void FillEllipse(DISPLAY display, int cx, int cy, int a, int b);
    void DrawText(DISPLAY display, const char *text, int x, int y);

    DISPLAYDRIVER *GetDriver() const { return driver; }

    int32_t xScaleMul = 1;
    int32_t yScaleMul = 1;
    int32_t xScaleDiv = 1;
    int32_t yScaleDiv = 1;
    int32_t color = 0;
    int32_t fillColor = 0;

private:
    DISPLAYDRIVER *driver = nullptr;

    // The flavour's displays: whether a mode can be set, and a new driver for it (null
    // without memory).
    static int IsDisplayMode(int mode);
    static DISPLAYDRIVER *NewDriver(int mode);

    // Orders a rectangle's corners and clips it to bounds; 0 when nothing is left.
    int ClipCorners(const Rect &bounds, int *x1, int *y1, int *x2, int *y2);
    // Clips a scaled destination block and moves the source by the scaled distance.
    int ClipScaledDest(const Rect &bounds, int *sx, int *sy, int *w, int *h, int *dx, int *dy);
    // Scaled size of a block; 0 when the factors cannot scale.
    int ScaledSize(int w, int h, int *sw, int *sh);
    void ShowBlock(DISPLAY display, IMAGE *image, int sx, int sy, int w, int h, int dx, int dy, bool screen);
    template <class Point> void WalkEllipse(IMAGE *image, int cx, int cy, int a, int b, Point point);
};

extern constinit GRAFIX Grafix;
