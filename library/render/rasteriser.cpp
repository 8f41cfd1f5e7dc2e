// DrawTriangle: sorts the corners of a screen triangle, sets up fixed-point edges, clips rows
// to the target's view port and hands each trapezoid to the span filler of its fill method.

#include "render/rasteriser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "graphics/image.h"
#include "render/fillchoice.h"
#include "render/shadetable.h"
#include "render/spanbuilds.h"

namespace
{

// Index of the third corner, by top index x 3 + bottom index.
const int32_t MiddleCorner[9] = {1, 2, 1, 2, 0, 0, 1, 0, 0};

inline int32_t Clamp(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : value > high ? high : value;
}

inline int32_t Fixed(int32_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value) << 16);
}

// One edge: position and step per row of x, u, v and intensity.
struct Edge {
    int32_t x, xStep, u, uStep, v, vStep, i, iStep;

    // value + step x rows for every quantity; the products stay within the edge's span.
    void Advance(int32_t rows)
    {
        x += static_cast<int32_t>(int64_t(xStep) * rows);
        u += static_cast<int32_t>(int64_t(uStep) * rows);
        v += static_cast<int32_t>(int64_t(vStep) * rows);
        i += static_cast<int32_t>(int64_t(iStep) * rows);
    }
};

struct Setup {
    const TriVertex *v;
    bool textured, shaded;

    __attribute__((always_inline)) Edge Make(int s, int e, int32_t divisor) const
    {
        Edge edge{};
        edge.x = Fixed(v[s].x);
        edge.xStep = DivideTruncated(Fixed(v[e].x - v[s].x), divisor);
        if (textured) {
            edge.u = Fixed(v[s].u);
            edge.uStep = DivideTruncated(Fixed(v[e].u - v[s].u), divisor);
            edge.v = Fixed(v[s].v);
            edge.vStep = DivideTruncated(Fixed(v[e].v - v[s].v), divisor);
        }
        if (shaded) {
            edge.i = Fixed(v[s].intensity);
            edge.iStep = DivideTruncated(Fixed(v[e].intensity - v[s].intensity), divisor);
        }
        return edge;
    }
};

void LookUpRows(TriRows &rows)
{
    VSCREEN *screen = rows.screen;
    rows.looked = true;
    unsigned char *row0 = screen->SetOffset(0, 0);
    int rowInc = screen->GetRowInc();
    int height = screen->GetHeight();
    if (row0 && height > 1 && screen->SetOffset(0, 1) == row0 + rowInc &&
        screen->SetOffset(0, height - 1) == row0 + std::ptrdiff_t(height - 1) * rowInc) {
        rows.row0 = row0;
        rows.rowInc = rowInc;
    }
}

struct Trapezoids {
    VSCREEN *target;
    Rect vp;
    SpanFiller filler;
    bool textured, shaded;
    const unsigned char *texels;
    const unsigned char *table;
    int colour;
    // The frame's rows of the target, else null.
    TriRows *rows = nullptr;

    // Rows y0 .. y1 between edges a and b. With byX the left edge is the one further left at
    // the first drawn row (a when level); otherwise a is the left edge.
    __attribute__((always_inline)) void Draw(Edge a, Edge b, int32_t y0, int32_t y1, bool byX)
    {
        int32_t n = y1 - y0 + 1;
        int32_t first = y0;
        if (y0 < vp.top) {
            int32_t skip = vp.top - y0;
            n -= skip;
            a.Advance(skip);
            b.Advance(skip);
            first = vp.top;
        }
        if (y1 > vp.bottom)
            n -= y1 - vp.bottom;
        if (n <= 0)
            return;
        const Edge &left = byX && b.x < a.x ? b : a;
        const Edge &right = &left == &a ? b : a;
        SetSpanEdges(left.x, right.x, left.xStep, right.xStep);
        if (rows && !rows->looked)
            LookUpRows(*rows);
        unsigned char *row;
        int rowInc;
        if (rows && rows->row0) {
            row = rows->row0 + std::ptrdiff_t(first) * rows->rowInc;
            rowInc = rows->rowInc;
            rows->lastRow = first;
        } else {
            row = target->SetOffset(0, first);
            rowInc = target->GetRowInc();
        }
        if (textured) {
            SetSpanTexU(left.u, right.u, left.uStep, right.uStep);
            SetSpanTexV(left.v, right.v, left.vStep, right.vStep);
            SetSpanTexture(texels);
        }
        if (shaded) {
            SetSpanIntensity(left.i, right.i, left.iStep, right.iStep);
            SetSpanShadeTable(table);
        }
        filler(row, rowInc, colour, n);
    }
};

} // namespace

