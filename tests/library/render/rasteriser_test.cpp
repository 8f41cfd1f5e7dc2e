#include "render/rasteriser.h"

#include "engine/engine.h"
#include "graphics/image.h"
#include "render/shadetable.h"
#include "render/spanbuilds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{

const unsigned char BACKGROUND = 0xEE;

// A virtual screen whose rows run bottom to top in memory, as a device-independent bitmap
// stores them, addressed only through SetOffset and the negative row increment.
class BottomUpScreen : public VSCREEN
{
public:
    unsigned char *SetOffset(int x, int y) override
    {
        offset = x + (height - y - 1) * rowInc;
        return data + offset;
    }
    int GetRowInc() override { return -rowInc; }
};

class Canvas
{
public:
    Canvas(int w, int h, bool rowsBottomUp = false)
        : screen(rowsBottomUp ? new BottomUpScreen : new VSCREEN), bottomUp(rowsBottomUp)
    {
        EXPECT_EQ(screen->Create(1, 8, w, h), 1);
        screen->Clear(BACKGROUND);
    }
    ~Canvas() { delete screen; }

    unsigned char At(int x, int y) const
    {
        int row = bottomUp ? screen->GetHeight() - 1 - y : y;
        return screen->GetBuffer()[row * screen->GetBytesPerRow() + x];
    }

    // The screen as rows of pixels, top row first.
    std::vector<std::vector<unsigned char>> Picture() const
    {
        std::vector<std::vector<unsigned char>> rows(screen->GetHeight());
        for (int y = 0; y < screen->GetHeight(); y++)
            for (int x = 0; x < screen->GetWidth(); x++)
                rows[y].push_back(At(x, y));
        return rows;
    }

    // Row -> first and last column that is not background; checks each run is unbroken.
    std::map<int, std::pair<int, int>> Runs() const
    {
        std::map<int, std::pair<int, int>> runs;
        for (int y = 0; y < screen->GetHeight(); y++) {
            int first = -1, last = -1;
            for (int x = 0; x < screen->GetWidth(); x++)
                if (At(x, y) != BACKGROUND) {
                    if (first < 0)
                        first = x;
                    EXPECT_TRUE(last < 0 || last == x - 1) << "gap in row " << y;
                    last = x;
                }
            if (first >= 0)
                runs[y] = {first, last};
        }
        return runs;
    }

    VSCREEN *screen;
    bool bottomUp;
};

using Runs = std::map<int, std::pair<int, int>>;

TriVertex P(int x, int y, int u = 0, int v = 0, int intensity = 0)
{
    return {x, y, u, v, intensity};
}

void Draw(G3DENGINE &engine, Canvas &canvas, std::vector<TriVertex> corners, int flags,
          unsigned char colour = 7, IMAGE *texture = nullptr, int intensity = 0)
{
    engine.DrawTriMesh(canvas.screen, corners.data(), colour, texture, intensity, flags);
}

// A texture of 256 x rows texels whose texel at (u, v) is f(u, v).
template <class F> IMAGE *MakeTexture(int rows, F f, int width = 256)
{
    IMAGE *texture = new IMAGE;
    EXPECT_EQ(texture->Create(8, width, rows), 1);
    for (int v = 0; v < rows; v++)
        for (int u = 0; u < width; u++)
            texture->GetBuffer()[v * width + u] = static_cast<unsigned char>(f(u, v));
    return texture;
}

// A shade table whose entry for row r and colour c is f(r, c).
template <class F> void MakeTable(SHADETABLE &table, int dark, int light, F f)
{
    ASSERT_EQ(table.CreateTable(dark, light), 1);
    for (int r = 0; r < dark + 1 + light; r++)
        for (int c = 0; c < 256; c++)
            table.GetTable()[r * 256 + c] = static_cast<unsigned char>(f(r, c));
}

} // namespace

