#include "drivers/dos/vgadriver.h"

#include <cstring>

#include "drivers/dos/screenblit.h"
#include "drivers/dos/screenwindow.h"
#include "graphics/image.h"
#include "graphics/palette.h"
#include "graphics/rowcopy.h"

namespace
{

constexpr int kMode13Pitch = 320;
constexpr int kMode13Bytes = 320 * 200;

// Coordinates of far-off ellipse points stay far off instead of wrapping onto the screen.
int Saturate(int64_t v)
{
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<int>(v);
}

// A mode number that indexes VideoModeTable.
bool KnownMode(int mode)
{
    return mode >= 0 && mode < NUM_VIDEO_MODES;
}

} // namespace

VGADRIVER::VGADRIVER()
    : gcIndexPort(0x3CE), gcDataPort(0x3CF), pelMaskPort(0x3C6), dacReadPort(0x3C7), dacWritePort(0x3C8),
      dacDataPort(0x3C9), pixelAddress(0), modeIndex(0), width(0), height(0), bitsPerPixel(0)
{
}

int VGADRIVER::SetUp(int mode)
{
    if (!KnownMode(mode))
        return 0;
    const VIDEOMODE &row = VideoModeTable[mode];
    modeIndex = mode;
    SetBiosVideoMode(row.modeNumber & 0xFF);
    width = row.width;
    height = row.height;
    bitsPerPixel = row.bitsPerPixel;
    return 1;
}

void VGADRIVER::Reset()
{
    SetUp(0);
}

void VGADRIVER::Clear(DISPLAY, int32_t colour)
{
    if (modeIndex != 1)
        return;
    unsigned char *window = ScreenWindow();
    if (!window)
        return;
    std::memset(window, colour & 0xFF, kMode13Bytes);
    ScreenFrameDone();
}

int VGADRIVER::GetWidth(DISPLAY)
{
    return width;
}
int VGADRIVER::GetHeight(DISPLAY)
{
    return height;
}

void VGADRIVER::BitBlit(IMAGE *image, int sx, int sy, int w, int h, DISPLAY, int dx, int dy)
{
    CopyBlock(image, sx, sy, w, h, dx, dy);
}

void VGADRIVER::BlitScreen(VSCREEN *vscreen, int sx, int sy, int w, int h, DISPLAY, int dx, int dy)
{
    CopyBlock(vscreen, sx, sy, w, h, dx, dy);
}

void VGADRIVER::CopyBlock(IMAGE *image, int sx, int sy, int w, int h, int dx, int dy)
{
    if (!image)
        return;
    int bits = image->GetBitSize();
    const unsigned char *src = image->SetOffset(sx, sy);
    if (modeIndex != 1)
        return;
    if (IsUnscaled()) {
        if (bits == 8)
            BlitMode13(src, image->GetRowInc(), w, h, dx, dy);
        return;
    }
    unsigned char *window = ScreenWindow();
    if (!window || !CanSample() || w <= 0 || h <= 0 || dx < 0 || dy < 0)
        return;
    int32_t step = ScaleStep();
    int64_t offset = static_cast<int64_t>(dy) * width + dx;
    for (int j = 0; j < h; ++j) {
        // Rows that would leave the window are not written.
        if (offset + w > kWindowSize)
            break;
        ScaleRow(window + offset, src, w, 0, step);
        src = image->SetOffset(sx, sy + ScaledSourceRow(j + 1));
        offset += width;
    }
    ScreenFrameDone();
}

void VGADRIVER::SetPalette(DISPLAY, RGBPALETTE *palette)
{
    if (!palette)
        return;
    const unsigned char *entries = palette->GetLogPal();
    if (!entries || !ScreenWindow())
        return;
    PortWrite(pelMaskPort, 0xFF);
    PortWrite(dacWritePort, 0);
    for (int i = 0; i < 256; ++i) {
        const unsigned char *e = entries + 4 + 4 * i;
        PortWrite(dacDataPort, e[0] >> 2);
        PortWrite(dacDataPort, e[1] >> 2);
        PortWrite(dacDataPort, e[2] >> 2);
    }
}

void VGADRIVER::GetPalette(DISPLAY, RGBPALETTE *palette)
{
    if (!palette)
        return;
    unsigned char *entries = palette->GetLogPal();
    if (!entries || !ScreenWindow())
        return;
    PortWrite(pelMaskPort, 0xFF);
    PortWrite(dacReadPort, 0);
    for (int i = 0; i < 256; ++i) {
        unsigned char *e = entries + 4 + 4 * i;
        e[0] = static_cast<unsigned char>(PortRead(dacDataPort) << 2);
        e[1] = static_cast<unsigned char>(PortRead(dacDataPort) << 2);
        e[2] = static_cast<unsigned char>(PortRead(dacDataPort) << 2);
    }
}

