// GDI: DIB sections and palette-index copies checked pixel by pixel (against a reference in
// every build of the expansion), palettes, the edge rules of the drawing calls, bitmaps
// compiled into the program.
#include <cstdlib>
#include <cstring>
#include <string>

#include "testwin.h"

namespace
{

struct Canvas {
    HWND w;
    HDC dc;
    explicit Canvas(const char *cls, int cw = 64, int ch = 48)
    {
        RegisterLogClass(cls);
        RECT r{0, 0, cw, ch};
        AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
        w = MakeTop(cls, r.right - r.left, r.bottom - r.top);
        ShowWindow(w, SW_SHOW);
        Pump();
        dc = GetDC(w);
    }
    ~Canvas() { ReleaseDC(w, dc); }
    uint32_t At(int x, int y) const { return ClientPixel(w, x, y); }
};

// A logical palette whose entry i is (i, 255 - i, i / 2).
HPALETTE RampPalette()
{
    std::vector<uint8_t> block(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    auto *lp = reinterpret_cast<LOGPALETTE *>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 256;
    for (int i = 0; i < 256; i++)
        lp->palPalEntry[i] = PALETTEENTRY{(BYTE)i, (BYTE)(255 - i), (BYTE)(i / 2), 0};
    return CreatePalette(lp);
}
uint32_t Ramp(int i)
{
    return ((uint32_t)i << 16) | ((uint32_t)(255 - i) << 8) | (uint32_t)(i / 2);
}

// check(build) under each build of the subset's palette-index expansion (GFX_SPAN_BUILD);
// once on Windows, where the system's GDI copies.
template <class Check> void InEveryExpansionBuild(Check check)
{
#ifdef _WIN32
    check("Windows");
#else
    const char *saved = std::getenv("GFX_SPAN_BUILD");
    const std::string kept = saved ? saved : "";
    for (const char *build : {"plain", "avx2", "avx512"}) {
        setenv("GFX_SPAN_BUILD", build, 1);
        check(build);
    }
    if (saved)
        setenv("GFX_SPAN_BUILD", kept.c_str(), 1);
    else
        unsetenv("GFX_SPAN_BUILD");
#endif
}

struct PalIndexInfo {
    BITMAPINFOHEADER h;
    uint16_t idx[256];
};

} // namespace

TEST(Gdi, DibSectionRowsRunBottomUpAndShowThroughTheTargetPalette)
{
    Canvas c("dib");
    HPALETTE pal = RampPalette();
    HPALETTE old = SelectPalette(c.dc, pal, TRUE);
    EXPECT_TRUE(old);
    EXPECT_EQ(RealizePalette(c.dc), 256u);
    PalIndexInfo info{};
    info.h = BITMAPINFOHEADER{40, 10, 5, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    for (int i = 0; i < 256; i++)
        info.idx[i] = (uint16_t)i;
    void *bits = nullptr;
    HBITMAP dib = CreateDIBSection(c.dc, (BITMAPINFO *)&info, DIB_PAL_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(dib);
    ASSERT_TRUE(bits);
    // Screen row y lives at byte (height - 1 - y) * stride; stride 12 for 10 pixels.
    auto *p = static_cast<uint8_t *>(bits);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 10; x++)
            p[(4 - y) * 12 + x] = (uint8_t)(y * 10 + x);
    HDC mem = CreateCompatibleDC(c.dc);
    HGDIOBJ prev = SelectObject(mem, dib);
    ASSERT_TRUE(prev);
    ASSERT_TRUE(BitBlt(c.dc, 3, 4, 10, 5, mem, 0, 0, SRCCOPY));
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 10; x++)
            ASSERT_EQ(c.At(3 + x, 4 + y), Ramp(y * 10 + x)) << x << "," << y;
    EXPECT_EQ(c.At(2, 4), 0xFFFFFFu); // nothing outside the block
    // A part of it, clipped at the window's edge.
    ASSERT_TRUE(BitBlt(c.dc, 60, 0, 10, 5, mem, 2, 1, SRCCOPY));
    EXPECT_EQ(c.At(60, 0), Ramp(12));
    EXPECT_EQ(c.At(63, 3), Ramp(45));
    // The bitmap can be in one memory DC at a time; after selecting it out it can be deleted.
    HDC other = CreateCompatibleDC(c.dc);
    EXPECT_EQ(SelectObject(other, dib), nullptr);
    SelectObject(mem, prev);
    EXPECT_TRUE(SelectObject(other, dib));
    DeleteDC(other);
    EXPECT_TRUE(DeleteObject(dib));
    DeleteDC(mem);
    SelectPalette(c.dc, old, TRUE);
    DeleteObject(pal);
}

TEST(Gdi, StretchDIBitsSamplesAnyStretchAndMirror)
{
    Canvas c("stretch");
    HPALETTE pal = RampPalette();
    SelectPalette(c.dc, pal, TRUE);
    // A top-down 4 x 2 image, rows unpadded in a 4-byte multiple.
    PalIndexInfo info{};
    info.h = BITMAPINFOHEADER{40, 4, -2, 1, 8, BI_RGB, 8, 0, 0, 0, 0};
    for (int i = 0; i < 256; i++)
        info.idx[i] = (uint16_t)i;
    const uint8_t px[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        int w, h;
        std::vector<int> row0; // expected indices of destination row 0
    } cases[] = {
        {4, 2, {1, 2, 3, 4}}, {8, 4, {1, 1, 2, 2, 3, 3, 4, 4}}, {2, 1, {1, 3}}, {-4, 2, {4, 3, 2, 1}}};
    for (const Case &k : cases) {
        RECT all{0, 0, 64, 48};
        FillRect(c.dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
        int x0 = k.w < 0 ? 20 : 10;
        EXPECT_EQ(StretchDIBits(c.dc, x0, 10, k.w, k.h, 0, 0, 4, 2, px, (BITMAPINFO *)&info, DIB_PAL_COLORS,
                                SRCCOPY),
                  2);
        int first = k.w < 0 ? x0 + k.w + 1 : x0;
        for (size_t i = 0; i < k.row0.size(); i++)
            EXPECT_EQ(c.At(first + (int)i, 10), Ramp(k.row0[i])) << k.w;
    }
    // Scaled 2x: destination row 2 shows source row 1.
    StretchDIBits(c.dc, 10, 10, 8, 4, 0, 0, 4, 2, px, (BITMAPINFO *)&info, DIB_PAL_COLORS, SRCCOPY);
    EXPECT_EQ(c.At(10, 12), Ramp(5));
    EXPECT_EQ(c.At(17, 13), Ramp(8));
    // Bad headers and missing bits draw nothing.
    info.h.biBitCount = 7;
    EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 4, 2, 0, 0, 4, 2, px, (BITMAPINFO *)&info, DIB_PAL_COLORS, SRCCOPY),
              0);
    info.h.biBitCount = 8;
    EXPECT_EQ(
        StretchDIBits(c.dc, 0, 0, 4, 2, 0, 0, 4, 2, nullptr, (BITMAPINFO *)&info, DIB_PAL_COLORS, SRCCOPY),
        0);
}

