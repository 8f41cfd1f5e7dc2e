#pragma once
// The window base of the GUI framework: every window of the Windows program is an object of a
// class derived from GUIWINDOW. The platform calls one static window procedure per window
// class; that procedure finds the object owning the window handle in the window registry and
// calls its virtual WndProc, which turns the message into a call of a virtual handler.
// Handler results: 0 means not handled (the platform's default processing follows), any other
// value means handled. The DOS flavour contains the same classes with empty bodies.

#include "system/root.h"

#include "platform/win32api.h"

#include <cstdint>

// The program's instance and the show command, stored by WinMain.
extern HINSTANCE AppInstance;
extern HINSTANCE AppPrevInstance;
extern int AppShowCommand;
// AppInstance, or the module's own instance when WinMain has not stored one.
HINSTANCE ProgramInstance();

class GUIOBJECT : public MYOBJECT
{
public:
    GUIOBJECT() {}
    ~GUIOBJECT() override;
};

class GUIMENU;

// The proposed position and size that OnPosChanging may change.
struct WINPOSITION {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t flags;
};

class GUIWINDOW : public GUIOBJECT
{
public:
    GUIWINDOW();
    // Releases nothing: the platform window is not destroyed.
    ~GUIWINDOW() override;
    GUIWINDOW(const GUIWINDOW &) = delete;
    GUIWINDOW &operator=(const GUIWINDOW &) = delete;

    virtual void RegisterWindow();
    virtual void CreateClientWindow();
    // Sends the close message to the window.
    virtual void CloseWindow();
    virtual int OnPaint(HDC display);
    virtual int OnCommand(uint32_t command);
    virtual int OnCreate() = 0;
    virtual int OnClose();
    virtual int OnDestroy();
    virtual int OnSize(int width, int height);
    virtual int OnKey(int character);
    virtual int OnMouse(UINT message, uint32_t keys, int x, int y);
    virtual int OnTimer();
    // bar: 0 horizontal, 1 vertical.
    virtual int OnScroll(int bar, uint32_t scroll, int value);
    virtual int OnPosChanging(WINPOSITION *position);
    // Every message WndProc has no handler for.
    virtual int UserProc(HWND window, UINT message, WPARAM first, LPARAM second);
    // Creates the platform window (a child of the parent's client window when there is a
    // parent) and registers this object as its owner; 1.
    virtual int Create(const char *title, int x, int y, int width, int height, GUIWINDOW *parent);
    virtual int WndProc(HWND window, UINT message, WPARAM first, LPARAM second, int fromClient);

    // Moves the scroll-bar styles to the client window and the own device context to the
    // client window's class: both belong to the client window.
    void PreRegister();
    HWND GetHandle() const { return handle; }
    HWND GetClient() const { return client; }
    void InvalidateClient();
    HDC GetDisplay(HWND window);
    void ReleaseDisplay(HWND window, HDC display);
    void ShowWindow(int command);
    void UpdateWindow();
    int ShowMessageBox(const char *caption, const char *text, UINT buttons);

    void SetClassStyle(uint32_t style) { classStyle = style; }
    void AddClassStyle(uint32_t bits) { classStyle |= bits; }
    void RemoveClassStyle(uint32_t bits) { classStyle &= ~bits; }
    void SetWinStyle(uint32_t style) { winStyle = style; }
    void AddWinStyle(uint32_t bits) { winStyle |= bits; }
    void RemoveWinStyle(uint32_t bits) { winStyle &= ~bits; }
    void SetWinExStyle(uint32_t style) { winExStyle = style; }
    void AddWinExStyle(uint32_t bits) { winExStyle |= bits; }
    void RemoveExWinStyle(uint32_t bits) { winExStyle &= ~bits; }
    void SetBackGround(uint32_t stockObject) { backGround = stockObject; }

