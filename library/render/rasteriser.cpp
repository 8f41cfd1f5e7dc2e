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
constexpr int32_t DIRECT_ROWS = 8, DIRECT_COLUMNS = 16;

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
__attribute__((always_inline)) inline void FillDirect(unsigned char *row, int rowInc, int32_t rows,
                                                      const Edge &l, const Edge &r, const Target &t)
{
    Edges e{l.x, r.x, l.xStep, r.xStep, l.u, r.u, l.uStep, r.uStep,
            l.v, r.v, l.vStep, r.vStep, l.i, r.i, l.iStep, r.iStep};
    Sources s;
    s.colour = t.colour;
    s.texels = t.texels;
    s.shade = t.table;
    s.shadeRow = t.flatRow;
    s.lutRows = 0;
    for (; rows > 0; rows--) {
        const Run run = RowRun<F, Clip>(e, t.vp.left, t.vp.right);
        e.Step<F>();
        if (static_cast<uint32_t>(run.n - 1) < 4) {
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

    // Rows y0 .. y1 between edges a and b. With byX the left edge is the one further left at
    // the first drawn row (a when level); otherwise a is the left edge.
    __attribute__((always_inline)) void Draw(Edge a, Edge b, int32_t y0, int32_t y1, bool byX)
    {
        const Rect &vp = t.vp;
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
        TriRows *rows = t.rows;
        if (rows && !rows->looked)
            LookUpRows(*rows);
        unsigned char *row;
        int rowInc;
        if (rows && rows->row0) {
            row = rows->row0 + std::ptrdiff_t(first) * rows->rowInc;
            rowInc = rows->rowInc;
            rows->lastRow = first;
        } else {
            row = t.screen->SetOffset(0, first);
            rowInc = t.screen->GetRowInc();
        }
        if constexpr (Direct) {
            FillDirect<F, Clip>(row, rowInc, n, left, right, t);
        } else {
            SetSpanEdges(left.x, right.x, left.xStep, right.xStep);
            if constexpr (Textured(F)) {
                SetSpanTexU(left.u, right.u, left.uStep, right.uStep);
                SetSpanTexV(left.v, right.v, left.vStep, right.vStep);
                SetSpanTexture(t.texels);
            }
            if constexpr (Shaded(F)) {
                SetSpanIntensity(left.i, right.i, left.iStep, right.iStep);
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
