// Window classes: registering them, finding them by name, and counting their windows.

#include <cctype>
#include <memory>

#include "platform/win32/core.h"

namespace w32
{

namespace
{

std::vector<std::unique_ptr<WndClass>> g_classes;

} // namespace

bool SameName(const std::string &a, const char *b)
{
    size_t n = strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; i++)
        if (tolower((unsigned char)a[i]) != tolower((unsigned char)b[i]))
            return false;
    return true;
}

std::string ClassKey(LPCSTR name)
{
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string((unsigned)(ULONG_PTR)name);
    return name;
}

WndClass *FindClass(const char *name)
{
    if (!name)
        return nullptr;
    for (auto &c : g_classes)
        if (SameName(c->name, name))
            return c.get();
    return nullptr;
}

std::vector<std::pair<WndClass *, int>> g_classUse;
int &ClassWindowCount(WndClass *c)
{
    for (auto &p : g_classUse)
        if (p.first == c)
            return p.second;
    g_classUse.emplace_back(c, 0);
    return g_classUse.back().second;
}

} // namespace w32

using namespace w32;

// ---------------------------------------------------------------------------------------------
// Classes

ATOM RegisterClassA(const WNDCLASSA *wc)
{
    if (!OnGuiThread())
        return 0;
    RegisterSystemClasses();
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || wc->cbClsExtra < 0 || wc->cbWndExtra < 0 ||
        wc->cbClsExtra > 40000 || wc->cbWndExtra > 40000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string name = ClassKey(wc->lpszClassName);
    if (FindClass(name.c_str())) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto c = std::make_unique<WndClass>();
    c->name = name;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    c->clsExtra = wc->cbClsExtra;
    c->wndExtra = wc->cbWndExtra;
    c->instance = wc->hInstance;
    c->icon = wc->hIcon;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName))
        c->menuName = wc->lpszMenuName;
    c->extra.assign((size_t)((wc->cbClsExtra + 7) & ~7), 0);
    g_classes.push_back(std::move(c));
    return (ATOM)(0xC000 + g_classes.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    if (!OnGuiThread() || !className)
        return FALSE;
    std::string name = ClassKey(className);
    for (auto it = g_classes.begin(); it != g_classes.end(); ++it) {
        if (!SameName((*it)->name, name.c_str()) || (*it)->system)
            continue;
        if (ClassWindowCount(it->get()) > 0) {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
        // The record stays allocated: windows destroyed earlier may still point at it.
        (*it)->name = "";
        (*it)->system = true;
        return TRUE;
    }
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
}

BOOL GetClassInfoA(HINSTANCE, LPCSTR className, LPWNDCLASSA wc)
{
    if (!OnGuiThread() || !className || !wc)
        return FALSE;
    RegisterSystemClasses();
    WndClass *c = FindClass(ClassKey(className).c_str());
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    wc->style = c->style;
    wc->lpfnWndProc = c->proc;
    wc->cbClsExtra = c->clsExtra;
    wc->cbWndExtra = c->wndExtra;
    wc->hInstance = c->instance;
    wc->hIcon = c->icon;
    wc->hCursor = c->cursor;
    wc->hbrBackground = c->background;
    wc->lpszMenuName = nullptr;
    wc->lpszClassName = className;
    return TRUE;
}
