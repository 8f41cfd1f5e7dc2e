#include "grafix/grafix.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{

struct Block {
    int x, y, w, h;
};

bool operator==(const Block &a, const Block &b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

std::ostream &operator<<(std::ostream &out, const Block &b)
{
    return out << "(" << b.x << ", " << b.y << ", " << b.w << " x " << b.h << ")";
}

} // namespace

TEST(GrafixClip, ClipRectKeepsThePartInsideOrRejectsUnchanged)
{
    struct Case {
        Rect bounds;
        Block in;
        int result;
        Block out;
    } cases[] = {
        {{0, 0, 319, 199}, {-10, 5, 30, 400}, 1, {0, 5, 20, 195}},
        {{0, 0, 9, 9}, {2, 3, 4, 5}, 1, {2, 3, 4, 5}},
        {{0, 0, 9, 9}, {10, 0, 5, 5}, 0, {10, 0, 5, 5}},   // left edge right of the bounds
        {{0, 0, 9, 9}, {0, -10, 5, 5}, 0, {0, -10, 5, 5}}, // wholly above
        {{0, 0, 9, 9}, {-8, 0, 8, 5}, 0, {-8, 0, 8, 5}},   // ends just left of the bounds
        {{0, 0, 9, 9}, {5, 5, 0, 3}, 0, {5, 5, 0, 3}},     // nothing to clip: no width
        {{0, 0, 9, 9}, {5, 5, -4, 3}, 0, {5, 5, -4, 3}},
        {{0, 0, 9, 9}, {5, 5, INT_MAX, INT_MAX}, 1, {5, 5, 5, 5}}, // far end beyond 32 bits
        {{-1, -1, -1, -1}, {0, 0, 5, 5}, 0, {0, 0, 5, 5}},         // an empty image's view port
        {{10, 20, 19, 29}, {0, 0, 100, 100}, 1, {10, 20, 10, 10}},
    };
    for (const Case &c : cases) {
        Block b = c.in;
        EXPECT_EQ(Grafix.ClipRect(&c.bounds, &b.x, &b.y, &b.w, &b.h), c.result) << c.in;
        EXPECT_EQ(b, c.out) << c.in;
    }
}

TEST(GrafixClip, ClipDestMovesTheSourceByTheDistanceTheDestinationMoved)
{
    Rect bounds{0, 0, 99, 99};
    int sx = 0, sy = 0, w = 20, h = 20, dx = -5, dy = -7;
    ASSERT_EQ(Grafix.ClipDest(&bounds, &sx, &sy, &w, &h, &dx, &dy), 1);
    EXPECT_EQ(sx, 5);
    EXPECT_EQ(sy, 7);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    EXPECT_EQ(w, 15);
    EXPECT_EQ(h, 13);

    // Cutting the far edges leaves both origins where they were.
    sx = 3, sy = 4, w = 20, h = 20, dx = 90, dy = 95;
    ASSERT_EQ(Grafix.ClipDest(&bounds, &sx, &sy, &w, &h, &dx, &dy), 1);
    EXPECT_EQ(sx, 3);
    EXPECT_EQ(sy, 4);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 5);

    sx = 1, sy = 2, w = 5, h = 5, dx = 100, dy = 0;
    EXPECT_EQ(Grafix.ClipDest(&bounds, &sx, &sy, &w, &h, &dx, &dy), 0);
    EXPECT_EQ(sx, 1);
    EXPECT_EQ(dx, 100);
}

TEST(GrafixClip, OutcodesTestTopBeforeBottomAndLeftBeforeRight)
{
    Rect r{0, 0, 9, 9};
    EXPECT_EQ(Grafix.GetCode(r, -1, 5), CLIP_LEFT);
    EXPECT_EQ(Grafix.GetCode(r, 12, -3), CLIP_RIGHT | CLIP_TOP);
    EXPECT_EQ(Grafix.GetCode(r, 5, 10), CLIP_BOTTOM);
    EXPECT_EQ(Grafix.GetCode(r, -4, 11), CLIP_LEFT | CLIP_BOTTOM);
    EXPECT_EQ(Grafix.GetCode(r, 0, 9), 0);
    // An inverted rectangle still sets only one bit of each pair.
    EXPECT_EQ(Grafix.GetCode(Rect{5, 5, 0, 0}, 3, 3), CLIP_TOP | CLIP_LEFT);
}

TEST(GrafixClip, ClipLineCutsSegmentsAtTheBoundaries)
{
    struct Case {
        Rect r;
        int x1, y1, x2, y2;
        int result;
        int cx1, cy1, cx2, cy2;
    } cases[] = {
        {{0, 0, 9, 9}, -10, 5, 20, 5, 1, 0, 5, 9, 5},
        {{0, 0, 9, 9}, -5, -5, -1, 20, 0, -5, -5, -1, 20},
        {{0, 0, 9, 9}, 2, 3, 7, 8, 1, 2, 3, 7, 8},     // inside: untouched
        {{0, 0, 9, 9}, -5, -5, 14, 14, 1, 0, 0, 9, 9}, // through both corners
        {{0, 0, 9, 9}, 4, -20, 4, 30, 1, 4, 0, 4, 9},  // vertical through top and bottom
        {{0, 0, 9, 9}, 20, 0, 0, 10, 1, 9, 5, 2, 9},   // both ends cut, divisions truncated
        {{10, 10, 19, 19}, 0, 0, 29, 29, 1, 10, 10, 19, 19},
    };
    for (const Case &c : cases) {
        int x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        EXPECT_EQ(Grafix.ClipLine(c.r, &x1, &y1, &x2, &y2), c.result)
            << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
        if (c.result) {
            EXPECT_EQ(x1, c.cx1);
            EXPECT_EQ(y1, c.cy1);
            EXPECT_EQ(x2, c.cx2);
            EXPECT_EQ(y2, c.cy2);
        }
    }
}

TEST(GrafixClip, ClipLineRejectsAMissAndAnEmptyRectangle)
{
    // The segment crosses no boundary pair that both ends share, but passes outside the corner.
    int x1 = -5, y1 = 3, x2 = 3, y2 = -5;
    EXPECT_EQ(Grafix.ClipLine(Rect{0, 0, 9, 9}, &x1, &y1, &x2, &y2), 0);
    // A display without pixels gives (0, 0, -1, -1): nothing lies inside, and clipping ends.
    x1 = 0, y1 = 0, x2 = 5, y2 = 5;
    EXPECT_EQ(Grafix.ClipLine(Rect{0, 0, -1, -1}, &x1, &y1, &x2, &y2), 0);
}

TEST(GrafixClip, MinMaxSwap)
{
    EXPECT_EQ(Min(3, -2), -2);
    EXPECT_EQ(Max(3, -2), 3);
    int a = 1, b = 2;
    Swap(&a, &b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}
