// The DOS flavour has no windows: the framework's classes exist with empty bodies, and the
// application start has no window registry to empty.

#include "gui/dialog.h"
#include "gui/frame.h"
#include "gui/toolbar.h"
#include "gui/window.h"
#include "system/input.h"

void INPUT::InitApp() {}

GUIMENU::~GUIMENU() {}

HINSTANCE ProgramInstance()
{
    return AppInstance;
}
void GUIWINDOW::RegisterClassWith(WNDPROC) {}
void GUIWINDOW::RegisterWindow() {}
void GUIWINDOW::CreateClientWindow() {}
void GUIWINDOW::MakeWindow(GUIWINDOW *&, const char *, int, int, int, int, GUIWINDOW *, bool) {}
int GUIWINDOW::Create(const char *, int, int, int, int, GUIWINDOW *)
{
    return 0;
}
GUIWINDOW *GUIWINDOW::OwnerOf(HWND, GUIWINDOW *)
{
    return nullptr;
}
LRESULT CALLBACK GUIWINDOW::GUIWinProc(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}
LRESULT CALLBACK GUIWINDOW::ClientProc(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}
void GUIWINDOW::CloseWindow() {}
int GUIWINDOW::PaintWindow()
{
    return 0;
}
int GUIWINDOW::MouseMessage(UINT, WPARAM, LPARAM)
{
    return 0;
}
int GUIWINDOW::WndProc(HWND, UINT, WPARAM, LPARAM, int)
{
    return 0;
}
void GUIWINDOW::InvalidateClient() {}
HDC GUIWINDOW::GetDisplay(HWND)
{
    return nullptr;
}
void GUIWINDOW::ReleaseDisplay(HWND, HDC) {}
void GUIWINDOW::ShowWindow(int) {}
void GUIWINDOW::UpdateWindow() {}
int GUIWINDOW::ShowMessageBox(const char *, const char *, UINT)
{
    return 0;
}
void GUIWINDOW::SetTimer(UINT) {}
void GUIWINDOW::KillTimer() {}
void GUIWINDOW::SetScrollRange(int, int, int) {}
void GUIWINDOW::GetScrollRange(int, int *, int *) {}
void GUIWINDOW::SetScrollPos(int, int) {}
void GUIWINDOW::GetScrollPos(int, int *) {}
void GUIWINDOW::SetClientAreaPos(int, int) {}
void GUIWINDOW::SetToolBar(HWND, int) {}
void GUIWINDOW::ResetClientArea() {}
void GUIWINDOW::SetMenu(GUIMENU *) {}
int GUIWINDOW::AddChildWindow(GUIWINDOW *, const char *, int, int, int, int)
{
    return 0;
}
void GUIWINDOW::ExitApplication(int) {}

int GUIDIALOG::Execute(GUIWINDOW *, const char *)
{
    return 0;
}
void GUIDIALOG::CloseWindow() {}
int GUIDIALOG::WndProc(HWND, UINT, WPARAM, LPARAM, int)
{
    return 0;
}
INT_PTR CALLBACK GUIDIALOG::GUIDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}
void GUIDIALOG::SetItemText(int, const char *) {}
int GUIDIALOG::GetItemText(int, char *)
{
    return 0;
}
void GUIDIALOG::SetItemNumber(int, int) {}
int GUIDIALOG::GetItemNumber(int)
{
    return 0;
}
void GUIDIALOG::SetButtonState(int, UINT) {}
UINT GUIDIALOG::GetButtonState(int)
{
    return 0;
}
int GUIFILEDIALOG::Execute(GUIWINDOW *, const char *)
{
    return 0;
}
int GUIFILEDIALOG::ExecuteOpen(HWND)
{
    return 0;
}
int GUIFILEDIALOG::ExecuteSave(HWND)
{
    return 0;
}
int GUIFILEDIALOG::RunDialog(HWND, bool)
{
    return 0;
}
UINT_PTR CALLBACK GUIFILEDIALOG::FileDlgProc(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

void GUIFRAME::RegisterWindow() {}
int GUIFRAME::Create(const char *, int, int, int, int, GUIWINDOW *)
{
    return 1;
}
int GUIFRAME::OnDestroy()
{
    return 0;
}
int GUIFRAME::AddChild(GUIWINDOW *, const char *, int, int, int, int)
{
    return 1;
}
LRESULT CALLBACK GUIFRAME::GUIFrameProc(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}
void GUIMDIFRAME::RegisterWindow() {}
int GUIMDIFRAME::Create(const char *, int, int, int, int, GUIWINDOW *)
{
    return 1;
}
int GUIMDIFRAME::WndProc(HWND, UINT, WPARAM, LPARAM, int)
{
    return 0;
}
LRESULT CALLBACK GUIMDIFRAME::GUIMDIFrameProc(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}
void GUIMDICHILD::RegisterWindow() {}
int GUIMDICHILD::Create(const char *, int, int, int, int, GUIWINDOW *)
{
    return 1;
}
LRESULT CALLBACK GUIMDICHILD::GUIMDIChildProc(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}
int GUIMENU::Load(const char *)
{
    return 0;
}

GUITOOLBAR::~GUITOOLBAR()
{
    delete[] buttons;
}
int GUITOOLBAR::Load(const char *, int, const TOOLBUTTON *)
{
    return 0;
}
void GUITOOLBAR::RegisterWindow() {}
int GUITOOLBAR::Create(GUIWINDOW *)
{
    return 0;
}
void GUITOOLBAR::CreateBar() {}
void GUITOOLBAR::DestroyBar() {}
void GUITOOLBAR::DrawButton(HDC, int) {}
void GUITOOLBAR::Redraw(int) {}
void GUITOOLBAR::Release() {}
int GUITOOLBAR::WndProc(HWND, UINT, WPARAM, LPARAM, int)
{
    return 0;
}
LRESULT CALLBACK GUITOOLBAR::ToolBarProc(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

void GUIAPP::Run(int, GUIFRAME *) {}
