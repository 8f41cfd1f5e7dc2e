// GUITOOLBAR: the button bar, its faces, hit testing and the commands of its clicks.

#include "gui/toolbar.h"

#include <cstring>
#include <new>

GUITOOLBAR::GUITOOLBAR()
{
    SetClassName("GUITOOLBAR");
}

void GUITOOLBAR::SetButtonSize(int width, int height)
{
    buttonWidth = width;
    buttonHeight = height;
}

void GUITOOLBAR::SetBarHeight(int height)
{
    barHeight = height;
}

void GUITOOLBAR::SetButtonAttr(int index, int command)
{
    if (index >= 0 && index < buttonCount)
        buttons[index].command = command;
}

const TOOLBUTTON *GUITOOLBAR::GetButton(int index) const
{
    return index >= 0 && index < buttonCount ? &buttons[index] : nullptr;
}

int GUITOOLBAR::Create(const char *, int, int, int, int, GUIWINDOW *)
{
    return 0;
}

int GUITOOLBAR::FindButton(int x, int y)
{
    if (buttonCount <= 0 || y < 0 || y > barHeight)
        return -1;
    // The hit area reaches one pixel past the drawn frame on the right and at the bottom.
    for (int i = 0; i < buttonCount; i++) {
        const TOOLBUTTON &b = buttons[i];
        if (x >= b.x && y >= b.y && x <= b.x + buttonWidth + 5 && y <= b.y + buttonHeight + 5)
            return i;
    }
    return -1;
}

int GUITOOLBAR::OnPaint(HDC display)
{
    for (int i = 0; i < buttonCount; i++)
        DrawButton(display, i);
    return 0;
}

int GUITOOLBAR::OnMouse(UINT message, uint32_t, int x, int y)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        int b = FindButton(x, y);
        if (b < 0)
            break;
        // A second button pressed while one is held: the first goes up without a click.
        if (pressed >= 0 && pressed != b) {
            buttons[pressed].state = 0;
            Redraw(pressed);
        }
        buttons[b].state = 1;
        Redraw(b);
        pressed = b;
        break;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (pressed >= 0)
            Release();
        break;
    case WM_MOUSEMOVE:
        // Leaving the held button counts as letting go of it.
        if (pressed >= 0 && FindButton(x, y) != pressed)
            Release();
        break;
    default:
        break;
    }
    return 0;
}
