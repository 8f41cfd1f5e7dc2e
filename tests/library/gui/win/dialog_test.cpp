// Modal dialogs from a template and the file dialogs; those that are shown are answered by
// the headless back end's script.
#include "tests/support/guitest.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// Fills the items when it opens, reads them back and ends with its own value on OK.
class SETTINGS : public GUIDIALOG
{
public:
    int OnCreate() override
    {
        SetItemText(101, "ab");
        SetItemNumber(102, -12);
        SetButtonState(103, BST_CHECKED);
        return 1;
    }
    int OnCommand(uint32_t command) override
    {
        if (command != IDOK)
            return 0;
        char buffer[ITEM_TEXT_SIZE];
        nameLength = GetItemText(101, buffer);
        name = buffer;
        number = GetItemNumber(102);
        fast = GetButtonState(103);
        topmost = (GetWindowLongA(handle, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        result = 77;
        CloseWindow();
        return 1;
    }
    int OnClose() override
    {
        closes++;
        result = 5;
        return 0;
    }

    std::string name;
    int nameLength = -1, number = 0, closes = 0;
    bool topmost = false;
    UINT fast = 99;
};

// A folder with a model in a subfolder, left again (with the current folder restored) at
// the end.
struct TEMPFOLDER {
    fs::path path, before = fs::current_path();
    TEMPFOLDER()
    {
        path = fs::temp_directory_path() / ("guidialog" + std::to_string(getpid()));
        fs::create_directories(path / "models");
        std::ofstream(path / "models" / "cube.asc") << "x";
    }
    ~TEMPFOLDER()
    {
        fs::current_path(before);
        fs::remove_all(path);
    }
};

std::string FilterText(const GUIFILEDIALOG &dialog)
{
    char buffer[GUIFILEDIALOG::FILTER_SIZE];
    dialog.MakeFilter(buffer);
    return std::string(buffer, sizeof buffer);
}

std::string Padded(const std::string &text)
{
    return text + std::string(GUIFILEDIALOG::FILTER_SIZE - text.size(), '\0');
}

} // namespace

#ifndef _WIN32
// Linux only: the dialog is answered by the headless back end's script.
TEST_F(GuiTest, DialogItemsAndItsValueComeBackFromExecute)
{
    CallLog log;
    auto *owner = new Recorder<GUIFRAME>(&log);
    owner->Create("owner", 10, 10, 400, 300, nullptr);
    owner->ShowWindow(SW_SHOW);
    SETTINGS dialog;
    win32sub::SetScript("key end\ntype cd\nbutton Fast\nbutton OK");
    EXPECT_EQ(dialog.Execute(owner, "GUISETTINGS"), 77);
    EXPECT_EQ(dialog.GetResult(), 77);
    EXPECT_EQ(dialog.GetParent(), owner);
    EXPECT_EQ(dialog.name, "abcd");
    EXPECT_EQ(dialog.nameLength, 4);
    EXPECT_EQ(dialog.number, -12);
    EXPECT_EQ(dialog.fast, static_cast<UINT>(BST_UNCHECKED));
    EXPECT_TRUE(dialog.topmost);
    EXPECT_EQ(win32sub::ScriptErrors(), 0);

    // The close box ends the dialog with the value OnClose left in result.
    win32sub::SetScript("close");
    EXPECT_EQ(dialog.Execute(owner, "GUISETTINGS"), 5);
    EXPECT_EQ(dialog.closes, 1);
    EXPECT_EQ(dialog.Execute(owner, "NOSUCHDIALOG"), -1);
    DestroyWindow(owner->GetHandle());
}
#endif

TEST_F(GuiTest, FileDialogFilterHoldsTheEntriesThatFit)
{
    GUIFILEDIALOG dialog(GUIFILEDIALOG::MODE_OPEN);
    EXPECT_EQ(FilterText(dialog), Padded("")) << "no entries, no filter";
    dialog.CreateExtensions(2);
    dialog.SetExtension(0, "*.ASC", "3D Studio ASC File");
    dialog.SetExtension(1, "*.*", "All Files");
    dialog.SetExtension(2, "*.X", "beyond the entries");
    dialog.SetExtension(-1, "*.Y", "before them");
    EXPECT_EQ(FilterText(dialog), Padded(std::string("3D Studio ASC File\0*.ASC\0All Files\0*.*\0", 40)));

    // An entry without strings gives its zero bytes; a count below 1 keeps what is there.
    dialog.CreateExtensions(0);
    EXPECT_EQ(dialog.GetExtCount(), 2);
    dialog.CreateExtensions(3);
    dialog.SetExtension(0, "*.A", "A");
    dialog.SetExtension(2, "*.C", "C");
    EXPECT_EQ(FilterText(dialog), Padded(std::string("A\0*.A\0\0\0C\0*.C\0", 14)));

    // What does not fit in the buffer is left out, and two zero bytes always end it.
    const std::string long1(150, 'a'), long2(120, 'b');
    dialog.SetExtension(0, "*.1", long1.c_str());
    dialog.SetExtension(1, "*.2", long2.c_str());
    dialog.SetExtension(2, "*.3", "short");
    const std::string expected = long1 + std::string("\0*.1\0", 5) + std::string("short\0*.3\0", 10);
    EXPECT_EQ(FilterText(dialog), Padded(expected));
}

#ifndef _WIN32
// Linux only: the dialog is answered by the headless back end's script.
TEST_F(GuiTest, FileDialogGivesTheChosenNameWithoutItsFolder)
{
    TEMPFOLDER folder;
    CallLog log;
    auto *owner = new Recorder<GUIFRAME>(&log);
    owner->Create("owner", 10, 10, 400, 300, nullptr);
    owner->ShowWindow(SW_SHOW);

    GUIFILEDIALOG dialog(GUIFILEDIALOG::MODE_OPEN);
    dialog.CreateExtensions(1);
    dialog.SetExtension(0, "*.ASC", "3D Studio ASC File");
    dialog.SetDefaultPath(folder.path.c_str());
    char name[GUIFILEDIALOG::NAME_SIZE] = "untouched";
    win32sub::SetScript("file models/cube.asc");
    EXPECT_NE(dialog.Execute(owner, nullptr), 0);
    dialog.GetFileName(name);
    EXPECT_STREQ(name, "cube.asc");
    // The dialog moved into the chosen folder, so the bare name opens the file.
    EXPECT_TRUE(std::ifstream(name).good());

    // A cancel or a missing file leaves the name absent, whatever came before.
    for (const char *script : {"cancel", "file missing.asc"}) {
        std::strcpy(name, "untouched");
        win32sub::SetScript(script);
        EXPECT_EQ(dialog.Execute(owner, nullptr), 0) << script;
        dialog.GetFileName(name);
        EXPECT_STREQ(name, "untouched") << script;
    }

    // Saving offers the default name; no mode but open or save shows anything.
    GUIFILEDIALOG save(GUIFILEDIALOG::MODE_SAVE);
    save.SetDefaultName("scene.asc");
    save.SetDefaultExt("asc");
    win32sub::SetScript("file " + (folder.path / "saved.asc").string());
    EXPECT_NE(save.Execute(owner, nullptr), 0);
    save.GetFileName(name);
    EXPECT_STREQ(name, "saved.asc");
    GUIFILEDIALOG other(3);
    win32sub::SetScript("file models/cube.asc");
    EXPECT_EQ(other.Execute(owner, nullptr), 0);
    std::strcpy(name, "untouched");
    other.GetFileName(name);
    EXPECT_STREQ(name, "untouched");
    win32sub::SetScript("");
    DestroyWindow(owner->GetHandle());
}
#endif

#ifndef _WIN32
// Linux only: the dialog is answered by the headless back end's script.
TEST_F(GuiTest, DialogPaintsItsOwnWindowAndHearsItsEnd)
{
    CallLog ownerLog, log;
    int deleted = 0;
    auto *owner = new Recorder<GUIFRAME>(&ownerLog);
    owner->Create("owner", 10, 10, 400, 300, nullptr);
    owner->ShowWindow(SW_SHOW);
    Pump();
    Recorder<GUIDIALOG> dialog(&log, &deleted);
    // Twice: the object outlives each of its windows.
    for (int run = 0; run < 2; run++) {
        log.clear();
        dialog.paintWindows.clear();
        win32sub::SetScript("close");
        EXPECT_EQ(dialog.Execute(owner, "GUISETTINGS"), 0);
        ClearRemovedList();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), "OnCreate");
        // Painted while it was open, into its own window.
        CallLog painted = Filter(log, "OnPaint");
        ASSERT_FALSE(painted.empty());
        EXPECT_EQ(log.size(), painted.size() + 3);
        EXPECT_EQ(log[log.size() - 2], "OnClose");
        EXPECT_EQ(log.back(), "OnDestroy");
        for (HWND window : dialog.paintWindows)
            EXPECT_EQ(window, dialog.GetHandle());
        EXPECT_FALSE(IsWindow(dialog.GetHandle()));
        EXPECT_EQ(deleted, 0) << "a dialog is not the registry's to delete";
    }
    DestroyWindow(owner->GetHandle());
}
#endif
