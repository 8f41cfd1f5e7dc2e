// DrawTriangle: sorts the corners of a screen triangle, sets up fixed-point edges, clips rows
// to the target's view port and hands each trapezoid to the span filler of its fill method;
// a small triangle's trapezoids it fills itself, by the same rules.

#include "render/rasteriser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "graphics/image.h"
#include "render/fillchoice.h"
#include "render/shadetable.h"
#include "render/spanbuilds.h"
#include "render/spanloops.h"

namespace
{

// Triangles whose corners lie fewer rows and columns apart than these are filled without the
// span fillers.
constexpr int32_t DIRECT_ROWS = 12, DIRECT_COLUMNS = 24;

// Index of the third corner, by top index x 3 + bottom index.
const int32_t MiddleCorner[9] = {1, 2, 1, 2, 0, 0, 1, 0, 0};

inline int32_t Clamp(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : value > high ? high : value;
}

// The smaller and the larger of two values held within +-TRI_COORD_LIMIT, and a choice
// between two, in arithmetic: the compiler would jump on the comparisons otherwise.
inline int32_t Min(int32_t a, int32_t b)
{
    const int32_t d = a - b;
    return b + (d & (d >> 31));
}

inline int32_t Max(int32_t a, int32_t b)
{
    const int32_t d = a - b;
    return a - (d & (d >> 31));
}

inline int32_t Pick(bool first, int32_t a, int32_t b)
{
    const int32_t mask = -static_cast<int32_t>(first);
    return (a & mask) | (b & ~mask);
}

inline int32_t Fixed(int32_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value) << 16);
}

// value + step x rows; the product stays within the edge's span.
inline int32_t Ahead(int32_t value, int32_t step, int32_t rows)
{
    return value + static_cast<int32_t>(int64_t(step) * rows);
}

// One edge: position and step per row of x, u, v and intensity.
struct Edge {
    int32_t x, xStep, u, uStep, v, vStep, i, iStep;

