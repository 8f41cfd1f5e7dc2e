// Programs on the Win32 subset, run as a person would: scripted on the headless back end,
// and once in a real window under Xvfb. Pictures are read back with ImageMagick.
#include "tests/support/shell.h"
#include <gtest/gtest.h>

#include "tests/support/fulldisk.h"
#include "tests/support/xserver.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/win32/host.h"
#include "platform/win32/win32.h"

namespace fs = std::filesystem;

namespace
{

const std::string kDemo = std::string(GFX_BINARY_DIR) + "/tests/platform/win32/win32_demo";
const std::string kRc = std::string(GFX_BINARY_DIR) + "/platform/win32/win32rc";

struct Temp {
    fs::path dir;
    Temp()
    {
        dir = fs::temp_directory_path() / ("w32prog" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    ~Temp() { fs::remove_all(dir); }
    std::string operator/(const char *n) const { return (dir / n).string(); }
};

std::string Slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

using testshell::Quote;

struct Result {
    int status;
    std::string out, err;
};

Result RunProgram(const Temp &t, const std::string &env, const std::string &command)
{
    std::string out = t / "stdout", err = t / "stderr";
    std::string cmd =
        "env WIN_VIDEO=headless " + env + " " + command + " >" + Quote(out) + " 2>" + Quote(err);
    int rc = system(cmd.c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, Slurp(out), Slurp(err)};
}

// The colour of one pixel of a picture as "#RRGGBB", read by ImageMagick.
std::string PixelOf(const std::string &png, int x, int y)
{
    std::string cmd = "convert " + Quote(png) + " -crop 1x1+" + std::to_string(x) + "+" + std::to_string(y) +
                      " txt:- 2>/dev/null";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return "";
    char buf[512];
    std::string all;
    while (fgets(buf, sizeof buf, p))
        all += buf;
    pclose(p);
    size_t hash = all.find('#', all.find('\n'));
    return hash == std::string::npos ? all : all.substr(hash, 7);
}

// A program started by a test, ended with the test whichever way the test ends.
struct Child {
    pid_t pid = -1;
    ~Child()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// The first line of what xdotool printed: one window's id.
std::string First(const std::string &ids)
{
    return ids.substr(0, ids.find('\n'));
}

// Where a window is on the screen and how big, as xdotool reports it.
void Geometry(const xserver::VirtualScreen &screen, const std::string &id, int &x, int &y, int &w, int &h)
{
    x = y = w = h = 0;
    std::istringstream g(screen.Run("xdotool getwindowgeometry --shell " + id));
    std::string line;
    while (std::getline(g, line)) {
        if (line.rfind("X=", 0) == 0)
            x = std::stoi(line.substr(2));
        if (line.rfind("Y=", 0) == 0)
            y = std::stoi(line.substr(2));
        if (line.rfind("WIDTH=", 0) == 0)
            w = std::stoi(line.substr(6));
        if (line.rfind("HEIGHT=", 0) == 0)
            h = std::stoi(line.substr(7));
    }
}

bool Have(const char *tool)
{
    return system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

TEST(Program, ScriptDrivesMenusClicksAndTheCloseQuestion)
{
    Temp t;
    std::string script = "menu \"File/Fill red\"; click 30 60; snapshot " + (t / "red.png") +
                         "; close; answer Cancel; echo still here; menu File/Exit; answer OK";
    Result r =
        RunProgram(t, "WIN_SCRIPT=" + Quote(script) + " WIN_SNAPSHOT=" + Quote(t / "exit.png"), Quote(kDemo));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("command 101"), std::string::npos);
    size_t cancel = r.err.find("message box \"Demo\": Really quit? -> Cancel");
    size_t still = r.err.find("still here");
    size_t ok = r.err.find("message box \"Demo\": Really quit? -> OK");
    EXPECT_TRUE(cancel < still && still < ok) << r.err;
    ASSERT_TRUE(fs::exists(t / "red.png"));
    ASSERT_TRUE(fs::exists(t / "exit.png"));
    if (!Have("convert"))
        GTEST_SKIP() << "no ImageMagick";
    EXPECT_EQ(PixelOf(t / "red.png", 200, 100), "#FF0000");
    EXPECT_EQ(PixelOf(t / "red.png", 30, 60), "#00A000"); // the click's mark
}

TEST(Program, SameScriptSamePictures)
{
    Temp t;
    std::string script = "menu \"File/Start timer\"; ticks 7; click 50 50; menu \"File/Fill blue\"; ticks 2; "
                         "menu File/Exit; answer OK";
    for (const char *name : {"a.png", "b.png"}) {
        Result r =
            RunProgram(t, "WIN_SCRIPT=" + Quote(script) + " WIN_SNAPSHOT=" + Quote(t / name), Quote(kDemo));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("ticks 9"), std::string::npos) << r.out;
    }
    std::string a = Slurp(t / "a.png"), b = Slurp(t / "b.png");
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

TEST(Program, EveryRunEnds)
{
    Temp t;
    struct {
        const char *env;
        int status;
        const char *says;
    } cases[] = {
        {"WIN_SCRIPT='menu File/Nothing'", 2, "line 1: no menu item"},
        {"WIN_SCRIPT='menu \"File/Start timer\"; wait 100000000' WIN_VIRTUAL_LIMIT=5000", 3,
         "virtual time limit"},
        {"WIN_SCRIPT='menu \"File/Start timer\"; wait 100000000' WIN_MESSAGE_LIMIT=50", 3, "message limit"},
        {"WIN_SCRIPT='bogus 1 2'", 2, "unknown command"}};
    for (auto &k : cases) {
        Result r = RunProgram(t, k.env, Quote(kDemo));
        EXPECT_EQ(r.status, k.status) << k.env;
        EXPECT_NE(r.err.find(k.says), std::string::npos) << r.err;
    }
}

TEST(Program, ResourceCompilerReportsWhereAScriptIsWrong)
{
    Temp t;
    struct {
        std::string text;
        std::string says;
    } cases[] = {
        {"menu M\n  popup \"&File\"\n    item \"x\" 70000\n  end\nend\n", ":3: number 70000 out of range"},
        {"menu M\n  item \"x\" 1\n", "unexpected end of file"},
        {"bitmap B \"nothere.bmp\"\n", ":1: cannot read"},
        {"dialog D 0 0 10 10 \"t\"\n  slider 1 0 0 1 1\nend\n", ":2: expected text, edit"},
        {"menu A\n item \"a\" 1\nend\nmenu A\n item \"b\" 2\nend\n", ":4: resource \"A\" defined twice"},
        {"\nbitmap B \".\"\n", ":2: cannot read " + (t / ".") + ": Is a directory"},
        {"bitmap B \"\"\n", ":1: expected a bitmap file name"},
        {"bitmap B \"/dev/zero\"\n", ":1: cannot read /dev/zero: not a regular file"},
        {"bitmap 99999999999999999999999 \"x.bmp\"\n",
         ":1: resource number 99999999999999999999999 out of range (0 to 65535)"},
        {"menu 65536\n item \"a\" 1\nend\n", ":1: resource number 65536 out of range"}};
    for (auto &k : cases) {
        std::ofstream(t / "bad.rc") << k.text;
        Result r = RunProgram(t, "", Quote(kRc) + " " + Quote(t / "bad.rc") + " " + Quote(t / "out.cpp"));
        EXPECT_EQ(r.status, 1) << k.text;
        EXPECT_NE(r.err.find(k.says), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(t / "out.cpp")) << k.text;
    }

    // Outputs that cannot be written: the reason, and the old files as they were.
    std::ofstream(t / "good.rc") << "menu M\n item \"a\" 1\nend\n";
    testdisk::ReadOnlyFolder locked({{"out.cpp", "old source"}, {"out.d", "old list"}});
    ASSERT_TRUE(locked.ok());
    Result r = RunProgram(t, "",
                          Quote(kRc) + " " + Quote(t / "good.rc") + " " + Quote(locked.Path("out.cpp")) +
                              " " + Quote(locked.Path("out.d")));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(std::string("cannot write ") + locked.Path("out.cpp") + ": " +
                         std::strerror(locked.Reason())),
              std::string::npos)
        << r.err;
    EXPECT_EQ(Slurp(locked.Path("out.cpp")), "old source");
    EXPECT_EQ(Slurp(locked.Path("out.d")), "old list");
}

// A real window under Xvfb: xdotool opens the menu and clicks an item, a screenshot of the
// screen shows the window's surface.
TEST(Program, GtkWindowShowsItsSurfaceAndAnswersItsMenu)
{
    if (!Have("Xvfb") || !Have("xdotool") || !Have("import"))
        GTEST_SKIP() << "Xvfb, xdotool or ImageMagick missing";
    Temp t;
    xserver::VirtualScreen screen("640x480x24");
    if (!screen.Ok())
        GTEST_SKIP() << "Xvfb did not start";
    std::string disp = ":" + std::to_string(screen.Display());
    std::string out = t / "app.out";
    Child app;
    app.pid = fork();
    if (app.pid == 0) {
        setenv("DISPLAY", disp.c_str(), 1);
        setenv("WIN_VIDEO", "gtk", 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        setenv("GTK_A11Y", "none", 1);
        freopen(out.c_str(), "w", stdout);
        freopen((t / "app.err").c_str(), "w", stderr);
        execl(kDemo.c_str(), kDemo.c_str(), (char *)nullptr);
        _exit(127);
    }
    std::string id;
    xserver::WaitUntil([&] {
        id = First(screen.Run("xdotool search --onlyvisible --name '^w32demo$'"));
        return !id.empty();
    });
    ASSERT_FALSE(id.empty()) << "the window did not appear: " << Slurp(t / "app.err");
    auto chosen = [&] {
        return xserver::WaitUntil([&] { return Slurp(out).find("command 101") != std::string::npos; });
    };
    // The menu title "File" at the left of the menu bar opens the menu's own window, named
    // after the program; a click that came too early is given again.
    auto openMenu = [&] {
        std::string menu;
        for (int attempt = 0; attempt < 3 && menu.empty(); attempt++) {
            screen.Run("xdotool mousemove --window " + id + " 16 10 click 1");
            xserver::WaitUntil(
                [&] {
                    menu = First(screen.Run("xdotool search --onlyvisible --name '^win32_demo$'"));
                    return !menu.empty();
                },
                std::chrono::seconds(20));
        }
        return menu;
    };
    std::string menu = openMenu();
    EXPECT_FALSE(menu.empty()) << "the menu did not open";
    // Its first item, at the top of the menu.
    if (!menu.empty())
        screen.Run("xdotool mousemove --window " + menu + " 40 12 click 1");
    bool picked = !menu.empty() && chosen();
    if (!picked) {
        // A theme with other item heights: the keyboard reaches the same item.
        screen.Run("xdotool key --window " + id + " Escape");
        if (!openMenu().empty())
            screen.Run("xdotool key Down Return");
        picked = chosen();
    }
    EXPECT_TRUE(picked) << Slurp(t / "app.err");
    // The window's client area, seen on the screen, is the red the program painted.
    int x, y, w, h;
    Geometry(screen, id, x, y, w, h);
    std::string shot = t / "screen.png";
    std::string pixel;
    xserver::WaitUntil(
        [&] {
            screen.Run("import -window root " + Quote(shot));
            pixel = PixelOf(shot, x + w / 2, y + h - 20);
            return pixel == "#FF0000";
        },
        xserver::PATIENCE, std::chrono::milliseconds(100));
    EXPECT_EQ(pixel, "#FF0000") << "window at " << x << "," << y << " " << w << "x" << h;
}

// A window whose timer handler takes longer than the timer's period, in a real window under
// Xvfb: timer messages are due at every look at the queue, yet the window is shown, a click
// and a key reach it and the paint it asks for comes. The window's side runs in a child
// process of its own, which ends with status 0 once it has seen all of that.
namespace slow
{

bool g_clicked = false, g_keyed = false, g_paintedAfterClick = false;
int g_ticks = 0;

LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM wp, LPARAM lp)
{
    switch (m) {
    case WM_TIMER:
        g_ticks++;
        Sleep(40); // four periods
        return 0;
    case WM_LBUTTONDOWN:
        g_clicked = true;
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    case WM_KEYDOWN:
        if (g_clicked)
            g_keyed = true;
        break;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT r;
        GetClientRect(h, &r);
        HBRUSH b = CreateSolidBrush(g_clicked ? RGB(0, 255, 0) : RGB(255, 0, 0));
        FillRect(dc, &r, b);
        DeleteObject(b);
        EndPaint(h, &ps);
        if (g_clicked)
            g_paintedAfterClick = true;
        return 0;
    }
    }
    return DefWindowProcA(h, m, wp, lp);
}

[[noreturn]] void Run()
{
    alarm(180); // a window that never answers still ends
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "slowtimer";
    if (!RegisterClassA(&wc))
        _exit(10);
    HWND w = CreateWindowExA(0, "slowtimer", "slowtimer", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 240, 180,
                             nullptr, nullptr, wc.hInstance, nullptr);
    if (!w || strcmp(win32sub::BackendName(), "gtk") != 0)
        _exit(11);
    SetTimer(w, 1, 10, nullptr);
    MSG msg;
    while (!(g_clicked && g_keyed && g_paintedAfterClick) && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    printf("ticks %d\n", g_ticks);
    fflush(stdout);
    _exit(g_clicked && g_keyed && g_paintedAfterClick && g_ticks > 0 ? 0 : 12);
}

} // namespace slow

TEST(Program, GtkWindowWithATimerSlowerThanItsPeriodStillAnswers)
{
    if (!Have("Xvfb") || !Have("xdotool") || !Have("import"))
        GTEST_SKIP() << "Xvfb, xdotool or ImageMagick missing";
    Temp t;
    xserver::VirtualScreen screen("640x480x24");
    if (!screen.Ok())
        GTEST_SKIP() << "Xvfb did not start";
    std::string disp = ":" + std::to_string(screen.Display());
    Child app;
    app.pid = fork();
    if (app.pid == 0) {
        setenv("DISPLAY", disp.c_str(), 1);
        setenv("WIN_VIDEO", "gtk", 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        setenv("GTK_A11Y", "none", 1);
        freopen((t / "app.out").c_str(), "w", stdout);
        freopen((t / "app.err").c_str(), "w", stderr);
        slow::Run();
    }
    std::string id;
    auto centre = [&] {
        int x, y, w, h;
        Geometry(screen, id, x, y, w, h);
        std::string shot = t / "screen.png";
        screen.Run("import -window root " + Quote(shot));
        return PixelOf(shot, x + w / 2, y + h - 20);
    };
    xserver::WaitUntil([&] {
        id = First(screen.Run("xdotool search --onlyvisible --name '^slowtimer$'"));
        return !id.empty();
    });
    EXPECT_FALSE(id.empty()) << "the window was never shown";
    if (!id.empty()) {
        std::string pixel;
        xserver::WaitUntil([&] { return (pixel = centre()) == "#FF0000"; }, xserver::PATIENCE,
                           std::chrono::milliseconds(100));
        EXPECT_EQ(pixel, "#FF0000") << "the first paint was never shown";
        bool ended = false;
        int status = -1;
        for (int attempt = 0; attempt < 3 && !ended; attempt++) {
            screen.Run("xdotool mousemove --window " + id + " 100 80 click 1");
            screen.Run("xdotool windowfocus --sync " + id + " key a");
            ended = xserver::WaitUntil([&] { return waitpid(app.pid, &status, WNOHANG) == app.pid; },
                                       std::chrono::seconds(20));
        }
        EXPECT_TRUE(ended) << "the click, the key or the paint never came";
        if (ended) {
            app.pid = -1;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << status << " " << Slurp(t / "app.err");
        }
    }
}