// Pixel runs derived by hand from the edge rules: x starts at the corner x 65536 and steps
// by the x difference x 65536 over the edge's row count (truncated), each row covering
// floor(left) .. floor(right).
TEST(Rasteriser, ShapesFillTheRowsTheirEdgesGive)
{
    struct Case {
        const char *what;
        std::vector<TriVertex> corners;
        Runs runs;
    } cases[] = {
        // Edges step by 5/6 of a pixel per row towards (15, 15).
        {"flat top",
         {P(10, 10), P(20, 10), P(15, 15)},
         {{10, {10, 20}}, {11, {10, 19}}, {12, {11, 18}}, {13, {12, 17}}, {14, {13, 16}}, {15, {14, 15}}}},
        // The right edge steps 8/4 = 2 per row and never reaches column 8.
        {"flat bottom", {P(0, 0), P(0, 3), P(8, 3)}, {{0, {0, 0}}, {1, {0, 2}}, {2, {0, 4}}, {3, {0, 6}}}},
        {"flat bottom, base corners swapped",
         {P(0, 0), P(8, 3), P(0, 3)},
         {{0, {0, 0}}, {1, {0, 2}}, {2, {0, 4}}, {3, {0, 6}}}},
        {"one row: only corner 0", {P(5, 7), P(9, 7), P(2, 7)}, {{7, {5, 5}}}},
        // Upper half: short edge 3 per row, long edge 2/7; lower half: long edge from
        // 4/7 at row 2, short lower edge -4/5 per row from column 6.
        {"middle corner on the right",
         {P(0, 0), P(6, 2), P(2, 6)},
         {{0, {0, 0}}, {1, {0, 3}}, {2, {0, 6}}, {3, {0, 5}}, {4, {1, 4}}, {5, {1, 3}}, {6, {1, 2}}}},
        {"middle corner on the left",
         {P(6, 0), P(0, 2), P(4, 6)},
         {{0, {6, 6}}, {1, {3, 5}}, {2, {0, 5}}, {3, {0, 5}}, {4, {1, 4}}, {5, {2, 4}}, {6, {3, 4}}}},
        {"single pixel", {P(3, 3), P(3, 3), P(3, 3)}, {{3, {3, 3}}}},
    };
    for (const Case &c : cases) {
        G3DENGINE engine;
        Canvas canvas(32, 24);
        Draw(engine, canvas, c.corners, MESH_SOLID);
        EXPECT_EQ(canvas.Runs(), c.runs) << c.what;
        EXPECT_EQ(canvas.At(c.runs.begin()->second.first, c.runs.begin()->first), 7) << c.what;
    }
}

// With three different rows the corners are taken by row, top to bottom, whatever their
// order: every order draws the same pixels.
TEST(Rasteriser, CornerOrderDoesNotChangeAGeneralTriangle)
{
    std::vector<TriVertex> corners = {P(3, 1), P(17, 9), P(8, 15)};
    std::sort(corners.begin(), corners.end(),
              [](const TriVertex &a, const TriVertex &b) { return a.x < b.x; });
    G3DENGINE engine;
    Canvas first(24, 20);
    Draw(engine, first, corners, MESH_SOLID);
    do {
        Canvas other(24, 20);
        Draw(engine, other, corners, MESH_SOLID);
        EXPECT_EQ(other.Picture(), first.Picture());
    } while (std::next_permutation(corners.begin(), corners.end(),
                                   [](const TriVertex &a, const TriVertex &b) { return a.x < b.x; }));
}

TEST(Rasteriser, TrianglesSharingAnEdgeBothCoverIt)
{
    // Together the two halves of an 11 x 11 square leave no gap, and each row's pixel on
    // the diagonal belongs to both.
    G3DENGINE engine;
    Canvas a(16, 16), b(16, 16);
    Draw(engine, a, {P(0, 0), P(10, 0), P(0, 10)}, MESH_SOLID, 1);
    Draw(engine, b, {P(10, 0), P(10, 10), P(0, 10)}, MESH_SOLID, 2);
    for (int y = 0; y <= 10; y++) {
        int shared = 0;
        for (int x = 0; x <= 10; x++) {
            bool inA = a.At(x, y) == 1, inB = b.At(x, y) == 2;
            EXPECT_TRUE(inA || inB) << x << "," << y;
            shared += inA && inB;
        }
        EXPECT_EQ(shared, 1) << y;
    }
    EXPECT_EQ(a.Runs().size(), 11u);
}

TEST(Rasteriser, ViewPortClipsRowsAndColumns)
{
    // A clipped triangle shows exactly the part of the unclipped one inside the view port.
    const std::vector<TriVertex> corners = {P(2, 1), P(27, 8), P(9, 21)};
    struct Case {
        Rect vp;
    } cases[] = {
        {{0, 5, 31, 23}},  // top inside the upper half
        {{0, 8, 31, 23}},  // top on the middle row: no upper half
        {{0, 12, 31, 23}}, // top inside the lower half
        {{0, 0, 31, 7}},   // bottom above the middle row: no lower half
        {{0, 0, 31, 8}},   // bottom on the middle row
        {{5, 0, 31, 23}},  // left columns
        {{0, 0, 20, 23}},  // right columns
        {{6, 4, 15, 13}},  // all four sides
        {{3, 2, 26, 20}},  // inside the corners' box on every side
    };
    G3DENGINE engine;
    Canvas whole(32, 24);
    Draw(engine, whole, corners, MESH_SOLID);
    for (const Case &c : cases) {
        Canvas clipped(32, 24);
        clipped.screen->SetViewPort(c.vp.left, c.vp.top, c.vp.right, c.vp.bottom);
        Draw(engine, clipped, corners, MESH_SOLID);
        for (int y = 0; y < 24; y++)
            for (int x = 0; x < 32; x++) {
                bool inside = x >= c.vp.left && x <= c.vp.right && y >= c.vp.top && y <= c.vp.bottom;
                ASSERT_EQ(clipped.At(x, y), inside ? whole.At(x, y) : BACKGROUND)
                    << x << "," << y << " in view port " << c.vp.left << "," << c.vp.top << "," << c.vp.right
                    << "," << c.vp.bottom;
            }
    }
}

