// One engine under both viewers: the same model, state and size give spinwin's window the
// picture spinview shows on the emulated PC, index for index.

#include "runs.h"

TEST(SamePicture, SpinwinShowsTheFrameSpinviewShows)
{
    WORKDIR work;
    // spinview: X held three frames sets the model turning, then solid surfaces; its last
    // frame has turned 24 degrees about X.
    std::string viewer = work / "spinview.png";
    ASSERT_EQ(Shell("cd " + Quote(ASSETS) +
                    " && env -u DISPLAY PC_VIDEO=headless PC_KEYS='SPACE ~3 X*3 S ~6 ESC' "
                    "PC_SNAPSHOT=" +
                    Quote(viewer) + " " + Quote(GFX_BINARY_DIR "/apps/spinview/spinview") +
                    " torus.asc </dev/null >/dev/null"),
              0);
    // spinwin: a view of spinview's 320 x 200 below the toolbar (the window's frame, caption,
    // menu bar and toolbar around it), solid surfaces, and 1 + 2 + 7 x 3 = 24 degrees about X
    // from the toolbar.
    std::string window = work / "spinwin.png";
    RUN run =
        RunSpinwin(work, "resize 328 274; menu File/Open; file models/torus.asc; menu Mesh/Solid; "
                         "click 265 15; ticks 1; click 265 15; ticks 1; click 265 15; ticks 7; snapshot " +
                             window + "; menu File/Exit; answer OK");
    ASSERT_EQ(run.status, 0) << run.err;

    PICTURE dos = ReadPng(viewer), win = ReadPng(window);
    ASSERT_EQ(dos.width, 320);
    ASSERT_EQ(dos.height, 200);
    ASSERT_EQ(win.width, 320);
    ASSERT_EQ(win.height, 200 + BAR_HEIGHT);
    std::vector<int> shown = GreyIndices(win, BAR_HEIGHT, 200), drawn = GreyIndices(dos, 0, 200);
    ASSERT_EQ(shown.size(), drawn.size());
    size_t differ = 0, first = 0, model = 0;
    for (size_t i = 0; i < shown.size(); i++) {
        model += drawn[i] != 128;
        if (shown[i] != drawn[i] && differ++ == 0)
            first = i;
    }
    EXPECT_EQ(differ, 0u) << "first at (" << first % 320 << ", " << first / 320 << "): spinwin "
                          << shown[first] << ", spinview " << drawn[first];
    EXPECT_GT(model, 2000u);
}
