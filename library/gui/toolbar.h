#pragma once
// A strip of push buttons across the top of a window's client area. The button faces come
// from one bitmap in which all images stand side by side (button i shows image i); the
// frames are drawn as lines through Grafix; a click sends the button's command number to
// the parent window as a menu command would. The DOS flavour has the class with empty bodies.

#include "gui/frame.h"

#include <cstdint>

// One button: its top-left corner in toolbar pixels, its command number and its state.
struct TOOLBUTTON {
    int32_t x;
    int32_t y;
    int32_t command;
    int32_t state; // 0 up, 1 down
};

class GUITOOLBAR : public GUICHILD
{
public:
    GUITOOLBAR();
    // Lets go of the bitmap and its memory device context and of the buttons.
    ~GUITOOLBAR() override;

    void SetButtonSize(int width, int height);
    void SetBarHeight(int height);
    // Loads the named bitmap of the program and copies count button records from table;
    // 0 when there is no name. A missing bitmap is not detected here: Create refuses then.
    int Load(const char *bitmapName, int count, const TOOLBUTTON *table);
    void SetButtonAttr(int index, int command);

    void RegisterWindow() override;
    int OnPaint(HDC display) override;
    int OnMouse(UINT message, uint32_t keys, int x, int y) override;
    // A toolbar is made by Create(parent): this form does nothing and returns 0.
    int Create(const char *title, int x, int y, int width, int height, GUIWINDOW *parent) override;
    int WndProc(HWND window, UINT message, WPARAM first, LPARAM second, int fromClient) override;
    // Makes the toolbar window across the top of the parent's client area; 0 without a
    // loaded bitmap, without a parent or before the parent has a window.
    virtual int Create(GUIWINDOW *parent);

    // The memory device context that holds the bitmap for drawing the faces.
    void CreateBar();
    void DestroyBar();
    // The index of the button under (x, y), or -1.
    int FindButton(int x, int y);
    void DrawButton(HDC display, int index);

    static LRESULT CALLBACK ToolBarProc(HWND window, UINT message, WPARAM first, LPARAM second);

    int GetButtonWidth() const { return buttonWidth; }
    int GetButtonHeight() const { return buttonHeight; }
    int GetBarHeight() const { return barHeight; }
    int GetButtonCount() const { return buttonCount; }
    // The record of button index, or null outside the table.
    const TOOLBUTTON *GetButton(int index) const;
    int GetPressed() const { return pressed; }
    HBITMAP GetBitmap() const { return bitmap; }
    HDC GetMemDisplay() const { return memDisplay; }

private:
    // The pressed button goes up again and its command goes to the parent.
    void Release();
    // Draws one button through a device context of the toolbar window.
    void Redraw(int index);

    int32_t buttonWidth = 16;
    int32_t buttonHeight = 15;
    int32_t barHeight = 20;
    HDC memDisplay = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    int32_t buttonCount = 0;
    TOOLBUTTON *buttons = nullptr;
    int32_t pressed = -1;
};