TEST(Rasteriser, ClippedFlatBottomStartsAtTheViewPort)
{
    G3DENGINE engine;
    Canvas canvas(16, 8);
    canvas.screen->SetViewPort(1, 0, 15, 7);
    Draw(engine, canvas, {P(0, 0), P(0, 3), P(8, 3)}, MESH_SOLID);
    EXPECT_EQ(canvas.Runs(), (Runs{{1, {1, 2}}, {2, {1, 4}}, {3, {1, 6}}}));
}

TEST(Rasteriser, TrianglesOutsideTheViewPortTouchNothing)
{
    struct Case {
        std::vector<TriVertex> corners;
    } cases[] = {
        {{P(-9, 2), P(-1, 5), P(-4, 9)}},
        {{P(10, -9), P(12, -1), P(14, -5)}},
        {{P(16, 2), P(20, 5), P(30, 6)}},
        {{P(2, 8), P(5, 12), P(9, 9)}},
    };
    G3DENGINE engine;
    for (const Case &c : cases) {
        Canvas canvas(16, 8);
        Draw(engine, canvas, c.corners, MESH_SOLID);
        EXPECT_TRUE(canvas.Runs().empty());
    }
    VSCREEN empty; // no pixels at all
    std::vector<TriVertex> corners = {P(-1, -1), P(0, -1), P(0, 0)};
    engine.DrawTriMesh(&empty, corners.data(), 1, nullptr, 0, MESH_SOLID);
}

TEST(Rasteriser, GouraudLooksUpTheLevelOfEachPixel)
{
    // Row r of the table holds r x 10 + the colour's low bits, so a pixel names its level.
    SHADETABLE table;
    MakeTable(table, 4, 4, [](int r, int c) { return r * 10 + (c & 7); });
    G3DENGINE engine;
    engine.SetShadeTable(&table);

    // Equal corners: every pixel at row 1.
    Canvas level(16, 16);
    Draw(engine, level, {P(1, 1, 0, 0, 256), P(12, 3, 0, 0, 256), P(4, 12, 0, 0, 256)}, MESH_GOURAUD, 3);
    for (auto &[y, run] : level.Runs())
        for (int x = run.first; x <= run.second; x++)
            EXPECT_EQ(level.At(x, y), 13) << x << "," << y;

    // Along the top row of a flat-top triangle the level climbs by one per pixel, from 0 at
    // the left corner to 7 one step short of the right corner's 8.
    Canvas ramp(16, 16);
    Draw(engine, ramp, {P(0, 0, 0, 0, 0), P(7, 0, 0, 0, 8 * 256), P(0, 7, 0, 0, 0)}, MESH_GOURAUD, 2);
    for (int x = 0; x < 8; x++)
        EXPECT_EQ(ramp.At(x, 0), x * 10 + 2) << x;

    // Gouraud wins over flat; levels beyond the table are held at its last row.
    Canvas bright(16, 16);
    Draw(engine, bright, {P(0, 0, 0, 0, 50000), P(5, 0, 0, 0, -300), P(0, 5, 0, 0, 9 * 256)},
         MESH_GOURAUD | MESH_FLAT, 1);
    EXPECT_EQ(bright.At(0, 0), 81);
    EXPECT_EQ(bright.At(0, 5), 81);
}

TEST(Rasteriser, TextureSpansWrapInU)
{
    IMAGE *texture = MakeTexture(4, [](int u, int) { return u; });
    G3DENGINE engine;
    Canvas canvas(16, 8);
    // Row 0 runs over 11 pixels from u 250 towards 260: u steps by 10/11 texel and wraps.
    Draw(engine, canvas, {P(0, 0, 250), P(10, 0, 260), P(0, 4, 250)}, MESH_TEXTURE, 0, texture);
    const int expected[] = {250, 250, 251, 252, 253, 254, 255, 0, 1, 2, 3};
    for (int x = 0; x <= 10; x++)
        EXPECT_EQ(canvas.At(x, 0), expected[x]) << x;
    delete texture;
}

TEST(Rasteriser, TextureRowsFollowV)
{
    IMAGE *texture = MakeTexture(64, [](int, int v) { return v; });
    G3DENGINE engine;
    Canvas canvas(16, 16);
    // Both edges step v by 60 / 7 texel rows per row down from 0.
    Draw(engine, canvas, {P(0, 0, 0, 0), P(6, 0, 0, 0), P(3, 6, 0, 60)}, MESH_TEXTURE, 0, texture);
    for (int y = 0; y <= 6; y++) {
        int v = (y * ((60 << 16) / 7)) >> 16;
        EXPECT_EQ(canvas.At(3, y), v) << y;
    }
    delete texture;
}