void VGADRIVER::DrawLine(DISPLAY, int x1, int y1, int x2, int y2, int32_t colour)
{
    unsigned char *window = ScreenWindow();
    if (!window)
        return;
    const unsigned char c = colour & 0xFF;
    const int xstep = x2 < x1 ? -1 : 1;
    const int64_t dx = x2 < x1 ? int64_t{x1} - x2 : int64_t{x2} - x1;
    const int64_t dy = y2 < y1 ? int64_t{y1} - y2 : int64_t{y2} - y1;
    const int64_t count = (dx > dy ? dx : dy) + 1;
    int64_t row = int64_t{y1} * width;
    int64_t e = 0;
    if (dy == 0) {
        FillWindow(window, row + (x1 < x2 ? x1 : x2), count, c);
        return;
    }
    int64_t x = x1;
    if (dx > dy) {
        for (int64_t i = 0; i < count; ++i) {
            PutWindow(window, row + x, c);
            e += dy;
            if (e >= dx) {
                row += width;
                e -= dx;
            }
            x += xstep;
        }
    } else {
        for (int64_t i = 0; i < count; ++i) {
            PutWindow(window, row + x, c);
            e += dx;
            if (e >= dy) {
                x += xstep;
                e -= dy;
            }
            row += width;
        }
    }
}

void VGADRIVER::DrawRect(DISPLAY context, int x1, int y1, int x2, int y2, int32_t colour)
{
    DrawLine(context, x1, y2, x2, y2, colour);
    DrawLine(context, x1, y1, x2, y1, colour);
    DrawLine(context, x1, y1, x1, y2, colour);
    DrawLine(context, x2, y1, x2, y2, colour);
}

void VGADRIVER::FillRect(DISPLAY, int x1, int y1, int x2, int y2, int32_t colour)
{
    unsigned char *window = ScreenWindow();
    if (!window)
        return;
    const int64_t count = int64_t{x2} - x1 + 1;
    for (int64_t y = y1; y <= y2; ++y)
        FillWindow(window, y * width + x1, count, colour & 0xFF);
}

void VGADRIVER::DrawPixel(DISPLAY, int x, int y, int32_t colour)
{
    if (x < 0 || x >= width || y < 0 || y >= height)
        return;
    unsigned char *window = ScreenWindow();
    if (!window)
        return;
    int64_t offset = int64_t{y} * kMode13Pitch + x;
    pixelAddress = kWindowBase + static_cast<uint32_t>(offset);
    PutWindow(window, offset, colour & 0xFF);
}

void VGADRIVER::DrawHorizLine(DISPLAY, int x1, int x2, int y, int32_t colour)
{
    if (x1 > x2) {
        int t = x1;
        x1 = x2;
        x2 = t;
    }
    if (y < 0 || y >= height || x2 < 0 || x1 >= width)
        return;
    if (x1 < 0)
        x1 = 0;
    if (x2 > width - 1)
        x2 = width - 1;
    unsigned char *window = ScreenWindow();
    if (!window)
        return;
    FillWindow(window, int64_t{y} * kMode13Pitch + x1, int64_t{x2} - x1 + 1, colour & 0xFF);
}

void VGADRIVER::DrawEllipsePoint(DISPLAY context, int cx, int cy, int px, int py, int32_t colour)
{
    const int64_t dx = int64_t{px} - cx;
    const int64_t dy = int64_t{cy} - py;
    DrawPixel(context, Saturate(cx + dx), Saturate(cy - dy), colour);
    DrawPixel(context, Saturate(cx + dx), Saturate(cy + dy), colour);
    DrawPixel(context, Saturate(cx - dx), Saturate(cy - dy), colour);
    DrawPixel(context, Saturate(cx - dx), Saturate(cy + dy), colour);
}

void VGADRIVER::FillEllipsePoint(DISPLAY context, int cx, int cy, int px, int py, int32_t colour)
{
    const int64_t dx = int64_t{px} - cx;
    const int64_t dy = int64_t{cy} - py;
    DrawHorizLine(context, Saturate(cx - dx), Saturate(cx + dx), Saturate(cy - dy), colour);
    DrawHorizLine(context, Saturate(cx - dx), Saturate(cx + dx), Saturate(cy + dy), colour);
}

void VGADRIVER::DrawEllipse(DISPLAY context, int cx, int cy, int a, int b, int32_t colour)
{
    WalkEllipse(context, cx, cy, a, b, colour, false);
}

void VGADRIVER::FillEllipse(DISPLAY context, int cx, int cy, int a, int b, int32_t colour)
{
    WalkEllipse(context, cx, cy, a, b, colour, true);
}

void VGADRIVER::WalkEllipse(DISPLAY context, int cx, int cy, int a, int b, int32_t colour, bool fill)
{
    if (a == 0 || b == 0)
        return;
    // The error terms are products of squared radii: 128 bits keep them exact for any radius.
    using Wide = __int128;
    const Wide a2 = Wide{a} * a;
    const Wide b2 = Wide{b} * b;
    const Wide a2b2 = a2 * b2;
    auto emit = [&](int64_t x, int64_t y) {
        const int px = Saturate(cx + x);
        const int py = Saturate(cy - y);
        if (fill)
            FillEllipsePoint(context, cx, cy, px, py, colour);
        else
            DrawEllipsePoint(context, cx, cy, px, py, colour);
    };
    int64_t x = 0;
    int64_t y = b;
    emit(x, y);
    Wide x2 = 0;
    Wide y2 = Wide{y} * y;
    while (Wide{x} * b2 <= Wide{y} * a2) {
        ++x;
        x2 = Wide{x} * x;
        if (b2 * x2 + a2 * y2 - a2b2 >= 0) {
            --y;
            y2 = Wide{y} * y;
        }
        emit(x, y);
    }
    while (y >= 0) {
        --y;
        y2 = Wide{y} * y;
        if (b2 * x2 + a2 * y2 - a2b2 < 0) {
            ++x;
            x2 = Wide{x} * x;
        }
        emit(x, y);
    }
}
