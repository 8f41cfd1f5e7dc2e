// GUIWINDOW: window classes, creation, the client window and the dispatch of platform
// messages to the virtual handlers.

#include "gui/window.h"

#include "gui/frame.h"

#include <cstring>

HINSTANCE AppInstance = nullptr;
HINSTANCE AppPrevInstance = nullptr;
int AppShowCommand = SW_SHOWNORMAL;

GUIOBJECT::~GUIOBJECT() {}

namespace
{

constexpr uint32_t DEFAULT_WIN_STYLE = WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS;
constexpr uint32_t DEFAULT_CLIENT_STYLE = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;

} // namespace

GUIWINDOW::GUIWINDOW()
    : classStyle(CS_VREDRAW | CS_HREDRAW), winStyle(DEFAULT_WIN_STYLE), winExStyle(0),
      clientStyle(DEFAULT_CLIENT_STYLE), clientClassStyle(0), backGround(WHITE_BRUSH), className{}
{
    SetClassName("GUIWINDOW");
}

GUIWINDOW::~GUIWINDOW() {}

void GUIWINDOW::SetClassName(const char *name)
{
    size_t length = strnlen(name, CLASS_NAME_SIZE - 1);
    std::memcpy(className, name, length);
    className[length] = '\0';
}

int GUIWINDOW::OnPaint(HDC)
{
    return 0;
}
int GUIWINDOW::OnCommand(uint32_t)
{
    return 0;
}
int GUIWINDOW::OnClose()
{
    return 0;
}
int GUIWINDOW::OnDestroy()
{
    return 0;
}
int GUIWINDOW::OnSize(int, int)
{
    return 0;
}
int GUIWINDOW::OnKey(int)
{
    return 0;
}
int GUIWINDOW::OnMouse(UINT, uint32_t, int, int)
{
    return 0;
}
int GUIWINDOW::OnTimer()
{
    return 0;
}
int GUIWINDOW::OnScroll(int, uint32_t, int)
{
    return 0;
}
int GUIWINDOW::OnPosChanging(WINPOSITION *)
{
    return 0;
}
int GUIWINDOW::UserProc(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

void GUIWINDOW::PreRegister()
{
    if (winStyle & WS_VSCROLL)
        clientStyle |= WS_VSCROLL;
    if (winStyle & WS_HSCROLL)
        clientStyle |= WS_HSCROLL;
    winStyle &= ~static_cast<uint32_t>(WS_VSCROLL | WS_HSCROLL);
    if (classStyle & CS_OWNDC)
        clientClassStyle |= CS_OWNDC;
    classStyle &= ~static_cast<uint32_t>(CS_OWNDC);
}

int GUIWINDOW::CallParent(UINT message)
{
    switch (message) {
    case WM_PAINT:
    case WM_CHAR:
    case WM_HSCROLL:
    case WM_VSCROLL:
        return 1;
    default:
        return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST ? 1 : 0;
    }
}