TEST(Rasteriser, ShadedTexturesMapTexelsThroughTheTable)
{
    IMAGE *texture = MakeTexture(256, [](int u, int v) { return (u * 3 + v) & 0xFF; });
    SHADETABLE table;
    MakeTable(table, 2, 2, [](int r, int c) { return (c + 40 * r) & 0xFF; });
    G3DENGINE engine;
    engine.SetShadeTable(&table);
    const std::vector<TriVertex> corners = {P(-4, 2, 0, 0, 512), P(30, 5, 200, 30, 512),
                                            P(9, 20, 60, 255, 512)};

    Canvas plain(24, 24);
    Draw(engine, plain, corners, MESH_TEXTURE, 0, texture);
    for (bool clip : {false, true}) {
        // Flat 0x0280 and Gouraud at 512 everywhere both map each texel through row 2.
        for (int flags : {MESH_TEXTURE | MESH_FLAT, MESH_TEXTURE | MESH_GOURAUD}) {
            Canvas shaded(clip ? 24 : 40, 24);
            Draw(engine, shaded, corners, flags, 0, texture, 0x0280);
            for (int y = 0; y < 24; y++)
                for (int x = 0; x < 24; x++) {
                    unsigned char texel = plain.At(x, y);
                    if (texel == BACKGROUND && shaded.At(x, y) == BACKGROUND)
                        continue;
                    ASSERT_EQ(shaded.At(x, y), (texel + 80) & 0xFF) << x << "," << y << " flags " << flags;
                }
        }
    }
    delete texture;
}

TEST(Rasteriser, ClippingFillersWriteTheSamePixels)
{
    // Every fill method, clipped at the left and right, matches its unclipped picture.
    IMAGE *texture = MakeTexture(256, [](int u, int v) { return (u ^ (v * 7)) & 0xFF; });
    SHADETABLE table;
    MakeTable(table, 3, 4, [](int r, int c) { return (c * 5 + r * 31) & 0xFF; });
    G3DENGINE engine;
    engine.SetShadeTable(&table);
    const std::vector<TriVertex> corners = {P(3, 2, 17, 3, 0), P(60, 19, 250, 90, 7 * 256 + 200),
                                            P(21, 45, 90, 230, 3 * 256 + 17)};
    const int methods[] = {MESH_SOLID, MESH_GOURAUD, MESH_TEXTURE, MESH_TEXTURE | MESH_FLAT,
                           MESH_TEXTURE | MESH_GOURAUD};
    for (int flags : methods) {
        Canvas whole(64, 48);
        Draw(engine, whole, corners, flags, 5, texture, 0x0180);
        Canvas clipped(64, 48);
        clipped.screen->SetViewPort(9, 0, 40, 47);
        Draw(engine, clipped, corners, flags, 5, texture, 0x0180);
        for (int y = 0; y < 48; y++)
            for (int x = 0; x < 64; x++)
                ASSERT_EQ(clipped.At(x, y), x >= 9 && x <= 40 ? whole.At(x, y) : BACKGROUND)
                    << x << "," << y << " flags " << flags;
    }
    delete texture;
}

TEST(Rasteriser, BottomUpTargetsGetTheSamePicture)
{
    IMAGE *texture = MakeTexture(256, [](int u, int v) { return (u + 2 * v) & 0xFF; });
    SHADETABLE table;
    MakeTable(table, 2, 1, [](int r, int c) { return (c + r) & 0xFF; });
    G3DENGINE engine;
    engine.SetShadeTable(&table);
    const std::vector<TriVertex> corners = {P(-5, 3, 0, 0, 0), P(35, 11, 255, 0, 768),
                                            P(12, 40, 128, 255, 300)};
    for (int flags : {int(MESH_SOLID), MESH_TEXTURE | MESH_GOURAUD}) {
        Canvas down(32, 32), up(32, 32, true);
        Draw(engine, down, corners, flags, 9, texture);
        Draw(engine, up, corners, flags, 9, texture);
        EXPECT_EQ(up.Picture(), down.Picture()) << flags;
        EXPECT_NE(up.At(20, 12), BACKGROUND) << flags;
    }
    // Row 3 holds only the corner left of the screen; rows 4 .. 31 are drawn.
    Canvas up(32, 32, true);
    Draw(engine, up, corners, MESH_SOLID, 9);
    EXPECT_EQ(up.Runs().size(), 28u);
    EXPECT_EQ(up.Runs().begin()->first, 4);
    delete texture;
}

