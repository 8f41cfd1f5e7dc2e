// Modal dialog boxes from dialog templates, and the common file dialogs.

#include "gui/dialog.h"

#include "gui/text.h"

#include <cstring>
#include <new>

namespace
{

void Replace(char *&field, const char *text)
{
    delete[] field;
    field = DuplicateText(text);
}

} // namespace

char *DuplicateText(const char *text)
{
    if (!text)
        return nullptr;
    size_t length = std::strlen(text);
    char *copy = new (std::nothrow) char[length + 1];
    if (copy)
        std::memcpy(copy, text, length + 1);
    return copy;
}

void CopyTextInto(char *buffer, size_t size, const char *text)
{
    size_t length = text ? std::strlen(text) : 0;
    if (length > size - 1)
        length = size - 1;
    if (length)
        std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}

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
        CopyTextInto(buffer, NAME_SIZE, fileName);
}
