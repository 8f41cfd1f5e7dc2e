// Menus: menu bars and popups, menu resources, and finding an item by its text path.
#include <algorithm>
#include <cctype>

#include "platform/win32/core.h"
#include "platform/win32/host.h"
#include "platform/win32/resformat.h"

namespace w32
{
namespace
{

Menu *GetMenuObj(HMENU h)
{
    Menu *m = Get<Menu>(h, Kind::Menu);
    if (!m)
        SetLastError(ERROR_INVALID_MENU_HANDLE);
    return m;
}

HMENU NewMenu(bool popup)
{
    auto *m = new Menu;
    m->popup = popup;
    if (!AddHandle(m, Kind::Menu)) {
        delete m;
        return nullptr;
    }
    return (HMENU)m->handle;
}

// Reads one level of items; false on a malformed resource.
bool ParseLevel(const unsigned char *&p, const unsigned char *end, Menu *m, int depth)
{
    if (depth > 16)
        return false;
    for (;;) {
        if (end - p < 2)
            return false;
        uint16_t flags = (uint16_t)(p[0] | (p[1] << 8));
        p += 2;
        MenuItem it;
        it.flags = flags & ~(w32res::kMenuEnd | w32res::kMenuEmpty);
        if (!(flags & MF_POPUP)) {
            if (end - p < 2)
                return false;
            it.id = (UINT_PTR)(p[0] | (p[1] << 8));
            p += 2;
        }
        const unsigned char *z = std::find(p, end, 0);
        if (z == end)
            return false;
        it.text.assign((const char *)p, (size_t)(z - p));
        p = z + 1;
        if (flags & MF_POPUP) {
            HMENU sub = NewMenu(true);
            if (!sub)
                return false;
            it.popup = (uintptr_t)sub;
            m->items.push_back(it);
            if (!(flags & w32res::kMenuEmpty) && !ParseLevel(p, end, Get<Menu>(sub, Kind::Menu), depth + 1))
                return false;
        } else {
            m->items.push_back(it);
        }
        if (flags & w32res::kMenuEnd)
            return true;
    }
}

MenuItem *FindItem(Menu *m, UINT item, UINT flags, Menu **owner, int depth = 0)
{
    if (depth > 16)
        return nullptr;
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size())
            return nullptr;
        if (owner)
            *owner = m;
        return &m->items[item];
    }
    for (MenuItem &it : m->items) {
        if (!(it.flags & MF_POPUP) && it.id == item) {
            if (owner)
                *owner = m;
            return &it;
        }
        if (it.popup)
            if (Menu *sub = Get<Menu>((HMENU)it.popup, Kind::Menu))
                if (MenuItem *r = FindItem(sub, item, flags, owner, depth + 1))
                    return r;
    }
    return nullptr;
}

bool Contains(uintptr_t bar, uintptr_t menu, int depth = 0)
{
    if (bar == menu)
        return true;
    Menu *m = Get<Menu>((HMENU)bar, Kind::Menu);
    if (!m || depth > 16)
        return false;
    for (const MenuItem &it : m->items)
        if (it.popup && Contains(it.popup, menu, depth + 1))
            return true;
    return false;
}

// Windows whose bar holds the menu show the change.
void NotifyMenuChanged(uintptr_t menu)
{
    for (Window *t : TopLevels())
        if (t->menu && Contains(t->menu, menu))
            Host().MenuChanged(t);
}

std::string Lower(const std::string &s)
{
    std::string r = s;
    for (char &c : r)
        c = (char)tolower((unsigned char)c);
    return r;
}

} // namespace

std::string MenuLabel(const std::string &text)
{
    std::string r;
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (c == '\t')
            break;
        if (c == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                r += '&';
                i++;
            }
            continue;
        }
        r += c;
    }
    size_t a = r.find_first_not_of(' '), b = r.find_last_not_of(' ');
    return a == std::string::npos ? "" : r.substr(a, b - a + 1);
}

bool FindMenuPath(uintptr_t menu, const std::string &path, UINT_PTR *id, std::string *why)
{
    Menu *m = Get<Menu>((HMENU)menu, Kind::Menu);
    if (!m) {
        *why = "the window has no menu";
        return false;
    }
    size_t start = 0;
    for (;;) {
        size_t slash = path.find('/', start);
        std::string part = Lower(
            MenuLabel(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start)));
        MenuItem *found = nullptr;
        for (MenuItem &it : m->items)
            if (!(it.flags & MF_SEPARATOR) && Lower(MenuLabel(it.text)) == part) {
                found = &it;
                break;
            }
        if (!found) {
            *why = "no menu item \"" +
                   path.substr(start, slash == std::string::npos ? std::string::npos : slash - start) + "\"";
            return false;
        }
        if (found->flags & (MF_GRAYED | MF_DISABLED)) {
            *why = "menu item \"" + found->text + "\" is disabled";
            return false;
        }
        if (slash == std::string::npos) {
            if (found->flags & MF_POPUP) {
                *why = "\"" + found->text + "\" opens a menu, it is not a command";
                return false;
            }
            *id = found->id;
            return true;
        }
        m = Get<Menu>((HMENU)found->popup, Kind::Menu);
        if (!m) {
            *why = "\"" + found->text + "\" has no items";
            return false;
        }
        start = slash + 1;
    }
}

void DestroyWindowMenu(Window *w)
{
    if (w->menu && Get<Menu>((HMENU)w->menu, Kind::Menu))
        DestroyMenu((HMENU)w->menu);
    w->menu = 0;
}

} // namespace w32

using namespace w32;

