#include "drivers/win/gdidriver.h"

#include "graphics/palette.h"

#include <cstring>
#include <vector>

#include "platform/win32api.h"

namespace
{

constexpr int HEADER_SIZE = 40;
constexpr int COLOUR_TABLE_ENTRIES = 256;

void Put32(unsigned char *block, int at, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        block[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

void Put16(unsigned char *block, int at, uint32_t value)
{
    block[at] = static_cast<unsigned char>(value);
    block[at + 1] = static_cast<unsigned char>(value >> 8);
}

} // namespace

GDIDRIVER::GDIDRIVER()
{
    if (!bitmapInfo)
        return;
    std::memset(bitmapInfo, 0, BITMAPINFO_SIZE);
    Put32(bitmapInfo, 0, HEADER_SIZE);
    Put16(bitmapInfo, 12, 1); // planes
    // The colour table names palette entries: pixel value n shows entry n of the palette
    // selected into the target device context.
    for (int i = 0; i < COLOUR_TABLE_ENTRIES; i++)
        Put16(bitmapInfo, HEADER_SIZE + 2 * i, static_cast<uint32_t>(i));
}

GDIDRIVER::~GDIDRIVER() {}

int GDIDRIVER::SetUp(int)
{
    return 1;
}

void GDIDRIVER::Reset() {}

void GDIDRIVER::Clear(DISPLAY context, int32_t colour)
{
    FillRect(context, 0, 0, GetWidth(context), GetHeight(context), colour);
}

namespace
{

HDC DC(DISPLAY context)
{
    return reinterpret_cast<HDC>(context);
}

} // namespace

int GDIDRIVER::GetWidth(DISPLAY context)
{
    RECT box{0, 0, 0, 0};
    GetClipBox(DC(context), &box);
    return box.right;
}

int GDIDRIVER::GetHeight(DISPLAY context)
{
    RECT box{0, 0, 0, 0};
    GetClipBox(DC(context), &box);
    return box.bottom;
}

void GDIDRIVER::BitBlit(IMAGE *image, int sx, int sy, int width, int height, DISPLAY context, int dx, int dy)
{
    if (!image || !bitmapInfo || !image->GetBuffer() || !CanSample())
        return;
    const int imageWidth = image->GetWidth(), imageHeight = image->GetHeight();
    const int bytesPerRow = image->GetBytesPerRow();
    if (imageWidth <= 0 || imageHeight <= 0 || bytesPerRow <= 0)
        return;
    const int sourceWidth = xScaleMul ? static_cast<int>(int64_t{width} * xScaleDiv / xScaleMul) : width;
    int sourceHeight = yScaleMul ? static_cast<int>(int64_t{height} * yScaleDiv / yScaleMul) : height;
    if (sy < 0 || sy >= imageHeight || sourceHeight <= 0)
        return;
    if (sourceHeight > imageHeight - sy) {
        height = static_cast<int>(int64_t{height} * (imageHeight - sy) / sourceHeight);
        sourceHeight = imageHeight - sy;
    }
    // Only the rows copied are handed over, so the block starts at row 0 of the bitmap and
    // spans all of it: where a block inside a top-down bitmap starts differs between a plain
    // and a stretching copy on Windows. In memory a bitmap-backed screen keeps its lowest
    // row first.
    const bool bottomUp = image->GetRowInc() < 0;
    const unsigned char *bits = bottomUp ? image->SetOffset(0, sy + sourceHeight - 1) : image->SetOffset(0, sy);
    // The platform starts every bitmap row on a 4-byte boundary; rows of other lengths go
    // through a copy that has that layout.
    int stride = bytesPerRow;
    std::vector<unsigned char> padded;
    if (bytesPerRow % 4 != 0) {
        stride = (bytesPerRow + 3) / 4 * 4;
        padded.assign(static_cast<size_t>(stride) * static_cast<size_t>(sourceHeight), 0);
        for (int row = 0; row < sourceHeight; row++)
            std::memcpy(padded.data() + static_cast<size_t>(row) * stride,
                        bits + static_cast<size_t>(row) * bytesPerRow, static_cast<size_t>(bytesPerRow));
        bits = padded.data();
    }
    Put32(bitmapInfo, 4, static_cast<uint32_t>(imageWidth));
    Put32(bitmapInfo, 8, static_cast<uint32_t>(bottomUp ? sourceHeight : -sourceHeight));
    Put16(bitmapInfo, 14, static_cast<uint32_t>(image->GetBitSize()));
    Put32(bitmapInfo, 20, static_cast<uint32_t>(stride) * static_cast<uint32_t>(sourceHeight));
    StretchDIBits(DC(context), dx, dy, width, height, sx, 0, sourceWidth, sourceHeight, bits,
                  reinterpret_cast<const BITMAPINFO *>(bitmapInfo), DIB_PAL_COLORS, SRCCOPY);
}

void GDIDRIVER::BlitScreen(VSCREEN *vscreen, int sx, int sy, int width, int height, DISPLAY context, int dx,
                           int dy)
{
    if (!vscreen || !vscreen->GetMemDisplay())
        return;
    HDC source = reinterpret_cast<HDC>(vscreen->GetMemDisplay());
    if (IsUnscaled()) {
        BitBlt(DC(context), dx, dy, width, height, source, sx, sy, SRCCOPY);
        return;
    }
    // width and height are the scaled extent: the platform's stretching copy samples the
    // source block they stand for.
    if (!CanSample())
        return;
    const int sourceWidth = static_cast<int>(int64_t{width} * xScaleDiv / xScaleMul);
    const int sourceHeight = static_cast<int>(int64_t{height} * yScaleDiv / yScaleMul);
    StretchBlt(DC(context), dx, dy, width, height, source, sx, sy, sourceWidth, sourceHeight, SRCCOPY);
}

void GDIDRIVER::SetPalette(DISPLAY context, RGBPALETTE *palette)
{
    if (!palette || !palette->GetLogPal())
        return;
    HPALETTE made = CreatePalette(reinterpret_cast<const LOGPALETTE *>(palette->GetLogPal()));
    if (!made)
        return;
    // A background palette: the window's colours are mapped onto what the system palette
    // offers instead of taking it over.
    HPALETTE previous = SelectPalette(DC(context), made, TRUE);
    RealizePalette(DC(context));
    // The palette lives while it is selected (the system deletes a selected palette on
    // request, leaving the context without one); the one it replaces, the last one made here
    // or the stock palette, which cannot be deleted, goes now.
    if (previous)
        DeleteObject(previous);
}

void GDIDRIVER::GetPalette(DISPLAY context, RGBPALETTE *palette)
{
    if (!palette || !palette->GetLogPal())
        return;
    GetSystemPaletteEntries(DC(context), 0, RGBPALETTE::NUM_ENTRIES,
                            reinterpret_cast<PALETTEENTRY *>(palette->GetLogPal() + RGBPALETTE::HEADER_SIZE));
}

void GDIDRIVER::DrawLine(DISPLAY context, int x1, int y1, int x2, int y2, int32_t colour)
{
    HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(colour));
    HGDIOBJ oldPen = SelectObject(DC(context), pen);
    MoveToEx(DC(context), x1, y1, nullptr);
    LineTo(DC(context), x2, y2);
    SelectObject(DC(context), oldPen);
    DeleteObject(pen);
}

void GDIDRIVER::DrawShape(DISPLAY context, bool ellipse, int left, int top, int right, int bottom,
                          int32_t colour, bool filled)
{
    HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(colour));
    HBRUSH brush = nullptr;
    if (filled) {
        LOGBRUSH description{BS_SOLID, static_cast<COLORREF>(colour), 0};
        brush = CreateBrushIndirect(&description);
    }
    HGDIOBJ oldPen = SelectObject(DC(context), pen);
    HGDIOBJ oldBrush = SelectObject(DC(context), filled ? brush : GetStockObject(HOLLOW_BRUSH));
    if (ellipse)
        Ellipse(DC(context), left, top, right, bottom);
    else
        Rectangle(DC(context), left, top, right, bottom);
    SelectObject(DC(context), oldBrush);
    SelectObject(DC(context), oldPen);
    if (brush)
        DeleteObject(brush);
    DeleteObject(pen);
}

