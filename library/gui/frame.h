#pragma once
// The concrete window kinds of the GUI framework: the top-level frame, the frame of a
// multiple-document interface and its document windows, plain child windows, floating
// top-most windows, and the menu-bar wrapper. Each differs from GUIWINDOW only in its window
// class and procedure, its default styles, how its platform window is made and a few handlers.

#include "gui/window.h"

class GUIFRAME : public GUIWINDOW
{
public:
    GUIFRAME();
    ~GUIFRAME() override;

    void RegisterWindow() override;
    int OnCreate() override;
    int OnClose() override;
    // Destroying a frame ends the message loop.
    int OnDestroy() override;
    int Create(const char *title, int x, int y, int width, int height, GUIWINDOW *parent) override;
    virtual int IsMDISupported();
    // The child's Create with this frame as parent; 1.
    virtual int AddChild(GUIWINDOW *child, const char *title, int x, int y, int width, int height);

    static LRESULT CALLBACK GUIFrameProc(HWND window, UINT message, WPARAM first, LPARAM second);
};

class GUIMDIFRAME : public GUIFRAME
{
public:
    GUIMDIFRAME();
    ~GUIMDIFRAME() override;

    void RegisterWindow() override;
    // The frame window, then its document client window ("MDICLIENT").
    int Create(const char *title, int x, int y, int width, int height, GUIWINDOW *parent) override;
    // Commands the frame does not handle go on to the active document window.
    int WndProc(HWND window, UINT message, WPARAM first, LPARAM second, int fromClient) override;
    int IsMDISupported() override;

    static LRESULT CALLBACK GUIMDIFrameProc(HWND window, UINT message, WPARAM first, LPARAM second);

    // First identifier of the document windows in the client window.
    static constexpr UINT FIRST_CHILD_ID = 100;
};

class GUICHILD : public GUIWINDOW
{
public:
    GUICHILD();
    ~GUICHILD() override;
    int OnCreate() override;
    int OnClose() override;
};

// A top-level window that stays above all others.
class GUIFLOAT : public GUICHILD
{
public:
    GUIFLOAT();
    ~GUIFLOAT() override;
};

class GUIMDICHILD : public GUICHILD
{
public:
    GUIMDICHILD();
    ~GUIMDICHILD() override;

    void RegisterWindow() override;
    // Asks the parent's document client window to make the window.
    int Create(const char *title, int x, int y, int width, int height, GUIWINDOW *parent) override;

    static LRESULT CALLBACK GUIMDIChildProc(HWND window, UINT message, WPARAM first, LPARAM second);

    const MDICREATESTRUCTA &GetCreateRecord() const { return createRecord; }

private:
    char *recordClass;
    char *recordTitle;
    MDICREATESTRUCTA createRecord{};
};

class GUIMENU : public GUIOBJECT
{
public:
    GUIMENU() {}
    // Destroys the menu it holds.
    ~GUIMENU() override;
    GUIMENU(const GUIMENU &) = delete;
    GUIMENU &operator=(const GUIMENU &) = delete;

    // Replaces the menu held by the program's menu resource of that name; 1 when loaded.
    int Load(const char *name);
    HMENU GetHandle() const { return menu; }

private:
    HMENU menu = nullptr;
};