TEST(Rasteriser, MissingDataFallsBackInsteadOfReadingIt)
{
    SHADETABLE table;
    MakeTable(table, 2, 2, [](int r, int c) { return r * 50 + (c & 15); });
    IMAGE empty;
    const std::vector<TriVertex> corners = {P(1, 1, 0, 0, 512), P(14, 2, 255, 0, 512), P(5, 12, 0, 255, 512)};
    struct Case {
        const char *what;
        bool withTable;
        int flags;
        unsigned char pixel;
    } cases[] = {
        {"no texels, unshaded", true, MESH_TEXTURE, 9},
        {"no texels, flat", true, MESH_TEXTURE | MESH_FLAT, 109}, // row 2 of colour 9
        {"no texels, Gouraud", true, MESH_TEXTURE | MESH_GOURAUD, 109},
        {"no table, Gouraud", false, MESH_GOURAUD, 9},
        {"no table, textured Gouraud", false, MESH_TEXTURE | MESH_GOURAUD, 9},
        {"no table, textured flat", false, MESH_TEXTURE | MESH_FLAT, 9},
    };
    for (const Case &c : cases) {
        G3DENGINE engine;
        if (c.withTable)
            engine.SetShadeTable(&table);
        Canvas canvas(16, 16);
        Draw(engine, canvas, corners, c.flags, 9, &empty, 0x0200);
        ASSERT_FALSE(canvas.Runs().empty()) << c.what;
        for (auto &[y, run] : canvas.Runs())
            for (int x = run.first; x <= run.second; x++)
                ASSERT_EQ(canvas.At(x, y), c.pixel) << c.what << " at " << x << "," << y;
    }
    // Without a table the textured fills show the texels themselves.
    IMAGE *texture = MakeTexture(256, [](int, int) { return 9; });
    G3DENGINE engine;
    Canvas canvas(16, 16);
    Draw(engine, canvas, corners, MESH_TEXTURE | MESH_FLAT, 1, texture, 0x0200);
    EXPECT_EQ(canvas.At(5, 5), 9);
    delete texture;
    engine.SetShadeTable(nullptr);
}

TEST(Rasteriser, TexturesAreNeverReadPastTheirPixels)
{
    // Texture rows are 256 texels; the corners' v is held at the last row the buffer holds
    // in full. The texel value is the number of the 256-byte row it lies in.
    struct Case {
        const char *what;
        int width, rows;
        int lastRow; // the row pixel (0, 15) shows
    } cases[] = {
        // Held at row 9, the left edge's v reaches 15 x (9 x 65536 / 16) / 65536 = 8.4.
        {"ten rows", 256, 10, 8},
        {"narrow", 16, 16, 0},         // 256 bytes: one row of 256
        {"narrow, longer", 64, 40, 8}, // 2560 bytes: ten rows of 256
    };
    for (const Case &c : cases) {
        IMAGE *texture = MakeTexture(
            c.rows, [&](int u, int v) { return (v * c.width + u) / 256; }, c.width);
        G3DENGINE engine;
        Canvas canvas(16, 16);
        Draw(engine, canvas, {P(0, 0, 0, 0), P(15, 0, 255, 0), P(0, 15, 0, 255)}, MESH_TEXTURE, 0, texture);
        EXPECT_EQ(canvas.At(0, 0), 0) << c.what;
        EXPECT_EQ(canvas.At(0, 15), c.lastRow) << c.what;
        delete texture;
    }
    // Less than one row of texels: drawn in its colour.
    IMAGE *tiny = MakeTexture(
        3, [](int, int) { return 1; }, 5);
    G3DENGINE engine;
    Canvas canvas(16, 16);
    Draw(engine, canvas, {P(0, 0, 0, 0), P(15, 0, 255, 0), P(0, 15, 0, 255)}, MESH_TEXTURE, 4, tiny);
    EXPECT_EQ(canvas.At(3, 3), 4);
    delete tiny;
}

TEST(Rasteriser, HugeCoordinatesAreHeldInRange)
{
    // Corners far outside 32-bit fixed point are held at the limit: the triangle still
    // covers the screen's middle, and nothing overflows.
    G3DENGINE engine;
    Canvas canvas(32, 32);
    Draw(engine, canvas, {P(-2000000000, -2000000000), P(2000000000, -100000), P(16, 2000000000)},
         MESH_SOLID);
    EXPECT_EQ(canvas.At(16, 16), 7);
    Canvas edge(32, 32);
    Draw(engine, edge, {P(-40000, 0), P(40000, 0), P(0, 31)}, MESH_SOLID);
    EXPECT_EQ(edge.Runs().at(0), std::make_pair(0, 31));
}

