// spinwin in a real GTK window on a virtual X server, driven by xdotool as a person would
// drive it: the menu by its mnemonics, the model typed into the file chooser, toolbar
// buttons clicked, the exit question answered both ways; screenshots with ImageMagick.

#include "runs.h"
#include "tests/support/xserver.h"

#include <fcntl.h>

#include <chrono>
#include <csignal>

namespace
{

bool OnPath(const char *tool)
{
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// The virtual screen holds the file chooser whole (GTK makes it about 1200 x 820): one
// partly off the screen lets its folder completion take the Return that should open the file.
constexpr int WIDTH = 1280, HEIGHT = 1024;
const std::string SCREEN_SIZE = std::to_string(WIDTH) + "x" + std::to_string(HEIGHT);

struct SCREEN {
    std::string pixels; // WIDTH x HEIGHT RGB
    uint32_t At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= WIDTH || y >= HEIGHT || pixels.size() != size_t(WIDTH) * HEIGHT * 3)
            return 0xFFFFFFFF;
        const unsigned char *p =
            reinterpret_cast<const unsigned char *>(&pixels[(size_t(y) * WIDTH + x) * 3]);
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

// The program, ended with the test whichever way the test ends.
struct CHILD {
    pid_t pid = -1;
    ~CHILD()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

} // namespace

TEST(GtkWindow, ModelOpenedTurnedAndClosedThroughMenuFileChooserAndToolbar)
{
    if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("import"))
        GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is missing";
    WORKDIR work;
    xserver::VirtualScreen screen(SCREEN_SIZE + "x24");
    ASSERT_TRUE(screen.Ok()) << "Xvfb did not start";
    auto sh = [&](const std::string &command) { return screen.Run(command); };
    auto first = [](const std::string &ids) { return ids.substr(0, ids.find('\n')); };
    auto windowOf = [&](const std::string &title) {
        return first(sh("xdotool search --onlyvisible --name " + Quote("^" + title + "$")));
    };
    // Waits until a window of that title is on the screen; its id, empty when none comes.
    auto shown = [&](const std::string &title) {
        std::string found;
        xserver::WaitUntil([&] { return !(found = windowOf(title)).empty(); });
        return found;
    };
    auto gone = [&](const std::string &title) {
        return xserver::WaitUntil([&] { return windowOf(title).empty(); });
    };
    std::string id;
    // A menu of the menu bar by its mnemonic; the item's letter once the menu's own window
    // (named after the program) is up to take it.
    auto menu = [&](const char *letter) {
        sh("xdotool windowfocus --sync " + id + " key --clearmodifiers alt+f");
        bool open = !shown("spinwin").empty();
        sh(std::string("xdotool key ") + letter);
        return open;
    };
    // The screen's pixels; with a name, also a picture of them to look at.
    auto screenshot = [&](const std::string &name = "") {
        std::string raw = work / "screen.rgb";
        sh("import -window root -depth 8 rgb:" + Quote(raw));
        if (!name.empty())
            Shell("convert -size " + SCREEN_SIZE + " -depth 8 rgb:" + Quote(raw) + " " + Quote(work / name) +
                  " 2>/dev/null");
        return SCREEN{Slurp(raw)};
    };

    CHILD app;
    app.pid = fork();
    if (app.pid == 0) {
        if (chdir(work.dir.c_str()) != 0)
            _exit(126);
        setenv("DISPLAY", (":" + std::to_string(screen.Display())).c_str(), 1);
        setenv("WIN_VIDEO", "gtk", 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        setenv("GTK_A11Y", "none", 1);
        // GTK's settings and list of recent files stay with the run, out of the user's home.
        setenv("GSETTINGS_BACKEND", "memory", 1);
        setenv("XDG_DATA_HOME", (work.dir / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (work.dir / "config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (work.dir / "cache").c_str(), 1);
        int err = open((work / "app.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
        execl(SPINWIN.c_str(), SPINWIN.c_str(), nullptr);
        _exit(127);
    }
    id = shown("3D Demo for Windows");
    ASSERT_FALSE(id.empty()) << "no window: " << Slurp(work / "app.err");

    // The first dark blue on the screen, the top of the backward arrow's shaft, is 43 pixels
    // right of and 6 below the corner of the frame's client area.
    SCREEN before;
    int cx = -1, cy = -1;
    xserver::WaitUntil(
        [&] {
            before = screenshot("empty.png");
            for (int y = 0; y < HEIGHT && cx < 0; y++)
                for (int px = 0; px < WIDTH; px++)
                    if (before.At(px, y) == 0x000080) {
                        cx = px - 43, cy = y - 6;
                        break;
                    }
            return cx >= 0;
        },
        xserver::PATIENCE, std::chrono::milliseconds(100));
    ASSERT_GE(cx, 0) << "no toolbar on the screen";
    EXPECT_EQ(before.At(cx + 6, cy + 3), 0xC0C0C0u);
    EXPECT_EQ(before.At(cx + 7, cy + 3), 0x000000u) << "button frame";
    EXPECT_EQ(before.At(cx + 7, cy + 4), 0xFFFFFFu) << "raised button";
    EXPECT_EQ(before.At(cx + 100, cy + 100), 0x808080u) << "the empty view";

    // File/Open by its mnemonics, the model's path typed into the chooser. GTK takes the
    // keys in the order they come, so the location entry that Ctrl+L opens gets the path.
    // It is typed relative to the chooser's folder, the program's working folder: completing
    // a path through /tmp would have the chooser follow every file other tests make and
    // remove there, and on a busy machine the path never arrives whole.
    EXPECT_TRUE(menu("o")) << "no menu";
    std::string chooser = shown("Open");
    ASSERT_FALSE(chooser.empty()) << "no file chooser";
    sh("xdotool windowfocus --sync " + chooser + " key ctrl+l type --delay 5 " + Quote("models/torus.asc"));
    screenshot("chooser.png");
    sh("xdotool key Return");
    // Should the location entry's completion have taken that Return, it is pressed again, as
    // a person would; the key goes nowhere once the chooser has gone.
    bool closed = xserver::WaitUntil([&] { return windowOf("Open").empty(); }, std::chrono::seconds(10));
    if (!closed) {
        screenshot("chooser-still-open.png");
        sh("xdotool windowfocus --sync " + chooser + " key Return");
        closed = gone("Open");
    }
    EXPECT_TRUE(closed) << "the file chooser stays open";
    // The model shows as grey levels of the palette in the middle of the client area.
    auto modelPixels = [&](const SCREEN &s) {
        size_t n = 0;
        for (int y = cy + 100; y < cy + 400; y++)
            for (int px = cx + 150; px < cx + 500; px++) {
                uint32_t c = s.At(px, y);
                n += (c >> 16) == (c & 0xFF) && c != 0x808080 && c != 0xFFFFFF;
            }
        return n;
    };
    // Only the model's part of the screen: the toolbar's buttons change as they are pressed.
    auto modelArea = [&](const SCREEN &s) {
        std::string area;
        for (int y = cy + 100; y < cy + 400; y++)
            for (int px = cx + 150; px < cx + 500; px++) {
                uint32_t c = s.At(px, y);
                area.append(reinterpret_cast<const char *>(&c), sizeof c);
            }
        return area;
    };
    // Waits until the model's part of the screen differs from what it was in s.
    auto turns = [&](const SCREEN &s) {
        std::string was = modelArea(s);
        return xserver::WaitUntil([&] { return modelArea(screenshot()) != was; }, xserver::PATIENCE,
                                  std::chrono::milliseconds(100));
    };
    bool loaded = xserver::WaitUntil([&] { return modelPixels(screenshot()) > 3000; }, xserver::PATIENCE,
                                     std::chrono::milliseconds(100));
    EXPECT_TRUE(loaded) << Slurp(work / "app.err");
    EXPECT_EQ(shown("torus.asc - 3D Demo for Windows"), id) << "the title names the model";

    // Faster about X and about Y from the toolbar: the model turns from frame to frame.
    sh("xdotool mousemove " + std::to_string(cx + 265) + " " + std::to_string(cy + 15) + " click 1");
    sh("xdotool mousemove " + std::to_string(cx + 324) + " " + std::to_string(cy + 15) + " click 1");
    EXPECT_TRUE(turns(screenshot())) << "the model does not turn";
    EXPECT_GT(modelPixels(screenshot("turning.png")), 3000u);

    // File/Exit, the question cancelled: the window stays and the model goes on turning.
    EXPECT_TRUE(menu("e")) << "no menu";
    std::string question = shown("Exit");
    EXPECT_FALSE(question.empty()) << "no question";
    screenshot("question.png");
    sh("xdotool windowfocus --sync " + question + " key Escape");
    EXPECT_TRUE(gone("Exit"));
    int status = 0;
    EXPECT_EQ(waitpid(app.pid, &status, WNOHANG), 0) << "the program ended at a cancelled question";
    EXPECT_TRUE(turns(screenshot())) << "the timer did not restart";

    // A width the view is not drawn for goes back to a multiple of 4 (the frame's 8 pixels
    // included).
    auto width = [&] {
        std::string geometry = sh("xdotool getwindowgeometry " + id);
        size_t at = geometry.find("Geometry: ");
        return at == std::string::npos ? -1 : std::atoi(geometry.c_str() + at + 10);
    };
    for (int asked : {601, 603, 602}) {
        sh("xdotool windowsize " + id + " " + std::to_string(asked) + " 400");
        EXPECT_TRUE(xserver::WaitUntil([&] { return width() == 604; })) << asked << " stays " << width();
    }

    // The close box (the window manager's request), answered OK: the program ends.
    if (fs::exists(GFX_BINARY_DIR "/tests/support/wm_close"))
        sh(Quote(GFX_BINARY_DIR "/tests/support/wm_close") + " " + Quote("torus.asc - 3D Demo for Windows"));
    else
        EXPECT_TRUE(menu("e")) << "no menu";
    question = shown("Exit");
    EXPECT_FALSE(question.empty()) << "no question";
    sh("xdotool windowfocus --sync " + question + " key Return");
    bool ended = xserver::WaitUntil([&] { return waitpid(app.pid, &status, WNOHANG) == app.pid; });
    EXPECT_TRUE(ended) << Slurp(work / "app.err");
    if (ended) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Slurp(work / "app.err");
        app.pid = -1;
    }
}
