// The common file dialogs and message boxes. The record handling is here; the back end
// shows the dialog (or answers it from the script).
#include <algorithm>
#include <cstdio>
#include <unistd.h>

#include "platform/win32/core.h"

namespace w32
{
namespace
{
thread_local DWORD t_dialogError = 0;

bool ValidDefaultExt(const char *ext)
{
    // Wildcards or dots make no extension a file could be given.
    if (!ext || !*ext)
        return false;
    for (const char *p = ext; *p; p++)
        if (*p == '*' || *p == '?' || *p == '.' || *p == '/' || *p == '\\')
            return false;
    return true;
}

BOOL RunFileDialog(LPOPENFILENAMEA ofn, bool save)
{
    t_dialogError = 0;
    if (!OnGuiThread())
        return FALSE;
    if (!ofn ||
        (ofn->lStructSize != sizeof(OPENFILENAMEA) && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400A)) {
        t_dialogError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
        t_dialogError = CDERR_INITIALIZATION;
        return FALSE;
    }
    if (ofn->hwndOwner && !IsWindow(ofn->hwndOwner)) {
        t_dialogError = CDERR_INITIALIZATION;
        return FALSE;
    }
    // The hook gets a dialog window of its own to work on while the dialog is up.
    HWND hookWindow = nullptr;
    if ((ofn->Flags & OFN_ENABLEHOOK) && ofn->lpfnHook) {
        RegisterSystemClasses();
        hookWindow = CreateWindowExA(0, "#32770", "", WS_POPUP | WS_CAPTION, 0, 0, 400, 300, ofn->hwndOwner,
                                     nullptr, ofn->hInstance, nullptr);
        if (hookWindow)
            ofn->lpfnHook(hookWindow, WM_INITDIALOG, 0, (LPARAM)ofn);
    }
    Window *owner = ofn->hwndOwner ? Get<Window>(ofn->hwndOwner, Kind::Window) : nullptr;
    bool ownerEnabled = owner && !(owner->style & WS_DISABLED);
    if (ownerEnabled)
        EnableWindow(ofn->hwndOwner, FALSE);
    std::string chosen;
    int filterIndex = (int)ofn->nFilterIndex;
    bool ok = Host().FileDialog(ofn, save, chosen, filterIndex);
    if (ownerEnabled && IsWindow(ofn->hwndOwner))
        EnableWindow(ofn->hwndOwner, TRUE);
    if (hookWindow && IsWindow(hookWindow))
        DestroyWindow(hookWindow);
    if (!ok)
        return FALSE;
    // The default extension goes onto a name typed without one.
    size_t slash = chosen.find_last_of('/');
    size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    if (chosen.find('.', nameAt) == std::string::npos && ValidDefaultExt(ofn->lpstrDefExt)) {
        std::string withExt = chosen + "." + std::string(ofn->lpstrDefExt).substr(0, 3);
        if (save || access(withExt.c_str(), F_OK) == 0 || access(chosen.c_str(), F_OK) != 0)
            chosen = withExt;
    }
    if (chosen.size() + 1 > ofn->nMaxFile) {
        // Like the original: too small a buffer gets the size it needs, not a cut name.
        if (ofn->nMaxFile >= 2) {
            WORD need = (WORD)std::min<size_t>(chosen.size() + 1, 0xFFFF);
            memcpy(ofn->lpstrFile, &need, 2);
        }
        t_dialogError = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    memcpy(ofn->lpstrFile, chosen.c_str(), chosen.size() + 1);
    std::string title = chosen.substr(nameAt);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        size_t n = std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1);
        memcpy(ofn->lpstrFileTitle, title.data(), n);
        ofn->lpstrFileTitle[n] = 0;
    }
    ofn->nFileOffset = (WORD)std::min<size_t>(nameAt, 0xFFFF);
    size_t dot = chosen.find_last_of('.');
    ofn->nFileExtension =
        (WORD)std::min<size_t>(dot != std::string::npos && dot >= nameAt ? dot + 1 : chosen.size(), 0xFFFF);
    if (filterIndex > 0)
        ofn->nFilterIndex = (DWORD)filterIndex;
    if (!(ofn->Flags & OFN_NOCHANGEDIR) && nameAt > 0) {
        std::string dir = chosen.substr(0, nameAt == 1 ? 1 : nameAt - 1);
        if (chdir(dir.c_str()) != 0)
            Trace("file dialog: cannot change to \"%s\"", dir.c_str());
    }
    return TRUE;
}

} // namespace
} // namespace w32

using namespace w32;

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn)
{
    return RunFileDialog(ofn, false);
}
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn)
{
    return RunFileDialog(ofn, true);
}
DWORD CommDlgExtendedError()
{
    return t_dialogError;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    if (!OnGuiThread())
        return 0;
    if ((type & MB_TYPEMASK) > MB_RETRYCANCEL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Window *o = owner ? GetWindowObj(owner) : nullptr;
    if (owner && !o)
        return 0;
    Window *top = o ? TopLevelOf(o) : nullptr;
    bool enabled = top && !(top->style & WS_DISABLED);
    if (enabled)
        EnableWindow(top->Handle(), FALSE);
    int r = Host().MessageBox(top, text ? text : "", caption ? caption : "Error", type);
    if (enabled && HandleAlive(top->handle, Kind::Window))
        EnableWindow(top->Handle(), TRUE);
    return r;
}

BOOL MessageBeep(UINT)
{
    return TRUE;
}