// Small triangles are filled in the rasteriser itself, without the span fillers: each must
// come out as it does through the fillers of every build, clipped or not, on screens whose
// rows are found by address or through the row cursor, top-down or bottom-up.
TEST(Rasteriser, SmallTrianglesLookAsTheFillersDrawThem)
{
    IMAGE *texture = MakeTexture(40, [](int u, int v) { return (u * 7 + v * 13 + (u >> 3) * v) & 0xFF; });
    SHADETABLE table;
    MakeTable(table, 5, 6, [](int r, int c) { return (c * 3 + r * 29 + (c >> 4) * r) & 0xFF; });
    std::vector<const SpanFillerTable *> builds;
    for (int build = SPAN_BUILD_PLAIN; build <= ProcessorSpanBuild(); build++)
        builds.push_back(&SpanFillersOf(build));
    const int flagsOf[] = {0, TRI_GOURAUD, TRI_TEXTURE, TRI_TEXTURE | TRI_FLAT, TRI_TEXTURE | TRI_GOURAUD};
    uint32_t seed = 2027;
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    for (int trial = 0; trial < 3000; trial++) {
        // Corners within boxes from 1 x 1 to beyond the sizes filled directly, around a view
        // port that cuts some of them; u wraps, v and the levels reach past their limits.
        const int boxW = 1 + next(trial % 4 ? 18 : 40), boxH = 1 + next(trial % 4 ? 10 : 16);
        const int x0 = next(48) - 6, y0 = next(32) - 4;
        std::vector<TriVertex> corners(3);
        for (TriVertex &c : corners)
            c = P(x0 + next(boxW), y0 + next(boxH), next(700) - 200, next(48) - 2, next(13 * 256) - 256);
        const bool bottomUp = trial % 5 == 4, byAddress = trial % 3 != 0;
        const int flags = flagsOf[trial % 5];
        Canvas want(48, 32, bottomUp);
        want.screen->SetViewPort(2, 1, 44, 29);
        TriRows rows;
        rows.screen = want.screen;
        DrawTriangleBy(ActiveSpanFillers(), true, want.screen, corners.data(), 9, texture, 0x0380, flags, &table,
                       byAddress ? &rows : nullptr);
        for (size_t build = 0; build < builds.size(); build++) {
            Canvas got(48, 32, bottomUp);
            got.screen->SetViewPort(2, 1, 44, 29);
            DrawTriangleBy(*builds[build], false, got.screen, corners.data(), 9, texture, 0x0380, flags, &table,
                           nullptr);
            ASSERT_EQ(got.Picture(), want.Picture())
                << "trial " << trial << " build " << build << " flags " << flags << " corners " << corners[0].x
                << "," << corners[0].y << " " << corners[1].x << "," << corners[1].y << " " << corners[2].x << ","
                << corners[2].y;
        }
    }
    delete texture;
}

TEST(Rasteriser, TabledDivisionTruncatesLikeTheMachine)
{
    // Every tabled divisor and the first few beyond, over numerators at the edges of each
    // quotient step and of the 32-bit range.
    for (int32_t d = 1; d <= RECIPROCAL_LIMIT + 8; d++) {
        std::vector<int64_t> numerators = {
            0, 1, d - 1, d, d + 1, 2 * d - 1, 65536, INT32_MAX, INT32_MAX - d + 1};
        for (int64_t k : {int64_t(1) << 16, int64_t(1) << 24, (int64_t(1) << 31) / d})
            for (int64_t delta : {-1, 0, 1})
                numerators.push_back(k * d + delta);
        for (int64_t n : numerators)
            for (int64_t a : {n, -n}) {
                if (a < INT32_MIN || a > INT32_MAX)
                    continue;
                int32_t a32 = static_cast<int32_t>(a);
                ASSERT_EQ(DivideTruncated(a32, d), a32 / d) << a32 << " / " << d;
            }
        ASSERT_EQ(DivideTruncated(INT32_MIN, d), INT32_MIN / d) << d;
    }
}

namespace
{

// The span rules written out pixel by pixel: the picture every filler must produce.
struct SpanCase {
    int32_t lx, rx, lxs, rxs, lu, ru, lus, rus, lv, rv, lvs, rvs, li, ri, lis, ris;
    int32_t clipLeft, clipRight;
    int rows;
};

void ReferenceSpans(const SpanCase &c, FillMethod method, bool clip, int colour, const unsigned char *texels,
                    const unsigned char *shade, const unsigned char *shadeRow,
                    std::vector<unsigned char> &out, int width)
{
    int32_t lx = c.lx, rx = c.rx, lu = c.lu, ru = c.ru, lv = c.lv, rv = c.rv, li = c.li, ri = c.ri;
    for (int y = 0; y < c.rows; y++) {
        int32_t xl = lx >> 16, xr = rx >> 16, count = xr - xl + 1;
        for (int32_t k = 0; k < count; k++) {
            int32_t x = xl + k;
            if (clip && (x < c.clipLeft || x > c.clipRight))
                continue;
            uint32_t I = uint32_t(li) + uint32_t(k) * uint32_t((ri - li) / count);
            uint32_t U = uint32_t(lu >> 8) + uint32_t(k) * uint32_t(((ru - lu) / count) >> 8);
            uint32_t V = uint32_t(lv) + uint32_t(k) * uint32_t((rv - lv) / count);
            unsigned char texel = texels[((V >> 16) & 0xFFFF) * 256 + ((U >> 8) & 0xFF)];
            unsigned char *pixel = &out[y * width + x];
            switch (method) {
            case FillMethod::Flat:
                *pixel = static_cast<unsigned char>(colour);
                break;
            case FillMethod::Gouraud:
                *pixel = shade[((I >> 16) & 0xFFFFFF00u) + colour];
                break;
            case FillMethod::Texture:
                *pixel = texel;
                break;
            case FillMethod::TextureFlat:
                *pixel = shadeRow[texel];
                break;
            case FillMethod::TextureGouraud:
                *pixel = shade[((I >> 16) & 0xFFFFFF00u) + texel];
                break;
            }
        }
        lx += c.lxs, rx += c.rxs, lu += c.lus, ru += c.rus, lv += c.lvs, rv += c.rvs, li += c.lis,
            ri += c.ris;
    }
}

} // namespace

