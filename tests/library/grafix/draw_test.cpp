#include "grafix/grafix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace
{

using Pixels = std::set<std::pair<int, int>>;

// Every pixel of the image that is not 0, as (x, y).
Pixels Written(IMAGE &image)
{
    Pixels out;
    for (int y = 0; y < image.GetHeight(); y++) {
        const unsigned char *row = image.SetOffset(0, y);
        for (int x = 0; x < image.GetWidth(); x++)
            if (row[x])
                out.insert({x, y});
    }
    return out;
}

Pixels Box(int x1, int y1, int x2, int y2)
{
    Pixels out;
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++)
            out.insert({x, y});
    return out;
}

class Drawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(image.Create(8, 16, 12), 1);
        image.Clear(0);
        Grafix.color = 7;
        Grafix.fillColor = 9;
    }
    void TearDown() override
    {
        Grafix.color = 0;
        Grafix.fillColor = 0;
    }
    IMAGE image;
};

} // namespace

TEST_F(Drawing, LinesTakeTheirStepsLate)
{
    struct Case {
        int x1, y1, x2, y2;
        Pixels expected;
    } cases[] = {
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {4, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}}, // same line given bottom up
        {0, 0, 2, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}}, // steep
        {4, 0, 0, 2, {{4, 0}, {3, 0}, {2, 1}, {1, 1}, {0, 2}}}, // leaning left
        {3, 5, 3, 5, {{3, 5}}},
        {5, 7, 1, 7, {{1, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 7}}}, // horizontal, right to left
        {2, 1, 2, 4, {{2, 1}, {2, 2}, {2, 3}, {2, 4}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {-10, 5, 40, 5, Box(0, 5, 15, 5)}, // clipped to the view port
    };
    for (const Case &c : cases) {
        image.Clear(0);
        Grafix.DrawLine(&image, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(Written(image), c.expected) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
}

TEST_F(Drawing, LinesStayInsideANarrowedViewPort)
{
    image.SetViewPort(4, 3, 9, 8);
    Grafix.DrawLine(&image, 0, 0, 15, 11);
    Grafix.DrawLine(&image, 15, 0, 0, 11);
    Pixels written = Written(image);
    ASSERT_FALSE(written.empty());
    for (auto [x, y] : written) {
        EXPECT_TRUE(x >= 4 && x <= 9 && y >= 3 && y <= 8) << x << "," << y;
        EXPECT_EQ(*image.SetOffset(x, y), 7);
    }
}

TEST_F(Drawing, RectangleOutlineAndPixels)
{
    Grafix.DrawRect(&image, 2, 2, 5, 4);
    Pixels expected = Box(2, 2, 5, 4);
    expected.erase({3, 3});
    expected.erase({4, 3});
    EXPECT_EQ(Written(image), expected);

    image.Clear(0);
    Grafix.color = 0x1FF; // the low byte is the palette index
    Grafix.DrawPixel(&image, 3, 4);
    Grafix.DrawPixel(&image, -1, 4);
    Grafix.DrawPixel(&image, 16, 4);
    Grafix.DrawPixel(&image, 3, 12);
    EXPECT_EQ(Written(image), (Pixels{{3, 4}}));
    EXPECT_EQ(*image.SetOffset(3, 4), 0xFF);
}

TEST_F(Drawing, FillRectOrdersItsCornersAndNeedsNoDriver)
{
    ASSERT_EQ(Grafix.GetDriver(), nullptr);
    struct Case {
        int x1, y1, x2, y2;
        Pixels expected;
    } cases[] = {
        {5, 8, 1, 2, Box(1, 2, 5, 8)}, // bottom-right then top-left corner
        {5, 2, 1, 8, Box(1, 2, 5, 8)}, // top-right then bottom-left: the same rectangle
        {1, 8, 5, 2, Box(1, 2, 5, 8)},         {-3, -3, 2, 1, Box(0, 0, 2, 1)},
        {14, 10, 30, 30, Box(14, 10, 15, 11)}, {16, 0, 20, 5, {}},
    };
    for (const Case &c : cases) {
        image.Clear(0);
        Grafix.FillRect(&image, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(Written(image), c.expected) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
        if (!c.expected.empty()) {
            EXPECT_EQ(*image.SetOffset(c.expected.begin()->first, c.expected.begin()->second), 9);
        }
    }
}

TEST_F(Drawing, HorizontalRunsClipToTheViewPort)
{
    image.SetViewPort(2, 2, 11, 9);
    struct Case {
        int x1, x2, y;
        Pixels expected;
    } cases[] = {
        {4, 6, 3, Box(4, 3, 6, 3)},
        {6, 4, 3, Box(4, 3, 6, 3)},
        {-5, 40, 5, Box(2, 5, 11, 5)},
        {0, 1, 5, {}},
        {12, 20, 5, {}},
        {4, 6, 1, {}}, // the row above the view port
        {4, 6, 10, {}},
    };
    for (const Case &c : cases) {
        image.Clear(0);
        Grafix.DrawHorizLine(&image, c.x1, c.x2, c.y);
        EXPECT_EQ(Written(image), c.expected) << c.x1 << " .. " << c.x2 << " on " << c.y;
    }
}

TEST_F(Drawing, EllipseWalkVisitsTheSpecifiedPoints)
{
    Grafix.DrawEllipse(&image, 5, 5, 3, 0);
    Grafix.DrawEllipse(&image, 5, 5, 0, 3);
    EXPECT_TRUE(Written(image).empty());

    Grafix.DrawEllipse(&image, 5, 5, 2, 2);
    Pixels expected;
    for (auto [x, y] : std::vector<std::pair<int, int>>{{2, -1},
                                                        {-2, -1},
                                                        {2, 0},
                                                        {-2, 0},
                                                        {2, 1},
                                                        {-2, 1},
                                                        {1, 1},
                                                        {-1, 1},
                                                        {1, -1},
                                                        {-1, -1},
                                                        {0, 2},
                                                        {0, -2}})
        expected.insert({5 + x, 5 + y});
    EXPECT_EQ(Written(image), expected);

    image.Clear(0);
    Grafix.FillEllipse(&image, 5, 5, 2, 2);
    Pixels filled = Box(3, 4, 7, 6);
    filled.insert({5, 3});
    filled.insert({5, 7});
    EXPECT_EQ(Written(image), filled);
    EXPECT_EQ(*image.SetOffset(3, 5), 9);
}

TEST_F(Drawing, LargeEllipsesStayOnTheirCurve)
{
    // a² × b² is far beyond 32 bits; only the part near the rightmost point is in the picture.
    const int a = 3000, b = 2000, cx = 16 - 1 - a, cy = 6;
    Grafix.DrawEllipse(&image, cx, cy, a, b);
    Pixels written = Written(image);
    ASSERT_TRUE(written.count({15, 6})) << "the rightmost point";
    for (auto [x, y] : written) {
        double u = double(x - cx) / a, v = double(y - cy) / b;
        EXPECT_NEAR(u * u + v * v, 1.0, 2.0 / b) << x << "," << y;
    }
    // Radii past 46341 overflow even 64-bit products of the squares.
    image.Clear(0);
    const int r = 1000000;
    Grafix.DrawEllipse(&image, 8 - r, 6, r, r);
    EXPECT_TRUE(Written(image).count({8, 6}));
    for (auto [x, y] : Written(image))
        EXPECT_EQ(x, 8) << y;
}

TEST(GrafixDrawing, AnImageWithoutPixelsIgnoresDrawing)
{
    // Its view port (-1, -1, -1, -1) lets the point (-1, -1) through; there is nothing to write.
    IMAGE empty;
    Grafix.DrawPixel(&empty, -1, -1);
    Grafix.DrawLine(&empty, -1, -1, -1, -1);
    Grafix.FillRect(&empty, -1, -1, -1, -1);
    Grafix.DrawHorizLine(&empty, -1, -1, -1);
    Grafix.FillEllipse(&empty, 0, 0, 1, 1);
    Grafix.DrawRect(static_cast<IMAGE *>(nullptr), 0, 0, 1, 1);
    EXPECT_EQ(empty.GetBuffer(), nullptr);
}
