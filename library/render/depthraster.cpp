// DrawDepthTriangle: the corners sorted and the edges stepped as DrawTriangle does, so that
// the same pixels are covered; the values of each row taken from the triangle's planes in
// screen space and handed with it to the build's row loop.

#include "render/depthraster.h"

#include <algorithm>
#include <cstddef>
#include <new>

#include "graphics/image.h"
#include "render/depthspans.h"
#include "render/fillchoice.h"
#include "render/shadetable.h"

bool DEPTHBUFFER::Create(int w, int h)
{
    if (w <= 0 || h <= 0)
        return false;
    try {
        values.assign(std::size_t(w) * h, 0);
    } catch (const std::bad_alloc &) {
        values.clear();
        width = height = 0;
        return false;
    }
    width = w;
    height = h;
    return true;
}

void DEPTHBUFFER::Clear()
{
    std::fill(values.begin(), values.end(), 0u);
}

namespace
{

const int32_t MiddleCorner[9] = {1, 2, 1, 2, 0, 0, 1, 0, 0};

inline int32_t Clamp(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : value > high ? high : value;
}

inline int32_t Fixed(int32_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value) << 16);
}

// A value of the triangle as a plane over the screen: a at corner 0, dx and dy per pixel
// across and down.
struct Plane {
    double a, dx, dy;

    // At (x0 + ox, y0 + oy).
    double At(double ox, double oy) const { return a + dx * ox + dy * oy; }
};

struct Planes {
    double x0, y0, inverse;
    double ex1, ey1, ex2, ey2; // corners 1 and 2 from corner 0

    Planes(const TriVertex v[3])
        : x0(v[0].x), y0(v[0].y), ex1(v[1].x - x0), ey1(v[1].y - y0), ex2(v[2].x - x0), ey2(v[2].y - y0)
    {
        const double det = ex1 * ey2 - ex2 * ey1;
        inverse = det != 0 ? 1.0 / det : 0.0;
    }
    // The plane through the corners' values; level when the corners lie on one line.
    Plane Of(double a0, double a1, double a2) const
    {
        return Plane{a0, ((a1 - a0) * ey2 - (a2 - a0) * ey1) * inverse, ((a2 - a0) * ex1 - (a1 - a0) * ex2) * inverse};
    }
};

inline int32_t ToInt(double value)
{
    return value >= 2147483647.0 ? INT32_MAX : value <= -2147483647.0 ? -INT32_MAX : static_cast<int32_t>(value);
}

struct XEdge {
    int32_t x, step;
};

struct Fill {
    Fill(VSCREEN *toScreen, DEPTHBUFFER *toDepth, const Rect &viewPort, DepthRowFiller rowFiller, int fillColour,
         bool isTextured, bool isShaded, bool isPerspective, const TriVertex corners[3])
        : screen(toScreen), depth(toDepth), vp(viewPort), filler(rowFiller), colour(fillColour),
          textured(isTextured), shaded(isShaded), perspective(isPerspective), planes(corners)
    {
    }

    VSCREEN *screen;
    DEPTHBUFFER *depth;
    Rect vp;
    DepthRowFiller filler;
    DepthSources sources;
    int colour;
    bool textured, shaded, perspective;
    Planes planes;
    Plane w, i, u, v, q, uq, vq;
    unsigned char *row0 = nullptr;
    int rowInc = 0;
    uint32_t *depth0 = nullptr;
    int depthInc = 0;
    // Set field by field (SetSteps, Row): the whole of it cleared would cost more than a row.
    DepthRow r;