TEST(Spans, EveryFillerWritesThePixelsOfTheSpanRules)
{
    // The public fillers, then each build of the loops this processor runs, since only the
    // best one is reached through the public ones.
    std::vector<SpanFillerTable> builds = {
        SpanFillerTable()
            .With(FillMethod::Flat, SpanFlat, SpanFlatClip)
            .With(FillMethod::Gouraud, SpanGouraud, SpanGouraudClip)
            .With(FillMethod::Texture, SpanTexture, SpanTextureClip)
            .With(FillMethod::TextureFlat, SpanTextureFlat, SpanTextureFlatClip)
            .With(FillMethod::TextureGouraud, SpanTextureGouraud, SpanTextureGouraudClip)};
    for (int build = SPAN_BUILD_PLAIN; build <= ProcessorSpanBuild(); build++)
        builds.push_back(SpanFillersOf(build));
    const int width = 160, levels = 80; // more rows than the largest table of levels holds
    std::vector<unsigned char> texels(256 * 64), shade(levels * 256);
    for (size_t i = 0; i < texels.size(); i++)
        texels[i] = static_cast<unsigned char>(i * 7 + (i >> 8) * 13);
    for (size_t i = 0; i < shade.size(); i++)
        shade[i] = static_cast<unsigned char>((i & 0xFF) * 3 + (i >> 8) * 5);
    const unsigned char *shadeRow = shade.data() + 5 * 256;

    // Spans of every length from 1 to beyond a block of sixteen, level ranges narrow and
    // wide, u wrapping both ways, v within the texture's 64 rows.
    uint32_t seed = 12345;
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(n));
    };
    for (int trial = 0; trial < 400; trial++) {
        SpanCase c{};
        c.rows = 1 + next(6);
        int32_t x0 = next(60), w0 = next(trial % 3 ? 24 : 90), w1 = next(trial % 3 ? 24 : 90);
        c.lx = (x0 << 16) + next(65536);
        c.rx = ((x0 + w0) << 16) + next(65536);
        c.lxs = (next(5) - 2) * 65536 + next(65536);
        c.rxs = c.lxs + (w1 - w0) * 65536 / c.rows;
        int32_t levelSpan = trial % 2 ? 4 : levels - 1;
        int32_t levelStart = next(levels - levelSpan);
        c.li = (levelStart << 24) + next(1 << 24);
        c.ri = ((levelStart + next(levelSpan)) << 24) + next(1 << 24);
        c.lis = c.ris = 0;
        c.lu = (next(600) - 300) << 16;
        c.ru = (next(600) - 300) << 16;
        c.lus = next(1 << 18) - (1 << 17);
        c.rus = next(1 << 18) - (1 << 17);
        c.lv = next(20) << 16;
        c.rv = (20 + next(20)) << 16;
        c.lvs = next(1 << 17);
        c.rvs = next(1 << 17);
        c.clipLeft = next(40);
        c.clipRight = c.clipLeft + next(100);
        for (size_t build = 0; build < builds.size(); build++)
            for (FillMethod method : ALL_FILLS)
                for (int clip = 0; clip < 2; clip++) {
                    std::vector<unsigned char> got(width * c.rows, BACKGROUND), want = got;
                    ReferenceSpans(c, method, clip, 77, texels.data(), shade.data(), shadeRow, want, width);
                    SetSpanEdges(c.lx, c.rx, c.lxs, c.rxs);
                    SetSpanClip(c.clipLeft, c.clipRight);
                    SetSpanTexU(c.lu, c.ru, c.lus, c.rus);
                    SetSpanTexV(c.lv, c.rv, c.lvs, c.rvs);
                    SetSpanTexture(texels.data());
                    SetSpanIntensity(c.li, c.ri, c.lis, c.ris);
                    SetSpanShadeTable(shade.data());
                    SetSpanShadeRow(shadeRow);
                    builds[build].Get(method, clip)(got.data(), width, 77, c.rows);
                    ASSERT_EQ(got, want) << "trial " << trial << " filler set " << build << " method "
                                         << static_cast<int>(method) << " clip " << clip;
                    // The block is left advanced past the last row.
                    EXPECT_EQ(SpanParams.leftX, c.lx + c.rows * c.lxs);
                }
    }
}

