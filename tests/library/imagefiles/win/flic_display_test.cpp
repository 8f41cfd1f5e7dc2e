// An animation made for a window: its first colours are realised in the window's device
// context while its bitmap-backed picture is made, and the context's palette is put back.
#include "tests/support/gdi_test.h"

#include "imagefiles/flic.h"
#include "tests/support/flicwriter.h"

#include <filesystem>
#include <unistd.h>

TEST_F(GuiTest, SetDisplayRealisesTheFirstColoursAndRestoresThePalette)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("guiflic" + std::to_string(getpid()) + ".fli")).string();
    flicwriter::Write(path, flicwriter::Animation(3, 13, 7, 5));
    GDIWINDOW window;
    FLICFILE flic;
    ASSERT_EQ(flic.Load(path.c_str()), 1);
    std::filesystem::remove(path);

    HGDIOBJ before = GetCurrentObject(window.dc, OBJ_PAL);
    ASSERT_EQ(flic.SetDisplay(window.Display()), 1);
    EXPECT_EQ(GetCurrentObject(window.dc, OBJ_PAL), before);
    // Realised in the system palette, where the display has one.
    if (window.PaletteDevice()) {
        PALETTEENTRY system[256];
        ASSERT_EQ(GetSystemPaletteEntries(window.dc, 0, 256, system), 256u);
        for (int c = 0; c < 256; c++) {
            ASSERT_EQ(system[c].peRed, c);
            ASSERT_EQ(system[c].peGreen, 255 - c);
            ASSERT_EQ(system[c].peBlue, c / 2);
        }
    }

    VSCREEN *image = flic.GetImage();
    ASSERT_NE(image, nullptr);
    EXPECT_LT(image->GetRowInc(), 0) << "a bitmap-backed picture";
    EXPECT_EQ(image->GetDisplay(), window.Display());
    for (int frame = 0; frame < 4; frame++) {
        ASSERT_EQ(flic.PlayFrame(1), 1);
        for (int y = 0; y < 7; y++)
            for (int x = 0; x < 13; x++)
                ASSERT_EQ(image->SetOffset(x, y)[0], frame % 3 + 1) << frame << ": " << x << "," << y;
    }
}
