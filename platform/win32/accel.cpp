// Accelerator tables: key combinations that the message loop turns into WM_COMMAND before
// the key message is dispatched (HIWORD of wParam 1, as for every accelerator).

#include "platform/win32/core.h"

#include <vector>

namespace w32
{
namespace
{

struct AccelTable : Object {
    std::vector<ACCEL> keys;
};

AccelTable *GetTable(HACCEL h)
{
    return Get<AccelTable>(h, Kind::Accel);
}

// The entry's Shift, Ctrl and Alt are exactly those held.
bool Modifiers(const ACCEL &a)
{
    return ((a.fVirt & FSHIFT) != 0) == KeyDown(VK_SHIFT) && ((a.fVirt & FCONTROL) != 0) == KeyDown(VK_CONTROL) &&
           ((a.fVirt & FALT) != 0) == KeyDown(VK_MENU);
}

} // namespace
} // namespace w32

using namespace w32;

HACCEL CreateAcceleratorTableA(LPACCEL keys, int count)
{
    if (!OnGuiThread() || !keys || count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto *t = new AccelTable;
    t->keys.assign(keys, keys + count);
    if (!AddHandle(t, Kind::Accel)) {
        delete t;
        return nullptr;
    }
    return (HACCEL)t->handle;
}

BOOL DestroyAcceleratorTable(HACCEL table)
{
    AccelTable *t = GetTable(table);
    if (!t)
        return FALSE;
    RemoveHandle(t->handle);
    delete t;
    return TRUE;
}

int TranslateAcceleratorA(HWND hwnd, HACCEL table, LPMSG msg)
{
    AccelTable *t = GetTable(table);
    if (!t) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (!msg || !IsWindow(hwnd))
        return 0;
    bool key = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool character = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!key && !character)
        return 0;
    for (const ACCEL &a : t->keys) {
        bool virtualKey = (a.fVirt & FVIRTKEY) != 0;
        if (virtualKey != key || msg->wParam != a.key || (virtualKey && !Modifiers(a)))
            continue;
        SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}
