// spinwin end to end on the headless Win32 subset, as a person uses it: the model chosen in
// the file dialog, every menu command and toolbar button, resizing, closing. Each frame the
// window shows is compared, pixel index for pixel index, with the frame the engine draws for
// the state the commands should have set.

#include "runs.h"

namespace
{

// The centre of toolbar button i.
std::string Button(int i)
{
    static const int X[14] = {6, 33, 70, 97, 124, 161, 188, 215, 252, 279, 311, 338, 370, 397};
    return "click " + std::to_string(X[i] + 13) + " 15";
}

struct STEP {
    std::string commands;
    VIEW view;
};

} // namespace

TEST(Session, EveryMenuCommandAndToolbarButtonChangesTheNextFrame)
{
    WORKDIR work;
    std::vector<STEP> steps;
    VIEW v;
    auto step = [&](const std::string &commands) { steps.push_back({commands, v}); };
    // The model is chosen in another folder and opens by its bare name; it stands still.
    step("menu File/Open; file models/torus.asc; ticks 3");
    v.camera = 10, step("menu Move/Forward; ticks 1");
    v.camera = 0, step("menu Move/Backward; ticks 1");
    v.shade = "flat", step("menu Shade/Flat; ticks 1");
    v.shade = "none", step("menu \"Shade/No Shading\"; ticks 1");
    v.shade = "gouraud", step("menu Shade/Gouraud; ticks 1");
    v.surface = "solid", step("menu Mesh/Solid; ticks 1");
    v.surface = "wire", step("menu Mesh/Wireframe; ticks 1");
    v.surface = "texture", step("menu Mesh/Texture; ticks 1");
    v.camera = 10, step(Button(0) + "; ticks 1");
    v.camera = 0, step(Button(1) + "; ticks 1");
    v.shade = "flat", step(Button(3) + "; ticks 1");
    v.shade = "none", step(Button(4) + "; ticks 1");
    v.shade = "gouraud", step(Button(2) + "; ticks 1");
    v.surface = "solid", step(Button(6) + "; ticks 1");
    v.surface = "wire", step(Button(7) + "; ticks 1");
    v.surface = "texture", step(Button(5) + "; ticks 1");
    // The turning speeds change by one degree per tick and click.
    v.ax = 1, step(Button(8) + "; ticks 1");
    v.ax = 1, step(Button(9) + "; ticks 1");
    v.ay = 2, step(Button(10) + "; ticks 2");
    v.ay = 1, step(Button(11) + "; " + Button(11) + "; ticks 1");
    v.ay = 0, v.az = 3, step(Button(12) + "; " + Button(12) + "; " + Button(12) + "; ticks 1");
    v.ay = -1, v.az = 5, step(Button(13) + "; ticks 1");
    v.ay = -2, v.az = 7, v.camera = 30,
    step("menu Move/Forward; menu Move/Forward; menu Move/Forward; ticks 1");
    // A new size rebuilds the view with the camera back at the origin; the window's width
    // stays a multiple of 4 (a 4-pixel frame on either side of the client area).
    v.ay = -3, v.az = 9, v.camera = 0, v.width = 492, v.height = 356, step("resize 500 400; ticks 1");
    v.ay = -4, v.az = 11, v.width = 396, v.height = 256, step("resize 401 300; ticks 1");

    std::string script;
    for (size_t i = 0; i < steps.size(); i++)
        script += steps[i].commands + "; snapshot " + work / ("step" + std::to_string(i) + ".png") + "\n";
    script += "menu File/Exit; answer OK";
    RUN run = RunSpinwin(work, script);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("win32: message box \"Exit\": Exit 3D Demo? -> OK"), std::string::npos) << run.err;
    for (size_t i = 0; i < steps.size(); i++)
        EXPECT_TRUE(ShowsFrame(work / ("step" + std::to_string(i) + ".png"), steps[i].view))
            << steps[i].commands;
}

TEST(Session, ACancelledOrFailedOpenLeavesTheModelTurningAndACancelledExitRestartsTheTimer)
{
    WORKDIR work;
    std::ofstream(work / "models/empty.asc") << "";
    std::string a = work / "a.png", b = work / "b.png", c = work / "c.png", d = work / "d.png",
                e = work / "e.png", f = work / "f.png";
    VIEW v;
    std::string script = "menu File/Open; file models/torus.asc; " + Button(8) + "; ticks 4; snapshot " + a +
                         // The dialog stops the timer; cancelled, the model turns on.
                         "; menu File/Open; cancel; ticks 5; snapshot " + b +
                         // A file without triangles is refused; the model turns on.
                         "; menu File/Open; file empty.asc; answer OK; ticks 2; snapshot " + c +
                         // A cancelled close restarts the timer.
                         "; close; answer Cancel; ticks 2; snapshot " + d +
                         "; menu File/Exit; answer Cancel; ticks 1; snapshot " + e +
                         // The toolbar still answers.
                         "; " + Button(9) + "; " + Button(9) + "; ticks 3; resize 648 512; snapshot " + f +
                         "; close; answer OK";
    RUN run = RunSpinwin(work, script);
    ASSERT_EQ(run.status, 0) << run.err;
    for (auto [shot, ax] : {std::pair{a, 4}, {b, 9}, {c, 11}, {d, 13}, {e, 14}, {f, 11}}) {
        v.ax = ax;
        EXPECT_TRUE(ShowsFrame(shot, v)) << ax;
    }
    size_t cancel = run.err.find("win32: open dialog: cancelled");
    size_t refused = run.err.find("win32: message box \"Error\": Can not load empty.asc -> OK");
    size_t first = run.err.find("win32: message box \"Exit\": Exit 3D Demo? -> Cancel");
    size_t last = run.err.rfind("win32: message box \"Exit\": Exit 3D Demo? -> OK");
    EXPECT_TRUE(cancel != std::string::npos && refused != std::string::npos && first != std::string::npos &&
                last != std::string::npos && cancel < refused && refused < first && first < last)
        << run.err;
}