void DrawTriangle(VSCREEN *screen, const TriVertex corners[3], unsigned char colour, IMAGE *texture,
                  int intensity, int flags, const SHADETABLE *shadeTable, TriRows *frameRows)
{
    if (!screen || !screen->GetBuffer())
        return;

    const FillChoice fill = ChooseFill(flags, colour, texture, intensity, shadeTable);
    const FillMethod method = fill.method;
    const int32_t levels = fill.levels, texRows = fill.texRows;
    const unsigned char *table = fill.table, *flatRow = fill.flatRow, *texels = fill.texels;
    colour = fill.colour;
    const bool textured = Textured(method);
    const bool shaded = Shaded(method);

    // Corners held where the fixed-point arithmetic cannot overflow and every value looked
    // up stays inside its table or texture; the pipeline's corners are already inside.
    TriVertex v[3];
    int32_t topLevel = levels * 256 - 1 < 32767 ? levels * 256 - 1 : 32767;
    for (int k = 0; k < 3; k++) {
        v[k].x = Clamp(corners[k].x, -TRI_COORD_LIMIT, TRI_COORD_LIMIT);
        v[k].y = Clamp(corners[k].y, -TRI_COORD_LIMIT, TRI_COORD_LIMIT);
        if (textured) {
            v[k].u = Clamp(corners[k].u, -TRI_COORD_LIMIT, TRI_COORD_LIMIT);
            v[k].v = Clamp(corners[k].v, 0, texRows - 1);
        }
        if (shaded)
            v[k].intensity = Clamp(corners[k].intensity, 0, topLevel);
    }

    // Bounds, and the corners of the smallest and the largest row, the lower index first
    // among equal rows; written as selections, since the comparisons follow no pattern.
    const int32_t minX = std::min({v[0].x, v[1].x, v[2].x}), maxX = std::max({v[0].x, v[1].x, v[2].x});
    int top = v[1].y < v[0].y ? 1 : 0;
    int bottom = v[1].y > v[0].y ? 1 : 0;
    top = v[2].y < v[top].y ? 2 : top;
    bottom = v[2].y > v[bottom].y ? 2 : bottom;
    const int32_t minY = v[top].y, maxY = v[bottom].y;

    Rect vp = screen->GetViewPort();
    if (minX > vp.right || minY > vp.bottom || maxX < vp.left || maxY < vp.top)
        return;
    bool clip = minX < vp.left || maxX > vp.right;
    if (clip)
        SetSpanClip(vp.left, vp.right);
    if (method == FillMethod::TextureFlat)
        SetSpanShadeRow(flatRow);

    const SpanFiller filler = ActiveSpanFillers().Get(method, clip);
    Trapezoids trap{screen, vp, filler, textured, shaded, texels, table, colour};
    if (frameRows && frameRows->screen == screen)
        trap.rows = frameRows;
    Setup edges{v, textured, shaded};
    int mid = MiddleCorner[top * 3 + bottom];
    int32_t yT = v[top].y, yM = v[mid].y, yB = v[bottom].y;

    if (yB == yM) {
        // Flat bottom: both edges run from the apex to the base corners.
        int left = v[mid].x <= v[bottom].x ? mid : bottom;
        int right = left == mid ? bottom : mid;
        trap.Draw(edges.Make(top, left, v[left].y - yT + 1), edges.Make(top, right, v[right].y - yT + 1), yT,
                  yB, false);
    } else if (yT == yM) {
        // Flat top: both edges run from the top corners to the bottom one.
        int left = v[top].x <= v[mid].x ? top : mid;
        int right = left == top ? mid : top;
        trap.Draw(edges.Make(left, bottom, yB - v[left].y + 1),
                  edges.Make(right, bottom, yB - v[right].y + 1), yT, yB, false);
    } else {
        Edge shortEdge = edges.Make(top, mid, yM - yT);
        Edge longEdge = edges.Make(top, bottom, yB - yT + 1);
        if (yM > vp.top) {
            bool shortLeft = shortEdge.xStep <= longEdge.xStep;
            trap.Draw(shortLeft ? shortEdge : longEdge, shortLeft ? longEdge : shortEdge, yT, yM - 1, false);
        }
        if (yM <= vp.bottom) {
            Edge lower = edges.Make(mid, bottom, yB - yM + 1);
            longEdge.Advance(yM - yT);
            trap.Draw(lower, longEdge, yM, yB, true);
        }
    }
}