void GDIDRIVER::DrawRect(DISPLAY context, int x1, int y1, int x2, int y2, int32_t colour)
{
    DrawShape(context, false, x1, y1, x2, y2, colour, false);
}

void GDIDRIVER::FillRect(DISPLAY context, int x1, int y1, int x2, int y2, int32_t colour)
{
    DrawShape(context, false, x1, y1, x2, y2, colour, true);
}

void GDIDRIVER::DrawPixel(DISPLAY context, int x, int y, int32_t colour)
{
    SetPixel(DC(context), x, y, static_cast<COLORREF>(colour));
}

void GDIDRIVER::DrawEllipse(DISPLAY context, int cx, int cy, int a, int b, int32_t colour)
{
    DrawShape(context, true, cx - a, cy - b, cx + a, cy + b, colour, false);
}

void GDIDRIVER::FillEllipse(DISPLAY context, int cx, int cy, int a, int b, int32_t colour)
{
    DrawShape(context, true, cx - a, cy - b, cx + a, cy + b, colour, true);
}

void GDIDRIVER::DrawText(DISPLAY context, const char *text, int x, int y, int32_t colour)
{
    if (!text)
        return;
    COLORREF oldColour = SetTextColor(DC(context), static_cast<COLORREF>(colour));
    MoveToEx(DC(context), x, y, nullptr);
    TextOutA(DC(context), x, y, text, static_cast<int>(std::strlen(text)));
    SetTextColor(DC(context), oldColour);
}
