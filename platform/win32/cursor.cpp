// Cursors and icons: the system ones exist as handles; programs bring none of their own.

#include <vector>

#include "platform/win32/core.h"

namespace w32
{

namespace
{

HCURSOR g_cursor = nullptr;

struct CursorObj : Object {
    int id = 0;
    bool icon = false;
};

} // namespace

} // namespace w32

using namespace w32;

static HICON SystemCursorOrIcon(LPCSTR name, bool icon)
{
    static std::vector<CursorObj *> made;
    if (!IS_INTRESOURCE(name))
        return nullptr;
    int id = (int)(ULONG_PTR)name;
    bool known =
        icon ? (id >= 32512 && id <= 32517) : ((id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32650));
    if (!known)
        return nullptr;
    for (CursorObj *c : made)
        if (c->id == id && c->icon == icon)
            return (HICON)c->handle;
    auto *c = new CursorObj;
    c->id = id;
    c->icon = icon;
    c->stock = true;
    if (!AddHandle(c, Kind::Cursor)) {
        delete c;
        return nullptr;
    }
    made.push_back(c);
    return (HICON)c->handle;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    if (!OnGuiThread() || !name)
        return nullptr;
    HCURSOR c = instance ? nullptr : SystemCursorOrIcon(name, false);
    if (!c)
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return c;
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    if (!OnGuiThread() || !name)
        return nullptr;
    HICON c = instance ? nullptr : SystemCursorOrIcon(name, true);
    if (!c)
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return c;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR old = g_cursor;
    if (!cursor || Get<CursorObj>(cursor, Kind::Cursor))
        g_cursor = cursor;
    return old;
}
HCURSOR GetCursor()
{
    return g_cursor;
}
BOOL DestroyCursor(HCURSOR c)
{
    return Get<CursorObj>(c, Kind::Cursor) != nullptr;
}
BOOL DestroyIcon(HICON c)
{
    return Get<CursorObj>(c, Kind::Cursor) != nullptr;
}
