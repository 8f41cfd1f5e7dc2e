// Modal dialog boxes from dialog templates, and the common file dialogs.

#include "gui/dialog.h"

#include <cstring>
#include <new>

namespace
{

char *Duplicate(const char *text)
{
    if (!text)
        return nullptr;
    size_t length = std::strlen(text);
    char *copy = new (std::nothrow) char[length + 1];
    if (copy)
        std::memcpy(copy, text, length + 1);
    return copy;
}

void Replace(char *&field, const char *text)
{
    delete[] field;
    field = Duplicate(text);
}

// Copies text into buffer of size bytes, cut to fit and always terminated.
void CopyInto(char *buffer, size_t size, const char *text)
{
    size_t length = text ? std::strlen(text) : 0;
    if (length > size - 1)
        length = size - 1;
    if (length)
        std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}

} // namespace

GUIDIALOG::~GUIDIALOG() {}

int GUIDIALOG::OnCreate()
{
    return 0;
}

int GUIDIALOG::OnClose()
{
    return 0;
}

int GUIDIALOG::Create(const char *, int, int, int, int, GUIWINDOW *)
{
    return 1;
}

GUIFILEDIALOG::GUIFILEDIALOG(int dialogMode) : mode(dialogMode) {}

GUIFILEDIALOG::~GUIFILEDIALOG()
{
    delete[] defaultPath;
    delete[] defaultExt;
    delete[] defaultName;
    delete[] fileName;
    ReleaseExtensions();
}

void GUIFILEDIALOG::CloseWindow() {}

int GUIFILEDIALOG::OnCreate()
{
    return 0;
}

int GUIFILEDIALOG::OnClose()
{
    return 0;
}

int GUIFILEDIALOG::Create(const char *, int, int, int, int, GUIWINDOW *)
{
    return 0;
}

int GUIFILEDIALOG::WndProc(HWND, UINT, WPARAM, LPARAM, int)
{
    return 0;
}

void GUIFILEDIALOG::SetDefaultPath(const char *text)
{
    Replace(defaultPath, text);
}

void GUIFILEDIALOG::SetDefaultName(const char *text)
{
    Replace(defaultName, text);
}

void GUIFILEDIALOG::SetDefaultExt(const char *text)
{
    Replace(defaultExt, text);
}

void GUIFILEDIALOG::ReleaseExtensions()
{
    for (int i = 0; extensions && i < extCount; i++) {
        delete[] extensions[i].pattern;
        delete[] extensions[i].description;
    }
    delete[] extensions;
    extensions = nullptr;
    extCount = 0;
}

void GUIFILEDIALOG::CreateExtensions(int count)
{
    if (count <= 0)
        return;
    ReleaseExtensions();
    extensions = new (std::nothrow) FILEEXTENSION[count];
    extCount = extensions ? count : 0;
}

void GUIFILEDIALOG::SetExtension(int index, const char *pattern, const char *description)
{
    if (index < 0 || index >= extCount)
        return;
    Replace(extensions[index].pattern, pattern);
    Replace(extensions[index].description, description);
}

void GUIFILEDIALOG::MakeFilter(char (&buffer)[FILTER_SIZE]) const
{
    std::memset(buffer, 0, sizeof buffer);
    size_t at = 0;
    for (int i = 0; i < extCount; i++) {
        const char *description = extensions[i].description ? extensions[i].description : "";
        const char *pattern = extensions[i].pattern ? extensions[i].pattern : "";
        size_t descriptionLength = std::strlen(description), patternLength = std::strlen(pattern);
        // The entry, and after it the final zero byte, must fit.
        if (at + descriptionLength + 1 + patternLength + 1 + 1 > sizeof buffer)
            continue;
        std::memcpy(buffer + at, description, descriptionLength);
        at += descriptionLength + 1;
        std::memcpy(buffer + at, pattern, patternLength);
        at += patternLength + 1;
    }
}

void GUIFILEDIALOG::GetFileName(char *buffer)
{
    if (buffer && fileName)
        CopyInto(buffer, NAME_SIZE, fileName);
}

#if GFX_WIN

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
    CopyInto(file, sizeof file, defaultName);
    char fileTitle[NAME_SIZE] = {};
    char *initialDir = Duplicate(defaultPath ? defaultPath : "");
    char *extension = Duplicate(defaultExt ? defaultExt : "*.*");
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
        fileName = Duplicate(fileTitle);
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

#else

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

#endif
