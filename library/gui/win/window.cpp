// GUIWINDOW: window classes, creation, the client window and the dispatch of platform
// messages to the virtual handlers.

#include "gui/window.h"

#include "gui/frame.h"

#include <cstring>

namespace
{

constexpr const char *CLIENT_CLASS = "GUICLIENT";

// The object whose Create is running, for the messages of its window that arrive before it
// is registered.
GUIWINDOW *WindowBeingCreated = nullptr;

} // namespace

HINSTANCE ProgramInstance()
{
    return AppInstance ? AppInstance : GetModuleHandleA(nullptr);
}

void GUIWINDOW::RegisterClassWith(WNDPROC procedure)
{
    WNDCLASSA wc{};
    wc.style = classStyle;
    wc.lpfnWndProc = procedure;
    wc.hInstance = ProgramInstance();
    wc.hIcon = LoadIconA(ProgramInstance(), "END");
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(static_cast<int>(backGround)));
    wc.lpszClassName = className;
    RegisterClassA(&wc); // a class that exists already stays as it was registered
}

void GUIWINDOW::RegisterWindow()
{
    RegisterClassWith(GUIWinProc);
}

void GUIWINDOW::CreateClientWindow()
{
    WNDCLASSA wc{};
    wc.style = clientClassStyle;
    wc.lpfnWndProc = ClientProc;
    wc.cbWndExtra = 4; // the owner object
    wc.hInstance = ProgramInstance();
    wc.hIcon = LoadIconA(ProgramInstance(), "END");
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(static_cast<int>(backGround)));
    wc.lpszClassName = CLIENT_CLASS;
    RegisterClassA(&wc);

    RECT area{0, 0, 0, 0};
    GetClientRect(handle, &area);
    client = CreateWindowExA(0, CLIENT_CLASS, "", clientStyle, clientX, clientY, area.right - clientX,
                             area.bottom - clientY, handle, nullptr, ProgramInstance(), nullptr);
    if (!client)
        return;
    SetWindowLongPtrA(client, 0, reinterpret_cast<LONG_PTR>(this));
    ::ShowWindow(client, SW_SHOW);
}

void GUIWINDOW::MakeWindow(GUIWINDOW *&beingCreated, const char *title, int x, int y, int width, int height,
                           GUIWINDOW *parentWindow, bool withClient)
{
    // Creating a window from a handler of another window being created nests: the outer one
    // is restored afterwards.
    GUIWINDOW *outer = beingCreated;
    beingCreated = this;
    handle = nullptr;
    parent = parentWindow;
    HWND parentHandle = parent ? parent->GetClient() : nullptr;
    handle = CreateWindowExA(winExStyle, className, title, winStyle, x, y, width, height, parentHandle,
                             nullptr, ProgramInstance(), nullptr);
    if (withClient)
        CreateClientWindow();
    AddWindow(this, handle);
    beingCreated = outer;
}

int GUIWINDOW::Create(const char *title, int x, int y, int width, int height, GUIWINDOW *parentWindow)
{
    PreRegister();
    RegisterWindow();
    MakeWindow(WindowBeingCreated, title, x, y, width, height, parentWindow, true);
    return 1;
}

GUIWINDOW *GUIWINDOW::OwnerOf(HWND window, GUIWINDOW *beingCreated)
{
    if (GUIWINDOW *owner = ::FindWindow(window))
        return owner;
    if (beingCreated && (!beingCreated->handle || beingCreated->handle == window))
        return beingCreated;
    return nullptr;
}

LRESULT CALLBACK GUIWINDOW::GUIWinProc(HWND window, UINT message, WPARAM first, LPARAM second)
{
    GUIWINDOW *owner = OwnerOf(window, WindowBeingCreated);
    int result = owner ? owner->WndProc(window, message, first, second, 0) : 0;
    return result ? 0 : DefWindowProcA(window, message, first, second);
}

LRESULT CALLBACK GUIWINDOW::ClientProc(HWND window, UINT message, WPARAM first, LPARAM second)
{
    auto *owner = reinterpret_cast<GUIWINDOW *>(GetWindowLongPtrA(window, 0));
    // Only an owner still registered for the parent window hears from its client: once the
    // registry has let go of it, the object may be gone.
    if (owner && CallParent(message) && ::FindWindow(::GetParent(window)) == owner)
        owner->WndProc(owner->GetHandle(), message, first, second, 1);
    return DefWindowProcA(window, message, first, second);
}

void GUIWINDOW::CloseWindow()
{
    SendMessageA(handle, WM_CLOSE, 0, 0);
}

int GUIWINDOW::PaintWindow()
{
    PAINTSTRUCT framePaint{}, clientPaint{};
    BeginPaint(handle, &framePaint);
    HDC display = framePaint.hdc;
    const bool separate = HasSeparateClient();
    if (separate) {
        BeginPaint(client, &clientPaint);
        display = clientPaint.hdc;
    }
    int result = OnPaint(display);
    if (separate)
        EndPaint(client, &clientPaint);
    EndPaint(handle, &framePaint);
    return result;
}