TEST(Gdi, PaletteIndexCopiesMatchAPixelByPixelReferenceInEveryBuild)
{
    Canvas c("reference");
    HPALETTE ramp = RampPalette();
    // The ramp backwards: entry i is entry 255 - i of the ramp.
    std::vector<uint8_t> block(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    auto *lp = reinterpret_cast<LOGPALETTE *>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 256;
    for (int i = 0; i < 256; i++)
        lp->palPalEntry[i] = PALETTEENTRY{(BYTE)(255 - i), (BYTE)i, (BYTE)((255 - i) / 2), 0};
    HPALETTE backwards = CreatePalette(lp);
    HPALETTE old = SelectPalette(c.dc, ramp, TRUE);
    // An odd-sized bottom-up DIB section (37 x 23, rows of 40 bytes).
    const int SW = 37, SH = 23;
    PalIndexInfo info{};
    info.h = BITMAPINFOHEADER{40, SW, SH, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    for (int i = 0; i < 256; i++)
        info.idx[i] = (uint16_t)i;
    void *bits = nullptr;
    HBITMAP dib = CreateDIBSection(c.dc, (BITMAPINFO *)&info, DIB_PAL_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(dib && bits);
    auto index = [](int x, int y) { return (uint8_t)(x * 7 + y * 13 + (x * y >> 2)); };
    for (int y = 0; y < SH; y++)
        for (int x = 0; x < SW; x++)
            static_cast<uint8_t *>(bits)[(SH - 1 - y) * 40 + x] = index(x, y);
    HDC mem = CreateCompatibleDC(c.dc);
    HGDIOBJ prev = SelectObject(mem, dib);
    struct Case {
        int x, y, w, h, sx, sy, sw, sh;
    } cases[] = {
        {3, 4, SW, SH, 0, 0, SW, SH},       // unscaled
        {50, 30, 20, 20, 5, 2, 20, 20},     // clipped at the right and bottom edges
        {-3, 1, 30, 10, 1, 0, 30, 10},      // clipped at the left edge
        {2, 2, 30, 25, 20, 10, 30, 25},     // partly outside the source
        {5, 30, SW, -SH, 0, 0, SW, SH},     // upside down
        {40, 2, -30, 20, 0, 0, 30, 20},     // mirrored
        {1, 1, SW, 2 * SH, 0, 0, SW, SH},   // twice as high
        {0, 0, 62, 40, 6, 3, 31, 20},       // twice as large
        {-1, 0, 62, 46, 3, 0, 31, 23},      // twice as large from an odd column
        {4, 4, 25, 17, 0, 0, SW, SH},       // made smaller
    };
    InEveryExpansionBuild([&](const char *build) {
        // Each palette twice (a table's later uses take another path), then the other.
        for (int round = 0; round < 4; round++) {
            const bool back = round >= 2;
            SelectPalette(c.dc, back ? backwards : ramp, TRUE);
            RealizePalette(c.dc);
            for (const Case &k : cases) {
                RECT all{0, 0, 64, 48};
                FillRect(c.dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
                ASSERT_TRUE(StretchBlt(c.dc, k.x, k.y, k.w, k.h, mem, k.sx, k.sy, k.sw, k.sh, SRCCOPY));
                // Destination i of the block takes source floor(i * sw / w), from the far end when mirrored.
                const int left = k.w < 0 ? k.x + k.w + 1 : k.x, top = k.h < 0 ? k.y + k.h + 1 : k.y;
                const int w = std::abs(k.w), h = std::abs(k.h);
                for (int y = 0; y < 48; y++)
                    for (int x = 0; x < 64; x++) {
                        uint32_t expected = 0xFFFFFF;
                        if (x >= left && x < left + w && y >= top && y < top + h) {
                            const int col = (x - left) * k.sw / w, row = (y - top) * k.sh / h;
                            const int sx = k.w < 0 ? k.sx + k.sw - 1 - col : k.sx + col;
                            const int sy = k.h < 0 ? k.sy + k.sh - 1 - row : k.sy + row;
                            if (sx < SW && sy < SH)
                                expected = back ? Ramp(255 - index(sx, sy)) : Ramp(index(sx, sy));
                        }
                        ASSERT_EQ(c.At(x, y), expected) << build << ", round " << round << ", block " << k.x
                                                        << "," << k.y << " " << k.w << "x" << k.h << ", pixel "
                                                        << x << "," << y;
                    }
            }
        }
    });
    SelectObject(mem, prev);
    DeleteDC(mem);
    DeleteObject(dib);
    SelectPalette(c.dc, old, TRUE);
    DeleteObject(ramp);
    DeleteObject(backwards);
}

TEST(Gdi, ShortRowsReadNoFurtherThanTheImageSize)
{
    Canvas c("short");
    // 5 pixels of 8 bits: the platform's rows are 8 bytes, the caller's buffer holds 3 x 5.
    PalIndexInfo info{};
    info.h = BITMAPINFOHEADER{40, 5, -3, 1, 8, BI_RGB, 15, 0, 0, 0, 0};
    for (int i = 0; i < 256; i++)
        info.idx[i] = (uint16_t)i;
    std::vector<uint8_t> px(15, 9);
    EXPECT_EQ(
        StretchDIBits(c.dc, 0, 0, 5, 3, 0, 0, 5, 3, px.data(), (BITMAPINFO *)&info, DIB_PAL_COLORS, SRCCOPY),
        3);
    EXPECT_EQ(c.At(4, 0), 0xA6CAF0u); // index 9 of the default palette
    EXPECT_EQ(c.At(0, 1), 0xFFFFFFu); // a second row would reach past the 15 bytes: not read
    EXPECT_EQ(c.At(0, 2), 0xFFFFFFu);
}

TEST(Gdi, SystemPaletteTakesTheRealisedEntriesAndDeletedSelectedPaletteStaysUsable)
{
    Canvas c("syspal");
    HPALETTE pal = RampPalette();
    HPALETTE old = SelectPalette(c.dc, pal, TRUE);
    RealizePalette(c.dc);
    PALETTEENTRY e[256];
    EXPECT_EQ(GetSystemPaletteEntries(c.dc, 0, 256, e), 256u);
    EXPECT_EQ(e[100].peRed, 100);
    EXPECT_EQ(e[100].peGreen, 155);
    EXPECT_EQ(GetSystemPaletteEntries(c.dc, 250, 10, e), 6u);
    // Deleted while selected: the handle dies, the DC keeps drawing with it.
    EXPECT_TRUE(DeleteObject(pal));
    EXPECT_EQ(GetPaletteEntries(pal, 0, 1, e), 0u);
    EXPECT_EQ(SetPixel(c.dc, 1, 1, PALETTEINDEX(200)), RGB(200, 55, 100));
    HPALETTE back = SelectPalette(c.dc, old, TRUE);
    EXPECT_EQ(back, pal);
    EXPECT_FALSE(DeleteObject(back));                           // gone for good once deselected
    EXPECT_TRUE(DeleteObject(GetStockObject(DEFAULT_PALETTE))); // stock objects ignore deletion
    EXPECT_EQ(CreatePalette(nullptr), nullptr);
}

TEST(Gdi, LinesRectanglesAndEllipsesLeaveOutTheirFarEdge)
{
    Canvas c("shapes");
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(c.dc, pen);
    MoveToEx(c.dc, 2, 2, nullptr);
    LineTo(c.dc, 10, 2);
    EXPECT_EQ(c.At(2, 2), 0x0000FFu);
    EXPECT_EQ(c.At(9, 2), 0x0000FFu);
    EXPECT_EQ(c.At(10, 2), 0xFFFFFFu);
    MoveToEx(c.dc, 2, 5, nullptr);
    LineTo(c.dc, 6, 9); // a diagonal: (2,5) .. (5,8)
    EXPECT_EQ(c.At(5, 8), 0x0000FFu);
    EXPECT_EQ(c.At(6, 9), 0xFFFFFFu);
    LOGBRUSH lb{BS_SOLID, RGB(0, 255, 0), 0};
    HBRUSH green = CreateBrushIndirect(&lb);
    HGDIOBJ oldBrush = SelectObject(c.dc, green);
    Rectangle(c.dc, 20, 20, 30, 26);
    EXPECT_EQ(c.At(20, 20), 0x0000FFu);
    EXPECT_EQ(c.At(29, 25), 0x0000FFu);
    EXPECT_EQ(c.At(30, 25), 0xFFFFFFu);
    EXPECT_EQ(c.At(29, 26), 0xFFFFFFu);
    EXPECT_EQ(c.At(25, 23), 0x00FF00u);
    SelectObject(c.dc, GetStockObject(NULL_BRUSH));
    Ellipse(c.dc, 40, 10, 50, 20);
    EXPECT_EQ(c.At(45, 10), 0x0000FFu); // top of the outline
    EXPECT_EQ(c.At(45, 19), 0x0000FFu); // bottom, inside the box
    EXPECT_EQ(c.At(45, 20), 0xFFFFFFu);
    EXPECT_EQ(c.At(45, 15), 0xFFFFFFu); // hollow brush: the inside stays
    EXPECT_EQ(c.At(40, 10), 0xFFFFFFu); // the box corner is outside the ellipse
    // Pens and brushes selected back and deleted leave nothing behind in the DC.
    SelectObject(c.dc, oldPen);
    SelectObject(c.dc, oldBrush);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(green));
}

TEST(Gdi, SetPixelAnswersTheColourSetAndFailsOutsideTheClientArea)
{
    Canvas c("pixel");
    EXPECT_EQ(SetPixel(c.dc, 70, 5, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(c.dc, 0, 0, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(c.dc, 0, 0), RGB(1, 2, 3));
}

TEST(Gdi, TextUsesTheCellFontAndTheTextColour)
{
    Canvas c("text");
    SetTextColor(c.dc, RGB(255, 0, 0));
    SetBkMode(c.dc, TRANSPARENT);
    ASSERT_TRUE(TextOutA(c.dc, 4, 4, "Hi", 2));
    int red = 0;
    for (int y = 0; y < 48; y++)
        for (int x = 0; x < 64; x++)
            if (c.At(x, y) == 0xFF0000u) {
                red++;
                EXPECT_GE(x, 4);
                EXPECT_LT(x, 4 + 12);
                EXPECT_GE(y, 4);
                EXPECT_LT(y, 4 + 10);
            }
    EXPECT_GT(red, 10);
    SIZE s;
    GetTextExtentPoint32A(c.dc, "Hello", 5, &s);
    EXPECT_EQ(s.cx, 30);
    EXPECT_EQ(s.cy, 10);
}

TEST(Gdi, BitmapResourcesConvertThroughTheirColourTables)
{
    Canvas c("bmpres");
    HINSTANCE inst = GetModuleHandleA(nullptr);
    HBITMAP faces = LoadBitmapA(inst, "faces4"); // names are not case sensitive
    ASSERT_TRUE(faces);
    BITMAP bm;
    ASSERT_EQ(GetObjectA(faces, sizeof bm, &bm), (int)sizeof bm);
    EXPECT_EQ(bm.bmWidth, 6);
    EXPECT_EQ(bm.bmHeight, 3);
    HDC mem = CreateCompatibleDC(c.dc);
    HGDIOBJ old = SelectObject(mem, faces);
    BitBlt(c.dc, 0, 0, 6, 3, mem, 0, 0, SRCCOPY);
    const uint32_t vga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                              0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 6; x++)
            EXPECT_EQ(c.At(x, y), vga[(x + 3 * y) % 16]) << x << "," << y;
    HBITMAP ramp = LoadBitmapA(inst, "RAMP8");
    ASSERT_TRUE(ramp);
    SelectObject(mem, ramp);
    BitBlt(c.dc, 10, 10, 5, 2, mem, 0, 0, SRCCOPY);
    EXPECT_EQ(c.At(10, 10), (10u << 16) | (245u << 8) | 70u);
    EXPECT_EQ(c.At(14, 11), (204u << 16) | (51u << 8) | ((204u * 7) & 255));
    SelectObject(mem, old);
    DeleteObject(faces);
    DeleteObject(ramp);
    DeleteDC(mem);
    EXPECT_EQ(LoadBitmapA(inst, "NOSUCH"), nullptr);
    EXPECT_EQ(LoadBitmapA(inst, "TESTMENU"), nullptr); // a menu is not a bitmap
}
