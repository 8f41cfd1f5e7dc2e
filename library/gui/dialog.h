#pragma once
// Dialogs of the GUI framework: GUIDIALOG runs a modal dialog box from a dialog template and
// routes its messages to the virtual handlers like any framework window; GUIFILEDIALOG wraps
// the platform's file-open and file-save dialogs with a list of filter entries and defaults.

#include "gui/window.h"

class GUIDIALOG : public GUIWINDOW
{
public:
    GUIDIALOG() {}
    ~GUIDIALOG() override;

    // Ends the modal dialog with result as its value.
    void CloseWindow() override;
    int OnCreate() override;
    int OnClose() override;
    // A dialog is made by Execute: this does nothing.
    int Create(const char *title, int x, int y, int width, int height, GUIWINDOW *parent) override;
    int WndProc(HWND window, UINT message, WPARAM first, LPARAM second, int fromClient) override;
    // Runs the modal dialog of the template, owned by owner's window; the value it ended with.
    virtual int Execute(GUIWINDOW *owner, const char *dialogTemplate);

    void SetItemText(int item, const char *text);
    // At most ITEM_TEXT_SIZE characters, the terminator included, go into buffer.
    int GetItemText(int item, char *buffer);
    void SetItemNumber(int item, int number);
    int GetItemNumber(int item);
    void SetButtonState(int item, UINT state);
    UINT GetButtonState(int item);

    int GetResult() const { return result; }

    static INT_PTR CALLBACK GUIDialogProc(HWND window, UINT message, WPARAM first, LPARAM second);

    static constexpr int ITEM_TEXT_SIZE = 128;

protected:
    int32_t result = 0;
};

// One filter entry of a file dialog: what the user sees and the pattern it selects.
struct FILEEXTENSION {
    char *pattern = nullptr;
    char *description = nullptr;
};

class GUIFILEDIALOG : public GUIDIALOG
{
public:
    enum : int { MODE_OPEN = 1, MODE_SAVE = 2 };
    // Sizes of the buffers of the platform's dialog record.
    static constexpr int FILTER_SIZE = 256;
    static constexpr int NAME_SIZE = 256;
    static constexpr int CUSTOM_FILTER_SIZE = 20;

    explicit GUIFILEDIALOG(int mode);
    ~GUIFILEDIALOG() override;

    void CloseWindow() override;
    int OnCreate() override;
    int OnClose() override;
    int Create(const char *title, int x, int y, int width, int height, GUIWINDOW *parent) override;
    int WndProc(HWND window, UINT message, WPARAM first, LPARAM second, int fromClient) override;
    // The open or save dialog, by mode; nonzero when the user chose a file.
    int Execute(GUIWINDOW *owner, const char *unused) override;

    void SetDefaultPath(const char *text);
    void SetDefaultName(const char *text);
    void SetDefaultExt(const char *text);
    // count empty filter entries in place of the old ones; a count below 1 changes nothing.
    void CreateExtensions(int count);
    void SetExtension(int index, const char *pattern, const char *description);
    int ExecuteOpen(HWND owner);
    int ExecuteSave(HWND owner);
    // The chosen file's name and extension, when there is one; buffer holds NAME_SIZE bytes.
    void GetFileName(char *buffer);
    // The filter text of the dialog: description and pattern of each entry that fits, each
    // followed by a zero byte, and a final zero byte.
    void MakeFilter(char (&buffer)[FILTER_SIZE]) const;

    int GetMode() const { return mode; }
    int GetExtCount() const { return extCount; }

    static UINT_PTR CALLBACK FileDlgProc(HWND dialog, UINT message, WPARAM first, LPARAM second);

private:
    int RunDialog(HWND owner, bool save);
    void ReleaseExtensions();

    char *defaultPath = nullptr;
    char *defaultExt = nullptr;
    char *defaultName = nullptr;
    int32_t extCount = 0;
    FILEEXTENSION *extensions = nullptr;
    int32_t mode;
    char *fileName = nullptr;
};