    // Rows y0 .. y1 between edges a and b; with byX the left one is the further left at the
    // first drawn row, otherwise a.
    void Draw(XEdge a, XEdge b, int32_t y0, int32_t y1, bool byX)
    {
        int32_t first = y0;
        if (y0 < vp.top) {
            const int32_t skip = vp.top - y0;
            a.x += static_cast<int32_t>(int64_t(a.step) * skip);
            b.x += static_cast<int32_t>(int64_t(b.step) * skip);
            first = vp.top;
        }
        const int32_t last = std::min(y1, vp.bottom);
        if (last < first)
            return;
        XEdge left = byX && b.x < a.x ? b : a;
        XEdge right = byX && b.x < a.x ? a : b;
        if (!row0) {
            row0 = screen->SetOffset(0, 0);
            rowInc = screen->GetRowInc();
            if (depth) {
                depth0 = depth->Row(0);
                depthInc = depth->GetWidth();
            }
        }
        for (int32_t y = first; y <= last; y++) {
            const int32_t xl = std::max(left.x >> 16, vp.left), xr = std::min(right.x >> 16, vp.right);
            left.x += left.step;
            right.x += right.step;
            if (xr < xl)
                continue;
            Row(y, xl, xr - xl + 1);
        }
    }

    // The values of the row that change from row to row; the steps and the rest are set
    // once per triangle in r.
    void Row(int32_t y, int32_t x, int32_t count)
    {
        r.dst = row0 + std::ptrdiff_t(y) * rowInc + x;
        r.depth = depth0 ? depth0 + std::ptrdiff_t(y) * depthInc + x : nullptr;
        r.count = count;
        const double ox = x - planes.x0, oy = y - planes.y0;
        r.w = ToInt(w.At(ox, oy));
        if (shaded)
            r.i = ToInt(i.At(ox, oy));
        if (textured && perspective) {
            r.q = q.At(ox, oy);
            r.uq = uq.At(ox, oy);
            r.vq = vq.At(ox, oy);
        } else if (textured) {
            r.u = ToInt(u.At(ox, oy));
            r.v = ToInt(v.At(ox, oy));
        }
        filler(r, sources);
    }

    // The values the rows do not change; those of the fill's unused planes 0.
    void SetSteps()
    {
        r.colour = colour;
        r.wStep = ToInt(w.dx);
        r.i = 0;
        r.iStep = shaded ? ToInt(i.dx) : 0;
        r.u = r.v = 0;
        r.uStep = textured && !perspective ? ToInt(u.dx) : 0;
        r.vStep = textured && !perspective ? ToInt(v.dx) : 0;
        r.q = r.uq = r.vq = 0;
        r.qStep = textured && perspective ? q.dx : 0;
        r.uqStep = textured && perspective ? uq.dx : 0;
        r.vqStep = textured && perspective ? vq.dx : 0;
    }
};

} // namespace

