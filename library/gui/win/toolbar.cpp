// GUITOOLBAR: the button bar, its faces, hit testing and the commands of its clicks.

#include "gui/toolbar.h"

#include "grafix/grafix.h"

#include <cstring>
#include <new>

namespace
{

// The greys of the button frames, as platform colour values.
constexpr int32_t BLACK = 0x000000;
constexpr int32_t MID_GREY = 0x808080;
constexpr int32_t LIGHT_GREY = 0xC0C0C0;
constexpr int32_t WHITE = 0xFFFFFF;

} // namespace

GUITOOLBAR::~GUITOOLBAR()
{
    DestroyBar();
    // A bitmap loaded for a bar that was never made is still ours.
    if (bitmap)
        DeleteObject(bitmap);
    bitmap = nullptr;
    delete[] buttons;
    buttons = nullptr;
}

int GUITOOLBAR::Load(const char *bitmapName, int count, const TOOLBUTTON *table)
{
    if (!bitmapName)
        return 0;
    HBITMAP loaded = LoadBitmapA(ProgramInstance(), bitmapName);
    // A bar on show takes the new faces at once; without them it lets go of its context.
    if (memDisplay && loaded) {
        SelectObject(memDisplay, loaded);
        DeleteObject(bitmap);
    } else {
        DestroyBar();
        if (bitmap)
            DeleteObject(bitmap);
    }
    bitmap = loaded;

    if (count < 0 || !table)
        count = 0;
    TOOLBUTTON *copy = count ? new (std::nothrow) TOOLBUTTON[count] : nullptr;
    if (!copy)
        count = 0;
    else
        std::memcpy(copy, table, sizeof(TOOLBUTTON) * static_cast<size_t>(count));
    delete[] buttons;
    buttons = copy;
    buttonCount = count;
    pressed = -1;
    if (handle)
        InvalidateRect(handle, nullptr, TRUE);
    return 1;
}

void GUITOOLBAR::RegisterWindow()
{
    WNDCLASSA wc{};
    wc.style = CS_VREDRAW | CS_HREDRAW;
    wc.lpfnWndProc = ToolBarProc;
    wc.cbWndExtra = 4;
    wc.hInstance = ProgramInstance();
    wc.hIcon = LoadIconA(ProgramInstance(), "END");
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = "GUITOOLBAR";
    RegisterClassA(&wc); // a class that exists already stays as it was registered
}

int GUITOOLBAR::Create(GUIWINDOW *parentWindow)
{
    if (!bitmap || !parentWindow || !parentWindow->GetHandle())
        return 0;
    parent = parentWindow;
    RegisterWindow();
    if (buttonHeight + 5 > barHeight)
        barHeight = buttonHeight + 5;
    RECT area{0, 0, 0, 0};
    GetClientRect(parent->GetHandle(), &area);
    handle = CreateWindowExA(0, "GUITOOLBAR", "", WS_CHILD | WS_VISIBLE, 0, 0, area.right, barHeight,
                             parent->GetHandle(), nullptr, ProgramInstance(), nullptr);
    if (!handle)
        return 0;
    parent->SetToolBar(handle, barHeight);
    client = handle;
    CreateBar();
    AddWindow(this, handle);
    return 1;
}

void GUITOOLBAR::CreateBar()
{
    DestroyBar();
    HDC display = GetDC(handle);
    memDisplay = CreateCompatibleDC(display);
    ReleaseDC(handle, display);
    if (memDisplay)
        oldBitmap = SelectObject(memDisplay, bitmap);
}

void GUITOOLBAR::DestroyBar()
{
    if (!memDisplay)
        return;
    SelectObject(memDisplay, oldBitmap);
    if (bitmap)
        DeleteObject(bitmap);
    DeleteDC(memDisplay);
    bitmap = nullptr;
    memDisplay = nullptr;
    oldBitmap = nullptr;
}

