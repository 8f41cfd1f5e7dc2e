// Frames, multiple-document frames and their document windows, child and floating windows,
// and the menu bar.

#include "gui/frame.h"

#include <cstring>
#include <new>

GUIMENU::~GUIMENU()
{
    if (menu)
        DestroyMenu(menu);
}

namespace
{

constexpr uint32_t MDI_CLIENT_STYLE = WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE;

// The objects whose Create is running, one for each window procedure.
GUIWINDOW *FrameBeingCreated = nullptr;
GUIWINDOW *MDIFrameBeingCreated = nullptr;
GUIWINDOW *MDIChildBeingCreated = nullptr;

// Copies text into a buffer of CLASS_NAME_SIZE bytes, cut to fit.
void CopyText(char *buffer, const char *text)
{
    if (!text)
        text = "";
    size_t length = strnlen(text, GUIWINDOW::CLASS_NAME_SIZE - 1);
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}

} // namespace

void GUIFRAME::RegisterWindow()
{
    RegisterClassWith(GUIFrameProc);
}

int GUIFRAME::Create(const char *title, int x, int y, int width, int height, GUIWINDOW *parentWindow)
{
    PreRegister();
    RegisterWindow();
    MakeWindow(FrameBeingCreated, title, x, y, width, height, parentWindow, true);
    return 1;
}

int GUIFRAME::OnDestroy()
{
    ExitApplication(0);
    return 0;
}

int GUIFRAME::AddChild(GUIWINDOW *child, const char *title, int x, int y, int width, int height)
{
    if (child)
        child->Create(title, x, y, width, height, this);
    return 1;
}

LRESULT CALLBACK GUIFRAME::GUIFrameProc(HWND window, UINT message, WPARAM first, LPARAM second)
{
    GUIWINDOW *owner = OwnerOf(window, FrameBeingCreated);
    int result = owner ? owner->WndProc(window, message, first, second, 0) : 0;
    return result ? 0 : DefWindowProcA(window, message, first, second);
}

void GUIMDIFRAME::RegisterWindow()
{
    RegisterClassWith(GUIMDIFrameProc);
}

int GUIMDIFRAME::Create(const char *title, int x, int y, int width, int height, GUIWINDOW *parentWindow)
{
    PreRegister();
    RegisterWindow();
    MakeWindow(MDIFrameBeingCreated, title, x, y, width, height, parentWindow, false);
    // Size 0 x 0 for now: the first size message fits it to the frame.
    CLIENTCREATESTRUCT clientRecord{nullptr, FIRST_CHILD_ID};
    client = CreateWindowExA(0, "MDICLIENT", nullptr, MDI_CLIENT_STYLE, 0, 0, 0, 0, handle, nullptr,
                             ProgramInstance(), &clientRecord);
    return 1;
}

int GUIMDIFRAME::WndProc(HWND window, UINT message, WPARAM first, LPARAM second, int fromClient)
{
    switch (message) {
    case WM_PAINT: {
        handle = window;
        PAINTSTRUCT paint{};
        BeginPaint(handle, &paint);
        int result = OnPaint(paint.hdc);
        EndPaint(handle, &paint);
        return result;
    }
    case WM_COMMAND: {
        handle = window;
        int result = OnCommand(static_cast<uint32_t>(first));
        if (result == 0 && client) {
            HWND active = reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
            if (active && IsWindow(active))
                SendMessageA(active, WM_COMMAND, first, second);
        }
        return result;
    }
    default:
        break;
    }
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        handle = window;
        return fromClient ? MouseMessage(message, first, second) : 0;
    }
    return GUIFRAME::WndProc(window, message, first, second, fromClient);
}

LRESULT CALLBACK GUIMDIFRAME::GUIMDIFrameProc(HWND window, UINT message, WPARAM first, LPARAM second)
{
    GUIWINDOW *owner = OwnerOf(window, MDIFrameBeingCreated);
    int result = owner ? owner->WndProc(window, message, first, second, 0) : 0;
    if (result)
        return 0;
    return DefFrameProcA(window, owner ? owner->GetClient() : nullptr, message, first, second);
}

void GUIMDICHILD::RegisterWindow()
{
    RegisterClassWith(GUIMDIChildProc);
}

int GUIMDICHILD::Create(const char *title, int x, int y, int width, int height, GUIWINDOW *parentWindow)
{
    PreRegister();
    RegisterWindow();
    GUIWINDOW *outer = MDIChildBeingCreated;
    MDIChildBeingCreated = this;
    handle = nullptr;
    parent = parentWindow;
    if (recordClass && recordTitle) {
        CopyText(recordClass, className);
        CopyText(recordTitle, title);
    }
    createRecord.szClass = recordClass;
    createRecord.szTitle = recordTitle;
    createRecord.hOwner = ProgramInstance();
    createRecord.x = x;
    createRecord.y = y;
    createRecord.cx = width;
    createRecord.cy = height;
    createRecord.style = winStyle;
    createRecord.lParam = 0;
    HWND documents = parent ? parent->GetClient() : nullptr;
    if (documents && recordClass && recordTitle)
        handle = reinterpret_cast<HWND>(
            SendMessageA(documents, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&createRecord)));
    CreateClientWindow();
    AddWindow(this, handle);
    MDIChildBeingCreated = outer;
    return 1;
}

LRESULT CALLBACK GUIMDICHILD::GUIMDIChildProc(HWND window, UINT message, WPARAM first, LPARAM second)
{
    GUIWINDOW *owner = OwnerOf(window, MDIChildBeingCreated);
    int result = owner ? owner->WndProc(window, message, first, second, 0) : 0;
    return result ? 0 : DefMDIChildProcA(window, message, first, second);
}

int GUIMENU::Load(const char *name)
{
    if (menu)
        DestroyMenu(menu);
    menu = name ? LoadMenuA(ProgramInstance(), name) : nullptr;
    return menu ? 1 : 0;
}
