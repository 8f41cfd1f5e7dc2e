// Menus and commands, dialog templates, file dialogs and message boxes, all answered by the
// headless back end's script.
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "testwin.h"

namespace fs = std::filesystem;

TEST(Menu, ResourceMenuBecomesTheBarAndScriptedChoicesSendCommands)
{
    RegisterLogClass("menu");
    HWND w = MakeTop("menu", 300, 200);
    HMENU m = LoadMenuA(GetModuleHandleA(nullptr), "TESTMENU");
    ASSERT_TRUE(m);
    EXPECT_EQ(GetMenuItemCount(m), 2);
    HMENU file = GetSubMenu(m, 0);
    EXPECT_EQ(GetMenuItemCount(file), 3);
    EXPECT_EQ(GetMenuItemID(file, 0), 101u);
    EXPECT_EQ(GetMenuState(m, 201, MF_BYCOMMAND) & MF_CHECKED, (UINT)MF_CHECKED);
    RECT before, after;
    GetClientRect(w, &before);
    Log().clear();
    ASSERT_TRUE(SetMenu(w, m));
    GetClientRect(w, &after);
    EXPECT_EQ(after.bottom, before.bottom - GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(Count(WM_SIZE, w), 1);
    ShowWindow(w, SW_SHOW);
    Log().clear();
    win32sub::SetScript(
        "menu File/Open...\nmenu \"view/zoom/out\"\nmenu View/Hidden\nmenu File/Nothing\nmenu View");
    RunLoop();
    std::vector<WPARAM> commands;
    for (const Logged &l : Log())
        if (l.msg == WM_COMMAND) {
            commands.push_back(l.wp);
            EXPECT_EQ(l.lp, 0);
        }
    EXPECT_EQ(commands, (std::vector<WPARAM>{101, 212})); // the upper half is 0 for menus
    EXPECT_EQ(win32sub::ScriptErrors(), 3);               // grayed, missing, and a popup
    EXPECT_EQ(LoadMenuA(GetModuleHandleA(nullptr), "SETTINGS"), nullptr);
    // The window's menu goes with the window.
    DestroyWindow(w);
    EXPECT_FALSE(IsMenu(m));
    EXPECT_FALSE(DestroyMenu(m));
}

namespace
{
INT_PTR g_initParam = 0;
std::string g_name;
UINT g_count = 0;
BOOL g_countOk = FALSE;
UINT g_fast = 0;
bool g_ownerDisabled = false;

INT_PTR CALLBACK SettingsProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        g_initParam = lp;
        SetDlgItemTextA(dlg, 101, "ab");
        SetDlgItemInt(dlg, 102, 12, FALSE);
        CheckDlgButton(dlg, 103, BST_CHECKED);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
            g_ownerDisabled = !IsWindowEnabled(GetParent(dlg));
            char buf[64];
            GetDlgItemTextA(dlg, 101, buf, sizeof buf);
            g_name = buf;
            g_count = GetDlgItemInt(dlg, 102, &g_countOk, FALSE);
            g_fast = IsDlgButtonChecked(dlg, 103);
            EndDialog(dlg, LOWORD(wp) == IDOK ? 77 : 66);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

// Client coordinates, in the dialog, of the centre of one of its items.
POINT ItemCentre(HWND dlg, int id)
{
    RECT r, d;
    GetWindowRect(GetDlgItem(dlg, id), &r);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ScreenToClient(dlg, &p);
    (void)d;
    return p;
}
} // namespace

TEST(Dialog, TemplateDialogRunsModallyAndItsItemsAnswer)
{
    RegisterLogClass("owner");
    HWND owner = MakeTop("owner", 400, 300);
    ShowWindow(owner, SW_SHOW);
    // Typing goes to the first tab stop (the name field); the count field is numbers only.
    win32sub::SetScript("type cd; key tab; type x3; button Fast; button OK");
    INT_PTR r = DialogBoxParamA(GetModuleHandleA(nullptr), "SETTINGS", owner, SettingsProc, 1234);
    EXPECT_EQ(r, 77);
    EXPECT_EQ(g_initParam, 1234);
    EXPECT_TRUE(g_ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(g_name, "abcd");
    EXPECT_EQ(g_count, 123u);
    EXPECT_TRUE(g_countOk);
    EXPECT_EQ(g_fast, (UINT)BST_UNCHECKED); // clicked once: off again
    EXPECT_EQ(win32sub::ScriptErrors(), 0);
    // Escape is the Cancel button; an unknown template fails.
    win32sub::SetScript("key esc");
    EXPECT_EQ(DialogBoxParamA(GetModuleHandleA(nullptr), "SETTINGS", owner, SettingsProc, 0), 66);
    EXPECT_EQ(DialogBoxParamA(GetModuleHandleA(nullptr), "NOSUCH", owner, SettingsProc, 0), -1);
    (void)ItemCentre;
}

TEST(Dialog, ItemNumbersEndAtTheFirstNonDigit)
{
    RegisterLogClass("numbers");
    HWND w = MakeTop("numbers");
    HWND e = CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 50, 12, w, (HMENU)5, nullptr, nullptr);
    ASSERT_TRUE(e);
    struct {
        const char *text;
        BOOL isSigned;
        BOOL ok;
        UINT value;
    } cases[] = {{"42", FALSE, TRUE, 42},         {" -7 ", TRUE, TRUE, (UINT)-7},
                 {"-7", FALSE, TRUE, (UINT)-7},   {"4x", FALSE, TRUE, 4},
                 {"", FALSE, FALSE, 0},           {"4294967295", FALSE, TRUE, 4294967295u},
                 {"4294967296", FALSE, FALSE, 0}, {"2147483648", TRUE, FALSE, 0}};
    for (auto &k : cases) {
        SetDlgItemTextA(w, 5, k.text);
        BOOL ok = 2;
        EXPECT_EQ(GetDlgItemInt(w, 5, &ok, k.isSigned), k.value) << k.text;
        EXPECT_EQ(ok, k.ok) << k.text;
    }
    char small[4];
    SetDlgItemTextA(w, 5, "abcdef");
    EXPECT_EQ(GetDlgItemTextA(w, 5, small, sizeof small), 3u);
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(GetDlgItemTextA(w, 99, small, sizeof small), 0u);
}

namespace
{
struct TempDir {
    fs::path path, before;
    TempDir()
    {
        before = fs::current_path();
        path = fs::temp_directory_path() / ("w32dlg" + std::to_string(getpid()));
        fs::create_directories(path / "models");
        FILE *f = fopen((path / "models" / "cube.asc").string().c_str(), "w");
        fputs("x", f);
        fclose(f);
    }
    ~TempDir()
    {
        fs::current_path(before);
        fs::remove_all(path);
    }
};

int g_hookInits = 0;
UINT_PTR CALLBACK Hook(HWND dlg, UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        g_hookInits++;
        SetWindowPos(dlg, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    return 0;
}
} // namespace

TEST(FileDialog, ScriptedAnswerFillsTheRecordAndChangesDirectory)
{
    TempDir tmp;
    char file[256] = "", title[256] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    ofn.lpstrFilter = "3D Studio ASC File\0*.ASC\0All Files\0*.*\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    std::string initial = tmp.path.string();
    ofn.lpstrInitialDir = initial.c_str();
    ofn.lpstrDefExt = "*.*";
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_ENABLEHOOK;
    ofn.lpfnHook = Hook;
    win32sub::SetScript("file models/cube.asc");
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(g_hookInits, 1);
    EXPECT_STREQ(title, "cube.asc");
    EXPECT_EQ(fs::path(file), fs::canonical(tmp.path) / "models" / "cube.asc");
    EXPECT_STREQ(file + ofn.nFileOffset, "cube.asc");
    EXPECT_STREQ(file + ofn.nFileExtension, "asc");
    EXPECT_EQ(fs::current_path(), fs::canonical(tmp.path / "models"));
    FILE *f = fopen(title, "r"); // the bare name opens the chosen file
    EXPECT_TRUE(f);
    if (f)
        fclose(f);
    // Cancelled, missing or unanswered: FALSE without an error, the buffers as they were.
    for (const char *script : {"cancel", "file missing.asc", ""}) {
        strcpy(title, "kept");
        win32sub::SetScript(script);
        EXPECT_FALSE(GetOpenFileNameA(&ofn)) << script;
        EXPECT_EQ(CommDlgExtendedError(), 0u);
        EXPECT_STREQ(title, "kept");
    }
    // A title buffer too small is cut; a file buffer too small fails and says how much it needs.
    char tiny[5];
    ofn.lpstrFileTitle = tiny;
    ofn.nMaxFileTitle = sizeof tiny;
    win32sub::SetScript("file models/cube.asc");
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_STREQ(tiny, "cube");
    char shortFile[8];
    ofn.lpstrFile = shortFile;
    ofn.nMaxFile = sizeof shortFile;
    win32sub::SetScript("file models/cube.asc");
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), (DWORD)FNERR_BUFFERTOOSMALL);
    ofn.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), (DWORD)CDERR_STRUCTSIZE);
}

