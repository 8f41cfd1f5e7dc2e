// Virtual screens backed by a section bitmap: bottom-up rows behind the same addressing, so
// the rasteriser and the primitives draw into them as into a top-down memory screen.
#include "tests/support/gdi_test.h"

#include "drivers/win/gdidriver.h"
#include "engine/engine.h"
#include "grafix/grafix.h"
#include "render/rasteriser.h"
#include "render/shadetable.h"

#include <vector>

namespace
{

// A screen kept in top-down memory, as the DOS flavour keeps it.
class TOPDOWNSCREEN : public VSCREEN
{
public:
    int Make(int w, int h) { return IMAGE::Create(8, w, h); }
    unsigned char *SetOffset(int x, int y) override { return IMAGE::SetOffset(x, y); }
    unsigned char *GetNextRow(int direction) override { return IMAGE::GetNextRow(direction); }
    int GetRowInc() override { return IMAGE::GetRowInc(); }
};

// The picture top row first, read through the screen's own addressing.
std::vector<std::vector<unsigned char>> Picture(VSCREEN &screen)
{
    std::vector<std::vector<unsigned char>> rows;
    for (int y = 0; y < screen.GetHeight(); y++) {
        const unsigned char *row = screen.SetOffset(0, y);
        rows.emplace_back(row, row + screen.GetWidth());
    }
    return rows;
}

} // namespace

TEST_F(GuiTest, BitmapRowsRunBottomUpBehindTheAddressing)
{
    GDIWINDOW window;
    VSCREEN screen;
    ASSERT_EQ(screen.Create(window.Display(), 8, 12, 5), 1);
    EXPECT_EQ(screen.GetDisplay(), window.Display());
    EXPECT_NE(screen.GetMemDisplay(), 0u);
    unsigned char *data = screen.GetBuffer();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(screen.GetBytesPerRow(), 12);
    EXPECT_EQ(screen.GetRowInc(), -12);
    EXPECT_EQ(screen.SetOffset(3, 0), data + 51);
    EXPECT_EQ(screen.GetNextRow(ROW_DOWN), data + 39);
    EXPECT_EQ(screen.GetNextRow(ROW_UP), data + 51);
    EXPECT_EQ(screen.SetOffset(0, 4), data);
    Rect vp = screen.GetViewPort();
    EXPECT_EQ(vp.right, 11);
    EXPECT_EQ(vp.bottom, 4);

    // Bad sizes are refused and the picture stays.
    EXPECT_EQ(screen.Create(window.Display(), 8, 0, 5), 0);
    EXPECT_EQ(screen.Create(window.Display(), 8, 12, -5), 0);
    EXPECT_EQ(screen.Create(window.Display(), 12, 12, 5), 0);
    EXPECT_EQ(screen.GetBuffer(), data);
    EXPECT_EQ(screen.Create(8, 12, 5), 0) << "a virtual screen needs its display";

    // A new picture replaces the bitmap and the context of the old one.
    HDC oldMemory = reinterpret_cast<HDC>(screen.GetMemDisplay());
    ASSERT_EQ(screen.Create(window.Display(), 8, 16, 8), 1);
    RECT box;
    EXPECT_EQ(GetClipBox(oldMemory, &box), ERROR) << "the old memory context is gone";
    screen.Destroy();
    EXPECT_EQ(screen.GetMemDisplay(), 0u);
    EXPECT_EQ(screen.GetBuffer(), nullptr);
    EXPECT_EQ(screen.GetWidth(), 0);
    EXPECT_EQ(screen.GetViewPort().left, -1);
}

// The platform pads bitmap rows to 4 bytes: rows of other widths still line up on screen.
TEST_F(GuiTest, ScreensOfAnyWidthShowUnsheared)
{
    GDIWINDOW window;
    RGBPALETTE palette;
    FillTestPalette(palette);
    GDIDRIVER driver;
    driver.SetPalette(window.Display(), &palette);
    for (int width : {10, 13, 15}) {
        VSCREEN screen;
        ASSERT_EQ(screen.Create(window.Display(), 8, width, 7), 1);
        EXPECT_EQ(screen.GetBytesPerRow() % 4, 0);
        Paint(screen);
        driver.BlitScreen(&screen, 0, 0, width, 7, window.Display(), 0, 0);
        for (int y = 0; y < 7; y++)
            for (int x = 0; x < width; x++)
                ASSERT_EQ(window.Pixel(x, y), Rgb(TestColour(Pattern(x, y))))
                    << width << ": " << x << "," << y;
    }
}

