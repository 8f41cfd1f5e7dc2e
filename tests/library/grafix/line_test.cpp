// The image line drawer against the walk it replaced, which stepped one GetNextRow a row:
// the same pixels and the same row cursor afterwards, on many random lines in every octant,
// inside, across and outside the view port, in top-down and bottom-up pictures.

#include "grafix/grafix.h"
#include "graphics/image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{

// Top-down memory, with the row cursor visible.
class TopDown : public IMAGE
{
public:
    int Cursor() const { return offset; }
};

// Rows bottom to top in memory, as a device-independent bitmap stores them.
class BottomUp : public IMAGE
{
public:
    unsigned char *SetOffset(int x, int y) override
    {
        offset = x + (height - y - 1) * rowInc;
        return data + offset;
    }
    unsigned char *GetNextRow(int direction) override
    {
        offset += direction == ROW_UP ? rowInc : -rowInc;
        return data + offset;
    }
    int GetRowInc() override { return -rowInc; }
    int Cursor() const { return offset; }
};

// The former drawer, kept as the reference.
void ReferenceLine(IMAGE *image, int x1, int y1, int x2, int y2, unsigned char c)
{
    if (!image->GetBuffer() || !Grafix.ClipLine(image->GetViewPort(), &x1, &y1, &x2, &y2))
        return;
    if (y1 > y2) {
        Swap(&x1, &x2);
        Swap(&y1, &y2);
    }
    int xstep = x2 < x1 ? -1 : 1;
    int dx = x2 < x1 ? x1 - x2 : x2 - x1;
    int dy = y2 - y1;
    int count = Max(dx, dy) + 1;
    unsigned char *row = image->SetOffset(0, y1);
    int e = 0;
    int x = x1;
    if (dy == 0) {
        std::memset(row + Min(x1, x2), c, count);
    } else if (dx > dy) {
        for (int i = 0; i < count; i++) {
            row[x] = c;
            e += dy;
            if (e >= dx && i + 1 < count) {
                row = image->GetNextRow(ROW_DOWN);
                e -= dx;
            }
            x += xstep;
        }
    } else {
        for (int i = 0; i < count; i++) {
            row[x] = c;
            e += dx;
            if (e >= dy) {
                x += xstep;
                e -= dy;
            }
            if (i + 1 < count)
                row = image->GetNextRow(ROW_DOWN);
        }
    }
}

template <class Picture> void CompareRandomLines(unsigned seed)
{
    const int W = 61, H = 47;
    Picture ours, reference;
    ASSERT_EQ(ours.Create(8, W, H), 1);
    ASSERT_EQ(reference.Create(8, W, H), 1);
    std::mt19937 random(seed);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const int lines = 20000;
    for (int n = 0; n < lines; n++) {
        // A fresh view port now and then: the whole picture or a part of it.
        if (n % 500 == 0) {
            int l = uniform(0, W - 1), t = uniform(0, H - 1);
            int r = n % 1000 ? uniform(l, W - 1) : W - 1, b = n % 1000 ? uniform(t, H - 1) : H - 1;
            if (n % 1000 == 0)
                l = t = 0;
            ours.SetViewPort(l, t, r, b);
            reference.SetViewPort(l, t, r, b);
            ours.Clear(0);
            reference.Clear(0);
        }
        // Mostly short lines inside, as a wire frame draws; some across the edges, some far out.
        int x1, y1, x2, y2;
        switch (n % 4) {
        case 0:
        case 1:
            x1 = uniform(0, W - 1), y1 = uniform(0, H - 1);
            x2 = x1 + uniform(-6, 6), y2 = y1 + uniform(-6, 6);
            break;
        case 2:
            x1 = uniform(-30, W + 30), y1 = uniform(-30, H + 30);
            x2 = uniform(-30, W + 30), y2 = uniform(-30, H + 30);
            break;
        default:
            x1 = uniform(-100000, 100000), y1 = uniform(-100000, 100000);
            x2 = uniform(-100000, 100000), y2 = uniform(-100000, 100000);
            break;
        }
        // Straight lines are special cases of the drawer.
        if (n % 16 == 5)
            y2 = y1;
        if (n % 16 == 9)
            x2 = x1;
        const unsigned char c = static_cast<unsigned char>(1 + n % 255);
        Grafix.color = c;
        Grafix.DrawLine(&ours, x1, y1, x2, y2);
        ReferenceLine(&reference, x1, y1, x2, y2, c);
        ASSERT_EQ(std::memcmp(ours.GetBuffer(), reference.GetBuffer(), size_t(W) * H), 0)
            << "line " << n << ": " << x1 << "," << y1 << " - " << x2 << "," << y2;
        ASSERT_EQ(ours.Cursor(), reference.Cursor()) << "line " << n;
    }
    Grafix.color = 0;
}

} // namespace

TEST(LineDrawer, MatchesTheRowByRowWalkOnTopDownPictures)
{
    CompareRandomLines<TopDown>(20);
}

TEST(LineDrawer, MatchesTheRowByRowWalkOnBottomUpPictures)
{
    CompareRandomLines<BottomUp>(21);
}
