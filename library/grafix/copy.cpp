// GRAFIX: clipping, unscaled and scaled copies between images, and showing images and virtual
// screens on the display.

#include <cstdint>
#include <cstring>
#include <vector>

#include "grafix/grafix.h"
#include "graphics/rowcopy.h"

namespace
{

// Clips the inclusive span start .. start + size - 1 to low .. high. 0 when nothing is left.
int ClipSpan(int64_t low, int64_t high, int64_t *start, int64_t *end)
{
    if (*start < low)
        *start = low;
    else if (*start > high)
        return 0;
    if (*end < low)
        return 0;
    else if (*end > high)
        *end = high;
    return *end >= *start;
}

Rect WholePicture(IMAGE *image)
{
    return Rect{0, 0, image->GetWidth() - 1, image->GetHeight() - 1};
}

// Whole-picture clip of a source block shared by every copy: 0 when the image holds no pixels.
int ClipSource(GRAFIX *g, IMAGE *image, int *sx, int *sy, int *w, int *h)
{
    if (!image->GetBuffer())
        return 0;
    Rect whole = WholePicture(image);
    return g->ClipRect(&whole, sx, sy, w, h);
}

// Scales one row whose first destination byte samples the source at the 16.16 position start
// (from src). ScaleRow's 32-bit accumulator would wrap after 65536 source bytes, so long rows
// are cut into pieces that each begin on their own source byte.
void ScaleLongRow(unsigned char *dst, const unsigned char *src, int count, int64_t start, int step)
{
    // Within a piece the accumulator runs from its start (below 65536) up to 0xFFFFFFFF at most.
    const int64_t piece = step > 0 ? INT64_C(0xFFFF0000) / step + 1 : count;
    for (int64_t k = 0; k < count; k += piece) {
        int64_t pos = start + k * step;
        int n = static_cast<int>(count - k < piece ? count - k : piece);
        ScaleRow(dst + k, src + (pos >> 16), n, static_cast<unsigned>(pos & 0xFFFF), step);
    }
}

} // namespace

int GRAFIX::ClipRect(const Rect *bounds, int *x, int *y, int *w, int *h)
{
    int64_t x0 = *x, y0 = *y;
    int64_t x1 = x0 + *w - 1, y1 = y0 + *h - 1;
    if (!ClipSpan(bounds->left, bounds->right, &x0, &x1) || !ClipSpan(bounds->top, bounds->bottom, &y0, &y1))
        return 0;
    *w = static_cast<int>(x1 - x0 + 1);
    *h = static_cast<int>(y1 - y0 + 1);
    *x = static_cast<int>(x0);
    *y = static_cast<int>(y0);
    return 1;
}

int GRAFIX::ClipDest(const Rect *bounds, int *sx, int *sy, int *w, int *h, int *dx, int *dy)
{
    int x = *dx, y = *dy;
    if (!ClipRect(bounds, &x, &y, w, h))
        return 0;
    *sx += x - *dx;
    *sy += y - *dy;
    *dx = x;
    *dy = y;
    return 1;
}

int GRAFIX::ScaledSize(int w, int h, int *sw, int *sh)
{
    if (xScaleMul <= 0 || yScaleMul <= 0 || xScaleDiv <= 0 || yScaleDiv <= 0)
        return 0;
    int64_t scaledW = static_cast<int64_t>(w) * xScaleMul / xScaleDiv;
    int64_t scaledH = static_cast<int64_t>(h) * yScaleMul / yScaleDiv;
    *sw = static_cast<int>(scaledW > INT32_MAX ? INT32_MAX : scaledW);
    *sh = static_cast<int>(scaledH > INT32_MAX ? INT32_MAX : scaledH);
    return *sw > 0 && *sh > 0;
}

int GRAFIX::ClipScaledDest(const Rect &bounds, int *sx, int *sy, int *w, int *h, int *dx, int *dy)
{
    // The destination moves in destination pixels; the source moves by the same distance
    // measured in source pixels, so the clipped block still shows what the unclipped one showed
    // there and never samples past the source block.
    int x = *dx, y = *dy;
    if (!ClipRect(&bounds, &x, &y, w, h))
        return 0;
    *sx += static_cast<int>(static_cast<int64_t>(x - *dx) * xScaleDiv / xScaleMul);
    *sy += static_cast<int>(static_cast<int64_t>(y - *dy) * yScaleDiv / yScaleMul);
    *dx = x;
    *dy = y;
    return 1;
}