int GUIWINDOW::MouseMessage(UINT message, WPARAM first, LPARAM second)
{
    return OnMouse(message, static_cast<uint32_t>(first), GET_X_LPARAM(second), GET_Y_LPARAM(second));
}

int GUIWINDOW::WndProc(HWND window, UINT message, WPARAM first, LPARAM second, int fromClient)
{
    handle = window;
    switch (message) {
    case WM_CREATE:
        return OnCreate();
    case WM_DESTROY: {
        int result = OnDestroy();
        DiscardWindow(handle);
        return result;
    }
    case WM_SIZE:
        ResetClientArea();
        return OnSize(LOWORD(second), HIWORD(second));
    case WM_PAINT:
        return PaintWindow();
    case WM_CLOSE:
        return OnClose();
    case WM_WINDOWPOSCHANGING: {
        auto *platform = reinterpret_cast<WINDOWPOS *>(second);
        if (!platform)
            return UserProc(window, message, first, second);
        WINPOSITION position{platform->x, platform->y, platform->cx, platform->cy,
                             static_cast<int32_t>(platform->flags)};
        int result = OnPosChanging(&position);
        platform->x = position.x;
        platform->y = position.y;
        platform->cx = position.width;
        platform->cy = position.height;
        platform->flags = static_cast<UINT>(position.flags);
        return result;
    }
    case WM_CHAR:
        return OnKey(static_cast<int>(first));
    case WM_COMMAND:
        return OnCommand(static_cast<uint32_t>(first));
    case WM_TIMER:
        return OnTimer();
    case WM_HSCROLL:
        return OnScroll(0, static_cast<uint32_t>(first), LOWORD(second));
    case WM_VSCROLL:
        return OnScroll(1, static_cast<uint32_t>(first), LOWORD(second));
    default:
        break;
    }
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        // A window with a separate client window hears the mouse only through it.
        if ((fromClient && HasSeparateClient()) || (!fromClient && client == handle))
            return MouseMessage(message, first, second);
        return 0;
    }
    return UserProc(window, message, first, second);
}

void GUIWINDOW::InvalidateClient()
{
    InvalidateRect(handle, nullptr, TRUE);
}

HDC GUIWINDOW::GetDisplay(HWND window)
{
    return GetDC(window);
}

void GUIWINDOW::ReleaseDisplay(HWND window, HDC display)
{
    ReleaseDC(window, display);
}

void GUIWINDOW::ShowWindow(int command)
{
    ::ShowWindow(handle, command);
}

void GUIWINDOW::UpdateWindow()
{
    ::UpdateWindow(handle);
}

int GUIWINDOW::ShowMessageBox(const char *caption, const char *text, UINT buttons)
{
    return MessageBoxA(handle, text, caption, buttons);
}

void GUIWINDOW::SetTimer(UINT milliseconds)
{
    ::SetTimer(handle, 0, milliseconds, nullptr);
}

void GUIWINDOW::KillTimer()
{
    ::KillTimer(handle, 0);
}

void GUIWINDOW::SetScrollRange(int bar, int minimum, int maximum)
{
    ::SetScrollRange(client, bar, minimum, maximum, TRUE);
}

void GUIWINDOW::GetScrollRange(int bar, int *minimum, int *maximum)
{
    ::GetScrollRange(client, bar, minimum, maximum);
}

void GUIWINDOW::SetScrollPos(int bar, int position)
{
    ::SetScrollPos(client, bar, position, TRUE);
}

void GUIWINDOW::GetScrollPos(int bar, int *position)
{
    if (position)
        *position = ::GetScrollPos(client, bar);
}

void GUIWINDOW::SetClientAreaPos(int x, int y)
{
    if (client && client == handle)
        return;
    clientX = x;
    clientY = y;
    if (client)
        SetWindowPos(client, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void GUIWINDOW::SetToolBar(HWND toolBar, int height)
{
    toolBarHandle = toolBar;
    SetClientAreaPos(0, height);
}

void GUIWINDOW::ResetClientArea()
{
    RECT area{0, 0, 0, 0};
    GetClientRect(handle, &area);
    if (HasSeparateClient())
        SetWindowPos(client, nullptr, clientX, clientY, area.right - clientX, area.bottom - clientY,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    if (toolBarHandle)
        SetWindowPos(toolBarHandle, nullptr, 0, 0, area.right, clientY, SWP_NOZORDER | SWP_NOACTIVATE);
}

void GUIWINDOW::SetMenu(GUIMENU *menu)
{
    ::SetMenu(handle, menu ? menu->GetHandle() : nullptr);
    DrawMenuBar(handle);
}

int GUIWINDOW::AddChildWindow(GUIWINDOW *child, const char *title, int x, int y, int width, int height)
{
    if (!child)
        return 0;
    int result = child->Create(title, x, y, width, height, this);
    if (!result)
        return 0;
    child->ShowWindow(SW_SHOW);
    return result;
}

void GUIWINDOW::ExitApplication(int code)
{
    PostQuitMessage(code);
}