HMENU CreateMenu()
{
    return OnGuiThread() ? NewMenu(false) : nullptr;
}
HMENU CreatePopupMenu()
{
    return OnGuiThread() ? NewMenu(true) : nullptr;
}

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name)
{
    if (!OnGuiThread() || !name)
        return nullptr;
    const Resource *r = instance ? FindResource(win32sub::RES_MENU, name) : nullptr;
    if (!r) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const unsigned char *p = r->data, *end = r->data + r->size;
    HMENU h = NewMenu(false);
    if (!h)
        return nullptr;
    bool ok = r->size >= 1 && p[0] == w32res::kMenuVersion;
    p++;
    if (ok && p < end)
        ok = ParseLevel(p, end, Get<Menu>(h, Kind::Menu), 0);
    if (!ok) {
        DestroyMenu(h);
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return h;
}

BOOL DestroyMenu(HMENU h)
{
    Menu *m = GetMenuObj(h);
    if (!m)
        return FALSE;
    RemoveHandle(m->handle);
    for (MenuItem &it : m->items)
        if (it.popup && Get<Menu>((HMENU)it.popup, Kind::Menu))
            DestroyMenu((HMENU)it.popup);
    for (Window *t : TopLevels())
        if (t->menu == (uintptr_t)h) {
            t->menu = 0;
            Host().MenuChanged(t);
        }
    delete m;
    return TRUE;
}

BOOL IsMenu(HMENU h)
{
    return Get<Menu>(h, Kind::Menu) != nullptr;
}

BOOL AppendMenuA(HMENU h, UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    Menu *m = GetMenuObj(h);
    if (!m)
        return FALSE;
    MenuItem it;
    it.flags = flags & ~(MF_BYPOSITION | MF_APPEND);
    if (flags & MF_POPUP) {
        if (!Get<Menu>((HMENU)idOrPopup, Kind::Menu) || idOrPopup == (UINT_PTR)h) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return FALSE;
        }
        it.popup = idOrPopup;
    } else {
        it.id = idOrPopup;
    }
    if (!(flags & MF_SEPARATOR) && text)
        it.text = text;
    m->items.push_back(it);
    NotifyMenuChanged(m->handle);
    return TRUE;
}

BOOL SetMenu(HWND hwnd, HMENU h)
{
    Window *w = GetWindowObj(hwnd);
    if (!w)
        return FALSE;
    if (w->IsChild()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (h && !GetMenuObj(h))
        return FALSE;
    bool hadMenu = w->menu != 0;
    // The bar takes room from the client area: the window learns its new client size.
    if (hadMenu != (h != nullptr))
        PlaceWindowInternal(w, 0, 0, 0, 0,
                            SWP_FRAMECHANGED | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE,
                            [&] { w->menu = (uintptr_t)h; });
    if (HandleAlive((uintptr_t)hwnd, Kind::Window)) {
        w->menu = (uintptr_t)h;
        Host().MenuChanged(w);
    }
    return TRUE;
}

HMENU GetMenu(HWND hwnd)
{
    Window *w = GetWindowObj(hwnd);
    return (w && !w->IsChild()) ? (HMENU)w->menu : nullptr;
}

HMENU GetSubMenu(HMENU h, int pos)
{
    Menu *m = GetMenuObj(h);
    if (!m || pos < 0 || (size_t)pos >= m->items.size())
        return nullptr;
    return (HMENU)m->items[(size_t)pos].popup;
}

int GetMenuItemCount(HMENU h)
{
    Menu *m = GetMenuObj(h);
    return m ? (int)m->items.size() : -1;
}

UINT GetMenuItemID(HMENU h, int pos)
{
    Menu *m = GetMenuObj(h);
    if (!m || pos < 0 || (size_t)pos >= m->items.size() || (m->items[(size_t)pos].flags & MF_POPUP))
        return (UINT)-1;
    return (UINT)m->items[(size_t)pos].id;
}

int GetMenuStringA(HMENU h, UINT item, LPSTR buffer, int size, UINT flags)
{
    Menu *m = GetMenuObj(h);
    if (!m)
        return 0;
    MenuItem *it = FindItem(m, item, flags, nullptr);
    if (!it)
        return 0;
    if (!buffer || size <= 0)
        return (int)it->text.size();
    int n = std::min((int)it->text.size(), size - 1);
    memcpy(buffer, it->text.data(), (size_t)n);
    buffer[n] = 0;
    return n;
}

UINT GetMenuState(HMENU h, UINT item, UINT flags)
{
    Menu *m = GetMenuObj(h);
    if (!m)
        return (UINT)-1;
    MenuItem *it = FindItem(m, item, flags, nullptr);
    if (!it)
        return (UINT)-1;
    UINT s = it->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
    if (it->popup)
        if (Menu *sub = Get<Menu>((HMENU)it->popup, Kind::Menu))
            s |= (UINT)sub->items.size() << 8;
    return s;
}

DWORD CheckMenuItem(HMENU h, UINT item, UINT check)
{
    Menu *m = GetMenuObj(h);
    if (!m)
        return (DWORD)-1;
    MenuItem *it = FindItem(m, item, check, nullptr);
    if (!it)
        return (DWORD)-1;
    DWORD old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    NotifyMenuChanged(m->handle);
    return old;
}

BOOL EnableMenuItem(HMENU h, UINT item, UINT enable)
{
    Menu *m = GetMenuObj(h);
    if (!m)
        return -1;
    MenuItem *it = FindItem(m, item, enable, nullptr);
    if (!it)
        return -1;
    BOOL old = (BOOL)(it->flags & (MF_GRAYED | MF_DISABLED));
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    NotifyMenuChanged(m->handle);
    return old;
}

BOOL DrawMenuBar(HWND hwnd)
{
    Window *w = GetWindowObj(hwnd);
    if (!w || w->IsChild())
        return FALSE;
    Host().MenuChanged(w);
    return TRUE;
}