void GUITOOLBAR::DrawButton(HDC display, int index)
{
    if (index < 0 || index >= buttonCount)
        return;
    const DISPLAY dc = reinterpret_cast<DISPLAY>(display);
    const int x = buttons[index].x, y = buttons[index].y;
    const int W = buttonWidth, H = buttonHeight;
    int offset;

    Grafix.color = BLACK;
    Grafix.DrawLine(dc, x + 1, y, x + W + 4, y);
    Grafix.DrawLine(dc, x + 1, y + H + 4, x + W + 4, y + H + 4);
    Grafix.DrawLine(dc, x, y + 1, x, y + H + 4);
    Grafix.DrawLine(dc, x + W + 4, y + 1, x + W + 4, y + H + 4);
    if (buttons[index].state == 1) {
        offset = 4;
        Grafix.color = MID_GREY;
        Grafix.DrawLine(dc, x + 1, y + 1, x + W + 4, y + 1);
        Grafix.DrawLine(dc, x + 1, y + 2, x + 1, y + H + 4);
        Grafix.color = LIGHT_GREY;
        Grafix.DrawLine(dc, x + 2, y + 2, x + W + 4, y + 2);
        Grafix.DrawLine(dc, x + 2, y + 3, x + W + 4, y + 3);
        Grafix.DrawLine(dc, x + 2, y + 4, x + 2, y + H + 4);
        Grafix.DrawLine(dc, x + 3, y + 4, x + 3, y + H + 4);
    } else {
        offset = 2;
        Grafix.color = WHITE;
        Grafix.DrawLine(dc, x + 1, y + 1, x + W + 3, y + 1);
        Grafix.DrawLine(dc, x + 1, y + 1, x + 1, y + H + 3);
        Grafix.color = MID_GREY;
        Grafix.DrawLine(dc, x + W + 3, y + 1, x + W + 3, y + H + 3);
        Grafix.DrawLine(dc, x + W + 2, y + 2, x + W + 2, y + H + 3);
        Grafix.DrawLine(dc, x + 2, y + H + 2, x + W + 3, y + H + 2);
        Grafix.DrawLine(dc, x + 1, y + H + 3, x + W + 4, y + H + 3);
    }
    if (memDisplay)
        BitBlt(display, x + offset, y + offset, W, H, memDisplay, index * W, 0, SRCCOPY);
}

void GUITOOLBAR::Redraw(int index)
{
    HDC display = GetDC(handle);
    DrawButton(display, index);
    ReleaseDC(handle, display);
}

void GUITOOLBAR::Release()
{
    const int b = pressed;
    buttons[b].state = 0;
    Redraw(b);
    // The command may run a dialog whose messages reach the bar again: the button is let go
    // before the command is sent, so that it is sent once.
    pressed = -1;
    if (parent)
        SendMessageA(parent->GetHandle(), WM_COMMAND,
                     static_cast<WPARAM>(static_cast<uint32_t>(buttons[b].command)), 0);
}

int GUITOOLBAR::WndProc(HWND window, UINT message, WPARAM first, LPARAM second, int)
{
    handle = window;
    switch (message) {
    case WM_CREATE:
        return OnCreate();
    case WM_CLOSE:
        return OnClose();
    case WM_DESTROY: {
        int result = OnDestroy();
        DiscardWindow(handle);
        return result;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC display = BeginPaint(handle, &paint);
        int result = OnPaint(display);
        EndPaint(handle, &paint);
        return result;
    }
    default:
        break;
    }
    // The bar is its own client: every mouse message is its own.
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST)
        return OnMouse(message, static_cast<uint32_t>(first), GET_X_LPARAM(second), GET_Y_LPARAM(second));
    return UserProc(window, message, first, second);
}

LRESULT CALLBACK GUITOOLBAR::ToolBarProc(HWND window, UINT message, WPARAM first, LPARAM second)
{
    GUIWINDOW *owner = ::FindWindow(window);
    int result = owner ? owner->WndProc(window, message, first, second, 1) : 0;
    return result ? 0 : DefWindowProcA(window, message, first, second);
}