void GRAFIX::CopyImage(IMAGE *src, int sx, int sy, int w, int h, IMAGE *dst, int dx, int dy)
{
    if (!src || !dst || !dst->GetBuffer())
        return;
    if (!ClipSource(this, src, &sx, &sy, &w, &h))
        return;
    Rect port = dst->GetViewPort();
    if (!ClipDest(&port, &sx, &sy, &w, &h, &dx, &dy))
        return;

    int key = src->GetTransparentColor();
    auto copyRow = [key, w](unsigned char *d, const unsigned char *s) {
        if (key < 0)
            std::memmove(d, s, w);
        else
            CopyRowTransparent(d, s, w, static_cast<unsigned char>(key));
    };
    if (src == dst) {
        // One picture has one row cursor, so both rows are addressed afresh; a block moved
        // downwards goes bottom row first, so that no row is overwritten before it is read.
        for (int i = 0; i < h; i++) {
            int row = dy > sy ? h - 1 - i : i;
            const unsigned char *s = src->SetOffset(sx, sy + row);
            copyRow(dst->SetOffset(dx, dy + row), s);
        }
        return;
    }
    // Rows stepped by the pictures' row increments (a call a row costs as much as a short
    // row's copy); the row cursors are left on the last row, as moving them row by row would.
    const unsigned char *s = src->SetOffset(sx, sy);
    unsigned char *d = dst->SetOffset(dx, dy);
    const long sInc = src->GetRowInc(), dInc = dst->GetRowInc();
    if (key >= 0) {
        CopyRowsTransparent(d, dInc, s, sInc, w, h, static_cast<unsigned char>(key));
    } else {
        for (int row = 0; row < h; row++) {
            copyRow(d, s);
            if (row + 1 < h) {
                s += sInc;
                d += dInc;
            }
        }
    }
    src->SetOffset(sx, sy + h - 1);
    dst->SetOffset(dx, dy + h - 1);
}

void GRAFIX::ScaleImage(IMAGE *src, int sx, int sy, int w, int h, IMAGE *dst, int dx, int dy)
{
    if (!src || !dst || !dst->GetBuffer())
        return;
    if (!ClipSource(this, src, &sx, &sy, &w, &h))
        return;
    int dw, dh;
    if (!ScaledSize(w, h, &dw, &dh))
        return;
    int64_t step64 = (static_cast<int64_t>(xScaleDiv) << 16) / xScaleMul;
    if (step64 > INT32_MAX)
        return;
    const int step = static_cast<int>(step64);
    // Destination pixels cut off on the left and the top still count in the sampling, so the
    // part left shows exactly what the whole block would have shown there.
    Rect port = dst->GetViewPort();
    int cutX = dx, cutY = dy;
    if (!ClipRect(&port, &dx, &dy, &dw, &dh))
        return;
    cutX = dx - cutX;
    cutY = dy - cutY;
    const int64_t start = static_cast<int64_t>(cutX) * step;

    int key = src->GetTransparentColor();
    // A transparent source is scaled into a row buffer first, then laid over the destination.
    std::vector<unsigned char> scaled;
    if (key >= 0)
        scaled.resize(dw);

    unsigned char *d = dst->SetOffset(dx, dy);
    const unsigned char *above = nullptr;
    int64_t aboveRow = -1;
    for (int j = 0; j < dh; j++) {
        int64_t row = static_cast<int64_t>(cutY + j) * yScaleDiv / yScaleMul;
        const unsigned char *s = src->SetOffset(sx, sy + static_cast<int>(row));
        // Within one picture the source just moved the row cursor: address the row afresh.
        if (j > 0)
            d = src == dst ? dst->SetOffset(dx, dy + j) : dst->GetNextRow(ROW_DOWN);
        if (row == aboveRow) {
            // The source row of the row above (an enlarged picture): its scaled bytes again.
            if (key < 0)
                std::memcpy(d, above, static_cast<size_t>(dw));
            else
                CopyRowTransparent(d, scaled.data(), dw, static_cast<unsigned char>(key));
            continue;
        }
        // Within one picture the rows drawn may be read again: every row is scaled afresh.
        if (src != dst) {
            above = d;
            aboveRow = row;
        }
        if (key < 0) {
            ScaleLongRow(d, s, dw, start, step);
        } else {
            ScaleLongRow(scaled.data(), s, dw, start, step);
            CopyRowTransparent(d, scaled.data(), dw, static_cast<unsigned char>(key));
        }
    }
}

void GRAFIX::ShowBlock(DISPLAY display, IMAGE *image, int sx, int sy, int w, int h, int dx, int dy,
                       bool screen)
{
    if (!driver || !image)
        return;
    if (!ClipSource(this, image, &sx, &sy, &w, &h))
        return;
    int sw, sh;
    if (!ScaledSize(w, h, &sw, &sh))
        return;
    Rect screenRect{0, 0, GetWidth(display) - 1, GetHeight(display) - 1};
    if (!ClipScaledDest(screenRect, &sx, &sy, &sw, &sh, &dx, &dy))
        return;
    if (screen)
        driver->BlitScreen(static_cast<VSCREEN *>(image), sx, sy, sw, sh, display, dx, dy);
    else
        driver->BitBlit(image, sx, sy, sw, sh, display, dx, dy);
}

void GRAFIX::DisplayImage(DISPLAY display, IMAGE *image, int sx, int sy, int w, int h, int dx, int dy)
{
    ShowBlock(display, image, sx, sy, w, h, dx, dy, false);
}

void GRAFIX::DisplayVScreen(VSCREEN *vscreen, int sx, int sy, int w, int h, int dx, int dy)
{
    if (!vscreen)
        return;
    ShowBlock(vscreen->GetDisplay(), vscreen, sx, sy, w, h, dx, dy, true);
}