    // Window timer 0 of the window.
    void SetTimer(UINT milliseconds);
    void KillTimer();
    void SetScrollRange(int bar, int minimum, int maximum);
    void GetScrollRange(int bar, int *minimum, int *maximum);
    void SetScrollPos(int bar, int position);
    void GetScrollPos(int bar, int *position);
    // Where the client window sits inside the window's client area (below a toolbar).
    void SetClientAreaPos(int x, int y);
    void SetToolBar(HWND toolBar, int height);
    // Fits the client window and the toolbar to the window's client area.
    void ResetClientArea();
    void SetMenu(GUIMENU *menu);
    // Creates the child with this window as parent and shows it; the child's Create result.
    int AddChildWindow(GUIWINDOW *child, const char *title, int x, int y, int width, int height);
    // Posts the quit message.
    void ExitApplication(int code);

    static LRESULT CALLBACK GUIWinProc(HWND window, UINT message, WPARAM first, LPARAM second);
    static LRESULT CALLBACK ClientProc(HWND window, UINT message, WPARAM first, LPARAM second);
    // 1 for the messages a client window forwards to its owner.
    static int CallParent(UINT message);

    uint32_t GetClassStyle() const { return classStyle; }
    uint32_t GetWinStyle() const { return winStyle; }
    uint32_t GetWinExStyle() const { return winExStyle; }
    uint32_t GetClientStyle() const { return clientStyle; }
    uint32_t GetClientClassStyle() const { return clientClassStyle; }
    const char *GetClassName() const { return className; }
    GUIWINDOW *GetParent() const { return parent; }
    HWND GetToolBar() const { return toolBarHandle; }

    static constexpr int CLASS_NAME_SIZE = 128;

protected:
    // Registers className with the given window procedure and this object's class style.
    void RegisterClassWith(WNDPROC procedure);
    // The platform window of Create: made with this object as the one being created
    // (beingCreated names the procedure's pointer), then the client window, then registered.
    void MakeWindow(GUIWINDOW *&beingCreated, const char *title, int x, int y, int width, int height,
                    GUIWINDOW *parentWindow, bool withClient);
    // The registered object owning window, else the one being created (when it has not yet
    // seen another window's message).
    static GUIWINDOW *OwnerOf(HWND window, GUIWINDOW *beingCreated);
    int HasSeparateClient() const { return client && client != handle; }
    int MouseMessage(UINT message, WPARAM first, LPARAM second);
    int PaintWindow();
    void SetClassName(const char *name);

    HWND handle = nullptr;
    HWND client = nullptr;
    HWND toolBarHandle = nullptr;
    GUIWINDOW *parent = nullptr;
    uint32_t classStyle;
    uint32_t winStyle;
    uint32_t winExStyle;
    int32_t clientX = 0;
    int32_t clientY = 0;
    uint32_t clientStyle;
    uint32_t clientClassStyle;
    uint32_t backGround;
    char className[CLASS_NAME_SIZE];
};

// One entry of the window registry: a window object (owned) and its handle.
class WINDOWNODE
{
public:
    WINDOWNODE() {}
    // Deletes the window object and the rest of the chain.
    ~WINDOWNODE();
    WINDOWNODE(const WINDOWNODE &) = delete;
    WINDOWNODE &operator=(const WINDOWNODE &) = delete;
    HWND GetHandle() const { return handle; }

    GUIWINDOW *window = nullptr;
    HWND handle = nullptr;
    WINDOWNODE *next = nullptr;
};

// The window registry: 256 buckets by the handle's low byte, and the removed list of windows
// destroyed during the message being dispatched.
void InitWinHashTable();
void AddWindow(GUIWINDOW *window, HWND handle);
GUIWINDOW *FindWindow(HWND handle);
void DiscardWindow(HWND handle);
void ClearRemovedList();
void DeInitWinHashTable();

class GUIFRAME;

class GUIAPP : public GUIOBJECT
{
public:
    GUIAPP() {}
    ~GUIAPP() override;
    // Sets the display, shows the main frame, runs the message loop until the quit message,
    // then resets the display and empties the registry.
    void Run(int mode, GUIFRAME *mainWindow);
    // Key combinations that Run turns into commands of the main frame (none by default).
    void SetAccelerators(HACCEL table) { accelerators = table; }

private:
    HACCEL accelerators = nullptr;
};