TEST(Spans, GouraudRowsMatchThePixelRuleAtEveryLevelSpacing)
{
    // Long Gouraud rows are drawn level by level: levels a few pixels to hundreds apart,
    // rising and falling, starting anywhere within a level, with intensities up to the top
    // of 32 bits and a few that wrap past it; every build against the rule pixel by pixel.
    std::vector<SpanFillerTable> builds;
    for (int build = SPAN_BUILD_PLAIN; build <= ProcessorSpanBuild(); build++)
        builds.push_back(SpanFillersOf(build));
    const int width = 700;
    std::vector<unsigned char> texels(256), shade(256 * 256);
    for (size_t i = 0; i < shade.size(); i++)
        shade[i] = static_cast<unsigned char>((i & 0xFF) * 3 + (i >> 8) * 5 + (i >> 12));
    uint32_t seed = 777;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<uint32_t>((uint64_t(seed) * n) >> 32);
    };
    const double spacings[] = {1, 2.5, 4.9, 5, 5.1, 7, 8, 8.5, 15, 16, 16.5, 31, 40, 300, 1e6};
    for (int trial = 0; trial < 3000; trial++) {
        const int32_t n = trial % 4 ? 32 + static_cast<int32_t>(next(200)) : 1 + static_cast<int32_t>(next(640));
        double spacing = spacings[next(std::size(spacings))];
        uint32_t step = static_cast<uint32_t>(16777216.0 / spacing) + next(3) - 1;
        if (trial % 7 == 0)
            step = 0;
        const bool down = next(2);
        const uint64_t reach = uint64_t(step) * static_cast<uint32_t>(n);
        // Mostly rows whose intensities stay within 32 bits; every tenth anywhere.
        uint64_t first = trial % 10 == 0 || reach >= UINT32_MAX ? next(UINT32_MAX) : next(UINT32_MAX - reach);
        // Some rows start on a multiple of the step, so that levels of steps dividing 2^24
        // end exactly on a pixel.
        if (trial % 5 == 1 && step)
            first -= first % step;
        if (down)
            first = UINT32_MAX - first;
        const int32_t li = static_cast<int32_t>(static_cast<uint32_t>(first));
        const int32_t delta = static_cast<int32_t>(down ? 0u - step * static_cast<uint32_t>(n) : step * static_cast<uint32_t>(n));
        SpanCase c{};
        // Every other case a trapezoid of rows whose intensities move on: enough rows for
        // the fillers' tables of levels.
        c.rows = trial % 2 ? 14 : 1;
        c.lis = c.rows > 1 ? static_cast<int32_t>(next(1u << 22)) - (1 << 21) : 0;
        c.ris = c.rows > 1 ? static_cast<int32_t>(next(1u << 22)) - (1 << 21) : 0;
        c.lx = static_cast<int32_t>(next(40)) << 16;
        c.rx = c.lx + ((n - 1) << 16);
        c.li = li;
        // A remainder short of the count keeps the truncated step at step.
        c.ri = static_cast<int32_t>(static_cast<uint32_t>(li) + static_cast<uint32_t>(delta) +
                                    (down ? 0u - next(static_cast<uint32_t>(n)) : next(static_cast<uint32_t>(n))));
        bool fits = true;
        for (int64_t r = 0; r <= c.rows; r++) {
            const int64_t left = c.li + r * c.lis, right = c.ri + r * c.ris;
            fits = fits && left >= INT32_MIN && left <= INT32_MAX && right >= INT32_MIN && right <= INT32_MAX &&
                   right - left >= INT32_MIN && right - left <= INT32_MAX;
        }
        if (!fits)
            continue;
        c.clipLeft = static_cast<int32_t>(next(60));
        c.clipRight = c.clipLeft + 100 + static_cast<int32_t>(next(600));
        for (size_t build = 0; build < builds.size(); build++)
            for (int clip = 0; clip < 2; clip++) {
                std::vector<unsigned char> got(width * c.rows, BACKGROUND), want = got;
                ReferenceSpans(c, FillMethod::Gouraud, clip, 77, texels.data(), shade.data(), nullptr, want, width);
                SetSpanEdges(c.lx, c.rx, 0, 0);
                SetSpanClip(c.clipLeft, c.clipRight);
                SetSpanIntensity(c.li, c.ri, c.lis, c.ris);
                SetSpanShadeTable(shade.data());
                builds[build].Get(FillMethod::Gouraud, clip)(got.data(), width, 77, c.rows);
                ASSERT_EQ(got, want) << "trial " << trial << " build " << build << " clip " << clip << " n " << n
                                     << " li " << c.li << " ri " << c.ri;
            }
    }
}
