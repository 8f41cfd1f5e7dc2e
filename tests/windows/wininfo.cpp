// wininfo: what a test of a Windows program under Wine needs to know to drive it with
// xdotool and read its pictures.
//   wininfo TITLE [SECONDS]   waits for a visible top-level window titled TITLE (or of the
//                             class C for "class:C"); prints its
//                             window and client rectangles on the screen (x y width height
//                             each), the menu bar's items' rectangles, and the texts of its
//                             child windows, one line each
// Exit status 1 when no such window appears in time (10 s by default).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

void Rect(const char *what, const RECT &r)
{
    std::printf("%s %ld %ld %ld %ld\n", what, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

BOOL CALLBACK Child(HWND child, LPARAM)
{
    char text[512] = "", cls[64] = "";
    GetWindowTextA(child, text, sizeof text);
    GetClassNameA(child, cls, sizeof cls);
    std::string t = text;
    for (char &c : t)
        if (c == '\n' || c == '\r')
            c = ' ';
    std::printf("child %s %s\n", cls, t.c_str());
    return TRUE;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: wininfo TITLE [SECONDS]\n");
        return 2;
    }
    double seconds = argc > 2 ? std::atof(argv[2]) : 10;
    HWND window = nullptr;
    for (DWORD start = GetTickCount(); GetTickCount() - start < seconds * 1000; Sleep(50)) {
        const bool byClass = std::strncmp(argv[1], "class:", 6) == 0;
        window = byClass ? FindWindowA(argv[1] + 6, nullptr) : FindWindowA(nullptr, argv[1]);
        if (window && IsWindowVisible(window))
            break;
        window = nullptr;
    }
    if (!window) {
        std::fprintf(stderr, "wininfo: no window \"%s\"\n", argv[1]);
        return 1;
    }
    RECT r;
    GetWindowRect(window, &r);
    Rect("window", r);
    GetClientRect(window, &r);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT *>(&r), 2);
    Rect("client", r);
    if (HMENU menu = GetMenu(window))
        for (int i = 0; i < GetMenuItemCount(menu); i++)
            if (GetMenuItemRect(window, menu, i, &r))
                Rect("menu", r);
    EnumChildWindows(window, Child, 0);
    return 0;
}