// Ctrl+O opens, Alt+F4 closes; dragging with the left button turns the model and the wheel
// moves the camera.
TEST(Session, KeysAndTheMouseAsOnWindows)
{
    WORKDIR work;
    std::string a = work / "a.png", b = work / "b.png", c = work / "c.png";
    // The drag goes 40 pixels right and 20 down: 20 degrees about Y, 10 about X.
    std::string script = "key ctrl+O; file models/torus.asc; ticks 2; snapshot " + a +
                         "; drag 100 100 140 120; ticks 1; snapshot " + b + "; wheel 300 200 3; wheel 10 250 -1; ticks 1; snapshot " + c +
                         "; key alt+F4; answer OK";
    RUN run = RunSpinwin(work, script);
    ASSERT_EQ(run.status, 0) << run.err;
    VIEW v;
    EXPECT_TRUE(ShowsFrame(a, v));
    v.ax = 10, v.ay = 20;
    EXPECT_TRUE(ShowsFrame(b, v));
    v.camera = 20;
    EXPECT_TRUE(ShowsFrame(c, v));
    EXPECT_NE(run.err.find("win32: message box \"Exit\": Exit 3D Demo? -> OK"), std::string::npos) << run.err;
}

// Before a model is loaded the view shows the empty background and how to open one,
// whatever happens to the window; a model file that cannot be read is reported and changes
// nothing.
TEST(Session, TheEmptyViewAsksForAModelAndAnUnreadableModelIsReported)
{
    WORKDIR work;
    // A file its reader may not open: the run goes as an ordinary user when the tests run as
    // the superuser, who may open anything.
    std::string user;
    if (geteuid() == 0) {
        user = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        if (Shell(user + "test -x " + Quote(SPINWIN)) != 0)
            GTEST_SKIP() << "an ordinary user cannot start " << SPINWIN;
        fs::permissions(work.dir, fs::perms::all);
    }
    std::ofstream(work / "locked.asc") << "Named object: \"Locked\"\n";
    fs::permissions(work / "locked.asc", fs::perms::none);
    std::string blank = work / "blank.png", failed = work / "failed.png";
    std::string script = "resize 420 320; ticks 5; wait 200; menu Move/Forward; " + Button(8) +
                         "; snapshot " + blank +
                         "; menu File/Open; file locked.asc; answer OK; ticks 3; snapshot " + failed +
                         "; menu File/Open; file nothere.asc; menu File/Exit; answer OK";
    RUN run = RunSpinwin(work, script, user);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("win32: message box \"Error\": Can not load locked.asc -> OK"), std::string::npos)
        << run.err;
    // A name that does not exist is refused by the dialog itself.
    EXPECT_NE(run.err.find("nothere.asc does not exist; cancelled"), std::string::npos) << run.err;
    for (const std::string &shot : {blank, failed}) {
        PICTURE picture = ReadPng(shot);
        ASSERT_EQ(picture.width, 412) << shot;
        // The palette's index 128 all over, but for the hint "File > Open..." in white in
        // the middle.
        size_t background = 0, white = 0, whiteInMiddle = 0;
        for (int y = BAR_HEIGHT; y < picture.height; y++)
            for (int x = 0; x < picture.width; x++) {
                const unsigned char *p = picture.At(x, y);
                background += p[0] == 128 && p[1] == 128 && p[2] == 128;
                bool isWhite = p[0] == 255 && p[1] == 255 && p[2] == 255;
                white += isWhite;
                whiteInMiddle += isWhite && std::abs(x - picture.width / 2) < 60 &&
                                 std::abs(y - (BAR_HEIGHT + picture.height) / 2) < 10;
            }
        EXPECT_EQ(background + white, size_t(picture.width) * (picture.height - BAR_HEIGHT)) << shot;
        EXPECT_GT(white, 50u) << shot << " has no hint";
        EXPECT_EQ(whiteInMiddle, white) << shot << ": the hint is not in the middle";
    }
}

// A window asked for more than a screen keeps to the tracking sizes: the run goes on with a
// frame of that size and ends as it should.
TEST(Session, AHugeResizeKeepsToTheTrackingSizes)
{
    WORKDIR work;
    std::string shot = work / "huge.png";
    RUN run =
        RunSpinwin(work, "menu File/Open; file models/torus.asc; resize 100000 100000; ticks 2; snapshot " +
                             shot + "; resize 40000 40000; ticks 1; menu File/Exit; answer OK");
    EXPECT_EQ(run.status, 0) << run.err;
    PICTURE picture = ReadPng(shot);
    EXPECT_LE(picture.width, 1292);
    EXPECT_LE(picture.height, 1036);
    EXPECT_GT(picture.width, 1000);
}