TEST(FileDialog, SaveAddsTheDefaultExtension)
{
    TempDir tmp;
    char file[256] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    std::string initial = tmp.path.string();
    ofn.lpstrInitialDir = initial.c_str();
    ofn.lpstrDefExt = "pcx";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR;
    win32sub::SetScript("file picture");
    ASSERT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(fs::path(file).filename(), "picture.pcx");
    EXPECT_EQ(fs::current_path(), tmp.before);
}

TEST(MessageBox, ScriptAnswersFromTheBoxButtonsAndDefaultsOtherwise)
{
    RegisterLogClass("mbox");
    HWND w = MakeTop("mbox");
    ShowWindow(w, SW_SHOW);
    struct {
        const char *script;
        UINT type;
        int result;
    } cases[] = {{"answer OK", MB_OKCANCEL, IDOK},     {"answer cancel", MB_OKCANCEL, IDCANCEL},
                 {"answer No", MB_YESNOCANCEL, IDNO},  {"", MB_YESNO, IDYES},
                 {"", MB_YESNO | MB_DEFBUTTON2, IDNO}, {"answer Retry", MB_ABORTRETRYIGNORE, IDRETRY},
                 {"answer Yes", MB_OK, IDOK}};
    for (auto &k : cases) {
        win32sub::SetScript(k.script);
        EXPECT_EQ(MessageBoxA(w, "Exit 3D Demo?", "Exit", k.type), k.result) << k.script;
    }
    EXPECT_EQ(win32sub::ScriptErrors(), 1); // the last box has no Yes button
    EXPECT_TRUE(IsWindowEnabled(w));
    EXPECT_EQ(MessageBoxA(w, "x", "y", 9), 0);
}

