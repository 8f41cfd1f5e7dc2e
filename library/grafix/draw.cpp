// GRAFIX: points, lines, rectangles, ellipses and text, drawn into an image (clipped to its view
// port) or handed to the display driver (clipped to the display where the driver needs it).

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "grafix/grafix.h"

namespace
{

// Images without pixels have nothing to draw into, whatever their view port says.
bool CanDraw(IMAGE *image)
{
    return image && image->GetBuffer();
}

int Clamp32(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int>(v);
}

bool Inside(const Rect &r, int x, int y)
{
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

} // namespace

int GRAFIX::GetCode(Rect r, int x, int y)
{
    int code = 0;
    if (y < r.top)
        code |= CLIP_TOP;
    else if (y > r.bottom)
        code |= CLIP_BOTTOM;
    if (x < r.left)
        code |= CLIP_LEFT;
    else if (x > r.right)
        code |= CLIP_RIGHT;
    return code;
}

int GRAFIX::ClipLine(Rect r, int *x1, int *y1, int *x2, int *y2)
{
    // An empty rectangle (a display of no size) has no inside to clip to.
    if (r.left > r.right || r.top > r.bottom)
        return 0;
    int c1 = GetCode(r, *x1, *y1);
    int c2 = GetCode(r, *x2, *y2);
    // Each pass settles one boundary of one endpoint, so a handful of passes always suffice.
    for (int pass = 0; pass < 16; pass++) {
        if ((c1 | c2) == 0)
            return 1;
        if (c1 & c2)
            return 0;
        int c = c1 ? c1 : c2;
        int64_t ax = *x1, ay = *y1, bx = *x2, by = *y2;
        int64_t x, y;
        if (c & CLIP_TOP) {
            x = ax + (bx - ax) * (r.top - ay) / (by - ay);
            y = r.top;
        } else if (c & CLIP_BOTTOM) {
            x = ax + (bx - ax) * (r.bottom - ay) / (by - ay);
            y = r.bottom;
        } else if (c & CLIP_RIGHT) {
            y = ay + (by - ay) * (r.right - ax) / (bx - ax);
            x = r.right;
        } else {
            y = ay + (by - ay) * (r.left - ax) / (bx - ax);
            x = r.left;
        }
        if (c == c1) {
            *x1 = static_cast<int>(x);
            *y1 = static_cast<int>(y);
            c1 = GetCode(r, *x1, *y1);
        } else {
            *x2 = static_cast<int>(x);
            *y2 = static_cast<int>(y);
            c2 = GetCode(r, *x2, *y2);
        }
    }
    return 0;
}

int GRAFIX::ClipCorners(const Rect &bounds, int *x1, int *y1, int *x2, int *y2)
{
    if (*y1 > *y2) {
        Swap(x1, x2);
        Swap(y1, y2);
    }
    // Corners given top-right and bottom-left name the same rectangle as the other two.
    if (*x1 > *x2)
        Swap(x1, x2);
    int w = Clamp32(static_cast<int64_t>(*x2) - *x1 + 1);
    int h = Clamp32(static_cast<int64_t>(*y2) - *y1 + 1);
    if (!ClipRect(&bounds, x1, y1, &w, &h))
        return 0;
    *x2 = *x1 + w - 1;
    *y2 = *y1 + h - 1;
    return 1;
}

// Image variants.

void GRAFIX::DrawPixel(IMAGE *image, int x, int y)
{
    if (!CanDraw(image) || !Inside(image->GetViewPort(), x, y))
        return;
    *image->SetOffset(x, y) = static_cast<unsigned char>(color);
}

void GRAFIX::DrawLine(IMAGE *image, int x1, int y1, int x2, int y2)
{
    if (!CanDraw(image))
        return;
    const Rect port = image->GetViewPort();
    // Lines wholly inside the view port, nearly all of a wire frame's, skip the clipper.
    if (!(Inside(port, x1, y1) && Inside(port, x2, y2)) && !ClipLine(port, &x1, &y1, &x2, &y2))
        return;
    if (y1 > y2) {
        Swap(&x1, &x2);
        Swap(&y1, &y2);
    }
    const unsigned char c = static_cast<unsigned char>(color);
    const int xstep = x2 < x1 ? -1 : 1;
    const int dx = x2 < x1 ? x1 - x2 : x2 - x1;
    const int dy = y2 - y1;
    // Rows are stepped by the signed row increment, not one virtual call a row; the row
    // cursor is left on the last row, where a walk row by row leaves it.
    const ptrdiff_t inc = image->GetRowInc();
    unsigned char *const last = image->SetOffset(0, y2);
    unsigned char *row = last - dy * inc;
    if (dy == 0) {
        std::memset(row + Min(x1, x2), c, dx + 1);
        return;
    }
    if (dx == 0) {
        for (int i = 0; i < dy; i++, row += inc)
            row[x1] = c;
        last[x1] = c;
        return;
    }
    // The error starts at 0, not half a step: runs are longest at the start, steps come late.
    int e = 0;
    int x = x1;
    if (dx > dy) {
        // The row steps add up to dy by the last pixel, so none comes after it.
        for (int i = 0; i < dx; i++, x += xstep) {
            row[x] = c;
            e += dy;
            if (e >= dx) {
                row += inc;
                e -= dx;
            }
        }
    } else {
        for (int i = 0; i < dy; i++, row += inc) {
            row[x] = c;
            e += dx;
            if (e >= dy) {
                x += xstep;
                e -= dy;
            }
        }
    }
    last[x2] = c;
}

void GRAFIX::DrawRect(IMAGE *image, int x1, int y1, int x2, int y2)
{
    DrawLine(image, x1, y2, x2, y2);
    DrawLine(image, x1, y1, x2, y1);
    DrawLine(image, x1, y1, x1, y2);
    DrawLine(image, x2, y1, x2, y2);
}

void GRAFIX::FillRect(IMAGE *image, int x1, int y1, int x2, int y2)
{
    if (!CanDraw(image) || !ClipCorners(image->GetViewPort(), &x1, &y1, &x2, &y2))
        return;
    const unsigned char c = static_cast<unsigned char>(fillColor);
    int w = x2 - x1 + 1;
    unsigned char *row = image->SetOffset(x1, y1);
    for (int y = y1; y <= y2; y++) {
        std::memset(row, c, w);
        if (y < y2)
            row = image->GetNextRow(ROW_DOWN);
    }
}

void GRAFIX::DrawHorizLine(IMAGE *image, int x1, int x2, int y)
{
    if (!CanDraw(image))
        return;
    if (x1 > x2)
        Swap(&x1, &x2);
    Rect port = image->GetViewPort();
    if (x1 < port.left)
        x1 = port.left;
    else if (x1 > port.right)
        return;
    if (x2 < port.left)
        return;
    else if (x2 > port.right)
        x2 = port.right;
    if (y < port.top || y > port.bottom)
        return;
    std::memset(image->SetOffset(x1, y), static_cast<unsigned char>(fillColor), x2 - x1 + 1);
}

// Mirrored coordinates are formed in 64 bits; one beyond the 32-bit range lies outside every
// picture, and clamping keeps it there.
void GRAFIX::DrawEllipsePoint(IMAGE *image, int cx, int cy, int px, int py)
{
    int64_t dx = int64_t(px) - cx, dy = int64_t(cy) - py;
    DrawPixel(image, Clamp32(cx + dx), Clamp32(cy - dy));
    DrawPixel(image, Clamp32(cx + dx), Clamp32(cy + dy));
    DrawPixel(image, Clamp32(cx - dx), Clamp32(cy - dy));
    DrawPixel(image, Clamp32(cx - dx), Clamp32(cy + dy));
}

void GRAFIX::FillEllipsePoint(IMAGE *image, int cx, int cy, int px, int py)
{
    int64_t dx = int64_t(px) - cx, dy = int64_t(cy) - py;
    DrawHorizLine(image, Clamp32(cx - dx), Clamp32(cx + dx), Clamp32(cy - dy));
    DrawHorizLine(image, Clamp32(cx - dx), Clamp32(cx + dx), Clamp32(cy + dy));
}

// The midpoint walk over the first quadrant, every point mirrored by the point operation. Its
// error terms are products of squared radii, kept in 128 bits so that any 32-bit radius is exact.
template <class Point> void GRAFIX::WalkEllipse(IMAGE *image, int cx, int cy, int a, int b, Point point)
{
    if (!CanDraw(image) || a == 0 || b == 0)
        return;
    using Wide = __int128;
    // A negative radius names the same ellipse as its size.
    int64_t ra = a < 0 ? -static_cast<int64_t>(a) : a;
    int64_t rb = b < 0 ? -static_cast<int64_t>(b) : b;
    const Wide a2 = Wide(ra) * ra, b2 = Wide(rb) * rb, ab = a2 * b2;
    int64_t x = 0, y = rb;
    auto emit = [&] { point(image, cx, cy, Clamp32(cx + x), Clamp32(cy - y)); };
    emit();
    Wide x2 = 0, y2 = Wide(y) * y;
    while (x * b2 <= y * a2) {
        x++;
        x2 = Wide(x) * x;
        if (b2 * x2 + a2 * y2 - ab >= 0) {
            y--;
            y2 = Wide(y) * y;
        }
        emit();
    }
    while (y >= 0) {
        y--;
        y2 = Wide(y) * y;
        if (b2 * x2 + a2 * y2 - ab < 0) {
            x++;
            x2 = Wide(x) * x;
        }
        emit();
    }
}

void GRAFIX::DrawEllipse(IMAGE *image, int cx, int cy, int a, int b)
{
    WalkEllipse(image, cx, cy, a, b,
                [this](IMAGE *im, int ex, int ey, int px, int py) { DrawEllipsePoint(im, ex, ey, px, py); });
}

void GRAFIX::FillEllipse(IMAGE *image, int cx, int cy, int a, int b)
{
    WalkEllipse(image, cx, cy, a, b,
                [this](IMAGE *im, int ex, int ey, int px, int py) { FillEllipsePoint(im, ex, ey, px, py); });
}

// Display variants: nothing without a driver.

void GRAFIX::DrawPixel(DISPLAY display, int x, int y)
{
    if (driver)
        driver->DrawPixel(display, x, y, color);
}

void GRAFIX::DrawLine(DISPLAY display, int x1, int y1, int x2, int y2)
{
    if (!driver)
        return;
    Rect screen{0, 0, GetWidth(display) - 1, GetHeight(display) - 1};
    if (!ClipLine(screen, &x1, &y1, &x2, &y2))
        return;
    if (y1 > y2) {
        Swap(&x1, &x2);
        Swap(&y1, &y2);
    }
    driver->DrawLine(display, x1, y1, x2, y2, color);
}

void GRAFIX::DrawRect(DISPLAY display, int x1, int y1, int x2, int y2)
{
    if (!driver)
        return;
    Rect screen{0, 0, GetWidth(display) - 1, GetHeight(display) - 1};
    if (ClipCorners(screen, &x1, &y1, &x2, &y2))
        driver->DrawRect(display, x1, y1, x2, y2, color);
}

void GRAFIX::FillRect(DISPLAY display, int x1, int y1, int x2, int y2)
{
    if (!driver)
        return;
    Rect screen{0, 0, GetWidth(display) - 1, GetHeight(display) - 1};
    if (ClipCorners(screen, &x1, &y1, &x2, &y2))
        driver->FillRect(display, x1, y1, x2, y2, fillColor);
}

void GRAFIX::DrawEllipse(DISPLAY display, int cx, int cy, int a, int b)
{
    if (driver)
        driver->DrawEllipse(display, cx, cy, a, b, color);
}

void GRAFIX::FillEllipse(DISPLAY display, int cx, int cy, int a, int b)
{
    if (driver)
        driver->FillEllipse(display, cx, cy, a, b, fillColor);
}

void GRAFIX::DrawText(DISPLAY display, const char *text, int x, int y)
{
    if (driver && text)
        driver->DrawText(display, text, x, y, color);
}