TEST_F(GuiTest, TrianglesAndPrimitivesDrawTheSameInBothRowOrders)
{
    GDIWINDOW window;
    VSCREEN bitmap;
    TOPDOWNSCREEN memory;
    ASSERT_EQ(bitmap.Create(window.Display(), 8, 64, 48), 1);
    ASSERT_EQ(memory.Make(64, 48), 1);
    ASSERT_GT(bitmap.GetRowInc(), -1000);
    ASSERT_LT(bitmap.GetRowInc(), 0);
    ASSERT_GT(memory.GetRowInc(), 0);

    SHADETABLE table;
    ASSERT_EQ(table.CreateTable(4, 3), 1);
    for (int r = 0; r < 8; r++)
        for (int c = 0; c < 256; c++)
            table.GetTable()[r * 256 + c] = static_cast<unsigned char>(c + 16 * r);
    IMAGE texture;
    ASSERT_EQ(texture.Create(8, 256, 32), 1);
    for (int v = 0; v < 32; v++)
        for (int u = 0; u < 256; u++)
            texture.GetBuffer()[v * 256 + u] = static_cast<unsigned char>(u ^ (v * 5));

    G3DENGINE engine;
    engine.SetShadeTable(&table);
    struct Case {
        const char *what;
        TriVertex corners[3];
        int flags;
    } cases[] = {
        {"solid", {{3, 1, 0, 0, 0}, {60, 20, 0, 0, 0}, {20, 45, 0, 0, 0}}, MESH_SOLID},
        {"gouraud, clipped at the top and right",
         {{10, -8, 0, 0, 0}, {80, 30, 0, 0, 1500}, {5, 40, 0, 0, 700}},
         MESH_SOLID | MESH_GOURAUD},
        {"textured, clipped at the bottom",
         {{1, 2, 0, 0, 256}, {50, 10, 200, 5, 1024}, {30, 70, 40, 31, 512}},
         MESH_TEXTURE | MESH_GOURAUD},
    };
    for (const Case &c : cases) {
        bitmap.Clear(0xEE);
        memory.Clear(0xEE);
        TriVertex a[3] = {c.corners[0], c.corners[1], c.corners[2]};
        TriVertex b[3] = {c.corners[0], c.corners[1], c.corners[2]};
        engine.DrawTriMesh(&bitmap, a, 9, &texture, 0, c.flags);
        engine.DrawTriMesh(&memory, b, 9, &texture, 0, c.flags);
        auto picture = Picture(memory);
        EXPECT_EQ(Picture(bitmap), picture) << c.what;
        int drawn = 0;
        for (const auto &row : picture)
            for (unsigned char p : row)
                drawn += p != 0xEE;
        EXPECT_GT(drawn, 100) << c.what;
    }

    // The image primitives of GRAFIX address pixels the same way.
    bitmap.Clear(0);
    memory.Clear(0);
    for (IMAGE *image : {static_cast<IMAGE *>(&bitmap), static_cast<IMAGE *>(&memory)}) {
        Grafix.color = 5;
        Grafix.fillColor = 6;
        Grafix.DrawLine(image, 0, 0, 63, 47);
        Grafix.FillRect(image, 40, 2, 60, 12);
        Grafix.DrawEllipse(image, 20, 30, 12, 8);
        Grafix.DrawPixel(image, 63, 0);
    }
    EXPECT_EQ(Picture(bitmap), Picture(memory));
    // And copies between the two orders keep the picture.
    TOPDOWNSCREEN copy;
    ASSERT_EQ(copy.Make(64, 48), 1);
    Grafix.CopyImage(&bitmap, 0, 0, 64, 48, &copy, 0, 0);
    EXPECT_EQ(Picture(copy), Picture(memory));
}