    // value + step x rows for every quantity.
    void Advance(int32_t rows)
    {
        x = Ahead(x, xStep, rows);
        u = Ahead(u, uStep, rows);
        v = Ahead(v, vStep, rows);
        i = Ahead(i, iStep, rows);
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

// What every trapezoid of one triangle shares.
struct Target {
    VSCREEN *screen;
    Rect vp;
    SpanFiller filler;
    const unsigned char *texels;
    const unsigned char *table;
    const unsigned char *flatRow;
    int colour;
    // The frame's rows of the target, else null.
    TriRows *rows;
};

// The rows of a trapezoid filled here, by the span fillers' rules (spanloops.h) with the
// edge values kept in registers: for small triangles, whose few short rows cost less this
// way than handed over through SpanParams.
template <FillMethod F, bool Clip>
__attribute__((always_inline)) inline void FillDirect(unsigned char *row, int rowInc, int32_t rows, Edges e,
                                                      const Target &t)
{
    Sources s;
    s.colour = t.colour;
    s.texels = t.texels;
    s.shade = t.table;
    s.shadeRow = t.flatRow;
    s.lutRows = 0;
    for (; rows > 0; rows--) {
        const Run run = RowRun<F, Clip>(e, t.vp.left, t.vp.right);
        e.Step<F>();
        if (run.n == 1) {
            ShortRun<F, 1>(row + run.first, run, s);
        } else if (run.n == 2) {
            ShortRun<F, 2>(row + run.first, run, s);
        } else if (static_cast<uint32_t>(run.n - 1) < 4) {
            ShortRun<F>(row + run.first, run, s);
        } else if (run.n > 0) {
            if constexpr (F == FillMethod::Flat)
                FillColour(row + run.first, run.n, s.colour);
            else
                DrawRun<F>(row + run.first, run, s);
        }
        row += rowInc;
    }
}

template <FillMethod F, bool Clip, bool Direct> struct Trapezoids {
    const Target &t;

    // The address of column 0 of row y, and the distance to the next row in rowInc.
    __attribute__((always_inline)) unsigned char *RowAt(int32_t y, int &rowInc)
    {
        TriRows *rows = t.rows;
        if (rows && !rows->looked)
            LookUpRows(*rows);
        if (rows && rows->row0) {
            rowInc = rows->rowInc;
            rows->lastRow = y;
            return rows->row0 + std::ptrdiff_t(y) * rows->rowInc;
        }
        rowInc = t.screen->GetRowInc();
        return t.screen->SetOffset(0, y);
    }

    // A triangle of one row, inside the view port's rows: both its edges start at corner c
    // and the row's run ends there, so c's pixel is all it draws.
    __attribute__((always_inline)) void DrawCorner(const TriVertex &c)
    {
        if (Clip && (c.x < t.vp.left || c.x > t.vp.right))
            return;
        int rowInc;
        unsigned char *row = RowAt(c.y, rowInc);
        Run r{};
        if constexpr (Textured(F)) {
            r.u = static_cast<uint32_t>(Fixed(c.u) >> 8);
            r.v = static_cast<uint32_t>(Fixed(c.v));
        }
        if constexpr (Shaded(F))
            r.i = static_cast<uint32_t>(Fixed(c.intensity));
        Sources s;
        s.colour = t.colour;
        s.texels = t.texels;
        s.shade = t.table;
        s.shadeRow = t.flatRow;
        row[c.x] = RunPixel<F>(r, 0, s);
    }

    // Rows y0 .. y1 between edges a and b. With byX the left edge is the one further left at
    // the first drawn row (a when level); otherwise b is the left one when swapped. The pair
    // is picked value by value, never copied whole: the copies went through memory, and
    // reading them back waited on their stores.
    __attribute__((always_inline)) void Draw(const Edge &a, const Edge &b, int32_t y0, int32_t y1, bool byX,
                                             bool swapped)
    {
        const Rect &vp = t.vp;
        int32_t n = y1 - y0 + 1;
        int32_t first = y0;
        int32_t ax = a.x, bx = b.x, au = a.u, bu = b.u, av = a.v, bv = b.v, ai = a.i, bi = b.i;
        if (y0 < vp.top) {
            const int32_t skip = vp.top - y0;
            n -= skip;
            first = vp.top;
            ax = Ahead(ax, a.xStep, skip);
            bx = Ahead(bx, b.xStep, skip);
            au = Ahead(au, a.uStep, skip);
            bu = Ahead(bu, b.uStep, skip);
            av = Ahead(av, a.vStep, skip);
            bv = Ahead(bv, b.vStep, skip);
            ai = Ahead(ai, a.iStep, skip);
            bi = Ahead(bi, b.iStep, skip);
        }
        if (y1 > vp.bottom)
            n -= y1 - vp.bottom;
        if (n <= 0)
            return;
        const bool swap = byX ? bx < ax : swapped;
        Edges e{};
        e.lx = swap ? bx : ax;
        e.rx = swap ? ax : bx;
        e.lxs = swap ? b.xStep : a.xStep;
        e.rxs = swap ? a.xStep : b.xStep;
        if constexpr (Textured(F)) {
            e.lu = swap ? bu : au;
            e.ru = swap ? au : bu;
            e.lus = swap ? b.uStep : a.uStep;
            e.rus = swap ? a.uStep : b.uStep;
            e.lv = swap ? bv : av;
            e.rv = swap ? av : bv;
            e.lvs = swap ? b.vStep : a.vStep;
            e.rvs = swap ? a.vStep : b.vStep;
        }
        if constexpr (Shaded(F)) {
            e.li = swap ? bi : ai;
            e.ri = swap ? ai : bi;
            e.lis = swap ? b.iStep : a.iStep;
            e.ris = swap ? a.iStep : b.iStep;
        }
        int rowInc;
        unsigned char *row = RowAt(first, rowInc);
        if constexpr (Direct) {
            FillDirect<F, Clip>(row, rowInc, n, e, t);
        } else {
            SetSpanEdges(e.lx, e.rx, e.lxs, e.rxs);
            if constexpr (Textured(F)) {
                SetSpanTexU(e.lu, e.ru, e.lus, e.rus);
                SetSpanTexV(e.lv, e.rv, e.lvs, e.rvs);
                SetSpanTexture(t.texels);
            }
            if constexpr (Shaded(F)) {
                SetSpanIntensity(e.li, e.ri, e.lis, e.ris);
                SetSpanShadeTable(t.table);
            }
            t.filler(row, rowInc, t.colour, n);
        }
    }
};

// The trapezoids of the triangle of corners v, top and bottom the indices of its first and
// last row's corners (the lower index among equal rows).
template <FillMethod F, bool Clip, bool Direct>
void DrawTrapezoids(const TriVertex v[3], int top, int bottom, const Target &t)
{
    constexpr bool textured = Textured(F), shaded = Shaded(F);
    Trapezoids<F, Clip, Direct> trap{t};
    Setup edges{v, textured, shaded};
    const Rect &vp = t.vp;
    int mid = MiddleCorner[top * 3 + bottom];
    int32_t yT = v[top].y, yM = v[mid].y, yB = v[bottom].y;

    if (Direct && yT == yB) {
        trap.DrawCorner(v[top]);
    } else if (yB == yM) {
        // Flat bottom: both edges run from the apex to the base corners.
        const bool midLeft = v[mid].x <= v[bottom].x;
        const int left = Pick(midLeft, mid, bottom), right = Pick(midLeft, bottom, mid);
        trap.Draw(edges.Make(top, left, v[left].y - yT + 1), edges.Make(top, right, v[right].y - yT + 1), yT,
                  yB, false, false);
    } else if (yT == yM) {
        // Flat top: both edges run from the top corners to the bottom one.
        const bool topLeft = v[top].x <= v[mid].x;
        const int left = Pick(topLeft, top, mid), right = Pick(topLeft, mid, top);
        trap.Draw(edges.Make(left, bottom, yB - v[left].y + 1),
                  edges.Make(right, bottom, yB - v[right].y + 1), yT, yB, false, false);
    } else {
        Edge shortEdge = edges.Make(top, mid, yM - yT);
        Edge longEdge = edges.Make(top, bottom, yB - yT + 1);
        if (yM > vp.top) {
            trap.Draw(shortEdge, longEdge, yT, yM - 1, false, shortEdge.xStep > longEdge.xStep);
        }
        if (yM <= vp.bottom) {
            Edge lower = edges.Make(mid, bottom, yB - yM + 1);
            longEdge.Advance(yM - yT);
            trap.Draw(lower, longEdge, yM, yB, true, false);
        }
    }
}

template <FillMethod F>
void DrawTrapezoidsAs(const TriVertex v[3], int top, int bottom, const Target &t, bool clip, bool direct)
{
    if (direct) {
        if (clip)
            DrawTrapezoids<F, true, true>(v, top, bottom, t);
        else
            DrawTrapezoids<F, false, true>(v, top, bottom, t);
    } else if (clip) {
        DrawTrapezoids<F, true, false>(v, top, bottom, t);
    } else {
        DrawTrapezoids<F, false, false>(v, top, bottom, t);
    }
}

} // namespace

void DrawTriangleBy(const SpanFillerTable &fillers, bool direct, VSCREEN *screen, const TriVertex corners[3],
                    unsigned char colour, IMAGE *texture, int intensity, int flags, const SHADETABLE *shadeTable,
                    TriRows *frameRows)
{
    if (!screen || !screen->GetBuffer())
        return;

    const FillChoice fill = ChooseFill(flags, colour, texture, intensity, shadeTable);
    const FillMethod method = fill.method;
    const int32_t levels = fill.levels, texRows = fill.texRows;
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
    // among equal rows; in arithmetic without jumps, since the comparisons follow no pattern.
    const int32_t minX = Min(Min(v[0].x, v[1].x), v[2].x), maxX = Max(Max(v[0].x, v[1].x), v[2].x);
    const int32_t y0 = v[0].y, y1 = v[1].y, y2 = v[2].y;
    const int32_t upper = Min(y0, y1), lower = Max(y0, y1);
    const int top = Pick(y2 < upper, 2, y1 < y0), bottom = Pick(y2 > lower, 2, y1 > y0);
    const int32_t minY = Min(upper, y2), maxY = Max(lower, y2);

    Rect vp = screen->GetViewPort();
    if (minX > vp.right || minY > vp.bottom || maxX < vp.left || maxY < vp.top)
        return;
    const bool clip = minX < vp.left || maxX > vp.right;
    direct = direct && maxX - minX < DIRECT_COLUMNS && maxY - minY < DIRECT_ROWS;
    const Target t{screen, vp, direct ? nullptr : fillers.Get(method, clip), fill.texels, fill.table, fill.flatRow,
                   fill.colour, frameRows && frameRows->screen == screen ? frameRows : nullptr};
    if (!direct) {
        if (clip)
            SetSpanClip(vp.left, vp.right);
        if (method == FillMethod::TextureFlat)
            SetSpanShadeRow(fill.flatRow);
    }
    switch (method) {
    case FillMethod::Flat:
        DrawTrapezoidsAs<FillMethod::Flat>(v, top, bottom, t, clip, direct);
        break;
    case FillMethod::Gouraud:
        DrawTrapezoidsAs<FillMethod::Gouraud>(v, top, bottom, t, clip, direct);
        break;
    case FillMethod::Texture:
        DrawTrapezoidsAs<FillMethod::Texture>(v, top, bottom, t, clip, direct);
        break;
    case FillMethod::TextureFlat:
        DrawTrapezoidsAs<FillMethod::TextureFlat>(v, top, bottom, t, clip, direct);
        break;
    case FillMethod::TextureGouraud:
        DrawTrapezoidsAs<FillMethod::TextureGouraud>(v, top, bottom, t, clip, direct);
        break;
    }
}

void DrawTriangle(VSCREEN *screen, const TriVertex corners[3], unsigned char colour, IMAGE *texture,
                  int intensity, int flags, const SHADETABLE *shadeTable, TriRows *frameRows)
{
    DrawTriangleBy(ActiveSpanFillers(), true, screen, corners, colour, texture, intensity, flags, shadeTable,
                   frameRows);
}