void DrawDepthTriangle(VSCREEN *screen, const DepthVertex corners[3], unsigned char colour, IMAGE *texture,
                       int intensity, int flags, const SHADETABLE *shadeTable, DEPTHBUFFER *depth,
                       bool perspective)
{
    if (!screen || !screen->GetBuffer())
        return;
    const FillChoice fill = ChooseFill(flags, colour, texture, intensity, shadeTable);
    const FillMethod method = fill.method;
    const int32_t levels = fill.levels, texRows = fill.texRows;
    colour = fill.colour;
    const bool textured = Textured(method), shaded = Shaded(method);

    TriVertex v[3];
    double z[3];
    for (int k = 0; k < 3; k++) {
        v[k] = corners[k].t;
        v[k].x = Clamp(v[k].x, -TRI_COORD_LIMIT, TRI_COORD_LIMIT);
        v[k].y = Clamp(v[k].y, -TRI_COORD_LIMIT, TRI_COORD_LIMIT);
        // Nearer than the near plane the depths would leave their range.
        z[k] = corners[k].z > 1.0 ? corners[k].z : 1.0;
    }

    int top = v[1].y < v[0].y ? 1 : 0;
    int bottom = v[1].y > v[0].y ? 1 : 0;
    top = v[2].y < v[top].y ? 2 : top;
    bottom = v[2].y > v[bottom].y ? 2 : bottom;
    const int32_t minX = std::min({v[0].x, v[1].x, v[2].x}), maxX = std::max({v[0].x, v[1].x, v[2].x});
    Rect vp = screen->GetViewPort();
    if (depth) {
        vp.right = std::min(vp.right, depth->GetWidth() - 1);
        vp.bottom = std::min(vp.bottom, depth->GetHeight() - 1);
    }
    vp.left = std::max(vp.left, 0);
    vp.top = std::max(vp.top, 0);
    if (minX > vp.right || v[top].y > vp.bottom || maxX < vp.left || v[bottom].y < vp.top || vp.left > vp.right ||
        vp.top > vp.bottom)
        return;

    const DepthRowFiller filler = ActiveDepthFillers().Get(method, depth != nullptr, perspective && textured);
    Fill row(screen, depth, vp, filler, colour, textured, shaded, perspective, v);
    row.sources.texels = fill.texels;
    row.sources.vMax = texRows > 0 ? Fixed(texRows - 1) | 0xFFFF : 0;
    row.sources.table = fill.table;
    row.sources.shadeRow = fill.flatRow;
    const int32_t topLevel = levels * 256 - 1 < 32767 ? levels * 256 - 1 : 32767;
    row.sources.iMax = topLevel > 0 ? Fixed(topLevel) : 0;
    const Planes &p = row.planes;
    const double q0 = 1.0 / z[0], q1 = 1.0 / z[1], q2 = 1.0 / z[2];
    row.w = p.Of(q0 * DEPTHBUFFER::SCALE, q1 * DEPTHBUFFER::SCALE, q2 * DEPTHBUFFER::SCALE);
    if (shaded)
        row.i = p.Of(65536.0 * Clamp(v[0].intensity, 0, topLevel), 65536.0 * Clamp(v[1].intensity, 0, topLevel),
                      65536.0 * Clamp(v[2].intensity, 0, topLevel));
    if (textured && perspective) {
        row.q = p.Of(q0, q1, q2);
        row.uq = p.Of(v[0].u * q0, v[1].u * q1, v[2].u * q2);
        row.vq = p.Of(v[0].v * q0, v[1].v * q1, v[2].v * q2);
    } else if (textured) {
        row.u = p.Of(65536.0 * v[0].u, 65536.0 * v[1].u, 65536.0 * v[2].u);
        row.v = p.Of(65536.0 * v[0].v, 65536.0 * v[1].v, 65536.0 * v[2].v);
    }

    row.SetSteps();

    auto edge = [&](int s, int e, int32_t divisor) {
        return XEdge{Fixed(v[s].x), DivideTruncated(Fixed(v[e].x - v[s].x), divisor)};
    };
    const int mid = MiddleCorner[top * 3 + bottom];
    const int32_t yT = v[top].y, yM = v[mid].y, yB = v[bottom].y;
    if (yB == yM) {
        const int left = v[mid].x <= v[bottom].x ? mid : bottom, right = left == mid ? bottom : mid;
        row.Draw(edge(top, left, v[left].y - yT + 1), edge(top, right, v[right].y - yT + 1), yT, yB, false);
    } else if (yT == yM) {
        const int left = v[top].x <= v[mid].x ? top : mid, right = left == top ? mid : top;
        row.Draw(edge(left, bottom, yB - v[left].y + 1), edge(right, bottom, yB - v[right].y + 1), yT, yB,
                  false);
    } else {
        const XEdge shortEdge = edge(top, mid, yM - yT);
        XEdge longEdge = edge(top, bottom, yB - yT + 1);
        if (yM > vp.top) {
            const bool shortLeft = shortEdge.step <= longEdge.step;
            row.Draw(shortLeft ? shortEdge : longEdge, shortLeft ? longEdge : shortEdge, yT, yM - 1, false);
        }
        if (yM <= vp.bottom) {
            longEdge.x += static_cast<int32_t>(int64_t(longEdge.step) * (yM - yT));
            row.Draw(edge(mid, bottom, yB - yM + 1), longEdge, yM, yB, true);
        }
    }
}
