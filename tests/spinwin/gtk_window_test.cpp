// spinwin in a real GTK window on a virtual X server, driven by xdotool as a person would
// drive it: the menu by its mnemonics, the model typed into the file chooser, toolbar
// buttons clicked, the exit question answered both ways; screenshots with ImageMagick.

#include "runs.h"

#include <fcntl.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

namespace
{

bool OnPath(const char *tool)
{
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// An X server of its own on a free display number; 0 when none could be started.
pid_t StartXvfb(int &display)
{
    for (display = 140 + getpid() % 200; display < 600; ++display) {
        if (fs::exists("/tmp/.X" + std::to_string(display) + "-lock") ||
            fs::exists("/tmp/.X11-unix/X" + std::to_string(display)))
            continue;
        pid_t pid = fork();
        if (pid == 0) {
            std::string name = ":" + std::to_string(display);
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1), dup2(devnull, 2);
            execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp", nullptr);
            _exit(127);
        }
        for (int i = 0; i < 100; ++i) {
            if (fs::exists("/tmp/.X11-unix/X" + std::to_string(display)))
                return pid;
            int status;
            if (waitpid(pid, &status, WNOHANG) == pid)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    return 0;
}

bool WaitFor(const std::function<bool()> &done, int ms)
{
    for (int i = 0; i < ms / 50; i++) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

struct SCREEN {
    std::string pixels; // 800 x 600 RGB
    uint32_t At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= 800 || y >= 600 || pixels.size() != 800u * 600 * 3)
            return 0xFFFFFFFF;
        const unsigned char *p = reinterpret_cast<const unsigned char *>(&pixels[(size_t(y) * 800 + x) * 3]);
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

} // namespace

TEST(GtkWindow, ModelOpenedTurnedAndClosedThroughMenuFileChooserAndToolbar)
{
    if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("import"))
        GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is missing";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // An instrumented frame takes longer than the timer's period, and the subset then hands
    // out timer messages without letting GTK show the window or deliver its input.
    GTEST_SKIP() << "frames of an instrumented build outrun the timer";
#endif
    WORKDIR work;
    int display;
    pid_t xvfb = StartXvfb(display);
    ASSERT_NE(xvfb, 0) << "no display for Xvfb";
    const std::string x = "DISPLAY=:" + std::to_string(display) + " ";
    auto sh = [&](const std::string &command) {
        FILE *p = popen((x + command + " 2>/dev/null").c_str(), "r");
        std::string out;
        char buffer[256];
        while (p && fgets(buffer, sizeof buffer, p))
            out += buffer;
        if (p)
            pclose(p);
        return out;
    };
    std::string id;
    auto windowNamed = [&](const std::string &title) {
        std::string found = sh("xdotool search --onlyvisible --name " + Quote("^" + title + "$"));
        return found.substr(0, found.find('\n'));
    };
    // Chooses an item of the File menu by its mnemonic and waits for the window of that title
    // it opens, trying again when the menu was slow to open; the window's id, or "".
    auto choose = [&](const char *letter, const std::string &title) {
        for (int attempt = 0; attempt < 3; attempt++) {
            sh("xdotool windowfocus --sync " + id + " key --clearmodifiers alt+f");
            std::this_thread::sleep_for(std::chrono::milliseconds(300 + 300 * attempt));
            sh(std::string("xdotool key ") + letter);
            std::string found;
            if (WaitFor([&] { return !(found = windowNamed(title)).empty(); }, 3000))
                return found;
            sh("xdotool key Escape");
        }
        return std::string();
    };
    // The screen's pixels; with a name, also a picture of them to look at.
    auto screenshot = [&](const std::string &name = "") {
        std::string raw = work / "screen.rgb";
        sh("import -window root -depth 8 rgb:" + Quote(raw));
        if (!name.empty())
            sh("convert -size 800x600 -depth 8 rgb:" + Quote(raw) + " " + Quote(work / name));
        return SCREEN{Slurp(raw)};
    };

    pid_t app = fork();
    if (app == 0) {
        if (chdir(work.dir.c_str()) != 0)
            _exit(126);
        setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
        setenv("WIN_VIDEO", "gtk", 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        setenv("GTK_A11Y", "none", 1);
        int err = open((work / "app.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
        execl(SPINWIN.c_str(), SPINWIN.c_str(), nullptr);
        _exit(127);
    }
    auto finish = [&] {
        if (app > 0) {
            kill(app, SIGTERM);
            waitpid(app, nullptr, 0);
        }
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    };
    WaitFor(
        [&] {
            id = sh("xdotool search --onlyvisible --name '^3D Demo for Windows$'");
            return !id.empty();
        },
        10000);
    if (id.empty()) {
        finish();
        FAIL() << "no window: " << Slurp(work / "app.err");
    }
    id = id.substr(0, id.find('\n'));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // The first dark blue on the screen, the top of the backward arrow's shaft, is 43 pixels
    // right of and 6 below the corner of the frame's client area.
    SCREEN before = screenshot("empty.png");
    int cx = -1, cy = -1;
    for (int y = 0; y < 600 && cx < 0; y++)
        for (int px = 0; px < 800; px++)
            if (before.At(px, y) == 0x000080) {
                cx = px - 43, cy = y - 6;
                break;
            }
    ASSERT_GE(cx, 0) << "no toolbar on the screen";
    EXPECT_EQ(before.At(cx + 6, cy + 3), 0xC0C0C0u);
    EXPECT_EQ(before.At(cx + 7, cy + 3), 0x000000u) << "button frame";
    EXPECT_EQ(before.At(cx + 7, cy + 4), 0xFFFFFFu) << "raised button";
    EXPECT_EQ(before.At(cx + 100, cy + 100), 0xFFFFFFu) << "no model yet";

    // File/Open by its mnemonics, the model's path typed into the chooser.
    std::string chooser = choose("o", "Open");
    if (chooser.empty()) {
        finish();
        FAIL() << "no file chooser";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sh("xdotool windowfocus --sync " + chooser + " key ctrl+l");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sh("xdotool type --delay 5 " + Quote(work / "models/torus.asc"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    screenshot("chooser.png");
    sh("xdotool key Return");
    EXPECT_TRUE(WaitFor([&] { return windowNamed("Open").empty(); }, 10000))
        << "the file chooser stays open";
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
    bool loaded = WaitFor(
        [&] { return modelPixels(screenshot()) > 3000; },
        8000);
    EXPECT_TRUE(loaded) << Slurp(work / "app.err");

    // Faster about X and about Y from the toolbar: the model turns from frame to frame.
    sh("xdotool mousemove " + std::to_string(cx + 265) + " " + std::to_string(cy + 15) + " click 1");
    sh("xdotool mousemove " + std::to_string(cx + 324) + " " + std::to_string(cy + 15) + " click 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    SCREEN a = screenshot();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    SCREEN b = screenshot("turning.png");
    EXPECT_TRUE(a.pixels != b.pixels) << "the model does not turn";
    EXPECT_GT(modelPixels(b), 3000u);

    // File/Exit, the question cancelled: the window stays and the model goes on turning.
    EXPECT_NE(choose("e", "Exit"), "") << "no question";
    screenshot("question.png");
    sh("xdotool key Escape");
    EXPECT_TRUE(WaitFor([&] { return windowNamed("Exit").empty(); }, 5000));
    int status = 0;
    EXPECT_EQ(waitpid(app, &status, WNOHANG), 0) << "the program ended at a cancelled question";
    a = screenshot();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    b = screenshot();
    EXPECT_TRUE(a.pixels != b.pixels) << "the timer did not restart";

    // Asked again and answered OK: the program ends.
    EXPECT_NE(choose("e", "Exit"), "") << "no question";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    sh("xdotool key Return");
    bool ended = WaitFor([&] { return waitpid(app, &status, WNOHANG) == app; }, 5000);
    EXPECT_TRUE(ended) << Slurp(work / "app.err");
    if (ended) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Slurp(work / "app.err");
        app = -1;
    }
    finish();
}
