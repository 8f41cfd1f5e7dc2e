// Modal dialog boxes from dialog templates, and the common file dialogs.

#include "gui/dialog.h"

#include "gui/text.h"

#include <cstring>
#include <new>

namespace
{

// The dialog whose Execute is running.
GUIDIALOG *CurrentDialog = nullptr;

} // namespace

int GUIDIALOG::Execute(GUIWINDOW *owner, const char *dialogTemplate)
{
    parent = owner;
    GUIDIALOG *outer = CurrentDialog;
    CurrentDialog = this;
    INT_PTR value = DialogBoxParamA(ProgramInstance(), dialogTemplate, owner ? owner->GetHandle() : nullptr,
                                    GUIDialogProc, 0);
    CurrentDialog = outer;
    result = static_cast<int32_t>(value);
    return result;
}

void GUIDIALOG::CloseWindow()
{
    EndDialog(handle, result);
}

int GUIDIALOG::WndProc(HWND window, UINT message, WPARAM first, LPARAM second, int)
{
    handle = window;
    client = window;
    switch (message) {
    case WM_INITDIALOG: {
        int created = OnCreate();
        SetWindowPos(handle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return created;
    }
    case WM_CLOSE: {
        int closed = OnClose();
        if (closed == 0)
            CloseWindow();
        return closed;
    }
    case WM_DESTROY:
        return OnDestroy();
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        BeginPaint(handle, &paint);
        int painted = OnPaint(paint.hdc);
        EndPaint(handle, &paint);
        return painted;
    }
    case WM_COMMAND:
        return OnCommand(static_cast<uint32_t>(first));
    default:
        return UserProc(window, message, first, second);
    }
}

INT_PTR CALLBACK GUIDIALOG::GUIDialogProc(HWND window, UINT message, WPARAM first, LPARAM second)
{
    if (!CurrentDialog)
        return 0;
    return CurrentDialog->WndProc(window, message, first, second, 0) ? 1 : 0;
}

void GUIDIALOG::SetItemText(int item, const char *text)
{
    SetDlgItemTextA(handle, item, text);
}

int GUIDIALOG::GetItemText(int item, char *buffer)
{
    if (!buffer)
        return 0;
    return static_cast<int>(GetDlgItemTextA(handle, item, buffer, ITEM_TEXT_SIZE));
}

void GUIDIALOG::SetItemNumber(int item, int number)
{
    SetDlgItemInt(handle, item, static_cast<UINT>(number), TRUE);
}

int GUIDIALOG::GetItemNumber(int item)
{
    return static_cast<int>(GetDlgItemInt(handle, item, nullptr, TRUE));
}

void GUIDIALOG::SetButtonState(int item, UINT state)
{
    CheckDlgButton(handle, item, state);
}

UINT GUIDIALOG::GetButtonState(int item)
{
    return IsDlgButtonChecked(handle, item);
}

int GUIFILEDIALOG::Execute(GUIWINDOW *owner, const char *)
{
    HWND ownerHandle = owner ? owner->GetHandle() : nullptr;
    if (mode == MODE_OPEN)
        return ExecuteOpen(ownerHandle);
    if (mode == MODE_SAVE)
        return ExecuteSave(ownerHandle);
    return 0;
}

int GUIFILEDIALOG::ExecuteOpen(HWND owner)
{
    return RunDialog(owner, false);
}

int GUIFILEDIALOG::ExecuteSave(HWND owner)
{
    return RunDialog(owner, true);
}

int GUIFILEDIALOG::RunDialog(HWND owner, bool save)
{
    delete[] fileName;
    fileName = nullptr;

    char filter[FILTER_SIZE];
    MakeFilter(filter);
    char customFilter[CUSTOM_FILTER_SIZE] = {};
    char file[NAME_SIZE];
    CopyTextInto(file, sizeof file, defaultName);
    char fileTitle[NAME_SIZE] = {};
    char *initialDir = DuplicateText(defaultPath ? defaultPath : "");
    char *extension = DuplicateText(defaultExt ? defaultExt : "*.*");
    char title[1] = {};

    OPENFILENAMEA record{};
    record.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    record.hwndOwner = owner;
    record.hInstance = ProgramInstance();
    record.lpstrFilter = filter;
    record.lpstrCustomFilter = customFilter;
    record.nMaxCustFilter = CUSTOM_FILTER_SIZE;
    record.nFilterIndex = 0;
    record.lpstrFile = file;
    record.nMaxFile = NAME_SIZE;
    record.lpstrFileTitle = fileTitle;
    record.nMaxFileTitle = NAME_SIZE;
    record.lpstrInitialDir = initialDir;
    record.lpstrTitle = title;
    record.Flags = save ? OFN_OVERWRITEPROMPT | OFN_ENABLEHOOK : OFN_FILEMUSTEXIST | OFN_ENABLEHOOK;
    record.lpstrDefExt = extension;
    record.lCustData = 0;
    record.lpfnHook = FileDlgProc;

    BOOL chosen = save ? GetSaveFileNameA(&record) : GetOpenFileNameA(&record);
    if (chosen) {
        // The dialogs make the chosen folder the current one, so the bare name opens the file.
        fileTitle[NAME_SIZE - 1] = '\0';
        // Wine's dialog of this style leaves the title empty; the name part of the path is the same.
        if (!fileTitle[0] && record.nFileOffset < NAME_SIZE)
            CopyTextInto(fileTitle, sizeof fileTitle, file + record.nFileOffset);
        fileName = DuplicateText(fileTitle);
    }
    delete[] initialDir;
    delete[] extension;
    return chosen;
}

UINT_PTR CALLBACK GUIFILEDIALOG::FileDlgProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG)
        SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return 0;
}