namespace
{
HWND g_client = nullptr;
LRESULT CALLBACK FrameProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    Log().push_back({h, m, w, l});
    return DefFrameProcA(h, g_client, m, w, l);
}
LRESULT CALLBACK DocProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    Log().push_back({h, m, w, l});
    return DefMDIChildProcA(h, m, w, l);
}
} // namespace

TEST(Mdi, ClientCreatesDocumentsAndTracksTheActiveOne)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "frame";
    ASSERT_TRUE(RegisterClassA(&wc));
    wc.lpfnWndProc = DocProc;
    wc.lpszClassName = "doc";
    ASSERT_TRUE(RegisterClassA(&wc));
    HWND frame = MakeTop("frame", 400, 300);
    CLIENTCREATESTRUCT ccs{nullptr, 100};
    g_client = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0,
                               frame, nullptr, nullptr, &ccs);
    ASSERT_TRUE(g_client);
    EXPECT_EQ(GetWindow(frame, GW_CHILD), g_client);
    EXPECT_EQ(SendMessageA(g_client, WM_MDIGETACTIVE, 0, 0), 0);
    MDICREATESTRUCTA mc{"doc",         "one", nullptr, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, 0,     0};
    HWND one = (HWND)SendMessageA(g_client, WM_MDICREATE, 0, (LPARAM)&mc);
    mc.szTitle = "two";
    HWND two = (HWND)SendMessageA(g_client, WM_MDICREATE, 0, (LPARAM)&mc);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(GetDlgCtrlID(one), 100);
    EXPECT_EQ((HWND)SendMessageA(g_client, WM_MDIGETACTIVE, 0, 0), two);
    SendMessageA(two, WM_CLOSE, 0, 0); // the default closes through the client
    EXPECT_FALSE(IsWindow(two));
    EXPECT_EQ((HWND)SendMessageA(g_client, WM_MDIGETACTIVE, 0, 0), one);
    // The frame's default size message fits the client into it.
    SetWindowPos(frame, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
    RECT fc, cc;
    GetClientRect(frame, &fc);
    GetClientRect(g_client, &cc);
    EXPECT_TRUE(EqualRect(&fc, &cc));
    // Ctrl+F4 closes the active document.

    MSG m{one, WM_KEYDOWN, VK_F4, 0, 0, {0, 0}};
    EXPECT_FALSE(TranslateMDISysAccel(g_client, &m)); // without Ctrl: not an accelerator
}

TEST(Mdi, APressInADocumentMakesItTheActiveOne)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "pressframe";
    ASSERT_TRUE(RegisterClassA(&wc));
    wc.lpfnWndProc = DocProc;
    wc.lpszClassName = "pressdoc";
    ASSERT_TRUE(RegisterClassA(&wc));
    HWND frame = MakeTop("pressframe", 400, 300);
    CLIENTCREATESTRUCT ccs{nullptr, 100};
    g_client = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 380,
                               250, frame, nullptr, nullptr, &ccs);
    MDICREATESTRUCTA mc{"pressdoc", "one", nullptr, 0, 0, 150, 100, 0, 0};
    HWND one = (HWND)SendMessageA(g_client, WM_MDICREATE, 0, (LPARAM)&mc);
    mc.szTitle = "two";
    mc.x = 180;
    HWND two = (HWND)SendMessageA(g_client, WM_MDICREATE, 0, (LPARAM)&mc);
    ASSERT_TRUE(one && two);
    ShowWindow(frame, SW_SHOW);
    ASSERT_EQ((HWND)SendMessageA(g_client, WM_MDIGETACTIVE, 0, 0), two);
    // The press reaches the client window as WM_PARENTNOTIFY, which activates the document.
    POINT inside{10, 10};
    ClientToScreen(one, &inside);
    ScreenToClient(frame, &inside);
    win32sub::SetScript("click " + std::to_string(inside.x) + " " + std::to_string(inside.y));
    RunLoop();
    EXPECT_EQ((HWND)SendMessageA(g_client, WM_MDIGETACTIVE, 0, 0), one);
    DestroyWindow(frame);
}
