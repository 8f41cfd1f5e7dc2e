#pragma once
// A shown window with a device context of its own to draw into, and a palette whose colours
// tell every index apart.

#include "tests/support/guitest.h"

#include "graphics/image.h"
#include "graphics/palette.h"

class GDIWINDOW
{
public:
    // A window whose client area is width x height.
    GDIWINDOW(int width = 320, int height = 200)
    {
        WNDCLASSA wc{};
        wc.style = CS_OWNDC;
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        wc.lpszClassName = "GDITEST";
        RegisterClassA(&wc);
        RECT r{0, 0, width, height};
        AdjustWindowRect(&r, WS_POPUP, FALSE);
        window = CreateWindowExA(0, "GDITEST", "", WS_POPUP, 0, 0, r.right - r.left, r.bottom - r.top,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
        dc = GetDC(window);
    }
    ~GDIWINDOW()
    {
        ReleaseDC(window, dc);
        DestroyWindow(window);
    }
    DISPLAY Display() const { return reinterpret_cast<DISPLAY>(dc); }
    // A 256-colour palette device, as the Win32 subset's display is; Windows' displays today
    // are true colour, with no system palette.
    bool PaletteDevice() const { return (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0; }
    // The pixel as shown, 0x00RRGGBB, read through the window's context as a program would.
    uint32_t Pixel(int x, int y) const
    {
        COLORREF c = GetPixel(dc, x, y);
        if (c == CLR_INVALID)
            return CLR_INVALID;
        return static_cast<uint32_t>(GetRValue(c)) << 16 | static_cast<uint32_t>(GetGValue(c)) << 8 | GetBValue(c);
    }

    HWND window;
    HDC dc;
};

// Entry i of the test palette.
inline RGBColor TestColour(int i)
{
    return RGBColor{static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                    static_cast<unsigned char>((i * 7) & 0xFF)};
}

inline uint32_t Rgb(RGBColor c)
{
    return static_cast<uint32_t>(c.red) << 16 | static_cast<uint32_t>(c.green) << 8 | c.blue;
}

inline void FillTestPalette(RGBPALETTE &palette)
{
    for (int i = 0; i < 256; i++)
        palette.SetColor(i, TestColour(i));
}

// Pixel (x, y) of the test pictures.
inline unsigned char Pattern(int x, int y)
{
    return static_cast<unsigned char>(x * 3 + y * 17 + 1);
}

// Fills an image with the pattern through its own addressing.
inline void Paint(IMAGE &image)
{
    for (int y = 0; y < image.GetHeight(); y++) {
        unsigned char *row = image.SetOffset(0, y);
        for (int x = 0; x < image.GetWidth(); x++)
            row[x] = Pattern(x, y);
    }
}
